// Input scripts: a plain-text list of what a user does, played on the headless backend in program
// time, for whole-program tests and for CD authors checking their forms.
//
// One command a line; blank lines are skipped and a line whose first word starts with "#" is a
// comment (after a command's last argument, a word starting with "#" begins a comment too):
//
//     wait MS                    let MS ms of program time pass
//     move X Y                   move the pointer
//     click X Y [right] [double] press and release a button (left unless right) once or twice
//     drag X1 Y1 X2 Y2           press the left button at X1 Y1, move to X2 Y2, release
//     key [shift+][ctrl+][alt+]NAME   press and release a key (platform/virtual_key_names.h)
//     type TEXT                  type the rest of the line (UTF-8) as text input
//     screenshot FILE.png        write what the screen shows
//     quit                       ask the program to close, as closing its window does
//
// Events enter the input queue as the desktop would deliver them and each command waits until
// the program has handled what the previous one caused, so a script gives the same result on
// every run. The run ends after the last command.
#pragma once

#include "platform/exceptions.h"
#include "platform/input_events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TApplication;
class THeadlessSystem;

QVA_DECLARE_EXCEPTION(EInputScriptError, Exception);

struct TScriptCommand {
    enum class TKind : uint8_t { Wait, Move, Click, Drag, Key, Type, Screenshot, Quit };
    TKind Kind = TKind::Wait;
    int Line = 0;
    int64_t Ms = 0;  // Wait
    int X = 0, Y = 0, X2 = 0, Y2 = 0;
    TMouseButton Button = TMouseButton::Left;
    bool Double = false;
    TVirtualKey Key = 0;
    TShiftState Shift = 0;  // Key: the modifiers held
    std::string Text;       // Type: the text; Screenshot: the file
};

struct TInputScript {
    std::string FileName;
    std::vector<TScriptCommand> Commands;
};

// Reads the whole script; points must lie on a screen of screenWidth x screenHeight. Throws
// EInputScriptError "FILE:LINE: what is wrong" at the first line it cannot read.
TInputScript ParseInputScript(std::string_view text, const std::string& fileName, int screenWidth, int screenHeight);

// Plays a script on the application's loop: Start schedules the first command at the current
// program time, and the loop does the rest. When the last command has run (or one failed) the
// application is terminated.
class TInputScriptPlayer {
public:
    // Writes what the screen shows to a file; throws on failure.
    using TScreenshotWriter = std::function<void(const std::string& file)>;

    TInputScriptPlayer(TApplication& app, THeadlessSystem& system, TInputScript script, TScreenshotWriter screenshot);
    ~TInputScriptPlayer();
    TInputScriptPlayer(const TInputScriptPlayer&) = delete;
    TInputScriptPlayer& operator=(const TInputScriptPlayer&) = delete;

    void Start();
    bool Finished() const { return finished_; }
    // Why the script stopped early, as "FILE:LINE: what"; empty when every command ran.
    const std::string& Error() const { return error_; }

private:
    void Continue(int64_t delay);
    void Step();
    // Runs one command; answers the program time to let pass before the next, or -1 to go on at once.
    int64_t Run(const TScriptCommand& command);
    void Finish();

    TApplication& app_;
    THeadlessSystem& system_;
    TInputScript script_;
    TScreenshotWriter screenshot_;
    size_t next_ = 0;
    uint64_t timer_ = 0;
    // Tasks posted to the loop may outlive the player; they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool finished_ = false;
    std::string error_;
};

}  // namespace qva
