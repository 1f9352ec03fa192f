// The presentation window playing a show of three parts on a headless CD, in virtual time: the
// parts one after another with the pause before each is spoken, slides falling back to "Default",
// subtitles from the translations or the part's own words, the buttons, the end of the show, and
// the window's arrangement.
#include "presentation_test_show.h"

#include "support/exception_message.h"
#include "support/recording_services.h"
#include "ui/std/ext_ctrls.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

const std::vector<test::ShowPart> kParts = {{"1", "Hello world."}, {"2", "Second part here."}, {"3", "The end."}};

constexpr TColor kRed = RGBColor(200, 0, 0), kGreen = RGBColor(0, 200, 0), kBlue = RGBColor(0, 0, 200);

struct Step {
    TTick At;
    std::string Part;
    std::string Subtitle;
    bool Back;  // ToStart and PrevPart enabled
    bool Next;
};

struct PresentationTest : ::testing::Test, test::PresentationCd {
    explicit PresentationTest(const std::string& language = "EN") : PresentationCd(language) {
        WriteShow("EN", kParts);
        WriteSlide("EN", "01.bmp", kRed);
        WriteSlide("Default", "02.bmp", kGreen);  // the language has no slide 2
        WriteSlide("EN", "03.bmp", kBlue);
        WriteSlide("Default", "03.bmp", kGreen);
    }

    // Records each part as it is shown, with the window's state then.
    std::function<void()> Watch(TAVIPresentationForm& form) {
        return [this, &form] {
            TSoundMark* m = form.SoundFile->ActiveSoundMark();
            const std::string part = m ? m->Guid() : "";
            if (!steps.empty() && steps.back().Part == part) return;
            rig.screen.UpdateAll();
            const TPoint slide = form.AVIPanel->ClientToScreen({form.AVIPanel->Width() / 2, form.AVIPanel->Height() / 2});
            slides.push_back(PixelToColor(rig.Pixel(slide)));
            steps.push_back({Elapsed(), part, form.VisibleText->PlainText(), form.PrevPart->Enabled() && form.ToStart->Enabled(),
                             form.NextPart->Enabled()});
        };
    }
    std::vector<std::string> Plays() const {
        std::vector<std::string> out;
        for (const std::string& d : player->device)
            if (d.rfind("play", 0) == 0) out.push_back(d);
        return out;
    }
    void Click(TControl* c) {
        const TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
        rig.sys.InjectClick(p.X, p.Y);
    }
    void ExpectSteps(const std::vector<Step>& expected) {
        ASSERT_EQ(steps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(static_cast<double>(steps[i].At), static_cast<double>(expected[i].At), 3);
            EXPECT_EQ(steps[i].Part, expected[i].Part);
            EXPECT_EQ(steps[i].Subtitle, expected[i].Subtitle);
            EXPECT_EQ(steps[i].Back, expected[i].Back);
            EXPECT_EQ(steps[i].Next, expected[i].Next);
        }
    }

    std::vector<Step> steps;
    std::vector<TColor> slides;
};

struct CzechPresentationTest : PresentationTest {
    CzechPresentationTest() : PresentationTest("CZ") {}
};

}  // namespace

TEST_F(PresentationTest, PartsFollowOneAnotherAfterThePauseAndTheWindowStaysOpenAtTheEnd) {
    TAVIPresentationForm form(&rig.app);
    EXPECT_FALSE(SubtitlesShown());  // English speakers hear English: no subtitle at first
    EXPECT_FALSE(form.TxtPanel->Visible());
    bool openAtEnd = false;
    At(12000, [&] {
        openAtEnd = form.Visible() && !player->Playing();
        rig.sys.InjectKey(VK_ESCAPE);  // closes it as the close button does
    });
    Start(Watch(form));
    EXPECT_EQ(form.Execute(2, false), mrCancel);

    EXPECT_EQ(form.SoundBase(), "E:\\QVA\\QVA\\QVADemo\\EN\\_Wav\\Courses\\Courses");
    EXPECT_EQ(form.Translations(), nullptr);
    // Each part is spoken 2 s after it shows; the next shows when its sound has ended.
    ExpectSteps({{0, "1", "Hello world.", false, true},
                 {3500, "2", "Second part here.", true, true},
                 {7000, "3", "The end.", true, false}});
    EXPECT_EQ(slides, (std::vector<TColor>{kRed, kGreen, kBlue}));  // slide 2 from "Default"
    EXPECT_EQ(Plays(), (std::vector<std::string>{"play 0-1500", "play 1500-3000", "play 3000-4500"}));
    EXPECT_TRUE(openAtEnd);
    EXPECT_EQ(form.SoundFile->ActiveSoundMark()->Guid(), "3");
}

