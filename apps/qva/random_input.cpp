/*
 * Plays the random-input run. ParseRandomInput reads the SEED[:COUNT] text; TRandomInput keeps the
 * generator, the event count and the tallies across starts of the program. Each Attach makes a
 * TSession that posts steps to the headless loop. A step plays the next queued action, or first
 * draws a new random event that expands into one or more actions. Each action injects input and
 * returns a delay, which a one-shot timer waits out before the next step is posted. While a
 * TRandomInput exists, desktop open requests go to a handler that only counts them and answers
 * true.
 */
#include "apps/qva/random_input.h"

#include "platform/desktop_open.h"
#include "platform/headless.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <charconv>
#include <deque>
#include <functional>

#include "core/forbidden.h"

namespace qvaapp {

using namespace qva;

// The result goes into a local plan and is copied out only on success, so plan keeps its old value
// on any failure. "42" gives Seed 42 with the default count, "42:500" gives Count 500, and "",
// "42:", "42:0" or "42x" all fail.
bool ParseRandomInput(const std::string& text, TRandomInputPlan& plan) {
    const char* end = text.data() + text.size();
    TRandomInputPlan parsed;
    auto [p, ec] = std::from_chars(text.data(), end, parsed.Seed);
    if (ec != std::errc() || p == text.data()) return false;
    if (p != end) {
        if (*p != ':') return false;
        const char* count = p + 1;
        auto [q, ec2] = std::from_chars(count, end, parsed.Count);
        // Characters after the count, an empty count, or a count outside 1 to 10,000,000 reject
        // the whole text.
        if (ec2 != std::errc() || q != end || q == count || parsed.Count < 1 || parsed.Count > 10'000'000) return false;
    }
    plan = parsed;
    return true;
}

// One start of the program: the events go into its input queue one step at a time, each step
// after the loop has handled what the last one caused.
class TRandomInput::TSession {
public:
    TSession(TRandomInput& run, TApplication& app, THeadlessSystem& system, TScreen& screen)
        : run_(run), app_(app), system_(system), screen_(screen) {}
    // Cancelling a pending one-shot keeps it from calling into a destroyed session; tasks already
    // posted are guarded by alive_ instead.
    ~TSession() {
        if (timer_) system_.Clock().CancelTimer(timer_);
    }

    void Start() {
        system_.InjectFocus(true);
        // The first step is posted rather than run here, so it runs from the loop and not inside
        // Attach.
        Continue(0);
    }

private:
    using TAction = std::function<int64_t()>;  // answers the program time to let pass after it

    // A positive delay waits on the program clock and then re-enters with zero. Zero or less posts
    // Step as a loop task, so the loop handles what the last action caused before the next one.
    // The timer callback clears timer_ so the destructor never cancels a timer that has already
    // fired.
    void Continue(int64_t delay) {
        if (delay > 0) {
            timer_ = system_.Clock().StartOneShot(delay, [this] {
                timer_ = 0;
                Continue(0);
            });
            return;
        }
        // The task holds only a weak reference; once the session is gone, lock fails and the task
        // does nothing.
        system_.PostTask([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) Step();
        });
    }

    // Finished is checked only when nothing is queued, so every action of the last event plays
    // before Terminate. A new event is drawn and counted in done_ only if CloseLingeringDialog
    // queued nothing. Every branch of NextEvent queues at least one action, so the queue is never
    // empty at the front access below.
    void Step() {
        if (pending_.empty()) {
            if (run_.Finished()) {
                app_.Terminate();
                return;
            }
            NoteWindows();
            CloseLingeringDialog();
            if (pending_.empty()) {
                NextEvent();
                ++run_.done_;
            }
        }
        const TAction action = std::move(pending_.front());
        pending_.pop_front();
        Continue(action());
    }

