// tests/support/async_events.h: records the asynchronous events performed by the request pass,
// with a copy of each event's async_load map.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AsyncEvent {
    int subtype;
    std::map<std::string, std::string> text;  // string entries
    std::map<std::string, double> num;        // number entries (int64 ones converted)
    std::map<std::string, int64_t> i64;       // int64 entries, every bit kept
};

// Installs the recorder as the event performer and clears what it recorded.
void AsyncEvents_Start();
// Removes the recorder.
void AsyncEvents_Stop();
// Everything recorded since the start.
std::vector<AsyncEvent>& AsyncEvents();
// Runs the request pass until pred() holds or about ten seconds passed; pred's last answer.
bool AsyncEvents_PumpUntil(bool (*pred)());
