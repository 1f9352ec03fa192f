// The narrated slide shows of the sample CD, in the folders the presentation window reads: for each
// show a narration (synthesised here: a voice-like tone per sentence, with pauses between them), its
// media script with a bookmark where each sentence starts, the sound text with one mark per
// sentence, the slides, and the Czech translations; and the skins of the presentation window and of
// the slide-show selection.
#include "presentations.h"

#include "artwork.h"

#include "core/binary_io.h"
#include "core/stream.h"
#include "media/media_script.h"
#include "media/rich_text.h"
#include "media/sentence_translations.h"
#include "media/sound_text.h"
#include "runtime/object_io.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace samplecd {

namespace {

using qva::TCodePage;

struct TSentence {
    const char* English;
    const char* Czech;  // UTF-8; empty: the subtitle is the English sentence
    const char* Slide;  // the slide's caption
};

struct TShow {
    const char* Name;   // the folder and file names of the show ("Courses")
    const char* Title;  // on every slide
    const char* CzechCaption;  // of the Czech first slide
    TColor Top, Bottom;
    std::vector<TSentence> Sentences;
};

const std::vector<TShow>& Shows() {
    static const std::vector<TShow> shows = {
        {"Courses", "The language courses", "Vítejte", Rgb(0x1B4F8A), Rgb(0x0A1F3C),
         {{"Welcome to the language courses on this CD.", "Vítejte v jazykových kurzech na tomto CD.", "Welcome"},
          {"Every course teaches listening, speaking, reading and writing.", "Každý kurz učí poslech, mluvení, čtení i psaní.",
           "Four skills"},
          {"Narrated lessons light up each sentence as it is spoken.", "", "Narrated lessons"},
          {"Try a demo of any course from the main window.", "Ukázku kteréhokoli kurzu spustíte z hlavního okna.",
           "Try a demo"}}},
        {"Lexor", "The dictionary", "Slovník", Rgb(0x6A2C70), Rgb(0x2B0F33),
         {{"The dictionary holds over a hundred thousand entries.", "Slovník obsahuje přes sto tisíc hesel.", "Entries"},
          {"Type a word and its translation appears at once.", "Napište slovo a hned uvidíte jeho překlad.", "Instant lookup"},
          {"Every entry can be heard, spoken by a native speaker.", "Každé heslo si můžete poslechnout.", "Listen"}}},
    };
    return shows;
}

// ---- narration ---------------------------------------------------------------------------------------

constexpr int kRate = 22050;
constexpr double kSecondsPerWord = 0.34;
constexpr double kPause = 0.7;  // between sentences, and before the first

int WordCount(const std::string& s) {
    int n = 0;
    bool inWord = false;
    for (char c : s) {
        const bool letter = c != ' ';
        if (letter && !inWord) ++n;
        inWord = letter;
    }
    return n;
}

// A sentence as a voice would shape it: a fundamental falling slowly over the sentence with a few
// harmonics, its loudness rising and falling with each syllable.
void Speak(std::vector<int16_t>& samples, int words, double pitch) {
    const double seconds = words * kSecondsPerWord;
    const int n = static_cast<int>(seconds * kRate);
    const double syllables = words * 1.6;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double f = pitch * (1.15 - 0.3 * t);
        phase += 2 * std::numbers::pi * f / kRate;
        const double voice = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
        const double syllable = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * syllables * t);
        const double edges = std::min({1.0, t * 20, (1 - t) * 20});
        samples.push_back(static_cast<int16_t>(voice * syllable * edges * 6500));
    }
}

void Silence(std::vector<int16_t>& samples, double seconds) { samples.insert(samples.end(), static_cast<size_t>(seconds * kRate), 0); }

std::string WavFile(const std::vector<int16_t>& samples) {
    qva::TStringStream s;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    s.Write("RIFF", 4);
    qva::WriteU32(s, 36 + data);
    s.Write("WAVEfmt ", 8);
    qva::WriteU32(s, 16);
    qva::WriteU16(s, 1);  // PCM
    qva::WriteU16(s, 1);  // mono
    qva::WriteU32(s, kRate);
    qva::WriteU32(s, kRate * 2);
    qva::WriteU16(s, 2);
    qva::WriteU16(s, 16);
    s.Write("data", 4);
    qva::WriteU32(s, data);
    for (int16_t v : samples) qva::WriteU16(s, static_cast<uint16_t>(v));
    return s.DataString();
}

// ---- slides ------------------------------------------------------------------------------------------

