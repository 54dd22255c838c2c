// runner/platform_stub_builtins.cpp: the builtins of services this platform does not offer
// (advertising, rating, clickable areas, a social network, analytics, phone tiles, extension
// placeholders): their argument checks, their fixed results, and a console line naming the
// builtin the first time it is called.
#include "runner/platform_builtins_internal.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"

#include <cstring>

namespace {
constexpr const char* kWinphoneNotice = "Windows Phone functionality not supported on this platform\n";

// An advertising slot is 0 to 4.
bool SlotValid(int32_t slot)
{
    if (slot < 0 || slot > 4) {
        Tavo_Error("Illegal advertising slot number");
        return false;
    }
    return true;
}
}  // namespace

// ads_enable (x, y, slot): no advertising.
TAVO_BUILTIN(F_AdsEnable)
{
    arg_int32(args, 2);
    Tavo_NoService();
}
// Tavo_EnableAds (five numbers): no advertising.
TAVO_BUILTIN(F_TavoEnableAds) { Tavo_NoService(); }
// ads_disable (slot): the slot checked.
TAVO_BUILTIN(F_AdsDisable)
{
    if (argc < 1 || SlotValid(arg_int32(args, 0)))
        Tavo_NoService();
}
// ads_move (x, y, slot): the slot checked.
TAVO_BUILTIN(F_AdsMove)
{
    if (argc < 3 || SlotValid(arg_int32(args, 2)))
        Tavo_NoService();
}
// ads_get_display_width / _height (slot): 0.
TAVO_BUILTIN(F_AdsDisplaySize)
{
    rvalue_set_real(result, 0);
    if (SlotValid(arg_int32(args, 0)))
        Tavo_NoService();
}
// A service builtin that leaves its result undefined.
TAVO_BUILTIN(F_NoServiceUndefined) { Tavo_NoService(); }
// A service builtin that answers 0.
TAVO_BUILTIN(F_NoServiceZero)
{
    rvalue_set_real(result, 0);
    Tavo_NoService();
}
// A service builtin that answers an empty text.
TAVO_BUILTIN(F_NoServiceEmptyText)
{
    RValue_SetString(result, "");
    Tavo_NoService();
}
// facebook_status: "IDLE".
TAVO_BUILTIN(F_FacebookStatus)
{
    RValue_SetString(result, "IDLE");
    Tavo_NoService();
}
// analytics_event (name).
TAVO_BUILTIN(F_AnalyticsEvent) { Tavo_NoService(); }
// analytics_event_ext (name, then text and number pairs; a last unpaired argument ignored).
TAVO_BUILTIN(F_AnalyticsEventExt)
{
    for (int i = 1; i + 1 < argc; i += 2)
        if (rvalue_kind(&args[i]) != VALUE_STRING || rvalue_kind(&args[i + 1]) != VALUE_NUMBER) {
            Error_Show("malformed analytics parameter must be string, number pair", false);
            return;
        }
    Tavo_NoService();
}
// Phone tiles that leave the result undefined.
TAVO_BUILTIN(F_WinphoneNotice) { g_OutputConsole->Output("%s", kWinphoneNotice); }
// winphone_tile_wide_content: 0.
TAVO_BUILTIN(F_WinphoneNoticeZero)
{
    rvalue_set_real(result, 0);
    g_OutputConsole->Output("%s", kWinphoneNotice);
}
// The one-string phone tiles: the notice, or the builtin's usage line for wrong arguments.
TAVO_BUILTIN(F_WinphoneOneString)
{
    rvalue_set_real(result, 0);
    if (argc == 1 && rvalue_kind(&args[0]) == VALUE_STRING) {
        g_OutputConsole->Output("%s", kWinphoneNotice);
        return;
    }
    const char* name = CurrentBuiltin ? CurrentBuiltin->name : "winphone_tile";
    const char* parameter = std::strstr(name, "title") ? "title" : std::strstr(name, "content") ? "content" : "filename";
    g_OutputConsole->Output("incorrect arguments to %s( %s )\n", name, parameter);
}
// winphone_tile_cycle_images (one to nine names).
TAVO_BUILTIN(F_WinphoneTileCycleImages)
{
    rvalue_set_real(result, 0);
    if (argc >= 1 && argc <= 9 && rvalue_kind(&args[0]) == VALUE_STRING) {
        g_OutputConsole->Output("%s", kWinphoneNotice);
        return;
    }
    g_OutputConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    Tavo_Error("Illegal argument count");
}
// extension_stubfunc_real: 0 (an extension function this platform does not provide).
TAVO_BUILTIN(F_ExtensionStubReal) { rvalue_set_real(result, 0); }
// extension_stubfunc_string: an empty text.
TAVO_BUILTIN(F_ExtensionStubString) { RValue_SetString(result, nullptr); }
