// input/input_builtins.cpp: keyboard, mouse, io, stub and gamepad builtins.
#include "input/input_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "input/gamepad.h"
#include "input/gamepad_mapping.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "io/whole_file.h"
#include "core/mem.h"

namespace {
// Gives each builtin the one signature that register_builtin takes. The two object pointers and
// the argument count have no names, so a body cannot use them and reads args purely by index.
#define BUILTIN(name) void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, int, [[maybe_unused]] RValue* args)

// The code rules over one key table.
bool KeyRule(const uint8_t* table, int32_t key)
{
    // Keys 0 and 1 are wildcards: 1 asks whether any key is set, 0 whether none is. With only
    // table[65] set, key 1 gives true and key 0 false.
    if (key == 0 || key == 1) {
        bool any = false;
        // The scan covers the whole table, slots 0 and 1 included, and stops at the first set
        // byte.
        for (int i = 0; i < kIoKeys && !any; i++)
            any = table[i] != 0;
        return key == 1 ? any : !any;
    }
    // The range test must come before the index; a negative or too large key reads as false.
    return key >= 2 && key < kIoKeys && table[key];
}

// The button rules over one mouse table.
bool ButtonRule(const uint8_t* table, int32_t button, int32_t device)
{
    // An unknown device counts as one with nothing held, so "no button" (0) is true and every
    // other query, -1 included, is false.
    if (device < 0 || device >= kIoDevices)
        return button == 0;
    // Each device owns three consecutive bytes, one per button. Device 2 starts at byte 6, so its
    // button 3 is byte 8.
    const uint8_t* b = table + device * 3;
    const bool any = b[0] || b[1] || b[2];
    if (button == 0)
        return !any;
    // -1 is the mouse's "any button", where the key rule uses 1, because 1 is a real button here.
    if (button == -1)
        return any;
    // Any other number is false, and the range test keeps b[button - 1] inside the device's three
    // bytes.
    return button >= 1 && button <= 3 && b[button - 1];
}

// The platform's message hook: nothing on this platform.
void MessageHook() {}

// Reads the frame copy, not the event side, so the answer changes within a frame only when
// something writes that copy, such as keyboard_clear.
BUILTIN(F_KeyboardCheck) { rvalue_set_real(result, KeyRule(g_Io.keyDown, arg_int32(args, 0))); }
BUILTIN(F_KeyboardCheckPressed) { rvalue_set_real(result, KeyRule(g_Io.keyPressed, arg_int32(args, 0))); }
BUILTIN(F_KeyboardCheckReleased) { rvalue_set_real(result, KeyRule(g_Io.keyReleased, arg_int32(args, 0))); }
// Shared body of the stubs. It never writes result, so the script gets whatever value the caller
// had placed there.
BUILTIN(F_Nothing) {}
BUILTIN(F_KeyboardClear)
{
    MessageHook();
    // Only the frame copy of this one slot is cleared. A key still physically held comes back as
    // down at the next IO_Update, and 0 or 1 are plain slots here, not wildcards.
    IO_KeyClear(arg_int32(args, 0));
}
BUILTIN(F_KeyboardSetMap) { IO_KeyMapSet(arg_int32(args, 0), arg_int32(args, 1)); }
// A key outside the table comes back unchanged, so asking for -5 gives -5.
BUILTIN(F_KeyboardGetMap) { rvalue_set_real(result, IO_KeyMapGet(arg_int32(args, 0))); }
BUILTIN(F_KeyboardUnsetMap) { IO_KeyMapReset(); }
BUILTIN(F_KeyboardKeyPress) { IO_View_FakeKeyDown(arg_int32(args, 0)); }
BUILTIN(F_KeyboardKeyRelease) { IO_View_FakeKeyUp(arg_int32(args, 0)); }
// The script's mouse checks are fixed to device 0; other devices are reached through the shared
// workers.
BUILTIN(F_MouseCheckButton) { rvalue_set_real(result, MouseCheckButton(arg_int32(args, 0), 0)); }
BUILTIN(F_MouseCheckButtonPressed) { rvalue_set_real(result, MouseCheckButtonPressed(arg_int32(args, 0), 0)); }
BUILTIN(F_MouseCheckButtonReleased) { rvalue_set_real(result, MouseCheckButtonReleased(arg_int32(args, 0), 0)); }
// When the wheel moved both ways between two frames, the event copy keeps only the upward move, so
// up and down do not both read true from it.
BUILTIN(F_MouseWheelUp) { rvalue_set_real(result, IO_WheelUp(0)); }
BUILTIN(F_MouseWheelDown) { rvalue_set_real(result, IO_WheelDown(0)); }
BUILTIN(F_MouseClear)
{
    MessageHook();
    const int32_t b = arg_int32(args, 0);
    // IO_MouseClear accepts only buttons 1 to 3, so -1 has to be spread over them here. A 0 passes
    // through and clears nothing.
    if (b == -1)
        for (int32_t i = 1; i <= 3; i++)
            IO_MouseClear(i, 0);
    else
        IO_MouseClear(b, 0);
}
BUILTIN(F_IoClear)
{
    MessageHook();
    // Wipes keys, typed text, and the buttons and wheel of device 0. The event side keeps its held
    // keys and buttons, so one still down reads as held again after the next update; a mouse
    // button does so without a new press.
    IO_Clear();
}
BUILTIN(F_IoHandle) { MessageHook(); }

// ---- Gamepads ----
// The pad of the first argument, or null.
CLGamePad* PadArg(RValue* args) { return Gamepad_Get(arg_int32(args, 0)); }

BUILTIN(F_GamepadIsSupported) { rvalue_set_real(result, Gamepad_IsSupported()); }
BUILTIN(F_GamepadGetDeviceCount) { rvalue_set_real(result, CLGamePad::msGamePadCount); }
BUILTIN(F_GamepadIsConnected)
{
    const CLGamePad* p = PadArg(args);
    // The null test comes first, so an invalid slot reads as not connected.
    rvalue_set_real(result, p && p->connected);
}
BUILTIN(F_GamepadGetDescription)
{
    const CLGamePad* p = PadArg(args);
    RValue_SetString(result, p ? p->description : "");
}
BUILTIN(F_GamepadGetButtonThreshold)
{
    const CLGamePad* p = PadArg(args);
    rvalue_set_real(result, p ? p->buttonThreshold : 0.0f);
}
// Stores a pad setting of 0..1; a value outside (NaN too) reports the message and changes nothing.
void SetPadSetting(RValue* result, RValue* args, float CLGamePad::*field, const char* message)
{
    // Set before anything can fail, so an invalid slot, a refused value and a stored value all
    // return 0 to the script.
    rvalue_set_real(result, 0);
    if (CLGamePad* p = PadArg(args)) {
        const float v = arg_float(args, 1);
        // The test is negated because every comparison with NaN is false; written as v < 0 || v >
        // 1 it would let NaN through. Both ends are accepted: 1.0 is stored, 1.5 is refused and
        // the old value stays.
        if (!(v >= 0 && v <= 1))
            Error_Show(message, false);
        else
            p->*field = v;
    }
}
BUILTIN(F_GamepadSetButtonThreshold)
{
    // The member pointer picks the field, so both setters share one range check.
    SetPadSetting(result, args, &CLGamePad::buttonThreshold, "Button threshold is outside the accepted range");
}
BUILTIN(F_GamepadGetAxisDeadzone)
{
    const CLGamePad* p = PadArg(args);
    rvalue_set_real(result, p ? p->axisDeadZone : 0.0f);
}
BUILTIN(F_GamepadSetAxisDeadzone)
{
    SetPadSetting(result, args, &CLGamePad::axisDeadZone, "Axis dead zone is outside the accepted range");
}
BUILTIN(F_GamepadButtonCount)
{
    const CLGamePad* p = PadArg(args);
    rvalue_set_real(result, p ? p->ButtonCount() : 0);
}
BUILTIN(F_GamepadAxisCount)
{
    const CLGamePad* p = PadArg(args);
    rvalue_set_real(result, p ? p->AxisCount() : 0);
}
// The pad and its translated button code; null for an invalid slot.
const CLGamePad* PadButton(RValue* args, int32_t* code)
{
    const int32_t slot = arg_int32(args, 0);
    const CLGamePad* p = Gamepad_Get(slot);
    // The code is written only when the pad exists, so callers must test the returned pointer
    // before using it.
    if (p)
        *code = Gamepad_TranslateButton(slot, arg_int32(args, 1));
    return p;
}
BUILTIN(F_GamepadButtonCheck)
{
    // Left unset on purpose: PadButton fills it whenever it returns a pad, and the && below reads
    // it only then.
    int32_t c;
    const CLGamePad* p = PadButton(args, &c);
    rvalue_set_real(result, p && p->ButtonDown(c));
}
BUILTIN(F_GamepadButtonCheckPressed)
{
    int32_t c;
    const CLGamePad* p = PadButton(args, &c);
    rvalue_set_real(result, p && p->ButtonPressed(c));
}
BUILTIN(F_GamepadButtonCheckReleased)
{
    int32_t c;
    const CLGamePad* p = PadButton(args, &c);
    rvalue_set_real(result, p && p->ButtonReleased(c));
}
BUILTIN(F_GamepadButtonValue)
{
    int32_t c;
    const CLGamePad* p = PadButton(args, &c);
    // The conditional plays the part of && in the checks above: c is read only for a valid pad,
    // and otherwise the value is 0.
    rvalue_set_real(result, p ? p->ButtonValue(c) : 0.0f);
}
BUILTIN(F_GamepadAxisValue)
{
    const int32_t slot = arg_int32(args, 0);
    const CLGamePad* p = Gamepad_Get(slot);
    // The slot is needed twice, to find the pad and to translate the axis number for that slot, so
    // it is kept in a local instead of going through PadArg.
    rvalue_set_real(result, p ? p->AxisValue(Gamepad_TranslateAxis(slot, arg_int32(args, 1))) : 0.0f);
}
BUILTIN(F_GamepadSetVibration)
{
    rvalue_set_real(result, 0);
    // The two motor speeds are passed on without a range check here.
    if (CLGamePad* p = PadArg(args))
        p->SetMotorSpeeds(arg_float(args, 1), arg_float(args, 2));
}
BUILTIN(F_GamepadSetColour)
{
    rvalue_set_real(result, 0);
    if (CLGamePad* p = PadArg(args)) {
        const int32_t c = arg_int32(args, 1);
        // Adding 0x1000000 keeps the leading zeros of the six colour digits: 0x0000FF prints as
        // 0x10000ff. The mask and the extra digit are for the log only; SetColour gets the value
        // as given.
        g_OutputConsole->Output("setting pad color to 0x%x\n", unsigned((c & 0xFFFFFF) + 0x1000000));
        p->SetColour(c);
    }
}
BUILTIN(F_GamepadAddMappingFromString)
{
    const char* line = arg_string(args, 0);
    // The fallback to "" matters because printing a null pointer with %s is undefined.
    if (!SGamepadMapping::CreateFromString(line))
        g_OutputConsole->Output("Unable to parse mapping string - %s\n", line ? line : "");
}
BUILTIN(F_GamepadAddMappingFromFile)
{
    const char* name = arg_string(args, 0);
    int length = 0;
    // A missing name skips the read and leaves bytes null, which makes the result 0 below.
    char* bytes = name ? static_cast<char*>(ReadSaveOrBundleFile(name, &length)) : nullptr;
    rvalue_set_real(result, bytes ? SGamepadMapping::CreateFromFileAsString(bytes, size_t(length)) : 0);
    // The file buffer belongs to this function and is gone after this line, so nothing may keep a
    // pointer into it.
    MemFree(bytes);
}
// The temporary string lives until the end of this statement. Storing its c_str() in a variable
// first would leave a dangling pointer.
BUILTIN(F_GamepadGetMappings) { RValue_SetString(result, SGamepadMapping::WriteAll().c_str()); }
}  // namespace

