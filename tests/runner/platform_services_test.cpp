// The platform-service area as scripts see it: the whole registration table in its order with
// argument counts and flag bytes, the constants and six variables, the fixed answers of the
// services this platform lacks, the argument checks, digests and Base64, url_open's refusals,
// the achievement cache file, file-dialog filters, the pause event, and the GUI, mouse and
// virtual keys of a letter-boxed window.
#include "loader_support.h"

#include "core/builtin_table.h"
#include "core/constant_table.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "object/builtin_vars.h"
#include "platform/application.h"
#include "runner/achievements.h"
#include "runner/file_dialogs.h"
#include "runner/gui_space.h"
#include "runner/input_start.h"
#include "runner/platform_builtins.h"
#include "runner/run_state.h"
#include "runner/views.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Every builtin of the area in registration order: name, argument count, flag byte.
const char* const kExpectedTable =
    "Tavo_AddVirtualKey 5 0 Tavo_DeleteVirtualKey 1 0 Tavo_ShowVirtualKey 1 0 Tavo_HideVirtualKey 1 0 "
    "virtual_key_add 5 0 virtual_key_delete 1 0 virtual_key_show 1 0 virtual_key_hide 1 0 "
    "Tavo_LoginAchievements 0 0 Tavo_LogoutAchievements 0 0 Tavo_PostAchievement 2 0 Tavo_PostScore 2 0 "
    "Tavo_AchievementsAvailable 0 0 achievement_available 0 0 achievement_post_score 2 0 achievement_post 2 0 "
    "achievement_increment 2 0 achievement_event 1 0 achievement_login 0 0 achievement_logout 0 0 "
    "achievement_reset 0 0 achievement_show_achievements 0 0 achievement_show 2 0 achievement_show_leaderboards 0 0 "
    "achievement_load_friends 0 0 achievement_load_leaderboard 4 0 achievement_get_pic 1 0 achievement_get_info 1 0 "
    "achievement_load_progress 0 0 achievement_send_challenge 5 0 achievement_get_challenges 0 0 achievement_show_challenge_notifications 3 0 "
    "cloud_file_save 2 1 cloud_string_save 2 1 cloud_synchronise 0 1 Tavo_OpenURL 1 0 "
    "Tavo_OpenURL_ext 2 0 Tavo_OpenURL_full 3 0 url_open 1 0 url_open_ext 2 0 "
    "url_open_full 3 0 url_get_domain 1 0 Tavo_EnableAds 5 0 Tavo_DisableAds 0 0 "
    "Tavo_LeaveRating 4 0 ads_enable 3 0 ads_disable 1 0 ads_event 1 0 "
    "ads_event_preload 1 0 ads_get_display_width 1 0 ads_get_display_height 1 0 ads_move 3 0 "
    "ads_interstitial_available 0 0 ads_interstitial_display 0 0 ads_engagement_available 1 0 ads_engagement_launch 1 0 "
    "ads_engagement_active 1 0 ads_setup 2 0 ads_set_reward_callback 1 0 clickable_add 6 0 "
    "clickable_add_ext 8 0 clickable_change 4 0 clickable_change_ext 5 0 clickable_delete 1 0 "
    "clickable_exists 1 0 clickable_set_style 2 0 shop_leave_rating 4 0 Tavo_GetTimer 0 0 "
    "Tavo_GetPlatform 0 0 Tavo_GetDevice 0 0 Tavo_GetCPUDetails 0 0 Tavo_GetConfig 0 0 "
    "get_timer 0 0 os_get_config 0 0 os_get_info 0 0 os_get_language 0 0 "
    "os_get_region 0 0 os_request_permission 1 0 os_check_permission 1 0 code_is_compiled 0 0 "
    "display_get_dpi_x 0 0 display_get_dpi_y 0 0 display_set_gui_size 2 0 display_get_gui_width 0 0 "
    "display_get_gui_height 0 0 display_set_gui_maximise 2 0 display_set_gui_maximize 2 0 Tavo_OF_StartDashboard 0 0 "
    "Tavo_OF_AddAchievement 2 0 Tavo_OF_AddLeaderboard 3 0 Tavo_OF_SendChallenge 3 0 Tavo_OF_SendInvite 1 0 "
    "Tavo_OF_SendSocial 3 0 Tavo_OF_SetURL 1 0 Tavo_OF_AcceptChallenge 0 0 Tavo_OF_IsOnline 0 0 "
    "Tavo_OF_SendChallengeResult 2 0 openfeint_start 0 0 achievement_map_achievement 2 0 achievement_map_leaderboard 3 0 "
    "openfeint_send_challenge 3 0 openfeint_send_invite 1 0 openfeint_send_social 3 0 openfeint_set_url 1 0 "
    "openfeint_accept_challenge 0 0 achievement_login_status 0 0 openfeint_send_result 2 0 Tavo_MouseCheckButton 2 0 "
    "Tavo_MouseCheckButtonPressed 2 0 Tavo_MouseCheckButtonReleased 2 0 Tavo_MouseX 1 0 Tavo_MouseY 1 0 "
    "Tavo_MouseXRaw 1 0 Tavo_MouseYRaw 1 0 Tavo_GetTiltX 0 0 Tavo_GetTiltY 0 0 "
    "Tavo_GetTiltZ 0 0 Tavo_IsKeypadOpen 0 0 device_mouse_check_button 2 0 device_mouse_check_button_pressed 2 0 "
    "device_mouse_check_button_released 2 0 device_mouse_x 1 0 device_mouse_y 1 0 device_mouse_raw_x 1 0 "
    "device_mouse_raw_y 1 0 device_mouse_x_to_gui 1 0 device_mouse_y_to_gui 1 0 device_get_tilt_x 0 0 "
    "device_get_tilt_y 0 0 device_get_tilt_z 0 0 device_is_keypad_open 0 0 facebook_init 0 0 "
    "facebook_login 2 0 facebook_status 0 0 facebook_graph_request 4 0 facebook_dialog 3 0 "
    "facebook_logout 0 0 facebook_user_id 0 0 facebook_accesstoken 0 0 facebook_launch_offerwall 1 0 "
    "facebook_post_message 7 0 facebook_send_invite 5 0 facebook_check_permission 1 0 facebook_request_read_permissions 1 0 "
    "facebook_request_publish_permissions 1 0 Tavo_OSPauseEvent 0 0 os_is_paused 0 0 window_has_focus 0 0 "
    "base64_encode 1 0 base64_decode 1 0 md5_string_unicode 1 0 md5_string_utf8 1 0 "
    "md5_file 1 0 sha1_string_unicode 1 0 sha1_string_utf8 1 0 sha1_file 1 0 "
    "os_is_network_connected 0 0 os_powersave_enable 1 0 os_lock_orientation 1 0 analytics_event 1 0 "
    "analytics_event_ext -1 0 winphone_tile_title 1 0 winphone_tile_count 1 0 winphone_tile_back_title 1 0 "
    "winphone_tile_back_content 1 0 winphone_tile_back_content_wide 1 0 winphone_tile_front_image 1 0 winphone_tile_front_image_small 1 0 "
    "winphone_tile_front_image_wide 1 0 winphone_tile_back_image 1 0 winphone_tile_back_image_wide 1 0 winphone_tile_background_color 1 0 "
    "winphone_tile_background_colour 1 0 winphone_tile_icon_image 1 0 winphone_tile_small_icon_image 1 0 winphone_tile_wide_content 2 0 "
    "winphone_tile_cycle_images -1 0 winphone_tile_small_background_image 1 0 cll_release_mode 1 1 application_surface_draw_enable 1 1 "
    "application_get_position 0 0 application_surface_enable 1 1 application_surface_is_enabled 0 1 qxg_player_run 4 0 "
    "qxg_player_restarted 0 0 qxg_player_launch_args 0 0 extension_stubfunc_real 0 0 extension_stubfunc_string 0 0 "
    "ps4_share_screenshot_enable 1 1 ps4_share_video_enable 1 1 xboxone_get_user_count 0 1 xboxone_get_user 1 1 "
    "xboxone_get_activating_user 1 1 xboxone_user_is_active 1 1 xboxone_user_is_guest 1 1 xboxone_user_is_signed_in 1 1 "
    "xboxone_user_is_remote 1 1 xboxone_gamedisplayname_for_user 1 1 xboxone_appdisplayname_for_user 1 1 xboxone_user_id_for_user 1 1 "
    "xboxone_agegroup_for_user 1 1 xboxone_gamerscore_for_user 1 1 xboxone_reputation_for_user 1 1 xboxone_user_for_pad 1 1 "
    "xboxone_pad_count_for_user 1 1 xboxone_pad_for_user 2 1 xboxone_sponsor_for_user 2 1 xboxone_show_account_picker 2 1 "
    "xboxone_sprite_add_from_gamerpicture 4 1 xboxone_show_profile_card_for_user 2 1 xboxone_generate_player_session_id 0 1 xboxone_set_savedata_user 1 1 "
    "xboxone_get_savedata_user 0 1 xboxone_get_file_error 0 1 xboxone_was_terminated 0 1 xboxone_is_suspending 0 1 "
    "xboxone_is_constrained 0 1 xboxone_suspend 0 1 xboxone_show_help 1 1 xboxone_check_privilege 3 1 "
    "xboxone_fire_event -1 1 xboxone_get_stats_for_user -1 1 xboxone_stats_setup 2 1 xboxone_stats_set_stat_real 3 1 "
    "xboxone_stats_set_stat_int 3 1 xboxone_stats_set_stat_string 3 1 xboxone_stats_delete_stat 2 1 xboxone_stats_get_stat 2 1 "
    "xboxone_stats_get_stat_names 1 1 xboxone_stats_add_user 1 1 xboxone_stats_remove_user 1 1 xboxone_stats_flush_user 2 1 "
    "xboxone_stats_get_leaderboard 6 1 xboxone_stats_get_social_leaderboard 7 1 xboxone_achievements_set_progress 3 1 xboxone_set_rich_presence 3 1 "
    "xboxone_matchmaking_create 4 1 xboxone_matchmaking_find 3 1 xboxone_matchmaking_start 1 1 xboxone_matchmaking_stop 1 1 "
    "xboxone_matchmaking_session_get_users 1 1 xboxone_matchmaking_session_leave 1 1 xboxone_matchmaking_send_invites 3 1 xboxone_matchmaking_set_joinable_session 2 1 "
    "xboxone_matchmaking_join_invite 4 1 xboxone_matchmaking_join_session 3 1 xboxone_matchmaking_set_find_timeout 1 1 xboxone_chat_add_user_to_channel 2 1 "
    "xboxone_chat_remove_user_from_channel 2 1 xboxone_chat_set_muted 1 1 xboxone_set_service_configuration_id 1 1 xboxone_read_player_leaderboard 4 1 "
    "xboxlive_get_user_count 0 1 xboxlive_get_user 1 1 xboxlive_get_activating_user 1 1 xboxlive_user_is_active 1 1 "
    "xboxlive_user_is_guest 1 1 xboxlive_user_is_signed_in 1 1 xboxlive_user_is_signing_in 1 1 xboxlive_user_is_remote 1 1 "
    "xboxlive_gamedisplayname_for_user 1 1 xboxlive_appdisplayname_for_user 1 1 xboxlive_gamertag_for_user -1 1 xboxlive_user_id_for_user 1 1 "
    "xboxlive_agegroup_for_user 1 1 xboxlive_gamerscore_for_user 1 1 xboxlive_reputation_for_user 1 1 xboxlive_user_for_pad 1 1 "
    "xboxlive_pad_count_for_user 1 1 xboxlive_pad_for_user 2 1 xboxlive_sponsor_for_user 2 1 xboxlive_show_account_picker 2 1 "
    "xboxlive_sprite_add_from_gamerpicture 4 1 xboxlive_show_profile_card_for_user 2 1 xboxlive_generate_player_session_id 0 1 xboxlive_read_player_leaderboard 4 1 "
    "xboxlive_set_savedata_user 1 1 xboxlive_get_savedata_user 0 1 xboxlive_get_file_error 0 1 uwp_was_terminated 0 1 "
    "uwp_is_suspending 0 1 uwp_is_constrained 0 1 uwp_suspend 0 1 uwp_show_help 1 1 "
    "uwp_check_privilege 3 1 xboxlive_fire_event -1 1 xboxlive_get_stats_for_user -1 1 xboxlive_stats_setup 2 1 "
    "xboxlive_stats_set_stat_real 3 1 xboxlive_stats_set_stat_int 3 1 xboxlive_stats_set_stat_string 3 1 xboxlive_stats_delete_stat 2 1 "
    "xboxlive_stats_get_stat 2 1 xboxlive_stats_get_stat_names 1 1 xboxlive_stats_add_user 1 1 xboxlive_stats_remove_user 1 1 "
    "xboxlive_stats_flush_user 2 1 xboxlive_stats_get_leaderboard 6 1 xboxlive_stats_get_social_leaderboard 7 1 xboxlive_achievements_set_progress 3 1 "
    "xboxlive_set_rich_presence 3 1 xboxlive_matchmaking_create -1 1 xboxlive_matchmaking_find -1 1 xboxlive_matchmaking_start 1 1 "
    "xboxlive_matchmaking_stop 1 1 xboxlive_matchmaking_session_get_users 1 1 xboxlive_matchmaking_session_leave 1 1 xboxlive_matchmaking_send_invites 3 1 "
    "xboxlive_matchmaking_set_joinable_session 2 1 xboxlive_matchmaking_join_invite 4 1 xboxlive_matchmaking_join_session 3 1 xboxlive_matchmaking_set_find_timeout 1 1 "
    "xboxlive_chat_add_user_to_channel 2 1 xboxlive_chat_remove_user_from_channel 2 1 xboxlive_chat_set_muted 2 1 xboxlive_set_service_configuration_id 1 1 "
    "psn_get_leaderboard_score_range 4 1 psn_default_user_name 0 1 psn_name_for_pad 1 1 psn_unlock_trophy 2 1 "
    "psn_get_trophy_unlock_state 1 1 psn_init_np_libs 3 1 psn_exit_np_libs 0 1 psn_get_leaderboard_score 2 1 "
    "psn_post_leaderboard_score 3 1 psn_post_leaderboard_score_comment 4 1 psn_check_np_availability 2 1 psn_tick_error_dialog 0 1 "
    "psn_get_friends_scores 4 1 psn_name_for_user 1 1 psn_default_user 0 1 psn_user_for_pad 1 1 "
    "matchmaking_reset_create_params 0 1 matchmaking_add_create_param 2 1 matchmaking_session_create 2 1 matchmaking_session_get_users 1 1 "
    "matchmaking_session_get_owner 1 1 matchmaking_session_set_closed 1 1 matchmaking_session_set_open 1 1 matchmaking_session_set_hidden 1 1 "
    "matchmaking_reset_find_params 0 1 matchmaking_add_find_param 3 1 matchmaking_session_find 0 1 matchmaking_session_join 1 1 "
    "matchmaking_session_leave 1 1 matchmaking_session_update 1 1 matchmaking_start 2 1 matchmaking_stop 0 1 "
    "matchmaking_session_invite_start 1 1 matchmaking_send_invites_no_ui 4 1 matchmaking_send_invites 3 1 matchmaking_tick_invites 0 1 "
    "matchmaking_join_invite 1 1 psn_set_content_restriction 1 1 psn_load_modules 0 1 psn_get_avatar_url 1 1 "
    "psn_get_tus_data 2 1 psn_set_tus_data 4 1 psn_get_tus_variable 2 1 psn_set_tus_variable 3 1 "
    "psn_delete_tus_data 2 1 psn_content_restriction_add 2 1 psn_net_check 1 1 psn_setup_trophies 0 1 "
    "psn_tick 0 1 psn_init_trophy 1 1 psn_np_status 1 1 psn_show_error_dialog 1 1 "
    "psn_check_free_space 2 1 video_open 1 1 video_close 0 1 video_draw 0 1 "
    "video_set_volume 1 1 switch_get_operation_mode 0 1 switch_get_performance_mode 0 1 switch_set_performance_config 2 1 "
    "switch_get_performance_config 1 1 switch_language_get_desired_language 0 1 switch_set_local_network_mode 1 1 switch_controller_vibration_permitted 0 1 "
    "switch_controller_show_strap_guide 0 1 switch_controller_support_show 0 1 switch_controller_support_set_defaults 0 1 switch_controller_support_set_all 8 1 "
    "switch_controller_support_set_show_explain_text 1 1 switch_controller_support_set_show_identification_colors 1 1 switch_controller_support_set_show_identification_colours 1 1 switch_controller_support_set_left_justify 1 1 "
    "switch_controller_support_set_permit_joycon_dual 1 1 switch_controller_support_set_singleplayer_only 1 1 switch_controller_support_set_maintain_connections 1 1 switch_controller_support_set_player_min 1 1 "
    "switch_controller_support_set_player_max 1 1 switch_controller_support_set_explain_text 2 1 switch_controller_support_get_player_count 0 1 switch_controller_support_get_selected_id 0 1 "
    "switch_controller_joycon_set_holdtype 1 1 switch_controller_joycon_get_holdtype 0 1 switch_controller_joycon_left_connected 1 1 switch_controller_joycon_right_connected 1 1 "
    "switch_controller_set_supported_styles 1 1 switch_controller_get_supported_styles 0 1 switch_controller_vibrate_hd 6 1 switch_controller_acceleration 2 1 "
    "switch_controller_angular_velocity 2 1 switch_controller_direction 2 1 switch_controller_angle 2 1 switch_controller_set_handheld_activation_mode 1 1 "
    "switch_controller_get_handheld_activation_mode 0 1 switch_controller_is_at_rest 1 1 switch_screenshot_disable 0 1 switch_screenshot_enable 0 1 "
    "switch_screenshot_set_orientation 1 1 switch_recording_enable 0 1 switch_recording_disable 0 1 switch_save_data_mount 1 1 "
    "switch_save_data_commit 0 1 switch_save_data_unmount 0 1 switch_theme_set 1 1 switch_add_ssl_certificate 2 1 "
    "switch_accounts_get_accounts 0 1 switch_accounts_get_nickname 1 1 switch_accounts_open_user 1 1 switch_accounts_close_user 1 1 "
    "switch_accounts_login_user 1 1 switch_accounts_is_user_open 1 1 switch_accounts_select_account 3 1 switch_irsensor_set_mode 2 1 "
    "switch_irsensor_get_ambient_noise_level 1 1 switch_irsensor_common_config_set_all 5 1 switch_irsensor_common_config_set_exposure_time 2 1 switch_irsensor_common_config_set_light_target 2 1 "
    "switch_irsensor_common_config_set_gain 2 1 switch_irsensor_common_config_is_negative_image_used 2 1 switch_irsensor_cluster_config_set_defaults 1 1 switch_irsensor_cluster_config_set_window_of_interest 5 1 "
    "switch_irsensor_cluster_config_set_object_pixel_count_min 2 1 switch_irsensor_cluster_config_set_object_pixel_count_max 2 1 switch_irsensor_cluster_config_set_object_intensity_min 2 1 switch_irsensor_cluster_config_set_external_light_filtering 2 1 "
    "switch_irsensor_cluster_create_state_buffer 1 1 switch_irsensor_moment_config_set_defaults 1 1 switch_irsensor_moment_config_set_window_of_interest 5 1 switch_irsensor_moment_config_set_preprocess 2 1 "
    "switch_irsensor_moment_config_set_preprocess_intensity_threshold 2 1 switch_irsensor_moment_create_state_buffer 1 1 switch_irsensor_image_config_set_defaults 1 1 switch_irsensor_image_config_set_format 2 1 "
    "switch_irsensor_image_config_set_orig_format 2 1 switch_irsensor_image_config_set_trimming_format 2 1 switch_irsensor_image_config_set_trimming_start 3 1 switch_irsensor_image_config_set_external_light_filtering 2 1 "
    "switch_irsensor_image_create_state_buffers 1 1 switch_irsensor_hand_config_set_mode 2 1 switch_irsensor_hand_create_state_buffers 1 1 switch_bnvib_load 1 1 "
    "switch_bnvib_unload 1 1 switch_bnvib_get_value 2 1 switch_bnvib_is_looping 1 1 switch_bnvib_get_loop_end_position 1 1 "
    "switch_bnvib_get_loop_interval 1 1 switch_bnvib_get_loop_start_position 1 1 switch_bnvib_get_length 1 1 switch_bnvib_get_sampling_rate 1 1 ";

