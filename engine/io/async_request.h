// io/async_request.h: request records of work that finishes after the builtin that started
// it (HTTP transfers, buffer save/load groups, dialogs, audio groups, ...). Records live on one
// list guarded by "HttpMutex" (taken before DsMutex when both are needed). Once per frame
// Async_ProcessRequests turns every finished record into an asynchronous other event whose
// async_load is the map the record builds, then deletes the record.
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// The map of the asynchronous event being performed (the async_load variable), -1 outside one.
extern int32_t g_AsyncLoadMap;

// Builds the record's async_load map into *outMap and returns the event subtype (60..75;
// a lower number performs no event).
using HttpMapProducer = int (*)(HTTP_REQ_CONTEXT* request, void* userData, int* outMap);
// Runs after the event (frees what the user data holds).
using HttpCompletion = void (*)(HTTP_REQ_CONTEXT* request);
// Runs on every asynchronous pass for an active record, before its state is looked at.
using HttpProcessHook = void (*)(HTTP_REQ_CONTEXT* request);

// Record states.
enum : int32_t {
    kHttpStateStarted = 1,
    kHttpStateReceiving = 3,
    kHttpStateFinished = 7,
};

// Capacity of the receive buffer of an HTTP record, and the largest body a record accepts.
inline constexpr int32_t kHttpReceiveCapacity = 131072;
inline constexpr int32_t kHttpMaxBody = 64 << 20;

// Asynchronous event subtypes of other events.
enum : int {
    kEvAsyncHttp = 62,
    kEvAsyncDialog = 63,
    kEvAsyncSaveLoad = 72,
};

struct HTTP_REQ_CONTEXT {
    // Releases the record's resources (HttpContext_Release); derived records free theirs first.
    virtual ~HTTP_REQ_CONTEXT();

    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t active = 0;                  // set at registration; inactive records are skipped
    int32_t state = 0;                   // kHttpState*
    HttpMapProducer producer = nullptr;
    HttpCompletion completion = nullptr;
    HttpProcessHook process = nullptr;
    void* userData = nullptr;
    char* url = nullptr;                 // own copy; the final URL once the response arrived
    int32_t id = -1;                     // from the counter shared by every record
    int32_t httpStatus = 0;              // 200 at registration
    int32_t headerMap = -1;              // ds_map of the response headers
    int32_t kindWord = 0;                // 1 for dialog records
    unsigned char* receive = nullptr;    // receive buffer (filled with 0xFF at registration)
    int32_t capacity = 0;
    int32_t received = 0;                // bytes received
    int32_t contentLength = -1;          // announced length, -1 until known
    bool failed = false;                 // the transfer ended without a complete response
};

// Fills a new record (state started, HTTP status 200, a header map, the next id) and links it:
// appended at the tail when append is set and the list is not empty, else pushed at the head.
void HttpContext_Register(HTTP_REQ_CONTEXT* request, const char* url, int32_t capacity, HttpMapProducer producer,
                          HttpCompletion completion, void* userData, bool append);
// Frees the receive buffer, the URL and the header map (the record stays linked).
void HttpContext_Release(HTTP_REQ_CONTEXT* request);
// Registers a finished record that hands map over as async_load for the event subtype; the
// map is destroyed after the event. Safe from any thread. Returns the record's id.
int PostAsyncEvent(int map, int subtype);
// PostAsyncEvent that also deletes a buffer (by handle) after the event.
int PostAsyncEventWithBuffer(int map, int buffer, int subtype);
// Adds the "Name: value" lines of a header text to the record's header map (first value wins).
void ParseHttpHeaders(HTTP_REQ_CONTEXT* request, const char* headers);

// The frame's asynchronous phase: polls the HTTP client, then under "HttpMutex" and DsMutex
// performs the event of every finished record and a progress event (62) for every receiving
// one. Call once per frame on the main thread.
void Async_ProcessRequests();
// Installs what performs the asynchronous events (tests record them); null restores the default.
void Async_SetEventPerformer(void (*perform)(int subtype));
// Installs the default performer (the objects area's dispatch to instances, installed when the
// area starts; until then events perform nothing). A performer installed by
// Async_SetEventPerformer stays in place.
void Async_SetDefaultEventPerformer(void (*perform)(int subtype));
// The map of the asynchronous event being performed (async_load), -1 outside one.
int Async_CurrentMap();
// Records on the list.
int Async_PendingCount();
// The id the next registered request will receive (no id is taken).
int32_t Async_NextId();
// Takes the next id from the counter for a request that registers no record of its own.
int32_t Async_TakeId();
// Empties the list without performing anything (shut-down).
void Async_FreeAll();
// Runs fn(record, user) for every record with the id, under "HttpMutex".
void Async_ForEachWithId(int id, void (*fn)(HTTP_REQ_CONTEXT* request, void* user), void* user);
