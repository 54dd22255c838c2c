// object/event.cpp: CEvent binding, handler lookup, performing events and event names.
#include "object/event.h"

#include "object/builtin_vars.h"

#include "core/error.h"
#include "core/pending_room.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"

#include <cstdio>

const char kPerformRecursionText[] =
    "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting";

namespace {
const char kBoundMarker = 0;
int32_t g_PerformDepth = 0;
char g_NameBuffer[512];
char g_KeyBuffer[64];

// Whether the room-change filter lets an event through.
bool FilterAllows(CInstance* self, int32_t type)
{
    if (type == EV_CLEANUP)
        return !Error_GetCodeErrorFlag();
    if (Run_GetPendingRoom() == -1)
        return true;
    if (!(self && self->i_persistent) && !ActiveList_RoomIsPersistent())
        return false;
    return type <= 14 && ((0x4087u >> type) & 1u) != 0;
}
}  // namespace

// Deletes the owned code object.
CEvent::~CEvent() { delete code; }

// Binds to a code entry.
bool CEvent::Init(int32_t codeIndex)
{
    if (!ObjectSettings_BindsCode() || codeIndex < 0)
        return true;
    delete code;
    owner = &kBoundMarker;
    code = Code_New(codeIndex);
    return true;
}

// Nesting counter.
int32_t Event_PerformDepth() { return g_PerformDepth; }

// Handler lookup along the parent chain, then with the other object's ancestors.
CEvent* FindEventHandler(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* owner)
{
    if (type < 0 || type >= kEventTypeCount || subtype < 0)
        return nullptr;
    *owner = objectIndex;
    for (CGameObject* o = Object_Get(objectIndex); o;) {
        if (CEvent* e = o->GetEvent(type, subtype))
            return e;
        if (o->parentIndex < 0 || !(o = Object_Get(o->parentIndex)))
            break;
        *owner = o->index;
    }
    if (type == EV_COLLISION && Object_Exists(subtype)) {
        for (CGameObject* a = Object_Get(Object_Get(subtype)->parentIndex); a; a = Object_Get(a->parentIndex)) {
            *owner = objectIndex;
            for (CGameObject* o = Object_Get(objectIndex); o;) {
                if (CEvent* e = o->GetEvent(type, a->index))
                    return e;
                if (o->parentIndex < 0 || !(o = Object_Get(o->parentIndex)))
                    break;
                *owner = o->index;
            }
            if (a->parentIndex < 0)
                break;
        }
    }
    *owner = objectIndex;
    return nullptr;
}

// Runs an event's code.
void ExecuteEventCode(CEvent* event, CInstance* self, CInstance* other)
{
    const bool relative = g_ArgumentRelative;
    g_ArgumentRelative = false;
    ExecuteCode(self, other, event->code, nullptr, false);
    g_ArgumentRelative = relative;
}

namespace {
// Performs a resolved handler with the nesting limit and the current-event bookkeeping.
inline void PerformResolved(CEvent* e, int32_t owner, CInstance* self, CInstance* other, int32_t type,
                            int32_t subtype)
{
    if (g_PerformDepth++ >= kPerformDepthLimit) {
        runtime_error(kPerformRecursionText, true);
    } else {
        const EventState saved = g_CurrentEvent;
        g_CurrentEvent.type = type;
        g_CurrentEvent.number = subtype;
        g_CurrentEvent.objectIndex = owner;
        ExecuteEventCode(e, self, other);
        g_CurrentEvent = saved;
    }
    g_PerformDepth--;
}
}  // namespace

// Performs the nearest handler with the nesting limit.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype)
{
    int32_t owner;
    if (CEvent* e = FindEventHandler(objectIndex, type, subtype, &owner))
        PerformResolved(e, owner, self, other, type, subtype);
}

// Performs with the room-change filter.
void PerformEventChecked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype)
{
    if (!FilterAllows(self, type))
        return;
    PerformEvent(self, other, objectIndex, type, subtype);
}

// Performs on an instance with its own object.
void PerformEventOnInstance(CInstance* self, CInstance* other, int32_t type, int32_t subtype)
{
    if (self)
        PerformEventChecked(self, other, self->i_objindex, type, subtype);
}

namespace {
// One object's handler held across a dispatch pass: resolved once (again only when the object
// tables change), and its nesting level, current event and running code entered once and left
// around anything else that runs in the pass, so each instance costs one call.
struct HeldHandler {
    int32_t index, type, subtype;
    uint32_t generation = 0;
    CEvent* event = nullptr;
    int32_t owner = 0;
    bool entered = false;
    bool runs = false;   // the event has compiled code
    bool ready = false;  // entered with code, and no instance of this event type needs the filter's look
    EventState saved{};
    HeldCode run{};

