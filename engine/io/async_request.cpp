// io/async_request.cpp: the request list, registration and release of records, posted events,
// response headers, and the frame's asynchronous phase.
#include "io/async_request.h"

#include "core/mem.h"
#include "core/mutex.h"
#include "core/string_util.h"
#include "ds/ds_handles.h"
#include "io/async_map.h"
#include "io/buffer_table.h"
#include "platform/http_client.h"

#include <cstring>
#include <string>

namespace {
HTTP_REQ_CONTEXT* s_head = nullptr;
int32_t s_nextId = 0;
// Performs nothing until the objects area installs its dispatch to instances.
void PerformNothing(int) {}
void (*s_default)(int subtype) = PerformNothing;
void (*s_perform)(int subtype) = PerformNothing;

// "HttpMutex", made on first use.
Mutex& Async_Mutex()
{
    static Mutex* m = new Mutex("HttpMutex");
    return *m;
}

// What a posted event carries.
struct PostedEvent {
    int map;
    int subtype;
    int buffer;
};

// Hands a posted map over as async_load.
int Posted_Producer(HTTP_REQ_CONTEXT*, void* user, int* outMap)
{
    PostedEvent* p = static_cast<PostedEvent*>(user);
    *outMap = p->map;
    p->map = -1;  // the phase destroys it from now on
    return p->subtype;
}

// Frees what a posted event still holds.
void Posted_Completion(HTTP_REQ_CONTEXT* r)
{
    PostedEvent* p = static_cast<PostedEvent*>(r->userData);
    if (!p)
        return;
    if (p->map >= 0)
        AsyncMap_Destroy(p->map);
    if (p->buffer >= 0)
        buffer_free(p->buffer);
    delete p;
    r->userData = nullptr;
}

// Performs an asynchronous event with map as async_load, then destroys the map.
void Async_Perform(int subtype, int map)
{
    g_AsyncLoadMap = map;
    if (subtype >= 60)
        s_perform(subtype);
    if (g_AsyncLoadMap >= 0)
        AsyncMap_Destroy(g_AsyncLoadMap);
    g_AsyncLoadMap = -1;
}
}  // namespace

// Releases the base record's resources.
HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() { HttpContext_Release(this); }

// Under "HttpMutex", then DsMutex.
void HttpContext_Register(HTTP_REQ_CONTEXT* r, const char* url, int32_t capacity, HttpMapProducer producer,
                          HttpCompletion completion, void* userData, bool append)
{
    MutexGuard lock(Async_Mutex());
    DsLockGuard ds;
    r->active = 1;
    r->state = kHttpStateStarted;
    r->producer = producer;
    r->completion = completion;
    r->userData = userData;
    r->url = url ? String_Duplicate(url) : nullptr;
    r->httpStatus = 200;
    r->kindWord = 0;
    r->received = 0;
    r->contentLength = -1;
    r->capacity = 0;
    if (capacity > 0) {
        r->receive = static_cast<unsigned char*>(MEM_ALLOC(size_t(capacity)));
        if (r->receive) {
            std::memset(r->receive, 0xFF, size_t(capacity));
            r->capacity = capacity;
        }
    }
    if (append && s_head) {
        HTTP_REQ_CONTEXT* tail = s_head;
        while (tail->next)
            tail = tail->next;
        tail->next = r;
        r->next = nullptr;
    } else {
        r->next = s_head;
        s_head = r;
    }
    r->id = s_nextId++;
    r->headerMap = AsyncMap_New();
}

// Under "HttpMutex"; the header map under DsMutex.
void HttpContext_Release(HTTP_REQ_CONTEXT* r)
{
    MutexGuard lock(Async_Mutex());
    MemFree(r->receive);
    r->receive = nullptr;
    r->capacity = 0;
    MemFree(r->url);
    r->url = nullptr;
    if (r->headerMap != -1) {
        DsLockGuard ds;
        AsyncMap_Destroy(r->headerMap);
        r->headerMap = -1;
    }
}

// A record finished at once, appended behind the ones posted before.
int PostAsyncEventWithBuffer(int map, int buffer, int subtype)
{
    HTTP_REQ_CONTEXT* r = new HTTP_REQ_CONTEXT;
    MutexGuard lock(Async_Mutex());
    HttpContext_Register(r, nullptr, 0, Posted_Producer, Posted_Completion, new PostedEvent{map, subtype, buffer},
                         true);
    r->state = kHttpStateFinished;
    return r->id;
}

