// game/objects/obj_orb/orb.cpp: the green orbs a level is finished by collecting, and the shadow
// object of an orb resting on ice. An orb settles on the highest solid under it on its second
// step, rides a moving platform whose top it stands on, turns slowly, and is drawn with its
// shadow. A hero that comes within 20 claims it; it flies to that hero and is collected close
// up: a sound, the HUD's count, and with the last orb the level's finish (the timer stops, the
// game pauses, the HUD's Alarm 1 is armed and the hero's finish jingle after it).
//
// The orb's step does not look at global.pause: an orb near a hero still flies and is collected
// while the game is paused, which the level finish relies on for orbs already in flight.
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"
#include "scripts/level/level_batch.h"

namespace {
constexpr int32_t kSndOrb = 0, kSndOrb2 = 1;
constexpr double kClaim = 20;

// The solids of the settling pass in order, and whether their top is z2 (else z + height).
struct SettleRow {
    int32_t object;
    bool topIsZ2;
};
constexpr SettleRow kSettle[] = {{kObjPlatform, true}, {kObjBouncyFlower, false}, {kObjDaisy, false},
                                 {kObjBigTree, false}, {kObjCrumblingRock, true}, {kObjIce, true}};

double Lag() { return Game_GlobalReal(gv::lag); }

// Calls a transform builtin with numbers.
void Transform(int32_t fn, QXObjectBase* self, QXObjectBase* other, GameNumbers a)
{
    Game_CallNumbers(fn, self, other, a);
}

// The shadow under an orb: turned with it, a 0.375 scale at its shadow height.
void DrawShadow(QXObjectBase* self, QXObjectBase* other, QXObjectBase* orb)
{
    Transform(bf::d3d_transform_set_rotation_z, self, other, {Game_BuiltinReal(orb, bv::direction)});
    Transform(bf::d3d_transform_add_scaling, self, other, {0.375, 0.375, 1});
    Transform(bf::d3d_transform_add_translation, self, other,
              {Game_BuiltinReal(orb, bv::x), Game_BuiltinReal(orb, bv::y), Game_InstanceReal(orb, iv::z_shadow)});
    GameValue on(1.0), off(0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});
    Level_Draw(self, other, Game_Global(gv::mod_shadow), 4);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
}

// move_towards_point(hero.x, hero.y, 4 lag), then z steps 3 lag towards the hero's.
void FlyTowards(QXObjectBase* self, QXObjectBase* other, double hx, double hy, double hz)
{
    Game_CallNumbers(bf::move_towards_point, self, other, {hx, hy, 4 * Lag()});
    const double z = Game_InstanceReal(self, iv::z), d = hz - z;
    Game_SetInstanceReal(self, iv::z, z + (d > 0 ? 1 : d < 0 ? -1 : 0) * 3 * Lag());
}

// The collection: the sound (and, for the last orb, the hero's jingle alarm), the orb gone, the
// HUD's count up by one and, when it reaches the level's orbs, the finish armed.
void Collect(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_Greater(Game_GlobalReal(gv::effects_vol), 0)) {
        const double r = Game_NativeReal(bn::random, self, other, {100});
        GameValue sound(Game_Greater(r, 50) ? double(kSndOrb) : double(kSndOrb2)), priority(1.0), loop(0.0),
            name("snd_orb");
        Game_Script(cll_Script_audio_play_sound_2, self, other, {sound.p(), priority.p(), loop.p(), name.p()});
        if (!Game_Greater(Game_NativeReal(bn::instance_number, self, other, {double(kObjOrb)}), 1))
            Game_With(int32_t(Game_InstanceReal(self, iv::my_player)), self, other,
                      [](QXObjectBase* hero, QXObjectBase*) { Level_SetAlarm(hero, 4, 15); });
    }
    Game_NativeDiscard(bn::instance_destroy, self, other);
    GameValue count;
    Game_GetTargetSlot(kObjHud, iv::orbs_collected, count.p());
    GameValue next(rvalue_real(count.p()) + 1);
    Game_SetTargetSlot(kObjHud, iv::orbs_collected, next.p());
    GameValue level;
    Game_GetTargetSlot(kObjHud, iv::orbs_level, level.p());
    if (!Game_Equal(rvalue_real(next.p()), rvalue_real(level.p())))
        return;
    Game_With(kObjHud, self, other, [](QXObjectBase* hud, QXObjectBase*) {
        Level_SetAlarm(hud, 1, 75 / Lag());
        rvalue_set_real(Game_Global(gv::pause), 1);
        Game_SetInstanceReal(hud, iv::timer_stop, 1);
    });
}
}  // namespace