    // Looks the handler up.
    void Resolve()
    {
        generation = g_ObjectHandlerGeneration;
        event = FindEventHandler(index, type, subtype, &owner);
    }
    // Enters the nesting level, the current event and the code, as PerformResolved does.
    void Enter()
    {
        g_PerformDepth++;
        saved = g_CurrentEvent;
        g_CurrentEvent.type = type;
        g_CurrentEvent.number = subtype;
        g_CurrentEvent.objectIndex = owner;
        runs = Code_Enter(&run, event->code);
        entered = true;
        ready = runs && type != EV_CLEANUP;
    }
    // Leaves what Enter entered.
    void Leave()
    {
        if (!entered)
            return;
        if (runs)
            Code_Leave(&run);
        g_CurrentEvent = saved;
        g_PerformDepth--;
        entered = ready = false;
    }
    // Whether an instance takes the short way: the handler entered with its code and still
    // current, the instance still of the object, no room change pending (so the filter lets
    // every instance through) and no stopped code around the pass.
    bool Ready(const CInstance* i) const
    {
        return ready && i->i_objindex == index && generation == g_ObjectHandlerGeneration &&
               Run_GetPendingRoom() == -1 && !Error_GetCodeStopped();
    }
    // The long way for an instance: the room-change filter, an object changed during the pass,
    // the handler looked up and entered again.
    [[gnu::noinline]] void Visit(CInstance* i)
    {
        if (!FilterAllows(i, type))
            return;
        if (i->i_objindex != index) {
            Leave();
            PerformEvent(i, i, i->i_objindex, type, subtype);
            return;
        }
        if (generation != g_ObjectHandlerGeneration) {
            Leave();
            Resolve();
        }
        if (!event)
            return;
        if (!entered)
            Enter();
        if (runs) {
            g_ArgumentRelative = false;
            Code_RunEntered(&run, i, i);
        } else {
            ExecuteEventCode(event, i, i);  // bytecode, or nothing to run
        }
    }
};
}  // namespace

// The object's own instances in list order, skipping marked, deactivated and newer ones, each
// through the room-change filter; an instance whose object changed during the pass takes the
// full lookup. At the nesting limit each instance reports it, as PerformEvent does.
void PerformEventOnOwnInstances(CGameObject* o, int32_t type, int32_t subtype, int64_t stamp)
{
    const InstanceArray& own = o->ownInstances;
    if (g_PerformDepth >= kPerformDepthLimit) {
        InstanceArray_ForEach(own, [&](CInstance* i) {
            if (!i->i_marked && !i->i_deactivated && i->i_createstamp <= stamp)
                PerformEventOnInstance(i, i, type, subtype);
        });
        return;
    }
    HeldHandler held{o->index, type, subtype};
    held.Resolve();
    // Each instance's code starts with the actions' relative flag clear; the pass restores it.
    const bool relative = g_ArgumentRelative;
    InstanceArray_ForEach(
        own,
        [&](CInstance* i) {
            if (i->i_marked || i->i_deactivated || i->i_createstamp > stamp)
                return;
            if (held.Ready(i)) {
                g_ArgumentRelative = false;
                Code_RunEnteredUnstopped(&held.run, i, i);
            } else {
                held.Visit(i);
            }
        },
        [](CInstance* ahead) { __builtin_prefetch(&ahead->i_createstamp); });
    held.Leave();
    g_ArgumentRelative = relative;
}

// Performs on every live instance of the active list.
void PerformEventAll(int32_t type, int32_t subtype)
{
    if (Run_GetPendingRoom() != -1 || !ActiveList_RoomExists())
        return;
    for (CInstance* i = ActiveList_First(); i;) {
        CInstance* next = i->i_next;
        if (!i->i_marked && !i->i_deactivated)
            PerformEventChecked(i, i, i->i_objindex, type, subtype);
        i = next;
    }
}

// "Begin", "End" or empty.
const char* GetStepEventName(int32_t n)
{
    return n == 1 ? "Begin" : n == 2 ? "End" : "";
}

// Key names.
const char* GetKeyName(int32_t key)
{
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        std::snprintf(g_KeyBuffer, sizeof g_KeyBuffer, "%c-key", char(key));
    else if (key >= 96 && key <= 105)
        std::snprintf(g_KeyBuffer, sizeof g_KeyBuffer, "Keypad-%d", key - 96);
    else if (key >= 112 && key <= 123)
        std::snprintf(g_KeyBuffer, sizeof g_KeyBuffer, "F%d", key - 111);
    else
        return "<unknown>";
    return g_KeyBuffer;
}