// PostAsyncEventWithBuffer without a buffer.
int PostAsyncEvent(int map, int subtype) { return PostAsyncEventWithBuffer(map, -1, subtype); }

// Lines end at CR or LF; a line without ": " is ignored.
void ParseHttpHeaders(HTTP_REQ_CONTEXT* r, const char* headers)
{
    if (!headers || r->headerMap < 0)
        return;
    DsLockGuard ds;
    const char* p = headers;
    while (*p) {
        size_t n = std::strcspn(p, "\r\n");
        std::string line(p, n);
        size_t sep = line.find(": ");
        if (sep != std::string::npos)
            AsyncMap_AddText(r->headerMap, line.substr(0, sep).c_str(), line.c_str() + sep + 2,
                                     line.size() - sep - 2);
        p += n;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}

// Finished records are unlinked, their event performed and the record deleted; receiving ones report progress.
void Async_ProcessRequests()
{
    Platform_HttpPoll();
    MutexGuard lock(Async_Mutex());
    DsLockGuard ds;
    HTTP_REQ_CONTEXT* prev = nullptr;
    HTTP_REQ_CONTEXT* r = s_head;
    while (r) {
        if (!r->active) {
            prev = r;
            r = r->next;
            continue;
        }
        if (r->process)
            r->process(r);
        if (r->state == kHttpStateFinished) {
            HTTP_REQ_CONTEXT* next = r->next;
            if (prev)
                prev->next = next;
            else
                s_head = next;
            int map = -1;
            int subtype = r->producer ? r->producer(r, r->userData, &map) : 0;
            Async_Perform(subtype, map);
            if (r->completion)
                r->completion(r);
            delete r;
            // Records a handler linked meanwhile sit at the head or behind prev: go on from there.
            r = prev ? prev->next : s_head;
            continue;
        }
        if (r->state == kHttpStateReceiving && r->producer) {
            int map = AsyncMap_New();
            AsyncMap_AddReal(map, "id", r->id);
            AsyncMap_AddReal(map, "status", 1);
            AsyncMap_AddText(map, "url", r->url ? r->url : "", r->url ? std::strlen(r->url) : 0);
            AsyncMap_AddReal(map, "contentLength", r->contentLength);
            AsyncMap_AddReal(map, "sizeDownloaded", r->received);
            Async_Perform(kEvAsyncHttp, map);
        }
        prev = r;
        r = r->next;
    }
}

// Null restores the default performer.
void Async_SetEventPerformer(void (*perform)(int subtype)) { s_perform = perform ? perform : s_default; }

// Installs the default performer; an installed non-default one stays.
void Async_SetDefaultEventPerformer(void (*perform)(int subtype))
{
    if (s_perform == s_default)
        s_perform = perform;
    s_default = perform;
}

// The async_load variable.
int Async_CurrentMap() { return g_AsyncLoadMap; }

// Counts under "HttpMutex".
int Async_PendingCount()
{
    MutexGuard lock(Async_Mutex());
    int n = 0;
    for (HTTP_REQ_CONTEXT* r = s_head; r; r = r->next)
        ++n;
    return n;
}

// Runs each record's completion (no events) and cancels every transfer.
void Async_FreeAll()
{
    MutexGuard lock(Async_Mutex());
    while (HTTP_REQ_CONTEXT* r = s_head) {
        s_head = r->next;
        if (r->completion)
            r->completion(r);
        delete r;
    }
    Platform_HttpShutdown();
}

// Under "HttpMutex".
void Async_ForEachWithId(int id, void (*fn)(HTTP_REQ_CONTEXT*, void*), void* user)
{
    MutexGuard lock(Async_Mutex());
    for (HTTP_REQ_CONTEXT* r = s_head; r; r = r->next)
        if (r->id == id)
            fn(r, user);
}

// The next id.
int32_t Async_NextId() { return s_nextId; }

// Under "HttpMutex".
int32_t Async_TakeId()
{
    MutexGuard lock(Async_Mutex());
    return s_nextId++;
}
