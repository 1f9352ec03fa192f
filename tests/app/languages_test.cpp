/*
 * Checks how the language setting is taken from the access data, how data files and language files
 * are looked up first in the language folder and then in Default, and the English and Czech
 * message tables. The fixture mounts E: and points the server path at the demo data root, so every
 * file written through Write lands below that root. UseLanguage runs InitBasicSettings with only
 * DemoLanguage set, which also picks the default code page. Settings and context are global, so
 * both are reset before and after every test.
 */
#include "app/languages.h"

#include "app/access_data.h"
#include "app/presentation_settings.h"
#include "core/codepage.h"
#include "runtime/context.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "ui/graphics/font.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qva;

namespace {

class LanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.MountDrive('E');
        GetContext().Reset();
        GetContext().SetServerPath("E:\\QVA\\QVA\\QVADemo\\");
        ResetSettings();
        // English by default; tests switch language through UseLanguage or by setting
        // CurrentLanguage directly.
        Settings().CurrentLanguage = "EN";
    }
    void TearDown() override {
        ResetSettings();
        GetContext().Reset();
    }
    // A file below the data root, its parts separated by "\" or "/".
    void Write(std::string relative) {
        std::replace(relative.begin(), relative.end(), '\\', '/');
        drives.root().WriteFile("E/QVA/QVA/QVADemo/" + relative, "x");
    }
    // Only the language is set; every other field InitBasicSettings reads comes from a default
    // access record.
    void UseLanguage(const std::string& code) {
        TAccessData access;
        access.DemoLanguage = code;
        InitBasicSettings(access);
    }

    test::VirtualDrives drives;
    // Records the messages the code would show; the empty-language test reads them back.
    test::RecordingServices services;
};

}  // namespace

TEST_F(LanguagesTest, BasicSettingsTakeTheLanguageFromTheAccessDataWithEnglishWhenEmpty) {
    TAccessData access;
    access.SXInstallationLanguage = 1029;
    access.FullVersion = true;
    InitBasicSettings(access);
    EXPECT_EQ(Settings().CurrentLanguage, "EN");
    EXPECT_EQ(Settings().InstallationLanguage, 1029);
    EXPECT_TRUE(Settings().FullVersion);
    // Both product folders come out the same whatever the access record holds.
    EXPECT_EQ(Settings().ProductDir, "QVA\\");
    EXPECT_EQ(Settings().ProductSubDir, "QVA\\");
    // English selects the Western code page.
    EXPECT_EQ(DefaultCodePage(), TCodePage::cp1252);

    access.DemoLanguage = "cz";
    InitBasicSettings(access);
    // The language keeps the spelling it was given, here in lower case.
    EXPECT_EQ(Settings().CurrentLanguage, "cz");
    // Czech folders hold Central European texts whatever the spelling of their name.
    EXPECT_EQ(DefaultCodePage(), TCodePage::cp1250);
}

TEST_F(LanguagesTest, AnEmptyLanguageIsReportedAndTakenAsEnglish) {
    Settings().CurrentLanguage.clear();
    // An empty language is reported through the services once and answers EN.
    EXPECT_EQ(GetCurrentLanguage(), "EN");
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Language not defined! (Using English)"});
}

