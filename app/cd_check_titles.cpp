// The hypertext titles and the navigation outlines: each reads; every jump of a topic, of an
// outline node and of the settings' home topics names a topic of the title the program shows in
// that language; pictures and the files hotspot actions open are on the CD.
#include "app/access_data.h"
#include "app/cd_check_context.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "browsing/mv_hotspot.h"
#include "browsing/mv_title.h"
#include "browsing/mv_title_source.h"
#include "browsing/outline_nodes.h"
#include "browsing/outline_object.h"
#include "core/files.h"
#include "core/format.h"
#include "core/strings.h"
#include "ui/application.h"

#include <functional>
#include <map>
#include <memory>

namespace qva {
namespace {

// A match anywhere in the text counts, so "mailto:x" is treated as an address and not as a file on
// the CD.
bool IsAddress(const std::string& param) {
    // What the main window hands to the desktop as an address rather than a file of the CD.
    return FindText(param, "mailto") != std::string::npos || FindText(param, "http") != std::string::npos;
}

void CheckActions(TCdCheck& check, const std::string& file, const std::string& language, const TMVTopic& topic) {
    for (const std::string& action : TopicLinks(topic).Actions) {
        std::pair<TQVADemoAction, std::string> act;
        try {
            // Malformed text or a record of another class throws here; the action is reported and
            // the loop moves on to the next one.
            act = GetDemoAction(action);
        } catch (const Exception& e) {
            check.Report(file, Format("topic \"%s\": action \"%s\" does not read: %s", topic.Context, action, e.Message));
            continue;
        }
        const auto& [kind, param] = act;
        // Only daRunVideo and non-address daShell actions name files. An action with no demo
        // record reads as daUnknown and is never looked up.
        const bool opensFile = kind == daRunVideo || (kind == daShell && !IsAddress(param));
        if (opensFile && check.LanguageFile(language, param).empty())
            check.Report(file, Format("topic \"%s\": the action opens \"%s\", which is in neither \"%s\" nor \"Default\"",
                                      topic.Context, param, language));
    }
}

// "#a#b#" into its names.
std::vector<std::string> TopicList(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('#', start);
        if (end == std::string::npos) end = list.size();
        // Empty segments are skipped, so "#a##b#" gives "a" and "b"; a list with no "#" is one
        // name.
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void CheckOutline(TCdCheck& check, const std::string& file, const TMVTitle* title, const std::string& titleFile) {
    TObjectOutline outline(Application());
    outline.LoadFromFile(file);
    std::function<void(TOutlineNode*)> walk = [&](TOutlineNode* node) {
        // With no loaded title, the jumps go unchecked and only the walk proceeds.
        if (auto* jump = dynamic_cast<TJumpNode*>(node); jump && title && title->IndexOf(jump->CtxStr) < 0)
            check.Report(file, Format("node \"%s\" jumps to \"%s\", which is no topic of %s", jump->Text(), jump->CtxStr,
                                      check.Shown(titleFile)));
        for (int i = 0; i < node->ChildCount(); ++i) walk(node->Child(i));
    };
    // An outline with no root is not walked at all.
    if (outline.RootNode()) walk(outline.RootNode());
}

}  // namespace

void CheckTitlesAndOutlines(TCdCheck& check) {
    const std::string titleName(DataFilePath(df_Title));
    const std::string outlineName(DataFilePath(df_Outline));
    // Keys compare case-insensitively, so the path LanguageFile builds with "Default" finds a
    // title loaded from a folder spelled differently on the CD.
    std::map<std::string, std::unique_ptr<TMVTitle>, TextLess> titles;  // by file
    for (const std::string& language : check.Languages()) {
        const std::string file = check.DataDir() + language + titleName;
        if (!FileExists(file)) continue;
        check.Guard(file, [&] {
            std::unique_ptr<TMVTitle> title = LoadTitle(file);
            for (const std::string& problem : CheckTitle(*title, title->Folder)) check.Report(file, problem);
            for (int i = 0; i < title->Count(); ++i) CheckActions(check, file, language, *title->Topic(i));
            // The title is stored only after all its checks finish; if one throws, that title is
            // left out of the map, and the home-topic and outline-jump checks that depend on it
            // are skipped.
            titles[file] = std::move(title);
        });
    }
    const TPresentationSettings& settings = Settings();
    // The home topics come from the settings loaded by CheckCd and are tested against each
    // language's shown title.
    std::vector<std::string> homeTopics = TopicList(settings.TopLevelTopicList);
    for (const std::string* topic : {&settings.HomeTopic, &settings.BeforeHomeTopic})
        if (!topic->empty()) homeTopics.push_back(*topic);
    for (const std::string& language : check.Languages()) {
        if (SameText(language, "Default")) continue;
        // The shown title is the language's own or, failing that, Default's; for example, CZ with
        // no title of its own is checked against Default's.
        const std::string titleFile = check.LanguageFile(language, titleName);
        const auto title = titles.find(titleFile);
        const TMVTitle* shown = title == titles.end() ? nullptr : title->second.get();
        if (titleFile.empty())
            check.Report(check.DataDir() + language, Format("no title: \"%s\" is in neither \"%s\" nor \"Default\"", titleName.substr(1), language));
        else if (shown)
            for (const std::string& topic : homeTopics)
                if (shown->IndexOf(topic) < 0)
                    check.Report(check.CdRoot() + "access.tx", Format("the home topic \"%s\" is no topic of %s", topic, check.Shown(titleFile)));
        // Outlines are taken only from the language's own folder, never from "Default", and their
        // jumps are checked against the shown title.
        const std::string outline = check.DataDir() + language + outlineName;
        if (FileExists(outline)) check.Guard(outline, [&] { CheckOutline(check, outline, shown, titleFile); });
    }
}

}  // namespace qva
