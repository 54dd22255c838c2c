// core/constant_table.cpp: the constant table and the engine's built-in constants.
#include "core/constant_table.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/string_util.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

// Keeps a growing list of named values in two parallel arrays and looks names up from the newest
// entry back to the oldest, so a later registration hides an earlier one of the same name. The
// adding functions end in add_constant, which takes a slot from Grow and fills both arrays.
// find_constant ignores letter case and knows just this list, while resolve_name compares exactly
// and asks the asset lookups in g_AssetNameLookups first. The arrays are file-wide state without a
// lock, so adding and looking up must not overlap between threads. free_constants empties the list
// but leaves the asset lookups installed.
AssetNameLookup g_AssetNameLookups[ASSET_LOOKUP_COUNT] = {};

// One kind's lookup.
void Constant_SetAssetLookup(AssetLookupKind kind, AssetNameLookup lookup) { g_AssetNameLookups[kind] = lookup; }

namespace {
// Entry i is s_names[i] together with s_values[i], so both arrays must grow and be freed together.
// The name strings belong to the table: add_constant duplicates them and free_constants releases
// them.
char** s_names = nullptr;
// Slots from s_count up to s_capacity hold no constructed value and must not be read, assigned to
// or destroyed.
RValue* s_values = nullptr;
// Number of filled entries and also the index the next one gets; the name searches start at
// s_count - 1.
int s_count = 0;
int s_capacity = 0;  // entries both arrays hold room for

// One row of the static tables below. The names are string literals, which add_constant
// duplicates, so free_constants can release built-in and game names in the same way.
struct BuiltinConstant {
    const char* name;
    // Registered as a VALUE_NUMBER, so the integer-looking constants are doubles in the table too.
    double value;
};

// The built-in constants (every one a number).
const BuiltinConstant kBuiltins[] = {
    {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
    {"true", 1}, {"false", 0}, {"pi", 3.1415927410125732}, {"pr_pointlist", 1},
    {"pr_linelist", 2}, {"pr_linestrip", 3}, {"pr_trianglelist", 4}, {"pr_trianglestrip", 5},
    {"pr_trianglefan", 6}, {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680},
    {"c_dkgray", 4210752}, {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768},
    {"c_lime", 65280}, {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608},
    {"c_olive", 32896}, {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256},
    {"c_teal", 8421376}, {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
    {"bm_normal", 0}, {"bm_add", 1}, {"bm_max", 2}, {"bm_subtract", 3}, {"bm_zero", 1},
    {"bm_one", 2}, {"bm_src_color", 3}, {"bm_src_colour", 3}, {"bm_inv_src_color", 4},
    {"bm_inv_src_colour", 4}, {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6}, {"bm_dest_alpha", 7},
    {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9}, {"bm_dest_colour", 9},
    {"bm_inv_dest_colour", 10}, {"bm_src_alpha_sat", 11}, {"tf_point", 0}, {"tf_linear", 1},
    {"tf_anisotropic", 2}, {"mip_off", 0}, {"mip_on", 1}, {"mip_markedonly", 2},
    {"audio_falloff_none", 0}, {"audio_falloff_inverse_distance", 1},
    {"audio_falloff_inverse_distance_clamped", 2}, {"audio_falloff_linear_distance", 3},
    {"audio_falloff_linear_distance_clamped", 4}, {"audio_falloff_exponent_distance", 5},
    {"audio_falloff_exponent_distance_clamped", 6}, {"audio_old_system", 0},
    {"audio_new_system", 1}, {"audio_mono", 0}, {"audio_stereo", 1}, {"audio_3d", 2},
    {"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1},
    {"fa_bottom", 2}, {"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2},
    {"mb_middle", 3}, {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13},
    {"vk_shift", 16}, {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32},
    {"vk_backspace", 8}, {"vk_tab", 9}, {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_left", 37},
    {"vk_right", 39}, {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35},
    {"vk_delete", 46}, {"vk_insert", 45}, {"vk_pageup", 33}, {"vk_pagedown", 34}, {"vk_f1", 112},
    {"vk_f2", 113}, {"vk_f3", 114}, {"vk_f4", 115}, {"vk_f5", 116}, {"vk_f6", 117}, {"vk_f7", 118},
    {"vk_f8", 119}, {"vk_f9", 120}, {"vk_f10", 121}, {"vk_f11", 128}, {"vk_f12", 129},
    {"vk_numpad0", 96}, {"vk_numpad1", 97}, {"vk_numpad2", 98}, {"vk_numpad3", 99},
    {"vk_numpad4", 100}, {"vk_numpad5", 101}, {"vk_numpad6", 102}, {"vk_numpad7", 103},
    {"vk_numpad8", 104}, {"vk_numpad9", 105}, {"vk_divide", 111}, {"vk_multiply", 106},
    {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110}, {"vk_lshift", 160},
    {"vk_lcontrol", 162}, {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163},
    {"vk_ralt", 165}, {"gp_face1", 32769}, {"gp_face2", 32770}, {"gp_face3", 32771},
    {"gp_face4", 32772}, {"gp_shoulderl", 32773}, {"gp_shoulderr", 32774},
    {"gp_shoulderlb", 32775}, {"gp_shoulderrb", 32776}, {"gp_select", 32777}, {"gp_start", 32778},
    {"gp_stickl", 32779}, {"gp_stickr", 32780}, {"gp_padu", 32781}, {"gp_padd", 32782},
    {"gp_padl", 32783}, {"gp_padr", 32784}, {"gp_axislh", 32785}, {"gp_axislv", 32786},
    {"gp_axisrh", 32787}, {"gp_axisrv", 32788}, {"ev_create", 0}, {"ev_destroy", 1},
    {"ev_clean_up", 12}, {"ev_step", 3}, {"ev_alarm", 2}, {"ev_keyboard", 5}, {"ev_mouse", 6},
    {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8}, {"ev_keypress", 9},
    {"ev_keyrelease", 10}, {"ev_trigger", 11}, {"ev_cleanup", 12}, {"ev_gesture", 13},
    {"ev_pre_create", 14}, {"ev_left_button", 0}, {"ev_right_button", 1}, {"ev_middle_button", 2},
    {"ev_no_button", 3}, {"ev_left_press", 4}, {"ev_right_press", 5}, {"ev_middle_press", 6},
    {"ev_left_release", 7}, {"ev_right_release", 8}, {"ev_middle_release", 9},
    {"ev_mouse_enter", 10}, {"ev_mouse_leave", 11}, {"ev_global_press", 12},
    {"ev_global_release", 13}, {"ev_joystick1_left", 16}, {"ev_joystick1_right", 17},
    {"ev_joystick1_up", 18}, {"ev_joystick1_down", 19}, {"ev_joystick1_button1", 21},
    {"ev_joystick1_button2", 22}, {"ev_joystick1_button3", 23}, {"ev_joystick1_button4", 24},
    {"ev_joystick1_button5", 25}, {"ev_joystick1_button6", 26}, {"ev_joystick1_button7", 27},
    {"ev_joystick1_button8", 28}, {"ev_joystick2_left", 31}, {"ev_joystick2_right", 32},
    {"ev_joystick2_up", 33}, {"ev_joystick2_down", 34}, {"ev_joystick2_button1", 36},
    {"ev_joystick2_button2", 37}, {"ev_joystick2_button3", 38}, {"ev_joystick2_button4", 39},
    {"ev_joystick2_button5", 40}, {"ev_joystick2_button6", 41}, {"ev_joystick2_button7", 42},
    {"ev_joystick2_button8", 43}, {"ev_global_left_button", 50}, {"ev_global_right_button", 51},
    {"ev_global_middle_button", 52}, {"ev_global_left_press", 53}, {"ev_global_right_press", 54},
    {"ev_global_middle_press", 55}, {"ev_global_left_release", 56},
    {"ev_global_right_release", 57}, {"ev_global_middle_release", 58}, {"ev_mouse_wheel_up", 60},
    {"ev_mouse_wheel_down", 61}, {"ev_outside", 0}, {"ev_boundary", 1}, {"ev_game_start", 2},
    {"ev_game_end", 3}, {"ev_room_start", 4}, {"ev_room_end", 5}, {"ev_no_more_lives", 6},
    {"ev_animation_end", 7}, {"ev_end_of_path", 8}, {"ev_no_more_health", 9}, {"ev_user0", 10},
    {"ev_user1", 11}, {"ev_user2", 12}, {"ev_user3", 13}, {"ev_user4", 14}, {"ev_user5", 15},
    {"ev_user6", 16}, {"ev_user7", 17}, {"ev_user8", 18}, {"ev_user9", 19}, {"ev_user10", 20},
    {"ev_user11", 21}, {"ev_user12", 22}, {"ev_user13", 23}, {"ev_user14", 24}, {"ev_user15", 25},
    {"ev_close_button", 30}, {"ev_step_normal", 0}, {"ev_step_begin", 1}, {"ev_step_end", 2},
    {"ev_gesture_tap", 0}, {"ev_gesture_double_tap", 1}, {"ev_gesture_drag_start", 2},
    {"ev_gesture_dragging", 3}, {"ev_gesture_drag_end", 4}, {"ev_gesture_flick", 5},
    {"ev_gesture_pinch_start", 6}, {"ev_gesture_pinch_in", 7}, {"ev_gesture_pinch_out", 8},
    {"ev_gesture_pinch_end", 9}, {"ev_gesture_rotate_start", 10}, {"ev_gesture_rotating", 11},
    {"ev_gesture_rotate_end", 12}, {"ev_global_gesture_tap", 64},
    {"ev_global_gesture_double_tap", 65}, {"ev_global_gesture_drag_start", 66},
    {"ev_global_gesture_dragging", 67}, {"ev_global_gesture_drag_end", 68},
    {"ev_global_gesture_flick", 69}, {"ev_global_gesture_pinch_start", 70},
    {"ev_global_gesture_pinch_in", 71}, {"ev_global_gesture_pinch_out", 72},
    {"ev_global_gesture_pinch_end", 73}, {"ev_global_gesture_rotate_start", 74},
    {"ev_global_gesture_rotating", 75}, {"ev_global_gesture_rotate_end", 76}, {"ev_async", 62},
    {"ev_dialog", 63}, {"ev_gui", 64}, {"ev_cloud", 67}, {"ev_networking", 68}, {"ev_steam", 69},
    {"ev_social", 70}, {"ev_push_notification", 71}, {"ev_save_load", 72},
    {"ev_audio_recording", 73}, {"ev_audio_playback", 74}, {"ev_system_event", 75},
    {"ty_real", 0}, {"ty_string", 1}, {"dll_cdecl", 0}, {"dll_stdcall", 1}, {"fa_readonly", 1},
    {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
    {"fa_archive", 32}, {"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3},
    {"cr_beam", -4}, {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8},
    {"cr_size_we", -9}, {"cr_uparrow", -10}, {"cr_hourglass", -11}, {"cr_drag", -12},
    {"cr_nodrop", -13}, {"cr_hsplit", -14}, {"cr_vsplit", -15}, {"cr_multidrag", -16},
    {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19}, {"cr_help", -20},
    {"cr_handpoint", -21}, {"cr_size_all", -22}, {"pt_shape_pixel", 0}, {"pt_shape_disk", 1},
    {"pt_shape_square", 2}, {"pt_shape_line", 3}, {"pt_shape_star", 4}, {"pt_shape_circle", 5},
    {"pt_shape_ring", 6}, {"pt_shape_sphere", 7}, {"pt_shape_flare", 8}, {"pt_shape_spark", 9},
    {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11}, {"pt_shape_smoke", 12},
    {"pt_shape_snow", 13}, {"ps_distr_linear", 0}, {"ps_distr_gaussian", 1},
    {"ps_distr_invgaussian", 2}, {"ps_shape_rectangle", 0}, {"ps_shape_ellipse", 1},
    {"ps_shape_diamond", 2}, {"ps_shape_line", 3}, {"ps_force_constant", 0},
    {"ps_force_linear", 1}, {"ps_force_quadratic", 2}, {"ps_deflect_vertical", 0},
    {"ps_deflect_horizontal", 1}, {"ps_change_all", 0}, {"ps_change_shape", 1},
    {"ps_change_motion", 2}, {"ef_explosion", 0}, {"ef_ring", 1}, {"ef_ellipse", 2},
    {"ef_firework", 3}, {"ef_smoke", 4}, {"ef_smokeup", 5}, {"ef_star", 6}, {"ef_spark", 7},
    {"ef_flare", 8}, {"ef_cloud", 9}, {"ef_rain", 10}, {"ef_snow", 11}, {"display_landscape", 0},
    {"display_portrait", 1}, {"display_landscape_flipped", 2}, {"display_portrait_flipped", 3},
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2},
    {"os_ios", 3}, {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7},
    {"os_tizen", 8}, {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12},
    {"os_bb10", 13}, {"os_ps4", 14}, {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17},
    {"os_uwp", 18}, {"os_tvos", 20}, {"phy_joint_anchor_1_x", 0}, {"phy_joint_anchor_1_y", 1},
    {"phy_joint_anchor_2_x", 2}, {"phy_joint_anchor_2_y", 3}, {"phy_joint_reaction_force_x", 4},
    {"phy_joint_reaction_force_y", 5}, {"phy_joint_reaction_torque", 6}, {"phy_joint_angle", 8},
    {"phy_joint_motor_speed", 7}, {"phy_joint_motor_torque", 9},
    {"phy_joint_max_motor_torque", 10}, {"phy_joint_translation", 11}, {"phy_joint_speed", 12},
    {"phy_joint_motor_force", 13}, {"phy_joint_max_motor_force", 14}, {"phy_joint_length_1", 15},
    {"phy_joint_length_2", 16}, {"phy_joint_damping_ratio", 17}, {"phy_joint_frequency", 18},
    {"phy_debug_render_shapes", 1}, {"phy_debug_render_joints", 2}, {"phy_debug_render_coms", 4},
    {"phy_debug_render_aabb", 8}, {"phy_debug_render_obb", 16},
    {"phy_debug_render_core_shapes", 32}, {"phy_debug_render_collision_pairs", 64},
    {"matrix_view", 0}, {"matrix_projection", 1}, {"matrix_world", 2}, {"ov_friends", 0},
    {"ov_community", 1}, {"ov_players", 2}, {"ov_settings", 3}, {"ov_gamegroup", 4},
    {"ov_achievements", 5}, {"lb_sort_none", 0}, {"lb_sort_ascending", 1},
    {"lb_sort_descending", 2}, {"lb_disp_none", 0}, {"lb_disp_numeric", 1},
    {"lb_disp_time_sec", 2}, {"lb_disp_time_ms", 3}, {"ugc_result_success", 1},
    {"ugc_filetype_community", 0}, {"ugc_filetype_microtrans", 1}, {"ugc_visibility_public", 0},
    {"ugc_visibility_friends_only", 1}, {"ugc_visibility_private", 2},
    {"ugc_query_RankedByVote", 0}, {"ugc_query_RankedByPublicationDate", 1},
    {"ugc_query_AcceptedForGameRankedByAcceptanceDate", 2}, {"ugc_query_RankedByTrend", 3},
    {"ugc_query_FavoritedByFriendsRankedByPublicationDate", 4},
    {"ugc_query_CreatedByFriendsRankedByPublicationDate", 5},
    {"ugc_query_RankedByNumTimesReported", 6},
    {"ugc_query_CreatedByFollowedUsersRankedByPublicationDate", 7}, {"ugc_query_NotYetRated", 8},
    {"ugc_query_RankedByTotalVotesAsc", 9}, {"ugc_query_RankedByVotesUp", 10},
    {"ugc_query_RankedByTextSearch", 11}, {"ugc_sortorder_CreationOrderDesc", 0},
    {"ugc_sortorder_CreationOrderAsc", 1}, {"ugc_sortorder_TitleAsc", 2},
    {"ugc_sortorder_LastUpdatedDesc", 3}, {"ugc_sortorder_SubscriptionDateDesc", 4},
    {"ugc_sortorder_VoteScoreDesc", 5}, {"ugc_sortorder_ForModeration", 6},
    {"ugc_list_Published", 0}, {"ugc_list_VotedOn", 1}, {"ugc_list_VotedUp", 2},
    {"ugc_list_VotedDown", 3}, {"ugc_list_WillVoteLater", 4}, {"ugc_list_Favorited", 5},
    {"ugc_list_Subscribed", 6}, {"ugc_list_UsedOrPlayed", 7}, {"ugc_list_Followed", 8},
    {"ugc_match_Items", 0}, {"ugc_match_Items_Mtx", 1}, {"ugc_match_Items_ReadyToUse", 2},
    {"ugc_match_Collections", 3}, {"ugc_match_Artwork", 4}, {"ugc_match_Videos", 5},
    {"ugc_match_Screenshots", 6}, {"ugc_match_AllGuides", 7}, {"ugc_match_WebGuides", 8},
    {"ugc_match_IntegratedGuides", 9}, {"ugc_match_UsableInGame", 10},
    {"ugc_match_ControllerBindings", 11}, {"timezone_local", 0}, {"timezone_utc", 1},
    {"buffer_fixed", 0}, {"buffer_grow", 1}, {"buffer_wrap", 2}, {"buffer_fast", 3},
    {"buffer_vbuffer", 4}, {"buffer_network", 5}, {"buffer_u8", 1}, {"buffer_s8", 2},
    {"buffer_u16", 3}, {"buffer_s16", 4}, {"buffer_u32", 5}, {"buffer_s32", 6}, {"buffer_f16", 7},
    {"buffer_f32", 8}, {"buffer_f64", 9}, {"buffer_bool", 10}, {"buffer_string", 11},
    {"buffer_u64", 12}, {"buffer_text", 13}, {"buffer_seek_start", 0}, {"buffer_seek_relative", 1},
    {"buffer_seek_end", 2}, {"buffer_surface_copy", 0},
};

// The audio family, which is registered a second time with the same values.
const BuiltinConstant kAudioAgain[] = {
    {"audio_falloff_none", 0}, {"audio_falloff_inverse_distance", 1},
    {"audio_falloff_inverse_distance_clamped", 2}, {"audio_falloff_linear_distance", 3},
    {"audio_falloff_linear_distance_clamped", 4}, {"audio_falloff_exponent_distance", 5},
    {"audio_falloff_exponent_distance_clamped", 6}, {"audio_old_system", 0},
    {"audio_new_system", 1}, {"audio_mono", 0}, {"audio_stereo", 1}, {"audio_3d", 2},
};

// Makes room for one more entry in both arrays (doubling them when full); its index.
int Grow()
{
    // The capacity goes 0, 256, 512, 1024 and so on; adding entry 257 moves 256 entries into
    // arrays of 512. Doubling keeps the copying cheap on average while constants are added one at
    // a time.
    if (s_count == s_capacity) {
        const int capacity = s_capacity ? 2 * s_capacity : 256;
        // Both new blocks are obtained before the old ones are touched, because the copies below
        // still read through s_names and s_values.
        char** names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * size_t(capacity)));
        RValue* values = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(capacity)));
        // On the first growth the old pointers are null, and memcpy must not be given a null
        // source even for zero bytes.
        if (s_count) {
            std::memcpy(names, s_names, sizeof(char*) * size_t(s_count));
            // The values move as raw bytes, so whatever they refer to now belongs to the new
            // slots. The old slots must therefore not be destroyed, or the strings would be
            // released while the new array still uses them.
            std::memcpy(static_cast<void*>(values), s_values, sizeof(RValue) * size_t(s_count));
        }
        // Frees just the two blocks, not the name strings, whose pointers now live in the new
        // array. Value pointers handed out earlier by find_constant or constant_get_info end here,
        // so callers must not keep them across an addition.
        MemFree(s_names);
        MemFree(s_values);
        s_names = names;
        s_values = values;
        s_capacity = capacity;
    }
    // Answers the old count as the new index and counts the slot before it is filled. The caller
    // has to set both the name and the value before another lookup or free_constants walks the
    // table.
    return s_count++;
}

// True when text is a letter or '_' followed by letters, digits and '_' (ASCII).
bool ValidName(const std::string& text)
{
    // A digit is refused here but accepted later in the name: "lives2" passes and "2lives" fails.
    // The cast to unsigned char is needed because isalpha is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    // Goes over the first character again, which is harmless and also puts it through the test
    // against 127. That test keeps out bytes which the current locale might count as letters.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') || static_cast<unsigned char>(c) > 127)
            return false;
    return true;
}
}  // namespace

void add_constant(const char* name, const RValue* value)
{
    // Grow can replace both arrays, so the slot addresses are formed after it returns. For the
    // same reason value must not point into the table itself. Duplicate names are not looked for;
    // the new entry simply hides the older one.
    const int i = Grow();
    s_names[i] = String_Duplicate(name);
    // Initialises rather than assigns, because Grow does not construct the new slot and there is
    // no earlier value in it to release.
    rvalue_init_copy(&s_values[i], value);
}

void add_real_constant(const char* name, double number)
{
    // A number owns nothing, so unlike the string version below this temporary needs no
    // rvalue_destroy.
    RValue v{};
    v.kind = VALUE_NUMBER;
    v.val = number;
    add_constant(name, &v);
}

void add_string_constant(const char* name, const char* text)
{
    RValue v{};
    RValue_InitString(&v, text);
    add_constant(name, &v);
    // The table entry made by add_constant holds its own share of the string; this gives up the
    // temporary's share, which would otherwise leak.
    rvalue_destroy(&v);
}

void init_builtin_constants()
{
    // Nothing guards against a second call, which would append the whole set again. Constants
    // registered after this one hide built-ins of the same name, because the searches run from the
    // newest entry down.
    for (const BuiltinConstant& c : kBuiltins)
        add_real_constant(c.name, c.value);
    // These 12 names are already in kBuiltins with equal values, so lookups by name give the same
    // answer either way. The repeats do count in constant_count and shift the index of whatever is
    // registered later.
    for (const BuiltinConstant& c : kAudioAgain)
        add_real_constant(c.name, c.value);
}

bool add_user_constant(const char* name)
{
    // Constructing a std::string from null is undefined, so null becomes the empty text, which
    // ValidName then refuses.
    std::string text = name ? name : "";
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    // For two blanks, "lives" and a newline, first is 2 and last is 6, so five characters are kept
    // from position 2. A text of nothing but blanks gives npos, which substr would answer with an
    // exception, hence the separate case.
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (!ValidName(text)) {
        char message[1024];
        // snprintf cuts the message to 1023 characters plus the terminator, so a very long name
        // cannot overrun the buffer. The name shown is the trimmed one.
        std::snprintf(message, sizeof message, "Constant name %s  is not valid.", text.c_str());
        Error_ShowWindow(message);
        return false;
    }
    // Existing entries are not checked, so a name already in the table gets a second entry, and
    // lookups by that name then find the 0.
    add_real_constant(text.c_str(), 0);
    return true;
}

const RValue* find_constant(const char* name)
{
    // strcasecmp requires two real strings, so null is answered before the search.
    if (!name)
        return nullptr;
    // Walks down so that the newest match wins; with an empty table i starts at -1 and the loop
    // does not run. The search is linear, so its cost grows with the table.
    for (int i = s_count - 1; i >= 0; --i)
        if (strcasecmp(s_names[i], name) == 0)
            return &s_values[i];
    return nullptr;
}

bool resolve_name(const char* name, RValue* out)
{
    // Set before the first return so that out holds -1 whenever the answer is false. Since -1 is
    // also the value of the constant self, callers must go by the returned bool and not by the
    // number.
    rvalue_set_real(out, -1);
    if (!name)
        return false;
    // Assets come before constants, and the array order decides between kinds: if an object with
    // index 3 were named c_red, the result would be 3 and not 255. A kind without a lookup counts
    // as not found.
    for (AssetNameLookup lookup : g_AssetNameLookups) {
        const int index = lookup ? lookup(name) : -1;
        // Index 0 is a valid asset, so the test has to be >= 0.
        if (index >= 0) {
            rvalue_set_real(out, index);
            return true;
        }
    }
    // Compares exactly, unlike find_constant: without an asset or constant spelled "C_RED", that
    // name fails here although find_constant would give 255 for it.
    for (int i = s_count - 1; i >= 0; --i)
        if (std::strcmp(s_names[i], name) == 0) {
            // Hands back a value of the caller's own instead of a pointer into the table, so it
            // outlasts a later growth.
            rvalue_assign(out, &s_values[i]);
            return true;
        }
    return false;
}

int constant_count() { return s_count; }

// Entry n's name and value (borrowed), or false outside the table.
bool constant_get_info(int n, const char** name, const RValue** value)
{
    // Valid indexes run from 0 to s_count - 1. Outside them name and value are left untouched, so
    // the caller must check the answer before reading them.
    if (n < 0 || n >= s_count)
        return false;
    *name = s_names[n];
    *value = &s_values[n];
    return true;
}

void free_constants()
{
    // The entries go before the arrays that hold them, since this loop reads its pointers out of
    // both blocks.
    for (int i = 0; i < s_count; ++i) {
        MemFree(s_names[i]);
        rvalue_destroy(&s_values[i]);
        // Leaves the slot undefined after its contents are released, so it no longer refers to a
        // freed string.
        rvalue_set_undefined(&s_values[i]);
    }
    MemFree(s_names);
    MemFree(s_values);
    s_names = nullptr;
    s_values = nullptr;
    // With count and capacity back at zero, searches find nothing and the next addition starts
    // again with fresh arrays of 256 entries.
    s_count = 0;
    s_capacity = 0;
}
