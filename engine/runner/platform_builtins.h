// runner/platform_builtins.h: the platform-service area: its builtins (registered in their
// fixed order with argument counts and flag bytes), its constants, its six builtin variables'
// values, and its hooks at start-up, in every frame and at game end.
#pragma once
#include <cstdint>

// The push-notification builtins ("InitPushFunctions..." on the debug console first).
void RegisterPushBuiltins();
// The area's builtins: creates its two mutexes, loads the achievement cache, then registers.
void Tavo_RegisterFunctions();
// The platform constants (after the engine's built-in constants).
void Tavo_RegisterConstants();
// Every frame, input phase: the achievement step and the pause-event bookkeeping.
void PauseEvent_Update();
// Every frame, asynchronous phase: nothing is pushed on this platform; no script callbacks are
// queued, so the callback step only takes and releases its mutex.
void Push_Tick();
void Tavo_ProcessCallbackQueue();
// Game end: the achievement cache saved.
void Tavo_Shutdown();

// The render size browser_width and browser_height report (1024 x 768 before a frame set it).
int32_t Display_GetWidth();
int32_t Display_GetHeight();
// Whether the pause event is registered for this frame (os_is_paused).
bool PauseEvent_IsPaused();
// The paused-event state back to its start (tests, a new game).
void PauseEvent_Reset();
// The engine's step states started a game again (qxg_player_restarted answers 1 from now on).
void PlatformServices_NoteRestarted();
// The locale's language and region are read again at their next use.
void PlatformServices_ForgetLocale();
