// A slide show on a headless CD for the presentation tests: the window's skins, and the files of a
// show (sound text, media script, narration, slides, translations) written where the show's type
// looks for them. The narration is played by a player that follows the virtual clock; a script of
// actions at virtual times drives the window while it runs modally.
#pragma once

#include "app/data_classes.h"
#include "app/presentation_settings.h"
#include "framework/my_timer.h"
#include "media/presentation_form.h"
#include "media/rt_player.h"
#include "media/sentence_translations.h"
#include "media/sound_test_player.h"
#include "runtime/context.h"
#include "runtime/object_io.h"
#include "support/skinned_cd.h"
#include "ui/graphics/bitmap.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qva::test {

struct ShowPart {
    std::string Guid;
    std::string Words;
    bool SentencePart = false;
};

class PresentationCd : public SkinnedCd {
public:
    static constexpr const char* kRoot = "E:\\QVA\\QVA\\QVADemo\\";

    explicit PresentationCd(const std::string& language) : SkinnedCd("Design\\Picts\\Presentation\\", 16) {
        RegisterDataClasses();
        ResetSettings();
        Settings().CurrentLanguage = language;
        // A local data root without a book card.
        GetContext().SetProgramFile("E:\\QVAMNGER.EXE");
        GetContext().SetServerPath(kRoot);
        WriteSkin("AllBtns.bmp", 7, 4, 40, 30, 0x40);
        WriteSkin("PanelBk.bmp", 1, 1, 16, 30, 0x50);
        WriteSkin("Arrows.bmp", 2, 4, 16, 16, 0x60);
        WriteSkin("Thumb.bmp", 1, 4, 16, 16, 0x70);
        WriteSkin("Body.bmp", 1, 1, 16, 16, 0x80);
        WriteSkin("BtPlay.bmp", 1, 4, 52, 30, 0x90);
        TTimerManager::Instance().SetClock(&rig.sys.VirtualClock());
        auto p = std::make_unique<ClockPlayer>(rig.sys.VirtualClock());
        player = p.get();
        RTPlayer().SetPlayer(std::move(p));
    }
    ~PresentationCd() {
        rig.app.OnIdle = nullptr;
        keepAlive_.SetEnabled(false);
        RTPlayer().Stop();
        RTPlayer().OnEnd.Clear();
        RTPlayer().SetPlayer(nullptr);
        TTimerManager::Instance().SetClock(nullptr);
        ResetSettings();
    }

    // A show in `folder` (the Courses show unless named): its sound text, its script (part i at
    // 1.5 × i seconds, the end at 1.5 × the count) and a narration file.
    void WriteShow(const std::string& folder, const std::vector<ShowPart>& parts, const std::string& show = "Courses") {
        const std::string base = folder + "\\_Wav\\" + show + "\\" + show;
        MakeDirsFor(base);
        TSoundFile file;
        file.SetFileName(base);
        std::string script = "object TMediaScript\n";
        double t = 0;
        for (const ShowPart& p : parts) {
            file.InsertMarkup(file.Count(), "<!TSoundMark Guid = '" + p.Guid + "'" +
                                                (p.SentencePart ? " Ussage = [sf_Sounded, sf_SntPart]" : "") + "!> " + p.Words);
            script += "  object TNSBookmark\n    Id = '" + p.Guid + "'\n    Time = " + std::to_string(t) + "\n  end\n";
            t += 1.5;
        }
        script += "  object TNSBookmark\n    Id = 'Konec'\n    Time = " + std::to_string(t) + "\n  end\nend\n";
        StringToFile(ObjectToString(&file), kRoot + base + ".Dfx");
        StringToFile(script, kRoot + base + ".Msc");
        StringToFile("RIFF", kRoot + base + ".Wav");
    }
    // A slide of one colour.
    void WriteSlide(const std::string& folder, const std::string& name, TColor colour, int width = 320, int height = 200,
                    const std::string& show = "Courses") {
        WriteBmp(folder + "\\Slides\\" + show + "\\" + name, colour, width, height);
    }
    // A picture of one colour below the data root.
    void WriteBmp(const std::string& path, TColor colour, int width, int height) {
        MakeDirsFor(path);
        TBitmap b(width, height);
        b.Canvas().Brush.Color = colour;
        b.Canvas().FillRect(Bounds(0, 0, width, height));
        b.SaveToFile(kRoot + path);
    }
    void WriteTranslations(const std::string& folder, const std::vector<TSentItem>& items) {
        TStringStream s;
        SaveSentTrans(items, s);
        MakeDirsFor(folder + "\\_Courses.bin");
        StringToFile(s.DataString(), kRoot + folder + "\\_Courses.bin");
    }

    // Runs `action` once the virtual clock reaches `at` ms after `Start`; `watch` runs on every
    // pass of the loop.
    void At(TTick at, std::function<void()> action) { actions_.emplace_back(at, std::move(action)); }
    void Start(std::function<void()> watch = {}) {
        start = rig.sys.VirtualClock().Now();
        // A loop that runs until idle ends once no timer is left: a show halted on a part waits
        // for the user, so the next action must still come.
        keepAlive_.SetInterval(50);
        keepAlive_.OnTimer = [](TObject*) {};
        keepAlive_.SetEnabled(true);
        rig.sys.SetRunUntilIdle(true);
        rig.app.OnIdle = [this, watch](TObject*, bool&) {
            if (watch) watch();
            for (auto& [at, action] : actions_)
                if (action && Elapsed() >= at) std::exchange(action, nullptr)();
        };
    }
    TTick Elapsed() { return rig.sys.VirtualClock().Now() - start; }

    ClockPlayer* player = nullptr;
    TTick start = 0;

private:
    void MakeDirsFor(std::string path) {
        path = "E\\QVA\\QVA\\QVADemo\\" + path.substr(0, path.rfind('\\'));
        std::replace(path.begin(), path.end(), '\\', '/');
        drives.root().MakeDirs(path);
    }
    std::vector<std::pair<TTick, std::function<void()>>> actions_;
    TMyTimer keepAlive_;
};

}  // namespace qva::test
