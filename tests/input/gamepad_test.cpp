// tests/input/gamepad_test.cpp: the mapping database's parser against a table of lines and the
// real game-controller database, the pads' threshold and dead zone, and a hot-plugged virtual
// controller announced through the asynchronous events.
#include "input/gamepad.h"
#include "input/gamepad_mapping.h"
#include "input/gesture_settings.h"
#include "input/input_builtins.h"
#include "input/io_view.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "platform/input_events.h"
#include "core/builtin_table.h"
#include "support/async_events.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/shared_testdata.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {
struct Mapping : ::testing::Test {
    void TearDown() override { SGamepadMapping::FreeAll(); }
};
}  // namespace

// The line table: fields, platforms, skipped values, a field without a colon, too few commas.
TEST_F(Mapping, LineTable)
{
    SGamepadMapping* m = SGamepadMapping::CreateFromString("0300,Pad,a:b1");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entries[0].kind, 2);
    EXPECT_EQ(m->entries[0].index, 1);
    EXPECT_EQ(m->platform, -1);
    EXPECT_EQ(SGamepadMapping::CreateFromString("0300,Pad"), nullptr);

    m = SGamepadMapping::CreateFromString("0301,Pad,dpup:h0.1,lefttrigger:a4~,platform:mac os x,");
    EXPECT_EQ(m->entries[12].kind, 3);
    EXPECT_EQ(m->entries[12].hatMask, 1);
    EXPECT_EQ(m->entries[6].kind, 1);
    EXPECT_EQ(m->entries[6].index, 4);
    EXPECT_EQ(m->platform, kMappingMac);

    OutputCapture out;
    m = SGamepadMapping::CreateFromString("0302,Pad,dpdown:+a1,a:b0,");
    EXPECT_NE(out.Text().find("Unable to parse gamepad mapping value - +a1"), std::string::npos);
    EXPECT_EQ(m->entries[13].kind, 0);
    EXPECT_EQ(m->entries[0].kind, 2);

    m = SGamepadMapping::CreateFromString("0303,Pad,a:b0,broken,b:b1");
    EXPECT_EQ(m->entries[0].kind, 2);
    EXPECT_EQ(m->entries[1].kind, 0);

    SGamepadMapping::FreeAll();
    SGamepadMapping::CreateFromString("0304,Pad,b:b1,a:b0,platform:linux");
    EXPECT_EQ(SGamepadMapping::WriteAll(), "0304,Pad,platform:linux,a:b0,b:b1,\n");
}

// A file: comments skipped, a bad line logged, the last line read without a final newline;
// look-ups find the newest Linux record.
TEST_F(Mapping, TextOfSeveralLines)
{
    OutputCapture out;
    const char text[] = "# comment\r\n00112233445566778899aabbccddeeff,Old,a:b0,platform:Linux,\n0300,Pad\n"
                        "00112233445566778899AABBCCDDEEFF,New,a:b3,platform:Linux";
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text, sizeof text - 1), 2);
    EXPECT_NE(out.Text().find("Unable to parse mapping string - 0300,Pad\n"), std::string::npos);
    const uint8_t guid[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                              0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const SGamepadMapping* m = SGamepadMapping::FindFromGUID(guid);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "New");
}

// The real database: every mapping line becomes a record; the Linux lines are found by GUID.
TEST_F(Mapping, RealDatabase)
{
    std::string why;
    const std::string path = SharedTestData_Path("sdl-gamecontrollerdb/gamecontrollerdb.txt", &why);
    if (path.empty())
        GTEST_SKIP() << why;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    int lines = 0, linux = 0;
    std::string firstLinux;
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string::npos)
            e = text.size();
        std::string line = text.substr(p, e - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#') {
            lines++;
            if (line.find("platform:Linux") != std::string::npos) {
                linux++;
                if (firstLinux.empty())
                    firstLinux = line;
            }
        }
        p = e + 1;
    }
    OutputCapture quiet;
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text.data(), text.size()), lines);
    int found = 0;
    for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m; m = m->next)
        found += m->platform == kMappingLinux;
    EXPECT_EQ(found, linux);
    ASSERT_FALSE(firstLinux.empty());
    uint8_t guid[16];
    for (int i = 0; i < 16; i++)
        guid[i] = uint8_t(std::stoi(firstLinux.substr(2 * size_t(i), 2), nullptr, 16));
    const SGamepadMapping* m = SGamepadMapping::FindFromGUID(guid);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->platform, kMappingLinux);
}

