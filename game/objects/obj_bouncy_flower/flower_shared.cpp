// game/objects/obj_bouncy_flower/flower_shared.cpp: the flowers' shared steps (flower.h).
#include "objects/obj_bouncy_flower/flower.h"

#include "scripts/level/level_draw.h"

#include <cmath>

void Flower_Create(QXObjectBase* self, QXObjectBase* other)
{
    Hero_Set(self, iv::z, 0);
    Hero_SetBuiltin(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    Hero_Set(self, iv::z_override, 0);
    Hero_Set(self, gv::height, 32);
    Level_SetAlarm(self, 0, 1);
    Hero_Set(self, iv::on_moving_platform, -1);
    Level_ShowInViews(self);
    for (int32_t v : {0, 1})
        rvalue_set_real(array_lvalue(Game_Instance(self, iv::alpha), v), 1);
}

void Flower_RoomStart(QXObjectBase* self, QXObjectBase* other)
{
    const double height = Hero_Get(self, gv::height);
    if (!Game_Less(height, 32)) {
        RValue* angles = Game_Instance(self, iv::random_rotation);
        for (int32_t i = int32_t(std::floor(height / 32)) - 1; i >= 0; --i)
            rvalue_set_real(array_lvalue(angles, i), Game_NativeReal(bn::random, self, other, {360}));
    }
    Game_NativeReal(bn::event_user, self, other, {0});
}

bool Flower_Settle(QXObjectBase* self, QXObjectBase* other, bool moving)
{
    bool found = false;
    if (!Game_True(Game_Instance(self, iv::z_override))) {
        GameValue id(Hero_Builtin(self, bv::id));
        auto raise = [&found, &id](QXObjectBase* p, QXObjectBase* flower) {
            GameValue px(Hero_Builtin(p, bv::x)), py(Hero_Builtin(p, bv::y));
            const double top = Hero_Get(p, iv::z2);
            if (Game_Greater(top, Hero_Get(flower, iv::z)) &&
                Game_CallReal(bf::place_meeting, p, flower, {px.p(), py.p(), id.p()}) > 0.5) {
                Hero_Set(flower, iv::z, top);
                found = true;
            }
        };
        Game_With(kObjPlatform, self, other, raise);
        if (moving)
            Game_With(kObjMovingPlatform, self, other, raise);
    }
    const double stem = Game_NativeReal(bn::instance_create, self, other,
                                        {Hero_Builtin(self, bv::x), Hero_Builtin(self, bv::y), double(kObjFlowerStem)});
    GameValue bottom(Hero_Get(self, iv::z)), top(Flower_Top(self) - 5);
    Game_SetTargetSlot(int32_t(stem), iv::z, bottom.p());
    Game_SetTargetSlot(int32_t(stem), iv::z2, top.p());
    return found;
}

void Flower_FirstMovingPlatform(QXObjectBase* self, QXObjectBase* other, void (*ride)(QXObjectBase* platform, QXObjectBase* self))
{
    if (Game_Equal(Hero_Get(self, iv::on_moving_platform), 0))
        return;
    GameValue id(Hero_Builtin(self, bv::id));
    bool found = false;
    Game_With(kObjMovingPlatform, self, other, [&](QXObjectBase* p, QXObjectBase* rider) {
        GameValue px(Hero_Builtin(p, bv::x)), py(Hero_Builtin(p, bv::y));
        if (found || !(Game_CallReal(bf::place_meeting, p, rider, {px.p(), py.p(), id.p()}) > 0.5))
            return;
        found = true;
        Hero_Set(rider, iv::on_moving_platform, 1);
        ride(p, rider);
    });
    if (Game_Equal(Hero_Get(self, iv::on_moving_platform), -1))
        Hero_Set(self, iv::on_moving_platform, 0);
}

void Flower_Ride(QXObjectBase* self, QXObjectBase* other)
{
    Flower_FirstMovingPlatform(self, other, [](QXObjectBase* p, QXObjectBase* flower) {
        const double top = Hero_Get(p, iv::z2);
        if (!Game_True(Game_Instance(flower, iv::z_override)) && Game_Greater(top, Hero_Get(flower, iv::z)))
            Hero_Set(flower, iv::z, top);
        if (!Game_Equal(Hero_Get(flower, iv::z), top))
            return;
        Hero_SetBuiltin(flower, bv::x, Hero_Builtin(flower, bv::x) + Hero_Builtin(p, bv::x) - Hero_Builtin(p, bv::xprevious));
        Hero_SetBuiltin(flower, bv::y, Hero_Builtin(flower, bv::y) + Hero_Builtin(p, bv::y) - Hero_Builtin(p, bv::yprevious));
        Game_NativeReal(bn::event_user, flower, p, {0});
    });
}

void Flower_BuildStem(QXObjectBase* self, QXObjectBase* other)
{
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix_stem),
                      {Hero_Builtin(self, bv::x), Hero_Builtin(self, bv::y), Hero_Get(self, iv::z), 0, 0,
                       Hero_Builtin(self, bv::direction), Hero_Builtin(self, bv::image_xscale),
                       Hero_Builtin(self, bv::image_yscale), (Hero_Get(self, gv::height) - 4) / 16});
    Game_Script(cll_Script_scr_build_flower_leaves_matrix, self, other);
}

void Flower_DrawHead(QXObjectBase* self, QXObjectBase* other, int32_t opaque, int32_t seeThrough)
{
    if (Game_Equal(Level_Entry(self, iv::alpha, int32_t(Hero_Builtin(self, bv::view_current))), 1)) {
        Level_Draw(self, other, Game_Global(opaque), 4);
        return;
    }
    GameValue on(1.0), off(0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {on.p()});
    Level_Draw(self, other, Game_Global(seeThrough), 4);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {off.p()});
}

void Flower_DrawStem(QXObjectBase* self, QXObjectBase* other)
{
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix_stem));
    Level_Draw(self, other, Game_Global(gv::mod_flower_stem), 5);
    Game_Script(cll_Script_scr_draw_flower_leaves, self, other);
}
