// platform/application.cpp: the application loop and the window's event handlers.
#include "platform/application.h"

#include "platform/gl_view.h"
#include "platform/input_events.h"
#include "platform/window.h"

#include <chrono>

namespace {
EngineSteps* s_steps = nullptr;
bool s_focusLost = false;
bool s_focusLostEvent = false;  // raised by a loss, dropped by a gain or when taken
int s_resizes = 0;

// Close button and quit both go through the termination rule.
void OnClose()
{
    if (s_steps)
        EngineSteps_RequestClose(*s_steps);
}
// A resize: clear at the next frame, count it for the engine.
void OnResize(int, int)
{
    GLView_RequireClear();
    s_resizes++;
}
void (*s_inputHandler)(const void* event) = nullptr;
// Focus gained or lost (modifier keys held at the loss are forgotten).
void OnFocus(bool gained) { Platform_NoteFocus(gained); }
// Input events to the engine's input handler, but for the application's own keys.
void OnOtherEvent(const void* event)
{
    if (s_steps && Platform_HandleApplicationKey(*s_steps, event))
        return;
    if (s_inputHandler)
        s_inputHandler(event);
}

const PlatformWindowHandlers kHandlers{OnClose, OnClose, OnResize, nullptr, nullptr, OnFocus, nullptr, nullptr, OnOtherEvent};

const EngineStepView kView{
    GLView_BeginRender,
    GLView_EndRender,
    [] {},  // the input layer takes its events from the pump
    Platform_Window_Show,
    GLView_Clear,
    Platform_Window_IsOpen,
    [] { Platform_Window_SetFullscreen(true); },
    [] {},  // the runner hands the built-in splash over itself (GLView_SetSplashData)
};
}  // namespace

// The OpenGL view as the machine's view.
EngineStepView Platform_WindowView() { return kView; }

// Steady seconds.
double Platform_Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The loop.
void Platform_RunApplication(EngineSteps& steps)
{
    s_steps = &steps;
    s_focusLost = false;
    Platform_Window_OpenEvents();  // SIGINT and SIGTERM reach OnClose, with -headless too
    while (steps.state != kEngineQuit) {
        const bool minimised = Platform_Window_IsMinimised();
        Platform_Window_PumpEvents(kHandlers, minimised);
        // A close while minimised still ends the game.
        if (!minimised || steps.state >= kEngineTerminating)
            EngineSteps_Step(steps);
    }
    s_steps = nullptr;
    GLView_Free();
    Platform_Window_Close();
    Platform_Window_CloseEvents();
}

// F11 / Alt+Enter, Ctrl+Shift+F1, Ctrl+Shift+F12.
bool Platform_HandleApplicationKey(EngineSteps& steps, const void* event)
{
    const EngineStepHooks& e = steps.engine;
    switch (Platform_Input_ApplicationKey(event)) {
    case kAppKeyFullscreen:
        if (!e.toggleFullscreen || !e.optionFlags || !(e.optionFlags() & kOptionAllowFullscreen))
            return false;
        e.toggleFullscreen();
        return true;
    case kAppKeyAbout:
        if (!e.showAbout)
            return false;
        e.showAbout();
        return true;
    case kAppKeyDebugWindow:
        if (!e.showDebugWindow)
            return false;
        e.showDebugWindow(steps);
        return true;
    default:
        return false;
    }
}

// Run, pause, single step, stop.
void Platform_DebugWindowAction(EngineSteps& steps, int button)
{
    const EngineStepHooks& e = steps.engine;
    const bool dialog = e.dialogOpen && e.dialogOpen();
    switch (button) {
    case 0:
        if (e.setPaused)
            e.setPaused(false);
        break;
    case 1:
    case 2:
        if (dialog || !e.setPaused)
            break;
        e.setPaused(true);
        steps.singleStep = steps.singleStep || button == 2;
        break;
    case 3:
        EngineSteps_RequestClose(steps);
        break;
    default:
        break;
    }
}

// The input layer's handler of input events.
void Platform_SetInputHandler(void (*handler)(const void* event)) { s_inputHandler = handler; }

// The focus flag.
bool Platform_FocusLost() { return s_focusLost; }

// The close button's request from outside the loop's own handlers.
void Platform_RequestClose() { OnClose(); }

// A focus change.
void Platform_NoteFocus(bool gained)
{
    s_focusLost = !gained;
    s_focusLostEvent = !gained;
    if (!gained)
        Platform_Input_Reset();
}

// The focus loss not yet taken.
bool Platform_TakeFocusLost()
{
    const bool lost = s_focusLostEvent;
    s_focusLostEvent = false;
    return lost;
}

// Resizes since the last call.
int Platform_TakeResizeCount()
{
    const int n = s_resizes;
    s_resizes = 0;
    return n;
}
