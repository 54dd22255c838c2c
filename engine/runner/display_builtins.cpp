// runner/display_builtins.cpp: display, window and screen-saving builtins over the window and
// device services of the graphics area. None of them reports an error: requests this platform
// cannot honour are accepted and ignored.
#include "runner/display_builtins.h"

#include "assets/vector_sprite.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "graphics/graphics_device.h"
#include "graphics/readback.h"
#include "graphics/viewport_map.h"
#include "graphics/window_state.h"
#include "io/whole_file.h"
#include "runner/input_phase.h"
#include "runner/main_tick.h"
#include "runner/run_state.h"

#include <algorithm>
#include <vector>

// Script calls arrive here as small static functions that share one signature, stamped out by this
// macro: they read their arguments by index from args, pass them to the graphics, window, timing
// or main loop code, and write any answer into result. Little state lives here; settings go
// straight to g_MainLoop, g_RunState or the service that owns them. Names without an effect on
// this platform share a few stub functions, so a script that uses them still runs.
// RegisterDisplayBuiltins ties the script names to the functions and has to run before scripts can
// find them by name.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)


// ---- Display ----
BUILTIN(F_DisplayGetWidth) { rvalue_set_real(result, GR_Display_GetWidth()); }
// display_get_height.
BUILTIN(F_DisplayGetHeight) { rvalue_set_real(result, GR_Display_GetHeight()); }
// display_get_colordepth.
BUILTIN(F_DisplayGetColourDepth) { rvalue_set_real(result, GR_Display_GetColourDepth()); }
// display_get_frequency.
BUILTIN(F_DisplayGetFrequency) { rvalue_set_real(result, GR_Display_GetFrequency()); }
// display_get_orientation.
BUILTIN(F_DisplayGetOrientation) { rvalue_set_real(result, 0); }
// display_set_size, _colordepth, _frequency, _all: accepted and ignored, then a device reset.
BUILTIN(F_DisplaySet)
{
    // The answer is 1 whatever was asked for. The arguments are never read, which is why one
    // function can serve four names registered with 2, 1, 1 and 4 arguments.
    rvalue_set_real(result, 1);
    // This calls the device reset directly, whereas display_reset only leaves a request for one.
    GR_D3D_ResetDevice();
}
// display_test_all: every mode passes.
BUILTIN(F_DisplayTestAll) { rvalue_set_real(result, 1); }
// display_reset (antialias, vsync): the device is reset at the next frame.
BUILTIN(F_DisplayReset)
{
    // Antialiasing and vsync are both handed over before the reset is requested at the end, so the
    // new values are already in place when that request is carried out.
    GR_Display_SetAntialias(arg_int32(args, 0));
    const bool vsync = arg_bool(args, 1);
    // The vsync choice is kept in two places, as a number for the main loop and as a setting on
    // the graphics side. Change both together, or the loop's pacing and the presenting would work
    // from different answers.
    g_MainLoop.vsync = vsync ? 1 : 0;
    GR_Display_SetVSync(vsync);
    // Must stay last: it only asks for the reset, and the settings above are what the reset is
    // meant to pick up.
    GR_Window_RequestReset();
}
// A builtin that answers 0 and does nothing.
BUILTIN(F_Zero) { rvalue_set_real(result, 0); }
// A builtin that does nothing.
BUILTIN(F_Nothing) {}
// display_set_timing_method (0 sleep timing on, 1 off, others ignored).
BUILTIN(F_DisplaySetTimingMethod)
{
    // The stored flag is the reverse of the argument: 0 stores 1, 1 stores 0, and a value such as
    // 2 leaves the flag as it was. The getter reports the stored flag, not the argument last
    // given.
    const int32_t m = arg_int32(args, 0);
    if (m == 0 || m == 1)
        g_MainLoop.timingMethod = m == 0 ? 1 : 0;
}
// display_get_timing_method: 1 while sleep timing is on.
BUILTIN(F_DisplayGetTimingMethod) { rvalue_set_real(result, g_MainLoop.timingMethod != 0 ? 1 : 0); }
// display_set_sleep_margin (ms).
BUILTIN(F_DisplaySetSleepMargin) { Time_SetSleepMargin(arg_int32(args, 0)); }
// display_get_sleep_margin.
BUILTIN(F_DisplayGetSleepMargin) { rvalue_set_real(result, uint32_t(Time_GetSleepMargin())); }
// draw_enable_drawevent (on).
BUILTIN(F_DrawEnableDrawEvent) { g_RunState.drawEventsEnabled = arg_bool(args, 0); }
// draw_enable_swf_aa (on).
BUILTIN(F_DrawEnableSwfAa) { SWF_SetAntiAlias(arg_bool(args, 0)); }
// draw_set_swf_aa_level (level), clamped to 0..1.
BUILTIN(F_DrawSetSwfAaLevel) { SWF_SetAntiAliasLevel(arg_float(args, 0)); }
// draw_get_swf_aa_level.
BUILTIN(F_DrawGetSwfAaLevel) { rvalue_set_real(result, SWF_GetAntiAliasLevel()); }

