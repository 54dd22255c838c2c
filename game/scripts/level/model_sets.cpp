// game/scripts/level/model_sets.cpp: scr_grass_models_load / _destroy and scr_snow_models_load /
// _destroy: a level floor has its season's model set built at room start (the rows of
// model_set_rows.cpp whose condition holds now) and freed at room end.
//
// A load records every model it built (global and handle); the destroy frees exactly that
// record, in the set's freeing order, and sets each freed global to -1 while it still holds the
// freed handle, so nothing is left allocated when a row's objects vanished during the room (fallen
// leaves), a second load without a destroy frees both copies, and no global keeps a handle to a
// freed (or later reused) buffer.
#include "scripts/level/model_set_rows.h"

#include "scripts/level/level_draw.h"

#include <vector>

namespace {
constexpr int32_t kObjHiddenModel = 45, kObjBouncyFlower = 54, kObjDaisy = 55;

// One model a load built.
struct BuiltModel {
    int32_t slot;
    double handle;
    bool legacy;
};
// What the loads of each set built and the destroy has not freed yet.
std::vector<BuiltModel> s_built[2];

std::vector<BuiltModel>& Built(const ModelSet& set) { return s_built[&set == &kGrassModelSet ? 0 : 1]; }

// The state the conditions read, taken once per row (the flower row's answers serve the row).
struct RowState {
    QXObjectBase* self;
    QXObjectBase* other;
    double hidden;  // the floor's hidden_model
    bool daisy = false, bouncy = false;
};

bool Exists(const RowState& s, int32_t object)
{
    return object >= 0 && Game_NativeReal(bn::instance_exists, s.self, s.other, {double(object)}) > 0.5;
}
bool Item(const RowState& s, int32_t item) { return item >= 0 && Game_Equal(s.hidden, item); }

// Snow without fog: the winter floor is the room-sized 1000 square.
bool ClearSnow()
{
    return !Game_Greater(Game_GlobalReal(gv::level_fog), 0.5) && Level_Whole(Game_GlobalReal(gv::level_snow));
}
// Whether the first instance of object has snow above 0.5.
bool FirstSnowy(int32_t object)
{
    GameValue snow;
    Game_GetTargetSlot(object, iv::snow, snow.p());
    return Game_Greater(rvalue_real(snow.p()), 0.5);
}

bool RowHolds(const SetRow& row, RowState& s)
{
    switch (row.when) {
    case SetWhen::Always: return true;
    case SetWhen::Present:
        return Exists(s, row.objects[0]) || Exists(s, row.objects[1]) || Item(s, row.items[0]) || Item(s, row.items[1]);
    case SetWhen::TwoPlayers: return Level_Whole(Game_GlobalReal(gv::two_player)) || Item(s, row.items[0]);
    case SetWhen::Rain: return Game_Greater(Game_GlobalReal(gv::level_rain), 0.5);
    case SetWhen::Flowers:
        s.daisy = Exists(s, kObjDaisy);
        s.bouncy = Exists(s, kObjBouncyFlower);
        return s.daisy || s.bouncy || Item(s, 5) || Item(s, 4);
    case SetWhen::Hidden: return true;
    }
    return false;
}

bool Picked(const SetModel& m, const SetRow& row, const RowState& s)
{
    switch (m.pick) {
    case SetPick::Any: return true;
    case SetPick::RedFlower: return s.bouncy || Item(s, 5);
    case SetPick::Daisy: return s.daisy || Item(s, 4);
    case SetPick::SmallRoom: return Level_SmallFloor(s.self);
    case SetPick::LargeRoom: return !Level_SmallFloor(s.self);
    case SetPick::ClearSnow: return ClearSnow();
    case SetPick::FoggySmall: return !ClearSnow() && Level_SmallFloor(s.self);
    case SetPick::FoggyLarge: return !ClearSnow() && !Level_SmallFloor(s.self);
    case SetPick::SnowyFirst: return FirstSnowy(row.objects[0]);
    case SetPick::PlainFirst: return !FirstSnowy(row.objects[0]);
    }
    return false;
}

// Runs a model's script and records what it built.
void Build(const ModelSet& set, const SetModel& m, QXObjectBase* self, QXObjectBase* other)
{
    if (std::isnan(m.alpha)) {
        Game_Script(m.script, self, other);
    } else {
        GameValue alpha(m.alpha), model;
        RValue* args[1] = {alpha.p()};
        m.script(self, other, model.p(), 1, args);
        rvalue_assign(Game_Global(m.slot), model.p());
    }
    Built(set).push_back({m.slot, Game_GlobalReal(m.slot), m.legacy});
}

// The hidden-model step: the floor's hidden_model settled on its first load, and the shine built
// when the room has a hidden model (else global.mod_shine -1).
void HiddenStep(const ModelSet& set, const SetRow& row, QXObjectBase* self, QXObjectBase* other)
{
    if (Game_NativeReal(bn::instance_number, self, other, {double(kObjHiddenModel)}) >= 1) {
        if (Game_Equal(Game_InstanceReal(self, iv::hidden_model), -2)) {
            GameValue item;
            Game_GetTargetSlot(kObjHiddenModel, iv::item, item.p());
            rvalue_assign(Game_Instance(self, iv::hidden_model), item.p());
        }
        Build(set, row.models[0], self, other);
        return;
    }
    if (Game_Equal(Game_InstanceReal(self, iv::hidden_model), -2))
        Game_SetInstanceReal(self, iv::hidden_model, -1);
    rvalue_set_real(Game_Global(gv::mod_shine), -1);
}

void Load(const ModelSet& set, QXObjectBase* self, QXObjectBase* other)
{
    for (const SetRow& row : set.rows) {
        if (row.when == SetWhen::Hidden) {
            HiddenStep(set, row, self, other);
            continue;
        }
        RowState state{self, other, Game_InstanceReal(self, iv::hidden_model)};
        if (!RowHolds(row, state))
            continue;
        for (const SetModel& m : row.models)
            if (Picked(m, row, state))
                Build(set, m, self, other);
    }
}

// Frees one recorded model; its global becomes -1 while it still names it.
void Free(const BuiltModel& b, QXObjectBase* self, QXObjectBase* other)
{
    if (b.legacy) {
        Game_CallNumbers(bf::d3d_model_destroy, self, other, {b.handle});
    } else {
        GameValue handle(b.handle);
        Game_Script(cll_Script_d3d_model_destroy_2, self, other, {handle.p()});
    }
    if (Game_Equal(Game_GlobalReal(b.slot), b.handle))
        rvalue_set_real(Game_Global(b.slot), -1);
}

void Destroy(const ModelSet& set, QXObjectBase* self, QXObjectBase* other)
{
    std::vector<BuiltModel> built;
    built.swap(Built(set));
    std::vector<bool> freed(built.size(), false);
    for (uint8_t r : set.freeOrder)
        for (const SetModel& m : set.rows[r].models)
            for (size_t i = 0; i < built.size(); ++i)
                if (!freed[i] && built[i].slot == m.slot) {
                    freed[i] = true;
                    Free(built[i], self, other);
                }
}
}  // namespace

void ModelSets_Forget()
{
    for (std::vector<BuiltModel>& built : s_built)
        built.clear();
}

// () -> 0: the summer set for self's room.
RValue* cll_Script_scr_grass_models_load(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_grass_models_load", 0);
    Load(kGrassModelSet, self, other);
    return Game_ResultZero(result);
}

// () -> 0: frees what the summer loads built.
RValue* cll_Script_scr_grass_models_destroy(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_grass_models_destroy", 0);
    Destroy(kGrassModelSet, self, other);
    return Game_ResultZero(result);
}

// () -> 0: the winter set for self's room.
RValue* cll_Script_scr_snow_models_load(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_snow_models_load", 0);
    Load(kSnowModelSet, self, other);
    return Game_ResultZero(result);
}

// () -> 0: frees what the winter loads built.
RValue* cll_Script_scr_snow_models_destroy(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_snow_models_destroy", 0);
    Destroy(kSnowModelSet, self, other);
    return Game_ResultZero(result);
}
