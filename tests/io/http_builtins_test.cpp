// tests/io/http_builtins_test.cpp: the HTTP builtins against the loopback test server: ids,
// text, file and buffer results, refused URLs and headers, progress, and failed transfers.
#include "support/async_events.h"
#include "builtin_fixture.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "io/async_map.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "support/http_test_server.h"

#include <cstring>

namespace {

// Answers every path; a few paths answer specially.
HttpTestResponse Serve(const HttpTestRequest& rq)
{
    HttpTestResponse r;
    r.headers = {{"X-Path", rq.target}};
    // The length 5 is passed explicitly because a plain literal would end at its zero byte and
    // give only "ab".
    if (rq.target == "/zero")
        r.body = std::string("ab\0cd", 5);
    else if (rq.target == "/drip") {
        r.body = std::string(6000, 'd');
        // Pauses between the pieces keep the transfer open long enough for progress events to be
        // raised before the final one.
        r.pieces = 3;
        r.pieceDelayMs = 250;  // long enough for a loaded machine to pump between pieces
    } else if (rq.target == "/big")
        r.body = std::string(200000, 'g');
    else
        r.body = rq.method + " " + rq.target + " " + rq.body + (rq.headers.count("x-key") ? " " + rq.headers.at("x-key") : "");
    return r;
}

// Each test gets its own loopback server and a running event recorder. Builtins start requests,
// WaitFor pumps until the results are in, and ResultFor picks one by the id the builtin returned.
class HttpBuiltins : public BuiltinTest {
protected:
    HttpBuiltins() : server_(Serve) { AsyncEvents_Start(); }
    ~HttpBuiltins() override
    {
        // Requests go first because one in flight can still hold a buffer, which buffer_free_all
        // then releases. server_ is a member, so it outlives this body and is still there while
        // requests are freed.
        Async_FreeAll();
        AsyncEvents_Stop();
        buffer_free_all();
    }
    // The final (non-progress) events.
    static std::vector<AsyncEvent> Results()
    {
        std::vector<AsyncEvent> out;
        // Status 1 marks a progress event; 0 and -1 are final. Events with no status at all are
        // skipped too.
        for (const AsyncEvent& e : AsyncEvents())
            if (e.num.count("status") && e.num.at("status") != 1)
                out.push_back(e);
        return out;
    }
    // Pumps until n results arrived.
    static bool WaitFor(size_t n)
    {
        // The lambda below captures nothing, so the wanted count reaches it through a static that
        // is set again on every call.
        static size_t want;
        want = n;
        // Both conditions must hold: enough results recorded and no request still pending.
        return AsyncEvents_PumpUntil([] { return Results().size() >= want && Async_PendingCount() == 0; });
    }
    // The result whose "id" is id.
    static AsyncEvent ResultFor(double id)
    {
        for (const AsyncEvent& e : Results())
            if (e.num.at("id") == id)
                return e;
        // ADD_FAILURE doesn't stop the test, so an empty event is returned and the caller's own
        // checks go on to run against it.
        ADD_FAILURE() << "no result for id " << id;
        return {};
    }
    HttpTestServer server_;
};

TEST_F(HttpBuiltins, GetAndPostGiveConsecutiveIdsAndTextResults)
{
    double a = Numeric("http_get", server_.url("/a"));
    double b = Numeric("http_post_string", server_.url("/b"), "k=v");
    EXPECT_EQ(b, a + 1);
    ASSERT_TRUE(WaitFor(2));
    AsyncEvent ea = ResultFor(a), eb = ResultFor(b);
    EXPECT_EQ(ea.subtype, 62);
    // The trailing space is expected: Serve joins method, target and body with spaces, and a GET
    // has an empty body.
    EXPECT_EQ(ea.text["result"], "GET /a ");
    EXPECT_EQ(ea.text["url"], server_.url("/a"));
    EXPECT_EQ(ea.num["http_status"], 200);
    EXPECT_EQ(ea.num["status"], 0);
    EXPECT_EQ(eb.text["result"], "POST /b k=v");
    EXPECT_GE(ea.num["response_headers"], 0);
}

TEST_F(HttpBuiltins, ResponseHeadersCanBeReadDuringTheEvent)
{
    // Static so that the lambda can use it without a capture; cleared first because it keeps its
    // value if the test runs again in the same process.
    static std::string seen;
    seen.clear();
    // The event map holds the headers as a number, the handle of a second map, so two lookups are
    // needed. They are made inside the performer, while the event's map is the current one.
    Async_SetEventPerformer([](int) {
        CDS_Map* m = GetDsMap(Async_CurrentMap());
        Val key("response_headers"), name("X-Path");
        DsMapNode* n = m ? m->Find(&key.v) : nullptr;
        CDS_Map* headers = n ? GetDsMap(int(n->value.val)) : nullptr;
        DsMapNode* h = headers ? headers->Find(&name.v) : nullptr;
        if (h)
            seen = StringOf(&h->value);
    });
    Call("http_get", server_.url("/h"));
    AsyncEvents_PumpUntil([] { return !seen.empty(); });
    EXPECT_EQ(seen, "/h");
}

TEST_F(HttpBuiltins, RefusedUrlsStartNothing)
{
    for (const char* url : {"ftp://127.0.0.1/x", "HTTP://127.0.0.1/x", "file:///etc/passwd", ""})
        EXPECT_EQ(Numeric("http_get", url), -1) << url;
    EXPECT_EQ(Numeric("http_get", 5), -1);  // not a string
    EXPECT_EQ(Numeric("http_get_file", "ftp://x", "f.txt"), -1);
    // One processing pass gives a wrongly queued request the chance to show itself before the
    // checks for no events and nothing pending.
    Async_ProcessRequests();
    EXPECT_TRUE(AsyncEvents().empty());
    EXPECT_EQ(Async_PendingCount(), 0);
}

TEST_F(HttpBuiltins, FileResultsStayInsideTheSaveArea)
{
    double id = Numeric("http_get_file", server_.url("/f"), "downloads/deep/f.txt");
    EXPECT_TRUE(std::filesystem::is_directory(Save("downloads/deep")));  // made before the transfer
    ASSERT_TRUE(WaitFor(1));
    AsyncEvent e = ResultFor(id);
    EXPECT_EQ(e.num["status"], 0);
    EXPECT_EQ(e.text["result"], Save("downloads/deep/f.txt"));
    EXPECT_EQ(ReadFileText(Save("downloads/deep/f.txt")), "GET /f ");

    // A name that climbs out of the save area, an absolute one and an empty one are each refused
    // with -1.
    for (const char* name : {"../escape.txt", "/tmp/escape.txt", ""})
        EXPECT_EQ(Numeric("http_get_file", server_.url("/f"), name), -1) << name;
    EXPECT_FALSE(Exists(Tmp("escape.txt")));
}

TEST_F(HttpBuiltins, RequestWithTextBufferAndHeaderBodies)
{
    int headers = AsyncMap_New();
    AsyncMap_AddText(headers, "X-Key", "secret", 6);
    double text = Numeric("http_request", server_.url("/t"), "PUT", headers, "body");

    int sent = int(Numeric("buffer_create", 16, buffer_grow, 1));
    Call("buffer_write", sent, buffer_string, "from buffer");
    // -1 means no header map and is accepted, whereas 9999 further down names a map that doesn't
    // exist and makes the call fail.
    double fromBuffer = Numeric("http_request", server_.url("/s"), "POST", -1, sent);

    // Created as fixed with 2 bytes, yet the response brings 5. The checks below expect all 5 in
    // it, so the created size must not cut the response.
    int into = int(Numeric("buffer_create", 2, buffer_fixed, 1));
    double toBuffer = Numeric("http_request", server_.url("/zero"), "GET", -1, into);
    // The refused delete leaves the buffer alive for the response. Once the request has let go of
    // it, the same call near the end succeeds and buffer_get returns null.
    Call("buffer_delete", into);  // held until the response is in
    EXPECT_TRUE(errors_.Contains("Cannot delete buffer, it's in use by 1 others"));

    double cut = Numeric("http_get", server_.url("/zero"));
    ASSERT_TRUE(WaitFor(4));
    EXPECT_EQ(ResultFor(text).text["result"], "PUT /t body secret");
    EXPECT_EQ(ResultFor(fromBuffer).text["result"], "POST /s from buffer");
    AsyncEvent b = ResultFor(toBuffer);
    EXPECT_EQ(b.num["status"], 0);
    EXPECT_EQ(b.num["result"], 5);  // the position after the bytes
    EXPECT_EQ(b.num["sizeDownloaded"], 5);
    IBuffer* buf = buffer_get(into);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf->m_pAlignedData), 5), std::string("ab\0cd", 5));  // whole
    EXPECT_EQ(ResultFor(cut).text["result"], "ab");  // a text stops at the zero byte
    Call("buffer_delete", into);
    EXPECT_EQ(buffer_get(into), nullptr);

    // The length 14 takes in the CR LF inside the value. Sent as it is, it would begin a second
    // header line, so the whole request is refused.
    AsyncMap_AddText(headers, "X-Bad", "a\r\nInjected: 1", 14);
    EXPECT_EQ(Numeric("http_request", server_.url("/t"), "GET", headers, "x"), -1);
    EXPECT_EQ(Numeric("http_request", server_.url("/t"), "GET", 9999, "x"), -1);  // no such map
    AsyncMap_Destroy(headers);
}