// ---- Window ----
// window_get_visible: the window is always shown.
BUILTIN(F_WindowGetVisible) { rvalue_set_real(result, Input_WindowVisible() ? 1 : 0); }
// window_set_fullscreen.
BUILTIN(F_WindowSetFullscreen) { GR_Window_SetFullscreen(arg_bool(args, 0)); }
// window_get_fullscreen.
BUILTIN(F_WindowGetFullscreen) { rvalue_set_real(result, GR_Window_GetFullscreen() ? 1 : 0); }
// window_set_caption (text; missing or empty: "").
BUILTIN(F_WindowSetCaption)
{
    // The order of the tests matters: argc is checked before args[0] is touched, and the kind
    // before the text is read. A call with the number 5 therefore sets an empty caption instead of
    // converting the number.
    const char* text = argc > 0 && rvalue_kind(&args[0]) == VALUE_STRING ? arg_string(args, 0) : "";
    // A second guard, for a string value whose text pointer is null; the window code is always
    // given a real string.
    GR_Window_SetCaption(text ? text : "");
}
// window_get_caption: a new string.
BUILTIN(F_WindowGetCaption)
{
    // A null caption is turned into an empty string, so the script gets a string in either case.
    const char* c = GR_Window_GetCaption();
    RValue_SetString(result, c ? c : "");
}
// window_set_min_width.
BUILTIN(F_WindowSetMinWidth) { GR_Window_SetMinWidth(arg_int32(args, 0)); }
// window_set_max_width.
BUILTIN(F_WindowSetMaxWidth) { GR_Window_SetMaxWidth(arg_int32(args, 0)); }
// window_set_min_height.
BUILTIN(F_WindowSetMinHeight) { GR_Window_SetMinHeight(arg_int32(args, 0)); }
// window_set_max_height.
BUILTIN(F_WindowSetMaxHeight) { GR_Window_SetMaxHeight(arg_int32(args, 0)); }
// window_set_cursor.
BUILTIN(F_WindowSetCursor) { GR_Window_SetCursor(arg_int32(args, 0)); }
// window_get_cursor.
BUILTIN(F_WindowGetCursor) { rvalue_set_real(result, GR_Window_GetCursor()); }
// window_set_color / window_set_colour.
BUILTIN(F_WindowSetColour) { GR_Window_SetColour(arg_uint32(args, 0)); }
// window_get_color / window_get_colour.
BUILTIN(F_WindowGetColour) { rvalue_set_real(result, GR_Window_GetColour()); }
// window_set_position.
BUILTIN(F_WindowSetPosition) { GR_Window_SetPosition(arg_int32(args, 0), arg_int32(args, 1)); }
// window_set_size.
BUILTIN(F_WindowSetSize) { GR_Window_SetSize(arg_int32(args, 0), arg_int32(args, 1)); }
// window_set_rectangle.
BUILTIN(F_WindowSetRectangle)
{
    GR_Window_SetRectangle(arg_int32(args, 0), arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3));
}
// window_center.
BUILTIN(F_WindowCenter) { GR_Window_Center(); }
// window_get_x.
BUILTIN(F_WindowGetX) { rvalue_set_real(result, GR_Window_GetX()); }
// window_get_y.
BUILTIN(F_WindowGetY) { rvalue_set_real(result, GR_Window_GetY()); }
// window_get_width.
BUILTIN(F_WindowGetWidth) { rvalue_set_real(result, GR_Window_GetWidth()); }
// window_get_height.
BUILTIN(F_WindowGetHeight) { rvalue_set_real(result, GR_Window_GetHeight()); }
// window_get_visible_rects (x1, y1, x2, y2): 8 numbers per screen.
BUILTIN(F_WindowGetVisibleRects)
{
    // The numbers are gathered first, and their count alone decides the length of the array built
    // below: two screens give 16 entries.
    const std::vector<double> v =
        GR_Window_GetVisibleRects(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
    // The result is first made a plain undefined value, then marked as an array and given its
    // storage. These steps must come before the loop, since array_set_value works on result as an
    // array. With no numbers to add, the script still receives an array, just an empty one.
    rvalue_set_undefined(result);
    result->kind = VALUE_ARRAY;
    result->pArr = RefArray_Create(result);
    for (size_t i = 0; i < v.size(); i++) {
        // The element is filled field by field: the number as the value, 0 in the middle field,
        // and the kind last. The kind has to match the number stored, because readers go by it.
        RValue n = {{v[i]}, 0, VALUE_NUMBER};
        // Entries keep the order of the vector, so with 8 numbers per screen, index 9 is the
        // second number of the second screen.
        array_set_value(result, &n, int32_t(i));
    }
}
// window_mouse_get_x.
BUILTIN(F_WindowMouseGetX) { rvalue_set_real(result, GR_Window_MouseGetX()); }
// window_mouse_get_y.
BUILTIN(F_WindowMouseGetY) { rvalue_set_real(result, GR_Window_MouseGetY()); }
// window_mouse_set.
BUILTIN(F_WindowMouseSet) { GR_Window_MouseSet(arg_int32(args, 0), arg_int32(args, 1)); }
// window_view_mouse_get_x.
BUILTIN(F_WindowViewMouseGetX) { rvalue_set_real(result, GR_Window_ViewMouseGetX(arg_int32(args, 0))); }
// window_view_mouse_get_y.
BUILTIN(F_WindowViewMouseGetY) { rvalue_set_real(result, GR_Window_ViewMouseGetY(arg_int32(args, 0))); }
// window_views_mouse_get_x.
BUILTIN(F_WindowViewsMouseGetX) { rvalue_set_real(result, GR_Window_ViewsMouseGetX(0)); }
// window_views_mouse_get_y.
BUILTIN(F_WindowViewsMouseGetY) { rvalue_set_real(result, GR_Window_ViewsMouseGetY(0)); }
// screen_save (name): the drawn picture (the letter-boxed part when the aspect is kept).
BUILTIN(F_ScreenSave)
{
    // These have no starting values; the call below is relied on to write all four.
    int32_t l, t, r, b;
    GR_Window_GetDrawRect(&l, &t, &r, &b);
    // The rectangle comes as edges but the save takes a position and a size, hence the
    // subtractions: edges 80 and 560 give a width of 480.
    GR_Screen_SavePNG(arg_string(args, 0), l, t, r - l, b - t);
}
// screen_save_part (name, x, y, w, h): cut to the window (in 64 bits: a part at the ends of the
// int32 range reaches past them).
BUILTIN(F_ScreenSavePart)
{
    // Each argument is read as 32 bits and then widened, so the sums below cannot overflow: x =
    // 2147483647 with w = 10 gives 2147483657, which an int32 could not hold.
    const int64_t x = arg_int32(args, 1), y = arg_int32(args, 2), w = arg_int32(args, 3), h = arg_int32(args, 4);
    // Only the near edges are clamped here; the far edges below are still worked out from the
    // original x and y. The part is therefore cut and not shifted: x = -20 with w = 100 becomes
    // left 0 and right 80, a width of 80.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(x + w, GR_Window_GetWidth()), bottom = std::min<int64_t>(y + h, GR_Window_GetHeight());
    // A zero or negative size, or a part wholly outside the window, leaves no area, and then
    // nothing is saved. Past this test the values lie between 0 and the window's size, so the
    // casts back to int32 lose nothing.
    if (right > left && bottom > top)
        GR_Screen_SavePNG(arg_string(args, 0), int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top));
}