TEST_F(LanguagesTest, EveryDataFileIsLookedUpAtItsPathInTheDefaultFolder) {
    const char* const expected[kDataFileCount] = {
        "\\Splash\\SplashF.dfm",   "\\Main\\DemoMain.dfm",   "\\Home\\HomeF.dfm",    "???",
        "\\Present\\PresentF.dfm", "\\mv\\QvaDem1.m14",      "\\MedView\\MVF.dfm",   "\\Wav\\Entry.Wav",
        "\\TitlIdx\\TitlIdx.dfm",  "\\ProdIdx\\ProdIdx.dfm", "\\Avi\\Entry.Avi",     "\\Avi\\Custom.Avi",
        "\\hlp\\sx_tech.hlp",      "\\navigate\\outline.otx", "\\BMP\\SX_Logo.bmp",
    };
    for (int n = 0; n < kDataFileCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DataFilePath(n), expected[n]);
        // df_None has no file to find, so it is skipped here, and GetDataFile(df_None, false)
        // answers an empty string.
        if (n == df_None) continue;
        Write(std::string("Default") + expected[n]);
        // Only the Default copy exists, so the fallback answers the Default-relative path with
        // backslashes.
        EXPECT_EQ(GetDataFile(n, true), std::string("Default") + expected[n]);
    }
    EXPECT_EQ(GetDataFile(df_None, false), "");
    // Indices past the last entry or below zero throw EListError, both for the path and for the
    // lookup.
    EXPECT_THROW(DataFilePath(15), EListError);
    EXPECT_THROW(GetDataFile(-1, false), EListError);
}

TEST_F(LanguagesTest, DataFilesComeFromTheLanguageFolderFirstThenDefault) {
    Write("Default/Main/DemoMain.dfm");
    EXPECT_EQ(GetDataFile(df_MainForm, true), "Default\\Main\\DemoMain.dfm");

    Write("EN/Main/DemoMain.dfm");
    // Once the language folder holds the file, it wins over Default.
    EXPECT_EQ(GetDataFile(df_MainForm, true), "EN\\Main\\DemoMain.dfm");

    // The host folder is spelled "CZ"; file lookups ignore letter case, the answer keeps the
    // language's own spelling.
    Write("CZ/Home/homef.DFM");
    Settings().CurrentLanguage = "cz";
    // The file name in the answer is the table's HomeF.dfm, not the host's homef.DFM.
    EXPECT_EQ(GetDataFile(df_HomeForm, true), "cz\\Home\\HomeF.dfm");
    // The cz folder has no main form, so the lookup falls back to Default.
    EXPECT_EQ(GetDataFile(df_MainForm, true), "Default\\Main\\DemoMain.dfm");
}

TEST_F(LanguagesTest, AMissingDataFileFailsWithTheDefaultPathOnlyWhenItMustExist) {
    // A file that need not exist answers empty when it is missing; a required one throws, naming
    // its Default path.
    EXPECT_EQ(GetDataFile(df_EntryVideo, false), "");
    try {
        GetDataFile(df_EntryVideo, true);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Main Form Default\\Avi\\Entry.Avi not found");
    }
    // A folder of that name is not the file.
    drives.root().MakeDirs("E/QVA/QVA/QVADemo/Default/Avi/Entry.Avi");
    EXPECT_EQ(GetDataFile(df_EntryVideo, false), "");
}

TEST_F(LanguagesTest, LanguageFilesAnswerTheFullPathFromTheLanguageFolderOrDefault) {
    Write("Default/Html/Intro.htm");
    Write("EN/Html/Order.htm");
    Write("Default/Html/Order.htm");
    // Unlike GetDataFile, the answer is the full path under the server path.
    EXPECT_EQ(GetLanguageFile("Html\\Intro.htm", true), "E:\\QVA\\QVA\\QVADemo\\Default\\Html\\Intro.htm");
    EXPECT_EQ(GetLanguageFile("Html\\Order.htm", true), "E:\\QVA\\QVA\\QVADemo\\EN\\Html\\Order.htm");
    // An empty name answers empty even when the file is required.
    EXPECT_EQ(GetLanguageFile("", true), "");
    EXPECT_EQ(GetLanguageFile("Html\\None.htm", false), "");
    try {
        GetLanguageFile("Html\\None.htm", true);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        // The error names the Default path and starts with "File".
        EXPECT_EQ(e.Message, "File Default\\Html\\None.htm not found");
    }
}

