// tests/game/first_start_test.cpp: the game's first start over its own data file with an empty
// save area: the language question over the logo, seen in pixels, answered by keyboard through a
// recorded route; the choice is stored, the logo's countdown runs and the title room speaks it.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "io/base64.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> FirstStartGameFile()
{
    std::ifstream in(SQ_GAME_DATA, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Whether a pixel (0xRRGGBBAA) lies within 12 of a colour in each channel.
bool NearColour(uint32_t pixel, int r, int g, int b)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 0xFF), pb = int((pixel >> 8) & 0xFF);
    return std::abs(pr - r) <= 12 && std::abs(pg - g) <= 12 && std::abs(pb - b) <= 12;
}

class FirstStart : public GameTest {
protected:
    void TearDown() override
    {
        IO_SetRecording("", false, false);
        GameTest::TearDown();
    }
    // The labels of the buttons that exist now.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        Game_With(kObjButton, self, self,
                  [&out](QXObjectBase* s, QXObjectBase*) { out.push_back(ValueText(Game_Instance(s, iv::text))); });
        std::sort(out.begin(), out.end());
        return out;
    }
    static double Dialog(int32_t slot)
    {
        GameValue v;
        Game_GetTargetSlot(kObjDialog, slot, v.p());
        return rvalue_real(v.p());
    }
    // The settings file's ini text.
    std::string SettingsFile() const
    {
        std::ifstream in(SavePath("Spory_Quon_Temp"));
        std::string all, line;
        while (std::getline(in, line))
            all += line;
        std::vector<uint8_t> bytes(all.size() + 1);
        const size_t n = Base64Decode(all.c_str(), bytes.size(), bytes.data(), false);
        return std::string(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
    }
    // Plays a route's frames as the recorded input, frame by frame.
    void PlayRoute(const std::string& route)
    {
        std::string error;
        GameTest::PlayRoute(route, error);
        ASSERT_EQ(error, "");
    }
};
}  // namespace

// The question shows over the logo with both language buttons; right, Enter picks
// Spanish: "Lang" 1 in the settings file, the logo's countdown, then the title room in Spanish.
TEST_F(FirstStart, LanguageQuestionAnsweredByKeyboard)
{
    GLOffscreen gl;
    const bool pixels = gl.Open(1024, 768);
    if (pixels)
        Runner_UseWindowDisplay();
    ASSERT_TRUE(LoadGameBytes(FirstStartGameFile()));
    Record("surface_resize");
    ASSERT_TRUE(StartGame());
    Frames(4);
    ASSERT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjDialog)}), 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"English", "Español"}));
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 1);
    if (pixels) {
        const double h = Dialog(iv::dialog_height);
        const int buttonTop = int(384 + h / 2 - 100);
        EXPECT_TRUE(NearColour(gl.Pixel(170, 384), 50, 97, 19)) << std::hex << gl.Pixel(170, 384);  // the panel
        // English highlighted (the keys drive the menus from the start), Español plain.
        EXPECT_TRUE(NearColour(gl.Pixel(316 + 180, buttonTop + 10), 40, 97, 31)) << std::hex << gl.Pixel(496, buttonTop + 10);
        EXPECT_TRUE(NearColour(gl.Pixel(516 + 180, buttonTop + 10), 31, 78, 41)) << std::hex << gl.Pixel(696, buttonTop + 10);
    }

    const std::string route = "# right to Español, Enter\n"
                              "0.2 vk_right down\n0.3 vk_right up\n"
                              "0.5 vk_enter down\n0.6 vk_enter up\n"
                              "0.9 end\n";
    PlayRoute(route);
    EXPECT_EQ(rvalue_real(Game_Global(gv::is_spanish)), 1);
    EXPECT_NE(SettingsFile().find("Lang=\"1\""), std::string::npos) << SettingsFile();
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjDialog)}), 0);
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 0);
    EXPECT_EQ(Run_RoomIndex(), kRoomCompanyLogo);

    // The logo's countdown (240 steps) and the fade bring the title room, in Spanish.
    for (int i = 0; i < 300 && Run_RoomIndex() != kRoomTitleScreen; ++i)
        Frames(1);
    ASSERT_EQ(Run_RoomIndex(), kRoomTitleScreen);
    const std::vector<std::string> labels = Labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Empezar"), labels.end());
}

// English is selected from the start, so a confirm key pressed alone (held 150 ms) answers the
// question at once: English stored, the dialog gone, the game running again; also when the pointer
// moved over the window before (pointer mode), as a window that opens under the pointer sees it.
class FirstStartKey : public FirstStart, public ::testing::WithParamInterface<const char*> {};
TEST_P(FirstStartKey, FirstConfirmKeyAnswersTheQuestion)
{
    GLOffscreen gl;
    if (gl.Open(1024, 768))
        Runner_UseWindowDisplay();
    ASSERT_TRUE(LoadGameBytes(FirstStartGameFile()));
    ASSERT_TRUE(StartGame());
    Frames(4);
    ASSERT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjDialog)}), 1);
    const std::string key = GetParam();
    PlayRoute("0.1 mouse 300 300\n0.2 mouse 310 300\n0.4 " + key + " down\n0.55 " + key + " up\n0.8 end\n");
    EXPECT_EQ(rvalue_real(Game_Global(gv::is_spanish)), 0);
    EXPECT_NE(SettingsFile().find("Lang=\"0\""), std::string::npos) << SettingsFile();
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjDialog)}), 0);
    EXPECT_EQ(rvalue_real(Game_Global(gv::pause)), 0);
}
INSTANTIATE_TEST_SUITE_P(ConfirmKeys, FirstStartKey, ::testing::Values("vk_enter", "vk_space", "Z"));
