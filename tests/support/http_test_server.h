// tests/support/http_test_server.h: a tiny threaded HTTP/1.1 server on 127.0.0.1 for tests.
// Each connection carries one request and is closed after the response.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpTestRequest {
    std::string method, target, body;
    std::map<std::string, std::string> headers;  // names lower-cased
};

struct HttpTestResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool contentLength = true;  // announce the body length (else the close ends the body)
    int pieces = 1;             // the body is sent in this many pieces ...
    int pieceDelayMs = 0;       // ... with this pause before each piece after the first
};

class HttpTestServer {
public:
    using Handler = std::function<HttpTestResponse(const HttpTestRequest&)>;
    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // The port the server listens on (0 when it could not start).
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    // Every request served so far, in arrival order.
    std::vector<HttpTestRequest> requests() const;

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<HttpTestRequest> requests_;
};
