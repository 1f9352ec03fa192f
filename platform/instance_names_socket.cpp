// Instance names as Unix-domain sockets in the user's runtime folder.
#include "platform/instance_names.h"

#include "platform/system.h"
#include "platform/user_folders.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace qva::platform {

namespace {

// What a sender writes: the magic, the message and its two parameters; the holder answers with
// the handler's 8-byte result. A connection closed without a request only asks whether the name
// is held.
constexpr uint32_t RequestMagic = 0x4D415651;  // "QVAM"
constexpr size_t RequestSize = 4 + 4 + 8 + 8;
constexpr size_t ReplySize = 8;
// A holder busy in a long modal loop still answers between its messages; one that has not within
// this time is taken to be hung.
constexpr int ReplyTimeoutMs = 10000;
// A connecting program writes its request at once.
constexpr int RequestTimeoutMs = 2000;

#ifdef MSG_NOSIGNAL
constexpr int SendFlags = MSG_NOSIGNAL;  // a peer gone away is an error, not a signal
#else
constexpr int SendFlags = 0;
#endif

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string ErrorText(int error) { return std::strerror(error); }

// Moves `size` bytes in either direction within the time left; false on failure, timeout or end.
bool Transfer(int fd, char* data, size_t size, bool reading, int timeoutMs) {
    size_t done = 0;
    while (done < size) {
        pollfd p{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = reading ? ::recv(fd, data + done, size - done, 0)
                                  : ::send(fd, data + done, size - done, SendFlags);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a program listens on the socket, and a connection to it when one could be made. The
// connection does not block: a holder whose queue of waiting connections is full still lives.
struct TConnection {
    bool Live = false;
    Fd Socket;
};

TConnection ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return {};
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return {};
    int r;
    do r = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (r != 0 && errno == EINTR);
    if (r == 0) return {true, std::move(fd)};
    // Refused (nobody listens: a stale socket) or missing: not held.
    return {errno == EAGAIN || errno == EWOULDBLOCK, Fd()};
}

bool PeerIsThisUser(int fd) {
#if defined(SO_PEERCRED)
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}

// Everything a claim shares with the tasks it posts, which may run after the claim is gone.
struct HolderState {
    InstanceMessageHandler handler;
    bool released = false;  // main thread only
};

class SocketClaim : public InstanceClaim {
public:
    SocketClaim(ISystem& loop, std::shared_ptr<HolderState> state, Fd lock, Fd listener, std::string path)
        : loop_(loop), state_(std::move(state)), lock_(std::move(lock)), listener_(std::move(listener)),
          path_(std::move(path)) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) inode_ = st.st_ino;
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw EInstanceNameError("Cannot create a pipe: " + ErrorText(errno));
        stopRead_ = Fd(pipeFds[0]);
        stopWrite_ = Fd(pipeFds[1]);
        thread_ = std::thread([this] { Listen(); });
    }

    ~SocketClaim() override {
        state_->released = true;
        const char stop = 1;
        while (::write(stopWrite_.Get(), &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
        // Only the socket this claim made goes; one put there by somebody else stays.
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
    }

private:
    void Listen() {
        for (;;) {
            pollfd fds[2] = {{listener_.Get(), POLLIN, 0}, {stopRead_.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            Fd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!connection.Valid() || !PeerIsThisUser(connection.Get())) continue;
            char request[RequestSize];
            if (!Transfer(connection.Get(), request, sizeof request, true, RequestTimeoutMs)) continue;
            uint32_t magic = 0;
            InstanceMessage message;
            std::memcpy(&magic, request, 4);
            std::memcpy(&message.message, request + 4, 4);
            std::memcpy(&message.wParam, request + 8, 8);
            std::memcpy(&message.lParam, request + 16, 8);
            if (magic != RequestMagic) continue;
            auto shared = std::make_shared<Fd>(std::move(connection));
            loop_.PostTask([state = state_, shared, message] {
                if (state->released) return;
                const int64_t result = state->handler(message);
                char reply[ReplySize];
                std::memcpy(reply, &result, sizeof reply);
                Transfer(shared->Get(), reply, sizeof reply, false, RequestTimeoutMs);
            });
        }
    }

    ISystem& loop_;
    std::shared_ptr<HolderState> state_;
    Fd lock_;
    Fd listener_;
    std::string path_;
    ino_t inode_ = 0;
    Fd stopRead_;
    Fd stopWrite_;
    std::thread thread_;
};

class SocketNames : public InstanceNames {
public:
    explicit SocketNames(std::string folder) : folder_(std::move(folder)) {}

    bool IsClaimed(const std::string& name) override { return ConnectTo(SocketPath(name)).Live; }

    std::optional<int64_t> Send(const std::string& name, const InstanceMessage& message) override {
        Fd fd = ConnectTo(SocketPath(name)).Socket;
        if (!fd.Valid()) return std::nullopt;
        char request[RequestSize];
        std::memcpy(request, &RequestMagic, 4);
        std::memcpy(request + 4, &message.message, 4);
        std::memcpy(request + 8, &message.wParam, 8);
        std::memcpy(request + 16, &message.lParam, 8);
        char reply[ReplySize];
        if (!Transfer(fd.Get(), request, sizeof request, false, RequestTimeoutMs) ||
            !Transfer(fd.Get(), reply, sizeof reply, true, ReplyTimeoutMs))
            return std::nullopt;
        int64_t result = 0;
        std::memcpy(&result, reply, sizeof result);
        return result;
    }

    std::unique_ptr<InstanceClaim> Claim(const std::string& name, ISystem& loop,
                                         InstanceMessageHandler handler) override {
        const std::string socketPath = SocketPath(name);
        const std::string lockPath = Folder() + "/" + CheckedInstanceName(name) + ".lock";
        // The lock makes finding a stale socket and replacing it one step: two programs starting
        // together cannot both take the name.
        Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!lock.Valid()) throw EInstanceNameError("Cannot open " + lockPath + ": " + ErrorText(errno));
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return nullptr;
            throw EInstanceNameError("Cannot lock " + lockPath + ": " + ErrorText(errno));
        }
        if (ConnectTo(socketPath).Live) return nullptr;
        if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT)
            throw EInstanceNameError("Cannot replace " + socketPath + ": " + ErrorText(errno));
        sockaddr_un address;
        FillAddress(socketPath, address);
        Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!listener.Valid() || ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener.Get(), 16) != 0)
            throw EInstanceNameError("Cannot listen on " + socketPath + ": " + ErrorText(errno));
        auto state = std::make_shared<HolderState>();
        state->handler = std::move(handler);
        return std::make_unique<SocketClaim>(loop, std::move(state), std::move(lock), std::move(listener), socketPath);
    }

private:
    // The folder, made private to the user: others may neither see the names nor put sockets
    // there.
    std::string Folder() {
        std::string folder = folder_.empty() ? GetUserFolders().runtime : folder_;
        ::mkdir(folder.c_str(), 0700);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            throw EInstanceNameError("The runtime folder " + folder + " is not a folder of this user");
        if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
            throw EInstanceNameError("Cannot make " + folder + " private: " + ErrorText(errno));
        return folder;
    }

    std::string SocketPath(const std::string& name) {
        const std::string path = Folder() + "/" + CheckedInstanceName(name) + ".sock";
        sockaddr_un address;
        if (!FillAddress(path, address))
            throw EInstanceNameError("The runtime folder's path is too long for a socket: " + path);
        return path;
    }

    std::string folder_;
};

}  // namespace

std::unique_ptr<InstanceNames> CreateSocketInstanceNames(const std::string& folder) {
    return std::make_unique<SocketNames>(folder);
}

}  // namespace qva::platform
