// Narration and video playing, measured.
//
// - BookmarkToPaint/headless: a sound text of 12 sentences spoken by the rich-text player through
//   the media-player control on the headless backend, in virtual time. For each sentence, how far
//   the heard position has gone past its bookmark when the screen first shows its mark
//   highlighted ("lag_ms_median", "lag_ms_max"). Goal: at most 20 ms.
// - BookmarkToPaint/sdl: the same on the desktop backend (SDL with its dummy video and sound
//   drivers, the sound consumed by SDL's own thread at the device's pace), in real time through
//   the program's own event loop and timers. The framebuffer is looked at right after each
//   compose, so the lag is what a viewer would see. "cpu_percent" is the process's CPU time (every
//   thread, SDL's included) over the wall time of the show, as a share of one core. Goal: under 5.
// - VideoCpu: a 640 x 480 Video 1 AVI with sound played through the media-player control on the
//   desktop backend in real time; "cpu_percent" as above.
// - DecodeAndPresent: the same AVI played through the media-player control into a display on the
//   headless screen, the virtual clock jumping from one due timer to the next so that nothing
//   waits: "x_realtime" is the video's length over the wall time taken. Goal: at least 10.
//
// Run: build/release/bench/bench_media_playback (every figure is the median of the iterations;
// the machine is shared, so compare runs of the same moment).
#include "app/data_classes.h"
#include "framework/my_timer.h"
#include "framework/sx_form.h"
#include "media/mci_player.h"
#include "media/rt_player.h"
#include "media/sound_text.h"
#include "platform/media_encoder.h"
#include "platform/system.h"
#include "runtime/context.h"
#include "support/app_rig.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"
#include "ui/media_player.h"
#include "ui/screen/virtual_screen.h"
#include "ui/std/ext_ctrls.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace qva;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A desktop or a headless screen with its application, as the program makes them.
struct Desktop {
    std::unique_ptr<ISystem> sys;
    std::unique_ptr<TVirtualScreen> vs;
    std::unique_ptr<TScreen> screen;
    std::unique_ptr<TApplication> app;

    explicit Desktop(bool headless, int width = 640, int height = 480) {
        if (!headless) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        TSystemOptions options;
        options.Headless = headless;
        options.ScreenWidth = width;
        options.ScreenHeight = height;
        sys = CreateSystem(options);
        vs = std::make_unique<TVirtualScreen>(sys->Display(), 0);
        screen = std::make_unique<TScreen>(*vs);
        app = std::make_unique<TApplication>(*sys, *screen);
        RegisterFormClasses();
        TTimerManager::Instance().SetClock(&sys->Clock());
    }
    ~Desktop() { TTimerManager::Instance().SetClock(nullptr); }

    uint32_t Pixel(TPoint p) const { return vs->Framebuffer().Pixel(p.X, p.Y); }
};

// ---- the highlight following the voice -----------------------------------------------------------

constexpr int kSentences = 12;
constexpr int kSentenceMs = 500;

