// vm/vm_variables.h: what variable reads and writes share: the variable reference operand, the
// target codes, cells of objects and scopes, and the names error texts give.
//
// Variable reference operand: bits 0-27 the variable id (below 100000 a builtin variable,
// 100000 + n slot n); bit 28 (value-first stores) clears the stored value's deletable bit;
// bit 29 the target is the word's immediate, else an int32 popped from the stack; bit 30 adds
// 100000 to the target; bit 31 no array index, else an int32 index is popped first.
#pragma once
#include "object/with_iteration.h"

#include <cstdint>

struct QXObjectBase;
struct RValue;
struct VMExec;

// Targets beyond object indices (0..99999), instance ids (100000 and up) and the engine's
// -1 to -7 (TARGET_SELF .. TARGET_LOCAL of object/with_iteration.h).
enum : int32_t {
    VMTARGET_LOCAL_OR_SELF = -8,
    VMTARGET_STACK_TOP = -9,
    VMTARGET_KEYED = -10,
    VMTARGET_STATIC = -11,
    VMTARGET_SCOPES = -12,
    VMTARGET_ARGUMENT = -13,
    VMTARGET_UNSET = -14,
};

// A decoded variable reference.
struct VMVarRef {
    int32_t id;
    int32_t index;   // ARRAY_INDEX_WHOLE without one
    int32_t target;
    bool notDeletable;  // operand bit 28
};

// Decodes the operand (none: id -1, no index, the immediate as target), popping the index and
// then the target as it says; false (reported, the run stopped) when they are not on the stack.
bool VM_DecodeVarRef(uint32_t word, const uint8_t* operand, uint8_t** sp, VMExec* exec, VMVarRef* out,
                     const char* instruction);
// The cell of a slot of an object: its slot array element (null beyond it) or its property
// map cell (made unset when absent); null for a negative slot or a null object.
RValue* VM_ObjectCell(QXObjectBase* object, int32_t slot);
// The cell of a slot without making it (null when absent).
RValue* VM_PeekCell(QXObjectBase* object, int32_t slot);
// The scope d enclosing-scope links above the locals object, or null when the chain is shorter.
QXObjectBase* VM_ScopeAt(QXObjectBase* locals, int32_t depth);
// The object held by a cell (an object value), or null.
QXObjectBase* VM_CellObject(const RValue* cell);
// The element storage an argument scope reaches: scope's slot 0 object, its slot 1 object.
QXObjectBase* VM_ArgumentStorage(QXObjectBase* scope);
// The number a target reports as: -1 gives the object index of self.
int32_t VM_TargetNumber(const VMExec* exec, int32_t target);
// The object name of a target for messages: -1 gives the name of self's object.
const char* VM_TargetName(const VMExec* exec, int32_t target);
// The variable's name for messages.
const char* VM_VariableName(const VMExec* exec, int32_t target, int32_t id);
// Reads element index of a value held in a stack slot into result (the slot, not a copy,
// becomes the owner of an array without one); false when the element does not exist.
bool VM_ReadSlotElement(RValue* result, uint8_t* slot, int32_t index);
// The number of a key value truncated to int32 (strings parsed; NaN 0).
int32_t VM_KeyIndex(const RValue* key);
