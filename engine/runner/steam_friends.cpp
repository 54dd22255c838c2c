// runner/steam_friends.cpp: the Steam overlay, user and application builtins, and the friends
// area, which keeps the overlay's shown or hidden state from the library's callback.
#include "runner/steam_internal.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "ds/ds_map_native.h"

namespace {
// The friends area's owner: the overlay callback and the overlay-active flag.
class CSteamFriendsCallbacks {
public:
    CSteamFriendsCallbacks() : overlay(this, &CSteamFriendsCallbacks::OnOverlayActivated) {}
    // The overlay was shown or hidden.
    void OnOverlayActivated(GameOverlayActivated_t* r)
    {
        active = r->active != 0;
        g_OutputConsole->Output(active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }

    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> overlay;
    bool active = false;
};
CSteamFriendsCallbacks* s_friends = nullptr;

// The overlay dialogs of steam_activate_overlay, by number.
const char* const kOverlayDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                       "Achievements"};

// steam_initialised().
STEAM_BUILTIN(F_SteamInitialised) { rvalue_set_real(result, g_bSteamInitialised ? 1 : 0); }

// steam_activate_overlay(dialog number): 1, 0 for a number outside 0..5; off -1.
STEAM_BUILTIN(F_SteamActivateOverlay)
{
    rvalue_set_real(result, -1);
    if (!g_bSteamInitialised)
        return;
    const int32_t n = arg_int32(args, 0);
    SteamFriendsInterface* friends = Steam_Friends();
    if (!friends || n < 0 || n > 5) {
        rvalue_set_real(result, 0);
        return;
    }
    friends->ActivateGameOverlay(kOverlayDialogs[n]);
    rvalue_set_real(result, 1);
}

// steam_activate_overlay_browser(url): 1; off 0.
STEAM_BUILTIN(F_SteamActivateOverlayBrowser)
{
    rvalue_set_real(result, 0);
    SteamFriendsInterface* friends = Steam_Friends();
    if (!friends)
        return;
    friends->ActivateGameOverlayToWebPage(Steam_TextArg(args, 0));
    rvalue_set_real(result, 1);
}

// steam_activate_overlay_user(dialog, Steam id): 1; off 0.
STEAM_BUILTIN(F_SteamActivateOverlayUser)
{
    rvalue_set_real(result, 0);
    SteamFriendsInterface* friends = Steam_Friends();
    if (!friends)
        return;
    friends->ActivateGameOverlayToUser(Steam_TextArg(args, 0), SteamId(arg_int64(args, 1)));
    rvalue_set_real(result, 1);
}

// steam_activate_overlay_store(application id): 1; off 0.
STEAM_BUILTIN(F_SteamActivateOverlayStore)
{
    rvalue_set_real(result, 0);
    SteamFriendsInterface* friends = Steam_Friends();
    if (!friends)
        return;
    friends->ActivateGameOverlayToStore(uint32_t(arg_int32(args, 0)), kSteamOverlayToStoreNone);
    rvalue_set_real(result, 1);
}

// steam_is_overlay_enabled(): 1 or 0 (0 without the utils interface); off -1.
STEAM_BUILTIN(F_SteamIsOverlayEnabled)
{
    rvalue_set_real(result, -1);
    if (!g_bSteamInitialised)
        return;
    SteamUtilsInterface* utils = Steam_Utils();
    rvalue_set_real(result, utils && utils->IsOverlayEnabled() ? 1 : 0);
}

// steam_is_overlay_activated(): the overlay-active flag; off -1.
STEAM_BUILTIN(F_SteamIsOverlayActivated)
{
    rvalue_set_real(result, -1);
    if (g_bSteamInitialised)
        rvalue_set_real(result, s_friends && s_friends->active ? 1 : 0);
}

// steam_get_persona_name(): the player's name ("Unknown" without the friends interface); off "".
STEAM_BUILTIN(F_SteamGetPersonaName)
{
    if (!g_bSteamInitialised) {
        RValue_SetString(result, "");
        return;
    }
    SteamFriendsInterface* friends = Steam_Friends();
    const char* name = friends ? friends->GetPersonaName() : "Unknown";
    RValue_SetString(result, name ? name : "");
}

// steam_get_user_persona_name(Steam id): a request id; a known name comes as a
// "user_persona_name" event at once, an unknown one is being fetched (ask again later); off 0.
STEAM_BUILTIN(F_SteamGetUserPersonaName)
{
    rvalue_set_real(result, 0);
    SteamFriendsInterface* friends = Steam_Friends();
    if (!friends)
        return;
    const SteamId user = SteamId(arg_int64(args, 0));
    const bool fetching = friends->RequestUserInformation(user, true);
    const int32_t id = Steam_NewRequestId();
    if (!fetching) {
        const int map = Steam_EventMap("user_persona_name");
        NativeDsMapAddDouble(map, "id", id);
        const char* name = friends->GetFriendPersonaName(user);
        NativeDsMapAddString(map, "persona_name", name ? name : "");
        NativeDsMapAddInt64(map, "steamid", int64_t(user));
        Steam_PostEvent(map);
    }
    rvalue_set_real(result, id);
}

// steam_is_user_logged_on(): 1 or 0; off -1.
STEAM_BUILTIN(F_SteamIsUserLoggedOn)
{
    rvalue_set_real(result, -1);
    if (SteamUserInterface* user = Steam_User())
        rvalue_set_real(result, user->BLoggedOn() ? 1 : 0);
}

// steam_get_user_steam_id(): the 64-bit id as an int64 value; off int64 -1.
STEAM_BUILTIN(F_SteamGetUserSteamId)
{
    SteamUserInterface* user = Steam_User();
    rvalue_set_int64(result, user ? int64_t(user->GetSteamID()) : -1);
}

// steam_get_user_account_id(): the id's low 32 bits; off -1.
STEAM_BUILTIN(F_SteamGetUserAccountId)
{
    SteamUserInterface* user = Steam_User();
    rvalue_set_real(result, user ? double(uint32_t(user->GetSteamID() & 0xFFFFFFFFu)) : -1);
}

// steam_get_app_id(): the application id; off -1.
STEAM_BUILTIN(F_SteamGetAppId)
{
    SteamUtilsInterface* utils = Steam_Utils();
    rvalue_set_real(result, utils ? double(utils->GetAppID()) : -1);
}

// steam_current_game_language(ignored): the game's language; off "".
STEAM_BUILTIN(F_SteamCurrentGameLanguage)
{
    SteamAppsInterface* apps = Steam_Apps();
    const char* text = apps ? apps->GetCurrentGameLanguage() : "";
    RValue_SetString(result, text ? text : "");
}

// steam_available_languages(ignored): the game's languages; off "".
STEAM_BUILTIN(F_SteamAvailableLanguages)
{
    SteamAppsInterface* apps = Steam_Apps();
    const char* text = apps ? apps->GetAvailableGameLanguages() : "";
    RValue_SetString(result, text ? text : "");
}
}  // namespace

