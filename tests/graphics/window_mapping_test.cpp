// The window side of the engine: the letter box, the draw rectangle, positions mapped between
// the window and the room through view ports, and the window requests that must be ignored.
#include "graphics/graphics_device.h"
#include "graphics/viewport_map.h"
#include "graphics/window_state.h"
#include "platform/window.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

namespace {
int32_t s_surfaceW = 640, s_surfaceH = 480, s_mapRoomW = 640, s_mapRoomH = 480;
bool s_surfaceActive = true, s_hasRoom = true, s_cameras = false;

class WindowMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_surfaceW = 640;
        s_surfaceH = 480;
        s_surfaceActive = s_hasRoom = true;
        s_cameras = false;
        WindowRoomHooks hooks{};
        hooks.appSurface = [](int32_t* w, int32_t* h) {
            *w = s_surfaceW;
            *h = s_surfaceH;
            return s_surfaceActive;
        };
        hooks.room = [](int32_t* w, int32_t* h) {
            *w = s_mapRoomW;
            *h = s_mapRoomH;
            return s_hasRoom;
        };
        hooks.viewVisible = [](int32_t) { return true; };
        hooks.camerasEnabled = [] { return s_cameras; };
        GR_Window_SetRoomHooks(&hooks);
        GR_Window_Init(640, 480);
        g_GRDevice.keepAspect = true;
    }
    void TearDown() override
    {
        GR_Window_SetRoomHooks(nullptr);
        g_GRDevice.keepAspect = false;
    }
    // The window's drawable and render size.
    static void Window(int32_t w, int32_t h)
    {
        GR_Window_SetDrawableSize(w, h);
        GR_Window_SetRenderSize(w, h);
    }
};
}  // namespace

TEST_F(WindowMapping, LetterBoxTable)
{
    struct Case {
        int32_t w, h;
        bool keep, active;
        int32_t ox, oy, left, top, right, bottom;
    };
    const Case cases[] = {
        {1000, 600, true, true, 100, 0, 100, 0, 900, 600},   // too wide: bars left and right
        {800, 1000, true, true, 0, 200, 0, 200, 800, 800},   // too tall: bars above and below
        {640, 480, true, true, 0, 0, 0, 0, 640, 480},
        {1000, 600, false, true, 0, 0, 0, 0, 1000, 600},     // aspect not kept: the whole window
        {1000, 600, true, false, 0, 0, 0, 0, 1000, 600},     // surface not drawn this frame
    };
    for (const Case& c : cases) {
        Window(c.w, c.h);
        g_GRDevice.keepAspect = c.keep;
        s_surfaceActive = c.active;
        int32_t ox, oy, l, t, r, b;
        GR_Window_GetLetterbox(&ox, &oy);
        GR_Window_GetDrawRect(&l, &t, &r, &b);
        EXPECT_EQ((std::vector<int32_t>{ox, oy, l, t, r, b}),
                  (std::vector<int32_t>{c.ox, c.oy, c.left, c.top, c.right, c.bottom}))
            << c.w << "x" << c.h << " keep " << c.keep << " active " << c.active;
    }
}

TEST_F(WindowMapping, ClassicViewRoundTrip)
{
    Window(640, 480);
    GR_ViewPort_Set(0, -1, -1, 0, 0, 640, 480, 0, 0, 320, 240, 0);
    int32_t rx = -1, ry = -1, wx = -1, wy = -1;
    GR_ViewPort_WindowToRoom(0, 100, 50, &rx, &ry);
    EXPECT_EQ(rx, 50);
    EXPECT_EQ(ry, 25);
    GR_ViewPort_RoomToWindow(0, &wx, &wy, 50, 25);
    EXPECT_EQ(wx, 100);
    EXPECT_EQ(wy, 50);

    // A view turned by 90 degrees maps both ways back to the same point.
    GR_ViewPort_Set(1, -1, -1, 0, 0, 640, 480, 0, 0, 640, 480, 90);
    GR_ViewPort_RoomToWindow(1, &wx, &wy, 400, 300);
    GR_ViewPort_WindowToRoom(1, float(wx), float(wy), &rx, &ry);
    EXPECT_NEAR(rx, 400, 1);
    EXPECT_NEAR(ry, 300, 1);
    EXPECT_NE(wx, 400);
}

TEST_F(WindowMapping, LetterBoxedWindowMapsThroughTheBox)
{
    Window(1000, 600);  // offsets (100, 0): the surface shows 800 x 600 at x 100
    GR_ViewPort_Set(0, -1, -1, 0, 0, 640, 480, 0, 0, 640, 480, 0);
    int32_t rx = -1, ry = -1;
    GR_ViewPort_WindowToRoom(0, 500, 300, &rx, &ry);
    EXPECT_EQ(rx, 320);
    EXPECT_EQ(ry, 240);
    GR_Window_ToRoom(100, 0, &rx, &ry);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
}

TEST_F(WindowMapping, UnusedAndEmptySlotsWriteNothing)
{
    int32_t rx = 7, ry = 7;
    GR_ViewPort_WindowToRoom(3, 10, 10, &rx, &ry);
    GR_ViewPort_WindowToRoom(40, 10, 10, &rx, &ry);
    GR_ViewPort_Set(2, -1, -1, 0, 0, 0, 480, 0, 0, 320, 240, 0);  // no port width
    GR_ViewPort_WindowToRoom(2, 10, 10, &rx, &ry);
    EXPECT_EQ(rx, 7);
    EXPECT_EQ(ry, 7);
    EXPECT_EQ(GR_ViewPort_Count(), 1);
    GR_ViewPort_Clear(2);
    GR_ViewPort_Clear(2);
    EXPECT_EQ(GR_ViewPort_Count(), 0);
    EXPECT_EQ(GR_Window_ViewsMouseGetX(10), 0);
}