TBitmap Slide(const TShow& show, size_t index, TCodePage cp, const std::string& caption) {
    TBitmap b(640, 400);
    TCanvas& c = b.Canvas();
    VerticalGradient(c, {0, 0, 640, 400}, show.Top, show.Bottom);
    DrawTextIn(c, {0, 24, 640, 64}, show.Title, {26, palette::Gold, true});
    DrawTextIn(c, {0, 120, 640, 260}, caption, {40, qva::clWhite, true, qva::DT_CENTER | qva::DT_VCENTER | qva::DT_SINGLELINE, cp});
    // One dot per part, the current one lit.
    const int count = static_cast<int>(show.Sentences.size());
    for (int i = 0; i < count; ++i) {
        c.Brush.Color = static_cast<size_t>(i) == index ? palette::Gold : Mix(show.Bottom, qva::clWhite, 0.35);
        c.Pen.Color = c.Brush.Color;
        const int x = 320 - count * 14 + i * 28;
        c.Ellipse(x, 330, x + 16, 346);
    }
    return b;
}

// ---- skins -------------------------------------------------------------------------------------------

// The button bar's cells: 7 columns of 40 x 30 (subtitle off, subtitle on, close, pause, next,
// previous, first) in the four button rows. The narrow buttons show the left 24 pixels.
TBitmap AllButtons() {
    return CellArray(40, 30, 7, 4, [](TCanvas& c, int column, int row) {
        const TColor face = row == br_Disabled ? Rgb(0x3A3A3A) : row == br_Down ? Rgb(0x8A6A1A) : row == br_Hot ? Rgb(0x2C5C9A) : Rgb(0x1D3557);
        const TColor ink = row == br_Disabled ? Rgb(0x777777) : qva::clWhite;
        c.Brush.Color = face;
        c.FillRect({0, 0, 40, 30});
        const int w = column >= 4 ? 24 : 40;
        c.Pen.Color = Rgb(0x0A1F3C);
        c.Brush.Style = qva::bsClear;
        c.Rectangle(0, 0, w, 30);
        c.Brush.Style = qva::bsSolid;
        c.Brush.Color = ink;
        c.Pen.Color = ink;
        const int m = w / 2;
        switch (column) {
            case 0:
            case 1:
                DrawTextIn(c, {0, 0, 40, 30}, column == 1 ? "ABC" : "abc", {12, column == 1 ? palette::Gold : ink, true});
                break;
            case 2:  // close: a cross
                c.MoveTo(14, 9);
                c.LineTo(26, 21);
                c.MoveTo(26, 9);
                c.LineTo(14, 21);
                break;
            case 3:  // pause: two bars
                c.FillRect({14, 9, 18, 21});
                c.FillRect({22, 9, 26, 21});
                break;
            case 4: {  // next
                c.Polygon(std::vector<qva::TPoint>{{m - 4, 9}, {m + 4, 15}, {m - 4, 21}});
                break;
            }
            case 5: {  // previous
                c.Polygon(std::vector<qva::TPoint>{{m + 4, 9}, {m - 4, 15}, {m + 4, 21}});
                break;
            }
            case 6: {  // first
                c.FillRect({m - 6, 9, m - 4, 21});
                c.Polygon(std::vector<qva::TPoint>{{m + 5, 9}, {m - 3, 15}, {m + 5, 21}});
                break;
            }
        }
    });
}

TBitmap PlayButton() {
    return CellArray(52, 30, 1, 4, [](TCanvas& c, int, int row) {
        c.Brush.Color = row == br_Disabled ? Rgb(0x3A3A3A) : row == br_Down ? Rgb(0x8A6A1A) : row == br_Hot ? Rgb(0x3F8F4F) : Rgb(0x2E6B3A);
        c.FillRect({0, 0, 52, 30});
        c.Brush.Color = qva::clWhite;
        c.Pen.Color = qva::clWhite;
        c.Polygon(std::vector<qva::TPoint>{{20, 8}, {34, 15}, {20, 22}});
    });
}

TBitmap Flat(int w, int h, TColor colour) {
    TBitmap b(w, h);
    b.Canvas().Brush.Color = colour;
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

TBitmap ScrollCells(int columns, int rows, TColor colour) {
    return CellArray(16, 16, columns, rows, [colour](TCanvas& c, int, int row) {
        c.Brush.Color = row == br_Down ? Mix(colour, qva::clWhite, 0.4) : colour;
        c.FillRect({0, 0, 16, 16});
    });
}

// The selection dialog's check box: unticked and ticked in column 1 (column 0 is unused here).
TBitmap CheckBoxes() {
    return CellArray(16, 16, 2, 2, [](TCanvas& c, int, int row) {
        c.Brush.Color = palette::Notice;
        c.FillRect({0, 0, 16, 16});
        c.Brush.Color = qva::clWhite;
        c.FillRect({2, 2, 14, 14});
        c.Brush.Color = palette::Notice;
        c.FillRect({4, 4, 12, 12});
        if (row == 1) {
            c.Brush.Color = palette::Gold;
            c.FillRect({5, 5, 11, 11});
        }
    });
}

TBitmap TextButton(int w, int h, const std::string& text) {
    return CellArray(w, h, 1, 4, [w, h, text](TCanvas& c, int, int row) {
        c.Brush.Color = row == br_Disabled ? Rgb(0x555555) : row == br_Down ? Rgb(0x8A6A1A) : row == br_Hot ? Rgb(0x3F6FB0) : Rgb(0x1F4F90);
        c.FillRect({0, 0, w, h});
        if (!text.empty()) DrawTextIn(c, {0, 0, w, h}, text, {13, qva::clWhite, true});
    });
}

}  // namespace

