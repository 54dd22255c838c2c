// builtins/event_builtins.h: the builtins that perform object events on the calling instance
// (its own, a user event, another object's, the parent's version of the running one), and
// their typed entries for compiled code.
#pragma once
#include <cstdint>

struct QXObjectBase;

// Registers event_inherited, event_perform, event_user and event_perform_object.
void RegisterEventBuiltins();

// Typed entries: user event n, an event of the caller's object, an event of a given object.
void event_user_native(QXObjectBase* self, QXObjectBase* other, int32_t n);
void event_perform_native(QXObjectBase* self, QXObjectBase* other, int32_t type, int32_t subtype);
void event_perform_object_native(QXObjectBase* self, QXObjectBase* other, int32_t object, int32_t type,
                                 int32_t subtype);