// Creates the owner and registers its callback.
void Steam_Friends_Init()
{
    s_friends = new CSteamFriendsCallbacks;
    s_friends->overlay.Register();
}

// Unregisters (when registered) and deletes the owner.
void Steam_Friends_Shutdown()
{
    delete s_friends;
    s_friends = nullptr;
}

// The family's builtins in order.
void RegisterSteamFriendsBuiltins()
{
    register_builtin("steam_initialised", F_SteamInitialised, 0);
    register_builtin("steam_activate_overlay", F_SteamActivateOverlay, 1);
    register_builtin("steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1);
    register_builtin("steam_activate_overlay_user", F_SteamActivateOverlayUser, 2);
    register_builtin("steam_activate_overlay_store", F_SteamActivateOverlayStore, 1);
    register_builtin("steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0);
    register_builtin("steam_is_overlay_activated", F_SteamIsOverlayActivated, 0);
    register_builtin("steam_get_persona_name", F_SteamGetPersonaName, 0);
    register_builtin("steam_get_user_persona_name", F_SteamGetUserPersonaName, 1);
    register_builtin("steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0);
    register_builtin("steam_get_user_steam_id", F_SteamGetUserSteamId, 0);
    register_builtin("steam_get_user_account_id", F_SteamGetUserAccountId, 0);
    register_builtin("steam_get_app_id", F_SteamGetAppId, 0);
    register_builtin("steam_current_game_language", F_SteamCurrentGameLanguage, 1);
    register_builtin("steam_available_languages", F_SteamAvailableLanguages, 1);
}
