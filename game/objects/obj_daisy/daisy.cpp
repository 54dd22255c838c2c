// game/objects/obj_daisy/daisy.cpp: the big daisy, whose head is a platform. A hero standing
// exactly on the head starts it shaking; the shaking runs its course whatever the hero does, and
// when its counter reaches 30 (30 steps at lag 1) the head tips over, away from the hero, with
// snd_daisy: 9 steps of 8 degrees each, carrying nobody and shoving heroes near its centre aside
// (their event), then 9 steps swinging back to exactly upright, after which it can shake again.
// It settles on platforms (not moving ones) in its first step, leaves its stem obstacle, rides a
// moving platform it stands on and draws head, stem and leaves.
//
// Kept as the game has it: snd_daisy starts once per tipping even with the effects volume at 0.
// Mended: a daisy that its first step raised onto a platform rebuilds its placement there, as the
// bouncy flower does; left at its old height, its head and stem were drawn below the head that
// holds the heroes.
#include "objects/obj_bouncy_flower/flower.h"
#include "objects/obj_player/hero.h"
#include "scripts/level/level_draw.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int32_t kSndDaisy = 7;
double Lag() { return Game_GlobalReal(gv::lag); }
void Rebuild(QXObjectBase* self, QXObjectBase* other) { Game_NativeReal(bn::event_user, self, other, {0}); }

// The touch pass over the heroes: a hero whose feet are exactly on the head and whose mask meets
// the daisy's becomes my_player; each hero visited shakes the head afresh while one touches or the
// counter runs (starting the counter when upright), and one found off the head with the counter
// idle settles a shaking head.
void Touches(QXObjectBase* self, QXObjectBase* other)
{
    GameValue dx(Game_BuiltinReal(self, bv::x)), dy(Game_BuiltinReal(self, bv::y));
    Game_With(kObjPlayer, self, other, [&dx, &dy](QXObjectBase* hero, QXObjectBase* daisy) {
        GameValue heroId(Game_BuiltinReal(hero, bv::id));
        const bool touching = Game_Equal(Game_InstanceReal(hero, iv::z), Flower_Top(daisy)) &&
                              Game_CallReal(bf::place_meeting, daisy, hero, {dx.p(), dy.p(), heroId.p()}) > 0.5;
        if (touching)
            Game_SetInstanceReal(daisy, iv::my_player, rvalue_real(heroId.p()));
        if (!touching && Game_Equal(Game_InstanceReal(daisy, iv::shake_alarm), -1)) {
            if (Game_True(Game_Instance(daisy, iv::shaking))) {
                for (int32_t slot : {iv::shaking, iv::shake_x, iv::shake_y})
                    Game_SetInstanceReal(daisy, slot, 0);
                Rebuild(daisy, hero);
            }
            return;
        }
        Game_SetInstanceReal(daisy, iv::shaking, 1);
        Game_SetInstanceReal(daisy, iv::shake_x, Game_NativeReal(bn::random, daisy, hero, {6}) - 3);
        Game_SetInstanceReal(daisy, iv::shake_y, Game_NativeReal(bn::random, daisy, hero, {6}) - 3);
        if (Game_Less(Game_InstanceReal(daisy, iv::shake_alarm), 0) && Game_Equal(Game_InstanceReal(daisy, iv::tip_over), 0))
            Game_SetInstanceReal(daisy, iv::shake_alarm, Lag());
        Rebuild(daisy, hero);
    });
}

// One step of tipping over (sign 1) or swinging back (-1) about the direction d (degrees) at
// right angles to the line from the daisy to its hero.
void Tilt(QXObjectBase* self, double d, double sign)
{
    const double r = d * std::numbers::pi / 180, step = 8 * Lag() * sign;
    Game_SetInstanceReal(self, iv::tipping_x, Game_InstanceReal(self, iv::tipping_x) + std::cos(r) * step);
    Game_SetInstanceReal(self, iv::tipping_y, Game_InstanceReal(self, iv::tipping_y) - std::sin(r) * step);
}
}  // namespace

// Create: the shared defaults, upright and still, no hero yet.
void cll_Object_obj_daisy_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Create_0", 0);
    Flower_Create(self, other);
    for (int32_t slot : {iv::shaking, iv::shake_x, iv::shake_y, iv::tip_over, iv::tipping_x, iv::tipping_y})
        Game_SetInstanceReal(self, slot, 0);
    Game_SetInstanceReal(self, iv::my_player, -1);
    Game_SetInstanceReal(self, iv::shake_alarm, -1);
    Game_SetInstanceReal(self, iv::tilt_alarm, 0);
    Game_SetInstanceReal(self, iv::tilt_alarm_2, 0);
}

