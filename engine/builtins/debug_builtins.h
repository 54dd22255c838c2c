// builtins/debug_builtins.h: debug output and switches, the call stack, the calling instance's
// alarms, the game speed, the window handles and the builtins that do nothing on this platform.
#pragma once

// Registers window_handle, window_device, show_debug_message, show_debug_overlay, debug_event,
// debug_get_callstack, set_program_priority, set_application_title, alarm_set and alarm_get.
void RegisterDebugBuiltins();
// Registers the clipboard builtins (no clipboard here: they do nothing).
void RegisterClipboardBuiltins();
// Registers game_set_speed and game_get_speed.
void RegisterGameSpeedBuiltins();
// Writes a text to the output console with a line break, in pieces a console call can take.
void Debug_WriteMessage(const char* text);
