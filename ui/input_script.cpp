/*
 * Turns the text of an input script into commands and plays them through the headless system.
 * ParseInputScript reads the text line by line, finds each command's word in a fixed table, and
 * checks argument counts and ranges, throwing at the first bad line. TInputScriptPlayer then
 * drives the commands from the loop: Step runs commands until one asks to wait, Continue schedules
 * the next Step by a one-shot timer or a posted task, and Finish terminates the application. A
 * command that throws stops the run and leaves its line in Error.
 */
#include "ui/input_script.h"

#include "platform/headless.h"
#include "platform/virtual_key_names.h"
#include "ui/application.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace qva {

namespace {

// The largest wait: 24 hours in milliseconds, 86,400,000.
constexpr int64_t MaxWait = int64_t{24} * 3600 * 1000;

using TKind = TScriptCommand::TKind;

struct TCommandSyntax {
    const char* Name;
    TKind Kind;
    const char* Usage;
};

// The command word is looked up here; Usage is the text of every "expected ..." error for that
// command.
constexpr TCommandSyntax Commands[] = {
    {"wait", TKind::Wait, "wait MS"},
    {"move", TKind::Move, "move X Y"},
    {"click", TKind::Click, "click X Y [right] [double]"},
    {"drag", TKind::Drag, "drag X1 Y1 X2 Y2"},
    {"key", TKind::Key, "key [shift+][ctrl+][alt+]NAME"},
    {"type", TKind::Type, "type TEXT"},
    {"screenshot", TKind::Screenshot, "screenshot FILE.png"},
    {"quit", TKind::Quit, "quit"},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lowers ASCII A-Z only; every other byte, UTF-8 included, stays as it is.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only the text side is lowered, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// The line's words up to a comment.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // '#' ends the line only where a word starts, so "a#b" stays one word.
        if (i == line.size() || line[i] == '#') break;
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        // The words are views into line and live only as long as the script text.
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// Made afresh for each line: it carries the file and line number for messages and the screen size
// for the point ranges.
class TLineParser {
public:
    TLineParser(const std::string& fileName, int line, int width, int height)
        : fileName_(fileName), line_(line), width_(width), height_(height) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw EInputScriptError(fileName_ + ":" + std::to_string(line_) + ": " + what);
    }

    int64_t Number(std::string_view word, int64_t low, int64_t high, const char* what) const {
        int64_t value = 0;
        const char* end = word.data() + word.size();
        auto [ptr, ec] = std::from_chars(word.data(), end, value);
        // Range is checked first, but only for a fully read number, so "99999999999999999999" is
        // out of range while "12x" is not a number even though 12 fits.
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == end && (value < low || value > high)))
            Fail(std::string(what) + " " + std::string(word) + " is out of range (" + std::to_string(low) + ".." +
                 std::to_string(high) + ")");
        // from_chars takes no leading '+' or blanks, so "+5" is not a number; a leading '-' is
        // read and then caught by the range.
        if (ec != std::errc() || ptr != end) Fail("'" + std::string(word) + "' is not a number");
        return value;
    }

    void Point(std::string_view x, std::string_view y, int& outX, int& outY) const {
        // A 640 by 480 screen allows x 0..639 and y 0..479.
        outX = static_cast<int>(Number(x, 0, width_ - 1, "x"));
        outY = static_cast<int>(Number(y, 0, height_ - 1, "y"));
    }

    void Key(std::string_view keyText, TScriptCommand& c) const {
        std::string_view rest = keyText;
        for (;;) {
            // Each pass peels off one prefix; the comma sets the bit and drops the prefix. The
            // prefixes may come in any order and may repeat, so "ctrl+shift+a" and "shift+shift+a"
            // both parse.
            if (StartsWithNoCase(rest, "shift+")) c.Shift |= ssShift, rest.remove_prefix(6);
            else if (StartsWithNoCase(rest, "ctrl+")) c.Shift |= ssCtrl, rest.remove_prefix(5);
            else if (StartsWithNoCase(rest, "alt+")) c.Shift |= ssAlt, rest.remove_prefix(4);
            else break;
        }
        // The rest is passed on as written; "shift+" alone leaves an empty name.
        std::optional<TVirtualKey> key = VirtualKeyFromName(rest);
        if (!key) Fail("no key is named '" + std::string(rest) + "'");
        c.Key = *key;
    }

