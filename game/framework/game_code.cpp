// game/framework/game_code.cpp: the compiled game's road to the engine: slots of the global
// object and of instances, builtin variables by their bound ids, builtin calls by their bound
// table positions, and the comparisons every compiled condition uses.
#include "framework/game_code.h"

#include "core/builtin_table.h"
#include "core/value_getters.h"
#include "core/epsilon.h"
#include "object/builtin_vars.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/with_iteration.h"
#include "runner/link_record.h"
#include "object/object_base.h"

#include <cstring>
#include <map>


namespace {
// Stand-in cells by slot or argument index: a global slot's while no global object exists, a slot
// of a missing instance's, a missing argument's. Each has its own (map nodes never move), so two
// of them never share a value.
std::map<int32_t, RValue> s_spareGlobals, s_spareInstance, s_spareArgs;

// The stand-in cell of index in cells, made undefined when new or when clear is set.
RValue* Spare(std::map<int32_t, RValue>& cells, int32_t index, bool clear)
{
    const auto [it, made] = cells.try_emplace(index);
    if (made || clear) {
        rvalue_free(&it->second);
        rvalue_set_undefined(&it->second);
    }
    return &it->second;
}
}  // namespace

RValue* Game_Global(int32_t slot)
{
    QXObjectBase* global = Variable_GlobalObject();
    if (!global || slot < 0)
        return Spare(s_spareGlobals, slot, false);
    return global->SlotCell(slot);
}

RValue* Game_Instance(QXObjectBase* object, int32_t slot)
{
    if (!object || slot < 0)
        return Spare(s_spareInstance, slot, true);
    return object->SlotCell(slot);
}

void Game_GetBuiltinVar(QXObjectBase* self, int32_t bv, RValue* out, int32_t index)
{
    rvalue_set_undefined(out);
    Variable_GetSelf(self, g_GameVariables[kGameSlotCount + bv].id, index, out);
}

void Game_SetBuiltinVar(QXObjectBase* self, int32_t bv, RValue* value, int32_t index)
{
    Variable_SetSelf(self, g_GameVariables[kGameSlotCount + bv].id, index, value);
}

double Game_BuiltinReal(QXObjectBase* self, int32_t bv, int32_t index)
{
    GameValue v;
    Game_GetBuiltinVar(self, bv, v.p(), index);
    return rvalue_real(v.p());
}

RValue* Game_Call(int32_t bf, QXObjectBase* self, QXObjectBase* other, RValue* result, GameArgs args)
{
    return Call_BuiltinFunction(self, other, result, args.count, g_GameBuiltins[bf].index, args.list);
}

void Game_CallDiscard(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameArgs args)
{
    GameValue scratch;
    Game_Call(bf, self, other, scratch.p(), args);
}

double Game_CallReal(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameArgs args)
{
    GameValue r;
    Game_Call(bf, self, other, r.p(), args);
    return rvalue_real(r.p());
}

double Game_CallPositionNumbers(int32_t index, QXObjectBase* self, QXObjectBase* other, GameNumbers args)
{
    GameValue values[kGameMaxArgs];
    RValue* list[kGameMaxArgs] = {};
    for (int32_t n = 0; n < args.count; ++n) {
        rvalue_set_real(values[n].p(), args.list[n]);
        list[n] = values[n].p();
    }
    GameValue r;
    Call_BuiltinFunction(self, other, r.p(), args.count, index, list);
    return rvalue_real(r.p());
}

double Game_CallNumbers(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameNumbers args)
{
    return Game_CallPositionNumbers(g_GameBuiltins[bf].index, self, other, args);
}

void Game_Script(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, GameArgs args)
{
    GameValue r;
    script(self, other, r.p(), args.count, args.list);
}

double Game_ScriptReal(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, GameArgs args)
{
    GameValue r;
    script(self, other, r.p(), args.count, args.list);
    return rvalue_real(r.p());
}

bool Game_True(RValue* v) { return rvalue_real(v) > 0.5; }

bool Game_Equal(double a, double b) { return a - b <= g_MathEpsilon && b - a <= g_MathEpsilon; }

bool Game_Greater(double a, double b) { return a - b > g_MathEpsilon; }

bool Game_Less(double a, double b) { return b - a > g_MathEpsilon; }

bool Game_ValueEqual(RValue* a, RValue* b)
{
    const bool textA = rvalue_kind(a) == VALUE_STRING, textB = rvalue_kind(b) == VALUE_STRING;
    if (textA != textB)
        return false;
    if (!textA)
        return Game_Equal(rvalue_real(a), rvalue_real(b));
    const char* x = a->pStr && a->pStr->m_text ? a->pStr->m_text : "";
    const char* y = b->pStr && b->pStr->m_text ? b->pStr->m_text : "";
    return std::strcmp(x, y) == 0;
}

RValue* Game_ResultZero(RValue* result)
{
    rvalue_set_real(result, 0);
    return result;
}

RValue* Game_Arg(int32_t argc, RValue** args, int32_t i)
{
    if (i >= 0 && i < argc && args && args[i])
        return args[i];
    return Spare(s_spareArgs, i, true);
}

void Game_GetTargetSlot(int32_t target, int32_t slot, RValue* out, int32_t index)
{
    rvalue_set_undefined(out);
    Variable_GetObjectSlot(target, slot, index, out);
}

void Game_SetTargetSlot(int32_t target, int32_t slot, RValue* value, int32_t index)
{
    Variable_SetObjectSlot(target, slot, index, value);
}

void Game_SetTargetBuiltinVar(int32_t target, int32_t bv, RValue* value, int32_t index)
{
    Variable_SetOther(target, g_GameVariables[kGameSlotCount + bv].id, index, value);
}

void Game_WithCall(int32_t target, QXObjectBase* self, QXObjectBase* other,
                   void (*body)(QXObjectBase* self, QXObjectBase* other, void* context), void* context)
{
    // Self and other may be the global object (no instance): the block then starts from none.
    CInstance* s = dynamic_cast<CInstance*>(self);
    CInstance* o = dynamic_cast<CInstance*>(other);
    WithState state{};
    if (With_Begin(&state, &s, &o, target) > 0) {
        do {
            body(s, o, context);
        } while (With_Next(&state, &s));
    }
    With_End(&state, &s, &o);
}