// Create: the orb's state; a random turn and model (in this order), settling armed for step 2.
void cll_Object_obj_orb_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetBuiltinReal(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    Game_SetInstanceReal(self, iv::z_override, 0);
    Level_SetAlarm(self, 0, 2);
    Game_SetInstanceReal(self, iv::z_shadow, 0.5);
    Game_SetInstanceReal(self, iv::z_shadow_was, 0.5);
    Game_SetInstanceReal(self, iv::my_player, -1);
    Game_SetInstanceReal(self, iv::skip_z_test, 0);
    Game_SetInstanceReal(self, iv::my_model, Game_NativeReal(bn::choose, self, other, {0, 1, 2}));
    Game_SetInstanceReal(self, iv::on_moving_platform, -1);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 1), Game_GlobalReal(gv::two_player));
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::my_visible), 0), 1);
    Game_SetInstanceReal(self, iv::on_ice, 0);
    Game_SetInstanceReal(self, iv::my_shadow, -1);
}

// Destroy: the orb's shadow object goes with it.
void cll_Object_obj_orb_Destroy_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Destroy_0", 0);
    const double shadow = Game_InstanceReal(self, iv::my_shadow);
    if (!Game_Equal(shadow, -1))
        Game_With(int32_t(shadow), self, other,
                  [](QXObjectBase* s, QXObjectBase* o) { Game_NativeDiscard(bn::instance_destroy, s, o); });
}

// Alarm 0: the settling pass over the solids, then the camera test waiver and the ice shadow.
void cll_Object_obj_orb_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Alarm_0", 0);
    GameValue id(Game_BuiltinReal(self, bv::id)), flag(1.0);
    for (const SettleRow& row : kSettle)
        Game_With(row.object, self, other, [&](QXObjectBase* solid, QXObjectBase* orb) {
            const double top = row.topIsZ2 ? Game_InstanceReal(solid, iv::z2) : Game_BaseZ(solid) + Game_InstanceReal(solid, gv::height);
            GameValue h(top);
            Game_Script(cll_Script_scr_orb_on_platform, solid, orb, {h.p(), id.p(), flag.p()});
            if (row.object == kObjIce && Game_Equal(Game_InstanceReal(orb, iv::z_shadow), Game_InstanceReal(solid, iv::z2) + 0.5))
                Game_SetInstanceReal(orb, iv::on_ice, 1);
        });
    if (Game_Greater(Game_InstanceReal(self, iv::z) - Game_InstanceReal(self, iv::z_shadow), 64))
        Game_SetInstanceReal(self, iv::skip_z_test, 1);
    if (Game_True(Game_Instance(self, iv::on_ice))) {
        const double shadow = Game_NativeReal(bn::instance_create, self, other,
                                              {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), double(kObjOrbShadow)});
        Game_SetTargetSlot(int32_t(shadow), iv::my_orb, id.p());
        Game_SetInstanceReal(self, iv::my_shadow, shadow);
    }
}

// Alarm 1: a claimed orb that was not collected in time jumps onto the first hero.
void cll_Object_obj_orb_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Alarm_1", 0);
    QXObjectBase* hero = Camera_First(kObjPlayer, self, other);
    if (!hero)
        return;
    Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(hero, bv::x));
    Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(hero, bv::y));
    Game_SetInstanceReal(self, iv::z, Game_InstanceReal(hero, iv::z));
}

// Step: a visible orb turns (not behind the pause or model dialogs), flies to its hero, and is
// claimed and collected by the heroes near it.
void cll_Object_obj_orb_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Step_0", 0);
    if (!(Game_BuiltinReal(self, bv::visible) > 0.5))
        return;
    if (!Level_HeldByDialog())
        Game_SetBuiltinReal(self, bv::direction, Game_BuiltinReal(self, bv::direction) + 1);
    const double claimed = Game_InstanceReal(self, iv::my_player);
    if (!Game_Equal(claimed, -1))
        Game_With(int32_t(claimed), self, other, [](QXObjectBase* hero, QXObjectBase* orb) {
            FlyTowards(orb, hero, Game_BuiltinReal(hero, bv::x), Game_BuiltinReal(hero, bv::y), Game_InstanceReal(hero, iv::z));
        });
    bool collected = false;
    Game_With(kObjPlayer, self, other, [&collected](QXObjectBase* hero, QXObjectBase* orb) {
        if (collected)
            return;
        const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y), hz = Game_InstanceReal(hero, iv::z);
        auto ground = [&] {
            return Game_CallNumbers(bf::point_distance, orb, hero, {Game_BuiltinReal(orb, bv::x), Game_BuiltinReal(orb, bv::y), hx, hy});
        };
        if (!(Game_Less(std::fabs(hz - Game_InstanceReal(orb, iv::z)), kClaim) && Game_Less(ground(), kClaim)))
            return;
        Level_SetAlarm(orb, 1, 12);
        Game_SetInstanceReal(orb, iv::my_player, Game_BuiltinReal(hero, bv::id));
        Game_SetInstanceReal(orb, iv::z_override, 1);
        FlyTowards(orb, hero, hx, hy, hz);
        if (Game_Less(std::fabs(hz - Game_InstanceReal(orb, iv::z)), 4 * Lag()) && Game_Less(ground(), 13 * Lag())) {
            collected = true;
            Collect(orb, hero);
        }
    });
}

