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

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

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

// The most arguments one compiled call passes (builtins and scripts alike).
constexpr int32_t kGameMaxArgs = 16;

// The argument pointers of one call, written as a braced list ({a.p(), b.p()}, or {} for none):
// a list longer than kGameMaxArgs does not compile.
struct GameArgs {
    RValue* list[kGameMaxArgs] = {};
    int32_t count = 0;

    GameArgs() = default;
    template <class... A>
        requires(sizeof...(A) > 0 && (std::is_convertible_v<A, RValue*> && ...))
    GameArgs(A... args) : list{args...}, count(int32_t(sizeof...(A)))
    {
        static_assert(sizeof...(A) <= size_t(kGameMaxArgs), "a compiled call passes at most 16 arguments");
    }
    // The first n (0 to N) pointers of an array.
    template <size_t N>
    GameArgs(RValue* const (&array)[N], int32_t n)
    {
        static_assert(N <= size_t(kGameMaxArgs), "a compiled call passes at most 16 arguments");
        count = n < 0 ? 0 : n > int32_t(N) ? int32_t(N) : n;
        for (int32_t i = 0; i < count; ++i)
            list[i] = array[i];
    }
};

// The number arguments of one call, written as a braced list: at most kGameMaxArgs.
struct GameNumbers {
    double list[kGameMaxArgs] = {};
    int32_t count = 0;

    GameNumbers() = default;
    template <class... A>
        requires(sizeof...(A) > 0 && (std::is_convertible_v<A, double> && ...))
    GameNumbers(A... args) : list{double(args)...}, count(int32_t(sizeof...(A)))
    {
        static_assert(sizeof...(A) <= size_t(kGameMaxArgs), "a compiled call passes at most 16 arguments");
    }
};

// The cell of global variable slot (the global object's slot array). Without a global object (no
// game loaded) each slot has a stand-in cell of its own.
RValue* Game_Global(int32_t slot);
// The cell of instance variable slot on object (self, or any instance). Without the object each
// slot has a cell of its own, undefined whenever it is handed out.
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
// A variable of an instance as a number, and written as one.
inline double Game_InstanceReal(QXObjectBase* s, int32_t slot) { return rvalue_real(Game_Instance(s, slot)); }
inline void Game_SetInstanceReal(QXObjectBase* s, int32_t slot, double v) { rvalue_set_real(Game_Instance(s, slot), v); }
// A global as a number.
inline double Game_GlobalReal(int32_t slot) { return rvalue_real(Game_Global(slot)); }
// A builtin variable of self written as a number.
inline void Game_SetBuiltinReal(QXObjectBase* s, int32_t bv, double v, int32_t index = kGameNoIndex)
{
    GameValue value(v);
    Game_SetBuiltinVar(s, bv, value.p(), index);
}
// Whether a value read from another instance holds something: one the instance never set, or
// one read through an object with no instance, does not.
inline bool Game_Holds(RValue* v) { return rvalue_kind(v) != VALUE_UNDEFINED && rvalue_kind(v) != VALUE_UNSET; }
// The base height z of a level object, 0 (the ground) while it holds none: a room's instances are
// all made before their Create events run, and a kind whose Create is not built yet never sets it.
inline double Game_BaseZ(QXObjectBase* s)
{
    RValue* z = Game_Instance(s, iv::z);
    return Game_Holds(z) ? rvalue_real(z) : 0;
}

// Calls builtin reference bf with the given arguments; the result goes to result, freed first.
RValue* Game_Call(int32_t bf, QXObjectBase* self, QXObjectBase* other, RValue* result,
                  GameArgs args = {});
// The same, the result discarded.
void Game_CallDiscard(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameArgs args = {});
// The same, the result read as a number.
double Game_CallReal(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameArgs args = {});

// Calls the builtin at table position index with number arguments; the result read as a number.
double Game_CallPositionNumbers(int32_t index, QXObjectBase* self, QXObjectBase* other, GameNumbers args);
// Calls builtin reference bf with number arguments; the result read as a number.
double Game_CallNumbers(int32_t bf, QXObjectBase* self, QXObjectBase* other, GameNumbers args);

// Calls the typed native bn (found by name in the builtin table); a native the engine lacks is
// reported once and leaves the result undefined.
RValue* Game_Native(int32_t bn, QXObjectBase* self, QXObjectBase* other, RValue* result,
                    GameArgs args = {});
// The same, the result discarded.
void Game_NativeDiscard(int32_t bn, QXObjectBase* self, QXObjectBase* other, GameArgs args = {});
// The same with number arguments, the result read as a number.
double Game_NativeReal(int32_t bn, QXObjectBase* self, QXObjectBase* other, GameNumbers args = {});
// The name of native bn.
const char* Game_NativeName(int32_t bn);

// Calls a compiled script with the same self and other, the result discarded.
void Game_Script(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, GameArgs args = {});
// The same, the result read as a number.
double Game_ScriptReal(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other,
                       GameArgs args = {});

// A value as a condition: true when it is greater than 0.5 as a number.
bool Game_True(RValue* v);
// Numbers compared within the comparison epsilon.
bool Game_Equal(double a, double b);
bool Game_Greater(double a, double b);
bool Game_Less(double a, double b);
// Whether a number lies at most / at least a constant, within the epsilon.
inline bool Game_AtMost(double v, double c) { return !Game_Greater(v, c); }
inline bool Game_AtLeast(double v, double c) { return !Game_Less(v, c); }
// Values compared as the game's == does: texts by their characters, numbers within the epsilon, a
// text never equal to a number.
bool Game_ValueEqual(RValue* a, RValue* b);

// Sets a script's result to the number 0 (every script's first step) and returns it.
RValue* Game_ResultZero(RValue* result);
// Argument i as a value. An argument the caller did not pass has a cell of its own for each i,
// undefined whenever it is handed out: a script that writes to a missing argument keeps the
// pointer it was given.
RValue* Game_Arg(int32_t argc, RValue** args, int32_t i);

// Reads or writes instance variable slot (element index, or no index) on a target (an object
// index with its descendants, an instance id, -1 self, -2 other, -3 every instance); reading takes
// the first instance and leaves out undefined when there is none.
void Game_GetTargetSlot(int32_t target, int32_t slot, RValue* out, int32_t index = kGameNoIndex);
void Game_SetTargetSlot(int32_t target, int32_t slot, RValue* value, int32_t index = kGameNoIndex);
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
