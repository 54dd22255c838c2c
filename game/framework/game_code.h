// game/framework/game_code.h: what every compiled unit of the game uses to reach the engine:
// the stack-trace frame, game variables by slot, builtin variables by their bound record,
// builtin calls through the bound references, and owned temporary values.
#pragma once
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/stack_trace.h"
#include "core/value_getters.h"
#include "core/value_ops.h"
#include "link/game_link.h"
#include "object/code.h"

#include <cstdint>
#include <initializer_list>

// An owned temporary: freed when it goes out of scope.
struct GameValue {
    RValue v;
    GameValue() { v = {}; rvalue_set_undefined(&v); }
    explicit GameValue(double d) { v = {}; rvalue_set_real(&v, d); }
    explicit GameValue(const char* text) { v = {}; RValue_InitString(&v, text); }
    ~GameValue() { rvalue_free(&v); }
    GameValue(const GameValue&) = delete;
    GameValue& operator=(const GameValue&) = delete;
    RValue* p() { return &v; }
};

// The cell of global variable slot (the global object's slot array).
RValue* Game_Global(int32_t slot);
// The cell of instance variable slot on object (self, or any instance).
RValue* Game_Instance(QXObjectBase* object, int32_t slot);
// The array index that stands for no index.
constexpr int32_t kGameNoIndex = int32_t(0x80000000u);
// Reads builtin variable record bv on self (element index, or no index) into out, which it frees
// first.
void Game_GetBuiltinVar(QXObjectBase* self, int32_t bv, RValue* out, int32_t index = kGameNoIndex);
// Writes builtin variable record bv (element index, or no index) on self.
void Game_SetBuiltinVar(QXObjectBase* self, int32_t bv, RValue* value, int32_t index = kGameNoIndex);
// Builtin variable record bv (element index, or no index) read as a number.
double Game_BuiltinReal(QXObjectBase* self, int32_t bv, int32_t index = kGameNoIndex);

// Calls builtin reference bf with the given arguments; the result goes to result, freed first.
RValue* Game_Call(int32_t bf, QXObjectBase* self, QXObjectBase* other, RValue* result,
                  std::initializer_list<RValue*> args = {});
// The same, the result discarded.
void Game_CallDiscard(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args = {});
// The same, the result read as a number.
double Game_CallReal(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args = {});

// Calls the builtin at table position index with number arguments; the result read as a number.
double Game_CallPositionNumbers(int32_t index, QXObjectBase* self, QXObjectBase* other, std::initializer_list<double> args);
// Calls builtin reference bf with number arguments; the result read as a number.
double Game_CallNumbers(int32_t bf, QXObjectBase* self, QXObjectBase* other, std::initializer_list<double> args);

// Calls the typed native bn (found by name in the builtin table); a native the engine lacks is
// reported once and leaves the result undefined.
RValue* Game_Native(int32_t bn, QXObjectBase* self, QXObjectBase* other, RValue* result,
                    std::initializer_list<RValue*> args = {});
// The same, the result discarded.
void Game_NativeDiscard(int32_t bn, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args = {});
// The same with number arguments, the result read as a number.
double Game_NativeReal(int32_t bn, QXObjectBase* self, QXObjectBase* other, std::initializer_list<double> args = {});
// The name of native bn.
const char* Game_NativeName(int32_t bn);

// Calls a compiled script with the same self and other, the result discarded.
void Game_Script(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, std::initializer_list<RValue*> args = {});
// The same, the result read as a number.
double Game_ScriptReal(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other,
                       std::initializer_list<RValue*> args = {});

// A value as a condition: true when it is greater than 0.5 as a number.
bool Game_True(RValue* v);
// Numbers compared within the comparison epsilon.
bool Game_Equal(double a, double b);
bool Game_Greater(double a, double b);
bool Game_Less(double a, double b);
// Values compared as the game's == does: texts by their characters, numbers within the epsilon, a
// text never equal to a number.
bool Game_ValueEqual(RValue* a, RValue* b);

// Sets a script's result to the number 0 (every script's first step) and returns it.
RValue* Game_ResultZero(RValue* result);
// Argument i as a value (undefined when the caller passed fewer).
RValue* Game_Arg(int32_t argc, RValue** args, int32_t i);

// Reads or writes instance variable slot on a target (an object index with its descendants, an
// instance id, -1 self, -2 other, -3 every instance); reading takes the first instance.
void Game_GetTargetSlot(int32_t target, int32_t slot, RValue* out);
void Game_SetTargetSlot(int32_t target, int32_t slot, RValue* value);
// Writes builtin variable record bv (element index, or no index) on a target.
void Game_SetTargetBuiltinVar(int32_t target, int32_t bv, RValue* value, int32_t index = kGameNoIndex);

// A with-block: runs body once per instance of target with that instance as self and the
// previous self as other, then restores them.
void Game_WithCall(int32_t target, QXObjectBase* self, QXObjectBase* other,
                   void (*body)(QXObjectBase* self, QXObjectBase* other, void* context), void* context);
// The same with a callable body(self, other).
template <class Body>
void Game_With(int32_t target, QXObjectBase* self, QXObjectBase* other, Body body)
{
    Game_WithCall(target, self, other,
                  [](QXObjectBase* s, QXObjectBase* o, void* c) { (*static_cast<Body*>(c))(s, o); }, &body);
}
