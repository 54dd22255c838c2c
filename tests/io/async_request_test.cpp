// tests/io/async_request_test.cpp: the request list (ids, posted events from other threads,
// subtypes below 60, header parsing) and the asynchronous buffer save and load groups.
#include "support/async_events.h"
#include "builtin_fixture.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "io/async_map.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_async.h"
#include "io/buffer_table.h"
#include "io/http_request.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/instance.h"
#include "support/object_world.h"

#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// Capturing starts before each test body. At teardown the leftover requests are freed while
// capturing is still on, so no request list is carried into the next test.
class AsyncList : public ::testing::Test {
protected:
    AsyncList() { AsyncEvents_Start(); }
    ~AsyncList() override
    {
        Async_FreeAll();
        AsyncEvents_Stop();
    }
};

// A map holding {"n": n}.
int MapWith(double n)
{
    // The handle's ownership passes on with the post: the tests never destroy these maps
    // themselves, they check that the dispatch did.
    int map = AsyncMap_New();
    AsyncMap_AddReal(map, "n", n);
    return map;
}

// Three posts, one from a worker thread, go through a single dispatch. The recorder keeps its own
// copy of the numbers, so n can still be read from the events after the maps are gone.
TEST_F(AsyncList, PostedEventsKeepTheirOrderAndTheirMapsDie)
{
    int first = PostAsyncEvent(MapWith(1), 70);
    // The map is made on the main thread and its handle kept, so only the post itself runs on the
    // worker and the handle can be looked up afterwards.
    int map2 = MapWith(2);
    int second = -1;
    std::thread worker([&] { second = PostAsyncEvent(map2, 75); });
    // Joining before the next post fixes the order and makes second readable here; without it
    // neither the id check nor the event order would be certain.
    worker.join();
    EXPECT_EQ(second, first + 1);  // one counter for every record
    int quiet = MapWith(3);
    PostAsyncEvent(quiet, 59);  // below 60: no event
    Async_ProcessRequests();
    auto& events = AsyncEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].subtype, 70);
    EXPECT_EQ(events[0].num["n"], 1);
    EXPECT_EQ(events[1].subtype, 75);
    EXPECT_EQ(events[1].num["n"], 2);
    // Both kinds of map must be gone: the one whose event ran and the one whose subtype 59 raised
    // none.
    EXPECT_EQ(GetDsMap(map2), nullptr);
    EXPECT_EQ(GetDsMap(quiet), nullptr);
    EXPECT_EQ(Async_PendingCount(), 0);
    // The current map is set only while an event runs; outside one it reads -1.
    EXPECT_EQ(Async_CurrentMap(), -1);
}

// A buffer posted with an event goes the way of the map: once the dispatch has run, its handle no
// longer resolves.
TEST_F(AsyncList, PostedBufferIsFreedAfterItsEvent)
{
    int b = buffer_new(4, buffer_fixed, 1);
    PostAsyncEventWithBuffer(MapWith(0), b, 68);
    Async_ProcessRequests();
    EXPECT_EQ(buffer_get(b), nullptr);
}

// The HTTP callbacks are called by hand, with no network: two progress reports, then the response,
// then the dispatch that removes the record.
TEST_F(AsyncList, ResponseHeadersAndBufferGrowth)
{
    // Once registered, the record is the list's to delete. The test must not touch r after
    // Async_ProcessRequests, which is why the header map's handle is copied out first.
    HTTP_REQ_CONTEXT* r = new HTTP_REQ_CONTEXT;
    HttpContext_Register(r, "http://x/", kHttpReceiveCapacity, nullptr, nullptr, nullptr, false);
    HttpOnProgress(r->id, 10, 200000);  // an announced length within the limit sizes the buffer
    EXPECT_EQ(r->state, kHttpStateReceiving);
    EXPECT_EQ(r->capacity, 200000);
    // The cast comes before the shift because 1 << 40 does not fit a 32-bit int. The refused
    // length still counts its bytes: 10 + 10 gives the 20 received below.
    HttpOnProgress(r->id, 10, int64_t(1) << 40);  // an absurd length does not
    EXPECT_EQ(r->capacity, 200000);
    EXPECT_EQ(r->received, 20);
    // The body is larger than the 200000 already reserved, so the response has to grow the buffer.
    // Received becomes 300000, replacing the 20 from progress and not adding to it.
    std::string body(300000, 'b');
    // Four header lines give two entries: the line without a colon is skipped, the second A is
    // dropped, and B splits at its first colon only, leaving "x: y". A bare \n ends a line as well
    // as \r\n does.
    HttpOnResponse(body.data(), int32_t(body.size()), 200, "A: 1\r\nno separator\r\nA: 2\nB: x: y\r\n", r->id,
                   "http://y/", false);
    EXPECT_EQ(r->state, kHttpStateFinished);
    EXPECT_EQ(r->received, 300000);
    EXPECT_EQ(r->capacity, 300000);
    EXPECT_STREQ(r->url, "http://y/");
    CDS_Map* headers = GetDsMap(r->headerMap);
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->Size(), 2);
    Val a("A"), bkey("B");
    EXPECT_EQ(StringOf(&headers->Find(&a.v)->value), "1");  // the first value wins
    EXPECT_EQ(StringOf(&headers->Find(&bkey.v)->value), "x: y");
    int map = r->headerMap;
    Async_ProcessRequests();  // no producer: no event, the record and its map go
    EXPECT_EQ(GetDsMap(map), nullptr);
    EXPECT_EQ(Async_PendingCount(), 0);
}