void BookmarkToPaint(benchmark::State& state, bool headless) {
    RegisterDataClasses();
    std::vector<double> lags, cpuShares;
    for (auto _ : state) {
        state.PauseTiming();
        test::VirtualDrives drives;
        std::unique_ptr<Desktop> desk;
        try {
            desk = std::make_unique<Desktop>(headless);
        } catch (const ESystemError& e) {
            state.SkipWithError(("the desktop backend cannot start: " + e.Message).c_str());
            return;
        }
        GetContext().Reset();
        const std::string cd = drives.MountDrive('E');
        std::filesystem::create_directories(cd + "/Data/Snd");
        WriteHostFile(cd + "/Data/Snd/Lesson.Wav", test::ToneWav("pcm_s16le", 22050, 1, kSentences * kSentenceMs));
        std::string script = "object TMediaScript\n";
        std::string markup;
        for (int i = 0; i < kSentences; ++i) {
            script += "  object TNSBookmark\n    Id = 'S" + std::to_string(i) + "'\n    Time = " +
                      std::to_string(i * kSentenceMs / 1000.0) + "\n  end\n";
            markup += "<!TSoundMark Guid = 'S" + std::to_string(i) + "'!> Sentence number " + std::to_string(i) + " is spoken. ";
        }
        script += "end\n";
        drives.root().WriteFile("E/Data/Snd/Lesson.Msc", script);
        GetContext().SetServerPath("E:\\Data\\");
        auto owned = std::make_unique<TMciPlayer>();
        TMciPlayer* player = owned.get();
        RTPlayer().SetPlayer(std::move(owned));

        auto form = std::make_unique<TSXForm>(desk->app.get());
        form->SetBounds(0, 0, 640, 480);
        auto* file = new TSoundFile(form.get());
        file->SetParent(form.get());
        file->SetFileName("Snd\\Lesson.Wav");
        auto* text = new TSoundText(form.get());
        text->SetParent(form.get());
        text->SetBounds(0, 0, 640, 480);
        text->InsertMarkup(0, markup);
        std::vector<TSoundMark*> marks;
        for (int i = 0; i < kSentences; ++i) {
            marks.push_back(text->FindSoundMark("S" + std::to_string(i)));
            marks.back()->SetSoundFile(file);
        }
        form->Show();
        desk->app->ProcessMessages();
        state.ResumeTiming();

        // The active mark is filled red, the others blue.
        auto highlighted = [&](int i) {
            const TPoint p = marks[i]->ClientToScreen({marks[i]->Width() / 2, marks[i]->Height() / 2});
            const uint32_t c = desk->Pixel(p);
            return (c & 0xFF0000) > 0x800000 && (c & 0xFF) < 0x40;
        };
        int next = 0;
        // Called right after each compose: the heard position is read at the moment the viewer
        // first sees the sentence's mark.
        auto look = [&] {
            while (next < kSentences && highlighted(next)) {
                lags.push_back(static_cast<double>(player->MediaPlayer()->Position() - int64_t{next} * kSentenceMs));
                ++next;
            }
        };
        bool ended = false;
        const double cpu0 = CpuSeconds();
        const auto wall0 = Clock::now();
        RTPlayer().PlayRange(text->WholeRange(), [&](TObject*) { ended = true; });
        if (!headless && !player->MediaPlayer()->Playback()->Audible()) {
            state.SkipWithError("SDL's dummy sound driver did not open");
            RTPlayer().Stop();
            RTPlayer().SetPlayer(nullptr);
            break;
        }
        if (headless) {
            TVirtualClock& clock = desk->sys->Headless()->VirtualClock();
            const TTick stop = clock.Now() + kSentences * kSentenceMs + 1000;
            while (!ended && clock.Now() < stop) {
                clock.Advance(1);
                desk->app->ProcessMessages();
                look();
            }
        } else {
            desk->app->OnIdle = [&](TObject*, bool& done) {
                look();
                done = true;
            };
            const auto stop = wall0 + std::chrono::milliseconds(kSentences * kSentenceMs + 3000);
            while (!ended && Clock::now() < stop) {
                desk->app->HandleMessage();
                look();
            }
            desk->app->OnIdle.Clear();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        cpuShares.push_back(100.0 * (CpuSeconds() - cpu0) / wall);
        if (next < kSentences) state.SkipWithError("a sentence was never highlighted");
        if (!ended) state.SkipWithError("the show did not end");

        state.PauseTiming();
        RTPlayer().Stop();
        RTPlayer().SetPlayer(nullptr);
        form.reset();
        desk.reset();
        GetContext().Reset();
        state.ResumeTiming();
    }
    state.counters["lag_ms_median"] = Median(lags);
    state.counters["lag_ms_max"] = Max(lags);
    if (!headless) state.counters["cpu_percent"] = Median(cpuShares);
}
BENCHMARK_CAPTURE(BookmarkToPaint, headless, true)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BookmarkToPaint, sdl, false)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- video ------------------------------------------------------------------------------------------

constexpr int kWidth = 640, kHeight = 480, kFps = 15, kSeconds = 4;