// Threshold 0.5: 0.5 is down, 0.49 not; the dead zone rescales; half axes read as buttons.
TEST(Gamepad, ThresholdDeadZoneAndHalfAxes)
{
    CLGamePad pad(2, 2);
    pad.connected = true;
    const float b1[2] = {0.5f, 0.49f}, a1[2] = {0.6f, -0.8f};
    pad.Update(b1, a1);
    EXPECT_TRUE(pad.ButtonDown(0));
    EXPECT_FALSE(pad.ButtonDown(1));
    EXPECT_TRUE(pad.ButtonPressed(0));
    EXPECT_TRUE(pad.ButtonDown(kPadHalfAxis | kPadNegative | 1));
    EXPECT_FALSE(pad.ButtonDown(kPadHalfAxis | 1));
    pad.axisDeadZone = 0.2f;
    EXPECT_NEAR(pad.AxisValue(0), 0.5f, 1e-6);
    EXPECT_NEAR(pad.AxisValue(kPadInverted | 0), -0.5f, 1e-6);
    pad.axisDeadZone = 1;  // every travel short of full is dead
    EXPECT_EQ(pad.AxisValue(0), 0.0f);
    EXPECT_FALSE(pad.ButtonDown(7));
    EXPECT_FALSE(pad.ButtonDown(-1));
}

// A hot-plugged controller: "gamepad discovered" with its slot, its buttons through the gp_
// constants (a press and release between two frames still reads once), then "gamepad lost" with
// its values zeroed.
TEST(Gamepad, HotPlugPostsDiscoveredAndLost)
{
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        GTEST_SKIP() << SDL_GetError();
    LoadGamepadBackend();
    AsyncEvents_Start();
    const int device = Platform_Pads_AttachVirtual();
    if (device < 0) {
        Gamepad_Quit();
        GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    }
    auto pump = [] {
        Platform_Pads_Update();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            IO_View_HandleEvent(&e);
        Gamepad_Update();
        Async_ProcessRequests();
    };
    pump();
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].subtype, 75);
    EXPECT_EQ(AsyncEvents()[0].text["event_type"], "gamepad discovered");
    EXPECT_EQ(AsyncEvents()[0].num["pad_index"], 0);
    CLGamePad* pad = Gamepad_Get(0);
    Platform_Pads_SetVirtualButton(device, SDL_CONTROLLER_BUTTON_A, true);
    Platform_Pads_SetVirtualAxis(device, SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
    pump();
    EXPECT_TRUE(pad->ButtonDown(Gamepad_TranslateButton(0, 32769)));
    EXPECT_GT(pad->AxisValue(Gamepad_TranslateAxis(0, 32786)), 0.9f);
    // A press of B and its release, each pumped between two frames: pressed and held in the next
    // frame, released in the one after.
    const int32_t b = Gamepad_TranslateButton(0, 32770);
    Platform_Pads_SetVirtualButton(device, SDL_CONTROLLER_BUTTON_B, true);
    Platform_Pads_Update();
    Platform_Pads_SetVirtualButton(device, SDL_CONTROLLER_BUTTON_B, false);
    Platform_Pads_Update();
    pump();
    EXPECT_TRUE(pad->ButtonPressed(b));
    EXPECT_TRUE(pad->ButtonDown(b));
    pump();
    EXPECT_TRUE(pad->ButtonReleased(b));
    EXPECT_FALSE(pad->ButtonDown(b));
    Platform_Pads_DetachVirtual(device);
    pump();
    ASSERT_EQ(AsyncEvents().size(), 2u);
    EXPECT_EQ(AsyncEvents()[1].text["event_type"], "gamepad lost");
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(pad->ButtonCount(), 0);
    AsyncEvents_Stop();
    Gamepad_Quit();
}

