// tests/game/level_frames_worldb_test.cpp: a bonus level drawn on a real OpenGL context: b-6
// entered from the bonus select as a player enters it, its first whole frame (the fade over)
// showing the rain under the night fog.
#include "level_rooms_support.h"

#include "core/builtin_table.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/d3d_mode.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "runner/room_draw.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <cstring>
#include <vector>

namespace {
constexpr int kBonusFrameWidth = 1024, kBonusFrameHeight = 768;  // the game's window
constexpr int32_t kBonusFrameRainDrop = 25;

// The data file's legacy 3D builtins drawn by the engine's own records, not the test's recorders.
void BonusFrame_UseEngine3D()
{
    for (int32_t n = builtin_count() - 1; n >= 0; --n) {
        const char* name = nullptr;
        TBuiltinFunction fn = nullptr;
        int32_t first = -1;
        if (builtin_get_info(n, &name, &fn, nullptr) && std::strncmp(name, "d3d_", 4) == 0 && find_function(name, &first) &&
            first != n)
            replace_builtin(name, fn);
    }
}

class BonusFrame : public LevelRoomTest {
protected:
    void SetUp() override
    {
        LevelRoomTest::SetUp();
        if (!gl_.Open(kBonusFrameWidth, kBonusFrameHeight))
            GTEST_SKIP() << gl_.why;
        Runner_UseWindowDisplay();
        ASSERT_TRUE(StartOwnGame(BonusFrame_UseEngine3D));
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, self, self, {0});
            GR_D3D_ResetMode();
            GPUState_Reset();
        }
        LevelRoomTest::TearDown();
    }
    // The room drawn once more as it stands (no step runs), read back whole.
    std::vector<uint32_t> DrawnAgain()
    {
        GR_D3D_StartFrame();
        Room_Draw();
        GR_D3D_EndFrame(false);
        return gl_.Frame();
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    }
    GLOffscreen gl_;
};

// b-6 after a snowy day: the first frame after the fade is a rainy night without snow. The rain
// drops are drawn (hiding them changes the picture), and drawn under the night fog: the same frame
// without fog is another picture, most of the rain's own pixels included.
TEST_F(BonusFrame, LevelSixOpensWithRainUnderFog)
{
    const int32_t room = kRoomFirstBonus + 5;
    SetUpPlayers(false);
    SetGlobal(gv::next_level_snow, 1);
    SetGlobal(gv::next_level_fog, 0);
    SwitchRoom(kRoomLevelSelectBonus);
    Frames(2);
    GameValue level{double(room)};
    Game_Script(cll_Script_room_goto_2, self, self, {level.p()});
    for (int i = 0; i < 300 && (Run_RoomIndex() != room || Game_True(Game_Global(gv::pause_for_transition))); ++i)
        Frames(1);
    ASSERT_EQ(Run_RoomIndex(), room);
    EXPECT_EQ(Global(gv::level_snow), 0);
    EXPECT_EQ(Global(gv::level_fog), 1);
    EXPECT_EQ(Global(gv::level_rain), 1);
    ASSERT_GT(Game_NativeReal(bn::instance_number, self, self, {double(kBonusFrameRainDrop)}), 50);
    const std::vector<uint32_t> first = DrawnAgain();
    const auto showRain = [this](double shown) {
        Game_With(kBonusFrameRainDrop, self, self, [shown](QXObjectBase* drop, QXObjectBase*) {
            GameValue v(shown);
            Game_SetBuiltinVar(drop, bv::visible, v.p());
        });
    };
    showRain(0);
    const std::vector<uint32_t> dry = DrawnAgain();
    showRain(1);
    EXPECT_GT(Differing(first, dry), 200);
    SetGlobal(gv::level_fog, 0);
    const std::vector<uint32_t> clear = DrawnAgain();
    SetGlobal(gv::level_fog, 1);
    EXPECT_GT(Differing(first, clear), int(first.size()) / 20);
    int rain = 0, fogged = 0;  // the rain's own pixels: most of them change without the fog
    for (size_t i = 0; i < first.size() && i < dry.size() && i < clear.size(); ++i)
        if (first[i] != dry[i]) {
            ++rain;
            fogged += first[i] != clear[i];
        }
    EXPECT_GT(fogged, rain / 2) << rain;
}
}  // namespace
