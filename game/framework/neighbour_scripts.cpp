// game/framework/neighbour_scripts.cpp: the table of the neighbouring layers' scripts.
#include "framework/neighbour_scripts.h"

#include "link/game_link.h"

// Returns a new table by value, with the compiled scripts that game_link.h declares as its
// entries, and fills the shared global from it at start-up. Changing a returned table leaves the
// global untouched until it is assigned there.
NeighbourScripts NeighbourScripts_Compiled()
{
    // Entries bind by position, not by name, so their order must follow the struct's fields: the
    // 16th, cll_Script_scr_ui_item_select_up, lands in select_up. The fields share one type, so
    // swapped entries still compile, and a dropped one shifts all later ones and leaves
    // display_text_dialog empty.
    return NeighbourScripts{
        cll_Script_scr_navigate_up,
        cll_Script_scr_navigate_prev,
        cll_Script_scr_navigate_left,
        cll_Script_scr_navigate_right,
        cll_Script_scr_navigate_left_held,
        cll_Script_scr_navigate_right_held,
        cll_Script_scr_navigate_left_released,
        cll_Script_scr_navigate_right_released,
        cll_Script_scr_navigate_down,
        cll_Script_scr_navigate_next,
        cll_Script_scr_navigate_press,
        cll_Script_scr_navigate_act,
        cll_Script_scr_navigate_back,
        cll_Script_scr_navigate_quit_game,
        cll_Script_scr_navigate_key_mode,
        cll_Script_scr_ui_item_select_up,
        cll_Script_scr_ui_item_select_up_wrap,
        cll_Script_scr_ui_item_select_down,
        cll_Script_scr_ui_item_select_down_wrap,
        cll_Script_scr_select_first_ui_item,
        cll_Script_scr_highlight_dialog_button,
        cll_Script_scr_dismiss_dialog,
        cll_Script_scr_calc_dialog_sizes,
        cll_Script_room_is_menu,
        cll_Script_scr_set_fov_text,
        cll_Script_room_goto_2,
        cll_Script_device_mouse_x_to_gui_2,
        cll_Script_device_mouse_y_to_gui_2,
        cll_Script_gamepad_is_supported_2,
        cll_Script_device_gamepad_last,
        cll_Script_scr_remap_gamepads,
        cll_Script_gp_is_ps,
        cll_Script_gamepad_set_button_threshold_2,
        cll_Script_scr_is_correct_device,
        cll_Script_gamepad_axis_value_2,
        cll_Script_scr_deactivate_far_away_objects,
        cll_Script_scr_create_snow_track,
        cll_Script_scr_display_text_dialog,
    };
}

// Set during static initialisation, so initialisers in other source files can't rely on it being
// filled yet. It is not const: entries can be replaced, and assigning NeighbourScripts_Compiled()
// again restores them all.
NeighbourScripts g_NeighbourScripts = NeighbourScripts_Compiled();
