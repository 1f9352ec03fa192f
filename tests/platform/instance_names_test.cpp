// Instance names on real sockets: claims, messages answered on the main thread while the sender
// waits (also from another process), stale sockets, the private folder; and the in-process names.
#include "platform/instance_names.h"

#include "platform/headless.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace qva;
using namespace qva::platform;

namespace {

// Runs the loop's tasks until `done` holds (or two seconds pass).
template <class Done>
void ServeUntil(THeadlessSystem& loop, Done done) {
    // 2000 passes with a 1 ms sleep each gives the two-second limit. The last RunPostedTasks call,
    // after the loop, runs a task that was posted after done was last checked.
    for (int i = 0; i < 2000 && !done(); ++i) {
        loop.RunPostedTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loop.RunPostedTasks();
}

}  // namespace

TEST(InstanceNames, AClaimAnswersMessagesOnTheMainThreadAndIsGoneWhenReleased) {
    test::TempDir dir;
    const std::string folder = dir / "run";
    // Two name objects use the same folder, so the second one sees the first one's claims, as a
    // second program would.
    auto first = CreateSocketInstanceNames(folder);
    auto second = CreateSocketInstanceNames(folder);
    THeadlessSystem loop;
    const std::thread::id mainThread = std::this_thread::get_id();
    InstanceMessage seen;
    std::thread::id handledOn;
    auto claim = first->Claim("TDemoHiddenForm", loop, [&](const InstanceMessage& m) {
        seen = m;
        handledOn = std::this_thread::get_id();
        return int64_t{-77};
    });
    ASSERT_NE(claim, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Making the claim also creates the folder, and only its owner may use it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Names ignore letter case, as window classes do; others are free.
    EXPECT_TRUE(second->IsClaimed("tdemohiddenform"));
    EXPECT_FALSE(second->IsClaimed("SX_Disp"));
    // A name that is already claimed is refused in any letter case: Claim returns nullptr.
    EXPECT_EQ(second->Claim("TDEMOHIDDENFORM", loop, [](const InstanceMessage&) { return int64_t{0}; }), nullptr);

    std::atomic<bool> sent{false};
    std::optional<int64_t> answer;
    std::thread sender([&] {
        // Send blocks its thread until the main thread's loop runs the handler and the answer
        // comes back.
        answer = second->Send("TDemoHiddenForm", {0x93B6, 5, -6});
        sent = true;
    });
    // The message waits for the main thread's loop; the sender waits for the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sent);
    EXPECT_EQ(loop.Wait(0), TWaitResult::Ready);  // the loop was woken for it
    ServeUntil(loop, [&] { return sent.load(); });
    sender.join();
    EXPECT_EQ(answer, std::optional<int64_t>(-77));
    EXPECT_EQ(seen.message, 0x93B6u);
    EXPECT_EQ(seen.wParam, 5u);
    EXPECT_EQ(seen.lParam, -6);
    // The handler ran on the thread that serves the loop, not on the sender's thread.
    EXPECT_EQ(handledOn, mainThread);

    claim.reset();
    // Releasing the claim removes its socket file, which is named after the name in lower case.
    EXPECT_FALSE(std::filesystem::exists(folder + "/tdemohiddenform.sock"));
    EXPECT_FALSE(second->IsClaimed("TDemoHiddenForm"));
    // Once released, a name gets no answer, and it can be claimed again.
    EXPECT_EQ(second->Send("TDemoHiddenForm", {1, 0, 0}), std::nullopt);
    EXPECT_NE(second->Claim("TDemoHiddenForm", loop, [](const InstanceMessage&) { return int64_t{0}; }), nullptr);
}

TEST(InstanceNames, AStaleSocketIsNotARunningInstanceAndIsReplaced) {
    test::TempDir dir;
    const std::string folder = dir / "run";
    auto names = CreateSocketInstanceNames(folder);
    // This first call creates the folder, so a socket can be bound inside it.
    EXPECT_FALSE(names->IsClaimed("SX_Disp"));  // makes the folder
    // What a program that crashed leaves: the socket file, with nobody listening.
    const std::string path = folder + "/sx_disp.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    // The left-over socket file does not count as a claim; Send gets no answer and Claim takes the
    // name over.
    EXPECT_FALSE(names->IsClaimed("SX_Disp"));
    EXPECT_EQ(names->Send("SX_Disp", {1, 0, 0}), std::nullopt);
    THeadlessSystem loop;
    auto claim = names->Claim("SX_Disp", loop, [](const InstanceMessage&) { return int64_t{1}; });
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(names->IsClaimed("SX_Disp"));
}

TEST(InstanceNames, AnotherProcessSendsAndWaitsForTheAnswer) {
    test::TempDir dir;
    const std::string folder = dir / "run";
    THeadlessSystem loop;
    int handled = 0;
    auto claim = CreateSocketInstanceNames(folder)->Claim("TDemoHiddenForm", loop, [&](const InstanceMessage& m) {
        ++handled;
        // The answer is twice wParam, so the child checks for 21 × 2 = 42.
        return static_cast<int64_t>(m.wParam * 2);
    });
    ASSERT_NE(claim, nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's own view of the folder, as a second program has.
        auto names = CreateSocketInstanceNames(folder);
        std::optional<int64_t> r = names->Send("TDemoHiddenForm", {0x93B6, 21, 0});
        ::_exit(r && *r == 42 && names->IsClaimed("TDemoHiddenForm") ? 0 : 1);
    }
    int status = -1;
    // The parent has to serve its loop while it waits, because the child's Send is answered only
    // there.
    ServeUntil(loop, [&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 1);
}

TEST(InstanceNames, TheFolderIsMadePrivateAndBadNamesAreRefused) {
    test::TempDir dir;
    const std::string folder = dir / "run";
    // The folder already exists with 0755; making the name object must narrow it to 0700.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    auto names = CreateSocketInstanceNames(folder);
    EXPECT_FALSE(names->IsClaimed("X"));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* bad : {"", "../x", "a/b", ".hidden", "with space",
                            "a-name-longer-than-sixty-four-characters-is-not-a-window-class-name"}) {
        EXPECT_THROW(names->IsClaimed(bad), EInstanceNameError) << bad;
        // Names are checked the same way by both kinds of name objects.
        EXPECT_THROW(CreateLocalInstanceNames()->IsClaimed(bad), EInstanceNameError) << bad;
    }
    // A folder that is a link to somebody else's is not used.
    std::filesystem::create_directory_symlink(folder, dir / "link");
    // The check happens on first use, here IsClaimed, not when the object is made.
    EXPECT_THROW(CreateSocketInstanceNames(dir / "link")->IsClaimed("X"), EInstanceNameError);
}

TEST(InstanceNames, LocalNamesAnswerAtOnceOnTheSendersThread) {
    auto names = CreateLocalInstanceNames();
    THeadlessSystem loop;
    {
        // The handler returns the message number plus one, so sending 41 gets 42.
        auto claim = names->Claim("SX_Disp", loop, [](const InstanceMessage& m) { return int64_t(m.message + 1); });
        ASSERT_NE(claim, nullptr);
        EXPECT_TRUE(names->IsClaimed("sx_disp"));
        EXPECT_EQ(names->Claim("SX_DISP", loop, [](const InstanceMessage&) { return int64_t{0}; }), nullptr);
        // The handler runs at once on the calling thread, without the loop being served.
        EXPECT_EQ(names->Send("SX_Disp", {41, 0, 0}), std::optional<int64_t>(42));
    }
    // When the claim goes out of scope, the name is released.
    EXPECT_FALSE(names->IsClaimed("SX_Disp"));
    EXPECT_EQ(names->Send("SX_Disp", {41, 0, 0}), std::nullopt);
}