TEST_F(HttpBuiltins, ProgressWhileReceivingAndLargeBodies)
{
    double drip = Numeric("http_get", server_.url("/drip"));
    double big = Numeric("http_get", server_.url("/big"));
    ASSERT_TRUE(WaitFor(2));
    int progress = 0;
    // Matching on the id keeps progress events of the large transfer, which runs at the same time,
    // out of the count.
    for (AsyncEvent& e : AsyncEvents())
        if (e.num["status"] == 1 && e.num["id"] == drip) {
            ++progress;
            EXPECT_EQ(e.num["contentLength"], 6000);
            EXPECT_GT(e.num["sizeDownloaded"], 0);
            EXPECT_EQ(e.text["url"], server_.url("/drip"));
        }
    // Only a lower bound is checked, because the number of progress events depends on how the
    // pumping falls between the pieces.
    EXPECT_GE(progress, 1);
    EXPECT_EQ(ResultFor(drip).text["result"].size(), 6000u);
    EXPECT_EQ(ResultFor(big).text["result"].size(), 200000u);  // past the 131072-byte buffer
}

TEST_F(HttpBuiltins, FailedTransfersStillDeliverAFailure)
{
    std::string closed;
    {
        HttpTestServer gone(Serve);  // a port nothing listens on once it is gone
        closed = gone.url("/x");
    }
    double get = Numeric("http_get", closed);
    int into = int(Numeric("buffer_create", 4, buffer_grow, 1));
    double toBuffer = Numeric("http_request", closed, "GET", -1, into);
    double file = Numeric("http_get_file", closed, "failed.txt");
    ASSERT_TRUE(WaitFor(3));
    AsyncEvent e = ResultFor(get);
    EXPECT_EQ(e.num["status"], -1);
    EXPECT_FALSE(e.text["result"].empty());  // the error text
    EXPECT_EQ(ResultFor(toBuffer).num["status"], -1);
    // The size stays at the 4 bytes it was created with.
    EXPECT_EQ(buffer_get(into)->m_Size, 4);  // nothing copied in
    EXPECT_EQ(ResultFor(file).num["status"], -1);
    // A failed download leaves no file behind, not even an empty one.
    EXPECT_FALSE(Exists(Save("failed.txt")));
}

}  // namespace

