// vm/vm_variables.cpp: the variable reference operand, object and scope cells, message names.
#include "vm/vm_variables.h"

#include "core/refarray.h"
#include "core/value_convert.h"
#include "object/builtin_vars.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "vm/vm_exec.h"
#include "vm/vm_stack.h"

// Pops the index, then the target.
bool VM_DecodeVarRef(uint32_t word, const uint8_t* operand, uint8_t** sp, VMExec* e, VMVarRef* out,
                     const char* instruction)
{
    if (!VM_HasOperand(word)) {
        *out = VMVarRef{-1, ARRAY_INDEX_WHOLE, VM_Immediate(word), false};
        return true;
    }
    const uint32_t ref = VMS_Word(operand);
    out->id = int32_t(ref & 0x0FFFFFFFu);
    out->notDeletable = (ref & 0x10000000u) != 0;
    const int32_t pops = ((ref & 0x80000000u) ? 0 : 4) + ((ref & 0x20000000u) ? 0 : 4);
    if (!VM_StackHolds(e, *sp, pops, instruction))
        return false;
    out->index = ARRAY_INDEX_WHOLE;
    if (!(ref & 0x80000000u)) {
        out->index = VMS_Int32(*sp);
        *sp += 4;
    }
    if (ref & 0x20000000u) {
        out->target = VM_Immediate(word);
    } else {
        out->target = VMS_Int32(*sp);
        *sp += 4;
    }
    if (ref & 0x40000000u)
        out->target = int32_t(uint32_t(out->target) + 100000u);
    // The stack-top and keyed forms take containers from the stack: only the word may name them,
    // so the stack check knows what the instruction pops.
    if (!(ref & 0x20000000u) && (out->target == VMTARGET_STACK_TOP || out->target == VMTARGET_KEYED)) {
        VM_Error(e, "%s :: Execution Error - target %d cannot come from the stack", instruction, out->target);
        return false;
    }
    return true;
}

// Slot array element or map cell.
RValue* VM_ObjectCell(QXObjectBase* o, int32_t slot)
{
    if (!o || slot < 0)
        return nullptr;
    if (o->slots)
        return uint32_t(slot) < o->slotCapacity ? &o->slots[slot] : nullptr;
    return o->FindSlot(slot);
}

// The cell when it exists.
RValue* VM_PeekCell(QXObjectBase* o, int32_t slot) { return o && slot >= 0 ? o->PeekSlot(slot) : nullptr; }

// Follows depth enclosing-scope links.
QXObjectBase* VM_ScopeAt(QXObjectBase* locals, int32_t depth)
{
    QXObjectBase* scope = locals;
    for (int32_t d = 0; d < depth && scope; d++)
        scope = scope->secondLink;
    return scope;
}

// An object value's object.
QXObjectBase* VM_CellObject(const RValue* cell)
{
    return cell && rvalue_kind(cell) == VALUE_OBJECT ? cell->pObj : nullptr;
}

// Slot 0 holds an object whose slot 1 holds the element storage.
QXObjectBase* VM_ArgumentStorage(QXObjectBase* scope)
{
    QXObjectBase* first = VM_CellObject(VM_PeekCell(scope, 0));
    return VM_CellObject(VM_PeekCell(first, 1));
}

// -1 reports as self's object index.
int32_t VM_TargetNumber(const VMExec* e, int32_t target)
{
    if (target == TARGET_SELF)
        if (const CInstance* i = Instance_FromBase(e->self))
            return i->i_objindex;
    return target;
}

// -1 names self's object.
const char* VM_TargetName(const VMExec* e, int32_t target)
{
    if (target == TARGET_SELF) {
        const CInstance* i = Instance_FromBase(e->self);
        return i ? Object_GetName(i->i_objindex) : "<unknown_object>";
    }
    return Variable_TargetObjectName(target);
}

// The variable's name in the running code's terms.
const char* VM_VariableName(const VMExec* e, int32_t target, int32_t id)
{
    return Variable_GetName(e->name, target, id);
}

// Reads through a copy of the slot, then gives an array that the copy claimed to the slot.
bool VM_ReadSlotElement(RValue* result, uint8_t* slot, int32_t index)
{
    RValue v = VMS_Value(slot);
    const bool found = Array_GetElement(result, &v, index);
    if (rvalue_kind(&v) == VALUE_ARRAY && v.pArr && v.pArr->owner == &v)
        v.pArr->owner = reinterpret_cast<RValue*>(slot);
    return found;
}

// Numeric kinds directly, others through the number conversion.
int32_t VM_KeyIndex(const RValue* key)
{
    switch (rvalue_kind(key)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return Value_DoubleToInt32(key->val);
    case VALUE_INT32: return key->v32;
    case VALUE_INT64: return int32_t(key->v64);
    default: {
        RValue n{{0.0}, 0, VALUE_NUMBER};
        Value_ToNumber(&n, key);
        return rvalue_kind(&n) == VALUE_NUMBER ? Value_DoubleToInt32(n.val) : 0;
    }
    }
}
