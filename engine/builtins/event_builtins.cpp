// builtins/event_builtins.cpp: event_inherited, event_perform, event_user and
// event_perform_object over the filtered event perform (room-change filter, clean-up
// suppression, the nesting limit). None has a result or reports an error of its own.
#include "builtins/event_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"

namespace {
// event_inherited(): the parent's handler of the running event, found from the parent up.
void F_EventInherited(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue*)
{
    CGameObject* o = Object_Get(g_CurrentEvent.objectIndex);
    if (!o || !Object_Exists(o->parentIndex))
        return;
    PerformEventChecked(Instance_FromBase(self), Instance_FromBase(other), o->parentIndex, g_CurrentEvent.type,
                        g_CurrentEvent.number);
}

// event_perform(type, subtype).
void F_EventPerform(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    event_perform_native(self, other, arg_int32(a, 0), arg_int32(a, 1));
}

// event_user(n).
void F_EventUser(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    event_user_native(self, other, arg_int32(a, 0));
}

// event_perform_object(object, type, subtype).
void F_EventPerformObject(RValue*, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    event_perform_object_native(self, other, arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2));
}
}  // namespace

// User event n is other event 10 + n, n unchecked.
void event_user_native(QXObjectBase* self, QXObjectBase* other, int32_t n)
{
    PerformEventOnInstance(Instance_FromBase(self), Instance_FromBase(other), EV_OTHER, int32_t(int64_t(n) + 10));
}

// An event of the caller's own object (and its parents).
void event_perform_native(QXObjectBase* self, QXObjectBase* other, int32_t type, int32_t subtype)
{
    PerformEventOnInstance(Instance_FromBase(self), Instance_FromBase(other), type, subtype);
}

// An event looked up from any object, run on the caller.
void event_perform_object_native(QXObjectBase* self, QXObjectBase* other, int32_t object, int32_t type,
                                 int32_t subtype)
{
    PerformEventChecked(Instance_FromBase(self), Instance_FromBase(other), object, type, subtype);
}

// Registers the builtins.
void RegisterEventBuiltins()
{
    register_builtin("event_inherited", F_EventInherited, 0);
    register_builtin("event_perform", F_EventPerform, 2);
    register_builtin("event_user", F_EventUser, 1);
    register_builtin("event_perform_object", F_EventPerformObject, 3);
}
