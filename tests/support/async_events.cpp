// tests/support/async_events.cpp: the recording event performer of the tests.
#include "support/async_events.h"

#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "io/async_request.h"

#include <chrono>
#include <thread>

namespace {
std::vector<AsyncEvent> s_events;

// Copies async_load into a new recorded event.
void Record(int subtype)
{
    AsyncEvent e{subtype, {}, {}, {}};
    if (CDS_Map* m = GetDsMap(Async_CurrentMap()))
        for (DsMapNode* n = m->FindFirst(); n; n = m->FindNext(&n->key)) {
            std::string key = n->key.pStr && n->key.pStr->m_text ? n->key.pStr->m_text : "";
            if (rvalue_kind(&n->value) == VALUE_STRING) {
                e.text[key] = n->value.pStr && n->value.pStr->m_text ? n->value.pStr->m_text : "";
            } else if (rvalue_kind(&n->value) == VALUE_INT64) {
                e.i64[key] = n->value.v64;
                e.num[key] = double(n->value.v64);
            } else {
                e.num[key] = n->value.val;
            }
        }
    s_events.push_back(e);
}
}  // namespace

// Records from now on.
void AsyncEvents_Start()
{
    s_events.clear();
    Async_SetEventPerformer(Record);
}

// Back to the default performer.
void AsyncEvents_Stop() { Async_SetEventPerformer(nullptr); }

// The recorded events.
std::vector<AsyncEvent>& AsyncEvents() { return s_events; }

// Bounded in time: 30 seconds of wall-clock time, so a loaded machine (sanitizers, parallel
// tests) still sees slow transfers through.
bool AsyncEvents_PumpUntil(bool (*pred)())
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        Async_ProcessRequests();
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Async_ProcessRequests();
    return pred();
}
