// platform/http_client.cpp: HTTP transfers on one libcurl multi handle, driven from the main
// thread by Platform_HttpPoll. Only http and https are allowed, redirects included; TLS peers
// are verified; every transfer has connect and overall time-outs and a cap on its body size.
#include "platform/http_client.h"

#include <curl/curl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Transfer {
    CURL* easy = nullptr;
    int id = 0;
    bool wantProgress = false;
    bool tooLarge = false;
    int64_t maxBody = 0;
    int64_t reported = 0;        // body bytes already reported as progress
    std::string body;
    std::string headers;         // "Name: value\r\n" lines of the latest response
    curl_slist* headerList = nullptr;
    std::string failText;        // set when the transfer could not even start
    char error[CURL_ERROR_SIZE] = {};
};

CURLM* s_multi = nullptr;
std::vector<Transfer*> s_transfers;
PlatformHttpHandlers s_handlers = {nullptr, nullptr};
PlatformHttpLimits s_limits = kPlatformHttpDefaultLimits;

// Makes the multi handle (and initialises libcurl) on first use.
CURLM* Http_Multi()
{
    if (!s_multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_multi = curl_multi_init();
    }
    return s_multi;
}

// Appends body bytes, failing the transfer once the body would pass its cap.
size_t Http_OnBody(char* data, size_t size, size_t count, void* user)
{
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (int64_t(t->body.size() + n) > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes libcurl abort with a write error
    }
    t->body.append(data, n);
    return n;
}

// Trims blanks and line ends from both sides.
std::string Http_Trim(const char* p, size_t n)
{
    size_t a = 0;
    while (a < n && (p[a] == ' ' || p[a] == '\t' || p[a] == '\r' || p[a] == '\n'))
        ++a;
    while (n > a && (p[n - 1] == ' ' || p[n - 1] == '\t' || p[n - 1] == '\r' || p[n - 1] == '\n'))
        --n;
    return std::string(p + a, n - a);
}

// Keeps the header lines of the latest response (a status line starts a new response).
size_t Http_OnHeader(char* data, size_t size, size_t count, void* user)
{
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        t->headers.clear();
        return n;
    }
    const char* colon = static_cast<const char*>(std::memchr(data, ':', n));
    if (!colon)
        return n;
    std::string name = Http_Trim(data, size_t(colon - data));
    std::string value = Http_Trim(colon + 1, n - size_t(colon + 1 - data));
    if (!name.empty())
        t->headers += name + ": " + value + "\r\n";
    return n;
}

// True when a header piece or method can go on the wire as one line.
bool Http_IsOneLine(const std::string& s)
{
    return s.find_first_of("\r\n") == std::string::npos;
}

// A new transfer with the common options set; on failure its failText says why.
Transfer* Http_NewTransfer(const char* url, int id, bool wantProgress)
{
    Transfer* t = new Transfer;
    t->id = id;
    t->wantProgress = wantProgress;
    t->maxBody = s_limits.maxBodyBytes;
    s_transfers.push_back(t);
    if (!Http_Multi()) {
        t->failText = "HTTP client unavailable";
        return t;
    }
    t->easy = curl_easy_init();
    if (!t->easy) {
        t->failText = "HTTP client unavailable";
        return t;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url ? url : "");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s_limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, s_limits.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s_limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Http_OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, Http_OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    return t;
}

// Adds a header line to the transfer's list.
void Http_AddHeader(Transfer* t, const std::string& line)
{
    if (curl_slist* l = curl_slist_append(t->headerList, line.c_str()))
        t->headerList = l;
}

// Hands a prepared transfer to the multi handle (a transfer that failed to start waits for Poll).
void Http_Start(Transfer* t)
{
    if (!t->easy || !t->failText.empty())
        return;
    Http_AddHeader(t, "Expect:");  // no 100-continue round trip for bodies
    curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headerList);
    if (curl_multi_add_handle(s_multi, t->easy) != CURLM_OK)
        t->failText = "HTTP client could not start the transfer";
}

