// The language course data is installed in: the flags of the flags dialog, each a language id (the
// platform's locale identifiers), and how the choice is made.
#pragma once

#include <array>
#include <cstdint>

namespace qva {

struct TFlagEntry {
    int32_t LanguageId;
    const char* Language;
    bool Enabled;
};

// Button i of the flags dialog shows column i of the flag bitmap and answers entry i.
constexpr int kFlagCount = 21;
constexpr std::array<TFlagEntry, kFlagCount> kFlagTable = {{
    {1025, "Arabic", false},
    {1046, "Portuguese (Brazil)", true},
    {1029, "Czech", true},
    {1030, "Danish", true},
    {1043, "Dutch", true},
    {2057, "English (United Kingdom)", true},
    {1035, "Finnish", false},
    {1036, "French", true},
    {1031, "German", true},
    {1032, "Greek", true},
    {1038, "Hungarian", true},
    {1040, "Italian", true},
    {1041, "Japanese", true},
    {1044, "Norwegian", true},
    {1045, "Polish", true},
    {2070, "Portuguese (Portugal)", true},
    {1051, "Slovak", true},
    {1034, "Spanish", true},
    {1053, "Swedish", true},
    {1055, "Turkish", true},
    {1028, "Chinese (Traditional)", true},
}};

// Set when installing course data failed or the user refused to choose a language: the
// installation is not tried again.
bool InstallFailed();
void SetInstallFailed(bool failed);

// -1 after a failed installation; the access data's installation language when it names one;
// otherwise the language the user picks in the flags dialog. Closing the dialog sets InstallFailed
// and abandons the whole operation with the silent abort.
int32_t ChooseInstallLanguage();

}  // namespace qva
