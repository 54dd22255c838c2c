// runner/input_phase.cpp: the keyboard and mouse event phases.
#include "runner/input_phase.h"

#include "graphics/viewport_map.h"
#include "input/io_state.h"
#include "io/profiler.h"
#include "object/event.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "runner/gestures.h"

namespace {
bool s_windowVisible = true;
// PerformUnder and the enter/leave test both read this stored point, so a handler that moves a
// view partway through the phase does not shift it for later events. A call to
// PerformMouseEventAtCursor from outside HandleMouse uses the point of the last phase that ran.
int32_t s_roomX = 0, s_roomY = 0;  // the pointer in the room, taken once per mouse phase

struct Performed {
    int32_t type, subtype;
};
// Performs the event on one instance.
void Perform(CInstance* i, void* user)
{
    const Performed* e = static_cast<const Performed*>(user);
    PerformEventOnInstance(i, i, e->type, e->subtype);
}
// Performs the event on an instance under the pointer.
void PerformUnder(CInstance* i, void* user)
{
    if (CInstance::CollisionPoint(i, true, float(s_roomX), float(s_roomY)))
        Perform(i, user);
}
}  // namespace

void Input_SetWindowVisible(bool visible) { s_windowVisible = visible; }
bool Input_WindowVisible() { return s_windowVisible; }

// Keyboard (5), key-press (9) and key-release (10) events.
void HandleKeyboard()
{
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    // Starts above subtypes 0 and 1, which the three dispatches after the loop use for "no key"
    // and "any key".
    for (int32_t key = 8; key < kIoKeys; key++) {
        // A press counts as held, so a key that goes down and up within one frame still gets its
        // keyboard event, followed by key-press and key-release.
        if (IO_KeyDown(key) || IO_KeyPressed(key)) {
            Object_Lists_Dispatch(EV_KEYBOARD, key);
            anyHeld = true;
            if (IO_KeyPressed(key)) {
                Object_Lists_Dispatch(EV_KEYPRESS, key);
                anyPressed = true;
            }
        }
        if (IO_KeyReleased(key)) {
            Object_Lists_Dispatch(EV_KEYRELEASE, key);
            anyReleased = true;
        }
    }
    // With only key 65 held from an earlier frame, the phase dispatches (5, 65), then (5, 1), (9,
    // 0) and (10, 0).
    Object_Lists_Dispatch(EV_KEYBOARD, anyHeld ? 1 : 0);
    Object_Lists_Dispatch(EV_KEYPRESS, anyPressed ? 1 : 0);
    Object_Lists_Dispatch(EV_KEYRELEASE, anyReleased ? 1 : 0);
}

// Event (6, subtype) on every instance.
void PerformMouseEvent(int32_t subtype) { Object_Lists_Dispatch(EV_MOUSE, subtype); }

// Event (6, subtype) on the instances under the pointer.
void PerformMouseEventAtCursor(int32_t subtype)
{
    Performed e{EV_MOUSE, subtype};
    Object_Lists_Visit(EV_MOUSE, subtype, PerformUnder, &e);
}

// Mouse enter (6, 10) and leave (6, 11).
void HandleMouseEnterLeave()
{
    const int64_t stamp = g_EventDispatchCounter++;
    auto evaluate = [](CInstance* i, void* user) {
        const int64_t s = *static_cast<const int64_t*>(user);
        // Skips instances created at or after this stamp, and those already evaluated through the
        // other list. A second evaluation would compare the new state with itself and wipe out the
        // change bits.
        if (i->i_createstamp >= s || i->i_mousestamp == int32_t(s))
            return;
        i->i_mousestamp = int32_t(s);  // found through both lists: evaluated once
        const int32_t r = CInstance::CollisionPoint(i, true, float(s_roomX), float(s_roomY)) ? 1 : 2;
        // The low two bits hold the state, 1 inside or 2 outside, and the next two hold which of
        // them changed. From outside (2) to inside gives (2 ^ 1) << 2 | 1 = 13, staying inside
        // gives 1, and leaving gives 14.
        i->i_mouseover = (((i->i_mouseover & 3) ^ r) << 2) | r;
    };
    int64_t s = stamp;
    Object_Lists_VisitAt(EV_MOUSE, 10, stamp, evaluate, &s);
    Object_Lists_VisitAt(EV_MOUSE, 11, stamp, evaluate, &s);
    // Events start only after both lists are evaluated, so a handler that moves instances cannot
    // change who entered or left this frame.
    Object_Lists_Visit(
        EV_MOUSE, 10,
        [](CInstance* i, void*) {
            // Bit 1 is "inside now" and bit 4 is "that bit changed": 13 passes, 1 does not. The
            // leave test uses 2 and 8 in the same way.
            if ((i->i_mouseover & 5) == 5)
                PerformEventOnInstance(i, i, EV_MOUSE, 10);
        },
        nullptr);
    Object_Lists_Visit(
        EV_MOUSE, 11,
        [](CInstance* i, void*) {
            if ((i->i_mouseover & 10) == 10)
                PerformEventOnInstance(i, i, EV_MOUSE, 11);
        },
        nullptr);
}

// The mouse phase.
void HandleMouse()
{
    ProfileSection mark(PROF_HANDLE_MOUSE);
    // Returns before the gesture step too, so a hidden window also leaves the stored pointer
    // position as it was.
    if (!s_windowVisible)
        return;
    Gesture_Update();
    s_roomX = GR_Window_ViewsMouseGetX(0);
    s_roomY = GR_Window_ViewsMouseGetY(0);
    // Button b gives subtype b - 1 under the pointer and 49 + b everywhere, so button 1 gives 0
    // and 50. Subtype 3 goes out only when none of the three is held or pressed.
    auto held = [] {
        bool any = false;
        for (int32_t b = 1; b <= 3; b++)
            if (IO_MouseDown(b, 0) || IO_MousePressed(b, 0)) {
                PerformMouseEventAtCursor(b - 1);
                PerformMouseEvent(49 + b);
                any = true;
            }
        if (!any)
            PerformMouseEventAtCursor(3);
    };
    // The setting only moves the held events: before the press events without layers, after them
    // with layers.
    const bool version2 = g_ObjectSettings.usesLayers;
    if (!version2)
        held();
    // Button 1 gives 4 under the pointer, then 12 and 53 everywhere. Subtype 12 goes out once per
    // pressed button, so two presses in one frame send it twice.
    for (int32_t b = 1; b <= 3; b++)
        if (IO_MousePressed(b, 0)) {
            PerformMouseEventAtCursor(3 + b);
            PerformMouseEvent(12);
            PerformMouseEvent(52 + b);
        }
    if (version2)
        held();
    for (int32_t b = 1; b <= 3; b++)
        if (IO_MouseReleased(b, 0)) {
            PerformMouseEventAtCursor(6 + b);
            PerformMouseEvent(13);
            PerformMouseEvent(55 + b);
        }
    HandleMouseEnterLeave();
    if (IO_WheelUp(0))
        PerformMouseEvent(60);
    if (IO_WheelDown(0))
        PerformMouseEvent(61);
}
