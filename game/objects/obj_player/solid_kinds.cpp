// game/objects/obj_player/solid_kinds.cpp: the hero on the solids that do more than stand:
// ice starts a slide, a pushable block takes the hero as its rider, a moving platform carries a
// hero standing exactly on its top (along each axis only where the carry meets nothing), and a
// crumbling rock breaks under a landing hero, throws its chunks and drops the hero (User Event 1).
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"
#include "scripts/level/level_draw.h"

namespace {
// The most chunks a breaking rock throws: those of the game's largest rocks (scale 4). A rock
// scaled far beyond would make millions in one event, each a new instance.
constexpr double kMaxRockChunks = 36;

bool Paused() { return Game_True(Game_Global(gv::pause)); }
double Lag() { return Game_GlobalReal(gv::lag); }

// Whether the hero's feet are on the top of a floor that is fall_to, within 6 lag of it.
bool LandedOn(QXObjectBase* hero, double top)
{
    const double fallTo = Game_InstanceReal(hero, iv::fall_to);
    return Game_Equal(top, fallTo) && Game_AtMost(Game_InstanceReal(hero, iv::z), fallTo + 6 * Lag());
}

// The carry's two flags: whether moving the hero by dx (and by dy) stays clear of obstacle o.
// Moving o back by the displacement meets the hero exactly when moving the hero meets o.
struct Carry {
    double dx, dy;
    GameValue heroId;
    bool xFree = true, yFree = true;
};
void TestCarry(QXObjectBase* o, Carry& c)
{
    const double x = Game_BuiltinReal(o, bv::x), y = Game_BuiltinReal(o, bv::y);
    auto meets = [&](double px, double py) {
        GameValue a(px), b(py);
        return Game_CallReal(bf::place_meeting, o, o, {a.p(), b.p(), c.heroId.p()}) > 0.5;
    };
    if (c.xFree && meets(x - c.dx, y))
        c.xFree = false;
    if (c.yFree && meets(x, y - c.dy))
        c.yFree = false;
}
}  // namespace

// Collision with obj_ice: the rule, the top-down camera under marked ice, and the slide's start on
// landing.
void cll_Object_obj_player_Collision_49(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_49", 0);
    const double bottom = Game_InstanceReal(other, iv::z), top = Game_InstanceReal(other, iv::z2);
    Hero_SolidRule(self, other, bottom, top);
    if (Paused())
        return;
    if (Level_Whole(Game_InstanceReal(other, iv::top_down)) && Game_Less(Game_InstanceReal(self, iv::z2), bottom))
        Hero_CameraSet(self, iv::top_down, 1);
    if (!LandedOn(self, top))
        return;
    if (Game_True(Game_Instance(self, iv::should_slide))) {
        const double speed = Game_BuiltinReal(self, bv::speed);
        if (Game_Less(speed, Lag())) {
            Game_SetBuiltinReal(self, bv::speed, speed + Lag());
            Game_SetInstanceReal(self, iv::base_speed, 1);
            Game_SetInstanceReal(self, iv::ice_speed_multiplier, 1);
        }
        Game_SetInstanceReal(self, iv::should_slide, 0);
    }
    Game_SetInstanceReal(self, iv::on_ice, 1);
}

// Collision with obj_pushable_block: never a ceiling; a wall across the hero's heights, a floor
// below its feet, and the hero on its top its rider (the block's End Step moves the camera then).
void cll_Object_obj_player_Collision_50(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_50", 0);
    if (Paused())
        return;
    const double bottom = Game_InstanceReal(other, iv::z), top = Game_InstanceReal(other, iv::z2);
    const double z = Game_InstanceReal(self, iv::z);
    if (Game_Less(bottom, Game_InstanceReal(self, iv::z2)) && Game_Greater(top, z))
        Game_Script(cll_Script_scr_hit_wall, self, other);
    if (Game_AtMost(top, z) && Game_Greater(top, Game_InstanceReal(self, iv::fall_to))) {
        Game_SetInstanceReal(self, iv::fall_to, top);
        Game_SetInstanceReal(self, iv::on_ice, 0);
        Game_SetInstanceReal(self, iv::on_pushable, 1);
    }
    const double fallTo = Game_InstanceReal(self, iv::fall_to);
    if (Game_AtMost(z, fallTo) && Game_Equal(fallTo, top)) {
        Game_SetInstanceReal(other, iv::my_player, Game_BuiltinReal(self, bv::id));
        Game_SetInstanceReal(self, iv::update_cam, 0);
    }
}