private:
    // A reference: the parser must not outlive the caller's file name string, which holds for its
    // use inside one loop pass.
    const std::string& fileName_;
    int line_;
    int width_;
    int height_;
};

// The rest of the line after the command word and one blank, as it stands.
std::string_view TextAfterCommand(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Exactly one blank is skipped, so in "type  x" the text is " x".
    if (i < line.size()) ++i;
    return line.substr(i);
}

// The rest of the line after the command word, without the blanks around it or a comment.
std::string_view ArgumentAfterCommand(std::string_view line) {
    std::string_view rest = TextAfterCommand(line);
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == '#' && (i == 0 || IsBlank(rest[i - 1]))) {
            rest = rest.substr(0, i);
            break;
        }
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    return rest;
}

}  // namespace

TInputScript ParseInputScript(std::string_view text, const std::string& fileName, int screenWidth, int screenHeight) {
    TInputScript script{fileName, {}};
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // A last line with no newline is still read; pos then passes the end and the loop stops.
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Lines ending in CR LF are read like lines ending in LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;

        TLineParser p(fileName, lineNo, screenWidth, screenHeight);
        const std::string name = Lower(words[0]);
        const TCommandSyntax* syntax = nullptr;
        // Names match whole and without regard to case, since the word was lowered.
        for (const TCommandSyntax& s : Commands)
            if (name == s.Name) syntax = &s;
        if (!syntax) p.Fail("unknown command '" + std::string(words[0]) + "'");

        TScriptCommand c;
        c.Kind = syntax->Kind;
        c.Line = lineNo;
        // Counts the arguments, not the command word.
        const size_t args = words.size() - 1;
        auto expect = [&](size_t low, size_t high) {
            if (args < low || args > high) p.Fail(std::string("expected ") + syntax->Usage);
        };
        switch (c.Kind) {
        case TKind::Wait:
            expect(1, 1);
            c.Ms = p.Number(words[1], 0, MaxWait, "wait");
            break;
        case TKind::Move:
            expect(2, 2);
            p.Point(words[1], words[2], c.X, c.Y);
            break;
        case TKind::Click:
            expect(2, 4);
            p.Point(words[1], words[2], c.X, c.Y);
            // Options may come in either order and may repeat: "click 1 2 right right" is
            // accepted.
            for (size_t i = 3; i < words.size(); ++i) {
                const std::string option = Lower(words[i]);
                if (option == "right") c.Button = TMouseButton::Right;
                else if (option == "double") c.Double = true;
                else p.Fail("'" + std::string(words[i]) + "' is not a click option (right, double)");
            }
            break;
        case TKind::Drag:
            expect(4, 4);
            p.Point(words[1], words[2], c.X, c.Y);
            p.Point(words[3], words[4], c.X2, c.Y2);
            break;
        case TKind::Key:
            expect(1, 1);
            p.Key(words[1], c);
            break;
        case TKind::Type:
            // The raw rest of the line is taken, not the words, so '#' and inner blanks are typed
            // as well; only "type" with nothing after it is refused.
            c.Text = std::string(TextAfterCommand(line));
            if (c.Text.empty()) p.Fail(std::string("expected ") + syntax->Usage);
            break;
        case TKind::Screenshot: {
            c.Text = std::string(ArgumentAfterCommand(line));
            // At least one character must come before ".png", matched in any case: "a.PNG" passes
            // and ".png" alone fails.
            if (c.Text.size() < 5 || Lower(c.Text.substr(c.Text.size() - 4)) != ".png")
                p.Fail(std::string("expected ") + syntax->Usage);
            break;
        }
        case TKind::Quit:
            expect(0, 0);
            break;
        }
        script.Commands.push_back(std::move(c));
    }
    return script;
}

TInputScriptPlayer::TInputScriptPlayer(TApplication& app, THeadlessSystem& system, TInputScript script,
                                       TScreenshotWriter screenshot)
    : app_(app), system_(system), script_(std::move(script)), screenshot_(std::move(screenshot)) {}

TInputScriptPlayer::~TInputScriptPlayer() {
    // A pending timer is cancelled so its callback cannot reach a destroyed player; posted tasks
    // are stopped by alive_ instead.
    if (timer_) system_.Clock().CancelTimer(timer_);
}

