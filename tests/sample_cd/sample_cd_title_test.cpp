// The sample CD's hypertext catalogue, in each language: found where the main window opens it,
// without a broken jump or a missing picture, with the topics the main window names and the
// screen layouts its topic data asks for; every topic shows with all its hotspots and pictures.
#include "sample_cd/sample_cd_rig.h"

#include "app/access_data.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "browsing/medview.h"
#include "browsing/mv_hotspot.h"
#include "browsing/mv_title_source.h"
#include "browsing/view_proc.h"
#include "core/paths.h"
#include "media/rich_text.h"
#include "media/sx_scrolling.h"
#include "runtime/context.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

namespace qva::test {
namespace {

struct SampleCdTitle : ::testing::TestWithParam<const char*> {};

TEST_P(SampleCdTitle, EveryTopicShowsWithAllItsHotspotsAndPictures) {
    SampleCdRig cd;
    Settings().CurrentLanguage = GetParam();
    const std::string file = GetContext().GetServerPath() + GetDataFile(5, true);
    EXPECT_EQ(file, GetContext().GetServerPath() + GetParam() + "\\mv\\QvaDem1.m14");
    std::unique_ptr<TMVTitle> title = LoadTitle(file);
    EXPECT_EQ(CheckTitle(*title, title->Folder), std::vector<std::string>{});
    for (const char* name : {"_0_MainContents", "_1_EN_Catalog", "_1_EN_SlideShow", "_1_EN_Demos", "_1_EN_Info"}) {
        const int i = title->IndexOf(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(GetTopicName(title->Topic(i)->TopicData), name);
    }
    EXPECT_EQ(GetScreenType(title->Topic(title->IndexOf("_1_EN_Catalog"))->TopicData), stMidScreen);
    EXPECT_EQ(GetScreenType(title->Topic(title->IndexOf("_2_EN_Tour"))->TopicData), stFullScreen);
    EXPECT_EQ(GetScreenType(title->Topic(title->IndexOf("_0_MainContents"))->TopicData), stStdScreen);

    TForm form;
    form.SetBounds(0, 0, 700, 560);
    auto* box = new TSXScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 668, 540);
    auto* bar = new TSXScrollBar(&form);
    bar->SetParent(&form);
    box->SetSXScrollBar(bar);
    auto* viewer = new TMedview(&form);
    viewer->SetParent(box);
    viewer->SetMediaViewTitle(file);
    form.Show();
    for (int i = 0; i < viewer->Title()->Count(); ++i) {
        const TMVTopic& topic = *viewer->Title()->Topic(i);
        SCOPED_TRACE(topic.Context);
        viewer->SetTopicIndex(i);
        AdjustMediaView(viewer, box, 100);
        cd.rig.Pump();
        // Every markup control read: as many hotspots shown as the source names, every picture
        // loaded.
        const TTopicLinks links = TopicLinks(topic);
        size_t hotspots = 0;
        for (TRichText* text : {viewer->NSRText(), viewer->SRText()})
            for (int k = 0; k < text->ControlCount(); ++k) {
                if (dynamic_cast<THotspot*>(text->Controls(k))) ++hotspots;
                if (auto* p = dynamic_cast<TMVPicture*>(text->Controls(k))) {
                    EXPECT_EQ(p->PictureError(), "") << p->Picture();
                }
            }
        EXPECT_EQ(hotspots, links.Jumps.size() + links.Actions.size());
        EXPECT_EQ(links.Errors, std::vector<std::string>{});
        EXPECT_EQ(viewer->SRText()->PlainText().find("not handled"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleCdTitle, ::testing::Values("EN", "CZ"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qva::test