TEST_F(WindowMapping, ViewUnderThePointer)
{
    Window(640, 480);
    GR_ViewPort_Set(0, -1, -1, 0, 0, 320, 480, 0, 0, 320, 480, 0);        // left half
    GR_ViewPort_Set(1, -1, -1, 320, 0, 320, 480, 1000, 0, 320, 480, 0);   // right half, elsewhere in the room
    EXPECT_EQ(GR_ViewPort_FindUnderMouse(100, 100), 0);
    EXPECT_EQ(GR_ViewPort_FindUnderMouse(400, 100), 1);
    int32_t rx, ry;
    GR_Window_ToRoom(400, 100, &rx, &ry);
    EXPECT_EQ(rx, 1080);
    s_hasRoom = false;
    EXPECT_EQ(GR_ViewPort_FindUnderMouse(100, 100), -1);
    GR_Window_ToRoom(400, 100, &rx, &ry);  // no room: the window position itself
    EXPECT_EQ(rx, 400);
}

TEST_F(WindowMapping, SettingsAndIgnoredRequests)
{
    GR_Window_SetColour(0x123456);
    EXPECT_EQ(GR_Window_GetColour(), 0x123456u);
    EXPECT_EQ(g_GRWindow.colour, 0xFF123456u);
    EXPECT_EQ(GR_Window_GetCaption(), nullptr);
    EXPECT_EQ(GR_Window_Unquote("\"Quoted name\""), "Quoted name");
    EXPECT_EQ(GR_Window_Unquote("\"only opening"), "only openin");
    const std::string longCaption(5000, 'x');  // far beyond a 520-byte title buffer
    GR_Window_SetCaption(longCaption.c_str());
    EXPECT_EQ(GR_Window_GetCaption(), longCaption);
    GR_Window_SetFullscreen(true);
    EXPECT_TRUE(GR_Window_GetFullscreen());
    EXPECT_TRUE(GR_Window_TakeReset());  // the switch waits for the next frame's reset
    EXPECT_FALSE(GR_Window_TakeReset());
    GR_Window_SetFullscreen(false);
    GR_Window_TakeReset();
}

TEST_F(WindowMapping, WindowSizeOfZeroIsIgnored)
{
    GLOffscreen gl;
    if (!gl.Open(320, 200))
        GTEST_SKIP() << gl.why;
    GR_Window_SetSize(0, 300);
    GR_Window_SetSize(300, -1);
    int w, h;
    Platform_Window_GetSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    GR_Window_SetSize(400, 300);
    Platform_Window_GetSize(&w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(GR_Window_GetScreenWidth(), 400);
    GR_Window_SetCursor(-5);
    EXPECT_EQ(GR_Window_GetCursor(), -5);
}

// A window larger than the usable display is scaled down to it keeping its aspect: the width
// first, then the height (each scale taken in single precision); one that fits is left alone.
TEST(WindowFit, OversizedWindowsFitTheUsableDisplay)
{
    struct Case {
        int32_t w, h, vw, vh;
        int32_t fw, fh;
    };
    const Case cases[] = {
        {640, 480, 1920, 1050, 640, 480},       // fits
        {1920, 1050, 1920, 1050, 1920, 1050},   // exactly the display
        {3840, 1080, 1920, 1050, 1920, 540},    // too wide only
        {800, 2000, 1920, 1000, 400, 1000},     // too tall only
        {3840, 2160, 1920, 1050, 1867, 1050},   // too wide, and still too tall after
        {2560, 1440, 1366, 705, 1253, 705},     // a small laptop's display less its panel
        {5000, 10, 1000, 1000, 1000, 2},        // a sliver
        {100000, 1, 1920, 1050, 1920, 1},       // never below one unit
        {4000, 3000, 0, 0, 4000, 3000},         // display unknown: no limit
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        GR_Window_FitSize(c.w, c.h, c.vw, c.vh, &w, &h);
        EXPECT_EQ(w, c.fw) << c.w << "x" << c.h << " on " << c.vw << "x" << c.vh;
        EXPECT_EQ(h, c.fh) << c.w << "x" << c.h << " on " << c.vw << "x" << c.vh;
    }
}

// On a real window: an oversized window_set_size takes the fitted size of the display's usable
// area, and the drawing size follows it.
TEST_F(WindowMapping, OversizedWindowIsFitted)
{
    GLOffscreen gl;
    if (!gl.Open(320, 200))
        GTEST_SKIP() << gl.why;
    int vw, vh;
    Platform_Display_GetUsableSize(&vw, &vh);
    if (vw <= 0 || vh <= 0)
        GTEST_SKIP() << "the display gives no usable area";
    int32_t fw, fh;
    GR_Window_FitSize(vw * 4, vh * 3, vw, vh, &fw, &fh);
    GR_Window_SetSize(vw * 4, vh * 3);
    int w, h;
    Platform_Window_GetSize(&w, &h);
    EXPECT_EQ(w, fw);
    EXPECT_EQ(h, fh);
    EXPECT_LE(h, vh);
    EXPECT_EQ(GR_Window_GetScreenWidth(), fw);
}