    // A fresh distribution per draw from the shared run_.random_ makes the run depend only on the
    // seed and the order of draws. Both bounds are inclusive, so Chance(8) is true for 8 of the
    // 100 outcomes.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(run_.random_); }
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }

    // Most presses land where the main window is, the rest anywhere on the screen.
    TPoint RandomPoint() {
        const int w = screen_.Width(), h = screen_.Height();
        // 65 percent of points fall in an 800x600 area centred on the screen and clipped to it.
        // For 1024x768, left is 112 and top is 84, so x is in 112..911 and y in 84..683. On a
        // screen smaller than that, the area starts at 0 and ends at the screen's edge.
        if (Chance(65)) {
            const int left = std::max(0, (w - 800) / 2), top = std::max(0, (h - 600) / 2);
            return {Uniform(left, std::min(w, left + 800) - 1), Uniform(top, std::min(h, top + 600) - 1)};
        }
        return {Uniform(0, w - 1), Uniform(0, h - 1)};
    }

    // A user's pause after an event: mostly short, now and then long enough for a part of a show
    // to be spoken or a hint to show.
    int64_t Pause() { return Chance(8) ? Uniform(1500, 8000) : Uniform(0, 400); }

    void NextEvent() {
        const TPoint p = RandomPoint();
        // Split of kind 1..100: 32 clicks, 8 long presses, 8 drags, 10 rests, 4 wheel turns, 32
        // keys and 6 typed letters. A click's move is its own action, so the loop handles it
        // before the press.
        const int kind = Uniform(1, 100);
        if (kind <= 32) {  // a click, now and then a right or double one
            const TMouseButton button = Chance(10) ? TMouseButton::Right : TMouseButton::Left;
            const bool twice = Chance(12);
            pending_.push_back([this, p] {
                system_.InjectMouseMove(p.X, p.Y);
                return int64_t(0);
            });
            pending_.push_back([this, p, button, twice] {
                system_.InjectMouseDown(p.X, p.Y, button);
                system_.InjectMouseUp(p.X, p.Y, button);
                if (twice) {
                    system_.InjectMouseDown(p.X, p.Y, button, 0, 2);
                    system_.InjectMouseUp(p.X, p.Y, button);
                }
                return Pause();
            });
        } else if (kind <= 40) {  // a long press: painted buttons repeat, hints give way
            pending_.push_back([this, p] {
                system_.InjectMouseMove(p.X, p.Y);
                system_.InjectMouseDown(p.X, p.Y);
                // The button stays down for 500 to 2500 ms of program time before the release
                // action runs.
                return int64_t(Uniform(500, 2500));
            });
            pending_.push_back([this, p] {
                system_.InjectMouseUp(p.X, p.Y);
                return Pause();
            });
        } else if (kind <= 48) {  // a drag through the points between
            // The target is either a new random point or one within 40 pixels; the next line
            // clamps it onto the screen.
            const TPoint to = Chance(50) ? RandomPoint() : TPoint{p.X + Uniform(-40, 40), p.Y + Uniform(-40, 40)};
            const TPoint end{std::clamp(to.X, 0, screen_.Width() - 1), std::clamp(to.Y, 0, screen_.Height() - 1)};
            pending_.push_back([this, p] {
                system_.InjectMouseMove(p.X, p.Y);
                system_.InjectMouseDown(p.X, p.Y);
                return int64_t(0);
            });
            const int steps = Uniform(1, 12);
            for (int i = 1; i <= steps; ++i)
                pending_.push_back([this, p, end, i, steps] {
                    // Integer interpolation ends exactly at end on the last step. For example,
                    // from x 100 to 130 in 3 steps gives 110, 120, 130. Each move carries ssLeft,
                    // with the button held from the press action.
                    system_.InjectMouseMove(p.X + (end.X - p.X) * i / steps, p.Y + (end.Y - p.Y) * i / steps, ssLeft);
                    return int64_t(Uniform(0, 60));
                });
            pending_.push_back([this, end] {
                system_.InjectMouseUp(end.X, end.Y);
                return Pause();
            });
        } else if (kind <= 58) {  // the pointer rests somewhere: hover, hints
            pending_.push_back([this, p] {
                system_.InjectMouseMove(p.X, p.Y);
                return int64_t(Uniform(0, 1500));
            });
        } else if (kind <= 62) {
            pending_.push_back([this, p] {
                system_.InjectWheel(p.X, p.Y, Chance(50) ? 1 : -1);
                return Pause();
            });
        } else if (kind <= 94) {
            const auto [key, shift] = RandomKey();
            pending_.push_back([this, key, shift] {
                // Shift goes down before the key and up after it, around the key itself.
                if (shift & ssShift) system_.InjectKeyDown(VK_SHIFT, ssShift);
                system_.InjectKey(key, shift);
                if (shift & ssShift) system_.InjectKeyUp(VK_SHIFT, 0);
                return Pause();
            });
        } else {
            // A lowercase letter is sent as typed text, not as a key press.
            const std::string letter(1, static_cast<char>('a' + Uniform(0, 25)));
            pending_.push_back([this, letter] {
                system_.InjectText(letter);
                return Pause();
            });
        }
    }

    std::pair<TVirtualKey, TShiftState> RandomKey() {
        static constexpr TVirtualKey keys[] = {VK_TAB,  VK_TAB,  VK_TAB,   VK_RETURN, VK_RETURN, VK_ESCAPE, VK_LEFT,
                                               VK_RIGHT, VK_UP,  VK_DOWN,  VK_SPACE,  VK_HOME,   VK_END,    VK_PRIOR,
                                               VK_PRIOR + 1, VK_F1};
        // keys has 16 entries, so pick runs 0..21, and the 6 picks past the end give an unshifted
        // letter key A to Z. Entries listed more than once, such as Tab three times, are drawn
        // more often.
        const int pick = Uniform(0, static_cast<int>(std::size(keys)) + 5);
        if (pick >= static_cast<int>(std::size(keys))) return {static_cast<TVirtualKey>('A' + Uniform(0, 25)), 0};
        const TVirtualKey key = keys[pick];
        // About 30 percent of Tab draws become Shift+Tab.
        return {key, key == VK_TAB && Chance(30) ? ssShift : TShiftState(0)};
    }

    void NoteWindows() {
        // windowsSeen_ is a set, so each class name is kept once, however often it shows.
        for (int i = 0; i < screen_.FormCount(); ++i)
            if (TForm* f = screen_.Forms(i); f->Visible()) run_.windowsSeen_.insert(f->ClassName());
    }

    // The form that holds the others disabled, if one does.
    TForm* ModalForm() const {
        // top is the first visible enabled form in screen order. It counts as modal only if some
        // other visible form is disabled; otherwise the result is null.
        TForm* top = nullptr;
        bool othersDisabled = false;
        for (int i = 0; i < screen_.FormCount(); ++i) {
            TForm* f = screen_.Forms(i);
            if (!f->Visible()) continue;
            if (!top && f->Enabled())
                top = f;
            else if (!f->Enabled())
                othersDisabled = true;
        }
        return othersDisabled ? top : nullptr;
    }

    // A dialog that has stayed up for a while is closed: Escape, as a user tries first; if it is
    // still there, its frame's close.
    void CloseLingeringDialog() {
        TForm* modal = ModalForm();
        // A different modal form, or none, draws a new patience of 10 to 80 steps. Each step with
        // the same modal form decrements it, and at zero the close actions are queued.
        if (modal != modal_) {
            modal_ = modal;
            patience_ = Uniform(10, 80);
        }
        if (!modal || --patience_ > 0) return;
        pending_.push_back([this] {
            system_.InjectKey(VK_ESCAPE);
            return int64_t(0);
        });
        pending_.push_back([this, modal] {
            // Escape has been handled by the loop by now, so the form is closed only if it still
            // holds the others. The counter rises either way, and clearing modal_ gives the next
            // dialog fresh patience.
            if (ModalForm() == modal) modal->Close();
            ++run_.dialogsClosed_;
            modal_ = nullptr;
            return Pause();
        });
    }

    TRandomInput& run_;
    TApplication& app_;
    THeadlessSystem& system_;
    TScreen& screen_;
    // The actions of the current event, played from the front.
    std::deque<TAction> pending_;
    // Id of the pending one-shot timer; 0 when none.
    uint64_t timer_ = 0;
    TForm* modal_ = nullptr;  // compared only, never used: it may be gone
    int patience_ = 0;
    // Tasks posted to the loop may outlive the session; they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The generator is seeded once, so the draws carry on across every start of the program.
