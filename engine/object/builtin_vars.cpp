// object/builtin_vars.cpp: the builtin variable registry and variable access by id.
#include "object/builtin_vars.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "core/value_getters.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/string_map.h"

#include <cmath>
#include <cstring>

namespace {
BuiltinVarRecord g_Records[kMaxBuiltinVars];
int32_t g_Count = 0;
int32_t g_FirstGlobal = 0;  // id of the first global builtin variable
StringMap g_Names{};

// Live: neither marked nor deactivated.
bool Live(const CInstance* i) { return !i->i_marked && !i->i_deactivated; }

// Whether an instance matches an object target (with ancestors when asked).
bool Matches(const CInstance* i, int32_t target, bool ancestors)
{
    if (i->i_objindex == target)
        return true;
    return ancestors && Object_IsChildOf(Object_Get(i->i_objindex), target);
}

// Visits the instances of a target: -3 the active list, an object (its list, then the queues),
// an id. The visitor answers false to stop.
template <typename F>
void ForTarget(int32_t target, bool ancestors, bool activationQueue, F visit)
{
    if (target == -3) {
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (Live(i) && !visit(i))
                return;
    } else if (target >= 100000) {
        CInstance* i = InstanceIdMap_Find(target);
        if (i && !i->i_marked)
            visit(i);
    } else if (target >= 0) {
        if (CGameObject* o = Object_Get(target))
            for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
                if (Live(n->instance) && !visit(n->instance))
                    return;
        InstanceQueue* queues[2] = {Frame_ObjectChangeQueue(), activationQueue ? Frame_ActivationQueue() : nullptr};
        for (InstanceQueue* q : queues)
            for (int32_t k = 0; q && k < q->count; k++)
                if (Live(q->items[k]) && Matches(q->items[k], target, ancestors) && !visit(q->items[k]))
                    return;
    }
}

// The first instance of a target.
CInstance* FirstOf(int32_t target, bool ancestors)
{
    CInstance* found = nullptr;
    ForTarget(target, ancestors, true, [&](CInstance* i) {
        found = i;
        return false;
    });
    return found;
}

// The cell of slot id - 100000 of an object.
RValue* CellOf(QXObjectBase* o, int32_t slot) { return o->SlotCell(slot); }

// Writes one instance for Variable_SetOther; answers the builtin setter's result or true.
bool SetOn(CInstance* i, int32_t id, int32_t index, RValue* value)
{
    if (id >= 0 && id < 10000) {
        const BuiltinVarRecord* r = Variable_BuiltinRecord(id);
        return r && r->canSet && r->setter(i, index, value);
    }
    if (i->slotCount != 0)  // without slots nothing is stored, yet the write answers true
        Array_SetElement(CellOf(i, id - 100000), value, index);
    return true;
}
}  // namespace

// Registers every builtin variable once.
void Variable_InitBuiltins()
{
    if (g_Count > 0)
        return;
    if (!g_Names.buckets)
        StringMap_Init(&g_Names);
    std::memset(g_Records, 0, sizeof g_Records);
    RegisterInstanceBuiltins();
    g_FirstGlobal = g_Count;
    RegisterGlobalBuiltins();
}

// The id of the first global builtin variable.
int32_t Variable_FirstGlobalBuiltin() { return g_FirstGlobal; }

// Appends one record.
void Variable_RegisterBuiltin(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter)
{
    if (g_Count == kMaxBuiltinVars) {
        Error_Show("INTERNAL ERROR: Adding too many variables", false);
        return;
    }
    if (!g_Names.buckets)
        StringMap_Init(&g_Names);
    BuiltinVarRecord& r = g_Records[g_Count];
    MemFree(r.name);
    r.name = String_Duplicate(name);
    r.getter = getter ? getter : BuiltinVar_NotAvailable;
    r.setter = setter;
    r.canSet = setter != nullptr;
    StringMap_Insert(&g_Names, r.name, g_Count);
    g_Count++;
}

// Replaces the access functions of a registered variable.
bool Variable_SetBuiltinAccess(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter)
{
    const int32_t id = BuiltinName_Find(name);
    if (id < 0)
        return false;
    BuiltinVarRecord& r = g_Records[id];
    r.getter = getter ? getter : BuiltinVar_NotAvailable;
    r.setter = setter;
    r.canSet = setter != nullptr;
    return true;
}

// Id of a name.
int32_t BuiltinName_Find(const char* name)
{
    int32_t id;
    return name && StringMap_Find(&g_Names, name, &id) ? id : -1;
}

// Name of an id.
const char* BuiltinName_Get(int32_t id)
{
    return id >= 0 && id < g_Count ? g_Records[id].name : "<unknown built-in variable>";
}

// Number of records.
int32_t Variable_BuiltinCount() { return g_Count; }

