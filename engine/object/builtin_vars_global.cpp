// object/builtin_vars_global.cpp: the global list of builtin variables (ids 85 on): script
// arguments, value constants, the event being performed, the last error, the instances of the
// room and the input state. The variables whose state a higher area owns (rooms, views, run
// state, game identity, frame timing) are registered here in their place and given their
// access by that area (Variable_SetBuiltinAccess); until then they read as nothing.
#include "assets/font.h"
#include "object/active_list.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "object/script.h"

#include "core/error.h"
#include "core/event_state.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "core/utf8.h"
#include "graphics/viewport_map.h"
#include "input/io_state.h"

#include <cstdio>
#include <initializer_list>

bool g_ArgumentRelative = false;       // the relative flag of the legacy actions

namespace {
// Produces a number.
bool Num(RValue* r, double d)
{
    rvalue_set_real(r, d);
    return true;
}

// argumentN: the argument when the count is above N, else undefined.
bool GetArgumentN(int32_t n, int32_t index, RValue* r)
{
    if (Script_CurrentArgumentCount() > n) {
        RValue* args = Script_CurrentArguments();
        return Array_GetElement(r, &args[n], index);
    }
    rvalue_set_undefined(r);
    return true;
}

// argumentN = value (ignored beyond the current call's arguments).
bool SetArgumentN(int32_t n, int32_t index, RValue* v)
{
    if (n >= Script_CurrentArgumentCount())
        return false;
    Array_SetElement(&Script_CurrentArguments()[n], v, index);
    return true;
}

template <int N>
bool GetArg(QXObjectBase*, int32_t index, RValue* r)
{
    return GetArgumentN(N, index, r);
}
template <int N>
bool SetArg(QXObjectBase*, int32_t index, RValue* v)
{
    return SetArgumentN(N, index, v);
}

// argument[n]: a copy of argument n; an argument the call lacks is a fatal error.
bool Get_Argument(QXObjectBase*, int32_t index, RValue* r)
{
    if (index < 0 || index >= Script_CurrentArgumentCount()) {
        runtime_error("illegal access of argument, argument is not provided to script", true);
        rvalue_set_undefined(r);
        return true;
    }
    rvalue_assign(r, &Script_CurrentArguments()[index]);
    return true;
}

// argument[n] = value (n above 15 means argument 0).
bool SV_Argument(QXObjectBase*, int32_t index, RValue* v)
{
    const int32_t n = BuiltinVar_Element(index, 16);
    if (n >= Script_CurrentArgumentCount())
        return false;
    rvalue_assign(&Script_CurrentArguments()[n], v);
    return true;
}

bool Get_ArgumentCount(QXObjectBase*, int32_t, RValue* r) { return Num(r, Script_CurrentArgumentCount()); }
bool Get_ArgumentRelative(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_ArgumentRelative ? 1 : 0); }
bool Get_DebugMode(QXObjectBase*, int32_t, RValue* r) { return Num(r, 1); }
bool Get_Zero(QXObjectBase*, int32_t, RValue* r) { return Num(r, 0); }

// pointer_invalid and pointer_null.
bool Get_PointerInvalid(QXObjectBase*, int32_t, RValue* r)
{
    rvalue_set_ptr(r, reinterpret_cast<void*>(intptr_t(-1)), false);
    return true;
}
bool Get_PointerNull(QXObjectBase*, int32_t, RValue* r)
{
    rvalue_set_ptr(r, nullptr, false);
    return true;
}

// undefined.
bool Get_Undefined(QXObjectBase*, int32_t, RValue* r)
{
    rvalue_set_undefined(r);
    return true;
}

// instance_count and instance_id[n] over the active list.
bool Get_InstanceCount(QXObjectBase*, int32_t, RValue* r) { return Num(r, ActiveList_Count()); }
bool Get_InstanceId(QXObjectBase*, int32_t index, RValue* r)
{
    int32_t n = 0;
    for (CInstance* i = ActiveList_First(); i && index >= 0; i = i->i_next, n++)
        if (n == index)
            return Num(r, i->i_id);
    return Num(r, -4);
}

// The event being performed.
bool Get_EventType(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_CurrentEvent.type); }
bool Get_EventNumber(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_CurrentEvent.number); }
bool Get_EventObject(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_CurrentEvent.objectIndex); }

