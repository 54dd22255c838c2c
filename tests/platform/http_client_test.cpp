// The libcurl client against the loopback test server: results, progress, limits and the
// protocol allow list.
#include "platform/http_client.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

// Runs real transfers against a local server and checks what the two registered handlers receive.
// A test starts requests under ids it picks, then calls Drain, which keeps polling while transfers
// are active. The handlers take no context argument, so they store what arrives in two global maps
// keyed by id, and the assertions read those maps afterwards. Ids repeat between tests, so the
// fixture empties the maps before each one.
struct Result {
    bool done = false, failed = false;
    int status = 0;
    std::string body, headers, url;
};
std::map<int, Result> g_results;
// One pair per progress call: the bytes new since the last call, then the full body length. The
// first halves therefore add up to the body size.
std::map<int, std::vector<std::pair<int64_t, int64_t>>> g_progress;

void OnProgress(int id, int64_t fresh, int64_t length) { g_progress[id].emplace_back(fresh, length); }

void OnResponse(int id, bool failed, int status, const char* body, size_t n, const char* headers, const char* url)
{
    Result& r = g_results[id];
    r.done = true;
    r.failed = failed;
    r.status = status;
    // The body is copied by its count, so it may contain zero bytes; headers and url are read as
    // null-terminated strings and must not be null.
    r.body.assign(body, n);
    r.headers = headers;
    r.url = url;
}

class PlatformHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_results.clear();
        g_progress.clear();
        PlatformHttpHandlers h{OnProgress, OnResponse};
        Platform_HttpSetHandlers(&h);
        // The last value caps the body at 1 << 20 = 1048576 bytes; the failure test sends twice
        // that.
        Platform_HttpSetLimits({2000, 5000, 1 << 20});
    }
    void TearDown() override
    {
        Platform_HttpShutdown();
        // Limits and handlers outlive a test, so both are put back for whatever runs next in the
        // process.
        Platform_HttpSetLimits(kPlatformHttpDefaultLimits);
        Platform_HttpSetHandlers(nullptr);
    }
    // Polls until every transfer is delivered (at most about ten seconds).
    static void Drain()
    {
        // Giving up after the last round reports nothing here; a stuck transfer shows only in the
        // caller's assertions.
        for (int i = 0; i < 2000 && Platform_HttpActiveCount() > 0; ++i) {
            Platform_HttpPoll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(PlatformHttp, GetDeliversBodyStatusHeadersAndProgress)
{
    HttpTestServer server([](const HttpTestRequest& rq) {
        HttpTestResponse r;
        r.status = 404;
        r.reason = "Not Found";
        r.headers = {{"X-One", "1"}, {"X-Two", "two words"}};
        r.body = std::string(3000, 'a') + rq.target;
        // Pauses between the pieces spread the arrival out, so that progress is reported more than
        // once.
        r.pieces = 3;
        r.pieceDelayMs = 60;
        return r;
    });
    Platform_HttpGet(server.url("/p").c_str(), 7);
    Drain();
    // Indexing creates an empty Result when nothing was delivered, which is why done is asserted
    // first.
    const Result& r = g_results[7];
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.failed);  // an HTTP error status is a completed transfer
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, std::string(3000, 'a') + "/p");
    EXPECT_NE(r.headers.find("X-One: 1\r\n"), std::string::npos);
    EXPECT_NE(r.headers.find("X-Two: two words\r\n"), std::string::npos);
    EXPECT_EQ(r.url, server.url("/p"));
    int64_t sum = 0;
    for (auto& [fresh, length] : g_progress[7]) {
        sum += fresh;
        // 3000 letters plus the two characters of "/p".
        EXPECT_EQ(length, 3002);
    }
    EXPECT_EQ(sum, 3002);
    EXPECT_GE(g_progress[7].size(), 2u);
}

TEST_F(PlatformHttp, PostAndRequestSendBodyMethodAndHeaderLines)
{
    HttpTestServer server([](const HttpTestRequest& rq) {
        HttpTestResponse r;
        r.body = rq.method + " " + rq.body;
        return r;
    });
    Platform_HttpPost(server.url("/post").c_str(), "a=1&b=2", 1);
    // The second line has no colon and the last has a second ": " in its value; both are dropped,
    // while X-C after the broken line still gets through.
    Platform_HttpRequest(server.url("/put").c_str(), "PUT", "X-A: 1\r\nbroken line\r\nX-C: 3\r\nX-D: x: y", "data", 2);
    Platform_HttpRequest(server.url("/del").c_str(), "DELETE", nullptr, nullptr, 3);
    Drain();
    EXPECT_EQ(g_results[1].body, "POST a=1&b=2");
    EXPECT_EQ(g_results[2].body, "PUT data");
    EXPECT_EQ(g_results[3].body, "DELETE ");
    EXPECT_TRUE(g_progress.empty());  // only GET reports progress
    for (const HttpTestRequest& rq : server.requests()) {
        if (rq.method == "POST") {
            EXPECT_EQ(rq.headers.at("content-type"), "application/x-www-form-urlencoded");
        }
        if (rq.method == "PUT") {
            EXPECT_EQ(rq.headers.at("x-a"), "1");
            EXPECT_EQ(rq.headers.at("x-c"), "3");
            EXPECT_EQ(rq.headers.count("x-d"), 0u);
        }
    }
}

TEST_F(PlatformHttp, FailuresAreReportedAsFailures)
{
    HttpTestServer server([&](const HttpTestRequest& rq) {
        HttpTestResponse r;
        if (rq.target == "/big")
            r.body = std::string(2 << 20, 'x');
        else if (rq.target == "/bigchunked") {
            r.body = std::string(2 << 20, 'x');
            // With no announced length, the excess can only be noticed by counting the bytes as
            // they arrive.
            r.contentLength = false;
        } else if (rq.target == "/ftp") {
            r.status = 302;
            // The first request is plain HTTP, so this checks that the protocol list also holds
            // for redirect targets.
            r.headers = {{"Location", "ftp://127.0.0.1/x"}};
        } else if (rq.target == "/slow") {
            r.body = "late";
            r.pieces = 2;
            // The 1200 ms gap outlasts the 500 ms time-out set below.
            r.pieceDelayMs = 1200;
        }
        return r;
    });
    Platform_HttpGet(server.url("/big").c_str(), 1);
    Platform_HttpGet(server.url("/bigchunked").c_str(), 2);
    Platform_HttpGet(server.url("/ftp").c_str(), 3);
    Platform_HttpSetLimits({2000, 500, 1 << 20});  // only the slow transfer gets the short time-out
    Platform_HttpGet(server.url("/slow").c_str(), 4);
    Platform_HttpGet("ftp://127.0.0.1/file", 5);
    // The line break would carry an extra header line into the request, so the method is refused.
    Platform_HttpRequest(server.url("/").c_str(), "GET\r\nX: 1", nullptr, nullptr, 6);
    Drain();
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(g_results[id].done);
        EXPECT_TRUE(g_results[id].failed);
        // On failure the body carries the error text instead of server data.
        EXPECT_FALSE(g_results[id].body.empty());
        EXPECT_TRUE(g_results[id].headers.empty());
    }
    EXPECT_EQ(g_results[1].body, "response body too large");
    EXPECT_EQ(g_results[2].body, "response body too large");
    EXPECT_EQ(g_results[6].body, "invalid HTTP method");
}

}  // namespace
