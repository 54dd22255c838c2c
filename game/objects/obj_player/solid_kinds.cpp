// game/objects/obj_player/solid_kinds.cpp: the hero on the solids that do more than stand:
// ice starts a slide, a pushable block takes the hero as its rider, a moving platform carries a
// hero standing exactly on its top (along each axis only where the carry meets nothing), and a
// crumbling rock breaks under a landing hero, throws its chunks and drops the hero (User Event 1).
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

namespace {
// The most chunks a breaking rock throws: those of the game's largest rocks (scale 4). A rock
// scaled far beyond would make millions in one event, each a new instance.
constexpr double kMaxRockChunks = 36;

bool Paused() { return Game_True(Game_Global(gv::pause)); }
double Lag() { return Hero_Global(gv::lag); }

// Whether the hero's feet are on the top of a floor that is fall_to, within 6 lag of it.
bool LandedOn(QXObjectBase* hero, double top)
{
    const double fallTo = Hero_Get(hero, iv::fall_to);
    return Hero_Is(top, fallTo) && Hero_AtMost(Hero_Get(hero, iv::z), fallTo + 6 * Lag());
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
    const double x = Hero_Builtin(o, bv::x), y = Hero_Builtin(o, bv::y);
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
    const double bottom = Hero_Get(other, iv::z), top = Hero_Get(other, iv::z2);
    Hero_SolidRule(self, other, bottom, top);
    if (Paused())
        return;
    if (Level_Whole(Hero_Get(other, iv::top_down)) && Game_Less(Hero_Get(self, iv::z2), bottom))
        Hero_CameraSet(self, iv::top_down, 1);
    if (!LandedOn(self, top))
        return;
    if (Game_True(Game_Instance(self, iv::should_slide))) {
        const double speed = Hero_Builtin(self, bv::speed);
        if (Game_Less(speed, Lag())) {
            Hero_SetBuiltin(self, bv::speed, speed + Lag());
            Hero_Set(self, iv::base_speed, 1);
            Hero_Set(self, iv::ice_speed_multiplier, 1);
        }
        Hero_Set(self, iv::should_slide, 0);
    }
    Hero_Set(self, iv::on_ice, 1);
}

// Collision with obj_pushable_block: never a ceiling; a wall across the hero's heights, a floor
// below its feet, and the hero on its top its rider (the block's End Step moves the camera then).
void cll_Object_obj_player_Collision_50(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_50", 0);
    if (Paused())
        return;
    const double bottom = Hero_Get(other, iv::z), top = Hero_Get(other, iv::z2);
    const double z = Hero_Get(self, iv::z);
    if (Game_Less(bottom, Hero_Get(self, iv::z2)) && Game_Greater(top, z))
        Game_Script(cll_Script_scr_hit_wall, self, other);
    if (Hero_AtMost(top, z) && Game_Greater(top, Hero_Get(self, iv::fall_to))) {
        Hero_Set(self, iv::fall_to, top);
        Hero_Set(self, iv::on_ice, 0);
        Hero_Set(self, iv::on_pushable, 1);
    }
    const double fallTo = Hero_Get(self, iv::fall_to);
    if (Hero_AtMost(z, fallTo) && Hero_Is(fallTo, top)) {
        Hero_Set(other, iv::my_player, Hero_Builtin(self, bv::id));
        Hero_Set(self, iv::update_cam, 0);
    }
}

// Collision with obj_moving_platform: the rule, then the carry of a hero standing exactly on its
// top by the platform's displacement of this frame, axis by axis where it meets nothing.
void cll_Object_obj_player_Collision_51(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_51", 0);
    const double top = Hero_Get(other, iv::z2);
    Hero_SolidRule(self, other, Hero_Get(other, iv::z), top);
    if (Paused())
        return;
    const double z = Hero_Get(self, iv::z), z2 = Hero_Get(self, iv::z2), fallTo = Hero_Get(self, iv::fall_to);
    if (!Hero_Is(z, fallTo) || !Hero_Is(fallTo, top))
        return;
    Carry c{Hero_Builtin(other, bv::x) - Hero_Builtin(other, bv::xprevious),
            Hero_Builtin(other, bv::y) - Hero_Builtin(other, bv::yprevious), GameValue(Hero_Builtin(self, bv::id))};
    if (Game_True(Game_Instance(other, iv::collides_with_walls)))
        Game_With(kObjWall, self, other, [&c](QXObjectBase* wall, QXObjectBase*) { TestCarry(wall, c); });
    Game_With(kObjPlatform, self, other, [&c, z, z2](QXObjectBase* p, QXObjectBase*) {
        if (Game_Less(Hero_Get(p, iv::z), z2) && Game_Greater(Hero_Get(p, iv::z2), z))
            TestCarry(p, c);
    });
    Game_With(kObjBigTree, self, other, [&c, z, z2](QXObjectBase* tree, QXObjectBase*) {
        const double base = Hero_BaseZ(tree);
        if (Game_Less(base, z2) && Game_Greater(base + Hero_Get(tree, gv::height), z))
            TestCarry(tree, c);
    });
    if (c.xFree) {
        Hero_SetBuiltin(self, bv::x, Hero_Builtin(self, bv::x) + c.dx);
        Hero_Set(self, iv::x_moving_platform, c.dx);
    }
    if (c.yFree) {
        Hero_SetBuiltin(self, bv::y, Hero_Builtin(self, bv::y) + c.dy);
        Hero_Set(self, iv::y_moving_platform, c.dy);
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
    const double bottom = Hero_Get(other, iv::z), top = Hero_Get(other, iv::z2);
    Hero_SolidRule(self, other, bottom, top);
    if (Paused() || Hero_Is(Hero_Get(self, iv::jump_or_fall), 1) || !LandedOn(self, top))
        return;
    Game_NativeReal(bn::event_user, self, other, {1});
    Hero_Set(other, iv::is_crumbled, 1);
    Hero_Set(other, iv::crumble_alarm, 105);
    const double x = Hero_Builtin(other, bv::x), y = Hero_Builtin(other, bv::y);
    const double w = Hero_Builtin(other, bv::sprite_width), h = Hero_Builtin(other, bv::sprite_height);
    const double scale = (Hero_Builtin(other, bv::image_xscale) + Hero_Builtin(other, bv::image_yscale)) / 2;
    const double count = std::min(std::trunc(9 * std::max(1.0, scale)), kMaxRockChunks);
    for (double k = 0; k < count; ++k) {
        const double cx = x + Game_NativeReal(bn::random, self, other, {w});
        const double cy = y + Game_NativeReal(bn::random, self, other, {h});
        const double id = Game_NativeReal(bn::instance_create, self, other, {cx, cy, double(kObjRockChunk)});
        Game_With(int32_t(id), self, other, [&](QXObjectBase* chunk, QXObjectBase* hero) {
            Hero_Set(chunk, iv::z, bottom + Game_NativeReal(bn::random, hero, chunk, {top - bottom}));
            Hero_SetBuiltin(chunk, bv::direction,
                            Game_NativeReal(bn::point_direction, hero, chunk,
                                            {Hero_Builtin(chunk, bv::x), Hero_Builtin(chunk, bv::y), x + w / 2, y + h / 2}));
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
