// builtins/debug_builtins.cpp: show_debug_message (the value's text on the output console, long
// texts in 1023-character pieces), show_debug_overlay, debug_event (keyword switches),
// debug_get_callstack, the alarm builtins, the game speed (the main timing record's rate), the
// native window and context handles, and the stubs of this platform.
#include "builtins/debug_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/stack_trace.h"
#include "core/string_builder.h"
#include "core/value_text.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr size_t kPiece = 1023;

// show_debug_message(value).
void F_ShowDebugMessage(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    std::string text;
    if (rvalue_kind(&a[0]) == VALUE_STRING) {
        text = a[0].pStr && a[0].pStr->m_text ? a[0].pStr->m_text : "";
    } else {
        char* buffer = nullptr;
        int32_t capacity = 0;
        char* cursor = nullptr;
        rvalue_to_text(&cursor, &buffer, &capacity, &a[0]);
        text = buffer ? buffer : "";
        MemFree(buffer);
    }
    Debug_WriteMessage(text.c_str());
    if (Debug_EventTagsOn())
        Debug_AddEventTag(1, "%s", text.c_str());
}

// Whether text starts with the first n characters of word.
bool Prefix(const char* text, const char* word, size_t n) { return std::strncmp(text, word, n) == 0; }

// debug_event(text): keyword switches, the first match acting.
void F_DebugEvent(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const char* s = arg_string(a, 0);
    if (!s)
        s = "";
    MemTraceEvent("%s", s);
    if (Prefix(s, "DumpMemory", 6))
        MemDumpTotal();
    else if (Prefix(s, "VMTraceOn", 9))
        g_DebugSwitches.vmTrace = true;
    else if (Prefix(s, "VMTraceOff", 10))
        g_DebugSwitches.vmTrace = false;
    else if (Prefix(s, "VMBadRefsIgnore", 15))
        g_DebugSwitches.badRefsIgnore = true;
    else if (Prefix(s, "VMBadRefsCrash", 14))
        g_DebugSwitches.badRefsIgnore = false;
    else if (Prefix(s, "MultithreadGCOn", 15))
        g_DebugSwitches.multithreadGC = true;
    else if (Prefix(s, "MultithreadGCOff", 15))
        g_DebugSwitches.multithreadGC = false;
    if (Debug_EventTagsOn())
        Debug_AddEventTag(1, "%s", s);
}

// debug_get_callstack(): one element per frame of the call stack (at least one): the callers of
// the innermost frame, innermost caller first, as "name:line+1" (the name alone where the line
// is unknown); the last element stays the number 0.
void F_DebugGetCallstack(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    int32_t n = 0;
    for (const StackFrame* f = g_StackTraceHead; f; f = f->prev)
        n++;
    if (n < 1)
        n = 1;
    r->kind = VALUE_ARRAY;
    r->flags = 0;
    r->pArr = RefArray_Create(r);
    RefArray_GrowRows(r->pArr, 1);
    RefArray_GrowRow(r->pArr, 0, n);
    RValue* cells = r->pArr->rows[0].cells;
    StringBuilder text;
    int32_t k = 0;
    for (const StackFrame* f = g_StackTraceHead ? g_StackTraceHead->prev : nullptr; f; f = f->prev, k++) {
        if (f->line < 0) {
            RValue_SetString(&cells[k], f->name);
        } else {
            text.Clear();
            text.Append(f->name);
            text.Append(":");
            StringBuilder_AppendInt(&text, f->line + 1);
            RValue_SetString(&cells[k], text.Text());
        }
    }
}

// alarm_set(n, value) on the caller; n outside 0..11 ignored.
void F_AlarmSet(RValue*, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    const int32_t n = arg_int32(a, 0), value = arg_int32(a, 1);
    if (CInstance* i = Instance_FromBase(self))
        CInstance::SetAlarm(i, n, value);
}

// alarm_get(n): -1 outside 0..11.
void F_AlarmGet(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue* a)
{
    const int32_t n = arg_int32(a, 0);
    CInstance* i = Instance_FromBase(self);
    rvalue_set_real(r, i ? CInstance::GetAlarm(i, n) : -1);
}

// window_handle(): the game window.
void F_WindowHandle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_ptr(r, Platform_Window_NativeHandle(), false);
}

// window_device(): the window's OpenGL context.
void F_WindowDevice(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_ptr(r, Platform_Window_GLContext(), false);
}

// The builtins that do nothing on this platform.
void F_Nothing(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}

// game_set_speed(value, type): 0 frames per second, 1 microseconds per frame.
void F_GameSetSpeed(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const double value = arg_real(a, 0);
    const int32_t type = arg_int32(a, 1);
    if (!(value >= 0)) {
        Error_Show("game_set_speed() - game time can't run backwards", false);
        return;
    }
    if (value == 0)
        Timing_SetFrameRate(&g_GameTiming, 0);
    else if (type == 0)
        Timing_SetFrameRate(&g_GameTiming, value);
    else if (type == 1)
        Timing_SetFrameRate(&g_GameTiming, 1000000.0 / value);
}

// game_get_speed(type): 0 while the rate is not above 0.
void F_GameGetSpeed(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t type = arg_int32(a, 0);
    const double rate = g_GameTiming.rate;
    rvalue_set_real(r, !(rate > 0) ? 0 : type == 0 ? rate : 1000000.0 / rate);
}
}  // namespace

// "%s\n" up to 1024 characters, else 1023-character pieces and the remainder with the break.
void Debug_WriteMessage(const char* text)
{
    size_t left = std::strlen(text);
    if (left > kPiece + 1) {
        while (left > kPiece) {
            g_OutputConsole->Output("%.*s", int(kPiece), text);
            text += kPiece;
            left -= kPiece;
        }
    }
    g_OutputConsole->Output("%s\n", text);
}

// Registers the debug and alarm builtins.
void RegisterDebugBuiltins()
{
    register_builtin("window_handle", F_WindowHandle, 0);
    register_builtin("window_device", F_WindowDevice, 0);
    register_builtin("show_debug_message", F_ShowDebugMessage, 1);
    register_builtin("debug_event", F_DebugEvent, 1);
    register_builtin("debug_get_callstack", F_DebugGetCallstack, 0);
    register_builtin("set_program_priority", F_Nothing, 1);
    register_builtin("set_application_title", F_Nothing, 1);
    register_builtin("alarm_set", F_AlarmSet, 2);
    register_builtin("alarm_get", F_AlarmGet, 1);
}

// Registers the clipboard stubs.
void RegisterClipboardBuiltins()
{
    register_builtin("clipboard_has_text", F_Nothing, 0);
    register_builtin("clipboard_set_text", F_Nothing, 1);
    register_builtin("clipboard_get_text", F_Nothing, 0);
}

// Registers the game speed builtins.
void RegisterGameSpeedBuiltins()
{
    register_builtin("game_set_speed", F_GameSetSpeed, 2);
    register_builtin("game_get_speed", F_GameGetSpeed, 2);
}
