// tests/game/strings_settings_test.cpp: the string tables of both languages against their golden
// files, the language switch, the credits and the decimal comma; loading a slot's settings.
#include "game_fixture.h"

#include "core/refarray.h"
#include "core/value_getters.h"
#include "io/base64.h"
#include "io/ini_builtins.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Writes a save file holding ini text the way the game stores it.
void StringsWriteSave(const std::string& path, const std::string& ini)
{
    std::string line(Base64_EncodedSize(ini.size()), '\0');
    Base64Encode(ini.data(), ini.size(), line.data());
    // The stream takes a C string, so writing ends at the first zero byte and zero bytes left over
    // at the end of the buffer stay out of the file.
    std::ofstream(path, std::ios::binary) << line.c_str();
}

// The texts game start sets before the loaders run (the loaders read them).
bool SetByGameStart(int32_t slot)
{
    return slot == gv::str_company || slot == gv::str_copyright || slot == gv::str_my_credit || slot == gv::str_arch;
}

// Every str_ global the loaders set, one a line ("name = text", arrays element by element).
std::string DumpStrings(QXObjectBase* global, int32_t* count)
{
    std::string out;
    *count = 0;
    // Slots are visited in index order, so moving a str_ entry in the variable table changes the
    // golden files even when no text changes.
    for (int32_t slot = 0; slot < kGameGlobalCount; ++slot) {
        const char* name = g_GameVariables[slot].name;
        if (std::strncmp(name, "str_", 4) != 0 || SetByGameStart(slot))
            continue;
        RValue* v = global->SlotCell(slot);
        // A slot holding neither a string nor an array gets no line and no count, so a text the
        // loaders failed to set shows up as a lower count.
        if (rvalue_kind(v) == VALUE_STRING) {
            out += std::string(name) + " = " + ValueText(v) + "\n";
            ++*count;
        } else if (rvalue_kind(v) == VALUE_ARRAY) {
            // An array counts as one however many elements it has; the loop below ends at the
            // first index without a cell.
            ++*count;
            for (int32_t i = 0;; ++i) {
                RValue* cell = rvalue_array_cell(v, i);
                if (!cell)
                    break;
                out += std::string(name) + "[" + std::to_string(i) + "] = " + ValueText(cell) + "\n";
            }
        }
    }
    return out;
}

// The golden file of a language (written instead when SQ_UPDATE_GOLDEN is set).
void CheckGolden(const std::string& dump, const std::string& language)
{
    const std::string path = std::string(SQ_GAME_GOLDEN) + "/strings_" + language + ".txt";
    // Only the presence of the variable matters, not its value. Nothing is compared in this mode,
    // so the check passes whatever the dump holds.
    if (std::getenv("SQ_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << dump;
        return;
    }
    // A golden file that cannot be opened reads as empty text and so fails against a dump with
    // content.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(dump, s.str()) << "golden file " << path;
}
}  // namespace

class GameStrings : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadGame());
        RValue_SetString(self->SlotCell(gv::str_company), "Tavo Games");
        RValue_SetString(self->SlotCell(gv::str_copyright), "(C) Tavo Games");
        RValue_SetString(self->SlotCell(gv::str_my_credit), "Tavo");
        RValue_SetString(self->SlotCell(gv::str_arch), "");
    }
    // Sets is_spanish and runs both loaders, Spanish first, as the game does.
    void LoadLanguage(double isSpanish)
    {
        // Both loaders run whatever the language, so the switch has to be set before the first
        // call. Nothing is reset between loads: a text the chosen language does not set keeps its
        // earlier value.
        rvalue_set_real(self->SlotCell(gv::is_spanish), isSpanish);
        CallReal(cll_Script_scr_load_strings_es);
        CallReal(cll_Script_scr_load_strings_en);
    }
};

