// runner/platform_display_builtins.cpp: the display, GUI, application-surface and device-input
// builtins: resolution, GUI size, the surface's flags and place in the window, each mouse
// device in room, window and GUI coordinates, and virtual keys.
#include "runner/platform_builtins_internal.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "graphics/viewport_map.h"
#include "graphics/window_state.h"
#include "input/input_builtins.h"
#include "input/io_state.h"
#include "platform/window.h"
#include "runner/gui_space.h"
#include "runner/platform_builtins.h"
#include "runner/run_state.h"
#include "runner/views.h"

#include <cmath>

namespace {
// The button of a virtual-key handle (1 .. table size), else the error and null.
IoVirtualButton* KeyOfHandle(int32_t handle)
{
    IoVirtualButton* table = IO_VirtualButtons();
    if (!table || handle <= 0 || handle > kIoVirtualButtons) {
        Tavo_Error("Illegal virtual key handle");
        return nullptr;
    }
    return &table[handle - 1];
}
// A device's raw window position through the window-to-GUI transform.
bool DeviceGui(int32_t device, float* gx, float* gy)
{
    if (device < 0 || device >= kIoDevices)
        return false;
    Input_TransformPoint(float(Input_GetDeviceX(device)), float(Input_GetDeviceY(device)), gx, gy);
    return true;
}
}  // namespace

// virtual_key_add (x, y, w, h, key): the handle, or -1 when the table is full.
TAVO_BUILTIN(F_VirtualKeyAdd)
{
    rvalue_set_real(result, -1);
    const int32_t slot = IO_FindFreeVirtualButton();
    IoVirtualButton* table = IO_VirtualButtons();
    if (slot < 0 || !table)
        return;
    IoVirtualButton& b = table[slot];
    b.x = arg_int32(args, 0);
    b.y = arg_int32(args, 1);
    b.w = arg_int32(args, 2);
    b.h = arg_int32(args, 3);
    b.key = arg_int32(args, 4);
    b.x2 = b.x + b.w;
    b.y2 = b.y + b.h;
    b.u = b.v = b.button = 0;
    b.index = uint16_t(slot);
    b.flags = 1;
    rvalue_set_real(result, slot + 1);
}
// virtual_key_delete (handle).
TAVO_BUILTIN(F_VirtualKeyDelete)
{
    const int32_t handle = arg_int32(args, 0);
    if (KeyOfHandle(handle))
        IO_DeleteVirtualButton(handle - 1);
}
// virtual_key_show (handle): the shown bit, whether in use or not.
TAVO_BUILTIN(F_VirtualKeyShow)
{
    if (IoVirtualButton* b = KeyOfHandle(arg_int32(args, 0)))
        b->flags |= 2;
}
// virtual_key_hide (handle).
TAVO_BUILTIN(F_VirtualKeyHide)
{
    if (IoVirtualButton* b = KeyOfHandle(arg_int32(args, 0)))
        b->flags &= uint16_t(~2u);
}

// display_get_dpi_x, display_get_dpi_y.
TAVO_BUILTIN(F_DisplayGetDpiX)
{
    float x, y;
    Platform_Display_GetDPI(&x, &y);
    rvalue_set_real(result, x);
}
TAVO_BUILTIN(F_DisplayGetDpiY)
{
    float x, y;
    Platform_Display_GetDPI(&x, &y);
    rvalue_set_real(result, y);
}
// display_set_gui_size (width, height): 0.
TAVO_BUILTIN(F_DisplaySetGuiSize)
{
    rvalue_set_real(result, 0);
    g_GUISize.width = arg_int32(args, 0);
    g_GUISize.height = arg_int32(args, 1);
    g_GUISize.maximise = false;
    g_GUISize.xoffset = g_GUISize.yoffset = kGuiOffsetNone;
    g_GUISize.xscale = g_GUISize.yscale = 1.0f;
    if (g_GUISize.drawingGUI)
        Room_UpdateGUISize();
}
// display_set_gui_maximise (up to four: x scale, y scale, x offset, y offset).
TAVO_BUILTIN(F_DisplaySetGuiMaximise)
{
    g_GUISize.maximise = true;
    g_GUISize.xoffset = g_GUISize.yoffset = kGuiOffsetNone;
    g_GUISize.xscale = g_GUISize.yscale = 1.0f;
    g_GUISize.width = g_GUISize.height = -1;
    float* fields[4] = {&g_GUISize.xscale, &g_GUISize.yscale, &g_GUISize.xoffset, &g_GUISize.yoffset};
    for (int i = 0; i < argc && i < 4; i++)
        *fields[i] = arg_float(args, i);
    if (g_GUISize.drawingGUI)
        Room_UpdateGUISize();
}
// display_get_gui_width, display_get_gui_height: the set size, else the render size.
TAVO_BUILTIN(F_DisplayGetGuiWidth) { rvalue_set_real(result, g_GUISize.width >= 0 ? g_GUISize.width : Display_GetWidth()); }
TAVO_BUILTIN(F_DisplayGetGuiHeight)
{
    rvalue_set_real(result, g_GUISize.height >= 0 ? g_GUISize.height : Display_GetHeight());
}