// The mapping database reaches the controller system the pads are read through: the lines of
// a "gamecontrollerdb.txt" beside the game when the back end opens, and a line a script adds
// afterwards (this platform's lines only).
TEST(Gamepad, MappingLinesReachTheControllerSystem)
{
    TempDir program;
    SaveArea_SetProgramDirectory(program.path().c_str());
    const char* fromFile = "03000000aa0a0000bb0b000000010000,File Pad,a:b3,b:b1,platform:Linux,";
    const char* fromScript = "03000000cc0c0000dd0d000000010000,Script Pad,a:b5,b:b1,platform:Linux,";
    const char* otherPlatform = "03000000ee0e0000ff0f000000010000,Mac Pad,a:b7,platform:Mac OS X,";
    ASSERT_TRUE(WriteFileText(program.file("gamecontrollerdb.txt"), std::string(fromFile) + "\n"));
    auto sdlMapping = [](const char* line) {
        const SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(std::string(line, 32).c_str());
        char* m = SDL_GameControllerMappingForGUID(guid);
        const std::string text = m ? m : "";
        SDL_free(m);
        return text;
    };
    GamepadMapping_LoadDatabase();
    LoadGamepadBackend();
    EXPECT_NE(sdlMapping(fromFile).find("a:b3"), std::string::npos) << sdlMapping(fromFile);
    EXPECT_EQ(sdlMapping(fromScript), "");
    ASSERT_NE(SGamepadMapping::CreateFromString(fromScript), nullptr);
    ASSERT_NE(SGamepadMapping::CreateFromString(otherPlatform), nullptr);
    EXPECT_NE(sdlMapping(fromScript).find("a:b5"), std::string::npos) << sdlMapping(fromScript);
    EXPECT_EQ(sdlMapping(otherPlatform), "");
    Gamepad_Quit();
    SGamepadMapping::FreeAll();
}

// Numbers from scripts are converted as everywhere else: a NaN threshold or dead zone is
// refused like any out-of-range value, and NaN or huge gesture times never convert unchecked.
TEST(Gamepad, SettersRefuseNaNAndConvertHugeTimes)
{
    RegisterGamepadBuiltins();  // loads the back end too
    RegisterGestureBuiltins();
    ErrorCapture errors;
    const double nan = std::nan("");
    Builtin_Call("gamepad_set_button_threshold", {0, 0.25});
    Builtin_Call("gamepad_set_button_threshold", {0, nan});
    EXPECT_TRUE(errors.Contains("Button threshold is outside the accepted range"));
    EXPECT_EQ(Builtin_Number(Builtin_Call("gamepad_get_button_threshold", {0})), 0.25);
    Builtin_Call("gamepad_set_axis_deadzone", {0, nan});
    EXPECT_EQ(Builtin_Number(Builtin_Call("gamepad_get_axis_deadzone", {0})), 0.0);
    for (const char* time : {"gesture_drag_time", "gesture_double_tap_time", "gesture_rotate_time"})
        for (double v : {nan, 1e300, -1e300}) {
            Builtin_Call(time, {v});
            const std::string getter = std::string("gesture_get_") + (time + 8);
            EXPECT_TRUE(std::isfinite(Builtin_Number(Builtin_Call(getter.c_str(), {})))) << time << " " << v;
        }
    Builtin_Call("gesture_drag_time", {0.25});
    EXPECT_DOUBLE_EQ(Builtin_Number(Builtin_Call("gesture_get_drag_time", {})), 0.25);
    Gamepad_Quit();
    SGamepadMapping::FreeAll();
    free_builtins();
}
