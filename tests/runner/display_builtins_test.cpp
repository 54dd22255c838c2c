// The display and window builtins as scripts call them: timing settings, the window colour
// and caption, requests the window ignores, the screens, and saving the screen.
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/refarray.h"
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "io/save_area.h"
#include "runner/commands.h"
#include "runner/display_builtins.h"
#include "runner/main_tick.h"
#include "platform/window.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace {
// A save area in a temporary folder for the test's lifetime.
class DisplaySaveArea {
public:
    DisplaySaveArea() : xdg_("XDG_DATA_HOME", tmp_.path().c_str())
    {
        SaveArea_Reset();
        std::filesystem::create_directories(tmp_.file("game"));
        SaveArea_SetProgramDirectory(tmp_.file("game").c_str());
    }
    ~DisplaySaveArea() { SaveArea_Reset(); }
    // The width and height a saved PNG's header gives ({0, 0} when it holds none).
    static std::pair<uint32_t, uint32_t> PngSize(const char* name)
    {
        const std::string png = ReadFileText(SaveArea_SaveDirectory() + name);
        if (png.size() <= 24)
            return {0, 0};
        auto be32 = [&](size_t at) {
            return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                   uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        };
        return {be32(16), be32(20)};
    }

private:
    TempDir tmp_;
    ScopedEnv xdg_;
};

class DisplayBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        int32_t index;
        if (!find_function("display_get_width", &index))
            RegisterDisplayBuiltins();
        g_MainLoop = MainLoopState{};
        GR_Window_Init(640, 480);
    }
    void TearDown() override { Time_SetSleepMargin(10); }
};
}  // namespace

TEST_F(DisplayBuiltins, TimingMethodAndSleepMargin)
{
    struct Step {
        int set;
        double got;
    };
    for (const Step& s : {Step{0, 1}, Step{2, 1}, Step{1, 0}, Step{-1, 0}}) {
        Call("display_set_timing_method", s.set);
        EXPECT_EQ(Num("display_get_timing_method"), s.got) << "after " << s.set;
    }
    Call("display_set_sleep_margin", 4);
    EXPECT_EQ(Num("display_get_sleep_margin"), 4);
}

TEST_F(DisplayBuiltins, FixedAnswersAndReset)
{
    EXPECT_EQ(Num("display_get_colordepth"), 32);
    EXPECT_EQ(Num("display_get_frequency"), 60);
    EXPECT_EQ(Num("display_set_size", 800, 600), 1);
    EXPECT_EQ(Num("display_test_all", 1, 1, 1, 1), 1);
    GR_Window_TakeReset();
    Call("display_reset", 4, 0);
    EXPECT_EQ(g_MainLoop.vsync, 0);
    EXPECT_FALSE(g_GRDevice.vsync);
    EXPECT_TRUE(GR_Window_TakeReset());  // carried out at the start of the next frame
    Call("draw_set_swf_aa_level", 3.5);
    EXPECT_EQ(Num("draw_get_swf_aa_level"), 1);
}

TEST_F(DisplayBuiltins, WindowSettings)
{
    Call("window_set_colour", 0x123456);
    EXPECT_EQ(Num("window_get_color"), 0x123456);
    const std::string caption(2000, 'c');  // longer than any fixed title buffer
    Call("window_set_caption", caption);
    EXPECT_EQ(Str("window_get_caption"), caption);
    Call("window_set_caption", nullptr);
    EXPECT_EQ(Str("window_get_caption"), "");
    Call("window_set_cursor", -1);
    EXPECT_EQ(Num("window_get_cursor"), -1);
    Call("window_set_fullscreen", 1);
    EXPECT_EQ(Num("window_get_fullscreen"), 1);  // reported at once, switched next frame
    Call("window_set_fullscreen", 0);
    GR_Window_TakeReset();
    EXPECT_EQ(Num("window_get_visible"), 1);
    EXPECT_EQ(Num("window_get_sizeable"), 0);
}

TEST_F(DisplayBuiltins, WindowRequestsOnARealWindow)
{
    GLOffscreen gl;
    if (!gl.Open(320, 200))
        GTEST_SKIP() << gl.why;
    Call("window_set_size", 0, 300);
    EXPECT_EQ(Num("window_get_width"), 320);
    EXPECT_EQ(Num("window_get_height"), 200);
    int w, h;
    Platform_Window_GetSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);

    int dw, dh;
    Platform_Display_GetSize(&dw, &dh);
    ASSERT_GT(dw, 100);
    Val rects = Call("window_get_visible_rects", 100, 100, 100000, 500);
    std::vector<double> numbers;
    RValue cell;
    for (int32_t i = 0; Array_GetElement(&cell, &rects.v, i); i++)
        numbers.push_back(cell.val);
    EXPECT_EQ(numbers, (std::vector<double>{100, 100, double(dw), 500, 0, 0, double(dw), double(dh)}));
}

TEST_F(DisplayBuiltins, ScreenSavePartIsCutToTheWindow)
{
    GLOffscreen gl;
    if (!gl.Open(64, 32))
        GTEST_SKIP() << gl.why;
    DisplaySaveArea area;
    GR_Clear(0x800000FFu, 0, 1, 1.0f);  // half-transparent red: saved opaque
    Call("screen_save_part", "part.png", -10, 0, 50, 100);
    // Width: 50 less the 10 columns left of the window; height: cut at the window's bottom.
    EXPECT_EQ(DisplaySaveArea::PngSize("part.png"), std::make_pair(40u, 32u));
    Call("screen_save_part", "none.png", 70, 0, 10, 10);
    EXPECT_FALSE(std::filesystem::exists(SaveArea_SaveDirectory() + "none.png"));
}

// The screen command saves the whole render size (as much as the back buffer holds); an empty
// name is reported and saves nothing.
TEST_F(DisplayBuiltins, ScreenCommandSavesTheRenderSizeAndRefusesAnEmptyName)
{
    GLOffscreen gl;
    if (!gl.Open(64, 32))
        GTEST_SKIP() << gl.why;
    DisplaySaveArea area;
    ErrorCapture errors;
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        errors.Clear();
        Command_ScreenSave(empty);
        EXPECT_TRUE(errors.Contains("Trying to save screen to empty image file name.")) << errors.count();
    }
    GR_Clear(0x8000FF00u, 0, 1, 1.0f);
    Command_ScreenSave("whole.png");
    EXPECT_EQ(DisplaySaveArea::PngSize("whole.png"),
              std::make_pair(uint32_t(std::min(GR_Window_GetScreenWidth(), 64)),
                             uint32_t(std::min(GR_Window_GetScreenHeight(), 32))));
}