// application_surface_enable (on): the current size saved first while enabled.
TAVO_BUILTIN(F_ApplicationSurfaceEnable)
{
    if (g_AppSurface.enabled) {
        g_AppSurface.savedWidth = g_RunState.applicationSurfaceWidth;
        g_AppSurface.savedHeight = g_RunState.applicationSurfaceHeight;
    }
    g_AppSurface.enabled = arg_real(args, 0) > 0.5;
}
// application_surface_draw_enable (on).
TAVO_BUILTIN(F_ApplicationSurfaceDrawEnable) { g_AppSurface.drawnAutomatically = arg_real(args, 0) > 0.5; }
// application_surface_is_enabled.
TAVO_BUILTIN(F_ApplicationSurfaceIsEnabled) { rvalue_set_real(result, g_AppSurface.enabled ? 1 : 0); }
// application_get_position: [left, top, right, bottom] of the surface in the window.
TAVO_BUILTIN(F_ApplicationGetPosition)
{
    int32_t l, t, r, b;
    GR_Window_GetDrawRect(&l, &t, &r, &b);
    ResultArrayFromReals(result, 4, double(l), double(t), double(r), double(b));
}

// device_mouse_check_button (device, button) and the pressed and released forms.
TAVO_BUILTIN(F_DeviceMouseCheckButton)
{
    rvalue_set_real(result, MouseCheckButton(arg_int32(args, 1), arg_int32(args, 0)) ? 1 : 0);
}
TAVO_BUILTIN(F_DeviceMouseCheckButtonPressed)
{
    rvalue_set_real(result, MouseCheckButtonPressed(arg_int32(args, 1), arg_int32(args, 0)) ? 1 : 0);
}
TAVO_BUILTIN(F_DeviceMouseCheckButtonReleased)
{
    rvalue_set_real(result, MouseCheckButtonReleased(arg_int32(args, 1), arg_int32(args, 0)) ? 1 : 0);
}
// device_mouse_x, device_mouse_y (device): room coordinates.
TAVO_BUILTIN(F_DeviceMouseX) { rvalue_set_real(result, GR_Window_ViewsMouseGetX(arg_int32(args, 0))); }
TAVO_BUILTIN(F_DeviceMouseY) { rvalue_set_real(result, GR_Window_ViewsMouseGetY(arg_int32(args, 0))); }
// device_mouse_raw_x, device_mouse_raw_y (device): window pixels (0 outside 0..9).
TAVO_BUILTIN(F_DeviceMouseRawX) { rvalue_set_real(result, Input_GetDeviceX(arg_int32(args, 0))); }
TAVO_BUILTIN(F_DeviceMouseRawY) { rvalue_set_real(result, Input_GetDeviceY(arg_int32(args, 0))); }
// device_mouse_x_to_gui, device_mouse_y_to_gui (device): GUI coordinates, floored; undefined
// outside 0..9.
TAVO_BUILTIN(F_DeviceMouseXToGui)
{
    float gx, gy;
    if (DeviceGui(arg_int32(args, 0), &gx, &gy))
        rvalue_set_real(result, std::floor(gx));
}
TAVO_BUILTIN(F_DeviceMouseYToGui)
{
    float gx, gy;
    if (DeviceGui(arg_int32(args, 0), &gx, &gy))
        rvalue_set_real(result, std::floor(gy));
}