// Element i of a one-dimensional array result.
double ArrayNumber(const Val& a, int i)
{
    // The guards run from left to right, so the row pointer is read only once the value is known
    // to be an array with at least one row, and the cell only when i is below the row's length. A
    // result of the wrong shape gives NAN, which compares unequal to every number, so the caller's
    // EXPECT_EQ fails there instead of reading outside the row. A negative i is not caught, so
    // callers pass 0 or more.
    if (rvalue_kind(&a.v) != VALUE_ARRAY || !a.v.pArr || a.v.pArr->row_count < 1 || a.v.pArr->rows[0].length <= i)
        return NAN;
    return a.v.pArr->rows[0].cells[i].val;
}

// Joins the loaded game of LoaderTest with the Num, Str and Call helpers, so a test body calls
// builtins by name much as a script would. SetUp and TearDown bracket the global hooks and device
// flags that the tests change. A test that alters another global has to put it back itself or add
// it to TearDown.
class PlatformServices : public LoaderTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the game is loaded on top of it. A failed ASSERT
        // here ends SetUp, and googletest then skips the test body but still runs TearDown, so
        // TearDown must cope with a set-up that stopped half way.
        LoaderTest::SetUp();
        ASSERT_TRUE(Load(BasicGame()));
        // The save area is pointed at this fixture's own temporary directory, which keeps the
        // program directory separate for each test.
        SaveArea_SetProgramDirectory(program_.path().c_str());
        IO_Init();
        // The present hooks are read, one member is replaced and the whole set is handed back, so
        // the other hooks stay as they were. Filling a fresh structure instead would drop them.
        // The mouse hook has to be in place before a test asks for device_mouse_x or
        // device_mouse_y.
        WindowRoomHooks hooks = GR_Window_RoomHooks();
        hooks.mouse = Input_DeviceMouse;
        GR_Window_SetRoomHooks(&hooks);
    }
    void TearDown() override
    {
        // These three settings are global and outlive the fixture object. The letter-box test
        // turns keepAspect on and installs its own room hooks, and the virtual-key test installs
        // windowToGui. Left in place, they would change the coordinates that later tests in the
        // same process see, so they are reset before the base class tears the game down.
        GR_Window_SetRoomHooks(nullptr);
        g_GRDevice.keepAspect = false;
        g_IoHooks.windowToGui = nullptr;
        LoaderTest::TearDown();
    }
    // Every test gets a new fixture object and so a new directory. As a member it lives through
    // SetUp, the test body and TearDown, so the path given to the save area stays valid for that
    // whole time.
    TempDir program_;
    // A value of kind int32.
    static RValue Int32(int32_t n)
    {
        // Both the payload and the kind have to be set, since the kind decides which member is
        // read. The argument checks use this to show that an int32 value is refused where the
        // plain number 50 is accepted.
        RValue v{};
        v.v32 = n;
        v.kind = VALUE_INT32;
        return v;
    }
    // A builtin variable's value.
    static double Variable(const char* name)
    {
        // The lookup takes the same steps as a script access: name to id, id to record, then the
        // record's getter. It also demands that there is no setter, so each use doubles as a check
        // that the variable is read-only.
        const int32_t id = BuiltinName_Find(name);
        const BuiltinVarRecord* r = Variable_BuiltinRecord(id);
        EXPECT_TRUE(r && r->getter) << name;
        EXPECT_TRUE(r && !r->setter) << name << " is read-only";
        RValue v{};
        // The EXPECTs above report a problem but do not stop the function, so the record and the
        // getter are tested again before use. NAN then makes the caller's comparison fail as well,
        // whatever number it expected.
        if (!r || !r->getter || !r->getter(nullptr, 0, &v))
            return NAN;
        return v.val;
    }
};

