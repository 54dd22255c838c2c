// game/objects/obj_bouncy_flower/flower_shared.cpp: the flowers' shared steps (flower.h).
#include "objects/obj_bouncy_flower/flower.h"

#include "scripts/level/level_draw.h"

#include <cmath>

// Holds the flowers' shared state in instance variables and leaves the calling object to run each
// step from its own events. The z and height set at Create are the base of everything later:
// settling and riding change z, and the stem's obstacle and matrix are derived from both. The
// matrices are built only in the object's User Event 0, so a change of place shows only after that
// event; Flower_Ride runs it itself, while Flower_Settle returns true to tell its caller to.
void Flower_Create(QXObjectBase* self, QXObjectBase* other)
{
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetBuiltinReal(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    Game_SetInstanceReal(self, iv::z_override, 0);
    Game_SetInstanceReal(self, gv::height, 32);
    Level_SetAlarm(self, 0, 1);
    // -1 means no look taken yet; the first look turns it into 1 or 0.
    Game_SetInstanceReal(self, iv::on_moving_platform, -1);
    Level_ShowInViews(self);
    for (int32_t v : {0, 1})
        rvalue_set_real(array_lvalue(Game_Instance(self, iv::alpha), v), 1);
}

void Flower_RoomStart(QXObjectBase* self, QXObjectBase* other)
{
    const double height = Game_InstanceReal(self, gv::height);
    if (!Game_Less(height, 32)) {
        RValue* angles = Game_Instance(self, iv::random_rotation);
        // One angle per full 32 of height: a height of 80 gives cells 1 and 0, and one below 32
        // gives none.
        for (int32_t i = int32_t(std::floor(height / 32)) - 1; i >= 0; --i)
            rvalue_set_real(array_lvalue(angles, i), Game_NativeReal(bn::random, self, other, {360}));
    }
    Game_NativeReal(bn::event_user, self, other, {0});
}

bool Flower_Settle(QXObjectBase* self, QXObjectBase* other, bool moving)
{
    bool found = false;
    if (!Game_True(Game_Instance(self, iv::z_override))) {
        GameValue id(Game_BuiltinReal(self, bv::id));
        auto raise = [&found, &id](QXObjectBase* p, QXObjectBase* flower) {
            GameValue px(Game_BuiltinReal(p, bv::x)), py(Game_BuiltinReal(p, bv::y));
            const double top = Game_InstanceReal(p, iv::z2);
            // Comparing with the z raised so far leaves the highest top whatever the visiting
            // order: from z 0, tops 16, 48 and 32 give 16, 48, 48. A top level with z doesn't
            // count as a rise.
            if (Game_Greater(top, Game_InstanceReal(flower, iv::z)) &&
                Game_CallReal(bf::place_meeting, p, flower, {px.p(), py.p(), id.p()}) > 0.5) {
                Game_SetInstanceReal(flower, iv::z, top);
                found = true;
            }
        };
        Game_With(kObjPlatform, self, other, raise);
        if (moving)
            Game_With(kObjMovingPlatform, self, other, raise);
    }
    // Made after the raise, because its span is taken from the final z: z 16 and height 32 give 16
    // to 43.
    const double stem = Game_NativeReal(bn::instance_create, self, other,
                                        {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), double(kObjFlowerStem)});
    GameValue bottom(Game_InstanceReal(self, iv::z)), top(Flower_Top(self) - 5);
    Game_SetTargetSlot(int32_t(stem), iv::z, bottom.p());
    Game_SetTargetSlot(int32_t(stem), iv::z2, top.p());
    return found;
}

void Flower_FirstMovingPlatform(QXObjectBase* self, QXObjectBase* other, void (*ride)(QXObjectBase* platform, QXObjectBase* self))
{
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), 0))
        return;
    GameValue id(Game_BuiltinReal(self, bv::id));
    bool found = false;
    Game_With(kObjMovingPlatform, self, other, [&](QXObjectBase* p, QXObjectBase* rider) {
        GameValue px(Game_BuiltinReal(p, bv::x)), py(Game_BuiltinReal(p, bv::y));
        // The return ends only this platform's visit, not the loop, so found keeps later platforms
        // from riding too.
        if (found || !(Game_CallReal(bf::place_meeting, p, rider, {px.p(), py.p(), id.p()}) > 0.5))
            return;
        found = true;
        Game_SetInstanceReal(rider, iv::on_moving_platform, 1);
        ride(p, rider);
    });
    // Only an unanswered first look becomes 0; a flower that has met a platform keeps 1 and goes
    // on looking even after steps without contact.
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), -1))
        Game_SetInstanceReal(self, iv::on_moving_platform, 0);
}

void Flower_Ride(QXObjectBase* self, QXObjectBase* other)
{
    Flower_FirstMovingPlatform(self, other, [](QXObjectBase* p, QXObjectBase* flower) {
        const double top = Game_InstanceReal(p, iv::z2);
        if (!Game_True(Game_Instance(flower, iv::z_override)) && Game_Greater(top, Game_InstanceReal(flower, iv::z)))
            Game_SetInstanceReal(flower, iv::z, top);
        // After the lift, a flower still off the platform's top, such as one resting higher, isn't
        // carried.
        if (!Game_Equal(Game_InstanceReal(flower, iv::z), top))
            return;
        // The platform's movement this step is added, so going from 100 to 103 shifts the flower
        // by 3 and keeps its offset.
        Game_SetBuiltinReal(flower, bv::x, Game_BuiltinReal(flower, bv::x) + Game_BuiltinReal(p, bv::x) - Game_BuiltinReal(p, bv::xprevious));
        Game_SetBuiltinReal(flower, bv::y, Game_BuiltinReal(flower, bv::y) + Game_BuiltinReal(p, bv::y) - Game_BuiltinReal(p, bv::yprevious));
        Game_NativeReal(bn::event_user, flower, p, {0});
    });
}

void Flower_BuildStem(QXObjectBase* self, QXObjectBase* other)
{
    // Height 32 gives a scale of 28 / 16 = 1.75, so the stem ends 4 below the flower's top.
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_stem),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z), 0, 0,
                       Game_BuiltinReal(self, bv::direction), Game_BuiltinReal(self, bv::image_xscale),
                       Game_BuiltinReal(self, bv::image_yscale), (Game_InstanceReal(self, gv::height) - 4) / 16});
    Game_Script(cll_Script_scr_build_flower_leaves_matrix, self, other);
}

// Sets no world matrix, so the caller must set the head's first.
void Flower_DrawHead(QXObjectBase* self, QXObjectBase* other, int32_t opaque, int32_t seeThrough)
{
    if (Game_Equal(Level_Entry(self, iv::alpha, int32_t(Game_BuiltinReal(self, bv::view_current))), 1)) {
        Level_Draw(self, other, Game_Global(opaque), 4);
        return;
    }
    GameValue on(1.0), off(0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});
    Level_Draw(self, other, Game_Global(seeThrough), 4);
    // Alpha goes off again so that the stem and leaves drawn next don't inherit it.
    Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
}

void Flower_DrawStem(QXObjectBase* self, QXObjectBase* other)
{
    // Replaces the head's world matrix, so the head has to be drawn before this.
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_stem));
    Level_Draw(self, other, Game_Global(gv::mod_flower_stem), 5);
    Game_Script(cll_Script_scr_draw_flower_leaves, self, other);
}
