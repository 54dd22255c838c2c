// runner/event_phases.h: the per-frame event phases: step events, alarms, timelines, motion,
// the position-dependent other events (outside room, boundary, outside and boundary of views),
// and the asynchronous events that deliver results of work done off the frame.
#pragma once
#include <cstdint>

struct CInstance;

// Step event n (0 step, 1 begin step, 2 end step).
void Run_StepEvents(int32_t n);
// Alarms 0 to 11: counted down, performed when they reach 0.
void Run_AlarmEvents();
// Advances every running timeline and performs the moments passed.
void Run_Timelines();
// Friction, gravity, paths (path end events) and position += speed; true when a physics world
// stepped instead.
bool Run_Motion(bool anyPath);
// Outside room, intersect boundary, outside view and intersect view boundary.
void Run_OtherEvents();
// The asynchronous request list: finished requests build their map and perform their event.
void Run_AsyncQueue();
// Performs asynchronous event n (60..75, not 65, 66 or 68) on every instance that has it.
void Run_AsyncEvent(int32_t n);
// Runs one timeline moment on an instance (nothing while a room change is pending).
void PerformTimelineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);

// One asynchronous request. Producers on other threads append records and set their status
// under the request-list lock; the frame consumes them.
struct AsyncRequest {
    AsyncRequest* next = nullptr;
    bool active = true;
    int32_t status = 3;  // 3 in progress, 7 finished
    // Builds async_load (a ds_map handle written to *map) and returns the event number.
    int32_t (*buildResult)(AsyncRequest* request, void* user, int32_t* map) = nullptr;
    void (*cleanUp)(AsyncRequest* request) = nullptr;
    void (*perFrame)(AsyncRequest* request) = nullptr;
    void* user = nullptr;
    const char* url = nullptr;
    int32_t id = 0;
    int32_t contentLength = 0;
    int32_t downloaded = 0;
    virtual ~AsyncRequest() = default;
};

// Appends a request (any thread); the list owns it from then on.
void Async_Add(AsyncRequest* request);
// Sets a request's status under the list lock (any thread).
void Async_SetStatus(AsyncRequest* request, int32_t status);
// Deletes every request (shut-down).
void Async_FreeAll();

// What the asynchronous phase needs of the data structures (ds_map); installed by that area.
struct AsyncMapServices {
    int32_t (*createProgressMap)(const AsyncRequest* request);  // {"id", "status" 1, "url", ...}
    void (*destroyMap)(int32_t map);
    void (*lock)();    // the data-structure lock, taken after the request-list lock
    void (*unlock)();
};
void Async_SetMapServices(const AsyncMapServices* services);