TEST_F(PlatformServices, RegistrationTableInOrderWithCountsAndFlags)
{
    // The four notification builtins are found through the first name and must follow it with
    // consecutive ids. They are looked up apart from the large table, so the test does not fix
    // where this group stands relative to Tavo_AddVirtualKey.
    int32_t push = -1, first = -1;
    ASSERT_TRUE(find_function("push_local_notification", &push));
    const char* pushNames[] = {"push_local_notification", "push_get_first_local_notification",
                               "push_get_next_local_notification", "push_cancel_local_notification"};
    for (int i = 0; i < 4; i++) {
        const char* name = nullptr;
        ASSERT_TRUE(builtin_get_info(push + i, &name, nullptr, nullptr));
        EXPECT_STREQ(name, pushNames[i]);
    }
    // Only the first name is looked up. The rest are reached as first + n, so a builtin added,
    // removed or moved inside the area shifts all later positions and shows up as a run of name
    // mismatches. The first mismatch printed is the place to look.
    ASSERT_TRUE(find_function("Tavo_AddVirtualKey", &first));
    // The table is read as whitespace-separated triples, so the line breaks in the source mean
    // nothing, but each string piece must end in a blank. Without it the last flag of one piece
    // and the first name of the next would join into one word. An argument count of -1 stands for
    // a variable number of arguments.
    std::istringstream expected(kExpectedTable);
    std::string name;
    // The flag is read into an int32_t on purpose. Extracting into a uint8_t would take the single
    // character '0', which is 48, and not the number 0.
    int32_t argc = 0, flag = 0, n = 0;
    while (expected >> name >> argc >> flag) {
        const char* got = nullptr;
        int32_t gotArgc = 0;
        uint8_t gotFlags = 0;
        ASSERT_TRUE(builtin_get_info(first + n, &got, nullptr, &gotArgc, &gotFlags)) << name;
        EXPECT_EQ(got, name) << "position " << n;
        EXPECT_EQ(gotArgc, argc) << name;
        EXPECT_EQ(gotFlags, flag) << name;
        n++;
    }
    // A triple that cannot be parsed ends the loop quietly, just as the end of the text does. The
    // fixed total tells the two apart: a slip in the table stops the count below 464. Change this
    // number together with the table.
    EXPECT_EQ(n, 464);
    // Twins share one implementation.
    for (auto [a, b] : {std::pair{"virtual_key_add", "Tavo_AddVirtualKey"}, {"url_open", "Tavo_OpenURL"},
                        {"display_set_gui_maximise", "display_set_gui_maximize"}, {"os_is_paused", "Tavo_OSPauseEvent"}}) {
        // The ids are set by find_function and are used only after the ASSERT has confirmed both
        // lookups. Twins have different ids but must give the same function pointer, so a change
        // to one spelling's behaviour reaches the other.
        int32_t ia, ib;
        TBuiltinFunction fa = nullptr, fb = nullptr;
        ASSERT_TRUE(find_function(a, &ia) && find_function(b, &ib));
        builtin_get_info(ia, nullptr, &fa, nullptr);
        builtin_get_info(ib, nullptr, &fb, nullptr);
        EXPECT_EQ(fa, fb) << a << " / " << b;
    }
}

