/*
 * Starts and tracks child processes on a POSIX host. Start resolves the program through PATH and
 * classifies it as a Windows file, a native executable or a script without the execute bit, then
 * builds the argument vector and forks and execs. A close-on-exec pipe carries a ChildFailure
 * record back when chdir or execve fails, so the parent reports an error instead of handing out a
 * dead child. A Process then waits through a pid descriptor where one exists, or else by short
 * sleeps. A destroyed object whose child is still running leaves its pid in a shared orphan list,
 * which the next Start reaps without blocking.
 */
#include "platform/process.h"

#include "platform/user_settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to execve, so the child gets the parent's environment as it stands at that moment.
extern char** environ;

namespace qva::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only A..Z are folded, so the result does not depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Compares the last strlen(suffix) characters without regard to case; for example, "SETUP.BAT"
// ends with ".bat".
bool EndsWithNoCase(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (LowerAscii(s[s.size() - n + i]) != LowerAscii(suffix[i])) return false;
    return true;
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first line of a file, up to limit bytes.
std::string FileHead(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string head(limit, '\0');
    in.read(head.data(), static_cast<std::streamsize>(limit));
    // gcount is the number of bytes actually read, so a short file gives a shorter string and a
    // file that cannot be opened gives an empty one.
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// A name without "/" is looked up in PATH, as a shell does.
std::string SearchPath(const std::string& name) {
    // A name holding "/" anywhere, relative or absolute, is used as it is and is not checked here;
    // ClassifyProgram reports a missing file later.
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    // When PATH is unset, a fixed default list is searched instead.
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = path.find(':', start);
        const std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry, from a leading colon or "::", stands for the current folder; with PATH
        // ":/bin" and name "ls", "./ls" is tried first and then "/bin/ls".
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        // Only an executable regular file matches, so a directory with the program's name is
        // skipped; the first match in PATH order wins.
        if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // An empty string tells the caller that nothing was found.
    return {};
}

// Children whose Process object went away before they ended; reaped whenever we get the chance.
std::mutex g_orphanMutex;
// Pids of children that are not yet reaped, guarded by g_orphanMutex.
std::vector<int> g_orphans;

void ReapOrphans() {
    std::lock_guard lock(g_orphanMutex);
    g_orphans.erase(std::remove_if(g_orphans.begin(), g_orphans.end(),
                                   [](int pid) {
                                       int status = 0;
                                       const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                       // A pid leaves the list once it is reaped, or once waitpid
                                       // says it is no longer our child, so entries that can never
                                       // be reaped do not pile up.
                                       return r == pid || (r < 0 && errno == ECHILD);
                                   }),
                    g_orphans.end());
}

// Gives a descriptor that becomes readable when the child ends, so Wait can block with a timeout.
// It returns -1 where the syscall is not compiled in or fails, and Wait then falls back to
// sleeping. The descriptor is marked close-on-exec, so children started later do not inherit it.
int OpenPidFd(int pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

// What the child reports through the close-on-exec pipe when it cannot exec.
struct ChildFailure {
    int stage;  // 1: changing folder, 2: exec
    // The errno value from the call that failed.
    int error;
};

}  // namespace

// Walks the line once and builds each argument in arg; blanks separate arguments only while quoted
// is off. For example, a, three backslashes, a quote and b gives count 3: one backslash, then a
// literal quote because the count is odd, so the argument becomes a\"b.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && IsBlank(line[i])) ++i;
        // Trailing blanks end the loop without adding an argument, so an empty or all-blank line
        // gives an empty list.
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = line[i];
            if (!quoted && IsBlank(c)) break;
            if (c == '\\') {
                size_t k = i;
                while (k < n && line[k] == '\\') ++k;
                const size_t count = k - i;
                if (k < n && line[k] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        i = k + 1;
                    } else {
                        i = k;  // the quote acts on the next round
                    }
                } else {
                    arg.append(count, '\\');
                    i = k;
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes, a doubled quote adds one quote and quoting stays on, so "a""b"
                // gives a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            arg += c;
            ++i;
        }
        // An argument that started at a non-blank character is always pushed, so "" yields an
        // empty argument.
        out.push_back(std::move(arg));
    }
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty()) out += ' ';
        // An empty argument takes the quoted path and becomes "", since a bare empty word would
        // vanish when the line is split again.
        if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
            out += a;
            continue;
        }
        out += '"';
        size_t slashes = 0;
        for (char c : a) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            if (c == '"') out.append(slashes * 2 + 1, '\\');
            else out.append(slashes, '\\');
            slashes = 0;
            out += c;
        }
        out.append(slashes * 2, '\\');
        out += '"';
    }
    return out;
}

