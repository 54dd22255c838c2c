// tests/game/fog_test.cpp: the fog presets through the game's fog shaders (bound shader, the
// uploaded parameters, the fog_set latch, no camera) and the fall-back to the built-in fog on
// macOS 10.6.8.
#include "game_fixture.h"

#include "core/refarray.h"
#include "core/value_getters.h"
#include "framework/game_code.h"

namespace {
// What the stand-ins saw: shaders bound, uploads (handle, entry 0, entry 7), cameras present.
std::vector<double> s_bound;
struct Upload {
    double handle, first, seventh;
};
std::vector<Upload> s_uploads;
double s_camera = 1;

void ShaderSet(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_bound.push_back(rvalue_real(&args[0]));
    rvalue_set_real(r, 0);
}
double Cell(RValue* array, int32_t i)
{
    RValue* c = rvalue_array_cell(array, i);
    return c ? rvalue_real(c) : -999;
}
void UploadMatrices(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_uploads.push_back({rvalue_real(&args[0]), Cell(&args[1], 0), Cell(&args[1], 7)});
    rvalue_set_real(r, 0);
}
void One(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1); }
void Camera(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_camera); }

class FogTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadGame());
        s_bound.clear();
        s_uploads.clear();
        s_camera = 1;
        Stand("shader_set", ShaderSet);
        Stand("shader_set_uniform_matrix_array", UploadMatrices);
        Stand("shaders_are_supported", One);
        Stand("shader_is_compiled", One);
        Stand("instance_exists", Camera);
        Record("d3d_set_fog");
        for (int32_t slot : {gv::brightness, gv::saturation, gv::contrast})
            rvalue_set_real(Game_Global(slot), 5);
        rvalue_set_real(Game_Global(gv::uni_shader_params), 7);
        rvalue_set_real(Game_Global(gv::uni_shader_params_passthrough), 9);
        rvalue_set_real(Game_Global(gv::cur_proj), 100001);
        SetRoom(30);
    }
    static void Flags(double snow, double fog, double rain)
    {
        rvalue_set_real(Game_Global(gv::level_snow), snow);
        rvalue_set_real(Game_Global(gv::level_fog), fog);
        rvalue_set_real(Game_Global(gv::level_rain), rain);
    }
    static double Param(int32_t i) { return Cell(Game_Global(gv::shader_params), i); }
    void Off() { CallReal(cll_Script_d3d_fog_enabled, {0, 0}); }
};
}  // namespace

TEST_F(FogTest, LevelPresetsBindTheirShaderAndParameters)
{
    struct Case {
        double snow, fog, rain, room;
        double shader, red, green, blue, start, end, inverseFlag;
    };
    const Case kCases[] = {
        {0, 0, 0, 30, 2, 30, 26, 13, 400, 2000, 0},    // plain level: preset 5, flag 1
        {0, 0, 0, 32, 2, 242, 128, 13, 400, 2000, 1},  // the orange rooms
        {0, 0, 0, 59, 2, 242, 128, 13, 400, 2000, 1},
        {0, 0, 1, 30, 2, 40, 53, 69, 400, 1500, 1},    // rain: preset 10
        {1, 1, 0, 30, 0, 198, 207, 221, 300, 1200, 1}, // snow with fog: preset 1
        {1, 0, 0, 30, 2, 40, 53, 69, 50, 1000, 1},     // snow without fog: preset 6
        {0, 1, 0, 30, 0, 0, 0, 0, 180, 350, 1},        // fog without snow: preset 0
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.red + c.room);
        Off();
        s_bound.clear();
        s_uploads.clear();
        Flags(c.snow, c.fog, c.rain);
        SetRoom(c.room);
        CallReal(cll_Script_scr_fog_setup);
        EXPECT_EQ(s_bound, std::vector<double>{c.shader});
        EXPECT_DOUBLE_EQ(Param(0), c.red / 255);
        EXPECT_DOUBLE_EQ(Param(1), c.green / 255);
        EXPECT_DOUBLE_EQ(Param(2), c.blue / 255);
        EXPECT_EQ(Param(3), 1);
        EXPECT_EQ(Param(4), c.start);
        EXPECT_EQ(Param(5), c.end);
        EXPECT_EQ(Param(6), c.inverseFlag);
        EXPECT_EQ(Param(7), 555);
        ASSERT_EQ(s_uploads.size(), 1u);
        EXPECT_EQ(s_uploads[0].handle, 7);
        EXPECT_EQ(rvalue_real(Game_Global(gv::fog_set)), 1);
    }
}

TEST_F(FogTest, TheFirstSwitchOnHoldsUntilFogIsSwitchedOff)
{
    Off();
    // Fog off: the passthrough shader with the picture settings in entry 0.
    EXPECT_EQ(s_bound, std::vector<double>{4});
    ASSERT_EQ(s_uploads.size(), 1u);
    EXPECT_EQ(s_uploads[0].handle, 9);
    EXPECT_EQ(s_uploads[0].first, 555);
    EXPECT_EQ(rvalue_real(Game_Global(gv::fog_set)), 0);

    Flags(1, 1, 0);
    CallReal(cll_Script_d3d_fog_enabled, {1, 1});
    rvalue_set_real(Game_Global(gv::brightness), 7);
    CallReal(cll_Script_d3d_fog_enabled, {1, 6});
    EXPECT_EQ(s_bound, (std::vector<double>{4, 0}));  // preset 6 binds nothing new
    EXPECT_EQ(Param(4), 300);                           // preset 1's range stays
    EXPECT_EQ(Param(7), 755);                           // the settings are refreshed
    EXPECT_EQ(s_uploads.size(), 3u);

    // Off, then on again: the shader and the fog values are set anew.
    Off();
    Flags(1, 0, 0);
    CallReal(cll_Script_scr_fog_setup);
    EXPECT_EQ(s_bound.back(), 2);
    EXPECT_EQ(Param(4), 50);

    // Presets outside 0 to 10 do nothing; without a camera nothing changes and fog_set stays 0.
    const size_t bound = s_bound.size();
    CallReal(cll_Script_d3d_fog_enabled, {1, 11});
    EXPECT_EQ(s_bound.size(), bound);
    Off();
    s_camera = 0;
    CallReal(cll_Script_scr_fog_setup);
    EXPECT_EQ(s_bound.size(), bound + 1);
    EXPECT_EQ(rvalue_real(Game_Global(gv::fog_set)), 0);
}

TEST_F(FogTest, MacOs1068UsesTheBuiltInFog)
{
    SetPlatform(1, 167796744);
    Flags(0, 0, 0);
    CallReal(cll_Script_scr_fog_setup);
    EXPECT_TRUE(s_bound.empty());
    EXPECT_TRUE(Called("d3d_set_fog", {"1", "4352", "400", "1500"}));
    Off();
    EXPECT_TRUE(Called("d3d_set_fog", {"0", "0", "180", "350"}));
    EXPECT_TRUE(s_bound.empty());
}
