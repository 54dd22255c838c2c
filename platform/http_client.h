// platform/http_client.h: the platform's HTTP client (libcurl). The engine starts transfers
// tagged with its request ids; Platform_HttpPoll, called on the main thread, moves them on and
// reports progress and completions through the handlers the engine installed.
#pragma once
#include <cstddef>
#include <cstdint>

// Callbacks into the engine, always run on the thread that calls Platform_HttpPoll.
struct PlatformHttpHandlers {
    // A GET transfer received newBytes more bytes; contentLength is the announced length or -1.
    void (*progress)(int id, int64_t newBytes, int64_t contentLength);
    // A transfer ended. failed: no complete HTTP response (the body is then the error text).
    // headers: the final response's header lines, each "Name: value\r\n"; finalUrl after redirects.
    void (*response)(int id, bool failed, int httpStatus, const char* body, size_t length,
                     const char* headers, const char* finalUrl);
};

// Limits every new transfer gets (defaults below); tests shorten them.
struct PlatformHttpLimits {
    long connectTimeoutMs;  // time allowed to connect
    long totalTimeoutMs;    // time allowed for the whole transfer
    int64_t maxBodyBytes;   // a longer response body fails the transfer
};
inline constexpr PlatformHttpLimits kPlatformHttpDefaultLimits = {15000, 120000, 64ll << 20};

// Installs the engine's callbacks (null handlers: completions are dropped).
void Platform_HttpSetHandlers(const PlatformHttpHandlers* handlers);
// Sets the limits of transfers started from now on.
void Platform_HttpSetLimits(const PlatformHttpLimits& limits);

// Starts a GET that reports progress.
void Platform_HttpGet(const char* url, int id);
// Starts a POST of body as "application/x-www-form-urlencoded".
void Platform_HttpPost(const char* url, const char* body, int id);
// Starts a request with a method, header lines ("Name: value" separated by CR LF; lines
// without ": " are skipped) and an optional body.
void Platform_HttpRequest(const char* url, const char* method, const char* headers, const char* body, int id);

// Moves every transfer on without blocking and delivers progress and completions.
void Platform_HttpPoll();
// Number of transfers started and not yet delivered.
int Platform_HttpActiveCount();
// Cancels every transfer without reporting it.
void Platform_HttpShutdown();
