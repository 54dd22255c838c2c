// runner/runner_app.h: the runner as an application over the platform layer: the game window
// opened at the header's size, the graphics device started over its OpenGL context, the
// display seam and the window mapping's room side installed, and the engine's step states run
// (platform/engine_steps.h) until the game quits. With -headless no window is opened and the
// splash is skipped; everything else runs the same.
#pragma once
#include "platform/engine_steps.h"

#include <string>
#include <vector>

// Shows a start-up failure (a missing game file, no window): on the error console and standard
// error, then in the error window (not with -headless, -noerrors or no display) until it is
// closed, by the player or by SIGTERM or SIGINT.
void Runner_ReportStartFailure(const char* text);
// Opens the game window at the header's size and applies the header's window options (nothing
// with -headless); false, with the reason on the error console, when no window can be opened.
bool Runner_CreateWindow();
// The display seam over the window: each frame takes the window's sizes, acts on a device-reset
// request and brackets the frame on the graphics device; the pacing's swap interval goes to the
// window.
void Runner_UseWindowDisplay();
// Starts the graphics device over the window's context (not ready without a window).
void Runner_InitGraphics();
// The OpenGL view's render-target hooks around each frame: the frame pushes an entry of its own
// on the render-target stack, and at its end drops it and binds the window's framebuffer.
void Runner_BeginFrameTarget();
void Runner_EndFrameTarget();
// The OpenGL view's note after each frame begin: the render states it set on GL itself are
// applied again from the state record, and each texture stage is bound again at its next use.
void Runner_ViewStateChanged();
// Installs what the window mapping needs of rooms, views and the application surface.
void Runner_InstallWindowHooks();
// The engine's side of the step states: start-up, the game's ticks and end, the paused flag,
// the full-screen key (GR_Window_SetFullscreen, applied at the next frame), the About and Debug
// boxes (runner/runner_boxes.h).
EngineStepHooks Runner_EngineHooks();
// The handler of the window's input events (SDL's records): the runner's boxes take the clicks
// on them, the game's input everything else.
void Runner_HandleInputEvent(const void* event);
// The game's name: the options file's display name, else the header's, else "Game".
const char* Runner_GameName();
// The About box's text: the game's name, "Version major.minor.build" from the options file
// (1.0.0 by default) and its copyright, or the engine's notice without one.
std::string Runner_AboutText();
// The step states from start-up to quit; the process's exit status (1 when the game could not
// start).
int Runner_RunApplication(const std::vector<std::string>& args);