// Workers of the mouse checks.
bool MouseCheckButton(int32_t b, int32_t d) { return ButtonRule(g_Io.mouseDown, b, d); }
bool MouseCheckButtonPressed(int32_t b, int32_t d) { return ButtonRule(g_Io.mousePressed, b, d); }
bool MouseCheckButtonReleased(int32_t b, int32_t d) { return ButtonRule(g_Io.mouseReleased, b, d); }
// Uses the same rule and table as keyboard_check, wildcards 0 and 1 included, but takes and
// returns plain values instead of RValues.
bool keyboard_check_direct_entry(int32_t key) { return KeyRule(g_Io.keyDown, key); }

// The keyboard and mouse part of the interaction unit, in its order.
void RegisterKeyboardMouseBuiltins(bool version2)
{
    // The last number is the argument count. The bodies do not check it, so it must cover the
    // highest args index they read: keyboard_set_map reads args 0 and 1 and is registered with 2.
    register_builtin("keyboard_check", F_KeyboardCheck, 1);
    register_builtin("keyboard_check_pressed", F_KeyboardCheckPressed, 1);
    register_builtin("keyboard_check_released", F_KeyboardCheckReleased, 1);
    register_builtin("keyboard_check_direct", F_Nothing, 1);
    register_builtin("keyboard_set_map", F_KeyboardSetMap, 2);
    register_builtin("keyboard_get_map", F_KeyboardGetMap, 1);
    register_builtin("keyboard_unset_map", F_KeyboardUnsetMap, 0);
    register_builtin("keyboard_key_press", F_KeyboardKeyPress, 1);
    register_builtin("keyboard_key_release", F_KeyboardKeyRelease, 1);
    register_builtin("keyboard_get_numlock", F_Nothing, 0);
    register_builtin("keyboard_set_numlock", F_Nothing, 1);
    register_builtin("mouse_check_button", F_MouseCheckButton, 1);
    register_builtin("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1);
    register_builtin("mouse_check_button_released", F_MouseCheckButtonReleased, 1);
    register_builtin("mouse_wheel_up", F_MouseWheelUp, 0);
    register_builtin("mouse_wheel_down", F_MouseWheelDown, 0);
    // Only one of the two families is registered, so the names of the other do not exist as
    // builtins from here.
    if (version2) {
        register_builtin("keyboard_virtual_show", F_Nothing, 4);
        register_builtin("keyboard_virtual_hide", F_Nothing, 0);
        register_builtin("keyboard_virtual_status", F_Nothing, 0);
        register_builtin("keyboard_virtual_height", F_Nothing, 0);
    } else {
        for (const char* n : {"joystick_exists", "joystick_direction", "joystick_name", "joystick_axes",
                              "joystick_buttons", "joystick_has_pov"})
            register_builtin(n, F_Nothing, 1);
        register_builtin("joystick_check_button", F_Nothing, 2);
        for (const char* n : {"joystick_xpos", "joystick_ypos", "joystick_zpos", "joystick_rpos", "joystick_upos",
                              "joystick_vpos", "joystick_pov"})
            register_builtin(n, F_Nothing, 1);
    }
    register_builtin("keyboard_clear", F_KeyboardClear, 1);
    register_builtin("mouse_clear", F_MouseClear, 1);
    register_builtin("io_clear", F_IoClear, 0);
    register_builtin("io_handle", F_IoHandle, 0);
    register_builtin("device_mouse_dbclick_enable", F_Nothing, 0);
    register_builtin("keyboard_wait", F_Nothing, 0);
    register_builtin("mouse_wait", F_Nothing, 0);
    register_builtin("browser_input_capture", F_Nothing, 1);
    register_builtin("gpio_set", F_Nothing, 2);
    register_builtin("gpio_clear", F_Nothing, 1);
    register_builtin("gpio_get", F_Nothing, 1);
    register_builtin("gpio_set_mode", F_Nothing, 2);
    register_builtin("F_GPIO_Set_Function", F_Nothing, 2);
}

// The gamepad builtins, the mapping database, the back end.
void RegisterGamepadBuiltins()
{
    register_builtin("gamepad_is_supported", F_GamepadIsSupported, 0);
    register_builtin("gamepad_get_device_count", F_GamepadGetDeviceCount, 0);
    register_builtin("gamepad_is_connected", F_GamepadIsConnected, 1);
    register_builtin("gamepad_get_description", F_GamepadGetDescription, 1);
    register_builtin("gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1);
    register_builtin("gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2);
    register_builtin("gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1);
    register_builtin("gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2);
    register_builtin("gamepad_button_count", F_GamepadButtonCount, 1);
    register_builtin("gamepad_button_check", F_GamepadButtonCheck, 2);
    register_builtin("gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2);
    register_builtin("gamepad_button_check_released", F_GamepadButtonCheckReleased, 2);
    register_builtin("gamepad_button_value", F_GamepadButtonValue, 2);
    register_builtin("gamepad_axis_count", F_GamepadAxisCount, 1);
    register_builtin("gamepad_axis_value", F_GamepadAxisValue, 2);
    register_builtin("gamepad_set_vibration", F_GamepadSetVibration, 3);
    register_builtin("gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1);
    register_builtin("gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1);
    register_builtin("gamepad_get_hardware_mappings", F_GamepadGetMappings, 0);
    // Both spellings share one body.
    register_builtin("gamepad_set_color", F_GamepadSetColour, 2);
    register_builtin("gamepad_set_colour", F_GamepadSetColour, 2);
    // The database is loaded before the back end, so its mappings are already in place when the
    // back end starts.
    GamepadMapping_LoadDatabase();
    LoadGamepadBackend();
}