// Collision with obj_moving_platform: the rule, then the carry of a hero standing exactly on its
// top by the platform's displacement of this frame, axis by axis where it meets nothing.
void cll_Object_obj_player_Collision_51(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_51", 0);
    const double top = Game_InstanceReal(other, iv::z2);
    Hero_SolidRule(self, other, Game_InstanceReal(other, iv::z), top);
    if (Paused())
        return;
    const double z = Game_InstanceReal(self, iv::z), z2 = Game_InstanceReal(self, iv::z2), fallTo = Game_InstanceReal(self, iv::fall_to);
    if (!Game_Equal(z, fallTo) || !Game_Equal(fallTo, top))
        return;
    Carry c{Game_BuiltinReal(other, bv::x) - Game_BuiltinReal(other, bv::xprevious),
            Game_BuiltinReal(other, bv::y) - Game_BuiltinReal(other, bv::yprevious), GameValue(Game_BuiltinReal(self, bv::id))};
    if (Game_True(Game_Instance(other, iv::collides_with_walls)))
        Game_With(kObjWall, self, other, [&c](QXObjectBase* wall, QXObjectBase*) { TestCarry(wall, c); });
    Game_With(kObjPlatform, self, other, [&c, z, z2](QXObjectBase* p, QXObjectBase*) {
        if (Game_Less(Game_InstanceReal(p, iv::z), z2) && Game_Greater(Game_InstanceReal(p, iv::z2), z))
            TestCarry(p, c);
    });
    Game_With(kObjBigTree, self, other, [&c, z, z2](QXObjectBase* tree, QXObjectBase*) {
        const double base = Game_BaseZ(tree);
        if (Game_Less(base, z2) && Game_Greater(base + Game_InstanceReal(tree, gv::height), z))
            TestCarry(tree, c);
    });
    if (c.xFree) {
        Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(self, bv::x) + c.dx);
        Game_SetInstanceReal(self, iv::x_moving_platform, c.dx);
    }
    if (c.yFree) {
        Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(self, bv::y) + c.dy);
        Game_SetInstanceReal(self, iv::y_moving_platform, c.dy);
    }
}

// Collision with obj_crumbling_rock: nothing while it is broken; else the rule, and a hero not
// rising that lands on its top breaks it: the hop, the rock broken for 105 steps and its chunks
// (9 per mean scale, at least 9, at most kMaxRockChunks) flying from random points of its
// footprint towards its centre.
void cll_Object_obj_player_Collision_52(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_52", 0);
    if (Game_True(Game_Instance(other, iv::is_crumbled)))
        return;
    const double bottom = Game_InstanceReal(other, iv::z), top = Game_InstanceReal(other, iv::z2);
    Hero_SolidRule(self, other, bottom, top);
    if (Paused() || Game_Equal(Game_InstanceReal(self, iv::jump_or_fall), 1) || !LandedOn(self, top))
        return;
    Game_NativeReal(bn::event_user, self, other, {1});
    Game_SetInstanceReal(other, iv::is_crumbled, 1);
    Game_SetInstanceReal(other, iv::crumble_alarm, 105);
    const double x = Game_BuiltinReal(other, bv::x), y = Game_BuiltinReal(other, bv::y);
    const double w = Game_BuiltinReal(other, bv::sprite_width), h = Game_BuiltinReal(other, bv::sprite_height);
    const double scale = (Game_BuiltinReal(other, bv::image_xscale) + Game_BuiltinReal(other, bv::image_yscale)) / 2;
    const double count = std::min(std::trunc(9 * std::max(1.0, scale)), kMaxRockChunks);
    for (double k = 0; k < count; ++k) {
        const double cx = x + Game_NativeReal(bn::random, self, other, {w});
        const double cy = y + Game_NativeReal(bn::random, self, other, {h});
        const double id = Game_NativeReal(bn::instance_create, self, other, {cx, cy, double(kObjRockChunk)});
        Game_With(int32_t(id), self, other, [&](QXObjectBase* chunk, QXObjectBase* hero) {
            Game_SetInstanceReal(chunk, iv::z, bottom + Game_NativeReal(bn::random, hero, chunk, {top - bottom}));
            Game_SetBuiltinReal(chunk, bv::direction,
                            Game_NativeReal(bn::point_direction, hero, chunk,
                                            {Game_BuiltinReal(chunk, bv::x), Game_BuiltinReal(chunk, bv::y), x + w / 2, y + h / 2}));
        });
    }
}

// User Event 1, the crumble hop: in the air with no rise of its own, at least 0.1 above the floor,
// with the crumbling sound.
void cll_Object_obj_player_Other_11(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Other_11", 0);
    Hero_LeaveFloor(self, other, -1, kSndCrumbleRock);
}
