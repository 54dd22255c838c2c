// runner/input_start.cpp: the input area's start, stop and hooks.
#include "runner/input_start.h"

#include "core/error.h"
#include "graphics/window_state.h"
#include "input/gamepad.h"
#include "input/gamepad_mapping.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "input/async_dialog.h"
#include "runner/gestures.h"
#include "runner/gui_space.h"
#include "runner/message_dialog.h"

#include <cstdio>

namespace {
// The error window in the game window (else the desktop's box, else standard error).
void ErrorWindow(const char* title, const char* text)
{
    if (!Panel_ShowError(title, text))
        std::fprintf(stderr, "%s\n", text ? text : "");
}
// Window pixels to GUI coordinates through the window-to-GUI transform.
void WindowToGui(float x, float y, float* gx, float* gy) { Input_TransformPoint(x, y, gx, gy); }
}  // namespace

// The pointer of a device.
bool Input_DeviceMouse(int32_t device, int32_t* x, int32_t* y)
{
    if (device < 0 || device >= kIoDevices)
        return false;
    *x = Input_GetDeviceX(device);
    *y = Input_GetDeviceY(device);
    return true;
}

// Starts the input state.
void Input_Start()
{
    IO_Init();
    g_IoHooks.pollGamepads = Gamepad_Update;
    g_IoHooks.windowToGui = WindowToGui;
    g_IoHooks.guiSize = [](int32_t* w, int32_t* h) {
        *w = g_GUISize.width;
        *h = g_GUISize.height;
    };
    Error_SetClearInputHook(IO_Clear);
    Error_SetWindowHook(ErrorWindow);
    Panel_InstallPresenter();
    WindowRoomHooks hooks = GR_Window_RoomHooks();
    hooks.mouse = Input_DeviceMouse;
    GR_Window_SetRoomHooks(&hooks);
}

// Stops it.
void Input_Stop()
{
    Gesture_FreeAll();
    AsyncDialog_FreeAll();
    Gamepad_Quit();
    SGamepadMapping::FreeAll();
    IO_End();
    g_IoHooks = IoHooks{};
    Error_SetClearInputHook(nullptr);
    Error_SetWindowHook(nullptr);
    AsyncDialog_SetPresenter(nullptr);
}

// A platform event to the view.
void Input_HandlePlatformEvent(const void* event) { IO_View_HandleEvent(event); }
