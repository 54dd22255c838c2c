// The error window returns at once, reporting failure, when no display exists.
#include "platform/error_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(PlatformErrorWindow, HarmlessWithoutDisplay)
{
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(Platform_ShowErrorWindow("Error", "\r\n___\r\nsomething went wrong"));
    EXPECT_FALSE(Platform_ShowErrorWindow(nullptr, nullptr));
}
