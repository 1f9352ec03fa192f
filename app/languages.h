// The interface language and the files that depend on it. The data root holds one folder per
// language, named by its code ("EN", "CZ"), and a folder "Default"; a file missing from the
// language's folder is taken from "Default". Also the few messages the program itself shows, in
// English or Czech.
#pragma once

#include "core/codepage.h"

#include <string>
#include <string_view>

namespace qva {

// The numbered data files, each relative to a language folder.
enum TDataFile : int {
    df_SplashForm = 0,
    df_MainForm = 1,
    df_HomeForm = 2,
    df_None = 3,
    df_PresentForm = 4,
    df_Title = 5,
    df_TopicForm = 6,
    df_EntrySound = 7,
    df_TitleIndexForm = 8,
    df_ProductIndexForm = 9,
    df_EntryVideo = 10,
    df_CustomVideo = 11,
    df_TechHelp = 12,
    df_Outline = 13,
    df_Logo = 14,
};
constexpr int kDataFileCount = 15;

// The path of data file n below a language folder ("\Main\DemoMain.dfm"); EListError for a number
// outside the table.
std::string_view DataFilePath(int n);

// The message numbers of the table.
enum TLocalizedMessage : int {
    lm_DisplayRefused = 1,
    lm_NotOnThisCD = 2,
    lm_NoSelectedText = 3,
    lm_ActionNotAvailable = 4,
    lm_BigFonts = 10,
    lm_NormalFonts = 11,
    lm_SmallFonts = 12,
    lm_CopySelection = 13,
    lm_PrintPage = 14,
};

// CurrentLanguage; an empty one is reported ("Language not defined! (Using English)") and taken as
// "EN".
std::string GetCurrentLanguage();

// Message n in Czech (Windows-1250 bytes) when the current language is exactly "CZ", in English
// otherwise. A number the table does not hold answers `text`, so that a caller's own text stays.
std::string GetLocalizedMessage(int n, const std::string& text = {});

// Data file n relative to the data root ("EN\Main\DemoMain.dfm" or "Default\Main\DemoMain.dfm");
// when neither exists, "Main Form %s not found" if it must exist, else empty.
std::string GetDataFile(int n, bool mustExist);

// The full path of a file below the current language's folder or, failing that, "Default"; when
// neither exists, "File %s not found" if it must exist, else empty. An empty name answers empty.
std::string GetLanguageFile(const std::string& name, bool mustExist);

// The code page a language's texts are written in: Windows-1250 for the Central European
// languages, Windows-1252 for the others.
TCodePage LanguageCodePage(std::string_view language);

}  // namespace qva