// The last error.
bool Get_ErrorOccurred(QXObjectBase*, int32_t, RValue* r) { return Num(r, Error_GetOccurred() ? 1 : 0); }
bool SV_ErrorOccurred(QXObjectBase*, int32_t, RValue* v)
{
    Error_SetOccurred(rvalue_real(v) >= 0.5);
    return true;
}
bool Get_ErrorLast(QXObjectBase*, int32_t, RValue* r)
{
    RValue_SetString(r, Error_GetLastError());
    return true;
}
// The last error shares the new string's text (a value that is not a string leaves none).
bool SV_ErrorLast(QXObjectBase*, int32_t, RValue* v)
{
    Error_ShareLastError(rvalue_kind(v) == VALUE_STRING ? v->pStr : nullptr);
    return true;
}

// The font texture page size.
bool Get_FontTexturePageSize(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_FontDynamicTextureSize); }
bool SV_FontTexturePageSize(QXObjectBase*, int32_t, RValue* v)
{
    g_FontDynamicTextureSize = BuiltinVar_Int(v);
    return true;
}

using ArgGetter = bool (*)(QXObjectBase*, int32_t, RValue*);
using ArgSetter = bool (*)(QXObjectBase*, int32_t, RValue*);
constexpr ArgGetter kArgGet[16] = {GetArg<0>, GetArg<1>, GetArg<2>,  GetArg<3>,  GetArg<4>,  GetArg<5>,
                                   GetArg<6>, GetArg<7>, GetArg<8>,  GetArg<9>,  GetArg<10>, GetArg<11>,
                                   GetArg<12>, GetArg<13>, GetArg<14>, GetArg<15>};
constexpr ArgSetter kArgSet[16] = {SetArg<0>, SetArg<1>, SetArg<2>,  SetArg<3>,  SetArg<4>,  SetArg<5>,
                                   SetArg<6>, SetArg<7>, SetArg<8>,  SetArg<9>,  SetArg<10>, SetArg<11>,
                                   SetArg<12>, SetArg<13>, SetArg<14>, SetArg<15>};

// Registers names whose access a higher area installs: until then read-only, no value.
void RegisterUnavailable(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        Variable_RegisterBuiltin(n, BuiltinVar_NotAvailable, nullptr);
}
}  // namespace

// Registers the global list in id order, ending with the platform's.
void RegisterGlobalBuiltins()
{
    Variable_RegisterBuiltin("argument_relative", Get_ArgumentRelative, nullptr);
    Variable_RegisterBuiltin("argument", Get_Argument, SV_Argument);
    for (int n = 0; n < 16; n++) {
        char name[24];
        std::snprintf(name, sizeof name, "argument%d", n);
        Variable_RegisterBuiltin(name, kArgGet[n], kArgSet[n]);
    }
    Variable_RegisterBuiltin("argument_count", Get_ArgumentCount, nullptr);
    Variable_RegisterBuiltin("debug_mode", Get_DebugMode, nullptr);
    Variable_RegisterBuiltin("pointer_invalid", Get_PointerInvalid, nullptr);
    Variable_RegisterBuiltin("pointer_null", Get_PointerNull, nullptr);
    Variable_RegisterBuiltin("undefined", Get_Undefined, nullptr);
    // Rooms, run state, game identity and directories: the rooms and game areas.
    RegisterUnavailable({"room", "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives",
                         "health", "game_id", "game_guid", "game_display_name", "game_project_name", "game_save_id",
                         "working_directory", "temp_directory", "program_directory"});
    Variable_RegisterBuiltin("instance_count", Get_InstanceCount, nullptr);
    Variable_RegisterBuiltin("instance_id", Get_InstanceId, nullptr);
    // Room, background and view variables: the rooms and views areas; input: the input area;
    // show/caption, frame rates and the clock: the run state and frame timing.
    RegisterUnavailable({"room_width", "room_height", "room_caption", "room_speed", "room_persistent",
                         "background_color", "background_showcolor", "background_colour", "background_showcolour",
                         "background_visible", "background_foreground", "background_index", "background_x",
                         "background_y", "background_width", "background_height", "background_htiled",
                         "background_vtiled", "background_xscale", "background_yscale", "background_hspeed",
                         "background_vspeed", "background_blend", "background_alpha", "view_enabled", "view_current",
                         "view_visible", "view_xview", "view_yview", "view_wview", "view_hview", "view_xport",
                         "view_yport", "view_wport", "view_hport", "view_angle", "view_hborder", "view_vborder",
                         "view_hspeed", "view_vspeed", "view_object", "view_surface_id", "view_camera"});
    RegisterInputVariables();
    RegisterUnavailable({"cursor_sprite", "show_score", "show_lives", "show_health", "caption_score", "caption_lives",
                         "caption_health", "fps", "fps_real", "current_time", "current_year", "current_month",
                         "current_day", "current_weekday", "current_hour", "current_minute", "current_second"});
    Variable_RegisterBuiltin("event_type", Get_EventType, nullptr);
    Variable_RegisterBuiltin("event_number", Get_EventNumber, nullptr);
    Variable_RegisterBuiltin("event_object", Get_EventObject, nullptr);
    Variable_RegisterBuiltin("event_action", Get_Zero, nullptr);
    Variable_RegisterBuiltin("secure_mode", Get_Zero, nullptr);
    Variable_RegisterBuiltin("error_occurred", Get_ErrorOccurred, SV_ErrorOccurred);
    Variable_RegisterBuiltin("error_last", Get_ErrorLast, SV_ErrorLast);
    Variable_RegisterBuiltin("application_surface", BuiltinVar_NotAvailable, nullptr);
    Variable_RegisterBuiltin("font_texture_page_size", Get_FontTexturePageSize, SV_FontTexturePageSize);
    RegisterOsBuiltins();
}

