// ds/math_register.cpp: RegisterMathBuiltins, and the win8_* names this platform answers with
// one stub.
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/math_builtins.h"
#include "ds/math_unit.h"

namespace {

// Every win8_* builtin: says the feature is not here and answers 0.
void Win8Unsupported(DS_BUILTIN_ARGS)
{
    // The arguments are not read, so any count or kind gets the same answer. Setting a real 0
    // means a script that uses the result still has a number to work with.
    rvalue_set_real(result, 0);
    g_OutputConsole->Output("Windows8 functionality not supported\n");
}

} // namespace

// Does no registering itself: each call below hands its own group to the builtin table. A new
// group needs a declaration in ds/math_unit.h and a call here, or its names stay unregistered.
void RegisterMathBuiltins()
{
    MathBuiltins_RegisterKinds();
    MathBuiltins_RegisterArrays();
    MathBuiltins_RegisterRandom();
    MathBuiltins_RegisterNumeric();
    MathBuiltins_RegisterConversions();
    MathBuiltins_RegisterStrings();
    MathBuiltins_RegisterGeometry();
}

// RegisterMathBuiltins does not call this, so the stubs need a separate call at startup.
void RegisterWin8Stubs()
{
    // One row for each name, with the argument count passed on to register_builtin. The names are
    // string literals, so their pointers stay valid for the whole run.
    static const struct {
        const char* name;
        int argc;
    } names[] = {
        {"win8_livetile_tile_notification", 4},
        {"win8_livetile_tile_clear", 0},
        {"win8_livetile_badge_clear", 0},
        {"win8_livetile_notification_end", 0},
        {"win8_livetile_badge_notification", 1},
        {"win8_livetile_queue_enable", 1},
        {"win8_livetile_notification_begin", 1},
        {"win8_livetile_notification_expiry", 1},
        {"win8_livetile_notification_tag", 1},
        {"win8_livetile_notification_text_add", 1},
        {"win8_livetile_notification_image_add", 1},
        {"win8_livetile_notification_secondary_begin", 2},
        {"win8_appbar_enable", 1},
        {"win8_appbar_remove_element", 1},
        {"win8_appbar_add_element", 6},
        {"win8_share_image", 3},
        {"win8_share_file", 3},
        {"win8_share_url", 3},
        {"win8_share_text", 3},
        {"win8_share_screenshot", 2},
        {"win8_settingscharm_add_entry", 2},
        {"win8_settingscharm_add_html_entry", 3},
        {"win8_settingscharm_get_xaml_property", 3},
        {"win8_settingscharm_add_xaml_entry", 4},
        {"win8_settingscharm_set_xaml_property", 4},
        {"win8_settingscharm_remove_entry", 1},
        {"win8_search_enable", 1},
        {"win8_search_add_suggestions", 1},
        {"win8_search_disable", 0},
        {"win8_device_touchscreen_available", 0},
        {"win8_secondarytile_pin", 8},
        {"win8_secondarytile_delete", 1},
        {"win8_secondarytile_badge_notification", 2},
    };
    // All rows share one handler, which is not told the name it was called by; that is why its
    // message is the same for each.
    for (const auto& n : names)
        register_builtin(n.name, Win8Unsupported, n.argc);
}
