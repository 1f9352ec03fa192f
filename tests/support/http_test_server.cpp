/*
 * Runs a loopback HTTP server on a background thread. The constructor binds an ephemeral port and
 * starts Serve, which polls the listener every 50 ms so it can notice stop_. Serve accepts clients
 * one at a time and hands each to Answer. Answer reads the request head, looks up the path in the
 * route table under the mutex, and writes a reply shaped by the route's fields. Routes may be
 * added while the thread runs; the destructor sets stop_ and joins the thread before closing the
 * listener.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qva::test {

HttpTestServer::HttpTestServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    int one = 1;
    // SO_REUSEADDR allows quick rebinding; port 0 lets the kernel pick a free port, which
    // getsockname reads back below.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0) {
        close(listener_);
        throw std::runtime_error("bind/listen");
    }
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once listener_ and port_ are set.
    thread_ = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
    // Serve sees the flag within one 50 ms poll; a stalling Answer checks it every 20 ms.
    stop_ = true;
    thread_.join();
    close(listener_);
}

void HttpTestServer::Route(const std::string& path, HttpRoute route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // A timeout or poll error just loops back to recheck stop_.
        if (poll(&p, 1, 50) <= 0) continue;
        int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

void HttpTestServer::Answer(int client) {
    std::string request;
    char buf[4096];
    // Reads until the blank line that ends the head, or 64 KiB; any body is ignored. Two seconds
    // of silence or a closed client abandon the request without counting it.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return;
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // Counted before the lookup, so 404 answers count too.
    ++requests_;
    size_t sp1 = request.find(' ');
    size_t sp2 = request.find(' ', sp1 + 1);
    // The path is the text between the first two spaces of the request line: "GET /a?b HTTP/1.0"
    // gives "/a?b", query included; with no space at all the path is empty and gets 404.
    std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    HttpRoute route{404, "not found", ""};
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find(path);
        if (it != routes_.end()) route = it->second;
    }
    // The reason phrase is always "X"; only the status code varies.
    std::string head = "HTTP/1.0 " + std::to_string(route.status) + " X\r\n";
    if (!route.omitLength) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    const std::string all = head + route.body;
    // Loops because send may write fewer bytes than asked; MSG_NOSIGNAL keeps a closed peer from
    // raising SIGPIPE.
    auto sendUpTo = [&](size_t& sent, size_t end) {
        while (sent < end) {
            ssize_t n = send(client, all.data() + sent, end - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    };
    size_t sent = 0;
    if (route.stallMs > 0) {
        // The head goes out with the first half of the body, by integer division (2 bytes of a
        // 5-byte body), and then the server waits up to stallMs in 20 ms steps.
        if (!sendUpTo(sent, head.size() + route.body.size() / 2)) return;
        for (int waited = 0; waited < route.stallMs && !stop_; waited += 20) {
            pollfd p{client, POLLIN, 0};
            // recv returning 0 or an error after the socket turns readable means the client
            // closed; any data it does send is discarded.
            if (poll(&p, 1, 20) > 0 && recv(client, buf, sizeof buf, 0) <= 0) return;  // the client left
        }
    }
    // Send failures are ignored here because the connection is closed right after.
    sendUpTo(sent, all.size());
}

}  // namespace qva::test
