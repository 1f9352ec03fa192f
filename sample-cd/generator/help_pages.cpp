// The page the "Read me" hotspot of each language opens with the desktop's browser (a hotspot may
// name several pages and help files joined by "#"; the first that opens wins).
#include "cd_writer.h"

#include <string>

namespace samplecd {

namespace {

struct TPage {
    const char* Language;
    const char* Text;
};
constexpr TPage kPages[] = {
    {"EN", "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Read me</title></head>\n"
           "<body><h1>Language courses</h1>\n<p>The demo versions install the course data on your computer the "
           "first time you start one; the flag you click chooses the language of the installation.</p>\n"
           "</body></html>\n"},
    {"CZ", "<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\"><title>Přečtěte si</title></head>\n"
           "<body><h1>Jazykové kurzy</h1>\n<p>Ukázkové verze nainstalují data kurzu do vašeho počítače, když "
           "některou spustíte poprvé; vlajka, na kterou klepnete, určí jazyk instalace.</p>\n</body></html>\n"},
};

}  // namespace

void WriteHelpPages(TCdWriter& cd, const std::string& data) {
    for (const TPage& page : kPages) cd.WriteFile(data + page.Language + "\\readme.htm", page.Text);
}

}  // namespace samplecd