TEST_F(PlatformServices, ConstantsAndTheSixVariables)
{
    // Some names share a value, for example os_win32 and os_windows are both 0, and
    // device_ios_ipad and device_tablet are both 2. A value therefore cannot be mapped back to a
    // single name.
    const std::pair<const char*, double> constants[] = {
        {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_amazon", 19}, {"os_llvm_linux", 65542},
        {"device_ios_ipad", 2}, {"device_tablet", 2}, {"device_emulator", 256}, {"browser_not_a_browser", -1},
        {"achievement_stat_event", 1015}, {"asset_timeline", 8}, {"ds_type_priority", 6}, {"fb_login_forcing_safari", 5}};
    for (auto [name, value] : constants) {
        const RValue* v = find_constant(name);
        // This has to be an ASSERT, because the next line dereferences the pointer. The test stops
        // at the first unknown name, while a wrong value is reported and the loop goes on.
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->val, value) << name;
    }
    // With a render size of zero the browser variables answer 1024 x 768. The size is cleared by
    // hand because an earlier test may have left one behind. Once 800 x 600 is set, the same
    // getters answer that, so the value is worked out at each read and not kept.
    g_GRWindow.renderWidth = g_GRWindow.renderHeight = 0;
    EXPECT_EQ(Variable("os_type"), 1);
    EXPECT_EQ(Variable("os_device"), -1);
    EXPECT_EQ(Variable("os_version"), 167825414);
    EXPECT_EQ(Variable("os_browser"), -1);
    EXPECT_EQ(Variable("browser_width"), 1024);
    EXPECT_EQ(Variable("browser_height"), 768);
    GR_Window_SetRenderSize(800, 600);
    EXPECT_EQ(Variable("browser_width"), 800);
    EXPECT_EQ(Variable("browser_height"), 600);
}

