// tests/game/hero_fixture.cpp: the hero test room's fixture: the input stand-in, the neighbour
// scripts' answers and the room's set-up.
#include "hero_fixture.h"

#include "core/value_getters.h"
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "object/event.h"
#include "object/game_object.h"
#include "scripts/level/model_set_rows.h"

#include <fstream>
#include <iterator>

HeroInput g_heroInput;
int g_heroTracks = 0;
double g_heroAxes[3] = {0, 0, 0};
bool g_heroPad = false;

namespace {
// The in-game input object's Step, as the input scripts would write the hero.
void HeroFixtureInputStep(QXObjectBase*, QXObjectBase*)
{
    CInstance* hero = InstanceIdMap_Find(kHeroTestHero);
    if (!hero)
        return;
    if (g_heroInput.control != 0) {
        Game_SetInstanceReal(hero, iv::forward, g_heroInput.forward);
        Game_SetInstanceReal(hero, iv::sideways, g_heroInput.sideways);
        Game_SetInstanceReal(hero, iv::control_speed, g_heroInput.control);
    }
    if (g_heroInput.jump) {
        if (!Game_True(Game_Instance(hero, iv::jumping)) && !Game_True(Game_Instance(hero, iv::was_pressing_jump))) {
            Game_SetInstanceReal(hero, iv::jumping, 1);
            Game_SetInstanceReal(hero, iv::was_pressing_jump, 1);
        }
        Game_SetInstanceReal(hero, iv::pressing_jump, 1);
    }
    if (g_heroInput.onIce)
        Game_SetInstanceReal(hero, iv::on_ice, 1);
}
const CompiledCodeEntry kHeroFixtureInputEntry = {"cll_Object_obj_in_game_input_Step_0", HeroFixtureInputStep, nullptr};
void HeroFixtureStillCamera(QXObjectBase*, QXObjectBase*) {}
void HeroFixtureNoShaders(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }
const CompiledCodeEntry kHeroFixtureStillCameraEntry = {"cll_Object_obj_projection_Other_10", HeroFixtureStillCamera, nullptr};

RValue* HeroFixtureSnowTrack(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ++g_heroTracks;
    return Game_ResultZero(result);
}
RValue* HeroFixtureNoScript(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**) { return Game_ResultZero(result); }
RValue* HeroFixtureIsCorrectDevice(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    rvalue_set_real(result, g_heroPad ? 1 : 0);
    return result;
}
RValue* HeroFixtureAxisValue(QXObjectBase*, QXObjectBase*, RValue* result, int32_t argc, RValue** args)
{
    const int32_t axis = argc > 1 ? int32_t(rvalue_real(args[1])) : -1;
    rvalue_set_real(result, axis >= 0 && axis < 3 ? g_heroAxes[axis] : 0);
    return result;
}

// The bytes of the hero rooms' data file.
std::vector<uint8_t> HeroFixtureHeroRooms()
{
    std::ifstream in(SQ_HERO_ROOMS, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

void HeroTest::SetUp()
{
    GameTest::SetUp();
    g_heroInput = HeroInput{};
    g_heroTracks = 0;
    g_heroPad = false;
    g_heroAxes[0] = g_heroAxes[1] = g_heroAxes[2] = 0;
    NeighbourScripts& t = g_NeighbourScripts;
    t = NeighbourScripts_Compiled();
    t.create_snow_track = HeroFixtureSnowTrack;
    t.deactivate_far_away_objects = HeroFixtureNoScript;
    t.is_correct_device = HeroFixtureIsCorrectDevice;
    t.gamepad_axis_value = HeroFixtureAxisValue;

    const std::vector<uint8_t> file = HeroFixtureHeroRooms();
    ASSERT_FALSE(file.empty()) << "no hero rooms at " << SQ_HERO_ROOMS;
    ASSERT_TRUE(LoadGameBytes(file));
    CEvent* step = Object_Get(kObjInGameInput)->FindEvent(EV_STEP, 0);
    ASSERT_TRUE(step && step->code);
    realInputStep = step->code->compiled;
    step->code->compiled = &kHeroFixtureInputEntry;
    // The camera stays where a test puts it: its placement (User Event 0) does nothing here.
    CEvent* place = Object_Get(kObjProjection)->FindEvent(EV_OTHER, 10);
    ASSERT_TRUE(place && place->code);
    place->code->compiled = &kHeroFixtureStillCameraEntry;
    // What the global controller's game start would have set, read by the camera's Create.
    for (int32_t slot : {gv::two_player, gv::cam_mouse, gv::pause, gv::fov})
        SetGlobal(slot, 0);
    SetGlobal(gv::in_menu_room, 0);  // the in-game input object's Draw reads it
    SetGlobal(gv::width, 1280);  // the camera's Draw sets the view's projection
    SetGlobal(gv::height, 720);
    Stand("shaders_are_supported", HeroFixtureNoShaders);  // the rooms' data file has none
    // The room has no floor, so no level model set: the platforms draw models of -1 (nothing).
    ClearLevelModelGlobals();
    StandInHud();  // the HUD object only holds its variables here
    ASSERT_TRUE(StartGame());
    hero = InstanceIdMap_Find(kHeroTestHero);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(InstanceIdMap_Find(kInputId), nullptr);
    camera = InstanceIdMap_Find(int32_t(Game_InstanceReal(hero, iv::my_projection)));
    ASSERT_NE(camera, nullptr);
    SetGlobal(gv::lag, 1);
    SetGlobal(gv::pause, 0);
    SetGlobal(gv::effects_vol, 1);
    SetGlobal(gv::is_odd_step, 0);
    SetGlobal(gv::gamepad_devices, 0);
    Game_SetInstanceReal(camera, iv::camera_direction, 90);  // forward input walks up the room
    Game_SetInstanceReal(Instance(kHudId), iv::jump_count, 0);
    // The solids as their Create events would leave them: on the ground, 16 high.
    for (int32_t id : {kStackIds[0], kStackIds[1], kStackIds[2], kStackIds[3], kLedgeId})
        SolidHeights(id, 0, 16);
    for (int32_t id : {kStickId, kTreeId}) {
        Game_SetInstanceReal(Instance(id), iv::z, 0);
        Game_SetInstanceReal(Instance(id), gv::height, 16);
    }
    Place(kFieldX, kFieldY, 0);
    Calls().clear();
}

void HeroTest::TearDown()
{
    g_NeighbourScripts = NeighbourScripts_Compiled();
    GameTest::TearDown();
}

void HeroTest::Place(double x, double y, double z)
{
    Game_SetBuiltinReal(hero, bv::x, x);
    Game_SetBuiltinReal(hero, bv::y, y);
    Game_SetBuiltinReal(hero, bv::xprevious, x);
    Game_SetBuiltinReal(hero, bv::yprevious, y);
    Game_SetBuiltinReal(hero, bv::speed, 0);
    Game_SetInstanceReal(hero, iv::z, z);
    Game_SetInstanceReal(hero, iv::z2, z + 16);
}

int HeroTest::Plays(int32_t sound) const
{
    int n = 0;
    for (const RecordedCall& c : Calls())
        if (c.name == "audio_play_sound" && (sound < 0 || (!c.args.empty() && c.args[0] == std::to_string(sound))))
            ++n;
    return n;
}
