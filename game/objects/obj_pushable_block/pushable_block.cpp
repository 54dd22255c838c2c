// game/objects/obj_pushable_block/pushable_block.cpp: the stone block a hero pushes along the
// room's axes. A push moves it 3 lag and sets its slide to 3; the slide loses 0.3 each End Step
// (not scaled by lag) while it moves the block by slide x lag. Platforms across its heights undo
// its move axis by axis (its rider with it), heroes in its way likewise (the rider stays); the
// rider on its top moves with it and its camera follows. A looped scrape plays while it moves.
//
// Kept as the levels have it: the block never changes its height, so one pushed past a
// platform's edge hangs in the air; only platforms and heroes stop it.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

namespace {
constexpr int32_t kSndStone = 9;
constexpr double kPush = 3, kFriction = 0.3;

// The four pushes in the order they are tested: the hero's heading, and the sign of the push
// along x and y.
struct PushRow {
    double heading, sx, sy;
};
constexpr PushRow kPushes[] = {{0, 1, 0}, {270, 0, 1}, {180, -1, 0}, {90, 0, -1}};

double Lag() { return Game_GlobalReal(gv::lag); }
double H(QXObjectBase* s) { return Game_InstanceReal(s, iv::h_speed); }
double V(QXObjectBase* s) { return Game_InstanceReal(s, iv::v_speed); }
bool Moving(QXObjectBase* s) { return !Game_Equal(H(s), 0) || !Game_Equal(V(s), 0); }

// Whether self placed at (x, y) meets the instance or object target.
bool MeetsAt(QXObjectBase* self, double x, double y, double target)
{
    GameValue a(x), b(y), t(target);
    return Game_CallReal(bf::place_meeting, self, self, {a.p(), b.p(), t.p()}) > 0.5;
}
// Whether self where it stands meets target.
bool Meets(QXObjectBase* self, double target)
{
    return MeetsAt(self, Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), target);
}
// Whether the band z to z2 of o crosses the block's (strictly).
bool Crosses(QXObjectBase* block, QXObjectBase* o)
{
    return Game_Less(Game_InstanceReal(block, iv::z), Game_InstanceReal(o, iv::z2)) && Game_Greater(Game_InstanceReal(block, iv::z2), Game_InstanceReal(o, iv::z));
}
void UserEvent0(QXObjectBase* self) { Game_NativeReal(bn::event_user, self, self, {0}); }

// Moves the rider (my_player, when there is one) by (dx, dy).
void MoveRider(QXObjectBase* block, double dx, double dy)
{
    const double rider = Game_InstanceReal(block, iv::my_player);
    if (Game_Equal(rider, -1))
        return;
    Game_With(int32_t(rider), block, block, [dx, dy](QXObjectBase* hero, QXObjectBase*) {
        Game_SetBuiltinReal(hero, bv::x, Game_BuiltinReal(hero, bv::x) + dx);
        Game_SetBuiltinReal(hero, bv::y, Game_BuiltinReal(hero, bv::y) + dy);
    });
}
// A slide velocity after one step of friction.
double Slowed(double s)
{
    if (Game_Greater(s, kFriction))
        return s - kFriction;
    if (Game_Less(s, -kFriction))
        return s + kFriction;
    return 0;
}
// Undoes the block's move of this frame along x, and along y too when it still meets what
// stopped it; the rider moves back with it when asked.
void StopAt(QXObjectBase* block, QXObjectBase* stopper, bool rider)
{
    const double xp = Game_BuiltinReal(block, bv::xprevious), yp = Game_BuiltinReal(block, bv::yprevious);
    const double id = Game_BuiltinReal(block, bv::id);
    if (rider)
        MoveRider(block, xp - Game_BuiltinReal(block, bv::x), 0);
    Game_SetBuiltinReal(block, bv::x, xp);
    Game_SetInstanceReal(block, iv::h_speed, 0);
    if (Meets(stopper, id)) {
        if (rider)
            MoveRider(block, 0, yp - Game_BuiltinReal(block, bv::y));
        Game_SetBuiltinReal(block, bv::y, yp);
        Game_SetInstanceReal(block, iv::v_speed, 0);
    }
    UserEvent0(block);
}
}  // namespace

// Create: 16 high on the ground, at rest, no rider, silent, shown in each player's view.
void cll_Object_obj_pushable_block_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 16);
    Game_SetInstanceReal(self, iv::h_speed, 0);
    Game_SetInstanceReal(self, iv::v_speed, 0);
    Game_SetInstanceReal(self, iv::my_player, -1);
    Game_SetInstanceReal(self, iv::my_sound, -1);
    Game_SetInstanceReal(self, iv::my_sound_fading, 0);
    Level_ShowInViews(self);
}

// Begin Step: the rider link lasts one frame.
void cll_Object_obj_pushable_block_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Step_1", 0);
    Game_SetInstanceReal(self, iv::my_player, -1);
}