TEST_F(CzechPresentationTest, TranslationsAreTheSubtitlesAndTheShowClosesItselfWhenAsked) {
    // Czech has its own translations and slides, but its narration comes from "Default".
    WriteShow("Default", kParts);
    WriteTranslations("CZ", {{1, "Dobry den."}, {2, ""}, {3, "Na shledanou."}});
    WriteSlide("CZ", "01.bmp", kBlue);
    TAVIPresentationForm* shown = nullptr;
    Start([&] {
        if (!shown) shown = dynamic_cast<TAVIPresentationForm*>(rig.screen.ActiveForm());
        if (shown) Watch(*shown)();
    });
    EXPECT_TRUE(RunPresentation(2, true));
    // A part whose translation is empty shows its own words.
    ExpectSteps({{0, "1", "Dobry den.", false, true},
                 {3500, "2", "Second part here.", true, true},
                 {7000, "3", "Na shledanou.", true, false}});
    EXPECT_EQ(slides, (std::vector<TColor>{kBlue, kGreen, kGreen}));
    EXPECT_NEAR(static_cast<double>(Elapsed()), 10500, 5);
    EXPECT_TRUE(SubtitlesShown());
    EXPECT_EQ(player->device.front(), "open E:\\QVA\\QVA\\QVADemo\\Default\\_Wav\\Courses\\Courses.Wav");
}

TEST_F(PresentationTest, TheButtonsPauseStepAndResumeTheShow) {
    TAVIPresentationForm form(&rig.app);
    At(2500, [&] { Click(form.Stop); });          // while part 1 is spoken
    At(6000, [&] { Click(form.NextPart); });      // shows part 2 and stays there
    At(9000, [&] { Click(form.Play); });          // speaks it at once, then goes on
    At(11000, [&] { Click(form.PrevPart); });     // during the pause before part 3: part 2 is spoken instead
    At(14500, [&] { Click(form.ToStart); });
    At(15000, [&] { Click(form.ShowText); });
    At(15500, [&] { Click(form.CloseButton); });
    Start(Watch(form));
    EXPECT_EQ(form.Execute(2, false), mrCancel);

    ExpectSteps({{0, "1", "Hello world.", false, true},
                 {6000, "2", "Second part here.", true, true},
                 {10501, "3", "The end.", true, false},
                 {11000, "2", "Second part here.", true, true},
                 {14000, "3", "The end.", true, false},
                 {14500, "1", "Hello world.", false, true}});
    EXPECT_EQ(Plays(), (std::vector<std::string>{"play 0-1500", "play 1500-3000", "play 1500-3000"}));
    EXPECT_TRUE(form.TxtPanel->Visible());
    EXPECT_EQ(form.ShowText->BmpArrayColumn(), 1);
}