// The input variables over the frame input state: the mouse in the room, its buttons, the keys
// and the typed text.
void RegisterInputVariables()
{
    Variable_RegisterBuiltin("mouse_x", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, GR_Window_ViewsMouseGetX(0)); }, nullptr);
    Variable_RegisterBuiltin("mouse_y", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, GR_Window_ViewsMouseGetY(0)); }, nullptr);
    Variable_RegisterBuiltin(
        "mouse_button", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, IO_GetMouseButton(0)); },
        [](QXObjectBase*, int32_t, RValue* v) {
            IO_SetMouseButton(BuiltinVar_Int(v), 0);
            return true;
        });
    Variable_RegisterBuiltin(
        "mouse_lastbutton", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, IO_GetMouseLastButton(0)); },
        [](QXObjectBase*, int32_t, RValue* v) {
            IO_SetMouseLastButton(BuiltinVar_Int(v), 0);
            return true;
        });
    Variable_RegisterBuiltin(
        "keyboard_key", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, IO_GetCurrentKey()); },
        [](QXObjectBase*, int32_t, RValue* v) {
            IO_SetCurrentKey(BuiltinVar_Int(v));
            return true;
        });
    Variable_RegisterBuiltin(
        "keyboard_lastkey", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, IO_GetLastKey()); },
        [](QXObjectBase*, int32_t, RValue* v) {
            IO_SetLastKey(BuiltinVar_Int(v));
            return true;
        });
    Variable_RegisterBuiltin(
        "keyboard_lastchar",
        [](QXObjectBase*, int32_t, RValue* r) {
            char text[4] = {};
            char* p = text;
            if (const uint16_t c = IO_GetLastChar())
                UTF8_Encode(&p, c);
            RValue_SetString(r, text);
            return true;
        },
        [](QXObjectBase*, int32_t, RValue* v) {
            const char* t = (v->kind & 0xFFFFFF) == VALUE_STRING && v->pStr ? v->pStr->m_text : "";
            IO_SetLastChar(*t ? UTF8_Decode(&t) : 0);
            return true;
        });
    Variable_RegisterBuiltin(
        "keyboard_string",
        [](QXObjectBase*, int32_t, RValue* r) {
            RValue_SetString(r, IO_GetKeyboardString());
            return true;
        },
        [](QXObjectBase*, int32_t, RValue* v) {
            IO_SetKeyboardString((v->kind & 0xFFFFFF) == VALUE_STRING && v->pStr ? v->pStr->m_text : nullptr);
            return true;
        });
}

// The platform layer's variables. The game branches on them as the macOS build it was written
// as: os_macosx, an unknown device, system version 10.13.6, no browser. The browser size
// waits for the platform builtins that read the view's render size.
void RegisterOsBuiltins()
{
    Variable_RegisterBuiltin("os_type", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, 1); }, nullptr);
    Variable_RegisterBuiltin("os_device", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, -1); }, nullptr);
    Variable_RegisterBuiltin("os_version", [](QXObjectBase*, int32_t, RValue* r) {
        return Num(r, double((10 << 24) | ((13 << 12) & 0xFFF000) | (6 & 0xFFF)));  // 167,825,414
    }, nullptr);
    Variable_RegisterBuiltin("os_browser", [](QXObjectBase*, int32_t, RValue* r) { return Num(r, -1); }, nullptr);
    RegisterUnavailable({"browser_width", "browser_height"});
}
