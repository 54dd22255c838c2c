// tests/support/http_test_server.cpp: the loopback HTTP server of the tests (plain sockets).
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

// Listens on an ephemeral loopback port.
HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler))
{
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    // A server that fails to start stays a valid object: port_ remains 0, no thread runs, and the
    // destructor skips both the join and the close.
    if (listenFd_ < 0)
        return;
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, so listenFd_ and port_ are settled before another thread can read them.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// Stops accepting and joins every worker.
HttpTestServer::~HttpTestServer()
{
    // The flag must be set before the join, since acceptLoop runs until it sees it. Once that
    // thread has ended no worker can be added, so the list taken below is complete.
    stop_ = true;
    if (acceptThread_.joinable())
        acceptThread_.join();
    std::vector<std::thread> workers;
    {
        // The workers are joined outside the lock because serve takes mutex_ to record its
        // request; joining while holding it would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& t : workers)
        t.join();
    if (listenFd_ >= 0)
        close(listenFd_);
}

// The loopback URL of a path.
std::string HttpTestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// A copy under the lock.
std::vector<HttpTestRequest> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Accepts until stopped, one worker a connection.
void HttpTestServer::acceptLoop()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout bounds how long a quiet server takes to notice stop_.
        if (poll(&p, 1, 50) <= 0)
            continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

// Sends all of n bytes; false when the peer went away.
static bool SendAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        // send may take fewer bytes than asked, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Reads one request, answers it and closes.
void HttpTestServer::serve(int fd)
{
    // Each recv waits at most five seconds, so a silent client cannot hold up the destructor's
    // join forever.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string in;
    char buf[4096];
    size_t headEnd;
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t k = recv(fd, buf, sizeof buf, 0);
        // A connection that ends or times out before the blank line, or grows past 1 MiB without
        // one, is closed with no answer and no record.
        if (k <= 0 || in.size() > (1u << 20)) {
            close(fd);
            return;
        }
        in.append(buf, size_t(k));
    }
    HttpTestRequest req;
    std::string head = in.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // The target lies between the first and last space: in "GET /a HTTP/1.1" they are at 3 and 6,
    // giving the two characters "/a".
    size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    req.method = requestLine.substr(0, sp1);
    req.target = sp1 != std::string::npos && sp2 > sp1 ? requestLine.substr(sp1 + 1, sp2 - sp1 - 1) : "";
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        std::string line = head.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t v = line.find_first_not_of(' ', colon + 1);
            // A repeated header keeps its last value.
            req.headers[name] = v == std::string::npos ? "" : line.substr(v);
        }
        if (e == std::string::npos)
            break;
        pos = e + 2;
    }
    size_t want = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end())
        want = size_t(std::strtoull(it->second.c_str(), nullptr, 10));
    // The reads for the head may already have brought in part of the body.
    req.body = in.substr(headEnd + 4);
    while (req.body.size() < want) {
        ssize_t k = recv(fd, buf, sizeof buf, 0);
        if (k <= 0)
            break;
        req.body.append(buf, size_t(k));
    }
    {
        // Recorded before the answer goes out, so a client holding its response finds the request
        // in requests(). The lock ends before the handler runs, so handlers can overlap and call
        // requests() themselves.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
    }
    HttpTestResponse res = handler_(req);
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + res.reason + "\r\n";
    for (auto& [k, v] : res.headers)
        out += k + ": " + v + "\r\n";
    if (res.contentLength)
        out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    bool ok = SendAll(fd, out.data(), out.size());
    int pieces = res.pieces < 1 ? 1 : res.pieces;
    // Rounded up: 10 bytes in 3 pieces gives a step of 4 and sends 4, 4 and 2. With more pieces
    // than bytes the step is 1; an empty body gives 0, but the loop is then never entered.
    size_t step = (res.body.size() + size_t(pieces) - 1) / size_t(pieces);
    for (size_t off = 0; ok && off < res.body.size(); off += step) {
        if (off > 0 && res.pieceDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(res.pieceDelayMs));
        ok = SendAll(fd, res.body.data() + off, std::min(step, res.body.size() - off));
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}
