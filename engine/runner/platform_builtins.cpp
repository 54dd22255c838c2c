// runner/platform_builtins.cpp: the platform-service area's registration (builtins in their
// fixed order, constants), its argument checks and its per-frame and game-end hooks.
#include "runner/platform_builtins.h"
#include "runner/platform_builtins_internal.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "core/mutex.h"
#include "graphics/window_state.h"
#include "platform/application.h"
#include "runner/achievements.h"
#include "runner/gui_space.h"
#include "script/js_builtins.h"

#include <set>
#include <string>

namespace {
// One registration: name, implementation, argument count (-1 any), flag byte.
struct TavoEntry {
    // The name scripts call. Several rows pair an old and a new name with one implementation, as
    // Tavo_AddVirtualKey and virtual_key_add both lead to F_VirtualKeyAdd, so a change to that
    // function changes the behaviour of both names.
    const char* name;
    // One implementation can stand under different argument counts: F_UrlOpenExt is registered
    // with 2 arguments as url_open_ext and with 3 as url_open_full, and F_AdsDisable with 0 and
    // with 1. Such a function has to look at its argument count before it reads an argument that
    // only the longer form passes.
    TBuiltinFunction function;
    // Only analytics_event_ext and winphone_tile_cycle_images use -1 in this table, so those two
    // implementations have to deal with whatever number of arguments a script passes.
    int32_t argc;
    // Handed on unchanged as the last argument of register_builtin. It is 1 for the three cloud
    // builtins, cll_release_mode, application_surface_draw_enable, application_surface_enable and
    // application_surface_is_enabled, and 0 in the other rows; the neighbouring
    // application_get_position is one of those with 0.
    uint8_t flags;
};

// The area's builtins, in registration order.
const TavoEntry kTavoBuiltins[] = {
    {"Tavo_AddVirtualKey", F_VirtualKeyAdd, 5, 0},
    {"Tavo_DeleteVirtualKey", F_VirtualKeyDelete, 1, 0},
    {"Tavo_ShowVirtualKey", F_VirtualKeyShow, 1, 0},
    {"Tavo_HideVirtualKey", F_VirtualKeyHide, 1, 0},
    {"virtual_key_add", F_VirtualKeyAdd, 5, 0},
    {"virtual_key_delete", F_VirtualKeyDelete, 1, 0},
    {"virtual_key_show", F_VirtualKeyShow, 1, 0},
    {"virtual_key_hide", F_VirtualKeyHide, 1, 0},
    {"Tavo_LoginAchievements", F_AchievementLogin, 0, 0},
    {"Tavo_LogoutAchievements", F_AchievementLogout, 0, 0},
    {"Tavo_PostAchievement", F_AchievementPost, 2, 0},
    {"Tavo_PostScore", F_AchievementPost, 2, 0},
    {"Tavo_AchievementsAvailable", F_AchievementAvailable, 0, 0},
    {"achievement_available", F_AchievementAvailable, 0, 0},
    {"achievement_post_score", F_AchievementPost, 2, 0},
    {"achievement_post", F_AchievementPost, 2, 0},
    {"achievement_increment", F_AchievementPost, 2, 0},
    {"achievement_event", F_AchievementEvent, 1, 0},
    {"achievement_login", F_AchievementLogin, 0, 0},
    {"achievement_logout", F_AchievementLogout, 0, 0},
    {"achievement_reset", F_AchievementNothing, 0, 0},
    {"achievement_show_achievements", F_AchievementNothing, 0, 0},
    {"achievement_show", F_AchievementNothing, 2, 0},
    {"achievement_show_leaderboards", F_AchievementNothing, 0, 0},
    {"achievement_load_friends", F_AchievementNothing, 0, 0},
    {"achievement_load_leaderboard", F_AchievementZero, 4, 0},
    {"achievement_get_pic", F_AchievementNothing, 1, 0},
    {"achievement_get_info", F_AchievementZero, 1, 0},
    {"achievement_load_progress", F_AchievementZero, 0, 0},
    {"achievement_send_challenge", F_AchievementZero, 5, 0},
    {"achievement_get_challenges", F_AchievementNothing, 0, 0},
    {"achievement_show_challenge_notifications", F_AchievementNothing, 3, 0},
    {"cloud_file_save", F_CloudFileSave, 2, 1},
    {"cloud_string_save", F_CloudStringSave, 2, 1},
    {"cloud_synchronise", F_CloudSynchronise, 0, 1},
    {"Tavo_OpenURL", F_UrlOpen, 1, 0},
    {"Tavo_OpenURL_ext", F_UrlOpenExt, 2, 0},
    {"Tavo_OpenURL_full", F_UrlOpenExt, 3, 0},
    {"url_open", F_UrlOpen, 1, 0},
    {"url_open_ext", F_UrlOpenExt, 2, 0},
    {"url_open_full", F_UrlOpenExt, 3, 0},
    {"url_get_domain", F_UrlGetDomain, 1, 0},
    {"Tavo_EnableAds", F_TavoEnableAds, 5, 0},
    {"Tavo_DisableAds", F_AdsDisable, 0, 0},
    {"Tavo_LeaveRating", F_NoServiceUndefined, 4, 0},
    {"ads_enable", F_AdsEnable, 3, 0},
    {"ads_disable", F_AdsDisable, 1, 0},
    {"ads_event", F_NoServiceUndefined, 1, 0},
    {"ads_event_preload", F_NoServiceUndefined, 1, 0},
    {"ads_get_display_width", F_AdsDisplaySize, 1, 0},
    {"ads_get_display_height", F_AdsDisplaySize, 1, 0},
    {"ads_move", F_AdsMove, 3, 0},
    {"ads_interstitial_available", F_NoServiceZero, 0, 0},
    {"ads_interstitial_display", F_NoServiceZero, 0, 0},
    {"ads_engagement_available", F_NoServiceZero, 1, 0},
    {"ads_engagement_launch", F_NoServiceUndefined, 1, 0},
    {"ads_engagement_active", F_NoServiceZero, 1, 0},
    {"ads_setup", F_NoServiceUndefined, 2, 0},
    {"ads_set_reward_callback", F_NoServiceUndefined, 1, 0},
    {"clickable_add", F_NoServiceUndefined, 6, 0},
    {"clickable_add_ext", F_NoServiceUndefined, 8, 0},
    {"clickable_change", F_NoServiceUndefined, 4, 0},
    {"clickable_change_ext", F_NoServiceUndefined, 5, 0},
    {"clickable_delete", F_NoServiceUndefined, 1, 0},
    {"clickable_exists", F_NoServiceUndefined, 1, 0},
    {"clickable_set_style", F_NoServiceUndefined, 2, 0},
    {"shop_leave_rating", F_NoServiceUndefined, 4, 0},
    {"Tavo_GetTimer", F_GetTimer, 0, 0},
    {"Tavo_GetPlatform", F_GetPlatform, 0, 0},
    {"Tavo_GetDevice", F_GetDevice, 0, 0},
    {"Tavo_GetCPUDetails", F_GetCPUDetails, 0, 0},
    {"Tavo_GetConfig", F_OsGetConfig, 0, 0},
    {"get_timer", F_GetTimer, 0, 0},
    {"os_get_config", F_OsGetConfig, 0, 0},
    {"os_get_info", F_OsGetInfo, 0, 0},
    {"os_get_language", F_OsGetLanguage, 0, 0},
    {"os_get_region", F_OsGetRegion, 0, 0},
    {"os_request_permission", F_OsPermission, 1, 0},
    {"os_check_permission", F_OsPermission, 1, 0},
    {"code_is_compiled", F_One, 0, 0},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0, 0},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2, 0},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2, 0},
    {"Tavo_OF_StartDashboard", F_NoServiceUndefined, 0, 0},
    {"Tavo_OF_AddAchievement", F_NoServiceUndefined, 2, 0},
    {"Tavo_OF_AddLeaderboard", F_NoServiceUndefined, 3, 0},
    {"Tavo_OF_SendChallenge", F_NoServiceUndefined, 3, 0},
    {"Tavo_OF_SendInvite", F_NoServiceUndefined, 1, 0},
    {"Tavo_OF_SendSocial", F_NoServiceUndefined, 3, 0},
    {"Tavo_OF_SetURL", F_NoServiceUndefined, 1, 0},
    {"Tavo_OF_AcceptChallenge", F_NoServiceEmptyText, 0, 0},
    {"Tavo_OF_IsOnline", F_NoServiceZero, 0, 0},
    {"Tavo_OF_SendChallengeResult", F_NoServiceUndefined, 2, 0},
    {"openfeint_start", F_NoServiceUndefined, 0, 0},
    {"achievement_map_achievement", F_NoServiceUndefined, 2, 0},
    {"achievement_map_leaderboard", F_NoServiceUndefined, 3, 0},
    {"openfeint_send_challenge", F_NoServiceUndefined, 3, 0},
    {"openfeint_send_invite", F_NoServiceUndefined, 1, 0},
    {"openfeint_send_social", F_NoServiceUndefined, 3, 0},
    {"openfeint_set_url", F_NoServiceUndefined, 1, 0},
    {"openfeint_accept_challenge", F_NoServiceEmptyText, 0, 0},
    {"achievement_login_status", F_NoServiceZero, 0, 0},
    {"openfeint_send_result", F_NoServiceUndefined, 2, 0},
    {"Tavo_MouseCheckButton", F_DeviceMouseCheckButton, 2, 0},
    {"Tavo_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"Tavo_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"Tavo_MouseX", F_DeviceMouseX, 1, 0},
    {"Tavo_MouseY", F_DeviceMouseY, 1, 0},
    {"Tavo_MouseXRaw", F_DeviceMouseRawX, 1, 0},
    {"Tavo_MouseYRaw", F_DeviceMouseRawY, 1, 0},
    {"Tavo_GetTiltX", F_Zero, 0, 0},
    {"Tavo_GetTiltY", F_Zero, 0, 0},
    {"Tavo_GetTiltZ", F_Zero, 0, 0},
    {"Tavo_IsKeypadOpen", F_Zero, 0, 0},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2, 0},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"device_mouse_x", F_DeviceMouseX, 1, 0},
    {"device_mouse_y", F_DeviceMouseY, 1, 0},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, 0},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, 0},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1, 0},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1, 0},
    {"device_get_tilt_x", F_Zero, 0, 0},
    {"device_get_tilt_y", F_Zero, 0, 0},
    {"device_get_tilt_z", F_Zero, 0, 0},
    {"device_is_keypad_open", F_Zero, 0, 0},
    {"facebook_init", F_NoServiceZero, 0, 0},
    {"facebook_login", F_NoServiceZero, 2, 0},
    {"facebook_status", F_FacebookStatus, 0, 0},
    {"facebook_graph_request", F_NoServiceZero, 4, 0},
    {"facebook_dialog", F_NoServiceZero, 3, 0},
    {"facebook_logout", F_NoServiceZero, 0, 0},
    {"facebook_user_id", F_NoServiceEmptyText, 0, 0},
    {"facebook_accesstoken", F_NoServiceEmptyText, 0, 0},
    {"facebook_launch_offerwall", F_NoServiceZero, 1, 0},
    {"facebook_post_message", F_NoServiceZero, 7, 0},
    {"facebook_send_invite", F_NoServiceZero, 5, 0},
    {"facebook_check_permission", F_NoServiceZero, 1, 0},
    {"facebook_request_read_permissions", F_NoServiceZero, 1, 0},
    {"facebook_request_publish_permissions", F_NoServiceZero, 1, 0},
    {"Tavo_OSPauseEvent", F_OsIsPaused, 0, 0},
    {"os_is_paused", F_OsIsPaused, 0, 0},
    {"window_has_focus", F_One, 0, 0},
    {"base64_encode", F_Base64Encode, 1, 0},
    {"base64_decode", F_Base64Decode, 1, 0},
    {"md5_string_unicode", F_Md5StringUnicode, 1, 0},
    {"md5_string_utf8", F_Md5StringUtf8, 1, 0},
    {"md5_file", F_Md5File, 1, 0},
    {"sha1_string_unicode", F_Sha1StringUnicode, 1, 0},
    {"sha1_string_utf8", F_Sha1StringUtf8, 1, 0},
    {"sha1_file", F_Sha1File, 1, 0},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0, 0},
    {"os_powersave_enable", F_OsPowersaveEnable, 1, 0},
    {"os_lock_orientation", F_OsLockOrientation, 1, 0},
    {"analytics_event", F_AnalyticsEvent, 1, 0},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, 0},
    {"winphone_tile_title", F_WinphoneOneString, 1, 0},
    {"winphone_tile_count", F_WinphoneNotice, 1, 0},
    {"winphone_tile_back_title", F_WinphoneOneString, 1, 0},
    {"winphone_tile_back_content", F_WinphoneOneString, 1, 0},
    {"winphone_tile_back_content_wide", F_WinphoneOneString, 1, 0},
    {"winphone_tile_front_image", F_WinphoneOneString, 1, 0},
    {"winphone_tile_front_image_small", F_WinphoneOneString, 1, 0},
    {"winphone_tile_front_image_wide", F_WinphoneOneString, 1, 0},
    {"winphone_tile_back_image", F_WinphoneOneString, 1, 0},
    {"winphone_tile_back_image_wide", F_WinphoneOneString, 1, 0},
    {"winphone_tile_background_color", F_WinphoneNotice, 1, 0},
    {"winphone_tile_background_colour", F_WinphoneNotice, 1, 0},
    {"winphone_tile_icon_image", F_WinphoneOneString, 1, 0},
    {"winphone_tile_small_icon_image", F_WinphoneOneString, 1, 0},
    {"winphone_tile_wide_content", F_WinphoneNoticeZero, 2, 0},
    {"winphone_tile_cycle_images", F_WinphoneTileCycleImages, -1, 0},
    {"winphone_tile_small_background_image", F_WinphoneOneString, 1, 0},
    {"cll_release_mode", F_CllReleaseMode, 1, 1},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1, 1},
    {"application_get_position", F_ApplicationGetPosition, 0, 0},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0, 1},
    {"qxg_player_run", F_PlayerRun, 4, 0},
    {"qxg_player_restarted", F_PlayerRestarted, 0, 0},
    {"qxg_player_launch_args", F_PlayerLaunchArgs, 0, 0},
    {"extension_stubfunc_real", F_ExtensionStubReal, 0, 0},
    {"extension_stubfunc_string", F_ExtensionStubString, 0, 0},
};

