// A tiny HTTP/1.0 server on 127.0.0.1 for tests: answers GET requests from a table of routes in a
// thread of its own, one connection at a time, and stops when destroyed.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qva::test {

struct HttpRoute {
    int status = 200;
    std::string body;
    std::string location;  // a Location header for redirects
    bool omitLength = false;  // no Content-Length: the body ends when the connection closes
    int stallMs = 0;          // after half of the body, wait this long (or until the client leaves)
};

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void Route(const std::string& path, HttpRoute route);
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    int Port() const { return port_; }
    // Requests served so far (any path).
    int Requests() const { return requests_.load(); }

private:
    void Serve();
    void Answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, HttpRoute> routes_;
    std::thread thread_;
};

}  // namespace qva::test
