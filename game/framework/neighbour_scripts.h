// game/framework/neighbour_scripts.h: the scripts of the menu, input, camera and level layers that
// the global controller, the display helpers and the hero call, gathered in one table that starts
// with the compiled scripts themselves (a test puts its own in their places to drive the caller).
#pragma once
#include "object/code.h"

struct NeighbourScripts {
    // Navigation inputs of this step (menu layer).
    CompiledScriptFn navigate_up, navigate_prev, navigate_left, navigate_right, navigate_left_held, navigate_right_held,
        navigate_left_released, navigate_right_released, navigate_down, navigate_next, navigate_press, navigate_act,
        navigate_back, navigate_quit_game, navigate_key_mode;
    // Highlight movers and selectors (menu layer).
    CompiledScriptFn select_up, select_up_wrap, select_down, select_down_wrap, select_first_ui_item,
        highlight_dialog_button;
    // Dialogs, rooms and labels (menu layer).
    CompiledScriptFn dismiss_dialog, calc_dialog_sizes, room_is_menu, set_fov_text, room_goto_2;
    // Pointer and gamepads (input layer).
    CompiledScriptFn mouse_x_to_gui, mouse_y_to_gui, gamepad_is_supported, gamepad_last, remap_gamepads, gp_is_ps,
        set_button_threshold;
    // What the hero asks of the input, camera and level layers: whether a pad is its player's, a
    // pad axis, the cameras' culling pass, a snow track.
    CompiledScriptFn is_correct_device, gamepad_axis_value, deactivate_far_away_objects, create_snow_track;
    // The one-button message dialog (menu layer).
    CompiledScriptFn display_text_dialog;
};

// The table in force.
extern NeighbourScripts g_NeighbourScripts;
// The table of the compiled scripts.
NeighbourScripts NeighbourScripts_Compiled();
