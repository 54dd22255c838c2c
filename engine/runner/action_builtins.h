// runner/action_builtins.h: the legacy action set (the action_* builtins of older
// drag-and-drop projects), their relative flag, and what the two action units share: calling
// another builtin by name, the calling instance and the relative adjustments.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "object/builtin_vars.h"

struct CInstance;
struct QXObjectBase;
struct RValue;

// Registers every action builtin (both units), resetting the particle slots first.
void RegisterActionBuiltins();

// Shared by the two action units.
namespace action {
// The calling instance, or null.
CInstance* Caller(QXObjectBase* self);
// x and y plus the caller's position when the relative flag is set.
void Relative(QXObjectBase* self, float* x, float* y);
// Calls the builtin registered as name with the values as its arguments; false (after the
// report "<action>: <name> is not available.") when no builtin of that name is registered.
bool Forward(const char* action, const char* name, QXObjectBase* self, QXObjectBase* other, RValue* result,
             std::initializer_list<RValue> args);
// A number value.
RValue Num(double d);
// The text of a value with every unescaped '#' a line break; freed with MemFree.
char* HashText(const RValue* value);
// Compares c with n: operator 1 c < n, 2 c > n, any other c = n.
bool Compare(double c, double n, int32_t op);
// The score, lives, health, drawing and particle actions.
void RegisterScoreDrawParticleActions();
// Every particle slot and the system to -1.
void ResetParticleSlots();
}  // namespace action