TEST_F(PresentationTest, ArrowKeysStepThroughThePartsAsTheStepButtonsDo) {
    TAVIPresentationForm form(&rig.app);
    At(500, [&] { rig.sys.InjectKey(VK_LEFT); });    // no part before the first: the show goes on
    At(2500, [&] { rig.sys.InjectKey(VK_RIGHT); });  // while part 1 is spoken: part 2, halted
    At(4000, [&] { rig.sys.InjectKey(VK_RIGHT); });
    At(4500, [&] { rig.sys.InjectKey(VK_RIGHT); });  // no part after the last
    At(5000, [&] { rig.sys.InjectKey(VK_LEFT); });
    At(6000, [&] { rig.sys.InjectKey(VK_ESCAPE); });
    Start(Watch(form));
    EXPECT_EQ(form.Execute(2, false), mrCancel);

    ExpectSteps({{0, "1", "Hello world.", false, true},
                 {2500, "2", "Second part here.", true, true},
                 {4000, "3", "The end.", true, false},
                 {5000, "2", "Second part here.", true, true}});
    EXPECT_EQ(Plays(), (std::vector<std::string>{"play 0-1500"}));
}

TEST_F(PresentationTest, TheWindowCoversTheMainPictureAndArrangesItselfAroundTheSlide) {
    TForm main(&rig.app);
    main.SetBounds(112, 84, 800, 600);
    auto* mainPanel = new TPanel(&main);
    mainPanel->SetName("MainPanel");
    mainPanel->SetParent(&main);
    mainPanel->SetBounds(0, 40, 800, 560);
    main.Show();

    TAVIPresentationForm form(&rig.app);
    const TPoint origin = mainPanel->ClientToScreen({0, 0});
    EXPECT_EQ(form.Left(), origin.X);
    EXPECT_EQ(form.Top(), origin.Y);
    EXPECT_EQ(form.Width(), 800);
    EXPECT_EQ(form.Height(), 768 - origin.Y);
    EXPECT_EQ(form.AVIPanel->Top(), 50);
    EXPECT_EQ(form.CntlPanel->Height(), 30);

    form.SetPresentationType(2);
    form.SoundFile->InsertMarkup(0, "<!TSoundMark Guid = '3'!> x");
    form.LoadPicture(form.SoundFile->NextSoundMark(nullptr));
    // A 320 x 200 slide, centred; the buttons under its right edge, the subtitle left of them.
    EXPECT_EQ(form.AVIPanel->BoundsRect(), Bounds(240, 50, 320, 200));
    EXPECT_EQ(form.CntlPanel->Left(), 560 - 244);
    EXPECT_EQ(form.CntlPanel->Top(), 260);
    EXPECT_EQ(form.TxtPanel->BoundsRect(), Bounds(240, 260, 316 - 240 - 15, 75));
    form.Show();
    rig.Pump();
    // The buttons wear their columns of the skin.
    EXPECT_EQ(rig.Pixel(form.ShowText->ClientToScreen({5, 5})), CellPixel(0, 0, 0x40));
    EXPECT_EQ(rig.Pixel(form.CloseButton->ClientToScreen({5, 5})), CellPixel(0, 2, 0x40));
    EXPECT_EQ(rig.Pixel(form.Play->ClientToScreen({5, 5})), CellPixel(0, 0, 0x90));
}

TEST_F(PresentationTest, BadShowsFailWithTheirMessages) {
    TAVIPresentationForm form(&rig.app);
    EXPECT_EQ(test::MessageOf([&] { form.SetPresentationType(6); }), "Unknown presentation type");
    EXPECT_EQ(test::MessageOf([&] { form.LoadPicture(nullptr); }), "TAVIPresentationForm.LoadPicture 2");
    form.SetPresentationType(2);
    form.SoundFile->InsertMarkup(0, "<!TSoundMark Guid = ''!> x");
    EXPECT_EQ(test::MessageOf([&] { form.LoadPicture(form.SoundFile->NextSoundMark(nullptr)); }),
              "TAVIPresentationForm.LoadPicture 1");
    // The Lexor show has no files at all: it fails before any window shows.
    EXPECT_EQ(test::MessageOf([] { RunPresentation(1, true); }),
              "FileToString: Cannot read string from file \"E:\\QVA\\QVA\\QVADemo\\Default\\_Wav\\Lexor\\Lexor.dfx\"");
    EXPECT_EQ(rig.screen.ActiveForm(), nullptr);
}
