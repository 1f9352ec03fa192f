/*
 * Defines the setup window's language-tagged texts; those whose Czech part has letters outside
 * ASCII go through Cz to become Windows-1250 bytes, and the others stay as written.
 */
#include "runtime/run_texts.h"

#include "core/codepage.h"

namespace qva {

namespace {
// Converts the whole tagged text from UTF-8 to code page 1250; the ASCII English part is unchanged
// by it.
std::string Cz(const char* utf8) { return Utf8ToCodePage(utf8, TCodePage::cp1250); }
}  // namespace

const std::string kMsgUpdatingFiles = "\"CZ=Aktualizuji soubory ...\",\"EN=Updating files ...\"";
const std::string kMsgRunProgram = Cz("\"CZ=Spouštím program...\",\"EN=Run program...\"");
const std::string kMsgInstallingDXMedia =
    "\"CZ=Instaluji DirectX Media firmy Microsoft ...\",\"EN=Installing Microsoft DirectX Media ...\"";
const std::string kMsgSeveralMinutes = Cz("\"CZ=... to může trvat i několik minut!\",\"EN=... it can take several minutes!\"");
const std::string kMsgTotal = "\"CZ=Celkem\",\"EN=Total\"";
const std::string kMsgCopied = Cz("\"CZ=Zkopírováno\",\"EN=Copied\"");
const std::string kMsgRestartAfterDXMedia =
    Cz("\"CZ=Microsoft DirectX Media byl právě nainstalován. Před spuštěním '%s' je nezbytné restartovat "
       "Windows.\",\"EN=Microsoft DirectX Media was just installed. Before using '%s', please restart Windows.\"");

}  // namespace qva
