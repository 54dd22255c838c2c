// game/objects/obj_snow_fall/snow_fall.cpp: the weather spawner. It keeps snow flakes, rain drops
// or falling leaves coming over the whole room: at room start it fills the air at random heights
// below its spawn height, then every step (not while the level is on hold) it adds pieces at its
// spawn height, one per spawn_speed steps and pass, with nine passes a step for rain. What a pass
// does not use up of spawn_alarm carries over.
#include "objects/obj_snow_fall/weather.h"

#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/level_hold.h"
#include "scripts/level/count_caps.h"
#include "scripts/level/settle.h"

#include <cmath>

namespace {
constexpr double kRain = kObjRainDrop;

// A piece of spawned_object at a random point of the room; its id.
double CreatePiece(QXObjectBase* self, QXObjectBase* other)
{
    const double x = Game_NativeReal(bn::random, self, other, {Game_BuiltinReal(self, bv::room_width)});
    const double y = Game_NativeReal(bn::random, self, other, {Game_BuiltinReal(self, bv::room_height)});
    return Game_NativeReal(bn::instance_create, self, other, {x, y, std::trunc(Game_InstanceReal(self, iv::spawned_object))});
}
bool SpawnsLeaves(QXObjectBase* spawner) { return Game_Equal(Game_InstanceReal(spawner, iv::spawned_object), kObjFallenLeaf); }
}  // namespace

void Weather_CreatePiece(QXObjectBase* self, QXObjectBase* other, double base)
{
    GameValue top;
    Game_GetTargetSlot(kObjSnowFall, iv::max_z, top.p());
    rvalue_assign(Game_Instance(self, iv::z), top.p());
    Level_SetAlarm(self, 0, 2);
    Game_SetBuiltinReal(self, bv::image_angle, Game_NativeReal(bn::random, self, other, {360}));
    Game_SetBuiltinReal(self, bv::image_xscale, Game_NativeReal(bn::random, self, other, {0.4}) + base);
    Game_SetBuiltinReal(self, bv::image_yscale, Game_BuiltinReal(self, bv::image_xscale));
    Game_SetInstanceReal(self, iv::fall_to, 0);
    Level_ShowInViews(self);
}

void Weather_FindSurface(QXObjectBase* piece, QXObjectBase* other)
{
    for (int32_t solid : {kObjPlatform, kObjIce})
        Game_With(solid, piece, other, [](QXObjectBase* s, QXObjectBase* p) {
            const double top = Level_BlockTop(s);
            if (Game_Greater(top, Game_InstanceReal(p, iv::fall_to)) && Level_Overlaps(s, p))
                Game_SetInstanceReal(p, iv::fall_to, top);
        });
}

// Create: snow at the defaults, in the order max_z, spawned_object, spawn_alarm, spawn_speed.
void cll_Object_obj_snow_fall_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_snow_fall_Create_0", 0);
    Game_SetInstanceReal(self, iv::max_z, 400);
    Game_SetInstanceReal(self, iv::spawned_object, 24);
    Game_SetInstanceReal(self, iv::spawn_alarm, 0);
    Game_SetInstanceReal(self, iv::spawn_speed, 1);
}

// Room start: the air filled at once, fill factor (4 for rain) x 100 / spawn_speed pieces (at
// most kMostWeatherFill) at random heights below max_z; leaves are set falling without their
// matrix event.
void cll_Object_obj_snow_fall_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_fall_Other_4", 0);
    const double factor = Game_Equal(Game_InstanceReal(self, iv::spawned_object), kRain) ? 4 : 1;
    const int32_t count = Level_PieceCount(factor * (100 / Game_InstanceReal(self, iv::spawn_speed)), kMostWeatherFill);
    for (int32_t i = 0; i < count; ++i) {
        const double piece = CreatePiece(self, other);
        Game_With(int32_t(piece), self, other, [](QXObjectBase* p, QXObjectBase* spawner) {
            if (SpawnsLeaves(spawner))
                Game_SetInstanceReal(p, iv::falling, 1);
            Game_SetInstanceReal(p, iv::z, Game_NativeReal(bn::random, p, spawner, {Game_InstanceReal(spawner, iv::max_z)}));
        });
    }
}

// Step: unless held, the spawn passes; a pass makes at most one piece.
void cll_Object_obj_snow_fall_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_snow_fall_Step_0", 0);
    if (Level_Held(HoldPause::Whole))
        return;
    const int passes = Game_Equal(Game_InstanceReal(self, iv::spawned_object), kRain) ? 9 : 1;
    for (int i = 0; i < passes; ++i) {
        Game_SetInstanceReal(self, iv::spawn_alarm, Game_InstanceReal(self, iv::spawn_alarm) + Game_GlobalReal(gv::lag));
        if (Game_Less(Game_InstanceReal(self, iv::spawn_alarm), Game_InstanceReal(self, iv::spawn_speed)))
            continue;
        const double piece = CreatePiece(self, other);
        Game_With(int32_t(piece), self, other, [](QXObjectBase* p, QXObjectBase* spawner) {
            if (!SpawnsLeaves(spawner))
                return;
            Game_SetInstanceReal(p, iv::falling, 1);
            Game_SetInstanceReal(p, iv::z, Game_InstanceReal(spawner, iv::max_z));
            Game_NativeReal(bn::event_user, p, spawner, {0});
        });
        Game_SetInstanceReal(self, iv::spawn_alarm, Game_InstanceReal(self, iv::spawn_alarm) - Game_InstanceReal(self, iv::spawn_speed));
    }
}
