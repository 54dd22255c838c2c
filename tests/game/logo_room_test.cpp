// tests/game/logo_room_test.cpp: the game's first rooms from its own data file: the logo shows
// where the splash draws it, its countdown starts the fade after 240 steps, a title track starts
// looping, the game arrives in the title room when the fade has run, its frames keep the
// application surface, and the game's splash shows before it all.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/surface.h"
#include "graphics/texture_table.h"
#include "object/active_list.h"
#include "runner/runner_app.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/views.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "platform/window.h"
#include "support/gl_offscreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {
// The built file's bytes.
std::vector<uint8_t> LogoGameFile()
{
    std::ifstream in(SQ_GAME_DATA, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class LogoRoomTest : public GameTest {
protected:
    // Loads the game with English already chosen in the save area (no language question); a test
    // without a window has no application surface, so its resizing is recorded.
    void Start(bool recordResize = true)
    {
        ASSERT_TRUE(LoadGameBytes(LogoGameFile()));
        if (recordResize)
            Record("surface_resize");
        const std::string temp = SavePath("Spory_Quon_Temp");
        std::filesystem::create_directories(std::filesystem::path(temp).parent_path());
        std::ofstream(temp) << "W01haW5dCkxhbmc9MAo=\n";  // base64 of "[Main]\nLang=0\n"
        ASSERT_TRUE(StartGame());
    }
    // The number of the running room.
    static int32_t Room() { return Run_RoomIndex(); }
};
}  // namespace

// No input: the fade starts at step 240 of the logo room with a looping title track, and the
// room changes to the title screen when the fade-out (15 steps from the logo at 30 steps a
// second) and the black hold (3 steps) have run; the hold is set by the fade-out's last alarm
// and counts its first step in that same step's alarm phase, so the switch ends step 257.
TEST_F(LogoRoomTest, CountdownFadesIntoTheTitleRoom)
{
    Start();
    ASSERT_EQ(Room(), kRoomCompanyLogo);
    int32_t fadeStart = -1, arrival = -1;
    for (int32_t step = 1; step <= 300 && arrival < 0; ++step) {
        Frames(1);
        if (fadeStart < 0 && Game_True(Game_Global(gv::pause_for_transition)))
            fadeStart = step;
        if (Room() == kRoomTitleScreen)
            arrival = step;
    }
    EXPECT_EQ(fadeStart, 240);
    EXPECT_EQ(arrival, 240 + 15 + 3 - 1);
    int tracks = 0;
    for (const char* track : {"18", "20", "21", "23"})
        tracks += Called("audio_play_sound", {track, "1", "1"});
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(rvalue_real(Game_Global(gv::user)), 0);
    // This platform may quit and is no television: Start, About & Credits, Language and Quit Game
    // are items 1 to 4, and the bottom hint is gone.
    std::map<int32_t, double> items;  // the room file's instance number -> index
    Game_With(kObjButton, self, self, [&items](QXObjectBase* s, QXObjectBase*) {
        items[int32_t(Game_BuiltinReal(s, bv::id)) - kFirstInstanceId] = rvalue_real(Game_Instance(s, iv::index));
    });
    EXPECT_EQ(items, (std::map<int32_t, double>{{590, 1}, {591, 2}, {592, 4}, {595, 3}}));
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenuText)}), 0);
}

// The first frame shows the logo: a square of max(345, smaller side / 2.27) pixels in the middle
// of the window, the room's black around it.
TEST_F(LogoRoomTest, LogoFrameShowsThePicture)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Start();
    Frames(3);
    const int side = 345, left = 512 - side / 2, top = 384 - side / 2;
    // The logo's sky at its middle, between the gradient's ends (94,242,227) and (38,198,187).
    const uint32_t middle = gl.Pixel(512, 384);
    const int r = middle >> 24, g = (middle >> 16) & 0xFF, b = (middle >> 8) & 0xFF;
    EXPECT_NEAR(r, 66, 6);
    EXPECT_NEAR(g, 220, 6);
    EXPECT_NEAR(b, 207, 6);
    EXPECT_EQ(gl.Pixel(left - 4, 384), 0x000000FFu);
    EXPECT_EQ(gl.Pixel(512, top - 4), 0x000000FFu);
    EXPECT_NE(gl.Pixel(left + 4, top + 4), 0x000000FFu);
    EXPECT_EQ(gl.Pixel(4, 4), 0x000000FFu);
}

// The game sizes the application surface in every Begin Step; the size does not change, so after
// the first frame the logo room makes no texture at all (a new render target every frame used to
// cost half the frame). The brightness is off its middle, so the game keeps the surface.
TEST_F(LogoRoomTest, FramesKeepTheApplicationSurface)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Runner_InstallWindowHooks();  // as the runner's window does: the room drawing resizes the surface
    Start(false);
    SetGlobal(gv::brightness, 6);
    Frames(1);
    const int32_t surface = g_RunState.applicationSurface;
    ASSERT_TRUE(GR_Surface_Exists(surface));
    const int32_t texture = GR_Surface_GetTexture(surface);
    const int64_t made = GR_Texture_MadeCount();
    g_AppSurface.resizeWidth = 0;
    Frames(9);
    EXPECT_EQ(GR_Texture_MadeCount(), made);
    EXPECT_EQ(g_RunState.applicationSurface, surface);
    EXPECT_EQ(GR_Surface_GetTexture(surface), texture);
    EXPECT_EQ(g_AppSurface.resizeWidth, GR_Surface_GetWidth(surface));  // asked for, at its own size
    EXPECT_EQ(Room(), kRoomCompanyLogo);
}

// While the game starts, the runner shows the game's splash, splash.png beside the data file: the
// title on its floating platform over the menu's summer sky, filling a window of the game's size.
// The window is opened as the runner opens it for the splash, before the graphics device starts.
TEST(GameSplash, TheTitleOverTheSky)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* why = "";
    if (!Platform_Window_Open("splash", 1024, 768, false, &why))
        GTEST_SKIP() << "no OpenGL context: " << (why ? why : "");
    const std::string splash = (std::filesystem::path(SQ_GAME_DATA).parent_path() / "splash.png").string();
    EXPECT_TRUE(GLView_SetSplashFile(splash.c_str())) << splash;
    GLView_BeginRender(true);
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    const auto near = [&](int x, int y, int r, int g, int b) {
        uint8_t p[4] = {0, 0, 0, 0};
        Platform_GL()->ReadPixels(x, h - 1 - y, 1, 1, gl::kRgba, gl::kUnsignedByte, p);
        return std::abs(p[0] - r) < 10 && std::abs(p[1] - g) < 10 && std::abs(p[2] - b) < 10;
    };
    EXPECT_TRUE(near(4, 2, 94, 242, 227));      // the sky's top
    EXPECT_TRUE(near(215, 436, 80, 170, 70));   // the platform under the title
    EXPECT_TRUE(near(4, 765, 38, 198, 187));    // the sky's foot
    GLView_EndRender(false);
    GLView_Free();
    Platform_Window_Close();
}
