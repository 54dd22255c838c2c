// tests/runner/fuzz_game_entry_test.cpp: the running-game fuzz entry over generated inputs, in a
// game with instances, a sprite, a view and a GL context, all kept from one input to the next:
// every builtin with each end of the int32 range (and 2^31, which reads as -2^31) as all of its
// arguments, a frame after each builtin's last call; then the calls of the faults this entry was
// made for and of its findings, one building what the next uses.
#include "fuzz_game_builtins.h"
#include "game_support.h"

#include "core/builtin_table.h"
#include "graphics/perf.h"
#include "graphics/surface.h"
#include "object/builtin_vars.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
class FuzzEntryGame : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        w.header.major_version = GetParam();  // a legacy game has the d3d builtins, a newer one layers
        if (!gl_.Open(64, 48))
            GTEST_SKIP() << gl_.why;
        UseBoxSprite(w);
        w.AddObject(Sprited("obj_box", {}, true));
        datafile::Room r = RoomWith({{0, 100, 100}, {0, 300, 200}});
        r.views.resize(1);
        r.views[0].visible = true;
        r.views_enabled = true;
        w.AddRoom(r);
        ASSERT_TRUE(StartGame());
    }
    void TearDown() override
    {
        GR_Surface_FreeAll();  // while the context is open
        g_PerfOverlayFlags = 0;  // show_debug_overlay's, which the areas' start leaves as it is
        g_ArgumentRelative = false;  // action_set_relative's, called outside any event, which alone resets it
        GameTest::TearDown();
    }
    // Adds a number to an input: its position in kFuzzGameNumbers, or a byte past them and its
    // eight bytes.
    static void Put(std::vector<uint8_t>& in, double v)
    {
        const double* end = kFuzzGameNumbers + FuzzGameBuiltins_NumberCount();
        const double* at = std::find(kFuzzGameNumbers, end, v);
        in.push_back(at != end ? uint8_t(at - kFuzzGameNumbers) : 0xFF);
        if (at == end)
            in.insert(in.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 8);
    }
    // Runs builtin n with the numbers (argc of them for one that takes any), a frame after it
    // when asked.
    static void Run(int32_t n, std::vector<double> numbers, bool frame)
    {
        std::vector<uint8_t> in = {uint8_t(n), uint8_t(n >> 8), uint8_t(numbers.size() | (frame ? 0x80 : 0))};
        for (double v : numbers)
            Put(in, v);
        FuzzGameBuiltins_Run(in.data(), in.size());
    }
    // Runs a builtin by name.
    static void Run(const char* name, std::vector<double> numbers, bool frame = false)
    {
        int32_t n = -1;
        ASSERT_TRUE(find_function(name, &n)) << name;
        Run(n, std::move(numbers), frame);
    }
    GLOffscreen gl_;
};
}  // namespace

TEST_P(FuzzEntryGame, EveryBuiltinWithTheEndsOfTheRange)
{
    const double ends[] = {2147483647, -2147483648.0, 2147483648.0};
    for (int32_t n = 0; n < builtin_count(); n++) {
        int32_t argc = 0;
        builtin_get_info(n, nullptr, nullptr, &argc);
        for (size_t k = 0; k < 3; k++)
            Run(n, std::vector<double>(size_t(argc < 0 ? 3 : argc), ends[k]), k == 2);
    }
    // What one call makes, the next works on: a list set at the top of the range and a block
    // model drawn from its buffers, a background gradient at sides out of range and dates whose
    // fields are at the ends.
    if (GetParam() != 1)
        return;
    Run("ds_list_create", {});
    for (const double at : {2147483647.0, 2147483646.0, 1e8})
        Run("ds_list_set", {0, at, 7});
    Run("d3d_model_create", {});
    Run("d3d_model_block", {0, 0, 0, 0, 16, 16, 16, 1, 1});
    Run("d3d_model_draw", {0, 0, 0, 0, -1}, true);
    for (const double side : {0.0, -1.0, -2147483648.0, 16385.0})
        Run("background_create_gradient", {side, side, 255, 65535, 2});
    for (const double end : {2147483648.0, -2147483648.0})
        Run("date_create_datetime", {1000, end, end, end, end, end});
    // And the findings of the entry's runs: a GUI scaled to nearly nothing (its bounds far past the
    // int32 range), goals too far for a route.
    Run("display_set_gui_maximize", {2.25e-23, 1.6e151}, true);
    Run("path_add", {});
    Run("mp_linear_path", {0, 1e17, 100, 1, 0});
    Run("mp_potential_path", {0, 1e17, 100, 1, 1e300, 0});
}

INSTANTIATE_TEST_SUITE_P(LegacyAndLayers, FuzzEntryGame, ::testing::Values(1, 2));
