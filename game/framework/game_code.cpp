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


namespace {
// A spare cell handed out when no global object exists (a game that is not loaded).
RValue s_spare;

// Gathers the argument pointers of a call.
void Collect(std::initializer_list<RValue*> args, RValue** out)
{
    int32_t i = 0;
    for (RValue* a : args)
        out[i++] = a;
}
}  // namespace

RValue* Game_Global(int32_t slot)
{
    QXObjectBase* global = Variable_GlobalObject();
    if (!global || slot < 0) {
        rvalue_set_undefined(&s_spare);
        return &s_spare;
    }
    return global->SlotCell(slot);
}

RValue* Game_Instance(QXObjectBase* object, int32_t slot)
{
    if (!object || slot < 0) {
        rvalue_set_undefined(&s_spare);
        return &s_spare;
    }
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

RValue* Game_Call(int32_t bf, QXObjectBase* self, QXObjectBase* other, RValue* result,
                  std::initializer_list<RValue*> args)
{
    RValue* list[16] = {};
    Collect(args, list);
    return Call_BuiltinFunction(self, other, result, int(args.size()), g_GameBuiltins[bf].index, list);
}

void Game_CallDiscard(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args)
{
    GameValue scratch;
    Game_Call(bf, self, other, scratch.p(), args);
}

double Game_CallReal(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args)
{
    GameValue r;
    Game_Call(bf, self, other, r.p(), args);
    return rvalue_real(r.p());
}

double Game_CallPositionNumbers(int32_t index, QXObjectBase* self, QXObjectBase* other, std::initializer_list<double> args)
{
    GameValue values[16];
    RValue* list[16] = {};
    int32_t n = 0;
    for (double d : args) {
        if (n == 16)
            break;
        rvalue_set_real(values[n].p(), d);
        list[n] = values[n].p();
        ++n;
    }
    GameValue r;
    Call_BuiltinFunction(self, other, r.p(), n, index, list);
    return rvalue_real(r.p());
}

double Game_CallNumbers(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<double> args)
{
    return Game_CallPositionNumbers(g_GameBuiltins[bf].index, self, other, args);
}

void Game_Script(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args)
{
    GameValue r;
    RValue* list[16] = {};
    Collect(args, list);
    script(self, other, r.p(), int32_t(args.size()), list);
}

double Game_ScriptReal(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other,
                       std::initializer_list<RValue*> args)
{
    GameValue r;
    RValue* list[16] = {};
    Collect(args, list);
    script(self, other, r.p(), int32_t(args.size()), list);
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
    if (i < argc && args && args[i])
        return args[i];
    rvalue_set_undefined(&s_spare);
    return &s_spare;
}

void Game_GetTargetSlot(int32_t target, int32_t slot, RValue* out)
{
    rvalue_set_undefined(out);
    Variable_GetObjectSlot(target, slot, kGameNoIndex, out);
}

void Game_SetTargetSlot(int32_t target, int32_t slot, RValue* value)
{
    Variable_SetObjectSlot(target, slot, kGameNoIndex, value);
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