TEST_F(GameStrings, BothTablesMatchTheirGoldenFiles)
{
    int32_t count = 0;
    // Spanish has to come first: the English load below leaves str_level_completed as this one set
    // it, and the checks there rely on that.
    LoadLanguage(1);
    const std::string spanish = DumpStrings(self, &count);
    EXPECT_EQ(count, 169);
    CheckGolden(spanish, "es");
    LoadLanguage(0);
    const std::string english = DumpStrings(self, &count);
    EXPECT_EQ(count, 169);  // str_level_completed keeps its Spanish text
    EXPECT_EQ(GlobalText(gv::str_level_completed), "¡Nivel completado!");
    CheckGolden(english, "en");
}

TEST_F(GameStrings, TheSwitchChoosesByMoreThanAHalf)
{
    // The threshold is strict: 0.5 is still English, 0.51 is Spanish. The Spanish row stays last
    // because the checks after the loop read the texts it leaves behind.
    const struct {
        double value;
        const char* start;
    } kCases[] = {{-1, "Start"}, {0.5, "Start"}, {0.51, "Empezar"}};
    for (const auto& c : kCases) {
        LoadLanguage(c.value);
        EXPECT_EQ(GlobalText(gv::str_start), c.start) << c.value;
    }
    EXPECT_EQ(GlobalText(gv::str_level_completed), "¡Nivel completado!");
    EXPECT_EQ(GlobalText(gv::str_completion_both), "1J: %%%   2J: %%%");  // two can play on this device
    EXPECT_EQ(ValueText(rvalue_array_cell(self->SlotCell(gv::str_level_name), 8)), "%%. Fundas de hielo");
}

TEST_F(GameStrings, CreditsAreAssembled)
{
    // The leading space is part of the value, which is joined straight onto the version number:
    // "1.2.0 64-BIT" here, and "1.2.0" with no trailing space when it is empty.
    RValue_SetString(self->SlotCell(gv::str_arch), " 64-BIT");
    LoadLanguage(0);
    const std::string credits = GlobalText(gv::str_credits);
    EXPECT_EQ(credits.rfind("#Version: 1.2.0 64-BIT#Tavo Games#(C) Tavo Games#https://", 0), 0u) << credits;
    EXPECT_NE(credits.find("#####Tavo##"), std::string::npos) << credits;
    RValue_SetString(self->SlotCell(gv::str_arch), "");
    LoadLanguage(1);
    EXPECT_EQ(GlobalText(gv::str_credits).rfind("#Versión: 1.2.0#", 0), 0u);
}

TEST_F(GameStrings, SpanishDecimalComma)
{
    rvalue_set_real(self->SlotCell(gv::is_spanish), 1);
    // Each point becomes a comma, not just the first, and text without one comes back unchanged.
    EXPECT_EQ(CallText(cll_Script_scr_spanish_decimals, {"45.5"}), "45,5");
    EXPECT_EQ(CallText(cll_Script_scr_spanish_decimals, {"1.2.3"}), "1,2,3");
    EXPECT_EQ(CallText(cll_Script_scr_spanish_decimals, {"45"}), "45");
    rvalue_set_real(self->SlotCell(gv::is_spanish), 0);
    EXPECT_EQ(CallText(cll_Script_scr_spanish_decimals, {"45.5"}), "45.5");
    EXPECT_EQ(CallReal(cll_Script_scr_spanish_decimals, {2.5}), 2.5);
}

class GameSettings : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadGame());
        RValue_SetString(self->SlotCell(gv::str_temp_file_name), "Spory_Quon_Temp");
        // The %% gives way to the slot number: loading slot 1 reads Spory_Quon_Save_1.
        RValue_SetString(self->SlotCell(gv::str_save_file_name), "Spory_Quon_Save_%%");
    }
    // The number a global holds.
    double Global(int32_t slot) { return rvalue_real(self->SlotCell(slot)); }
};