TEST_F(PlatformServices, ServicesThisPlatformLacksGiveTheirFixedAnswers)
{
    // The capture has to exist before the first call, because the notice of a service builtin is
    // printed only once and could not be seen by a capture started later.
    OutputCapture out;
    // The answers fall into families that scripts may branch on: here the push, xboxone and psn
    // calls give -1, while the facebook, achievement and ads calls give 0. Some calls answer for
    // real even without a service, such as window_has_focus and code_is_compiled, which are 1.
    EXPECT_EQ(Num("push_get_first_local_notification", 7), -1);
    EXPECT_EQ(Num("xboxone_fire_event", 1, "a", 2), -1);
    EXPECT_EQ(Num("psn_tick"), -1);
    EXPECT_EQ(Num("facebook_check_permission", "x"), 0);
    EXPECT_EQ(Num("facebook_init"), 0);
    EXPECT_EQ(Str("facebook_status"), "IDLE");
    EXPECT_EQ(Num("achievement_login_status"), 0);
    EXPECT_EQ(Num("achievement_available"), 0);
    EXPECT_EQ(Num("ads_interstitial_available"), 0);
    EXPECT_EQ(Num("extension_stubfunc_real"), 0);
    EXPECT_EQ(Str("openfeint_accept_challenge"), "");
    // The kind of the result is checked and not its text, because the point is that this stub
    // hands a script a string, in contrast to the number 0 of extension_stubfunc_real.
    Val s = Call("extension_stubfunc_string");
    EXPECT_EQ(rvalue_kind(&s.v), VALUE_STRING);
    // The argument is a number here and the answer is still the fixed host name, so the call does
    // not depend on what it is given.
    EXPECT_EQ(Str("url_get_domain", 1), "localhost");
    EXPECT_EQ(Num("Tavo_GetPlatform"), 1);
    EXPECT_EQ(Num("window_has_focus"), 1);
    EXPECT_EQ(Num("code_is_compiled"), 1);
    EXPECT_EQ(Num("device_get_tilt_x"), 0);
    // Each service builtin names itself on the console the first time, not every time.
    Call("xboxone_fire_event");
    // xboxone_fire_event has by now been called twice, once with three arguments and once with
    // none. Contains would be satisfied by one notice or by two, so the matching lines are
    // counted: each match adds 1 and the sum must be exactly 1.
    int lines = 0;
    for (const std::string& l : out.lines())
        lines += l.find("xboxone_fire_event: this service is not available on this platform") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(out.Contains("facebook_init: this service is not available"));
    // Phone tiles and notifications write their notices.
    Call("winphone_tile_title", 3);
    // The tile builtins check their argument before they give up: the number 3 in place of a title
    // yields the usage notice, while the string passed next gets as far as the platform notice.
    // Both go to the console output and are looked for there, not among the errors.
    EXPECT_TRUE(out.Contains("incorrect arguments to winphone_tile_title( title )"));
    Call("winphone_tile_front_image", "a.png");
    EXPECT_TRUE(out.Contains("Windows Phone functionality not supported on this platform"));
    EXPECT_EQ(Num("push_local_notification", 1, 2, "t", "d"), 0);
    EXPECT_TRUE(out.Contains("Push notification functionality not supported on this platform"));
}

TEST_F(PlatformServices, ArgumentChecksReportAndReturn)
{
    ErrorCapture errors;
    // The answer is 0 for a wrong kind, for a wrong count and for a correct call alike, so only
    // the captured error tells the three apart. That is why the capture is cleared between them: a
    // message left from one call would satisfy or spoil the check of the next.
    EXPECT_EQ(Num("achievement_post", "a", Int32(5)), 0);
    EXPECT_TRUE(errors.Contains("Illegal argument type"));
    errors.Clear();
    EXPECT_EQ(Num("achievement_post", "a"), 0);
    EXPECT_TRUE(errors.Contains("Illegal argument count"));
    errors.Clear();
    EXPECT_EQ(Num("achievement_post", "a", 50), 0);
    EXPECT_EQ(errors.count(), 0u);
    Call("url_open", "a", "b");
    EXPECT_TRUE(errors.Contains("Illegal argument count"));
    errors.Clear();
    // Slot 5 is refused and slot 4 passes without an error, which fixes the upper end of the range
    // at 4.
    Call("ads_move", 0, 0, 5);
    EXPECT_TRUE(errors.Contains("Illegal advertising slot number"));
    errors.Clear();
    Call("ads_move", 0, 0, 4);
    EXPECT_EQ(errors.count(), 0u);
    // This builtin is registered with a variable count, so it checks its own arguments. After the
    // event name they are taken two at a time as string and number. Here the pair is \"a\", \"b\",
    // whose second half is a string, and that raises the message.
    Call("analytics_event_ext", "e", "a", "b");
    EXPECT_TRUE(errors.Contains("malformed analytics parameter must be string, number pair"));
    // The cloud answers the id the next request will get, without taking it.
    const double id = Num("cloud_string_save", "data", "description");
    // Had the call used up an id, Async_NextId would already be past the returned value and this
    // comparison would fail. The repeated call below confirms it by getting the same id again.
    EXPECT_EQ(id, Async_NextId());
    EXPECT_EQ(Num("cloud_string_save", "data", "description"), id);
}

