// --random-input SEED[:COUNT]: a restless user for robustness runs. COUNT mouse and key events
// (10,000 unless given), drawn from a generator seeded with SEED, are played on the headless loop
// through the same input queue a desktop fills: clicks (left, right, double), long presses, drags,
// pointer moves, wheel turns, keys and typed letters. Now and then a modal dialog that stays up is
// closed (Escape first, then its frame), so the run reaches the whole program instead of one
// dialog. When the program ends before the count is reached (its Exit button, say) it is started
// again, as a user would, and the events go on. The same seed gives the same run.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace qva {
class TApplication;
class THeadlessSystem;
class TScreen;
}  // namespace qva

namespace qvaapp {

struct TRandomInputPlan {
    uint64_t Seed = 0;
    int Count = 10000;
};

// "SEED" or "SEED:COUNT" (COUNT 1 to 10,000,000); false when the text is neither.
bool ParseRandomInput(const std::string& text, TRandomInputPlan& plan);

// The run's state across starts of the program: how far it got, and its generator.
class TRandomInput {
public:
    explicit TRandomInput(TRandomInputPlan plan);
    ~TRandomInput();
    TRandomInput(const TRandomInput&) = delete;
    TRandomInput& operator=(const TRandomInput&) = delete;

    // Plays on this start of the program until the count is reached (then ends the program) or the
    // program ends by itself. Detach before the application goes away.
    void Attach(qva::TApplication& app, qva::THeadlessSystem& system, qva::TScreen& screen);
    void Detach();

    bool Finished() const { return done_ >= plan_.Count; }
    int Done() const { return done_; }
    int Starts() const { return starts_; }
    int DialogsClosed() const { return dialogsClosed_; }
    // What the program asked the desktop to open: recorded, never opened.
    int OpenRequests() const { return openRequests_; }
    // One line for the end of the run.
    std::string Summary() const;

private:
    class TSession;

    TRandomInputPlan plan_;
    std::mt19937_64 random_;
    std::unique_ptr<TSession> session_;
    int done_ = 0;
    int starts_ = 0;
    int dialogsClosed_ = 0;
    int openRequests_ = 0;
    std::set<std::string> windowsSeen_;  // class names of the windows shown
};

}  // namespace qvaapp
