// The hypertext catalogue of each language: its pictures, drawn here into the "mv\Pict" folder
// beside the title, then the title built from the readable source in title/<language>/ after the
// checks qvatool build-title makes (a broken jump or a missing picture fails the build).
#include "artwork.h"
#include "cd_writer.h"
#include "title.h"

#include "app/data_classes.h"
#include "browsing/mv_title.h"
#include "browsing/mv_title_source.h"
#include "core/drives.h"
#include "platform/exceptions.h"

namespace samplecd {

using namespace qva;

namespace {

void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush.Color = color;
    c.Brush.Style = bsSolid;
    c.FillRect(r);
}

TBitmap TitleBanner(const std::string& title, const std::string& subtitle, TCodePage cp) {
    TBitmap bitmap(560, 92);
    TCanvas& c = bitmap.Canvas();
    VerticalGradient(c, {0, 0, 560, 92}, Rgb(0x123A6B), Rgb(0x1F6FA8));
    Fill(c, {0, 88, 560, 92}, palette::Gold);
    Fill(c, {18, 16, 24, 72}, palette::Gold);
    DrawTextIn(c, {38, 10, 556, 50}, title, {26, Rgb(0xFFFFFF), true, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    DrawTextIn(c, {38, 50, 556, 80}, subtitle, {16, Rgb(0xCFE2F5), false, DT_LEFT | DT_VCENTER | DT_SINGLELINE, cp});
    return bitmap;
}

// A course's flag on a card, for the contents and the course pages.
TBitmap CoursePicture(int flag) {
    TBitmap bitmap(132, 92);
    TCanvas& c = bitmap.Canvas();
    Fill(c, {0, 0, 132, 92}, Rgb(0xFFFFFF));
    Fill(c, {4, 4, 128, 88}, Rgb(0xB8C7D9));
    Fill(c, {6, 6, 126, 86}, Rgb(0x8A9BB0));
    DrawFlag(c, flag, {8, 8, 124, 84});
    return bitmap;
}

// The full-screen tour: the three courses side by side on a night-blue stage.
TBitmap TourPicture(const std::vector<std::pair<int, std::string>>& courses, const std::string& caption, TCodePage cp) {
    TBitmap bitmap(680, 360);
    TCanvas& c = bitmap.Canvas();
    VerticalGradient(c, {0, 0, 680, 360}, Rgb(0x0A1A2A), Rgb(0x1C4A7A));
    DrawTextIn(c, {0, 14, 680, 60}, caption, {28, palette::Gold, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE, cp});
    for (size_t i = 0; i < courses.size(); ++i) {
        const int x = 40 + int(i) * 210;
        Fill(c, {x, 90, x + 180, 300}, Rgb(0xF2F5FA));
        Fill(c, {x + 10, 100, x + 170, 210}, Rgb(0x8A9BB0));
        DrawFlag(c, courses[i].first, {x + 12, 102, x + 168, 208});
        DrawTextIn(c, {x, 220, x + 180, 290}, courses[i].second, {24, palette::Ink, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE, cp});
    }
    return bitmap;
}

}  // namespace

void WriteTitle(TCdWriter& cd, const std::filesystem::path& out, const std::filesystem::path& source, const TTitleLanguage& lang,
                const std::string& dataFolder) {
    const std::string mv = dataFolder + lang.Folder + "\\mv\\";
    TBitmap banner = TitleBanner(lang.Banner, lang.BannerLine, lang.CodePage);
    cd.WriteBmp(mv + "Pict\\Banner.bmp", banner);
    std::vector<std::pair<int, std::string>> tour;
    for (const TTitleCourse& course : lang.Courses) {
        TBitmap picture = CoursePicture(course.Flag);
        cd.WriteBmp(mv + "Pict\\" + course.Picture, picture);
        tour.emplace_back(course.Flag, course.Name);
    }
    TBitmap tourPicture = TourPicture(tour, lang.Tour, lang.CodePage);
    cd.WriteBmp(mv + "Pict\\Tour.bmp", tourPicture);

    // The markup's controls are read by class name, as the program reads them.
    RegisterDataClasses();
    const std::string src = Drives().HostToVirtual((source / "title" / lang.Folder).string());
    std::unique_ptr<TMVTitle> title = ReadTitleSource(src);
    std::string hostMv = (out / std::filesystem::path(std::string(dataFolder + lang.Folder + "/mv/"))).string();
    for (char& ch : hostMv)
        if (ch == '\\') ch = '/';
    const std::vector<std::string> problems = CheckTitle(*title, Drives().HostToVirtual(hostMv));
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += "\n  " + p;
        throw Exception("title/" + std::string(lang.Folder) + ":" + all);
    }
    cd.WriteFile(mv + "QvaDem1.m14", qva::WriteTitle(*title, TTitleForm::CompressedBinary));
}

}  // namespace samplecd
