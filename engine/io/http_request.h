// io/http_request.h: HTTP request records: the launchers that register a record and hand the
// transfer to the platform's HTTP client, and the entries through which the client reports
// progress and responses (on the main thread).
#pragma once
#include <cstddef>
#include <cstdint>

#include "io/async_request.h"

// Registers a GET record (receive buffer of 131072 bytes) and starts it; returns the id.
int HttpGet(const char* url, HttpMapProducer producer, HttpCompletion completion, void* userData);
// Registers a POST of body and starts it; returns the id.
int HttpPost(const char* url, const char* body, HttpMapProducer producer, HttpCompletion completion, void* userData);
// Registers a request with a method, header lines (CR LF separated) and an optional body; returns the id.
int HttpRequest(const char* url, const char* method, const char* headers, const char* body, HttpMapProducer producer,
                HttpCompletion completion, void* userData);

// A response (or failure) for the records with the id: finished, status, headers, final URL
// and the body bytes (the receive buffer grows to fit).
void HttpOnResponse(const void* bytes, int32_t length, int status, const char* headers, int id, const char* finalUrl,
                    bool failed);
// Progress of the records with the id: receiving, newBytes more bytes, the announced length
// (-1 unknown); the receive buffer grows to an announced length no larger than kHttpMaxBody.
void HttpOnProgress(int id, int64_t newBytes, int64_t contentLength);
// True when the URL begins with "http://" or "https://" (exact case).
bool Http_IsWebUrl(const char* url);