TEST_F(PlatformServices, DigestsAndBase64)
{
    // The digests are lower-case hex text, 32 characters for MD5 and 40 for SHA-1. An empty string
    // is valid input and has its own digest, unlike a file that does not exist, which gives an
    // empty result further down.
    EXPECT_EQ(Str("md5_string_utf8", "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Str("md5_string_utf8", ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Str("sha1_string_utf8", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The unicode form hashes two bytes per character, low byte first, with no terminating zero:
    // six bytes for \"abc\". The digest therefore differs from the utf8 form even for plain ASCII
    // text, and the two cannot be mixed when comparing stored digests.
    EXPECT_EQ(Str("md5_string_unicode", "abc"), "ce1473cf80c6b3fda8e3dfc006adc315");  // 61 00 62 00 63 00
    const std::string abc = "abc";
    // Exactly three bytes are written, with no terminator, so the file digests must equal the
    // string digests of \"abc\". A byte added or lost while reading the file would change them
    // completely.
    ASSERT_TRUE(WriteSaveFile("digest.bin", abc.data(), 3));
    EXPECT_EQ(Str("sha1_file", "digest.bin"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Str("md5_file", "digest.bin"), "900150983cd24fb0d6963f7d28e17f72");
    // 5000 bytes take two full pieces and a last one of 904 bytes (2048 + 2048 + 904), so the loop
    // has to handle both a repeated read and a short final read.
    std::string big(5000, 'x');  // more than one 2048-byte piece
    ASSERT_TRUE(WriteSaveFile("big.bin", big.data(), int(big.size())));
    EXPECT_EQ(Str("sha1_file", "big.bin").size(), 40u);
    EXPECT_EQ(Str("md5_file", "missing.bin"), "");
    EXPECT_EQ(Str("sha1_file", "missing.bin"), "");
    // Base64: decoding stops at the first character outside the alphabet (a save file's second
    // line is never read), and a zero byte ends the text.
    EXPECT_EQ(Str("base64_encode", "Hello, world"), "SGVsbG8sIHdvcmxk");
    EXPECT_EQ(Str("base64_encode", ""), "");
    EXPECT_EQ(Str("base64_decode", Str("base64_encode", "Hello, world")), "Hello, world");
    // Four characters carry three bytes. The eight characters before '#' give the six bytes
    // \"Hello,\", and the four before the blank in the next case give \"Hel\". Nothing after the
    // stop is used, even though it would be valid text again.
    EXPECT_EQ(Str("base64_decode", "SGVsbG8s#IHdvcmxk"), "Hello,");
    EXPECT_EQ(Str("base64_decode", "SGVs bG8s"), "Hel");
    // Six characters hold 36 bits, which are four whole bytes and four bits over. The bytes are
    // delivered and the spare bits dropped, so a group cut short loses no complete byte and needs
    // no '=' padding.
    EXPECT_EQ(Str("base64_decode", "SGVsbA*"), "Hell");
    // The text decodes to the bytes 61 00 62. The result ends at the zero byte, so the \"b\"
    // behind it does not reach the script, and binary data with zero bytes cannot be carried
    // through this call.
    EXPECT_EQ(Str("base64_decode", "YQBi"), "a");
}

TEST_F(PlatformServices, UrlOpenRefusesWhatIsNotWebOrMail)
{
    TempDir empty;
    // Because no opener is found, a call that gets through the checks ends in a console message
    // naming the address it would have opened. The checks below read that message to tell an
    // accepted address from a refused one.
    ScopedEnv path("PATH", empty.path().c_str());  // no opener can start: nothing leaves the test
    ErrorCapture errors;
    OutputCapture out;
    EXPECT_EQ(Num("url_open", "file:///etc/passwd"), 0);
    EXPECT_TRUE(errors.Contains("file URI protocol not support."));
    Call("url_open", "FILE:/etc/passwd");
    // The capital letters and the single slash make no difference: the call does not get as far as
    // looking for an opener. The check is on the console output, since the error of the previous
    // call is still in the error capture.
    EXPECT_FALSE(out.Contains("xdg-open"));
    Call("url_open", "javascript:alert(1)");
    // A scheme that is not accepted is reported on the console, while file: addresses and names
    // without a scheme raise a script error. The two captures therefore watch for different
    // messages.
    EXPECT_TRUE(out.Contains("refused the address javascript:"));
    Call("url_open_full", "nowhere-file", "_blank", "");
    // A name without a scheme is an error only when it does not match a saved file. The same kind
    // of bare name is accepted at the end of this test, once a file of that name has been written.
    EXPECT_TRUE(errors.Contains("Protocol missing from URL."));
    out.Clear();
    Call("url_open", "https://example.org/");
    EXPECT_TRUE(out.Contains("no desktop opener (xdg-open) could be started for https://example.org/"));
    out.Clear();
    Call("url_open", "mailto:someone@example.org");
    EXPECT_TRUE(out.Contains("for mailto:someone@example.org"));
    // A saved file opens by its path percent-encoded: '#', '%' and blanks stay in the name.
    ASSERT_TRUE(WriteSaveFile("my file #1%.txt", "x", 1));
    char mapped[SAVE_PATH_MAX] = "";
    // The expected address is built from the place where the save area really puts the file, since
    // the directory changes from run to run. Cutting after the last '/' keeps the slash and leaves
    // only the folder.
    MapSavePath(mapped, "my file #1%.txt");
    std::string folder = mapped;
    folder.erase(folder.rfind('/') + 1);
    out.Clear();
    Call("url_open", "my file #1%.txt");
    // The blank becomes %20, '#' becomes %23 and '%' becomes %25. A raw '#' would start a fragment
    // and cut the name short, and a raw '%' would be taken as the start of an escape. The folder
    // is compared as it stands, so it must hold no characters that need encoding. The final line
    // break proves that the address ends with the name.
    EXPECT_TRUE(out.Contains("for file://" + folder + "my%20file%20%231%25.txt\n")) << out.Text();
    DeleteSaveFile("my file #1%.txt");
}

TEST_F(PlatformServices, AchievementCacheFileRoundTrip)
{
    // Three records with names of one, two and no characters: 10 + 11 + 9 bytes.
    const uint8_t file[] = {1, 0, 0, 0, 'a', 0, 7, 0, 0, 0, 2, 0, 0, 0, 'b', 'c', 0, 8, 0, 0, 0, 3, 0, 0, 0, 0, 9, 0, 0, 0};
    // A record is a four-byte kind, the name with its zero byte, and a four-byte value, both
    // numbers low byte first. For \"bc\" that makes 4 + 3 + 4 = 11 bytes. Records follow each
    // other without padding, so the start of one is known only after the name before it has been
    // read.
    ASSERT_TRUE(WriteSaveFile(kAchievementCacheFile, file, int(sizeof file)));
    AchievementCache_Clear();
    AchievementCache_Load();
    const std::vector<AchievementCacheEntry>& e = AchievementCache_Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].name, "a");
    EXPECT_EQ(e[1].name, "bc");
    // An empty name is still a record. It must be kept, with its value 9 read from directly behind
    // the lone zero byte, and not be taken for the end of the list.
    EXPECT_EQ(e[2].name, "");
    EXPECT_EQ(e[1].kind, 2u);
    EXPECT_EQ(e[2].value, 9u);
    // The file is removed before the shutdown, so whatever is read back afterwards must have been
    // written from the entries in memory. With the old file in place, a shutdown that wrote
    // nothing would pass as well.
    DeleteSaveFile(kAchievementCacheFile);
    Tavo_Shutdown();
    int length = 0;
    void* back = ReadSaveFile(kAchievementCacheFile, &length);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(std::memcmp(back, file, sizeof file), 0);
    // The buffer returned by ReadSaveFile belongs to the caller and is released with MemFree.
    MemFree(back);
    // 2050 records are cut to 2049; a record cut short at the end is dropped.
    std::vector<uint8_t> many;
    // The loop writes 2050 records of ten bytes. The five bytes added after it are a kind and one
    // letter, with neither the zero byte nor the value, which makes 20505 bytes in all. A reader
    // that trusts the file would run past its end while looking for the end of that last name.
    for (int i = 0; i < 2050; i++)
        many.insert(many.end(), {5, 0, 0, 0, 'x', 0, 1, 0, 0, 0});
    many.insert(many.end(), {5, 0, 0, 0, 'y'});
    ASSERT_TRUE(WriteSaveFile(kAchievementCacheFile, many.data(), int(many.size())));
    AchievementCache_Clear();
    AchievementCache_Load();
    EXPECT_EQ(AchievementCache_Entries().size(), 2049u);
    // There is no shutdown between the load and this read, so the shorter file was written by the
    // load itself. It holds 2049 x 10 = 20490 bytes, down from 20505.
    void* rewritten = ReadSaveFile(kAchievementCacheFile, &length);
    EXPECT_NE(rewritten, nullptr);
    MemFree(rewritten);
    EXPECT_EQ(length, 2049 * 10);
    // No file at start-up: none written at the end.
    DeleteSaveFile(kAchievementCacheFile);
    // The file has to be gone before the load. In the first part it was also absent at shutdown
    // and was written all the same, so its absence at that moment is not what prevents the
    // writing.
    AchievementCache_Clear();
    AchievementCache_Load();
    Tavo_Shutdown();
    EXPECT_FALSE(SaveFileExists(kAchievementCacheFile));
}

TEST(FileDialogFilters, PatternsBecomeExtensions)
{
    // Descriptions and patterns alternate between the bars, and semicolons separate the patterns
    // of one entry. The extensions of all entries end up in one flat list in their written order.
    // A lone \"*.txt\" counts as a pattern although no description precedes it, the wildcards
    // \"*\" and \"*.*\" add no extension, and a description with no pattern behind it adds
    // nothing.
    const struct {
        const char* filter;
        std::vector<std::string> extensions;
    } cases[] = {
        {"Text|*.txt;*.doc|Images|*.png", {"txt", "doc", "png"}},
        {"*.txt", {"txt"}},
        {"*", {}},
        {"*.*", {}},
        {"Text|*.txt|Trailing description", {"txt"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileFilter_Parse(c.filter), c.extensions) << c.filter;
}

// While the chooser is open the window's events are pumped: a chooser that takes 0.3 s to
// answer sees the pump run several times, and its answer comes back.
TEST(FileDialogs, TheWindowIsPumpedWhileTheChooserIsOpen)
{
    TempDir bin;
    // A small script stands in for the real chooser. The dialog code finds it by name through
    // PATH, so no window opens and the answer is known in advance.
    const std::string zenity = bin.file("zenity");
    ASSERT_TRUE(WriteFileText(zenity, "#!/bin/sh\nsleep 0.3\necho /tmp/chosen.txt\n"));
    // Without the execute permission the script could not be started.
    ASSERT_EQ(chmod(zenity.c_str(), 0755), 0);
    // The temporary directory comes first so that its zenity wins over an installed one. The
    // system directories stay in the path because the script itself needs sleep.
    ScopedEnv path("PATH", (bin.path() + ":/usr/bin:/bin").c_str());
    // The counter is static so that the lambda can reach it without a capture. A static is
    // initialised only once in a process, hence the separate reset, which matters when the tests
    // are repeated in one run.
    static int s_pumps;
    s_pumps = 0;
    FileDialog_SetPump([] { s_pumps++; });
    // The script's echo ends its answer with a line break, and the returned path must come back
    // without it.
    EXPECT_EQ(FileDialog_GetOpenFileName("Text|*.txt", "", "", ""), "/tmp/chosen.txt");
    // The pump is taken out again so that later dialogs do not call this test's lambda.
    FileDialog_SetPump(nullptr);
    // Only a lower bound is checked, because the exact number depends on the machine's speed.
    // Three runs in 0.3 s means the wait must be cut into steps of about a tenth of a second or
    // less.
    EXPECT_GE(s_pumps, 3);
}

TEST_F(PlatformServices, LanguageAndRegionComeFromTheLocaleOnce)
{
    {
        ScopedEnv all("LC_ALL", "es_MX.UTF-8");
        // An earlier call may already have fixed the language, so the kept value is dropped after
        // LC_ALL is set and before the first question. The locale name is split at '_' and '.',
        // which gives \"es\" and \"MX\".
        PlatformServices_ForgetLocale();
        EXPECT_EQ(Str("os_get_language"), "es");
        EXPECT_EQ(Str("os_get_region"), "MX");
    }
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(Str("os_get_language"), "es") << "kept from the first call";
    // Only now is the new LC_ALL looked at. \"C\" names neither a language nor a region, so the
    // language falls back to the game's list while the region stays empty.
    PlatformServices_ForgetLocale();
    EXPECT_EQ(Str("os_get_language"), "en") << "no language in the locale: the game's first";
    EXPECT_EQ(Str("os_get_region"), "");
    // The answers taken under \"C\" are dropped, so a later test in this process reads the locale
    // afresh.
    PlatformServices_ForgetLocale();
}

TEST_F(PlatformServices, PauseEventLastsOneFrame)
{
    OutputCapture out;
    // Clears what earlier focus changes may have left, so the first update reacts only to the loss
    // noted on the next line.
    PauseEvent_Reset();
    Platform_NoteFocus(false);
    PauseEvent_Update();
    EXPECT_EQ(Num("os_is_paused"), 1);
    // The window is still without focus here, yet the event is over. os_is_paused reports the loss
    // of focus for the frame in which it is registered, not the state of being unfocused, so a
    // script has to look at it in every frame.
    PauseEvent_Update();
    EXPECT_EQ(Num("os_is_paused"), 0);
    EXPECT_TRUE(out.Contains("Pause event has been registered for this frame"));
    EXPECT_TRUE(out.Contains("Pause event has been unregistered"));
    // Lost and got back between two frames: no pause event.
    Platform_NoteFocus(false);
    Platform_NoteFocus(true);
    PauseEvent_Update();
    EXPECT_EQ(Num("os_is_paused"), 0);
}

TEST_F(PlatformServices, GuiSizeAndMouseInALetterBoxedWindow)
{
    // An 800 x 600 window showing a 400 x 400 application surface kept square: 100 pixels of
    // border left and right, the surface drawn 600 x 600.
    GR_Window_SetDrawableSize(800, 600);
    GR_Window_SetRenderSize(800, 600);
    // With the aspect kept, the scale is the smaller of 800 / 400 and 600 / 400, which is 1.5. The
    // surface becomes 600 pixels wide and leaves 800 - 600 = 200, split into two borders of 100.
    g_GRDevice.keepAspect = true;
    g_AppSurface.enabled = true;
    g_RunState.applicationSurface = 1;
    g_RunState.applicationSurfaceWidth = g_RunState.applicationSurfaceHeight = 400;
    // Starting from the present hooks keeps the mouse hook that SetUp installed, which the
    // device_mouse_x check below relies on.
    WindowRoomHooks hooks = GR_Window_RoomHooks();
    hooks.appSurface = [](int32_t* w, int32_t* h) {
        *w = *h = 400;
        return true;
    };
    // The room is given the same size as the surface, so room and surface coordinates coincide and
    // both can be checked against the same numbers.
    hooks.room = [](int32_t* w, int32_t* h) {
        *w = *h = 400;
        return true;
    };
    GR_Window_SetRoomHooks(&hooks);
    Val pos = Call("application_get_position");
    // The array holds the edges of the drawn surface and not a size: the left edge is 100, the
    // right edge is 100 + 600 = 700 and the bottom edge is 600.
    EXPECT_EQ(ArrayNumber(pos, 0), 100);
    EXPECT_EQ(ArrayNumber(pos, 2), 700);
    EXPECT_EQ(ArrayNumber(pos, 3), 600);

    EXPECT_EQ(Num("display_get_gui_width"), 800) << "no GUI size set: the render size";
    EXPECT_EQ(Num("display_set_gui_size", 400, 400), 0);
    EXPECT_EQ(Num("display_get_gui_width"), 400);
    EXPECT_EQ(Num("display_get_gui_height"), 400);

    IO_View_MouseMove(500, 300);
    // The moved pointer is followed by an input update before any value is read, in the order a
    // frame uses.
    IO_Update();
    EXPECT_EQ(Num("device_mouse_raw_x", 0), 500);
    EXPECT_EQ(Num("device_mouse_raw_y", 0), 300);
    // A device number out of range answers 0 for the raw position but undefined for the GUI
    // position, so scripts cannot treat the two calls alike.
    EXPECT_EQ(Num("device_mouse_raw_x", 10), 0);
    // The exact quotient is 266.67, so the result is cut off and not rounded to 267. Vertically
    // there is no border, and 300 / 1.5 gives 200.
    EXPECT_EQ(Num("device_mouse_x_to_gui", 0), 266);  // (500 - 100) / 1.5
    EXPECT_EQ(Num("device_mouse_y_to_gui", 0), 200);
    Val undefinedResult = Call("device_mouse_x_to_gui", 10);
    EXPECT_EQ(rvalue_kind(&undefinedResult.v), VALUE_UNDEFINED);
    EXPECT_EQ(Num("device_mouse_x", 0), 266) << "the room is the surface: 400 x 400";
    EXPECT_EQ(Num("device_mouse_y", 0), 200);

    // Maximised: the GUI takes the window with the given scale.
    Call("display_set_gui_maximise", 2);
    // One argument sets only the horizontal scale, and the vertical one takes its default of 1.
    // The call also replaces the 400 x 400 size set before, which is why the width is 800 again.
    EXPECT_EQ(g_GUISize.xscale, 2.0f);
    EXPECT_EQ(g_GUISize.yscale, 1.0f);
    EXPECT_EQ(Num("display_get_gui_width"), 800);
    // The borders no longer count once the GUI covers the window. If they did, the result would be
    // (500 - 100) / 2 = 200.
    EXPECT_EQ(Num("device_mouse_x_to_gui", 0), 250);  // 500 / 2
    Call("display_set_gui_maximize");
    // A call with no arguments sets the scale back to 1 and does not keep the 2 from the call
    // before.
    EXPECT_EQ(g_GUISize.xscale, 1.0f);

    Call("application_surface_enable", 0.5);
    // A number counts as true only above 0.5, so exactly 0.5 switches the surface off and 0.51
    // switches it on. The off case comes first because the surface starts enabled, so both calls
    // have to cause a change.
    EXPECT_EQ(Num("application_surface_is_enabled"), 0);
    Call("application_surface_enable", 0.51);
    EXPECT_EQ(Num("application_surface_is_enabled"), 1);
}

TEST_F(PlatformServices, VirtualKeysPressAndReleaseTheirKey)
{
    ErrorCapture errors;
    // Drawable and render size are equal and no aspect is kept, so there are no borders and the
    // pointer position can be compared directly with the key rectangles.
    GR_Window_SetDrawableSize(640, 480);
    GR_Window_SetRenderSize(640, 480);
    // The keys are laid out in GUI coordinates while the pointer arrives in window coordinates, so
    // the input layer needs this conversion before the first update. TearDown removes it.
    g_IoHooks.windowToGui = [](float x, float y, float* gx, float* gy) { Input_TransformPoint(x, y, gx, gy); };
    // Handles start at 1, which leaves 0 free as a value that is refused, as the show call below
    // demonstrates. The last argument is the key code that a press on the rectangle produces.
    EXPECT_EQ(Num("virtual_key_add", 10, 10, 50, 50, 65), 1);
    EXPECT_EQ(Num("virtual_key_add", 100, 10, 50, 50, 66), 2);
    Call("virtual_key_delete", 2);
    EXPECT_EQ(Num("virtual_key_add", 100, 10, 50, 50, 66), 2) << "the freed slot is taken again";
    Call("virtual_key_show", 0);
    EXPECT_TRUE(errors.Contains("Illegal virtual key handle"));
    errors.Clear();
    Call("virtual_key_show", 1);
    EXPECT_EQ(errors.count(), 0u);

    // The point 20, 20 lies inside the first key, which starts at 10, 10, and left of the second,
    // which starts at x = 100. So only key 65 may react.
    IO_View_MouseMove(20, 20);
    IO_View_MouseButton(1, true);
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(65));
    // No new event arrives before this update. The press belongs to the update before it, while
    // the held state has to last until the button is let go.
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(65)) << "held while the pointer stays down on it";
    EXPECT_FALSE(IO_KeyDown(66));
    IO_View_MouseButton(1, false);
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(65));
    // The release is reported by the same update that ends the held state, so the physical button
    // going up must carry through to the virtual key.
    EXPECT_TRUE(IO_KeyReleased(65));
}
}  // namespace