TEST_F(LanguagesTest, MessagesAreCzechOnlyForExactlyCZ) {
    const std::string english1 =
        "This application requires at least \r800x600, 256 colors resolution.\r\rPlease set the required "
        "resolution\rand start the application again.";
    // Paragraphs are separated by bare carriage returns, four in all.
    EXPECT_EQ(GetLocalizedMessage(lm_DisplayRefused), english1);
    EXPECT_EQ(std::count(english1.begin(), english1.end(), '\r'), 4);

    UseLanguage("cz");
    // Lower-case cz still gives English, because only the exact spelling CZ selects the Czech
    // table.
    EXPECT_EQ(GetLocalizedMessage(lm_DisplayRefused), english1);

    UseLanguage("CZ");
    const std::string czech1 = GetLocalizedMessage(lm_DisplayRefused);
    // The Czech text has no carriage returns at all.
    EXPECT_EQ(czech1.find('\r'), std::string::npos);
    // "vyžaduje nejméně ... při rozlišení ... bodů" in Windows-1250 bytes.
    EXPECT_NE(czech1.find("vy\x9E" "aduje nejm\xE9n\xEC"), std::string::npos);
    EXPECT_NE(czech1.find("p\xF8i rozli\x9A" "en\xED"), std::string::npos);
    EXPECT_NE(czech1.find("bod\xF9."), std::string::npos);
}

TEST_F(LanguagesTest, TheWholeMessageTableInBothLanguagesAndUnknownNumbersKeepTheCallersText) {
    struct Row {
        int n;
        const char* english;
        const char* czech;  // UTF-8
    };
    // Czech is given in UTF-8 and compared after the cp1250 answer is converted.
    const Row rows[] = {
        {2, "Not on this CD", "Demo není součástí tohoto CD"},
        {3, "No selected text", "Nemáte nic vybráno"},
        {4, "Action not available on this CD", "Vybraná akce není na tomto CD dostupná"},
        {10, "Big fonts", "Velké písmo"},
        {11, "Normal fonts", "Normální písmo"},
        {12, "Small fonts", "Malé písmo"},
        {13, "Copy selection", "Kopírování výběru"},
        {14, "Print page", "Tisk stránky"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        UseLanguage("EN");
        EXPECT_EQ(GetLocalizedMessage(r.n, "mine"), r.english);
        UseLanguage("CZ");
        EXPECT_EQ(CodePageToUtf8(GetLocalizedMessage(r.n, "mine"), TCodePage::cp1250), r.czech);
    }
    // Numbers outside the table, including gaps such as 5 and 9, answer the caller's default text,
    // which is empty when none is passed.
    for (int n : {0, 5, 9, 15, -1}) {
        EXPECT_EQ(GetLocalizedMessage(n, "mine"), "mine");
        EXPECT_EQ(GetLocalizedMessage(n), "");
    }
}

TEST_F(LanguagesTest, CzechMessagesDrawAsTheirCzechLettersInTheInterfaceFont) {
    UseLanguage("CZ");
    TFont font;  // DEFAULT_CHARSET, as the notice's label has it
    font.SetName("MS Sans Serif");
    font.SetHeight(-19);
    TFontHandle& face = font.Handle();
    const std::string text = GetLocalizedMessage(lm_NotOnThisCD);
    const std::u32string letters = Utf8ToUtf32("Demo není součástí tohoto CD");
    // Each letter is one byte in cp1250, so the byte count equals the code-point count.
    ASSERT_EQ(text.size(), letters.size());
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        // Each byte is drawn through the font's code page and must give the same glyph, in advance
        // and coverage, as the intended letter.
        const auto& drawn = face.GlyphOf(static_cast<unsigned char>(text[i]), font.CodePage());
        const auto& meant = face.GlyphOfCodePoint(letters[i]);
        EXPECT_EQ(drawn.Advance, meant.Advance);
        EXPECT_EQ(drawn.Coverage, meant.Coverage);
    }
    // The same bytes in the Western code page would be other letters ("è" for "č").
    const auto& western = face.GlyphOf(0xE8, TCodePage::cp1252);
    EXPECT_NE(western.Coverage, face.GlyphOfCodePoint(U'č').Coverage);
}