// Step: the scrape loop, also while paused: started while the block moves, faded out over 20 ms
// once it rests and forgotten when its gain reads 0; a block moving again mid-fade starts anew.
void cll_Object_obj_pushable_block_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Step_0", 0);
    if (!Game_Greater(Game_GlobalReal(gv::effects_vol), 0))
        return;
    GameValue voice(Game_InstanceReal(self, iv::my_sound));
    const bool has = !Game_Equal(rvalue_real(voice.p()), -1);
    const bool fading = Game_Greater(Game_InstanceReal(self, iv::my_sound_fading), 0.5);
    if (!Moving(self)) {
        if (!has)
            return;
        if (Game_Equal(Game_ScriptReal(cll_Script_audio_sound_get_gain_id_2, self, other, {voice.p()}), 0)) {
            Game_Script(cll_Script_audio_stop_sound_id_2, self, other, {voice.p()});
            Game_SetInstanceReal(self, iv::my_sound, -1);
            Game_SetInstanceReal(self, iv::my_sound_fading, 0);
        } else if (!fading) {
            GameValue silent(0.0), ms(20.0);
            Game_Script(cll_Script_audio_sound_gain_id_2, self, other, {voice.p(), silent.p(), ms.p()});
            Game_SetInstanceReal(self, iv::my_sound_fading, 1);
        }
        return;
    }
    if (fading) {
        if (has) {
            Game_Script(cll_Script_audio_stop_sound_id_2, self, other, {voice.p()});
            Game_SetInstanceReal(self, iv::my_sound, -1);
        }
        Game_SetInstanceReal(self, iv::my_sound_fading, 0);
    }
    if (Game_Equal(Game_InstanceReal(self, iv::my_sound), -1)) {
        GameValue sound{double(kSndStone)}, priority(1.0), loop(1.0), name("snd_stone");
        Game_SetInstanceReal(self, iv::my_sound,
                 Game_ScriptReal(cll_Script_audio_play_sound_2, self, other, {sound.p(), priority.p(), loop.p(), name.p()}));
    }
}

// End Step: the slide, the pushes, the stops by platforms and heroes, the rider's camera and the
// push prompt's end.
void cll_Object_obj_pushable_block_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Step_2", 0);
    if (Game_Greater(Game_GlobalReal(gv::pause), 0.5))
        return;
    const double lag = Lag();
    Game_SetInstanceReal(self, iv::my_friction, kFriction);
    Game_SetInstanceReal(self, iv::h_speed, Slowed(H(self)));
    Game_SetInstanceReal(self, iv::v_speed, Slowed(V(self)));
    const double dx = H(self) * lag, dy = V(self) * lag;
    Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(self, bv::x) + dx);
    Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(self, bv::y) + dy);
    if (Moving(self))
        UserEvent0(self);
    MoveRider(self, dx, dy);

    Game_With(kObjPlayer, self, other, [lag](QXObjectBase* hero, QXObjectBase* block) {
        if (Game_Equal(Game_InstanceReal(hero, iv::control_speed), 0) || !Game_AtMost(Game_InstanceReal(hero, iv::z), Game_InstanceReal(hero, iv::fall_to)) ||
            !Crosses(block, hero))
            return;
        const double heroId = Game_BuiltinReal(hero, bv::id), heading = Game_BuiltinReal(hero, bv::direction);
        for (const PushRow& row : kPushes) {
            const double step = kPush * lag, x = Game_BuiltinReal(block, bv::x), y = Game_BuiltinReal(block, bv::y);
            const double off = Game_CallNumbers(bf::angle_difference, block, hero, {heading, row.heading});
            if (!Game_Less(std::abs(off), 60) || !MeetsAt(block, x - row.sx * step, y - row.sy * step, heroId))
                continue;
            Game_SetBuiltinReal(block, bv::x, x + row.sx * step);
            Game_SetBuiltinReal(block, bv::y, y + row.sy * step);
            if (row.sx != 0)
                Game_SetInstanceReal(block, iv::h_speed, row.sx * kPush);
            if (row.sy != 0)
                Game_SetInstanceReal(block, iv::v_speed, row.sy * kPush);
            MoveRider(block, row.sx * step, row.sy * step);
            UserEvent0(block);
        }
    });
    const double id = Game_BuiltinReal(self, bv::id);
    Game_With(kObjPlatform, self, other, [id](QXObjectBase* platform, QXObjectBase* block) {
        if (Crosses(block, platform) && Meets(platform, id))
            StopAt(block, platform, true);
    });
    Game_With(kObjPlayer, self, other, [id](QXObjectBase* hero, QXObjectBase* block) {
        if (Crosses(block, hero) && Meets(hero, id))
            StopAt(block, hero, false);
    });
    const double rider = Game_InstanceReal(self, iv::my_player);
    if (!Game_Equal(rider, -1)) {
        GameValue camera;
        Game_GetTargetSlot(int32_t(rider), iv::my_projection, camera.p());
        if (Game_Holds(camera.p()))
            Game_With(int32_t(rvalue_real(camera.p())), self, other, [](QXObjectBase* cam, QXObjectBase*) { UserEvent0(cam); });
    }
    if (!Moving(self))
        return;
    GameValue spot;
    Game_GetTargetSlot(kObjHud, iv::tutorial_spot, spot.p(), 0);
    if (!Game_Holds(spot.p()) || !Game_Equal(rvalue_real(spot.p()), 5))
        return;
    GameValue none(-1.0);
    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, none.p(), 0);
    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, none.p(), 1);
}

// User Event 0: the placement: at (x, y, z), turned by image_angle, its 16 units of height
// stretched over z to z2.
void cll_Object_obj_pushable_block_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Other_10", 0);
    Level_BuildPlacement(self, other, 16);
}

// Room Start: the placement from the room's values.
void cll_Object_obj_pushable_block_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Other_4", 0);
    UserEvent0(self);
}

// Draw: the block's model at its placement.
void cll_Object_obj_pushable_block_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_pushable_block_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(gv::mod_pushable_block), 4);
}