// The order of checks decides the result. A missing file is caught first, and an "MZ" header wins
// over any extension. A .bat, .cmd or .com name counts as Windows whatever it holds. "#!" counts
// as native even without the execute bit, so Start can run the interpreter. Otherwise the execute
// bit decides.
ProgramKind ClassifyProgram(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return ProgramKind::Missing;
    if (!S_ISREG(st.st_mode)) return ProgramKind::NotRunnable;
    const std::string head = FileHead(hostPath, 4);
    if (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z') return ProgramKind::Windows;
    if (EndsWithNoCase(hostPath, ".bat") || EndsWithNoCase(hostPath, ".cmd") || EndsWithNoCase(hostPath, ".com"))
        return ProgramKind::Windows;
    if (head.size() >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::Native;
    if (::access(hostPath.c_str(), X_OK) == 0) return ProgramKind::Native;
    return ProgramKind::NotRunnable;
}

std::unique_ptr<Process> Process::Start(const std::string& program, const std::vector<std::string>& args,
                                        std::string& error, const ProcessStartOptions& options) {
    // Each start first reaps orphans that have ended, so a zombie left by a destroyed Process
    // lasts at most until the next Start.
    ReapOrphans();
    error.clear();
    if (program.empty()) {
        error = "No program given";
        return nullptr;
    }
    const std::string path = SearchPath(program);
    if (path.empty()) {
        error = "Cannot find program \"" + program + "\"";
        return nullptr;
    }

    std::vector<std::string> argv;
    // argv becomes either runner words plus path, or interpreter, optional argument and path, or
    // just path; the caller's args are appended after it.
    switch (ClassifyProgram(path)) {
    case ProgramKind::Missing:
        error = "File \"" + path + "\" does not exist";
        return nullptr;
    case ProgramKind::NotRunnable:
        error = "\"" + path + "\" is not a program that can be started";
        return nullptr;
    case ProgramKind::Windows: {
        const std::string runner = !options.windowsRunner.empty()
                                       ? options.windowsRunner
                                       : ReadUserSetting(kProgramsSection, kWindowsRunnerKey);
        // The runner is split by the Windows rules, so it may carry its own options; for example,
        // "run --x" becomes {resolved run, "--x", path, args...}.
        argv = SplitCommandLine(runner);
        if (argv.empty()) {
            error = "\"" + path + "\" is a Windows program; set " + kWindowsRunnerKey + " in section [" +
                    kProgramsSection + "] of " + UserSettingsPath() + " to a command that runs it";
            return nullptr;
        }
        const std::string runnerPath = SearchPath(argv[0]);
        // The access check is repeated here because SearchPath returns a name that holds "/"
        // without testing it.
        if (runnerPath.empty() || ::access(runnerPath.c_str(), X_OK) != 0) {
            error = "Cannot find the runner \"" + argv[0] + "\" for the Windows program \"" + path + "\"";
            return nullptr;
        }
        argv[0] = runnerPath;
        argv.push_back(path);
        break;
    }
    case ProgramKind::Native:
        if (::access(path.c_str(), X_OK) != 0) {
            // A script without the execute bit (files copied from a CD lose it): run its interpreter.
            std::string line = FileHead(path, 256);
            // Drops the leading "#!" and everything from the first newline on, so "#!/bin/sh -e\n"
            // becomes "/bin/sh -e".
            line = line.substr(2, line.find('\n') == std::string::npos ? std::string::npos : line.find('\n') - 2);
            std::vector<std::string> interp;
            size_t p = 0;
            while (p < line.size() && IsBlank(line[p])) ++p;
            size_t e = p;
            while (e < line.size() && !IsBlank(line[e]) && line[e] != '\r') ++e;
            if (e == p) {
                error = "\"" + path + "\" names no interpreter";
                return nullptr;
            }
            argv.push_back(line.substr(p, e - p));
            while (e < line.size() && IsBlank(line[e])) ++e;
            std::string rest = line.substr(e);
            while (!rest.empty() && (rest.back() == '\r' || IsBlank(rest.back()))) rest.pop_back();
            // Everything after the interpreter is kept as one argument and not split further, so
            // "#!/usr/bin/env python3" gives {"/usr/bin/env", "python3", path}; a carriage return
            // from a CRLF file is trimmed.
            if (!rest.empty()) argv.push_back(rest);
        }
        argv.push_back(path);
        break;
    }
    argv.insert(argv.end(), args.begin(), args.end());

    // Everything the child needs is built before fork: between fork and exec only async-signal-safe
    // calls are allowed.
    std::vector<char*> cargv;
    // cargv points into argv's strings, so argv must not change until execve.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const char* exe = argv[0].c_str();
    const bool newGroup = options.newProcessGroup;
    const char* dir = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    // The upper bound for the fallback descriptor loop: 1024 when sysconf gives no answer, and
    // capped at 65536 so that a huge limit cannot make the child loop for long.
    const long maxFd = std::min<long>(::sysconf(_SC_OPEN_MAX) > 0 ? ::sysconf(_SC_OPEN_MAX) : 1024, 65536);

    int pipeFds[2];
    // Once execve succeeds, the write end closes and the parent's read returns 0; a failure writes
    // a ChildFailure record instead.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("Cannot start \"") + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        error = std::string("Cannot start \"") + path + "\": " + std::strerror(err);
        return nullptr;
    }
    if (pid == 0) {
        // No handle of ours is inherited (the error pipe is close-on-exec already).
        bool marked = false;
#ifdef SYS_close_range
        constexpr unsigned kCloseRangeCloexec = 1u << 2;
        // The close_range flag marks every descriptor from 3 upward close-on-exec in one call
        // instead of closing it, so the pipe's write end stays usable until exec.
        marked = ::syscall(SYS_close_range, 3u, ~0u, kCloseRangeCloexec) == 0;
#endif
        // The descriptor-by-descriptor fallback, used when the syscall is missing or fails.
        for (long fd = 3; !marked && fd < maxFd; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &sa, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (newGroup) ::setpgid(0, 0);
        // Stage 1 is preset, so a chdir failure only has to fill in errno.
        ChildFailure failure{1, 0};
        if (dir && ::chdir(dir) != 0) {
            failure.error = errno;
        } else {
            ::execve(exe, cargv.data(), environ);
            failure = {2, errno};
        }
        ssize_t ignored = ::write(pipeFds[1], &failure, sizeof failure);
        (void)ignored;
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ChildFailure failure{};
    ssize_t got;
    do {
        // Blocks until the child either execs, which closes the pipe, or writes its failure;
        // interrupted reads are retried.
        got = ::read(pipeFds[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    // A full record means the child failed and is already exiting, so the blocking waitpid returns
    // at once and leaves no zombie.
    if (got == static_cast<ssize_t>(sizeof failure)) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (failure.stage == 1)
            error = "Cannot change to folder \"" + options.workingDirectory + "\": " + std::strerror(failure.error);
        else
            error = std::string("Cannot start \"") + exe + "\": " + std::strerror(failure.error);
        return nullptr;
    }
    // The exec succeeded; the Process works without a pid descriptor when OpenPidFd returns -1.
    return std::unique_ptr<Process>(new Process(pid, OpenPidFd(pid)));
}

// Reaps without blocking; a child that is still running is put on the orphan list and is neither
// waited for nor signalled.
Process::~Process() {
    if (!exited_ && !Reap(false)) {
        std::lock_guard lock(g_orphanMutex);
        g_orphans.push_back(pid_);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
}

// With block set, waits for the child to end; otherwise returns false while it runs. A child ended
// by SIGKILL (9) gets exit code 128 + 9 = 137.
bool Process::Reap(bool block) {
    if (exited_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    exited_ = true;
    if (r < 0) exitCode_ = 0;  // reaped elsewhere (SIGCHLD ignored): the status is lost
    else if (WIFEXITED(status)) exitCode_ = static_cast<uint32_t>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) exitCode_ = 128u + static_cast<uint32_t>(WTERMSIG(status));
    return true;
}

// A negative timeout blocks, zero makes a single check, and a positive one loops until the
// deadline. With a pid descriptor, poll sleeps until the child ends or the time runs out; without
// one, the loop checks every 2 ms. For example, 5 ms gives sleeps of 2, 2 and 1 ms.
bool Process::Wait(int timeoutMs) {
    if (exited_) return true;
    if (timeoutMs < 0) return Reap(true);
    if (Reap(false)) return true;
    if (timeoutMs == 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // One last check at the deadline, so a child that ended during the final sleep still
        // counts.
        if (left <= 0) return Reap(false);
        if (pidfd_ >= 0) {
            pollfd pfd{pidfd_, POLLIN, 0};
            const int r = ::poll(&pfd, 1, static_cast<int>(left));
            // A poll error other than an interruption drops the descriptor, and the loop carries
            // on with sleeps instead of failing again.
            if (r < 0 && errno != EINTR) {
                ::close(pidfd_);
                pidfd_ = -1;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 2)));
        }
        if (Reap(false)) return true;
    }
}

// SIGKILL cannot be caught, so the blocking reap returns once the child is gone, and ExitCode then
// reads 137.
void Process::Kill() {
    if (exited_) return;
    ::kill(pid_, SIGKILL);
    Reap(true);
}

}  // namespace qva::platform