// The builtins of other platforms: one implementation, the flag byte 1.
const struct {
    // No function is stored beside the name because the whole table shares F_OtherPlatform. The
    // name is therefore the one thing that tells these builtins apart when the notice is printed.
    const char* name;
    // The xboxone and xboxlive families look like copies but differ in places:
    // xboxone_matchmaking_create takes 4 and xboxlive_matchmaking_create any number, and
    // xboxone_chat_set_muted takes 1 where xboxlive_chat_set_muted takes 2. Neither list can be
    // generated from the other by changing the prefix.
    int32_t argc;
} kOtherPlatforms[] = {
    {"ps4_share_screenshot_enable", 1},
    {"ps4_share_video_enable", 1},
    {"xboxone_get_user_count", 0},
    {"xboxone_get_user", 1},
    {"xboxone_get_activating_user", 1},
    {"xboxone_user_is_active", 1},
    {"xboxone_user_is_guest", 1},
    {"xboxone_user_is_signed_in", 1},
    {"xboxone_user_is_remote", 1},
    {"xboxone_gamedisplayname_for_user", 1},
    {"xboxone_appdisplayname_for_user", 1},
    {"xboxone_user_id_for_user", 1},
    {"xboxone_agegroup_for_user", 1},
    {"xboxone_gamerscore_for_user", 1},
    {"xboxone_reputation_for_user", 1},
    {"xboxone_user_for_pad", 1},
    {"xboxone_pad_count_for_user", 1},
    {"xboxone_pad_for_user", 2},
    {"xboxone_sponsor_for_user", 2},
    {"xboxone_show_account_picker", 2},
    {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_show_profile_card_for_user", 2},
    {"xboxone_generate_player_session_id", 0},
    {"xboxone_set_savedata_user", 1},
    {"xboxone_get_savedata_user", 0},
    {"xboxone_get_file_error", 0},
    {"xboxone_was_terminated", 0},
    {"xboxone_is_suspending", 0},
    {"xboxone_is_constrained", 0},
    {"xboxone_suspend", 0},
    {"xboxone_show_help", 1},
    {"xboxone_check_privilege", 3},
    {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1},
    {"xboxone_stats_setup", 2},
    {"xboxone_stats_set_stat_real", 3},
    {"xboxone_stats_set_stat_int", 3},
    {"xboxone_stats_set_stat_string", 3},
    {"xboxone_stats_delete_stat", 2},
    {"xboxone_stats_get_stat", 2},
    {"xboxone_stats_get_stat_names", 1},
    {"xboxone_stats_add_user", 1},
    {"xboxone_stats_remove_user", 1},
    {"xboxone_stats_flush_user", 2},
    {"xboxone_stats_get_leaderboard", 6},
    {"xboxone_stats_get_social_leaderboard", 7},
    {"xboxone_achievements_set_progress", 3},
    {"xboxone_set_rich_presence", 3},
    {"xboxone_matchmaking_create", 4},
    {"xboxone_matchmaking_find", 3},
    {"xboxone_matchmaking_start", 1},
    {"xboxone_matchmaking_stop", 1},
    {"xboxone_matchmaking_session_get_users", 1},
    {"xboxone_matchmaking_session_leave", 1},
    {"xboxone_matchmaking_send_invites", 3},
    {"xboxone_matchmaking_set_joinable_session", 2},
    {"xboxone_matchmaking_join_invite", 4},
    {"xboxone_matchmaking_join_session", 3},
    {"xboxone_matchmaking_set_find_timeout", 1},
    {"xboxone_chat_add_user_to_channel", 2},
    {"xboxone_chat_remove_user_from_channel", 2},
    {"xboxone_chat_set_muted", 1},
    {"xboxone_set_service_configuration_id", 1},
    {"xboxone_read_player_leaderboard", 4},
    {"xboxlive_get_user_count", 0},
    {"xboxlive_get_user", 1},
    {"xboxlive_get_activating_user", 1},
    {"xboxlive_user_is_active", 1},
    {"xboxlive_user_is_guest", 1},
    {"xboxlive_user_is_signed_in", 1},
    {"xboxlive_user_is_signing_in", 1},
    {"xboxlive_user_is_remote", 1},
    {"xboxlive_gamedisplayname_for_user", 1},
    {"xboxlive_appdisplayname_for_user", 1},
    {"xboxlive_gamertag_for_user", -1},
    {"xboxlive_user_id_for_user", 1},
    {"xboxlive_agegroup_for_user", 1},
    {"xboxlive_gamerscore_for_user", 1},
    {"xboxlive_reputation_for_user", 1},
    {"xboxlive_user_for_pad", 1},
    {"xboxlive_pad_count_for_user", 1},
    {"xboxlive_pad_for_user", 2},
    {"xboxlive_sponsor_for_user", 2},
    {"xboxlive_show_account_picker", 2},
    {"xboxlive_sprite_add_from_gamerpicture", 4},
    {"xboxlive_show_profile_card_for_user", 2},
    {"xboxlive_generate_player_session_id", 0},
    {"xboxlive_read_player_leaderboard", 4},
    {"xboxlive_set_savedata_user", 1},
    {"xboxlive_get_savedata_user", 0},
    {"xboxlive_get_file_error", 0},
    {"uwp_was_terminated", 0},
    {"uwp_is_suspending", 0},
    {"uwp_is_constrained", 0},
    {"uwp_suspend", 0},
    {"uwp_show_help", 1},
    {"uwp_check_privilege", 3},
    {"xboxlive_fire_event", -1},
    {"xboxlive_get_stats_for_user", -1},
    {"xboxlive_stats_setup", 2},
    {"xboxlive_stats_set_stat_real", 3},
    {"xboxlive_stats_set_stat_int", 3},
    {"xboxlive_stats_set_stat_string", 3},
    {"xboxlive_stats_delete_stat", 2},
    {"xboxlive_stats_get_stat", 2},
    {"xboxlive_stats_get_stat_names", 1},
    {"xboxlive_stats_add_user", 1},
    {"xboxlive_stats_remove_user", 1},
    {"xboxlive_stats_flush_user", 2},
    {"xboxlive_stats_get_leaderboard", 6},
    {"xboxlive_stats_get_social_leaderboard", 7},
    {"xboxlive_achievements_set_progress", 3},
    {"xboxlive_set_rich_presence", 3},
    {"xboxlive_matchmaking_create", -1},
    {"xboxlive_matchmaking_find", -1},
    {"xboxlive_matchmaking_start", 1},
    {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1},
    {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_send_invites", 3},
    {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_matchmaking_join_invite", 4},
    {"xboxlive_matchmaking_join_session", 3},
    {"xboxlive_matchmaking_set_find_timeout", 1},
    {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2},
    {"xboxlive_chat_set_muted", 2},
    {"xboxlive_set_service_configuration_id", 1},
    {"psn_get_leaderboard_score_range", 4},
    {"psn_default_user_name", 0},
    {"psn_name_for_pad", 1},
    {"psn_unlock_trophy", 2},
    {"psn_get_trophy_unlock_state", 1},
    {"psn_init_np_libs", 3},
    {"psn_exit_np_libs", 0},
    {"psn_get_leaderboard_score", 2},
    {"psn_post_leaderboard_score", 3},
    {"psn_post_leaderboard_score_comment", 4},
    {"psn_check_np_availability", 2},
    {"psn_tick_error_dialog", 0},
    {"psn_get_friends_scores", 4},
    {"psn_name_for_user", 1},
    {"psn_default_user", 0},
    {"psn_user_for_pad", 1},
    {"matchmaking_reset_create_params", 0},
    {"matchmaking_add_create_param", 2},
    {"matchmaking_session_create", 2},
    {"matchmaking_session_get_users", 1},
    {"matchmaking_session_get_owner", 1},
    {"matchmaking_session_set_closed", 1},
    {"matchmaking_session_set_open", 1},
    {"matchmaking_session_set_hidden", 1},
    {"matchmaking_reset_find_params", 0},
    {"matchmaking_add_find_param", 3},
    {"matchmaking_session_find", 0},
    {"matchmaking_session_join", 1},
    {"matchmaking_session_leave", 1},
    {"matchmaking_session_update", 1},
    {"matchmaking_start", 2},
    {"matchmaking_stop", 0},
    {"matchmaking_session_invite_start", 1},
    {"matchmaking_send_invites_no_ui", 4},
    {"matchmaking_send_invites", 3},
    {"matchmaking_tick_invites", 0},
    {"matchmaking_join_invite", 1},
    {"psn_set_content_restriction", 1},
    {"psn_load_modules", 0},
    {"psn_get_avatar_url", 1},
    {"psn_get_tus_data", 2},
    {"psn_set_tus_data", 4},
    {"psn_get_tus_variable", 2},
    {"psn_set_tus_variable", 3},
    {"psn_delete_tus_data", 2},
    {"psn_content_restriction_add", 2},
    {"psn_net_check", 1},
    {"psn_setup_trophies", 0},
    {"psn_tick", 0},
    {"psn_init_trophy", 1},
    {"psn_np_status", 1},
    {"psn_show_error_dialog", 1},
    {"psn_check_free_space", 2},
    {"video_open", 1},
    {"video_close", 0},
    {"video_draw", 0},
    {"video_set_volume", 1},
    {"switch_get_operation_mode", 0},
    {"switch_get_performance_mode", 0},
    {"switch_set_performance_config", 2},
    {"switch_get_performance_config", 1},
    {"switch_language_get_desired_language", 0},
    {"switch_set_local_network_mode", 1},
    {"switch_controller_vibration_permitted", 0},
    {"switch_controller_show_strap_guide", 0},
    {"switch_controller_support_show", 0},
    {"switch_controller_support_set_defaults", 0},
    {"switch_controller_support_set_all", 8},
    {"switch_controller_support_set_show_explain_text", 1},
    {"switch_controller_support_set_show_identification_colors", 1},
    {"switch_controller_support_set_show_identification_colours", 1},
    {"switch_controller_support_set_left_justify", 1},
    {"switch_controller_support_set_permit_joycon_dual", 1},
    {"switch_controller_support_set_singleplayer_only", 1},
    {"switch_controller_support_set_maintain_connections", 1},
    {"switch_controller_support_set_player_min", 1},
    {"switch_controller_support_set_player_max", 1},
    {"switch_controller_support_set_explain_text", 2},
    {"switch_controller_support_get_player_count", 0},
    {"switch_controller_support_get_selected_id", 0},
    {"switch_controller_joycon_set_holdtype", 1},
    {"switch_controller_joycon_get_holdtype", 0},
    {"switch_controller_joycon_left_connected", 1},
    {"switch_controller_joycon_right_connected", 1},
    {"switch_controller_set_supported_styles", 1},
    {"switch_controller_get_supported_styles", 0},
    {"switch_controller_vibrate_hd", 6},
    {"switch_controller_acceleration", 2},
    {"switch_controller_angular_velocity", 2},
    {"switch_controller_direction", 2},
    {"switch_controller_angle", 2},
    {"switch_controller_set_handheld_activation_mode", 1},
    {"switch_controller_get_handheld_activation_mode", 0},
    {"switch_controller_is_at_rest", 1},
    {"switch_screenshot_disable", 0},
    {"switch_screenshot_enable", 0},
    {"switch_screenshot_set_orientation", 1},
    {"switch_recording_enable", 0},
    {"switch_recording_disable", 0},
    {"switch_save_data_mount", 1},
    {"switch_save_data_commit", 0},
    {"switch_save_data_unmount", 0},
    {"switch_theme_set", 1},
    {"switch_add_ssl_certificate", 2},
    {"switch_accounts_get_accounts", 0},
    {"switch_accounts_get_nickname", 1},
    {"switch_accounts_open_user", 1},
    {"switch_accounts_close_user", 1},
    {"switch_accounts_login_user", 1},
    {"switch_accounts_is_user_open", 1},
    {"switch_accounts_select_account", 3},
    {"switch_irsensor_set_mode", 2},
    {"switch_irsensor_get_ambient_noise_level", 1},
    {"switch_irsensor_common_config_set_all", 5},
    {"switch_irsensor_common_config_set_exposure_time", 2},
    {"switch_irsensor_common_config_set_light_target", 2},
    {"switch_irsensor_common_config_set_gain", 2},
    {"switch_irsensor_common_config_is_negative_image_used", 2},
    {"switch_irsensor_cluster_config_set_defaults", 1},
    {"switch_irsensor_cluster_config_set_window_of_interest", 5},
    {"switch_irsensor_cluster_config_set_object_pixel_count_min", 2},
    {"switch_irsensor_cluster_config_set_object_pixel_count_max", 2},
    {"switch_irsensor_cluster_config_set_object_intensity_min", 2},
    {"switch_irsensor_cluster_config_set_external_light_filtering", 2},
    {"switch_irsensor_cluster_create_state_buffer", 1},
    {"switch_irsensor_moment_config_set_defaults", 1},
    {"switch_irsensor_moment_config_set_window_of_interest", 5},
    {"switch_irsensor_moment_config_set_preprocess", 2},
    {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", 2},
    {"switch_irsensor_moment_create_state_buffer", 1},
    {"switch_irsensor_image_config_set_defaults", 1},
    {"switch_irsensor_image_config_set_format", 2},
    {"switch_irsensor_image_config_set_orig_format", 2},
    {"switch_irsensor_image_config_set_trimming_format", 2},
    {"switch_irsensor_image_config_set_trimming_start", 3},
    {"switch_irsensor_image_config_set_external_light_filtering", 2},
    {"switch_irsensor_image_create_state_buffers", 1},
    {"switch_irsensor_hand_config_set_mode", 2},
    {"switch_irsensor_hand_create_state_buffers", 1},
    {"switch_bnvib_load", 1},
    {"switch_bnvib_unload", 1},
    {"switch_bnvib_get_value", 2},
    {"switch_bnvib_is_looping", 1},
    {"switch_bnvib_get_loop_end_position", 1},
    {"switch_bnvib_get_loop_interval", 1},
    {"switch_bnvib_get_loop_start_position", 1},
    {"switch_bnvib_get_length", 1},
    {"switch_bnvib_get_sampling_rate", 1},
};

// The platform constants, in registration order.
const struct {
    // Names are unique but values are not, so a value cannot be turned back into one name:
    // os_win32 and os_windows are both 0, and device_ios_ipad and device_tablet are both 2. A
    // value has meaning only within its family, since os_ios, asset_room and ds_type_stack are all
    // 3.
    const char* name;
    // Stored as double because add_real_constant registers reals; these whole numbers are all held
    // exactly, so comparing them for equality in a script works. Each os_llvm_ value is 65536 plus
    // the value of the matching os_ name: os_android is 4, so os_llvm_android is 65536 + 4 =
    // 65540. The gap between 1011 and 1015 in the achievement events has to stay, because scripts
    // may compare with the numbers themselves.
    double value;
} kTavoConstants[] = {
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2}, {"os_ios", 3},
    {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7}, {"os_tizen", 8},
    {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12}, {"os_bb10", 13}, {"os_ps4", 14},
    {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17}, {"os_uwp", 18}, {"os_amazon", 19},
    {"os_llvm_win32", 65536}, {"os_llvm_macosx", 65537}, {"os_llvm_psp", 65538}, {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540}, {"os_llvm_symbian", 65541}, {"os_llvm_linux", 65542}, {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2},
    {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4}, {"device_emulator", 256}, {"device_tablet", 2},
    {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
    {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
    {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9}, {"browser_ie_mobile", 10},
    {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2},
    {"leaderboard_type_number", 0}, {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011}, {"achievement_stat_event", 1015},
    {"achievement_filter_all_players", 0}, {"achievement_filter_friends_only", 1},
    {"achievement_filter_favorites_only", 2}, {"achievement_filter_friends_alt", 3},
    {"achievement_type_achievement_challenge", 0}, {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1}, {"asset_sound", 2}, {"asset_room", 3},
    {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6}, {"asset_font", 7}, {"asset_timeline", 8},
    {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3}, {"ds_type_queue", 4}, {"ds_type_grid", 5},
    {"ds_type_priority", 6},
    {"fb_login_default", 0}, {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2},
    {"fb_login_forcing_webview", 3}, {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5},
};

// Made by the first Tavo_RegisterFunctions and lent to the achievement cache through
// AchievementCache_SetMutex. Tavo_Shutdown leaves it alive, so the pointer the cache was given
// stays valid from one game to the next.
Mutex* s_cacheMutex = nullptr;
// Null until the first Tavo_RegisterFunctions, which is why Tavo_ProcessCallbackQueue tests it
// before locking.
Mutex* s_callbackMutex = nullptr;
// Whether the latest PauseEvent_Update saw the focus being lost. It describes that one update and
// not a lasting pause: the next update without a new loss clears it.
bool s_paused = false;
// The builtin names whose notice has been printed since the last registration. Keeping std::string
// copies makes the set compare the text of the names and not their addresses. It has no lock of
// its own, so the notices have to come from one thread.
std::set<std::string> s_noticed;

// push_local_notification: no notifications here.
TAVO_BUILTIN(F_PushLocalNotification)
{
    // Printed on every call, unlike the notice of Tavo_NoService, which appears once per name. The
    // four arguments are not looked at.
    g_OutputConsole->Output("Push notification functionality not supported on this platform\n");
    // The answer here is 0, while the other three push builtins answer -1; scripts can see the
    // difference, so the two functions are not interchangeable.
    rvalue_set_real(result, 0);
}
// The other push builtins: no notification exists.
TAVO_BUILTIN(F_PushNone)
{
    // Three names share this function, and the notice takes its name from CurrentBuiltin, so each
    // of the three gets its own line the first time it is called.
    Tavo_NoService();
    // Set whatever the argument was, so a script that asks for the first or the next notification
    // gets the same -1 each time.
    rvalue_set_real(result, -1);
}
}  // namespace

// The area's argument checks.
bool Tavo_CheckArgs(int argc, const RValue* args, const char* kinds)
{
    // The kinds string holds one letter per argument, so its length is the expected count: "sn"
    // wants exactly two arguments, a string and then a number. Testing the count first also keeps
    // the loop below from reading past the end of the string. The string must be a real,
    // terminated one, because its length is measured without a null check.
    if (argc != int(std::char_traits<char>::length(kinds))) {
        // The error is raised as non-fatal, so the builtin that asked may go on running
        // afterwards. The false return is what tells it to stop before touching its arguments, and
        // since no result is passed in here, setting one is left to that builtin.
        Tavo_Error("Illegal argument count");
        return false;
    }
    // Arguments are tested from left to right and the first mismatch ends the check, so one bad
    // call raises one error even when several arguments are wrong.
    for (int i = 0; i < argc; i++) {
        // The kind is compared exactly and nothing is converted: a string of digits does not pass
        // for 'n', nor a number for 's'.
        const uint32_t k = rvalue_kind(&args[i]);
        // A letter other than 's' or 'n' fails neither half of the test, so it accepts a value of
        // every kind while still counting towards the length. With "sn" and the arguments 5 and 7,
        // index 0 asks for a string, finds a number and the check fails there; with "abc" and 7
        // both tests hold and the loop ends normally.
        if ((kinds[i] == 's' && k != VALUE_STRING) || (kinds[i] == 'n' && k != VALUE_NUMBER)) {
            // The text names neither the argument nor the wanted kind, so the letters given by the
            // calling builtin are the place to look when this error appears.
            Tavo_Error("Illegal argument type");
            return false;
        }
    }
    // Reached only when the count matched and each 's' and 'n' found its kind. After that the
    // caller can read args[0] to args[argc - 1] as those kinds without testing them again.
    return true;
}

// A non-fatal runtime error.
void Tavo_Error(const char* text) { runtime_error(text, false); }

// The notice, once per name.
void Tavo_NoService()
{
    // The name comes from the builtin being run, which lets one shared implementation report under
    // the name the script used. With no current builtin the fallback text is used, and all such
    // calls then share a single entry in the set and so a single notice.
    const char* name = CurrentBuiltin ? CurrentBuiltin->name : "this builtin";
    // insert reports in second whether the name was new, so the lookup and the recording are one
    // step. A script calling psn_tick every frame prints one line, on the first call;
    // psn_tick_error_dialog is another name and still gets a line of its own.
    if (s_noticed.insert(name).second)
        g_OutputConsole->Output("%s: this service is not available on this platform\n", name);
}

// The builtins of other platforms: -1.
TAVO_BUILTIN(F_OtherPlatform)
{
    // The notice goes out before the result is set and ignores the arguments, so calls with
    // different arguments still count as the same name.
    Tavo_NoService();
    // The result is the number -1 even where the name promises text:
    // xboxone_gamedisplayname_for_user gives a real and not a string. Scripts that join it to text
    // have to convert it first.
    rvalue_set_real(result, -1);
}

// The push builtins.
void RegisterPushBuiltins()
{
    // This line goes to the debug console, while the notices scripts can cause go to the output
    // console.
    g_DebugConsole->Output("InitPushFunctions...\n");
    // The push builtins are kept out of kTavoBuiltins and have a registration function of their
    // own, so calling Tavo_RegisterFunctions alone does not add them. No flag byte is given in
    // these four calls, which leaves it to the default of register_builtin.
    register_builtin("push_local_notification", F_PushLocalNotification, 4);
    // The three remaining push names share F_PushNone and take one argument each; nothing but the
    // name differs between them.
    register_builtin("push_get_first_local_notification", F_PushNone, 1);
    register_builtin("push_get_next_local_notification", F_PushNone, 1);
    register_builtin("push_cancel_local_notification", F_PushNone, 1);
}

// The area's registration.
void Tavo_RegisterFunctions()
{
    // The mutex is made only once. A later registration in the same process finds the pointer set
    // and reuses the object, where creating another one would lose track of the first.
    if (!s_cacheMutex)
        s_cacheMutex = new Mutex("comsachievementcache");
    // Made once in the same way. Tavo_ProcessCallbackQueue is its only user among the functions
    // here.
    if (!s_callbackMutex)
        s_callbackMutex = new Mutex("comscllcallbacks");
    // Forgetting the names lets a service that was reported before this registration be reported
    // once more after it, so each registered game gets its own set of notices.
    s_noticed.clear();
    // The cache is given its mutex before it is loaded, so the mutex is already in place when the
    // first work on the cached data starts.
    AchievementCache_SetMutex(s_cacheMutex);
    // This is the counterpart of the save and clear in Tavo_Shutdown: the cache was emptied there,
    // so its contents have to be read again before a new game uses the achievement builtins.
    AchievementCache_Load();
    // Runs after the load and before any achievement builtin is registered, so both steps are
    // complete by the time a script can reach those builtins.
    Achievements_Init();
    // Table order is registration order, so a row inserted in the middle of kTavoBuiltins moves
    // every later builtin, including those of the next table, by one place.
    for (const TavoEntry& e : kTavoBuiltins)
        register_builtin(e.name, e.function, e.argc, e.flags);
    // Every row gets F_OtherPlatform and the flag byte 1; only the name and the argument count
    // vary. A builtin that gains a real implementation has to leave kOtherPlatforms, or its name
    // would be registered twice.
    for (const auto& e : kOtherPlatforms)
        register_builtin(e.name, F_OtherPlatform, e.argc, 1);
    JS_RegisterBuiltins();  // the script-object runtime's internal builtins come last
}

// The constants.
void Tavo_RegisterConstants()
{
    // Constants are registered apart from the builtins, again in table order. Equal values under
    // different names are intended, so rows must not be merged because their numbers match.
    for (const auto& c : kTavoConstants)
        add_real_constant(c.name, c.value);
}

// The input phase's platform work: the achievement step, then the pause event.
void PauseEvent_Update()
{
    // The achievement step runs on every call, whether or not the focus changed, so it must stay
    // outside the branches below.
    AchievementCache_Update();
    // The flag follows the focus loss with a span of one update. A loss seen in update 1 sets it,
    // update 2 without a loss logs the end and clears it, and update 3 enters neither branch. If
    // update 2 reported another loss, the flag would stay set and the first message would be
    // printed again.
    if (Platform_TakeFocusLost()) {
        g_OutputConsole->Output("Pause event has been registered for this frame\n");
        // The flag stays set until the next update, so whatever asks PauseEvent_IsPaused in the
        // meantime sees the event, however often it asks.
        s_paused = true;
    } else if (s_paused) {
        // Printed only on the change from set to clear, because of the test in the branch above;
        // updates without any focus loss stay silent.
        g_OutputConsole->Output("Pause event has been unregistered\n");
        s_paused = false;
    }
}

// Nothing is pushed here.
void Push_Tick() {}

// No script callbacks are queued: the mutex is taken and released.
void Tavo_ProcessCallbackQueue()
{
    // Before the first registration there is no mutex, and the call then does nothing at all.
    if (s_callbackMutex) {
        // Although no work follows, the lock has an effect: if another thread holds the mutex,
        // this call waits until it is released.
        s_callbackMutex->Lock();
        // The release must follow in the same call, since the mutex outlives the game and a lock
        // left held would block other threads that want it.
        s_callbackMutex->Unlock();
    }
}

// The cache written back (and forgotten, so the next game reads it again); the GUI space and
// the pause event back to their start.
void Tavo_Shutdown()
{
    // Saving has to come before clearing: in the opposite order the emptied cache would be written
    // back and the achievements gathered during the game would be lost.
    AchievementCache_Save();
    // The contents go but the mutex given to the cache is not deleted, so the next
    // Tavo_RegisterFunctions can hand over the same one and load again.
    AchievementCache_Clear();
    GUISpace_Reset();
    // Cleared directly and without a message. Left set, it would make PauseEvent_IsPaused report a
    // pause at the start of the next game, and the first update there would log the end of an
    // event that game never had.
    s_paused = false;
}

// The render size (1024 x 768 until a frame reported one).
int32_t Display_GetWidth() { return g_GRWindow.renderWidth > 0 ? g_GRWindow.renderWidth : 1024; }
// Width and height fall back separately, so a render width of 1280 with a height still at 0 gives
// 1280 x 768. PlainDrawing_RenderSize differs in this case: it falls back to the window's own
// size, so the two can disagree until a frame has reported its size.
int32_t Display_GetHeight() { return g_GRWindow.renderHeight > 0 ? g_GRWindow.renderHeight : 768; }

// Reading does not use the event up; only PauseEvent_Update, PauseEvent_Reset and Tavo_Shutdown
// change the flag.
bool PauseEvent_IsPaused() { return s_paused; }
// Drops the current event without logging it. The next PauseEvent_Update can set the flag again if
// a focus loss is reported then.
void PauseEvent_Reset() { s_paused = false; }
