// runner/platform_os_builtins.cpp: opening addresses and local files in the desktop's
// application, the operating-system, device, language and network queries, the pause event,
// and running another game file. The game sees the macOS build it was written as (os_type 1).
#include "runner/platform_builtins_internal.h"

#include "core/arg_readers.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/device_udid.h"
#include "core/pending_room.h"
#include "ds/ds_handles.h"
#include "ds/ds_map_native.h"
#include "graphics/graphics_device.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "platform/gl_functions.h"
#include "platform/os_services.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/platform_builtins.h"
#include "runner/startup.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
bool s_languageRead = false, s_regionRead = false, s_restarted = false;
std::string s_language, s_region;

// Case-insensitive prefix test.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Hands an address to the desktop, saying so when nothing could be started.
void OpenWithDesktop(const std::string& address)
{
    if (!Platform_OpenURL(address.c_str()))
        g_OutputConsole->Output("url_open: no desktop opener (xdg-open) could be started for %s\n", address.c_str());
}

// The file:// address of an absolute path: every byte but the unreserved ones and '/'
// percent-encoded, so a blank, '#', '?' or '%' in a name stays part of the path.
std::string FileUri(const char* path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        if (std::isalnum(*p) || std::strchr("-_.~/", *p)) {
            uri += char(*p);
        } else {
            uri += '%';
            uri += kHex[*p >> 4];
            uri += kHex[*p & 15];
        }
    }
    return uri;
}

// The URL routine of url_open and its two wider forms.
void OpenUrl(int argc, const RValue* args)
{
    if (!Tavo_CheckArgs(argc, args, "s"))
        return;
    const std::string text = args[0].pStr && args[0].pStr->m_text ? args[0].pStr->m_text : "";
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 1) {  // no scheme (or a drive letter): a file name
        char path[SAVE_PATH_MAX] = "";
        if (SaveFileExists(text.c_str()))
            MapSavePath(path, text.c_str());
        else if (BundleFileExists(text.c_str()))
            MapReadPath(path, text.c_str());
        else {
            Tavo_Error("Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
                       "included file.");
            return;
        }
        if (path[0]) {
            OpenWithDesktop(FileUri(path));
            return;
        }
    }
    if (StartsWithNoCase(text, "file:/")) {
        g_OutputConsole->Output("url_open: file addresses are refused (only saved or packaged files, by name)\n");
        Tavo_Error("file URI protocol not support.");
        return;
    }
    // Only web and mail addresses leave the game; any other scheme could start anything.
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "mailto:")) {
        OpenWithDesktop(text);
        return;
    }
    g_OutputConsole->Output("url_open: refused the address %s (only http, https and mailto are opened)\n",
                            text.substr(0, colon + 1).c_str());
}

// The locale's language and region, read once.
const std::string& Language()
{
    if (!s_languageRead) {
        s_languageRead = true;
        s_language = Platform_LocaleLanguage(Platform_LocaleName()).substr(0, 2);
        if (s_language.size() < 2)
            s_language = "en";  // no usable locale: the game's first language
    }
    return s_language;
}
const std::string& Region()
{
    if (!s_regionRead) {
        s_regionRead = true;
        s_region = Platform_LocaleRegion(Platform_LocaleName());
    }
    return s_region;
}

// An OpenGL text of the current context, at most 2047 characters ("" without a context).
std::string GLText(uint32_t name)
{
    if (!g_GRDevice.ready || !Platform_Window_IsOpen())
        return "";
    const uint8_t* t = Platform_GL()->GetString(name);
    const std::string s = t ? reinterpret_cast<const char*>(t) : "";
    return s.substr(0, 2047);
}
}  // namespace

