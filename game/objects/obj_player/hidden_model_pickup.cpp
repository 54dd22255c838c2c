// game/objects/obj_player/hidden_model_pickup.cpp: a hero touching a hidden model collects it
// when its own height + 6 is within 16 (exclusive) of the model's: the number is written as 1
// under "HiddenModels" + the play mode (1 alone, 2 with two players) in the current save, noted
// in global.collected_models, the model removed, and a dialog says whether it is new. The save
// keeps one record per play mode, so a model found alone is new again with two players. A paused
// game still collects.
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "io/ini_builtins.h"
#include "objects/obj_player/hero.h"

#include <cmath>
#include <string>

namespace {
constexpr int32_t kObjHiddenModel = 45;
constexpr int32_t kSndHiddenItem = 14;
constexpr double kWindow = 16;

// string(v) as a C++ string.
std::string NumberText(QXObjectBase* self, QXObjectBase* other, double v)
{
    GameValue n(v), text;
    Game_Call(bf::string, self, other, text.p(), {n.p()});
    RValue* t = text.p();
    return rvalue_kind(t) == VALUE_STRING && t->pStr && t->pStr->m_text ? t->pStr->m_text : "";
}

// Records item in the save of the current user; returns whether it was recorded before.
bool Record(QXObjectBase* self, QXObjectBase* other, double item)
{
    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    const std::string section = std::string("HiddenModels") + (Game_True(Game_Global(gv::two_player)) ? "2" : "1");
    const std::string key = NumberText(self, other, item);
    const double before = ini_read_real_native(section.c_str(), key.c_str(), 0);
    GameValue s(section.c_str()), k(key.c_str()), one(1.0);
    Game_Script(cll_Script_ini_write_real2, self, other, {s.p(), k.p(), one.p()});
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
    return Game_Greater(before, 0.5);
}

// The dialog of a collection: new, or found before.
void Announce(QXObjectBase* self, QXObjectBase* other, bool before)
{
    const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
    Game_With(int32_t(id), self, other, [before](QXObjectBase* dialog, QXObjectBase* hero) {
        rvalue_assign(Game_Instance(dialog, iv::text),
                      Game_Global(before ? gv::str_not_new_model_collected : gv::str_new_model_collected));
        rvalue_assign(Game_Instance(dialog, iv::title), Game_Global(before ? gv::str_not_new_model : gv::str_new_model));
        Game_SetInstanceReal(dialog, iv::image, -1);
        rvalue_assign(Game_Instance(dialog, iv::btn_positive), Game_Global(gv::str_ok));
        Game_Script(g_NeighbourScripts.calc_dialog_sizes, dialog, hero);
    });
}
}  // namespace

// Collision with obj_hidden_model: the collection, within the height window.
void cll_Object_obj_player_Collision_45(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_45", 0);
    if (!other || !Game_Less(std::abs(Game_InstanceReal(self, iv::z) + 6 - Game_InstanceReal(other, iv::z)), kWindow))
        return;
    const double item = Game_InstanceReal(other, iv::item);
    const bool before = Record(self, other, item);
    if (std::trunc(item) >= 0)
        rvalue_set_real(array_lvalue(Game_Global(gv::collected_models), int32_t(item)), 1);
    GameValue id(Game_BuiltinReal(other, bv::id));
    Game_NativeDiscard(bn::instance_destroy, self, other, {id.p()});
    if (Game_Greater(Game_GlobalReal(gv::effects_vol), 0))
        Hero_Play(self, self, kSndHiddenItem, false);
    Announce(self, self, before);
}
