// object/event.h: event numbering, CEvent (the bound code of one event), the lookup of a
// handler along the parent chain, performing events on instances with the current-event
// bookkeeping, the nesting limit and the room-change filter, and the display names of events.
#pragma once
#include "core/event_state.h"

#include <cstdint>

struct CCode;
struct CGameObject;
struct CInstance;

enum : int32_t {
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TRIGGER = 11,
    EV_CLEANUP = 12,
    EV_GESTURE = 13,
    EV_PRE_CREATE = 14,
    EV_TIMELINE = 100000,
};
enum : int32_t { EV_STEP_NORMAL = 0, EV_STEP_BEGIN = 1, EV_STEP_END = 2 };

// Nested performs allowed before the recursion error.
constexpr int32_t kPerformDepthLimit = 32;
extern const char kPerformRecursionText[];

struct CEvent {
    CCode* code = nullptr;
    const void* owner = nullptr;  // set when bound; an event is present only then

    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    // Binds the event to a code entry (nothing when the game binds no code or index < 0).
    bool Init(int32_t codeIndex);
    // Nothing to compile in a compiled game.
    bool Compile() { return true; }
};

// The event being performed is g_CurrentEvent (core/event_state.h): dispatch fills it.
// Nesting counter of performs.
int32_t Event_PerformDepth();

// The nearest present handler from an object up its parents (and collision ancestors).
CEvent* FindEventHandler(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* owner);
// Runs an event's code.
void ExecuteEventCode(CEvent* event, CInstance* self, CInstance* other);
// Performs without / with the room-change filter.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
void PerformEventChecked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// PerformEventChecked with self's own object; nothing for a null self.
void PerformEventOnInstance(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// The dispatch pass over one object's own instances (see Object_Lists_Dispatch): each live
// instance created up to stamp, with the room-change filter.
void PerformEventOnOwnInstances(CGameObject* object, int32_t type, int32_t subtype, int64_t stamp);
// Performs on every live instance of the active list (no room change pending).
void PerformEventAll(int32_t type, int32_t subtype);

// Display names (formatted texts share one buffer the next call overwrites).
const char* GetEventName(int32_t type, int32_t subtype);
const char* GetEventShortName(int32_t type, int32_t subtype);
const char* GetKeyName(int32_t key);
const char* GetMouseEventName(int32_t n);
const char* GetOtherEventName(int32_t n);
const char* GetAsyncEventName(int32_t n);
const char* GetStepEventName(int32_t n);
