/*
 * Registers the streamable settings and record classes with their enum name tables, keeps one
 * process-wide settings object read from "access.tx", and pulls small records out of ";"-separated
 * info strings. LoadAccessData replaces the single static instance, and AccessData hands out a raw
 * pointer into it, so a pointer kept across a later load or reset no longer points at live
 * settings. GetDemoAction, GetTopicName and GetScreenType all go through ReadRecord, which streams
 * the first part naming the wanted class with StringToObject.
 */
#include "app/access_data.h"

#include "core/app_services.h"
#include "core/class_registry.h"
#include "core/files.h"
#include "core/strings.h"
#include "runtime/object_io.h"

namespace qva {

// The 23 names follow the enum's declaration order one for one, from daUnknown (0) to daRunVideo
// (22).
QVA_DEFINE_ENUM_INFO(TQVADemoAction, "daUnknown", "daCloseApplication", "daJumpToDemos", "daJumpToSlideShow",
                     "daRunDemoLEXOR", "daRunDemoKP", "daRunDemoZemfi", "daRunDemoVX", "daRunDemoVX1", "daRunDemoVX2",
                     "daRunDemoVX3", "daRunDemoVX4", "daSelectAndRunSlideShows", "daRunSlideShowLEXOR",
                     "daRunSlideShowCOURSES", "daRunSlideShowZemfi", "daRunSlideShowVX", "daRunSlideShowTAVO",
                     "daShowSXTechHelp", "daShell", "daHelpOrHtml", "daQVAWWW", "daRunVideo")
QVA_DEFINE_ENUM_INFO(TScreenType, "stStdScreen", "stFullScreen", "stMidScreen")

QVA_DEFINE_CLASS(TAccessData) {
    // Each string is the property name as it appears in the streamed "access.tx" text, bound to
    // the member it fills.
    c.Bool("SuppressDemos", &TAccessData::SuppressDemos)
     .Bool("SuppressSlideshow", &TAccessData::SuppressSlideshow)
     .Set("SuppressedActions", &TAccessData::SuppressedActions)
     .Str("BeforeHome", &TAccessData::BeforeHome)
     .Str("HomeForJumpHome", &TAccessData::HomeForJumpHome)
     .Str("FullWidthTopics", &TAccessData::FullWidthTopics)
     .Str("FullSizeTopics", &TAccessData::FullSizeTopics)
     .Str("TopLevelTopics", &TAccessData::TopLevelTopics)
     .Str("VivexBookCardName", &TAccessData::VivexBookCardName)
     .Str("VivexDemoId", &TAccessData::VivexDemoId)
     .Str("ZemfiBookCardName", &TAccessData::ZemfiBookCardName)
     .Str("ZemfiDemoId", &TAccessData::ZemfiDemoId)
     .Str("DemoLanguage", &TAccessData::DemoLanguage)
     .Int("SXInstallationLanguage", &TAccessData::SXInstallationLanguage)
     .Bool("FullVersion", &TAccessData::FullVersion);
}

QVA_DEFINE_CLASS(TTopicInfo) { c.Str("Desc", &TTopicInfo::Desc).Str("BookId", &TTopicInfo::BookId); }
QVA_DEFINE_CLASS(TQVADemoAct) { c.Str("Param", &TQVADemoAct::Param).Enum("Action", &TQVADemoAct::Action); }
QVA_DEFINE_CLASS(TScreenSize) { c.Enum("ScreenType", &TScreenSize::ScreenType); }

void RegisterAccessDataClasses() {
    RegisterClasses({TTopicInfo::StaticClass(), TQVADemoAct::StaticClass(), TAccessData::StaticClass(),
                     TScreenSize::StaticClass()});
}

bool TAccessData::IsSuppressed(TQVADemoAction action) const {
    if (SuppressedActions.Contains(action)) return true;
    // The range covers daRunDemoLEXOR to daRunDemoVX (4 to 7) only, so daRunDemoVX2 (9) passes
    // this test and is refused only if listed in SuppressedActions.
    if (SuppressDemos && action >= daRunDemoLEXOR && action <= daRunDemoVX) return true;
    if (SuppressSlideshow && action >= daSelectAndRunSlideShows && action <= daRunSlideShowTAVO) return true;
    return false;
}

namespace {

// A function-local static is created on first call and is the sole owner of the settings.
std::unique_ptr<TAccessData>& TheAccessData() {
    static std::unique_ptr<TAccessData> data;
    return data;
}

// The first ";"-separated part that names the class, read as one object of that class; null
// when no part names it.
template <class T>
std::unique_ptr<T> ReadRecord(const std::string& info) {
    if (info.empty()) return nullptr;
    const std::string& name = T::StaticClass()->Name;
    for (const std::string& part : Split(info, ';')) {
        // This is a plain substring search, so the class name may stand anywhere in the part;
        // parts after the first match are never looked at.
        if (part.find(name) == std::string::npos) continue;
        std::unique_ptr<TPersistent> read(StringToObject(part));
        // A matching part that reads as null ends the search with null rather than trying later
        // parts.
        if (!read) return nullptr;
        auto* record = dynamic_cast<T*>(read.get());
        // The unique_ptr still owns the object here, so it is freed while the exception unwinds.
        if (!record) throw EInvalidCast(read->ClassName() + " is not a " + name);
        // Ownership moves from the base-class holder to the typed one without a second delete.
        read.release();
        return std::unique_ptr<T>(record);
    }
    return nullptr;
}

}  // namespace

TAccessData* AccessData() { return TheAccessData().get(); }

void ResetAccessData() { TheAccessData().reset(); }

// A missing trailing backslash is added, so "E:\QVA" gives "E:\QVA\access.tx".
void LoadAccessData(const std::string& programDir) {
    std::string path = programDir;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += "access.tx";
    // Settings from an earlier load are dropped first, so a failed read never leaves stale values
    // behind.
    TheAccessData().reset();
    if (FileExists(path)) {
        try {
            std::unique_ptr<TPersistent> read(StringToObject(FileToString(path)));
            auto* data = dynamic_cast<TAccessData*>(read.get());
            if (!data) throw EInvalidCast("not a TAccessData");
            read.release();
            TheAccessData().reset(data);
        } catch (const std::exception&) {
            // The message goes through the installed application services; under the CD check
            // these turn it into a finding.
            AppServices().ShowMessage("Error reading " + path);
        }
    }
    // Defaults are created whether the file was absent or failed to read, so the pointer is
    // non-null after this call.
    if (!TheAccessData()) TheAccessData() = std::make_unique<TAccessData>();
}

std::pair<TQVADemoAction, std::string> GetDemoAction(const std::string& info, const std::string& param) {
    auto act = ReadRecord<TQVADemoAct>(info);
    // With no demo-action record, the caller's param comes back unchanged alongside daUnknown.
    if (!act) return {daUnknown, param};
    return {act->Action, act->Param};
}

std::string GetTopicName(const std::string& info) {
    auto topic = ReadRecord<TTopicInfo>(info);
    // The component's Name is returned, not its Desc or BookId.
    return topic ? topic->Name() : std::string();
}

TScreenType GetScreenType(const std::string& info) {
    auto size = ReadRecord<TScreenSize>(info);
    return size ? size->ScreenType : stStdScreen;
}

}  // namespace qva
