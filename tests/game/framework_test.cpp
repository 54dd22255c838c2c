// tests/game/framework_test.cpp: save files, settings clamps, the volume slider, device queries,
// challenge thresholds and the audio wrappers of the compiled game, and the cells it gets for what
// is missing.
#include "game_fixture.h"

#include "core/refarray.h"
#include "core/value_getters.h"
#include "framework/game_code.h"
#include "io/base64.h"
#include "io/ini_builtins.h"
#include "object/globals.h"
#include "objects/obj_global/challenge_tables.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The whole content of a file ("" when missing).
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

class GameFramework : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadGame());
        RValue_SetString(self->SlotCell(gv::str_temp_file_name), "Spory_Quon_Temp");
        RValue_SetString(self->SlotCell(gv::str_save_file_name), "Spory_Quon_Save_%%");
    }
};

TEST_F(GameFramework, SaveFilesRoundTripThroughBase64)
{
    EXPECT_EQ(CallText(cll_Script_save_file_name, {"0"}), "Spory_Quon_Temp");
    EXPECT_EQ(CallText(cll_Script_save_file_name, {"3"}), "Spory_Quon_Save_3");
    // A missing file gives every read its default, and is made only when first written (whole).
    CallText(cll_Script_open_savefile, {"Spory_Quon_Save_3"});
    EXPECT_FALSE(std::filesystem::exists(SavePath("Spory_Quon_Save_3")));
    EXPECT_EQ(ini_read_real_native("Settings", "Music", 50), 50);
    EXPECT_EQ(ini_read_real_native("LeastJumps1", "0", -1), -1);
    CallText(cll_Script_ini_write_real2, {"Settings", "Music", "75"});
    CallReal(cll_Script_close_savefile, {1});
    const std::string line = FileText(SavePath("Spory_Quon_Save_3"));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_FALSE(line.empty());
    std::string decoded(line.size(), '\0');
    decoded.resize(Base64Decode(line.c_str(), decoded.size(), decoded.data(), false));
    EXPECT_NE(decoded.find("[Settings]"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("Music=\"75\""), std::string::npos) << decoded;
    EXPECT_EQ(GlobalText(gv::current_file), "");
    // A second line after the Base64 line is not read.
    std::ofstream(SavePath("Spory_Quon_Save_3"), std::ios::app) << "\nW01haW5dCkxhbmc9MQ==";
    EXPECT_EQ(CallText(cll_Script_open_savefile, {"Spory_Quon_Save_3"}), "0");
    EXPECT_EQ(GlobalText(gv::current_file), "Spory_Quon_Save_3");
    EXPECT_EQ(ini_read_real_native("Settings", "Music", 50), 75);
    EXPECT_EQ(ini_read_real_native("Main", "Lang", -1), -1);
    CallReal(cll_Script_close_savefile, {0});
    EXPECT_EQ(GlobalText(gv::current_file), "Spory_Quon_Save_3");
}

TEST_F(GameFramework, VolumeSliderWraps)
{
    RValue_SetString(self->SlotCell(gv::str_music_vol), "Ambience Volume: %%%");
    const struct {
        double start, step, expected;
    } kCases[] = {{100, 10, 0}, {0, -10, 100}, {50, 10, 60}};
    for (const auto& c : kCases) {
        rvalue_set_real(self->SlotCell(iv::value), c.start);
        CallText(cll_Script_scr_volume_setting_changed, {"Ambience Volume: %%%", std::to_string(c.step)});
        EXPECT_DOUBLE_EQ(rvalue_real(self->SlotCell(iv::value)), c.expected) << c.start << " + " << c.step;
    }
    EXPECT_EQ(ValueText(self->SlotCell(iv::text)), "Ambience Volume: 60%");
}

TEST_F(GameFramework, DeviceQueriesFollowThePlatform)
{
    SetPlatform(1, 167796744);  // macOS 10.6.8
    EXPECT_EQ(CallReal(cll_Script_device_is_windowed), 0);
    EXPECT_EQ(CallReal(cll_Script_device_can_lock_mouse), 0);
    SetPlatform(1, 167796745);
    EXPECT_EQ(CallReal(cll_Script_device_is_windowed), 1);
    EXPECT_EQ(CallReal(cll_Script_device_can_lock_mouse), 1);
    const struct {
        double os;
        double hoover, keyboard, quit, rate;
    } kCases[] = {{0, 0, 1, 1, 60}, {1, 0, 1, 1, 60}, {3, 1, 0, 0, 30}, {4, 1, 1, 1, 30},
                  {6, 0, 1, 1, 60}, {9, 0, 1, 0, 60}, {18, 0, 1, 0, 60}, {8, 1, 0, 1, 30}};
    for (const auto& c : kCases) {
        SetPlatform(c.os, 167796745);
        EXPECT_EQ(CallReal(cll_Script_device_has_mouse_hoover), c.hoover) << c.os;
        EXPECT_EQ(CallReal(cll_Script_device_has_keyboard), c.keyboard) << c.os;
        EXPECT_EQ(CallReal(cll_Script_device_can_quit_game), c.quit) << c.os;
        EXPECT_EQ(CallReal(cll_Script_scr_get_default_frame_rate), c.rate) << c.os;
    }
}

TEST_F(GameFramework, ChallengeThresholds)
{
    Challenges_Fill();
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_EQ(rvalue_real(array_lvalue(self->SlotCell(gv::unlock_bonus_levels), k)), 8 * (k + 1));
    EXPECT_EQ(rvalue_real(array_lvalue(self->SlotCell(gv::jump_challenges), 3)), 0);
    EXPECT_EQ(rvalue_real(array_lvalue(self->SlotCell(gv::time_challenges), 32000 + 39)), 24);
}

TEST_F(GameFramework, AudioWrappersForwardTheirArguments)
{
    Answer() = 5;
    EXPECT_EQ(CallReal(cll_Script_audio_sound_gain_2, {3, 0.5, 0, 9}), 0);
    EXPECT_TRUE(Called("audio_sound_gain", {"3", "0.5", "0"}));
    EXPECT_EQ(CallReal(cll_Script_audio_is_playing_2, {17, 1}), 5);
    Calls().clear();
    CallReal(cll_Script_audio_set_effects_volume, {0});
    EXPECT_EQ(Calls().size(), 19u);
    EXPECT_FALSE(Called("audio_sound_gain", {"14", "0", "0"}));
}

// What compiled code gets for an argument the caller did not pass, or a slot of an instance that is
// not there: an undefined cell of its own for each argument and slot, so that writing one changes
// no other; a global's stand-in (no game loaded) keeps what is written to it.
TEST(GameCode, MissingArgumentsAndSlotsHaveCellsOfTheirOwn)
{
    RValue* first = Game_Arg(0, nullptr, 0);
    RValue* second = Game_Arg(0, nullptr, 1);
    ASSERT_NE(first, second);
    rvalue_set_real(first, 5);
    EXPECT_EQ(rvalue_kind(second), VALUE_UNDEFINED);
    EXPECT_EQ(rvalue_real(first), 5);
    EXPECT_EQ(rvalue_kind(Game_Arg(0, nullptr, 0)), VALUE_UNDEFINED);  // handed out anew: undefined again

    RValue* x = Game_Instance(nullptr, iv::mx);
    RValue* y = Game_Instance(nullptr, iv::my);
    ASSERT_NE(x, y);
    rvalue_set_real(x, 3);
    EXPECT_EQ(rvalue_kind(y), VALUE_UNDEFINED);

    ASSERT_EQ(Variable_GlobalObject(), nullptr);
    rvalue_set_real(Game_Global(gv::width), 800);
    rvalue_set_real(Game_Global(gv::height), 600);
    EXPECT_EQ(rvalue_real(Game_Global(gv::width)), 800);
    EXPECT_EQ(rvalue_real(Game_Global(gv::height)), 600);
}
