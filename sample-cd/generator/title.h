// The hypertext catalogue of one language on the sample CD.
#pragma once

#include "cd_writer.h"
#include "core/codepage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace samplecd {

struct TTitleCourse {
    int Flag;                 // column of the flag table
    std::string Name;         // UTF-8
    std::string Picture;      // file name in mv\Pict
};

struct TTitleLanguage {
    const char* Folder;
    qva::TCodePage CodePage;
    std::string Banner, BannerLine, Tour;  // UTF-8
    std::vector<TTitleCourse> Courses;
};

// Draws the title's pictures and builds "<language>\mv\QvaDem1.m14" from source/title/<language>/.
void WriteTitle(TCdWriter& cd, const std::filesystem::path& out, const std::filesystem::path& source, const TTitleLanguage& lang,
                const std::string& dataFolder);

}  // namespace samplecd
