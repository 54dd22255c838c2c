// io/http_builtins.cpp: the HTTP builtins. Each returns the request id at once (-1 for a URL
// that is not http:// or https://); the result arrives as asynchronous event 62 whose map
// holds "id", "url", "result", "http_status", "response_headers" and "status" (0 success,
// -1 failure), with progress events while a GET receives.
#include "io/http_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "ds/ds_handles.h"
#include "io/async_map.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/http_request.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstring>
#include <string>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {

// The bytes received, bounded by what the receive buffer holds.
int32_t Http_ReceivedBytes(const HTTP_REQ_CONTEXT* r)
{
    return r->receive ? std::min(r->received, r->capacity) : 0;
}

// The entries every result map starts with: "id" and "url".
int Http_ResultMap(const HTTP_REQ_CONTEXT* r)
{
    int map = AsyncMap_New();
    AsyncMap_AddReal(map, "id", r->id);
    AsyncMap_AddText(map, "url", r->url ? r->url : "", r->url ? std::strlen(r->url) : 0);
    return map;
}

// Text result: the received bytes as text, cut at a zero byte and bounded by their length.
int Http_TextProducer(HTTP_REQ_CONTEXT* r, void*, int* outMap)
{
    int map = Http_ResultMap(r);
    int32_t n = Http_ReceivedBytes(r);
    AsyncMap_AddText(map, "result", reinterpret_cast<const char*>(r->receive), size_t(n));
    AsyncMap_AddReal(map, "http_status", r->httpStatus);
    AsyncMap_AddReal(map, "response_headers", r->headerMap);
    AsyncMap_AddReal(map, "status", !r->failed && n > 0 ? 0 : -1);
    *outMap = map;
    return kEvAsyncHttp;
}

// File result: a completed transfer's bytes written to the save-area path.
int Http_FileProducer(HTTP_REQ_CONTEXT* r, void* user, int* outMap)
{
    const char* path = static_cast<const char*>(user);
    int map = Http_ResultMap(r);
    bool written = !r->failed && WriteSaveFile(path, r->receive, Http_ReceivedBytes(r));
    AsyncMap_AddText(map, "result", path, std::strlen(path));
    AsyncMap_AddReal(map, "http_status", r->httpStatus);
    AsyncMap_AddReal(map, "response_headers", r->headerMap);
    AsyncMap_AddReal(map, "status", written ? 0 : -1);
    *outMap = map;
    return kEvAsyncHttp;
}

// Frees the path of a file result.
void Http_FileCompletion(HTTP_REQ_CONTEXT* r)
{
    MemFree(r->userData);
    r->userData = nullptr;
}

// The buffer a buffer result goes into, held (use count) until the result is delivered.
struct HttpTarget {
    int handle;
    IBuffer* buffer;
    // The buffer when it still has its handle; null after it was freed.
    IBuffer* Get() const { return buffer_get(handle) == buffer ? buffer : nullptr; }
};

// Buffer result: a completed transfer's bytes copied in at the buffer's position.
int Http_BufferProducer(HTTP_REQ_CONTEXT* r, void* user, int* outMap)
{
    HttpTarget* t = static_cast<HttpTarget*>(user);
    int map = Http_ResultMap(r);
    int32_t n = Http_ReceivedBytes(r);
    IBuffer* b = t->Get();
    int position = b ? b->m_Position : 0;
    bool ok = !r->failed && n > 0 && b;
    if (ok) {
        b->ReleaseUse();  // the buffer may grow for the response now
        t->buffer = nullptr;
        int end = b->CopyFromMemory(r->receive, n, 0, n, b->m_Position, true, false, false);
        if (end >= 0)
            position = b->Seek(buffer_seek_start, end);
    }
    AsyncMap_AddReal(map, "result", position);
    AsyncMap_AddReal(map, "http_status", r->httpStatus);
    AsyncMap_AddReal(map, "response_headers", r->headerMap);
    AsyncMap_AddReal(map, "contentLength", n);
    AsyncMap_AddReal(map, "sizeDownloaded", n);
    AsyncMap_AddReal(map, "status", ok ? 0 : -1);
    *outMap = map;
    return kEvAsyncHttp;
}

