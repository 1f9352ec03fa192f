// The language-tagged texts the installation shows in its setup window. The Czech parts are
// Windows-1250 bytes, as the program's texts are.
#pragma once

#include <string>

namespace qva {

extern const std::string kMsgUpdatingFiles;
extern const std::string kMsgRunProgram;
extern const std::string kMsgInstallingDXMedia;
extern const std::string kMsgSeveralMinutes;
extern const std::string kMsgTotal;
extern const std::string kMsgCopied;
extern const std::string kMsgRestartAfterDXMedia;

// Plain English messages.
inline constexpr const char* kMsgConfirmMediaPlayer =
    "Microsoft Media Player will be installed on your computer.\r"
    "1. Close all running applications. (Strongly recommended!)\r"
    "2. Press OK.\r"
    "3. Run the application from the CD-ROM again.";

}  // namespace qva