void TInputScriptPlayer::Start() {
    // A user works in a window that has the focus; a desktop reports it when the window appears.
    system_.InjectFocus(true);
    // Continue(0) posts a task, so the first command runs from the loop and not inside Start.
    Continue(0);
}

// The next step waits for the program: a task runs only once the loop has handled the input and
// the messages that wait, so what the last command injected has had its effect. (A timer due now
// would not do: the clock serves timers started by a due timer at once.)
void TInputScriptPlayer::Continue(int64_t delay) {
    if (delay > 0) {
        // timer_ is cleared first so the destructor does not cancel a timer that has already
        // fired. After the wait the next step still goes through a posted task, for the reason
        // given above.
        timer_ = system_.Clock().StartOneShot(delay, [this] {
            timer_ = 0;
            Continue(0);
        });
        return;
    }
    // The task holds only a weak reference; once the player and alive_ are gone, lock fails and
    // nothing runs.
    system_.PostTask([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) Step();
    });
}

void TInputScriptPlayer::Step() {
    // Commands that answer -1 run one after another within this task; any answer of 0 or more ends
    // the task and schedules the next step.
    while (next_ < script_.Commands.size()) {
        // next_ moves past the command before it runs, so a failing command is never retried and
        // the error names its line.
        const TScriptCommand& c = script_.Commands[next_++];
        int64_t delay = -1;
        try {
            delay = Run(c);
        } catch (const std::exception& e) {
            error_ = script_.FileName + ":" + std::to_string(c.Line) + ": " + e.what();
            Finish();
            return;
        }
        if (delay >= 0) {
            Continue(delay);
            return;
        }
    }
    Finish();
}

void TInputScriptPlayer::Finish() {
    finished_ = true;
    // Setting next_ to the end makes any later Step finish without running another command.
    next_ = script_.Commands.size();
    app_.Terminate();
}

int64_t TInputScriptPlayer::Run(const TScriptCommand& c) {
    switch (c.Kind) {
    case TKind::Wait:
        return c.Ms;
    case TKind::Move:
        system_.InjectMouseMove(c.X, c.Y);
        return 0;
    case TKind::Click:
        // The pointer moves first, so the program sees it arrive before the press.
        system_.InjectMouseMove(c.X, c.Y);
        system_.InjectMouseDown(c.X, c.Y, c.Button);
        system_.InjectMouseUp(c.X, c.Y, c.Button);
        if (c.Double) {
            system_.InjectMouseDown(c.X, c.Y, c.Button, 0, 2);
            system_.InjectMouseUp(c.X, c.Y, c.Button);
        }
        return 0;
    case TKind::Drag: {
        system_.InjectMouseMove(c.X, c.Y);
        system_.InjectMouseDown(c.X, c.Y, TMouseButton::Left);
        // A hand moves through the points between, so drag thresholds and hover changes on the
        // way happen as they would.
        const int steps = std::clamp(std::max(std::abs(c.X2 - c.X), std::abs(c.Y2 - c.Y)) / 8, 1, 32);
        for (int i = 1; i <= steps; ++i)
            system_.InjectMouseMove(c.X + (c.X2 - c.X) * i / steps, c.Y + (c.Y2 - c.Y) * i / steps, ssLeft);
        system_.InjectMouseUp(c.X2, c.Y2, TMouseButton::Left);
        return 0;
    }
    case TKind::Key: {
        // The modifiers go down first and come up last, as fingers do.
        struct TModifier {
            TShiftState Bit;
            TVirtualKey Key;
        };
        constexpr TModifier modifiers[] = {{ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}, {ssShift, VK_SHIFT}};
        TShiftState held = 0;
        for (const TModifier& m : modifiers)
            if (c.Shift & m.Bit) system_.InjectKeyDown(m.Key, held |= m.Bit);
        system_.InjectKey(c.Key, held);
        for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
            if (c.Shift & m->Bit) system_.InjectKeyUp(m->Key, held &= static_cast<TShiftState>(~m->Bit));
        return 0;
    }
    case TKind::Type:
        system_.InjectText(c.Text);
        return 0;
    case TKind::Screenshot:
        screenshot_(c.Text);
        // The next command runs at once in the same task; a writer that throws ends the run with
        // its message.
        return -1;
    case TKind::Quit:
        // Commands after quit still run, since this answers 0 like any input.
        system_.RequestClose();
        return 0;
    }
    return -1;
}

}  // namespace qva
