// runner/instance_builtins.h: the builtins that copy, count, find, deactivate and reactivate
// instances and change their sprite, and the typed entries compiled code calls directly.
#pragma once
#include <cstdint>

struct CInstance;
struct QXObjectBase;
struct RValue;

// Registers instance_copy, the queries and the activation builtins.
void RegisterInstanceQueryBuiltins();

// Typed entries: instance_create (the new id, -1 when not created), instance_destroy (the
// builtin's argument rules), instance_exists and instance_number.
int32_t instance_create_native(float x, float y, int32_t objectIndex);
void instance_destroy_native(QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
bool instance_exists_native(QXObjectBase* self, QXObjectBase* other, int32_t target);
int32_t instance_number_native(QXObjectBase* self, QXObjectBase* other, int32_t target);

// Whether a target selects at least one live instance (neither destroyed nor deactivated).
bool Instance_TargetExists(CInstance* self, CInstance* other, int32_t target);
// A found or created instance as a builtin result: its id (none when there is none), or the
// instance itself as an object value (null payload for none) when instance references are on.
void Instance_Result(RValue* result, CInstance* instance, double none);
// Deactivates (true) or reactivates an instance through the frame's activation queue.
void Instance_SetActivation(CInstance* instance, bool deactivated);