// Releases a transfer's handles and memory.
void Http_Free(Transfer* t)
{
    if (t->easy) {
        curl_multi_remove_handle(s_multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_slist_free_all(t->headerList);
    delete t;
}

// Takes a transfer off the active list.
void Http_Unlist(Transfer* t)
{
    for (size_t i = 0; i < s_transfers.size(); ++i)
        if (s_transfers[i] == t) {
            s_transfers.erase(s_transfers.begin() + long(i));
            return;
        }
}

// Reports the end of a transfer to the engine and frees it.
void Http_Deliver(Transfer* t, CURLcode result)
{
    long status = 0;
    const char* finalUrl = nullptr;
    if (t->easy) {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
    }
    std::string url = finalUrl ? finalUrl : "";
    bool failed = !t->failText.empty() || result != CURLE_OK;
    std::string text;
    if (failed) {
        if (!t->failText.empty())
            text = t->failText;
        else if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            text = "response body too large";
        else if (t->error[0])
            text = t->error;
        else
            text = "unknown error";
    }
    const std::string& body = failed ? text : t->body;
    if (s_handlers.response)
        s_handlers.response(t->id, failed, int(status), body.data(), body.size(), failed ? "" : t->headers.c_str(),
                            url.c_str());
    Http_Free(t);
}

}  // namespace

// Copies the handlers.
void Platform_HttpSetHandlers(const PlatformHttpHandlers* handlers)
{
    s_handlers = handlers ? *handlers : PlatformHttpHandlers{nullptr, nullptr};
}

// Applies to transfers started later.
void Platform_HttpSetLimits(const PlatformHttpLimits& limits) { s_limits = limits; }

// A GET with progress reports.
void Platform_HttpGet(const char* url, int id)
{
    Transfer* t = Http_NewTransfer(url, id, true);
    if (t->easy)
        curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    Http_Start(t);
}

// A form POST.
void Platform_HttpPost(const char* url, const char* body, int id)
{
    Transfer* t = Http_NewTransfer(url, id, false);
    if (t->easy) {
        const char* b = body ? body : "";
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(std::strlen(b)));
        curl_easy_setopt(t->easy, CURLOPT_COPYPOSTFIELDS, b);
        Http_AddHeader(t, "Content-Type: application/x-www-form-urlencoded");
    }
    Http_Start(t);
}

// Any method; HEAD asks for no body.
void Platform_HttpRequest(const char* url, const char* method, const char* headers, const char* body, int id)
{
    Transfer* t = Http_NewTransfer(url, id, false);
    std::string m = method ? method : "GET";
    if (m.empty() || !Http_IsOneLine(m) || m.find(' ') != std::string::npos)
        t->failText = "invalid HTTP method";
    if (t->easy && t->failText.empty()) {
        CURL* e = t->easy;
        if (m == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (m == "GET" && !body) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (body || m == "POST") {
                const char* b = body ? body : "";
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(std::strlen(b)));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, b);
            }
            if (m != "POST")
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
        }
        // Header pieces are separated by CR LF; a piece is sent only when it splits at ": "
        // into exactly a name and a value and holds no other line break.
        std::string all = headers ? headers : "";
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find("\r\n", start);
            std::string piece = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            size_t sep = piece.find(": ");
            if (sep != std::string::npos && sep > 0 && piece.find(": ", sep + 2) == std::string::npos &&
                Http_IsOneLine(piece))
                Http_AddHeader(t, piece);
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
    Http_Start(t);
}

// Progress first, then completions, each delivered once.
void Platform_HttpPoll()
{
    if (s_transfers.empty())
        return;
    int running = 0;
    if (s_multi)
        curl_multi_perform(s_multi, &running);

    // Progress of GET transfers that received bytes since the last poll.
    std::vector<Transfer*> snapshot = s_transfers;
    for (Transfer* t : snapshot) {
        if (!t->wantProgress || !t->easy || int64_t(t->body.size()) <= t->reported)
            continue;
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        int64_t fresh = int64_t(t->body.size()) - t->reported;
        t->reported = int64_t(t->body.size());
        if (s_handlers.progress)
            s_handlers.progress(t->id, fresh, length < 0 ? -1 : int64_t(length));
    }

    // Completions: transfers libcurl finished, then those that never started.
    std::vector<std::pair<Transfer*, CURLcode>> done;
    int left = 0;
    while (s_multi) {
        CURLMsg* msg = curl_multi_info_read(s_multi, &left);
        if (!msg)
            break;
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t)
            done.emplace_back(t, msg->data.result);
    }
    for (Transfer* t : snapshot)
        if (!t->failText.empty())
            done.emplace_back(t, CURLE_OK);
    for (auto& [t, result] : done) {
        Http_Unlist(t);
        Http_Deliver(t, result);
    }
}

// Transfers not yet delivered.
int Platform_HttpActiveCount() { return int(s_transfers.size()); }

// Frees every transfer and the multi handle.
void Platform_HttpShutdown()
{
    for (Transfer* t : s_transfers)
        Http_Free(t);
    s_transfers.clear();
    if (s_multi) {
        curl_multi_cleanup(s_multi);
        s_multi = nullptr;
    }
}
