// core/event_state.h: the event being performed (kept by event dispatch, read by the error
// reporter). Valid only while a handler runs; outside it holds what the last restore left.
#pragma once

// The event type of a timeline moment (number = the moment's step, object = the timeline).
constexpr int kEventTypeTimeline = 100000;
// The event type of a shader compilation.
constexpr int kEventTypeShader = -1;

struct EventState {
    int type;         // event type (0 create ... , 100000 timeline moment, -1 shader)
    int number;       // event number (subtype), or the moment's step
    int objectIndex;  // object index, or the timeline index of a moment
    int actionIndex;  // never advanced in this runtime: stays 0
};

extern EventState g_CurrentEvent;