TRandomInput::TRandomInput(TRandomInputPlan plan) : plan_(plan), random_(plan.Seed) {
    platform::SetDesktopOpener([this](const std::string&, std::string&) {
        ++openRequests_;
        return true;
    });
}

// An empty opener undoes the counting handler installed by the constructor.
TRandomInput::~TRandomInput() { platform::SetDesktopOpener({}); }

void TRandomInput::Attach(TApplication& app, THeadlessSystem& system, TScreen& screen) {
    ++starts_;
    // The new session replaces any previous one, whose destructor cancels its timer. done_ and
    // random_ carry over, so events continue where they stopped.
    session_ = std::make_unique<TSession>(*this, app, system, screen);
    session_->Start();
}

void TRandomInput::Detach() { session_.reset(); }

// The names come in the set's sorted order, each after a space.
std::string TRandomInput::Summary() const {
    std::string seen;
    for (const std::string& name : windowsSeen_) seen += " " + name;
    return "random input " + std::to_string(plan_.Seed) + ": " + std::to_string(done_) + " events, " +
           std::to_string(starts_) + (starts_ == 1 ? " start" : " starts") + " of the program, " +
           std::to_string(dialogsClosed_) + " lingering dialogs closed, " + std::to_string(openRequests_) +
           " things the desktop was asked to open (none opened); windows seen:" + seen;
}

}  // namespace qvaapp