// Registration, in the order of the display and window tables.
void RegisterDisplayBuiltins()
{
    // The last number is the argument count, and it covers the highest index the function reads.
    // Apart from F_WindowSetCaption, the functions don't look at argc, so raise this number
    // whenever one starts to read a further argument.
    register_builtin("display_get_width", F_DisplayGetWidth, 0);
    register_builtin("display_get_height", F_DisplayGetHeight, 0);
    register_builtin("display_get_colordepth", F_DisplayGetColourDepth, 0);
    register_builtin("display_get_frequency", F_DisplayGetFrequency, 0);
    register_builtin("display_get_orientation", F_DisplayGetOrientation, 0);
    register_builtin("display_set_size", F_DisplaySet, 2);
    register_builtin("display_set_colordepth", F_DisplaySet, 1);
    register_builtin("display_set_frequency", F_DisplaySet, 1);
    register_builtin("display_set_all", F_DisplaySet, 4);
    register_builtin("display_test_all", F_DisplayTestAll, 4);
    register_builtin("display_reset", F_DisplayReset, 2);
    register_builtin("display_mouse_get_x", F_Zero, 0);
    register_builtin("display_mouse_get_y", F_Zero, 0);
    // F_Nothing leaves result as it was passed in, while F_Zero writes the number 0. Choosing
    // between the two stubs decides whether the call itself produces an answer.
    register_builtin("display_mouse_set", F_Nothing, 2);
    register_builtin("display_get_windows_vertex_buffer_method", F_Zero, 0);
    register_builtin("display_get_windows_alternate_sync", F_Zero, 0);
    // These setters use F_Zero, so they ignore their argument yet still answer 0.
    register_builtin("display_set_windows_vertex_buffer_method", F_Zero, 1);
    register_builtin("display_set_ui_visibility", F_Zero, 1);
    register_builtin("display_set_windows_alternate_sync", F_Zero, 1);
    register_builtin("display_set_timing_method", F_DisplaySetTimingMethod, 1);
    register_builtin("display_get_timing_method", F_DisplayGetTimingMethod, 0);
    register_builtin("display_set_sleep_margin", F_DisplaySetSleepMargin, 1);
    register_builtin("display_get_sleep_margin", F_DisplayGetSleepMargin, 0);
    register_builtin("draw_enable_drawevent", F_DrawEnableDrawEvent, 1);
    register_builtin("draw_enable_swf_aa", F_DrawEnableSwfAa, 1);
    register_builtin("draw_set_swf_aa_level", F_DrawSetSwfAaLevel, 1);
    register_builtin("draw_get_swf_aa_level", F_DrawGetSwfAaLevel, 0);

    // The request is dropped, so it has no influence on window_get_visible, which asks the input
    // code instead.
    register_builtin("window_set_visible", F_Nothing, 1);
    register_builtin("window_get_visible", F_WindowGetVisible, 0);
    register_builtin("window_set_fullscreen", F_WindowSetFullscreen, 1);
    register_builtin("window_get_fullscreen", F_WindowGetFullscreen, 0);
    // The border, icon, stay-on-top and sizeable setters store nothing, and their getters below
    // answer a fixed 0, even right after a script has passed 1.
    register_builtin("window_set_showborder", F_Nothing, 1);
    register_builtin("window_set_showicons", F_Nothing, 1);
    register_builtin("window_set_stayontop", F_Nothing, 1);
    register_builtin("window_set_sizeable", F_Nothing, 1);
    register_builtin("window_get_showborder", F_Zero, 0);
    register_builtin("window_get_showicons", F_Zero, 0);
    register_builtin("window_get_stayontop", F_Zero, 0);
    register_builtin("window_get_sizeable", F_Zero, 0);
    register_builtin("window_set_caption", F_WindowSetCaption, 1);
    register_builtin("window_get_caption", F_WindowGetCaption, 0);
    register_builtin("window_set_min_width", F_WindowSetMinWidth, 1);
    register_builtin("window_set_max_width", F_WindowSetMaxWidth, 1);
    register_builtin("window_set_min_height", F_WindowSetMinHeight, 1);
    register_builtin("window_set_max_height", F_WindowSetMaxHeight, 1);
    register_builtin("window_set_cursor", F_WindowSetCursor, 1);
    register_builtin("window_get_cursor", F_WindowGetCursor, 0);
    // Both spellings lead to the same function, here and for the getter, so a change to one holds
    // for the other.
    register_builtin("window_set_color", F_WindowSetColour, 1);
    register_builtin("window_set_colour", F_WindowSetColour, 1);
    register_builtin("window_get_color", F_WindowGetColour, 0);
    register_builtin("window_get_colour", F_WindowGetColour, 0);
    register_builtin("window_set_position", F_WindowSetPosition, 2);
    register_builtin("window_set_size", F_WindowSetSize, 2);
    register_builtin("window_set_rectangle", F_WindowSetRectangle, 4);
    register_builtin("window_center", F_WindowCenter, 0);
    register_builtin("window_default", F_Nothing, 0);
    register_builtin("window_get_x", F_WindowGetX, 0);
    register_builtin("window_get_y", F_WindowGetY, 0);
    register_builtin("window_get_width", F_WindowGetWidth, 0);
    register_builtin("window_get_height", F_WindowGetHeight, 0);
    register_builtin("window_get_visible_rects", F_WindowGetVisibleRects, 4);
    register_builtin("window_mouse_get_x", F_WindowMouseGetX, 0);
    register_builtin("window_mouse_get_y", F_WindowMouseGetY, 0);
    register_builtin("window_mouse_set", F_WindowMouseSet, 2);
    register_builtin("window_view_mouse_get_x", F_WindowViewMouseGetX, 1);
    register_builtin("window_view_mouse_get_y", F_WindowViewMouseGetY, 1);
    // Setting the mouse in view terms is ignored, here and for window_views_mouse_set, although
    // window_mouse_set does act and the view getters do report positions.
    register_builtin("window_view_mouse_set", F_Nothing, 3);
    register_builtin("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0);
    register_builtin("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0);
    register_builtin("window_views_mouse_set", F_Nothing, 2);
    register_builtin("screen_save", F_ScreenSave, 1);
    // Five arguments: the file name at index 0, then the position and size at 1 to 4.
    register_builtin("screen_save_part", F_ScreenSavePart, 5);
}