// Record by position.
const BuiltinVarRecord* Variable_BuiltinRecord(int32_t id) { return id >= 0 && id < g_Count ? &g_Records[id] : nullptr; }

// Frees the registry.
void Variable_FreeBuiltins()
{
    for (BuiltinVarRecord& r : g_Records)
        MemFree(r.name);
    std::memset(g_Records, 0, sizeof g_Records);
    g_Count = 0;
    // The names the map referenced are gone: start it afresh for a later registration.
    StringMap_Free(&g_Names);
    Variable_FreeDeclaredGlobals();
}

// Reads a variable of self.
bool Variable_GetSelf(QXObjectBase* self, int32_t id, int32_t index, RValue* result)
{
    if (id >= 0 && id < 10000) {
        const BuiltinVarRecord* r = Variable_BuiltinRecord(id);
        return r && r->getter(self, index, result);
    }
    if (!self || self->slotCount == 0 || id < 100000)
        return false;
    return Array_GetElement(result, CellOf(self, id - 100000), index);
}

// Writes a variable of self.
bool Variable_SetSelf(QXObjectBase* self, int32_t id, int32_t index, RValue* value)
{
    if (id >= 0 && id < 10000) {
        const BuiltinVarRecord* r = Variable_BuiltinRecord(id);
        return r && r->canSet && r->setter(self, index, value);
    }
    if (!self || id < 100000)
        return false;
    if (self->slotCount == 0)  // nothing to store in: the write answers true all the same
        return true;
    Array_SetElement(CellOf(self, id - 100000), value, index);
    return true;
}

// Reads a variable of the first instance of a target.
bool Variable_GetOther(int32_t target, int32_t id, int32_t index, RValue* result)
{
    CInstance* i = FirstOf(target, true);
    return i && Variable_GetSelf(i, id, index, result);
}

// Writes a variable on every instance of a target.
bool Variable_SetOther(int32_t target, int32_t id, int32_t index, RValue* value)
{
    if (target < 0 && target != -3)
        return false;
    const bool builtin = id >= 0 && id < 10000;
    bool found = false;
    bool answer = false;
    ForTarget(target, true, true, [&](CInstance* i) {
        found = true;
        const bool took = SetOn(i, id, index, value);
        answer = builtin ? took : (answer || took);
        return true;
    });
    if (!found) {
        if (target >= 0 && target < 100000) {
            CGameObject* o = Object_Get(target);
            Error_Formatted("Unable to find any instance for object index '%d' name '%s'", target,
                            o && o->name ? o->name : "(null)");
        } else {
            Error_Formatted("Unable to find any instance for object index '%d'", target);
        }
        return false;
    }
    return answer;
}

// Reads a plain slot of the first instance of a target.
bool Variable_GetObjectSlot(int32_t target, int32_t slot, int32_t index, RValue* result)
{
    CInstance* i = FirstOf(target, false);
    if (!i)
        return false;
    if (i->slotCount != 0)
        Array_GetElement(result, CellOf(i, slot), index);
    return true;
}

// Writes a plain slot on every instance of a target, silently.
bool Variable_SetObjectSlot(int32_t target, int32_t slot, int32_t index, RValue* value)
{
    if (target < 0 && target != -3)
        return false;
    ForTarget(target, false, false, [&](CInstance* i) {
        if (i->slotCount != 0)
            Array_SetElement(CellOf(i, slot), value, index);
        return true;
    });
    return true;
}

// Whether the target names an instance.
bool Variable_TargetHasInstance(int32_t target) { return FirstOf(target, true) != nullptr; }

// Object name of a target.
const char* Variable_TargetObjectName(int32_t target)
{
    if (target == -3) {
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (Live(i))
                return Object_GetName(i->i_objindex);
        return "<unknown_object>";
    }
    if (target < 0)
        return "<unknown_object>";
    if (target < 100000)
        return Object_GetName(target);
    CInstance* i = InstanceIdMap_Find(target);
    return i && !i->i_marked ? Object_GetName(i->i_objindex) : "<unknown_object>";
}

// A value read as a real and rounded (halves to even); out-of-range values give 0.
int32_t BuiltinVar_Int(RValue* v)
{
    const double r = std::nearbyint(rvalue_real(v));
    return r >= -2147483648.0 && r <= 2147483647.0 ? int32_t(r) : 0;
}

// Element number (beyond the last: element 0).
int32_t BuiltinVar_Element(int32_t arrayIndex, int32_t count)
{
    const uint32_t n = uint32_t(arrayIndex);
    return n < uint32_t(count) ? int32_t(n) : 0;
}

// A variable whose area is not there yet: undefined, no value produced.
bool BuiltinVar_NotAvailable(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_undefined(result);
    return false;
}
