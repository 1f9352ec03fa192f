// ".Dfx" sound texts: any bytes either read into a sound file held by a form, as a presentation
// loads its show, or fail with an exception. What reads is then played through as the presentation
// window would: each sounded mark found by its identifier, activated, and its words copied into a
// subtitle that is laid out and painted.
#include "headless_program.h"

#include "app/data_classes.h"
#include "media/sound_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kMaxInput = 32 * 1024;
// A text of many marks still ends the run in good time.
constexpr int kMaxMarks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qva;
    static const bool registered = [] {
        RegisterDataClasses();
        RegisterSoundTextClasses();
        return true;
    }();
    (void)registered;
    if (size > kMaxInput) return 0;

    fuzz::THeadlessProgram program;
    TForm form;
    auto* soundFile = new TSoundFile(&form);
    soundFile->SetParent(&form);
    auto* subtitle = new TSoundText(&form);
    subtitle->SetParent(&form);
    subtitle->SetBounds(0, 0, 300, 200);
    try {
        soundFile->LoadDfxText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
        return 0;
    }
    program.ShowAndPaint(form);
    int marks = 0;
    try {
        for (TSoundMark* m = soundFile->NextSoundMark(nullptr); m && marks < kMaxMarks; m = soundFile->NextSoundMark(m), ++marks) {
            if (soundFile->FindSoundMark(m->Guid()) == nullptr) std::abort();
            m->SetActive(true);
            if (soundFile->ActiveSoundMark() != m) std::abort();
            subtitle->ClearText();
            subtitle->InsertRange(0, soundFile->MarkRange(m, false));
            (void)soundFile->SentenceRange(m, true);
            (void)subtitle->PlainText();
            program.Screen.UpdateAll();
        }
    } catch (const Exception& e) {
        fuzz::ReportRefusal(e);
    }
    return 0;
}
