// io/http_request.cpp: HTTP records and their glue to the platform's HTTP client. Progress
// and responses arrive on the main thread from Platform_HttpPoll and update the records under
// "HttpMutex".
#include "io/http_request.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "platform/http_client.h"

#include <algorithm>
#include <cstring>

namespace {

// Routes the client's reports to the records.
void Http_PlatformProgress(int id, int64_t newBytes, int64_t contentLength)
{
    HttpOnProgress(id, newBytes, contentLength);
}

// Routes the client's completions to the records.
void Http_PlatformResponse(int id, bool failed, int status, const char* body, size_t length, const char* headers,
                           const char* finalUrl)
{
    HttpOnResponse(body, int32_t(std::min<size_t>(length, size_t(kHttpMaxBody))), status, headers, id, finalUrl, failed);
}

// Installs the routes above once.
void Http_InstallHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    static const PlatformHttpHandlers handlers = {Http_PlatformProgress, Http_PlatformResponse};
    Platform_HttpSetHandlers(&handlers);
    installed = true;
}

// A new registered record (pushed at the head) with the HTTP receive buffer.
HTTP_REQ_CONTEXT* Http_NewRecord(const char* url, HttpMapProducer producer, HttpCompletion completion, void* userData)
{
    Http_InstallHandlers();
    HTTP_REQ_CONTEXT* r = new HTTP_REQ_CONTEXT;
    HttpContext_Register(r, url, kHttpReceiveCapacity, producer, completion, userData, false);
    return r;
}

// What a response hands to each record with its id.
struct Response {
    const void* bytes;
    int32_t length;
    int status;
    const char* headers;
    const char* finalUrl;
    bool failed;
};

// Replaces a record's receive buffer by one of n bytes, keeping up to keep bytes.
void Http_Reallocate(HTTP_REQ_CONTEXT* r, int32_t n, int32_t keep)
{
    unsigned char* block = static_cast<unsigned char*>(MEM_CALLOC(size_t(std::max(n, 1))));
    if (!block)
        return;
    if (r->receive && keep > 0)
        std::memcpy(block, r->receive, size_t(std::min({keep, r->capacity, n})));
    MemFree(r->receive);
    r->receive = block;
    r->capacity = n;
}

// Completes one record.
void Http_Complete(HTTP_REQ_CONTEXT* r, void* user)
{
    const Response* res = static_cast<const Response*>(user);
    r->state = kHttpStateFinished;
    r->httpStatus = res->status;
    r->failed = res->failed;
    ParseHttpHeaders(r, res->headers);
    if (res->finalUrl && res->finalUrl[0]) {
        MemFree(r->url);
        r->url = String_Duplicate(res->finalUrl);
    }
    if (res->bytes) {
        if (r->capacity < res->length)
            Http_Reallocate(r, res->length, 0);
        int32_t n = std::min(res->length, r->capacity);
        if (n > 0)
            std::memcpy(r->receive, res->bytes, size_t(n));
        r->received = n;
    }
}

// Progress of one record.
struct Progress {
    int64_t newBytes;
    int64_t contentLength;
};
// Moves one receiving record on.
void Http_Progress(HTTP_REQ_CONTEXT* r, void* user)
{
    const Progress* p = static_cast<const Progress*>(user);
    if (!r->active || r->state == kHttpStateFinished)
        return;
    if (r->state == kHttpStateStarted)
        r->state = kHttpStateReceiving;
    r->received = int32_t(std::min<int64_t>(int64_t(r->received) + std::max<int64_t>(p->newBytes, 0), kHttpMaxBody));
    // The announced length sizes the buffer only within the body limit.
    if (p->contentLength >= 0 && p->contentLength <= kHttpMaxBody) {
        r->contentLength = int32_t(p->contentLength);
        if (r->capacity < r->contentLength)
            Http_Reallocate(r, r->contentLength, r->received);
    }
}

}  // namespace

// Letter case counts.
bool Http_IsWebUrl(const char* url)
{
    return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// The record comes first, so the transfer is tagged with its id.
int HttpGet(const char* url, HttpMapProducer producer, HttpCompletion completion, void* userData)
{
    HTTP_REQ_CONTEXT* r = Http_NewRecord(url, producer, completion, userData);
    int id = r->id;
    Platform_HttpGet(url, id);
    return id;
}

// As HttpGet, as a POST.
int HttpPost(const char* url, const char* body, HttpMapProducer producer, HttpCompletion completion, void* userData)
{
    HTTP_REQ_CONTEXT* r = Http_NewRecord(url, producer, completion, userData);
    int id = r->id;
    Platform_HttpPost(url, body, id);
    return id;
}

// As HttpGet, with a method, headers and an optional body.
int HttpRequest(const char* url, const char* method, const char* headers, const char* body, HttpMapProducer producer,
                HttpCompletion completion, void* userData)
{
    HTTP_REQ_CONTEXT* r = Http_NewRecord(url, producer, completion, userData);
    int id = r->id;
    Platform_HttpRequest(url, method, headers, body, id);
    return id;
}

// Completes every record with the id.
void HttpOnResponse(const void* bytes, int32_t length, int status, const char* headers, int id, const char* finalUrl,
                    bool failed)
{
    Response res{bytes, std::max(length, 0), status, headers, finalUrl, failed};
    Async_ForEachWithId(id, Http_Complete, &res);
}

// Moves every record with the id on.
void HttpOnProgress(int id, int64_t newBytes, int64_t contentLength)
{
    Progress p{newBytes, contentLength};
    Async_ForEachWithId(id, Http_Progress, &p);
}