// Mouse event names (0..61).
const char* GetMouseEventName(int32_t n)
{
    static const char* const kFixed[] = {
        "Left Button", "Right Button", "Middle Button", "No Button", "Left Pressed", "Right Pressed",
        "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave"};
    static const char* const kGlob[] = {"Glob Left Button",    "Glob Right Button",   "Glob Middle Button",
                                        "Glob Left Pressed",   "Glob Right Pressed",  "Glob Middle Pressed",
                                        "Glob Left Released",  "Glob Right Released", "Glob Middle Released"};
    static const char* const kDirs[] = {"Left", "Right", "Up", "Down"};
    static char buffer[64];
    if (n >= 0 && n <= 11)
        return kFixed[n];
    if (n >= 50 && n <= 58)
        return kGlob[n - 50];
    if (n == 60)
        return "Mouse Wheel Up";
    if (n == 61)
        return "Mouse Wheel Down";
    for (int32_t pad = 1; pad <= 2; pad++) {
        const int32_t base = pad == 1 ? 16 : 31;
        if (n >= base && n < base + 4)
            std::snprintf(buffer, sizeof buffer, "Joystick %d %s", pad, kDirs[n - base]);
        else if (n >= base + 5 && n <= base + 12)
            std::snprintf(buffer, sizeof buffer, "Joystick %d Button %d", pad, n - base - 4);
        else
            continue;
        return buffer;
    }
    return "<unknown>";
}

// Other event names (0..58).
const char* GetOtherEventName(int32_t n)
{
    static const char* const kFixed[] = {"Outside Room", "Intersect Boundary", "Game Start",    "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    static char buffer[64];
    if (n >= 0 && n <= 9)
        return kFixed[n];
    if (n >= 10 && n <= 25)
        std::snprintf(buffer, sizeof buffer, "User Defined %d", n - 10);
    else if (n == 30)
        return "Close Button";
    else if (n >= 40 && n <= 47)
        std::snprintf(buffer, sizeof buffer, "Outside View %d", n - 40);
    else if (n >= 50 && n <= 57)
        std::snprintf(buffer, sizeof buffer, "Boundary View %d", n - 50);
    else if (n == 58)
        return "Animation Update";
    else
        return "<unknown>";
    return buffer;
}

// Async event names (60..75).
const char* GetAsyncEventName(int32_t n)
{
    static const char* const kNames[] = {"Image Loaded", "Sound Loaded", "HTTP",       "Dialog",
                                         "<unknown>",    "<unknown>",    "<unknown>",  "Cloud",
                                         "Networking",   "Steam",        "Social",     "Push",
                                         "Save-Load",    "Audio Recording", "Audio Playback", "System Event"};
    return n >= 60 && n <= 75 ? kNames[n - 60] : "<unknown>";
}

// Display names used in runtime error headers.
const char* GetEventName(int32_t type, int32_t subtype)
{
    char* b = g_NameBuffer;
    const size_t n = sizeof g_NameBuffer;
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(b, n, "Alarm Event for alarm %d", subtype); return b;
    case 3: std::snprintf(b, n, " Step Event%d", subtype); return b;
    case 4: std::snprintf(b, n, " Step Event%s", Object_GetName(subtype)); return b;
    case 5: std::snprintf(b, n, "%s%s%s", "Keyboard Event for ", GetKeyName(subtype), " Key"); return b;
    case 6: std::snprintf(b, n, "%s%s", "Mouse Event for ", GetMouseEventName(subtype)); return b;
    case 7:
        if (subtype >= 60)
            std::snprintf(b, n, "Async Event: %s", subtype <= 75 ? GetAsyncEventName(subtype) : "<unknown>");
        else
            std::snprintf(b, n, "%s%s", "Other Event: ", GetOtherEventName(subtype));
        return b;
    case 8: return "Draw Event";
    case 9: std::snprintf(b, n, "%s%s%s", "Key Press Event for ", GetKeyName(subtype), " Key"); return b;
    case 10: std::snprintf(b, n, "%s%s%s", "Key Release Event for ", GetKeyName(subtype), " Key"); return b;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
}

// Short names for diagnostic tools.
const char* GetEventShortName(int32_t type, int32_t subtype)
{
    char* b = g_NameBuffer;
    const size_t n = sizeof g_NameBuffer;
    switch (type) {
    case 0: return "Create";
    case 1: return "Destroy";
    case 2: std::snprintf(b, n, "Alarm %d", subtype); return b;
    case 3: std::snprintf(b, n, "%s%s", GetStepEventName(subtype), "Step"); return b;
    case 4: return Object_GetName(subtype);
    case 5: return GetKeyName(subtype);
    case 6: return GetMouseEventName(subtype);
    case 7: return subtype >= 60 ? GetAsyncEventName(subtype) : GetOtherEventName(subtype);
    case 8: return "Draw";
    case 9: std::snprintf(b, n, "press %s", GetKeyName(subtype)); return b;
    case 10: std::snprintf(b, n, "release %s", GetKeyName(subtype)); return b;
    case 14: return "PreCreate";
    default: return "<Unknown Event>";
    }
}
