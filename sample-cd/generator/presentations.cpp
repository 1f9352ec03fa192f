// The five narrated slide shows of the sample CD, in the folders the presentation window reads: for
// each show a narration spoken by the synthesiser (narration.h), its media script with a bookmark
// where each sentence starts, the sound text with one mark per sentence, the slides, and the Czech
// translations or a Czech narration of its own; and the skins of the presentation window and of the
// slide-show selection.
#include "presentations.h"

#include "artwork.h"
#include "narration.h"

#include "core/binary_io.h"
#include "core/stream.h"
#include "media/media_script.h"
#include "media/rich_text.h"
#include "media/sentence_translations.h"
#include "media/sound_text.h"
#include "runtime/object_io.h"

#include <cmath>
#include <vector>

namespace samplecd {

namespace {

using qva::TCodePage;

struct TSentence {
    const char* English;
    const char* Czech;  // UTF-8; empty: the subtitle is the English sentence
    const char* Slide;  // the slide's caption
    const char* CzechSlide;
};

struct TShow {
    const char* Name;   // the folder and file names of the show ("Courses")
    const char* Title;  // on every slide
    const char* CzechTitle;
    TColor Top, Bottom;
    // Czech speakers hear the show in Czech, with its own words as subtitles and every slide in
    // Czech; the others read the translations under the English narration, on English slides but
    // the first.
    bool CzechNarration;
    std::vector<TSentence> Sentences;
};

const std::vector<TShow>& Shows() {
    static const std::vector<TShow> shows = {
        {"Courses", "The language courses", "Jazykové kurzy", Rgb(0x1B4F8A), Rgb(0x0A1F3C), false,
         {{"Welcome to the language courses on this CD.", "Vítejte v jazykových kurzech na tomto CD.", "Welcome", "Vítejte"},
          {"Every course teaches listening, speaking, reading and writing.", "Každý kurz učí poslech, mluvení, čtení i psaní.",
           "Four skills", "Čtyři dovednosti"},
          {"Narrated lessons light up each sentence as it is spoken.", "", "Narrated lessons", "Mluvené lekce"},
          {"Try a demo of any course from the main window.", "Ukázku kteréhokoli kurzu spustíte z hlavního okna.",
           "Try a demo", "Vyzkoušejte ukázku"}}},
        {"Lexor", "The dictionary", "Slovník", Rgb(0x6A2C70), Rgb(0x2B0F33), false,
         {{"The dictionary holds over a hundred thousand entries.", "Slovník obsahuje přes sto tisíc hesel.", "Entries", "Slovník"},
          {"Type a word and its translation appears at once.", "Napište slovo a hned uvidíte jeho překlad.", "Instant lookup",
           "Okamžitý překlad"},
          {"Every entry can be heard, spoken by a native speaker.", "Každé heslo si můžete poslechnout.", "Listen", "Poslech"}}},
        {"Zemfi", "Test preparation", "Příprava na zkoušky", Rgb(0x1E6B52), Rgb(0x0B2A20), true,
         {{"Zemfi prepares you for the language exams step by step.", "Zemfi vás krok za krokem připraví na jazykové zkoušky.",
           "Exam ready", "Připraveni na zkoušku"},
          {"Its practice tests are timed just like the real ones.", "Cvičné testy mají stejný časový limit jako ty skutečné.",
           "Timed tests", "Testy na čas"},
          {"After each test you see which answers were wrong, and why.",
           "Po každém testu uvidíte, které odpovědi byly špatně a proč.", "Know why", "Víte proč"},
          {"Your scores are kept, so you can watch yourself improve.", "Vaše výsledky se ukládají, takže vidíte, jak se zlepšujete.",
           "Track your progress", "Váš pokrok"}}},
        {"VX", "The main course", "Hlavní kurz", Rgb(0x9A4A1C), Rgb(0x3D1A0A), false,
         {{"Vivex is the main course, from the first words to fluent conversation.",
           "Vivex je hlavní kurz, od prvních slov až po plynulou konverzaci.", "Vivex", "Vivex"},
          {"Each of its four levels has forty lessons with native speakers.",
           "Každá ze čtyř úrovní má čtyřicet lekcí s rodilými mluvčími.", "Four levels", "Čtyři úrovně"},
          {"You repeat after the speaker and compare your voice with theirs.", "Opakujete po mluvčím a porovnáte svůj hlas s jeho.",
           "Speak and compare", "Mluvte a porovnejte"},
          {"The words of every lesson go straight into your own dictionary.", "Slovíčka z každé lekce se hned uloží do vašeho slovníku.",
           "Your words", "Vaše slovíčka"},
          {"Vivex is available in English, German and Spanish.", "Vivex je k dispozici v angličtině, němčině a španělštině.",
           "Three languages", "Tři jazyky"}}},
        {"TAVO", "Learning with video", "Výuka s videem", Rgb(0x0E6E78), Rgb(0x042A2E), false,
         {{"TAVO teaches the language through short films from everyday life.",
           "TAVO učí jazyk pomocí krátkých filmů ze všedního života.", "Short films", "Krátké filmy"},
          {"Subtitles in both languages can be switched on and off.", "Titulky v obou jazycích můžete zapínat a vypínat.",
           "Subtitles", "Titulky"},
          {"Stop any scene and hear a sentence again as often as you like.",
           "Kteroukoli scénu zastavíte a větu si pustíte, kolikrát chcete.", "Replay", "Opakování"}}},
    };
    return shows;
}

// ---- narration ---------------------------------------------------------------------------------------

// Silence before the first sentence and after each one; the sound of a part runs from its bookmark
// to the next, so a part ends with its pause.
constexpr double kPause = 0.6;
// Sounds end on a whole number of milliseconds (441 samples are 20 ms), so that the last bookmark
// written in milliseconds lies inside the length the player measures.
constexpr size_t kSamplesPerWholeMs = 441;

void Silence(std::vector<int16_t>& samples, double seconds) {
    samples.insert(samples.end(), static_cast<size_t>(seconds * kNarrationRate), 0);
}

double Seconds(size_t samples) { return std::round(static_cast<double>(samples) * 1000 / kNarrationRate) / 1000; }

// One narration of a show: the sound of its sentences joined by pauses, the media script with a
// bookmark where each sentence begins (and "Konec" at the end), and the sound text with a mark per
// sentence, written beside the sound as the presentation window finds them.
void WriteNarration(TCdWriter& cd, const std::string& data, const std::string& folder, const std::string& base,
                    const std::vector<std::vector<int16_t>>& spoken, const std::vector<std::string>& texts) {
    std::vector<int16_t> samples;
    qva::TMediaScript script;
    qva::TSoundFile text;
    text.SetFileName(folder + base);
    Silence(samples, kPause);
    for (size_t i = 0; i < spoken.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        script.AddBookmark(id, Seconds(samples.size()), texts[i]);
        samples.insert(samples.end(), spoken[i].begin(), spoken[i].end());
        Silence(samples, kPause);
        text.InsertMarkup(text.Count(), "<!TSoundMark Guid = '" + id + "'!> " + texts[i]);
    }
    samples.resize((samples.size() + kSamplesPerWholeMs - 1) / kSamplesPerWholeMs * kSamplesPerWholeMs, 0);
    script.AddBookmark("Konec", Seconds(samples.size()), "Konec");
    cd.WriteFile(data + folder + base + ".Wav", WavFile(samples));
    cd.WriteFile(data + folder + base + ".Msc", qva::ObjectToString(&script));
    cd.WriteFile(data + folder + base + ".Dfx", qva::ObjectToString(&text));
}

// ---- slides ------------------------------------------------------------------------------------------

// A part's slide is named by its number, at least two digits.
std::string SlideName(size_t index) { return (index < 9 ? "0" : "") + std::to_string(index + 1) + ".bmp"; }

TBitmap Slide(const std::string& title, const TShow& show, size_t index, TCodePage cp, const std::string& caption) {
    TBitmap b(640, 400);
    TCanvas& c = b.Canvas();
    VerticalGradient(c, {0, 0, 640, 400}, show.Top, show.Bottom);
    DrawTextIn(c, {0, 24, 640, 64}, title, {26, palette::Gold, true, qva::DT_CENTER | qva::DT_VCENTER | qva::DT_SINGLELINE, cp});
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
    // Every sentence of the CD is spoken first, several at a time; each narration takes its share
    // in the order they were asked for.
    std::vector<TUtterance> utterances;
    for (const TShow& show : Shows()) {
        for (const TSentence& s : show.Sentences) utterances.push_back({s.English, "en"});
        if (show.CzechNarration)
            for (const TSentence& s : show.Sentences) utterances.push_back({s.Czech, "cs"});
    }
    TNarrator narrator;
    const std::vector<std::vector<int16_t>> spoken = narrator.Speak(utterances);
    auto next = spoken.begin();
    auto take = [&](size_t count) {
        std::vector<std::vector<int16_t>> part(next, next + static_cast<std::ptrdiff_t>(count));
        next += static_cast<std::ptrdiff_t>(count);
        return part;
    };

    for (const TShow& show : Shows()) {
        const std::string base = std::string("\\_Wav\\") + show.Name + "\\" + show.Name;
        std::vector<std::string> english, czech;
        for (const TSentence& s : show.Sentences) {
            english.push_back(s.English);
            czech.push_back(s.Czech);
        }
        // The English narration lies in "Default": every language without its own hears it.
        WriteNarration(cd, data, "Default", base, take(english.size()), english);
        for (size_t i = 0; i < show.Sentences.size(); ++i) {
            TBitmap slide = Slide(show.Title, show, i, TCodePage::cp1252, show.Sentences[i].Slide);
            cd.WriteBmp(data + "Default\\Slides\\" + show.Name + "\\" + SlideName(i), slide);
        }

        std::vector<std::string> czechTexts;
        for (const std::string& s : czech) czechTexts.push_back(qva::Utf8ToCodePage(s, TCodePage::cp1250));
        const size_t czechSlides = show.CzechNarration ? show.Sentences.size() : 1;
        for (size_t i = 0; i < czechSlides; ++i) {
            TBitmap slide = Slide(show.CzechTitle, show, i, TCodePage::cp1250, show.Sentences[i].CzechSlide);
            cd.WriteBmp(data + "CZ\\Slides\\" + show.Name + "\\" + SlideName(i), slide);
        }
        if (show.CzechNarration) {
            // Spoken in Czech, the show's own words are the subtitles: it has no translations.
            WriteNarration(cd, data, "CZ", base, take(czech.size()), czechTexts);
        } else {
            std::vector<qva::TSentItem> items;
            for (size_t i = 0; i < czechTexts.size(); ++i) items.push_back({static_cast<int32_t>(i + 1), czechTexts[i]});
            qva::TStringStream bin;
            qva::SaveSentTrans(items, bin);
            cd.WriteFile(data + "CZ\\_" + show.Name + ".bin", bin.DataString());
        }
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
