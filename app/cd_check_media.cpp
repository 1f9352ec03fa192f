// The narrated presentations and every media script: a show's sound text reads, each of its parts
// has a bookmark and a slide, its translations hold one sentence per part; a script's bookmarks
// stand in time order and inside the length of the sound they mark (as the media service measures
// it).
#include "app/cd_check_context.h"

#include "core/drives.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "media/media_script.h"
#include "media/presentation_form.h"
#include "media/sentence_translations.h"
#include "media/sound_text.h"
#include "platform/media_decoder.h"
#include "ui/application.h"

#include <iomanip>
#include <memory>
#include <sstream>

namespace qva {
namespace {

// The sounded marks of a sound text: the parts of a show, in order.
std::vector<TSoundMark*> Parts(TSoundFile& text) {
    std::vector<TSoundMark*> parts;
    for (TSoundMark* mark = text.NextSoundMark(nullptr); mark; mark = text.NextSoundMark(mark)) parts.push_back(mark);
    return parts;
}

// Seconds as an author reads them: two decimals.
std::string Seconds(double s) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << s;
    return text.str();
}

// A slide is named by its part's Guid, at least two digits.
std::string SlideName(const std::string& guid) { return (guid.size() == 1 ? "0" + guid : guid) + ".bmp"; }

void CheckShow(TCdCheck& check, const std::string& language, const TPresentationFiles& show) {
    const std::string soundBase(show.SoundBase);
    const std::string sound = check.LanguageFile(language, soundBase + ".Wav");
    const std::string translations = check.DataDir() + language + show.Translations;
    if (sound.empty()) {
        if (FileExists(translations))
            check.Report(translations, Format("translations of a show whose sound \"%s.Wav\" is in neither \"%s\" nor \"Default\"",
                                              soundBase.substr(1), language));
        return;
    }
    // The text and script lie beside the sound that was found, as the presentation takes them.
    const std::string base = ChangeFileExt(sound, "");
    const std::string dfx = base + ".Dfx";
    TSoundFile text(Application());
    try {
        text.LoadDfx(dfx);
    } catch (const Exception& e) {
        check.Report(dfx, e.Message);
        return;
    }
    const std::vector<TSoundMark*> parts = Parts(text);
    if (parts.empty()) check.Report(dfx, "the sound text has no sounded mark: the show has no part");

    std::unique_ptr<TMediaScript> script;
    const std::string msc = base + ".Msc";
    if (!FileExists(msc)) {
        check.Report(msc, "missing: the bookmarks of " + check.Shown(sound));
    } else {
        // Read errors of the script itself are reported by the script check.
        try {
            script.reset(LoadMediaScript(msc));
        } catch (const Exception&) {
        }
    }
    for (TSoundMark* part : parts) {
        if (script && script->IndexOfId(part->Guid()) < 0)
            check.Report(dfx, Format("part \"%s\" has no bookmark in %s", part->Guid(), check.Shown(msc)));
        const std::string slide = std::string(show.SlidesFolder).substr(1) + SlideName(part->Guid());
        if (check.LanguageFile(language, slide).empty())
            check.Report(dfx, Format("part \"%s\": no slide \"%s\" in \"%s\" or \"Default\"", part->Guid(), slide, language));
    }

    if (!FileExists(translations)) return;
    check.Guard(translations, [&] {
        TVivexSentTrans sentences;
        sentences.LoadFromFile(translations.substr(check.DataDir().size()));
        if (sentences.Count() != static_cast<int>(parts.size()))
            check.Report(translations, Format("holds %d sentences, the sound text %s has %d", sentences.Count(),
                                              check.Shown(dfx), static_cast<int>(parts.size())));
        for (TSoundMark* part : parts) {
            bool found = false;
            for (int i = 0; i < sentences.Count() && !found; ++i)
                found = std::to_string(sentences.Items(i).Id) == part->Guid();
            if (!found) check.Report(translations, Format("no sentence for part \"%s\" of %s", part->Guid(), check.Shown(dfx)));
        }
    });
}

// The sound or video a script marks: the file of the same name beside it.
std::string MarkedMedia(const std::string& script) {
    for (const char* ext : {".Wav", ".Avi"})
        if (FileExists(ChangeFileExt(script, ext))) return ChangeFileExt(script, ext);
    return {};
}

void CheckScript(TCdCheck& check, const std::string& file) {
    std::unique_ptr<TMediaScript> script(LoadMediaScript(file));
    if (!script) {
        check.Report(file, "the script is empty");
        return;
    }
    for (int i = 1; i < script->Count(); ++i) {
        const TNSBookmark* before = script->Bookmarks(i - 1);
        const TNSBookmark* mark = script->Bookmarks(i);
        if (mark->Time < before->Time)
            check.Report(file, Format("bookmark \"%s\" at %s s comes after \"%s\" at %s s", mark->Id, Seconds(mark->Time),
                                      before->Id, Seconds(before->Time)));
    }
    const std::string media = MarkedMedia(file);
    if (media.empty()) {
        check.Report(file, "no sound or video of the same name beside it");
        return;
    }
    int64_t lengthMs = 0;
    try {
        lengthMs = TMediaDecoder::OpenFile(Drives().Resolve(media).host)->Info().LengthMs;
    } catch (const Exception& e) {
        check.Report(media, e.Message);
        return;
    }
    for (int i = 0; i < script->Count(); ++i) {
        const TNSBookmark* mark = script->Bookmarks(i);
        if (mark->Time < 0 || mark->Time * 1000 > static_cast<double>(lengthMs))
            check.Report(file, Format("bookmark \"%s\" at %s s lies outside %s, which lasts %s s", mark->Id, Seconds(mark->Time),
                                      check.Shown(media), Seconds(static_cast<double>(lengthMs) / 1000)));
    }
}

}  // namespace

void CheckPresentations(TCdCheck& check) {
    for (const std::string& language : check.Languages()) {
        if (SameText(language, "Default")) continue;
        for (int type = 1; type <= 5; ++type) CheckShow(check, language, PresentationFiles(type));
    }
}

void CheckMediaScripts(TCdCheck& check) {
    for (const std::string& file : check.FilesBelow(check.DataDir(), "*.Msc"))
        check.Guard(file, [&] { CheckScript(check, file); });
}

}  // namespace qva