TEST_F(GameSettings, LoadedValuesAreClamped)
{
    // Brightness is rounded and held to 0..9: 4.6 gives 5, 12 gives 9, -3 gives 0. The two flags
    // differ: 0.3 turns CamMouse on but leaves DisplayFPS off. The last row stores only
    // Brightness, and its other results differ from the row before, so a missing key must set the
    // default and not keep the earlier value.
    const struct {
        const char* stored;
        double brightness, maxFps, camMouse, displayFps;
    } kCases[] = {
        {"Brightness=\"4.6\"\r\nMaxFPS=\"45\"\r\nCamMouse=\"0.3\"\r\nDisplayFPS=\"0.3\"", 5, 60, 1, 0},
        {"Brightness=\"12\"\r\nMaxFPS=\"30\"\r\nCamMouse=\"0\"\r\nDisplayFPS=\"0.6\"", 9, 30, 0, 1},
        {"Brightness=\"-3\"", 0, 60, 1, 0},
    };
    for (const auto& c : kCases) {
        StringsWriteSave(SavePath("Spory_Quon_Save_1"), std::string("[Settings]\r\n") + c.stored + "\r\n");
        CallReal(cll_Script_scr_load_settings, {1});
        EXPECT_EQ(Global(gv::brightness), c.brightness) << c.stored;
        EXPECT_EQ(Global(gv::max_fps), c.maxFps) << c.stored;
        EXPECT_EQ(Global(gv::cam_mouse), c.camMouse) << c.stored;
        EXPECT_EQ(Global(gv::display_fps), c.displayFps) << c.stored;
        EXPECT_EQ(Global(gv::music_vol), 0.5);  // the default 50 %
    }
}

TEST_F(GameSettings, LastUsedSaveOnlyWithAUser)
{
    StringsWriteSave(SavePath("Spory_Quon_Save_2"), "");
    // No user is set at this point, so the load must not record the slot; the last argument of the
    // read below is the value returned for a missing key.
    CallReal(cll_Script_scr_load_settings, {2});
    CallText(cll_Script_open_savefile, {"Spory_Quon_Temp"});
    EXPECT_EQ(ini_read_real_native("Main", "Last_Used_Save", 0), 0);
    CallReal(cll_Script_close_savefile, {0});
    rvalue_set_real(self->SlotCell(gv::user), 2);
    CallReal(cll_Script_scr_load_settings, {2});
    CallText(cll_Script_open_savefile, {"Spory_Quon_Temp"});
    EXPECT_EQ(ini_read_real_native("Main", "Last_Used_Save", 0), 2);
    CallReal(cll_Script_close_savefile, {0});
    // The slot file is marked as a save of this game.
    CallText(cll_Script_open_savefile, {"Spory_Quon_Save_2"});
    EXPECT_EQ(ini_read_real_native("Main", "com.tavogames.sporyquon", 0), 1);
    CallReal(cll_Script_close_savefile, {0});
}

TEST_F(GameSettings, SecondPlayerCameraSettings)
{
    StringsWriteSave(SavePath("Spory_Quon_Save_3"), "[Settings]\r\nCamSpeed=\"2\"\r\nCamAutoSpeed=\"-1\"\r\nInvertCam=\"-1\"\r\n");
    // The loader takes no argument and finds its slot here. Its results go to index 1 of the
    // camera arrays: a manual speed of 2 is cut to 1.5, an automatic speed of -1 is raised to 0,
    // and an inversion of -1 is kept.
    rvalue_set_real(self->SlotCell(gv::p2_save), 3);
    CallReal(cll_Script_scr_load_p2_settings);
    EXPECT_EQ(rvalue_real(rvalue_array_cell(self->SlotCell(gv::cam_manual_speed), 1)), 1.5);
    EXPECT_EQ(rvalue_real(rvalue_array_cell(self->SlotCell(gv::cam_auto_speed), 1)), 0);
    EXPECT_EQ(rvalue_real(rvalue_array_cell(self->SlotCell(gv::cam_invert), 1)), -1);
}