// Begin Step: a shadow height recorded on a moving platform takes effect.
void cll_Object_obj_orb_Step_1(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Step_1", 0);
    const double was = Game_InstanceReal(self, iv::z_shadow_was);
    if (!Game_Equal(was, 0.5)) {
        Game_SetInstanceReal(self, iv::z_shadow, was);
        Game_SetInstanceReal(self, iv::z_shadow_was, 0.5);
    }
}

// End Step: the ride on the first moving platform that meets the orb; an orb that met none at
// its first end step never looks again.
void cll_Object_obj_orb_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Step_2", 0);
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), 0))
        return;
    GameValue id(Game_BuiltinReal(self, bv::id));
    bool found = false;
    Game_With(kObjMovingPlatform, self, other, [&](QXObjectBase* p, QXObjectBase* orb) {
        if (found)
            return;
        GameValue px(Game_BuiltinReal(p, bv::x)), py(Game_BuiltinReal(p, bv::y));
        if (!(Game_CallReal(bf::place_meeting, p, orb, {px.p(), py.p(), id.p()}) > 0.5))
            return;
        found = true;
        Game_SetInstanceReal(orb, iv::on_moving_platform, 1);
        const double z2 = Game_InstanceReal(p, iv::z2);
        if (!Game_True(Game_Instance(orb, iv::z_override)) && Game_Greater(z2, Game_InstanceReal(orb, iv::z)))
            Game_SetInstanceReal(orb, iv::z, z2);
        if (Game_Equal(Game_InstanceReal(orb, iv::z), z2)) {
            Game_SetBuiltinReal(orb, bv::x, Game_BuiltinReal(orb, bv::x) + Game_BuiltinReal(p, bv::x) - Game_BuiltinReal(p, bv::xprevious));
            Game_SetBuiltinReal(orb, bv::y, Game_BuiltinReal(orb, bv::y) + Game_BuiltinReal(p, bv::y) - Game_BuiltinReal(p, bv::yprevious));
        }
        if (Game_Greater(z2, Game_InstanceReal(orb, iv::z_shadow)) && Game_Less(z2, Game_InstanceReal(orb, iv::z) + 8)) {
            Game_SetInstanceReal(orb, iv::z_shadow, z2 + 0.5);
            Game_SetInstanceReal(orb, iv::z_shadow_was, z2 + 0.5);
        }
    });
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), -1))
        Game_SetInstanceReal(self, iv::on_moving_platform, 0);
}

// Draw: the orb's model by my_model, 8 above its base, and its shadow unless it rests on ice.
void cll_Object_obj_orb_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_Draw_0", 0);
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    if (!Game_Greater(Level_Entry(self, iv::my_visible, v), 0.5))
        return;
    Transform(bf::d3d_transform_set_rotation_z, self, other, {Game_BuiltinReal(self, bv::direction)});
    Transform(bf::d3d_transform_add_translation, self, other,
              {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z) + 8});
    const double model = Game_InstanceReal(self, iv::my_model);
    const int32_t slot = Game_Equal(model, 0) ? gv::mod_orb : Game_Equal(model, 1) ? gv::mod_orb_2 : gv::mod_orb_3;
    Level_Draw(self, other, Game_Global(slot), 4);
    if (!Game_True(Game_Instance(self, iv::on_ice)))
        DrawShadow(self, other, self);
}

// Create of the shadow object: no orb yet.
void cll_Object_obj_orb_shadow_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_orb_shadow_Create_0", 0);
    Game_SetInstanceReal(self, iv::my_orb, -1);
}

// Draw of the shadow object: its orb's shadow, while the orb is visible in this view.
void cll_Object_obj_orb_shadow_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_orb_shadow_Draw_0", 0);
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    const double orbId = Game_InstanceReal(self, iv::my_orb);
    if (Game_Equal(orbId, -1))
        return;
    Game_With(int32_t(orbId), self, other, [v](QXObjectBase* orb, QXObjectBase* shadow) {
        if (Game_BuiltinReal(orb, bv::visible) > 0.5 && Game_Greater(Level_Entry(orb, iv::my_visible, v), 0.5))
            DrawShadow(shadow, orb, orb);
    });
}
