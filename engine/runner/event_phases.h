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
// The asynchronous phase: finished requests of the request list (io/async_request.h) build
// their map and perform their event.
void Run_AsyncQueue();
// Runs one timeline moment on an instance (nothing while a room change is pending).
void PerformTimelineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