// The same dispatch with real instances: only the object that has an event for subtype 72 runs
// code, and that code can read the posted map.
TEST(AsyncDispatch, EventsReachInstancesWhoseObjectHasThem)
{
    ObjectWorld w;
    // Each triple is event type, subtype and code index, so code 1 belongs to subtype 72 and code
    // 2 to subtype 62, which is never posted.
    ASSERT_TRUE(w.Load({TestObject("listener", {{EV_OTHER, 72, 1}}), TestObject("deaf", {{EV_OTHER, 62, 2}})}));
    CInstance* listener = Instance_Create(0, 0, 0);
    Instance_Create(1, 0, 0);
    static double seen;
    // A static is initialised once per process, so it is set again here. It ends as -1 if the code
    // never ran, -2 if it ran without finding the map or key, and otherwise as the value of n.
    seen = -1;
    w.OnCode(1, [](QXObjectBase*, QXObjectBase*) {
        CDS_Map* m = GetDsMap(Async_CurrentMap());
        Val key("n");
        DsMapNode* n = m ? m->Find(&key.v) : nullptr;
        seen = n ? n->value.val : -2;
    });
    PostAsyncEvent(MapWith(5), 72);
    PostAsyncEvent(MapWith(6), 66);  // not an asynchronous event of the dispatch
    Async_ProcessRequests();
    ASSERT_EQ(w.runs().size(), 1u);
    EXPECT_EQ(w.runs()[0], (CodeRun{1, listener->i_id, listener->i_id, EV_OTHER, 72, 0}));
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(Async_CurrentMap(), -1);
}

// Pending loads hold their buffers, so teardown frees the requests first and the buffers last,
// with the save and load group state reset in between.
class AsyncSaveLoad : public BuiltinTest {
protected:
    AsyncSaveLoad() { AsyncEvents_Start(); }
    ~AsyncSaveLoad() override
    {
        Async_FreeAll();
        AsyncEvents_Stop();
        AsyncSaveLoad_Reset();
        buffer_free_all();
    }
    // A fixed buffer holding text.
    int BufferOf(const std::string& text)
    {
        // The buffer is exactly as long as the text, so the text must not be empty: buffer_create
        // refuses size 0. Copying straight into the data leaves the buffer's seek position alone.
        int b = int(Numeric("buffer_create", int(text.size()), buffer_fixed, 1));
        std::memcpy(buffer_get(b)->m_pAlignedData, text.data(), text.size());
        return b;
    }
};

// A save with no group open is a request of its own: the call returns its id, and the event
// carries the same id with status 1.
TEST_F(AsyncSaveLoad, SaveOutsideAGroupGoesToTheDefaultFolder)
{
    int b = BufferOf("0123456789");
    int id = int(Numeric("buffer_save_async", b, "slot.dat", 0, 10));
    ASSERT_GE(id, 0);
    Call("buffer_delete", b);  // the bytes were taken at the call
    // The call only queues the save; the file appears when the requests are processed.
    EXPECT_FALSE(Exists(Save("default/slot.dat")));
    Async_ProcessRequests();
    EXPECT_EQ(ReadFileText(Save("default/slot.dat")), "0123456789");
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].subtype, 72);
    EXPECT_EQ(AsyncEvents()[0].num["id"], id);
    EXPECT_EQ(AsyncEvents()[0].num["status"], 1);
    EXPECT_EQ(AsyncEvents()[0].num["error"], 0);
}

// Two saves to one name show the order: the later one is written first, so the earlier one is what
// remains. The file is replaced whole, as writing over the start of "second" would leave "firstd".
TEST_F(AsyncSaveLoad, GroupWritesNewestFirst)
{
    int a = BufferOf("first"), b = BufferOf("second");
    Call("buffer_async_group_begin", "slots");
    // Inside a group a save returns -1 even when accepted; the id comes from the group's end and
    // the group raises one event.
    EXPECT_EQ(Numeric("buffer_save_async", a, "same.txt", 0, 5), -1);
    EXPECT_EQ(Numeric("buffer_save_async", b, "same.txt", 0, 6), -1);
    int id = int(Numeric("buffer_async_group_end"));
    Async_ProcessRequests();
    EXPECT_EQ(ReadFileText(Save("slots/same.txt")), "first");
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].num["id"], id);
}

