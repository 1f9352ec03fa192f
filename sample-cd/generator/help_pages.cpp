// The page the "Read me" hotspot of each language opens with the desktop's browser (a hotspot may
// name several pages and help files joined by "#"; the first that opens wins), and the technical
// help the help hotspot hands to the desktop: plain UTF-8 text, which any desktop can show. The
// English help lies in "Default", so every language without its own finds it.
#include "cd_writer.h"

#include <string>

namespace samplecd {

namespace {

// Pairs a language folder name with the text written into that folder.
struct TPage {
    const char* Language;
    const char* Text;
};
// One page per language, in UTF-8 HTML that declares its own charset. A language without an entry
// gets no readme.htm.
constexpr TPage kPages[] = {
    {"EN", "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Read me</title></head>\n"
           "<body><h1>Language courses</h1>\n<p>The demo versions install the course data on your computer the "
           "first time you start one; the flag you click chooses the language of the installation.</p>\n"
           "</body></html>\n"},
    {"CZ", "<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\"><title>Přečtěte si</title></head>\n"
           "<body><h1>Jazykové kurzy</h1>\n<p>Ukázkové verze nainstalují data kurzu do vašeho počítače, když "
           "některou spustíte poprvé; vlajka, na kterou klepnete, určí jazyk instalace.</p>\n</body></html>\n"},
};

// There are entries only for "Default" and CZ, so the English help exists only in the Default
// folder. Each text is written as it stands, so the .hlp files hold plain UTF-8 text.
constexpr TPage kTechHelp[] = {
    {"Default", "Language courses - technical help\n"
                "=================================\n\n"
                "Requirements\n"
                "  A screen of at least 800 x 600 pixels; sound output for the narrated presentations.\n\n"
                "Starting\n"
                "  The presentation starts by itself when the CD is inserted. It can also be started from\n"
                "  the CD's main folder. Only one copy runs at a time: a second start brings the running\n"
                "  one to the front.\n\n"
                "Demo versions\n"
                "  The first start of a course demo installs its data on your computer; the flag you click\n"
                "  chooses the language of the installation. Later starts use the installed data.\n\n"
                "No sound or picture\n"
                "  Check that the sound output is not muted and that no other program holds the sound\n"
                "  device. Videos and presentations play without sound when no device is available.\n\n"
                "Web links\n"
                "  Web pages and e-mail addresses open in the programs your desktop uses for them.\n"},
    {"CZ", "Jazykové kurzy - technická nápověda\n"
           "===================================\n\n"
           "Požadavky\n"
           "  Obrazovka s rozlišením alespoň 800 x 600 bodů; zvukový výstup pro namluvené prezentace.\n\n"
           "Spuštění\n"
           "  Prezentace se spustí sama po vložení CD. Lze ji spustit i z hlavní složky CD. Současně\n"
           "  běží jen jedna kopie: další spuštění přenese běžící prezentaci do popředí.\n\n"
           "Demoverze\n"
           "  První spuštění demoverze kurzu nainstaluje jeho data do vašeho počítače; vlajka, na kterou\n"
           "  klepnete, určí jazyk instalace. Další spuštění použijí nainstalovaná data.\n\n"
           "Bez zvuku nebo obrazu\n"
           "  Zkontrolujte, že zvukový výstup není ztlumený a že zvukové zařízení nedrží jiný program.\n"
           "  Bez zvukového zařízení se videa a prezentace přehrají bez zvuku.\n\n"
           "Odkazy na web\n"
           "  Webové stránky a e-mailové adresy se otevřou v programech, které pro ně používá vaše plocha.\n"},
};

}  // namespace

// `data` must end with a backslash, because it is joined directly to the language name. For
// example, "QVA\\QVA\\QVADemo\\" + "EN" + "\\readme.htm" gives
// "QVA\\QVA\\QVADemo\\EN\\readme.htm".
void WriteHelpPages(TCdWriter& cd, const std::string& data) {
    for (const TPage& page : kPages) cd.WriteFile(data + page.Language + "\\readme.htm", page.Text);
    // Each help file goes into an "hlp" subfolder of its language folder, always under the same
    // name, sx_tech.hlp.
    for (const TPage& help : kTechHelp) cd.WriteFile(data + help.Language + "\\hlp\\sx_tech.hlp", help.Text);
}

}  // namespace samplecd