// Lets go of the target buffer of a buffer result.
void Http_BufferCompletion(HTTP_REQ_CONTEXT* r)
{
    HttpTarget* t = static_cast<HttpTarget*>(r->userData);
    if (t && t->buffer && t->Get())
        t->buffer->ReleaseUse();
    delete t;
    r->userData = nullptr;
}

// The URL argument when it is a string naming an http or https URL, else null.
const char* Http_UrlArg(RValue* args, int i)
{
    if (rvalue_kind(&args[i]) != VALUE_STRING)
        return nullptr;
    const char* url = arg_string(args, i);
    return Http_IsWebUrl(url) ? url : nullptr;
}

// http_get (URL): text result.
BUILTIN(F_HTTP_Get)
{
    const char* url = Http_UrlArg(args, 0);
    rvalue_set_real(result, url ? HttpGet(url, Http_TextProducer, nullptr, nullptr) : -1);
}

// http_post_string (URL, body): text result.
BUILTIN(F_HTTP_Post_String)
{
    const char* url = Http_UrlArg(args, 0);
    if (!url) {
        rvalue_set_real(result, -1);
        return;
    }
    const char* body = arg_string(args, 1);
    rvalue_set_real(result, HttpPost(url, body ? body : "", Http_TextProducer, nullptr, nullptr));
}

// http_get_file (URL, file name): the name must map inside the save area.
BUILTIN(F_HTTP_Get_File)
{
    rvalue_set_real(result, -1);
    const char* url = Http_UrlArg(args, 0);
    if (!url)
        return;
    const char* name = arg_string(args, 1);
    char path[SAVE_PATH_MAX];
    if (!SaveArea_MapForWrite(path, name)) {
        g_OutputConsole->Output("http_get_file: %s is not a file name inside the save area\n", name ? name : "");
        return;
    }
    CreateParentDirectory(path);
    rvalue_set_real(result, HttpGet(url, Http_FileProducer, Http_FileCompletion, String_Duplicate(path)));
}

// http_request (URL, method, header map, body text or buffer).
BUILTIN(F_HTTP_Request)
{
    rvalue_set_real(result, -1);
    const char* body = rvalue_kind(&args[3]) == VALUE_STRING ? arg_string(args, 3) : nullptr;
    int bufferHandle = body ? -1 : arg_int32(args, 3);
    std::string headers;
    if (!AsyncMap_HeaderText(arg_int32(args, 2), &headers)) {
        g_OutputConsole->Output("%s", "http_request: the header map is missing or a header holds a line break\n");
        return;
    }
    const char* url = Http_UrlArg(args, 0);
    if (!url)
        return;
    const char* method = arg_string(args, 1);
    if (body) {
        rvalue_set_real(result, HttpRequest(url, method, headers.c_str(), body, Http_TextProducer, nullptr, nullptr));
        return;
    }
    IBuffer* b = buffer_get(bufferHandle);
    if (!b) {
        Error_Formatted("Illegal Buffer Index %d", bufferHandle);
        return;
    }
    if (b->m_Position != 0) {
        // The buffer's bytes from its start, up to a zero byte or its end, are the body.
        std::string text(reinterpret_cast<const char*>(b->m_pAlignedData),
                         String_LengthBounded(reinterpret_cast<const char*>(b->m_pAlignedData), size_t(b->m_Size)));
        rvalue_set_real(result,
                        HttpRequest(url, method, headers.c_str(), text.c_str(), Http_TextProducer, nullptr, nullptr));
        return;
    }
    b->AddUse();
    HttpTarget* target = new HttpTarget{bufferHandle, b};
    rvalue_set_real(result,
                    HttpRequest(url, method, headers.c_str(), nullptr, Http_BufferProducer, Http_BufferCompletion, target));
}

}  // namespace

// The four HTTP builtins.
void RegisterHttpBuiltins()
{
    register_builtin("http_get", F_HTTP_Get, 1);
    register_builtin("http_get_file", F_HTTP_Get_File, 2);
    register_builtin("http_post_string", F_HTTP_Post_String, 2);
    register_builtin("http_request", F_HTTP_Request, 4);
}