// Room Start: the leaves' angles and the first matrices.
void cll_Object_obj_daisy_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Other_4", 0);
    Flower_RoomStart(self, other);
}

// Alarm 0: settled on the platforms only (rebuilt where it rose); its stem.
void cll_Object_obj_daisy_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Alarm_0", 0);
    if (Flower_Settle(self, other, false))
        Rebuild(self, other);
}

// Step: nothing while paused; the touch pass, the shake counter (tipping at 30), then the tipping
// or the swing back about the direction of my_player.
void cll_Object_obj_daisy_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Step_0", 0);
    if (Game_True(Game_Global(gv::pause)))
        return;
    Touches(self, other);
    const double counter = Game_InstanceReal(self, iv::shake_alarm);
    if (!Game_Less(counter, 30)) {
        Game_SetInstanceReal(self, iv::tip_over, 1);
        Game_SetInstanceReal(self, iv::shake_alarm, -1);
    } else if (Game_Greater(counter, -1)) {
        Game_SetInstanceReal(self, iv::shake_alarm, counter + Lag());
    }
    const double player = Game_InstanceReal(self, iv::my_player);
    if (Game_Equal(player, -1))
        return;
    double hx = 0, hy = 0;
    Game_With(int32_t(player), self, other, [&hx, &hy](QXObjectBase* hero, QXObjectBase*) {
        hx = Game_BuiltinReal(hero, bv::x);
        hy = Game_BuiltinReal(hero, bv::y);
    });
    const double d = Game_NativeReal(bn::point_direction, self, other,
                                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), hx, hy}) + 90;
    const double tip = Game_InstanceReal(self, iv::tip_over);
    if (Game_Equal(tip, 1)) {
        Game_SetInstanceReal(self, iv::shaking, 0);
        if (Game_Equal(Game_InstanceReal(self, iv::tipping_x), 0) && Game_Equal(Game_InstanceReal(self, iv::tipping_y), 0))
            Hero_Play(self, other, kSndDaisy, false);
        const double t = Game_InstanceReal(self, iv::tilt_alarm);
        if (Game_Less(t, 8)) {
            Game_SetInstanceReal(self, iv::tilt_alarm, t + Lag());
        } else {
            Game_SetInstanceReal(self, iv::tilt_alarm, 0);
            Game_SetInstanceReal(self, iv::tip_over, -1);
        }
        Tilt(self, d, 1);
        Rebuild(self, other);
    } else if (Game_Equal(tip, -1)) {
        Game_SetInstanceReal(self, iv::shaking, 0);
        Tilt(self, d, -1);
        const double t = Game_InstanceReal(self, iv::tilt_alarm_2);
        if (Game_Less(t, 8)) {
            Game_SetInstanceReal(self, iv::tilt_alarm_2, t + Lag());
        } else {
            for (int32_t slot : {iv::tilt_alarm_2, iv::tip_over, iv::tipping_x, iv::tipping_y})
                Game_SetInstanceReal(self, slot, 0);
        }
        Rebuild(self, other);
    }
}

// End Step: the ride on a moving platform.
void cll_Object_obj_daisy_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Step_2", 0);
    Flower_Ride(self, other);
}

// User Event 0: the head turned about the vertical, then tilted by its shake and tip about the x
// and y axes and placed 2 below the stem's top (never scaled vertically); stem and leaves upright.
void cll_Object_obj_daisy_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Other_10", 0);
    GameValue turn, place;
    Level_MatrixBuild(self, other, turn.p(), {0, 0, 0, 0, 0, Game_BuiltinReal(self, bv::direction), 1, 1, 1});
    Level_MatrixBuild(self, other, place.p(),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Flower_Top(self) - 2,
                       Game_InstanceReal(self, iv::shake_x) + Game_InstanceReal(self, iv::tipping_x),
                       Game_InstanceReal(self, iv::shake_y) + Game_InstanceReal(self, iv::tipping_y), 0,
                       Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale), 1});
    Level_MatrixMultiply(self, other, Game_Instance(self, iv::my_matrix_top), turn.p(), place.p());
    Flower_BuildStem(self, other);
}

// Draw: head (both faces while it shakes or tips), stem and leaves in a view that shows it.
void cll_Object_obj_daisy_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_daisy_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_top));
    const bool bothFaces = !Game_Equal(Game_InstanceReal(self, iv::tip_over), 0) || Level_Whole(Game_InstanceReal(self, iv::shaking));
    if (bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {0});
    Flower_DrawHead(self, other, gv::mod_daisy, gv::mod_daisy_transparent);
    if (bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
    Flower_DrawStem(self, other);
}
