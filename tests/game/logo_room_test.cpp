// tests/game/logo_room_test.cpp: the game's first rooms from its own data file: the logo shows
// where the splash draws it, its countdown starts the fade after 240 steps, a title track starts
// looping, and the game arrives in the title room when the fade has run.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "runner/runner_app.h"
#include "runner/room_switch.h"
#include "support/gl_offscreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// The built file's bytes.
std::vector<uint8_t> GameFile()
{
    std::ifstream in(SQ_GAME_DATA, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class LogoRoomTest : public GameTest {
protected:
    // Loads the game with English already chosen in the save area (no language question); the
    // test makes no application surface, so its resizing is recorded.
    void Start()
    {
        ASSERT_TRUE(LoadGameBytes(GameFile()));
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