// Number keys closer than the comparison precision: the header text takes each entry once
// (walking by key would find the first of them again and never end).
TEST_F(HttpBuiltins, HeaderKeysThatCompareEqualAreEachWrittenOnce)
{
    const int m = AsyncMap_New();
    RValue k1{}, k2{}, v{};
    rvalue_set_real(&k1, 1.0);
    rvalue_set_real(&k2, 1.000000001);
    rvalue_set_real(&v, 7);
    ASSERT_TRUE(GetDsMap(m)->Add(&k1, &v));
    ASSERT_TRUE(GetDsMap(m)->Add(&k2, &v));
    // The test needs this first: the map must hold both keys as separate entries although they
    // differ by only 0.000000001.
    ASSERT_EQ(GetDsMap(m)->Size(), 2);
    std::string text;
    ASSERT_TRUE(AsyncMap_HeaderText(m, &text));
    size_t lines = 0;
    // Each header ends in CR LF, so counting these pairs counts the lines; at + 2 steps past the
    // pair just found.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        lines++;
    EXPECT_EQ(lines, 2u) << text;
    AsyncMap_Destroy(m);
}

// A file-name component longer than the file system allows: no request is started.
TEST_F(HttpBuiltins, OverLongFileNameComponentStartsNothing)
{
    const std::string longPart(300, 'n');
    // 300 characters exceed the usual limit of 255 for one path component. The long part is tried
    // once as the file name and once as a folder, since folders are made before the transfer.
    for (const std::string& name : {longPart + ".txt", "d/" + longPart + "/f.txt"})
        EXPECT_EQ(Numeric("http_get_file", server_.url("/f"), name), -1) << name;
}