TEST_F(AsyncSaveLoad, LoadsGrowTheBufferOrFailTheRequest)
{
    Put(Save("default/ten.bin"), "abcdefghij");
    int b = BufferOf("wxyz");
    // Size -1 asks for the whole file. Ten bytes do not fit the four of this buffer, so it grows
    // to 10 although it was created as buffer_fixed.
    int id = int(Numeric("buffer_load_async", b, "ten.bin", 0, -1));
    Call("buffer_delete", b);  // held by the pending load
    EXPECT_TRUE(errors_.Contains("Cannot delete buffer, it's in use by 1 others"));
    Async_ProcessRequests();
    ASSERT_NE(buffer_get(b), nullptr);
    EXPECT_EQ(buffer_get(b)->m_Size, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer_get(b)->m_pAlignedData), 10), "abcdefghij");
    EXPECT_EQ(AsyncEvents().back().num["id"], id);
    EXPECT_EQ(AsyncEvents().back().num["status"], 1);

    Put(Save("plain.bin"), "PL");  // not in the group folder: the plain name is tried next
    // Two bytes placed at offset 1 of four leave the first and last dots untouched, giving ".PL.".
    int c = BufferOf("....");
    int plain = int(Numeric("buffer_load_async", c, "plain.bin", 1, -1));
    int missing = int(Numeric("buffer_load_async", c, "missing.bin", 0, -1));
    Async_ProcessRequests();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer_get(c)->m_pAlignedData), 4), ".PL.");
    // Events are matched by id, so the test does not depend on the order in which the two loads
    // finish. The recorder still holds the first load's event, hence three in total.
    for (AsyncEvent& e : AsyncEvents()) {
        if (e.num["id"] == plain) {
            EXPECT_EQ(e.num["status"], 1);
        }
        if (e.num["id"] == missing) {
            EXPECT_EQ(e.num["status"], 0);
        }
    }
    EXPECT_EQ(AsyncEvents().size(), 3u);
    Call("buffer_delete", c);  // nothing holds it any more
    EXPECT_EQ(buffer_get(c), nullptr);
}

// Each refused call must return -1, report its message and queue nothing.
TEST_F(AsyncSaveLoad, MisuseIsReported)
{
    struct Case {
        const char* builtin;
        double handle, offset, size;
        const char* message;
    } cases[] = {
        {"buffer_save_async", 77, 0, 1, "Illegal Buffer Index 77"},
        {"buffer_save_async", 0, 2, 10, "buffer_save_async: offset 2 and size 10 lie outside the buffer of 4 bytes"},
        {"buffer_save_async", 0, -1, 1, "lie outside the buffer"},
        {"buffer_load_async", 77, 0, -1, "Illegal Buffer Index 77"},
        {"buffer_load_async", 0, -3, -1, "buffer_load_async: offset -3 lies outside the buffer"},
    };
    // The cases name handle 0, so this must be the first buffer in an empty table; its four bytes
    // are the size quoted in the message.
    BufferOf("abcd");
    for (const Case& c : cases) {
        errors_.Clear();
        EXPECT_EQ(Numeric(c.builtin, c.handle, "x.bin", c.offset, c.size), -1);
        EXPECT_TRUE(errors_.Contains(c.message)) << c.message;
    }
    EXPECT_EQ(Async_PendingCount(), 0);

    errors_.Clear();
    Call("buffer_async_group_begin", "a/b");
    EXPECT_TRUE(errors_.Contains("Group name should not contain whitespace or slash characters."));
    Call("buffer_async_group_begin", "g");
    Call("buffer_async_group_begin", "h");
    EXPECT_TRUE(errors_.Contains("only one buffer group at a time"));
    // Ending an empty group reports an error but still closes it, which the next end shows by
    // finding no group. The refused "h" had left "g" open.
    Call("buffer_async_group_end");
    EXPECT_TRUE(errors_.Contains("no content in group to save"));
    errors_.Clear();
    Call("buffer_async_group_end");
    EXPECT_TRUE(errors_.Contains("no matching buffer_group_begin"));

    Call("buffer_async_group_begin", "mixed");
    Call("buffer_save_async", 0, "s.bin", 0, 1);
    errors_.Clear();
    // An accepted call in a group returns -1 too, so the message is what proves the refusal. The
    // save queued earlier survives it and is written.
    EXPECT_EQ(Numeric("buffer_load_async", 0, "l.bin", 0, -1), -1);
    EXPECT_TRUE(errors_.Contains("mixing async save and loads in the same group"));
    Call("buffer_async_group_end");
    Async_ProcessRequests();
    EXPECT_TRUE(Exists(Save("mixed/s.bin")));
}

// Options can be set with no group open. The result is 1 when one is taken and 0 when not;
// "savepadindex" answers like an unknown name.
TEST_F(AsyncSaveLoad, GroupOptions)
{
    EXPECT_EQ(Numeric("buffer_async_group_option", "showdialog", 1), 1);
    EXPECT_EQ(Numeric("buffer_async_group_option", "subtitle", "Saving"), 1);
    EXPECT_EQ(Numeric("buffer_async_group_option", "savepadindex", 2), 0);
    EXPECT_EQ(Numeric("buffer_async_group_option", "nonsense", 2), 0);
}

}  // namespace