void WritePresentations(TCdWriter& cd, const std::string& data) {
    qva::RegisterRichTextClasses();
    qva::RegisterSoundTextClasses();
    for (const TShow& show : Shows()) {
        const std::string base = std::string("\\_Wav\\") + show.Name + "\\" + show.Name;
        // The narration is English and lies in "Default": every language hears it.
        std::vector<int16_t> samples;
        qva::TMediaScript script;
        qva::TSoundFile text;
        text.SetFileName("Default" + base);
        std::vector<qva::TSentItem> czech;
        Silence(samples, kPause);
        for (size_t i = 0; i < show.Sentences.size(); ++i) {
            const TSentence& s = show.Sentences[i];
            const std::string id = std::to_string(i + 1);
            script.AddBookmark(id, std::round(static_cast<double>(samples.size()) * 1000 / kRate) / 1000, s.English);
            Speak(samples, WordCount(s.English), i % 2 ? 118.0 : 132.0);
            Silence(samples, kPause);
            text.InsertMarkup(text.Count(), "<!TSoundMark Guid = '" + id + "'!> " + s.English);
            czech.push_back({static_cast<int32_t>(i + 1), qva::Utf8ToCodePage(s.Czech, TCodePage::cp1250)});
            TBitmap slide = Slide(show, i, TCodePage::cp1252, s.Slide);
            cd.WriteBmp(data + "Default\\Slides\\" + show.Name + "\\" + (i < 9 ? "0" : "") + id + ".bmp", slide);
        }
        script.AddBookmark("Konec", std::round(static_cast<double>(samples.size()) * 1000 / kRate) / 1000, "Konec");
        cd.WriteFile(data + "Default" + base + ".Wav", WavFile(samples));
        cd.WriteFile(data + "Default" + base + ".Msc", qva::ObjectToString(&script));
        cd.WriteFile(data + "Default" + base + ".Dfx", qva::ObjectToString(&text));

        // Czech speakers read the translations; their first slide is their own.
        qva::TStringStream bin;
        qva::SaveSentTrans(czech, bin);
        cd.WriteFile(data + "CZ\\_" + show.Name + ".bin", bin.DataString());
        TBitmap first = Slide(show, 0, TCodePage::cp1250, show.CzechCaption);
        cd.WriteBmp(data + "CZ\\Slides\\" + show.Name + "\\01.bmp", first);
    }

    const std::string skins = data + "Design\\Picts\\Presentation\\";
    TBitmap all = AllButtons(), play = PlayButton(), bar = Flat(16, 30, Rgb(0x10243F)), arrows = ScrollCells(2, 4, Rgb(0x2C5C9A)),
            thumb = ScrollCells(1, 4, Rgb(0x5E87C0)), body = Flat(16, 16, Rgb(0x14305A));
    cd.WriteBmp(skins + "AllBtns.bmp", all);
    cd.WriteBmp(skins + "BtPlay.bmp", play);
    cd.WriteBmp(skins + "PanelBk.bmp", bar);
    cd.WriteBmp(skins + "Arrows.bmp", arrows);
    cd.WriteBmp(skins + "Thumb.bmp", thumb);
    cd.WriteBmp(skins + "Body.bmp", body);

    const std::string dialog = data + "Design\\Picts\\Dialog\\";
    TBitmap caption = Flat(16, 20, Rgb(0x2C5C9A)), boxes = CheckBoxes(), run = TextButton(72, 29, "RUN"), close = TextButton(20, 16, "x");
    cd.WriteBmp(dialog + "CaptionTrubkaDoTmave.bmp", caption);
    cd.WriteBmp(dialog + "RadioCheckBox.bmp", boxes);
    cd.WriteBmp(dialog + "BtRun.bmp", run);
    cd.WriteBmp(dialog + "BtClose.bmp", close);
}

}  // namespace samplecd
