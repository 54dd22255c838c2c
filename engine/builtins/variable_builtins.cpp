// builtins/variable_builtins.cpp: variable_global_exists/get/set and
// variable_instance_exists/get/set/get_names. A name is a builtin variable first (instance
// builtins below the first global builtin id, global ones from it on), else a variable name of
// the game; reads and writes address the whole value. None reports an error: names and ids
// that match nothing give false, undefined, an empty array or no effect.
#include "builtins/variable_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/builtin_vars.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "object/with_iteration.h"

namespace {
constexpr int32_t kWhole = ARRAY_INDEX_WHOLE;
constexpr int32_t kSlotBase = 100000;

// A scratch value freed when it goes out of scope.
struct Scratch {
    RValue v{};
    Scratch() { rvalue_set_undefined(&v); }
    ~Scratch() { rvalue_free(&v); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// The instance of a non-negative id, or null.
CInstance* InstanceOfId(int32_t id) { return id >= 0 ? InstanceIdMap_Find(id) : nullptr; }

// Whether a builtin id names an instance builtin variable.
bool IsInstanceBuiltin(int32_t id) { return id >= 0 && id < Variable_FirstGlobalBuiltin(); }

// variable_global_exists(name).
void F_GlobalExists(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_bool(r, false);
    const char* name = arg_string(a, 0);
    QXObjectBase* global = Variable_GlobalObject();
    int32_t id = BuiltinName_Find(name);
    if (IsInstanceBuiltin(id))
        return;
    if (id < 0) {
        const int32_t slot = Variable_SlotOf(global, name);
        if (slot < 0)
            return;
        id = kSlotBase + slot;
    }
    Scratch s;
    s.v.kind = VALUE_UNSET;
    Variable_GetSelf(global, id, kWhole, &s.v);
    rvalue_set_bool(r, rvalue_kind(&s.v) != VALUE_UNSET);
}

// variable_global_get(name).
void F_GlobalGet(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const char* name = arg_string(a, 0);
    QXObjectBase* global = Variable_GlobalObject();
    const int32_t id = BuiltinName_Find(name);
    if (id >= 0) {
        if (!IsInstanceBuiltin(id))
            Variable_GetSelf(global, id, kWhole, r);
        return;
    }
    const int32_t slot = Variable_SlotOf(global, name);
    if (slot >= 0)
        Variable_GetGlobalSlot(kSlotBase + slot, kWhole, r);
}

// variable_global_set(name, value).
void F_GlobalSet(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const char* name = arg_string(a, 0);
    QXObjectBase* global = Variable_GlobalObject();
    const int32_t id = BuiltinName_Find(name);
    if (id >= 0) {
        if (!IsInstanceBuiltin(id))
            Variable_SetSelf(global, id, kWhole, &a[1]);
        return;
    }
    const int32_t slot = Variable_SlotOfOrAdd(global, name);
    if (slot >= 0)
        Variable_SetGlobalSlot(kSlotBase + slot, kWhole, &a[1]);
}

// The variable id of a name on an instance: its builtin id, else 100000 + its slot (added when
// asked); -1 when it has none.
int32_t InstanceVariableId(CInstance* i, const char* name, bool add)
{
    const int32_t id = BuiltinName_Find(name);
    if (id >= 0)
        return id;
    const int32_t slot = add ? Variable_SlotOfOrAdd(i, name) : Variable_SlotOf(i, name);
    return slot < 0 ? -1 : kSlotBase + slot;
}

// variable_instance_exists(target, name): any live instance of the target holding a value.
void F_InstanceExists(RValue* r, QXObjectBase* self, QXObjectBase* other, int, RValue* a)
{
    rvalue_set_bool(r, false);
    const int32_t target = arg_int32(a, 0);
    const char* name = arg_string(a, 1);
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, target, Instance_FromBase(self), Instance_FromBase(other), true);
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it)) {
        const int32_t id = i->i_marked || i->i_deactivated ? -1 : InstanceVariableId(i, name, false);
        if (id < 0)
            continue;
        Scratch s;
        s.v.kind = VALUE_UNSET;
        Variable_GetSelf(i, id, kWhole, &s.v);
        if (rvalue_kind(&s.v) != VALUE_UNSET) {
            rvalue_set_bool(r, true);
            return;
        }
    }
}

// variable_instance_get(id, name).
void F_InstanceGet(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CInstance* i = InstanceOfId(arg_int32(a, 0));
    const char* name = arg_string(a, 1);
    const int32_t id = i ? InstanceVariableId(i, name, false) : -1;
    if (id < 0)
        return;
    r->kind = VALUE_UNSET;
    Variable_GetSelf(i, id, kWhole, r);
    if (rvalue_kind(r) == VALUE_UNSET)
        rvalue_set_undefined(r);
}

// variable_instance_set(id, name, value).
void F_InstanceSet(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    CInstance* i = InstanceOfId(arg_int32(a, 0));
    const char* name = arg_string(a, 1);
    const int32_t id = i ? InstanceVariableId(i, name, true) : -1;
    if (id >= 0)
        Variable_SetSelf(i, id, kWhole, &a[2]);
}

// Appends a slot's name to the names array when the slot holds a value.
void AddName(RValue* r, int32_t* n, int32_t slot, const RValue* cell)
{
    if (!cell || rvalue_kind(cell) == VALUE_UNSET)
        return;
    RValue text{};
    RValue_SetString(&text, Variable_InstanceSlotName(slot));
    array_set_value(r, &text, (*n)++);
    rvalue_free(&text);
}

// variable_instance_get_names(id): the names of the instance's variables holding values.
void F_InstanceGetNames(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    r->kind = VALUE_ARRAY;
    r->flags = 0;
    r->pArr = RefArray_Create(r);
    CInstance* i = InstanceOfId(arg_int32(a, 0));
    if (!i)
        return;
    int32_t n = 0;
    if (i->slots) {
        for (uint32_t s = 0; s < i->slotCount; s++)
            AddName(r, &n, int32_t(s), &i->slots[s]);
    } else if (i->map) {
        for (uint32_t b = 0; b < i->map->capacity; b++) {
            const PropertyBucket& bucket = i->map->buckets[b];
            if (bucket.hash != 0)
                AddName(r, &n, bucket.key, bucket.cell);
        }
    }
}
}  // namespace

// Registers the builtins.
void RegisterVariableBuiltins()
{
    register_builtin("variable_global_exists", F_GlobalExists, 1);
    register_builtin("variable_global_get", F_GlobalGet, 1);
    register_builtin("variable_global_set", F_GlobalSet, 2);
    register_builtin("variable_instance_exists", F_InstanceExists, 2);
    register_builtin("variable_instance_get", F_InstanceGet, 2);
    register_builtin("variable_instance_set", F_InstanceSet, 3);
    register_builtin("variable_instance_get_names", F_InstanceGetNames, 1);
}