// url_open (URL): 0.
TAVO_BUILTIN(F_UrlOpen)
{
    rvalue_set_real(result, 0);
    OpenUrl(argc, args);
}
// url_open_ext (URL, target) and url_open_full (URL, target, options): the first only.
TAVO_BUILTIN(F_UrlOpenExt)
{
    rvalue_set_real(result, 0);
    OpenUrl(argc >= 2 ? 1 : argc, args);
}
// url_get_domain: "localhost".
TAVO_BUILTIN(F_UrlGetDomain) { RValue_SetString(result, "localhost"); }
// get_timer: microseconds since the engine's clock base.
TAVO_BUILTIN(F_GetTimer) { rvalue_set_real(result, double(Time_Now())); }
// Tavo_GetPlatform: os_macosx.
TAVO_BUILTIN(F_GetPlatform) { rvalue_set_real(result, 1); }
// Tavo_GetDevice: no device kind.
TAVO_BUILTIN(F_GetDevice) { rvalue_set_real(result, -1); }
// Tavo_GetCPUDetails: 0.
TAVO_BUILTIN(F_GetCPUDetails) { rvalue_set_real(result, 0); }
// os_get_config: the configuration named by the data file's header.
TAVO_BUILTIN(F_OsGetConfig) { RValue_SetString(result, g_GameHeader.configName ? g_GameHeader.configName : ""); }
// os_get_info: a new map of the OpenGL texts and the device identifier.
TAVO_BUILTIN(F_OsGetInfo)
{
    DsMutex_Lock();
    const int map = CreateDsMap(0);
    DsMapAddString(map, "gl_vendor_string", GLText(gl::kVendor).c_str());
    DsMapAddString(map, "gl_renderer_string", GLText(gl::kRenderer).c_str());
    DsMapAddString(map, "gl_version_string", GLText(gl::kVersion).c_str());
    const std::string udid = Device_GetUDIDText();
    if (!udid.empty() && udid != "NOT YET SUPPORTED")
        DsMapAddString(map, "udid", udid.substr(0, 2047).c_str());
    DsMutex_Unlock();
    rvalue_set_real(result, map);
}
// os_get_language: the locale's two-letter language.
TAVO_BUILTIN(F_OsGetLanguage) { RValue_SetString(result, Language().c_str()); }
// os_get_region: the locale's region.
TAVO_BUILTIN(F_OsGetRegion) { RValue_SetString(result, Region().c_str()); }
// os_request_permission, os_check_permission: no permissions to ask for here.
TAVO_BUILTIN(F_OsPermission) { rvalue_set_real(result, 0); }
// 1 (window_has_focus, code_is_compiled).
TAVO_BUILTIN(F_One) { rvalue_set_real(result, 1); }
// 0 (tilt, keypad).
TAVO_BUILTIN(F_Zero) { rvalue_set_real(result, 0); }
// os_is_paused.
TAVO_BUILTIN(F_OsIsPaused) { rvalue_set_real(result, PauseEvent_IsPaused() ? 1 : 0); }
// os_is_network_connected: an interface other than the loopback is up.
TAVO_BUILTIN(F_OsIsNetworkConnected) { rvalue_set_real(result, Platform_NetworkConnected() ? 1 : 0); }
// os_powersave_enable (flag): nothing to switch here.
TAVO_BUILTIN(F_OsPowersaveEnable) { arg_bool(args, 0); }
// os_lock_orientation (flag): a desktop window has no orientation to lock.
TAVO_BUILTIN(F_OsLockOrientation)
{
    rvalue_set_real(result, 0);
    arg_int32(args, 0);
}
// qxg_player_run (file, second, two more): ends this game and runs the file, then returns here.
TAVO_BUILTIN(F_PlayerRun)
{
    const char* name = arg_string(args, 0);
    arg_string(args, 1);
    if (!name || !*name)
        return;
    char path[SAVE_PATH_MAX] = "";
    if (SaveFileExists(name) || !BundleFileExists(name))
        MapSavePath(path, name);
    else
        MapReadPath(path, name);
    g_RunnerRelaunch.runGame = path;
    g_RunnerRelaunch.returnGame = g_GameData.gamePath;
    g_OutputConsole->Output("Launching game from qxg_player_run..\n");
    Run_SetPendingRoom(kPendingEndGame);
}
// qxg_player_restarted: 1 once the engine ended and started a game again.
TAVO_BUILTIN(F_PlayerRestarted) { rvalue_set_real(result, s_restarted ? 1 : 0); }
// qxg_player_launch_args: the launch value of the command line.
TAVO_BUILTIN(F_PlayerLaunchArgs) { RValue_SetString(result, g_RunnerSettings.launchValue.c_str()); }
// cll_release_mode (flag): 0.5 or more puts the unchecked grid and vertex forms in the table.
TAVO_BUILTIN(F_CllReleaseMode) { RunnerSetReleaseMode(arg_real(args, 0) >= 0.5); }

// The marker qxg_player_restarted reads.
void PlatformServices_NoteRestarted() { s_restarted = true; }
// The language and region read again at their next use (tests).
void PlatformServices_ForgetLocale() { s_languageRead = s_regionRead = false; }
