// qva_sample_cd SOURCE_DIR OUT_DIR: writes the bundled sample CD into OUT_DIR (emptied first): the
// settings beside the program, the form files of the data folder converted from the object text in
// SOURCE_DIR/forms, and the skins, drawn here.
#include "artwork.h"
#include "cd_writer.h"
#include "main_window.h"
#include "media.h"
#include "presentations.h"
#include "courses.h"
#include "title.h"

#include "core/object_text.h"
#include "platform/exceptions.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using namespace samplecd;

namespace samplecd {
// The navigation panel's outline files and skins (navigation.cpp).
void WriteNavigationPanel(TCdWriter& cd, const std::string& data, const fs::path& source);
// The setup programs and the course data they install (course_install.cpp).
void WriteCourseInstallation(TCdWriter& cd, const fs::path& source, const fs::path& out);
// The pages the hotspots open (help_pages.cpp).
void WriteHelpPages(TCdWriter& cd, const std::string& data);
// The skins of the title and product index forms (index_forms.cpp).
void WriteIndexForms(TCdWriter& cd, const std::string& data);
}  // namespace samplecd
using qva::TCodePage;

namespace {

// Where the program looks for its data on a CD started without arguments.
const std::string kData = "QVA\\QVA\\QVADemo\\";

// Form files: the source below forms/ and the CD file below the data folder. The main window's form
// lives only in "Default"; each language has its own home form and title index. The named addresses
// of the home page, the topics, the presentations and both indexes look their forms up (the main
// window hosts none of them), so the CD holds them all.
struct TFormFile {
    const char* Source;
    const char* Target;
    bool Packed;
};
constexpr TFormFile kForms[] = {
    {"Default/Main/DemoMain.txt", "Default\\Main\\DemoMain.dfm", true},
    {"EN/Home/HomeF.txt", "EN\\Home\\HomeF.dfm", false},
    {"CZ/Home/HomeF.txt", "CZ\\Home\\HomeF.dfm", true},
    {"Default/Present/PresentF.txt", "Default\\Present\\PresentF.dfm", false},
    {"Default/MedView/MVF.txt", "Default\\MedView\\MVF.dfm", false},
    {"EN/TitlIdx/TitlIdx.txt", "EN\\TitlIdx\\TitlIdx.dfm", true},
    {"CZ/TitlIdx/TitlIdx.txt", "CZ\\TitlIdx\\TitlIdx.dfm", false},
    {"Default/ProdIdx/ProdIdx.txt", "Default\\ProdIdx\\ProdIdx.dfm", true},
};

TCodePage LanguageCodePage(const std::string& target) {
    return target.rfind("CZ\\", 0) == 0 ? TCodePage::cp1250 : TCodePage::cp1252;
}

struct TLanguage {
    const char* Folder;
    TCodePage CodePage;
    const char* Title;
    const char* Subtitle;
    std::vector<TCourse> Courses;
};

void WriteLanguage(TCdWriter& cd, const TLanguage& lang) {
    const std::string home = kData + lang.Folder + "\\Home\\";
    TBitmap welcome = WelcomeBanner(lang.Title, lang.Subtitle, lang.CodePage);
    cd.WriteBmp(home + "Welcome.bmp", welcome);
    TBitmap cards = CourseCards(lang.Courses, lang.CodePage);
    cd.WriteBmp(home + "Courses.bmp", cards);
}

// The requirements notice's skins; `folder` is a data root.
void WriteNotice(TCdWriter& cd, const std::string& folder) {
    TBitmap frame = NoticeFrame(), ok = NoticeOkButton();
    cd.WriteBmp(folder + "Design\\Picts\\Dialog\\Frmbor.bmp", frame);
    cd.WriteBmp(folder + "Design\\Picts\\Dialog\\BtOK.bmp", ok);
}

void Generate(const fs::path& source, const fs::path& out) {
    TCdWriter cd(out);
    const std::string access = ReadHostFile(source / "access.tx");
    std::string checked;
    qva::ObjectTextToBinary(access, 0, checked);  // a broken source fails the build, not the program
    cd.WriteFile("access.tx", access);

    for (const TFormFile& form : kForms)
        cd.WriteForm(kData + form.Target, ReadHostFile(source / "forms" / form.Source), LanguageCodePage(form.Target),
                     form.Packed);

    WriteMainWindow(cd, kData);
    WriteLanguage(cd, {"EN", TCodePage::cp1252, "Welcome to the language courses", "Pick the course you are interested in.",
                       {{5, "English", "Levels 1–4"}, {8, "German", "Levels 1–4"}, {17, "Spanish", "Levels 1–3"}}});
    WriteLanguage(cd, {"CZ", TCodePage::cp1250, "Vítejte v jazykových kurzech", "Vyberte si kurz, který vás zajímá.",
                       {{5, "Angličtina", "Úrovně 1–4"}, {8, "Němčina", "Úrovně 1–4"}, {17, "Španělština", "Úrovně 1–3"}}});

    const std::string flags = kData + "Design\\Picts\\Flags\\";
    TBitmap flagButtons = FlagButtons(), captionText = FlagsCaptionText(), captionBar = FlagsCaptionBar(),
            close = FlagsCloseButton();
    cd.WriteBmp(flags + "SetupVlajkySX4.bmp", flagButtons);
    cd.WriteBmp(flags + "CaptionText.bmp", captionText);
    cd.WriteBmp(flags + "CaptionTrubka.bmp", captionBar);
    cd.WriteBmp(flags + "BtClose.bmp", close);

    WriteTitle(cd, out, source, {"EN", TCodePage::cp1252, "Language courses", "English, German and Spanish at every level",
                                 "Three courses, every level", {{5, "English", "English.bmp"}, {8, "German", "German.bmp"}, {17, "Spanish", "Spanish.bmp"}}},
               kData);
    WriteTitle(cd, out, source, {"CZ", TCodePage::cp1250, "Jazykové kurzy", "Angličtina, němčina a španělština pro všechny úrovně",
                                 "Tři kurzy, všechny úrovně", {{5, "Angličtina", "English.bmp"}, {8, "Němčina", "German.bmp"}, {17, "Španělština", "Spanish.bmp"}}},
               kData);

    // The notice is made from the CD's root when start-up refuses the display, and from the data
    // folder when a refused action shows it later.
    WriteNotice(cd, "");
    WriteNotice(cd, kData);
    WritePresentations(cd, kData);
    WriteCourses(source, out);
    WriteCourseInstallation(cd, source, out);
    WriteHelpPages(cd, kData);
    WriteIndexForms(cd, kData);
    WriteNavigationPanel(cd, kData, source);
    WriteEntryVideo(cd, kData);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qva_sample_cd SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path source = argv[1], out = argv[2];
    try {
        // The tree is made afresh, so a file dropped from the sources leaves the CD too; the
        // name guard keeps a mistyped argument from emptying some other folder.
        if (out.filename() != "sample-cd") throw qva::Exception("the CD folder must be named sample-cd: " + out.string());
        fs::remove_all(out);
        fs::create_directories(out);
        Generate(source, out);
    } catch (const std::exception& e) {
        std::cerr << "qva_sample_cd: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