// Moving bars over a gradient, so every picture differs and the codec has real work.
const std::vector<uint8_t>& VideoBytes() {
    static const std::vector<uint8_t> bytes = [] {
        TMediaRecipe recipe;
        recipe.Container = "avi";
        recipe.VideoCodec = "msvideo1";
        recipe.Width = kWidth;
        recipe.Height = kHeight;
        recipe.FramesPerSecond = kFps;
        for (int f = 0; f < kFps * kSeconds; ++f) {
            std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const bool bar = ((x + f * 8) / 40) % 2 == 0;
                    pixels[static_cast<size_t>(y) * kWidth + x] =
                        bar ? 0xE8B84Au : (static_cast<uint32_t>(y * 255 / kHeight) << 8 | static_cast<uint32_t>(x * 255 / kWidth));
                }
            recipe.Frames.push_back(std::move(pixels));
        }
        recipe.AudioCodec = "pcm_s16le";
        recipe.SampleRate = 22050;
        recipe.Channels = 1;
        recipe.Samples = test::Tone(440, kSeconds * 1000, 22050, 1);
        return EncodeMedia(recipe);
    }();
    return bytes;
}

// The video on a CD drive of its own, by its program path.
std::string MountVideo(test::VirtualDrives& drives) {
    WriteHostFile(drives.MountDrive('V') + "/Video.Avi", VideoBytes());
    return "V:\\Video.Avi";
}

// A form whose panel is the video's display, and the control playing into it.
struct VideoWindow {
    std::unique_ptr<TForm> form;
    TMediaPlayer* player;

    VideoWindow(TApplication* app, const std::string& fileName) : form(std::make_unique<TForm>(app)) {
        form->SetBounds(0, 0, kWidth, kHeight);
        auto* panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, kWidth, kHeight);
        player = new TMediaPlayer(form.get());
        player->SetParent(form.get());
        player->SetVisible(false);
        player->SetDisplay(panel);
        form->Show();
        player->SetFileName(fileName);
        player->Open();
    }
};

void VideoCpu(benchmark::State& state) {
    std::vector<double> shares;
    std::unique_ptr<Desktop> desk;
    try {
        desk = std::make_unique<Desktop>(false);
    } catch (const ESystemError& e) {
        state.SkipWithError(("the desktop backend cannot start: " + e.Message).c_str());
        return;
    }
    test::VirtualDrives drives;
    const std::string video = MountVideo(drives);
    for (auto _ : state) {
        VideoWindow window(desk->app.get(), video);
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        window.player->Play();
        const auto stop = t0 + std::chrono::seconds(kSeconds + 3);
        while (window.player->Mode() == mpPlaying && Clock::now() < stop) desk->app->HandleMessage();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        shares.push_back(100.0 * (CpuSeconds() - cpu0) / wall);
        state.SetIterationTime(wall);
        if (window.player->Mode() == mpPlaying) state.SkipWithError("the video did not end");
    }
    state.counters["cpu_percent"] = Median(shares);
}
BENCHMARK(VideoCpu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void DecodeAndPresent(benchmark::State& state) {
    test::VirtualDrives drives;
    const std::string video = MountVideo(drives);
    test::AppRig rig(kWidth, kHeight);
    TTimerManager::Instance().SetClock(&rig.sys.VirtualClock());
    TVirtualClock& clock = rig.sys.VirtualClock();
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        VideoWindow window(&rig.app, video);
        int presented = 0;
        int64_t shown = -1;
        rig.Pump();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        window.player->Play();
        while (window.player->Mode() == mpPlaying) {
            const auto due = clock.NextDue();
            clock.AdvanceTo(due ? std::max(*due, clock.Now()) : clock.Now() + 1);
            rig.Pump();
            if (const TVideoFrame* f = window.player->CurrentFrame(); f && f->TimeMs != shown) {
                shown = f->TimeMs;
                ++presented;
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        ratios.push_back(kSeconds / seconds);
        if (presented < kFps * kSeconds / 2) state.SkipWithError("pictures were not presented");
    }
    TTimerManager::Instance().SetClock(nullptr);
    state.counters["x_realtime"] = Median(ratios);
}
BENCHMARK(DecodeAndPresent)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
