// The game window on SDL's offscreen driver: it opens resizable exactly when asked to (the
// option is set from the flag, and setting it again keeps it), never waits on a swap, and
// answers harmlessly once closed.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PlatformWindow, ResizableFollowsTheFlag)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool resizable : {true, false}) {
        const char* why = "";
        if (!Platform_Window_Open("test", 32, 32, resizable, &why))
            GTEST_SKIP() << "no OpenGL context: " << why;
        Platform_Window_SetResizable(resizable);
        Platform_Window_SetResizable(resizable);
        EXPECT_EQ(Platform_Window_IsResizable(), resizable);
        EXPECT_FALSE(Platform_Window_SwapWaits());  // the offscreen driver presents nothing
        Platform_Window_Close();
    }
    int w = -1, h = -1;
    Platform_Window_GetSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(Platform_Window_IsResizable());
    Platform_Window_Swap();
}
