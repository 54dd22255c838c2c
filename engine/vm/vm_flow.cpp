// vm/vm_flow.cpp: branches, returns and the stack instruction DoDup.
#include "core/error.h"
#include "core/refarray.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cstring>

namespace {
// Continues at the branch target: the following instruction plus 4 * count - 4.
void Jump(uint32_t word, VMExec* e)
{
    const int32_t target = e->codeOffset + 4 * VM_BranchCount(word) - 4;
    e->codeOffset = target;
    e->nextHandler = e->handlerIndex[target / 4];
}

// Ends the top-level code.
void EndCode(VMExec* e)
{
    e->codeOffset = e->codeSize;
    e->nextHandler = e->handlerIndex ? e->handlerIndex[e->codeSize / 4] : 0;
}

// Adds the references a bitwise copy of one 16-byte value needs, by its kind: strings and
// arrays are shared (an array without an owner takes the copy), objects are reported to the
// collector; number, ptr, int64, bool, iterator and int32 keep their payload; every other
// kind keeps only its kind and flags.
void ShareCopy(uint8_t* slot)
{
    RValue v = VMS_Value(slot);
    switch (rvalue_kind(&v)) {
    case VALUE_NUMBER:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
        return;
    case VALUE_INT32:
        v.v64 = int64_t(uint32_t(v.v32));
        break;
    case VALUE_STRING:
        if (v.pStr)
            ++v.pStr->m_refcount;
        return;
    case VALUE_ARRAY:
        if (v.pArr) {
            ++v.pArr->refcount;
            if (!v.pArr->owner)
                v.pArr->owner = reinterpret_cast<RValue*>(slot);
        }
        return;
    case VALUE_OBJECT:
        rvalue_note_object(v.pObj);
        return;
    default:
        v.v64 = 0;
        break;
    }
    VMS_SetValue(slot, &v);
}
}  // namespace

// Branch always.
uint8_t* VM_DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    Jump(word, e);
    return sp;
}

// Pops a 4-byte value; branches when it is not zero.
uint8_t* VM_DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (!VM_StackHolds(e, sp, 4, "DoBranchTrue"))
        return sp;
    if (VMS_Int32(sp) != 0)
        Jump(word, e);
    return sp + 4;
}

// Pops a 4-byte value; branches when it is zero.
uint8_t* VM_DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (!VM_StackHolds(e, sp, 4, "DoBranchFalse"))
        return sp;
    if (VMS_Int32(sp) == 0)
        Jump(word, e);
    return sp + 4;
}

// Returns the value of type 1. At top level the code ends and the value (as a whole value,
// converted from its typed slot) becomes the run's result; inside a call it replaces the
// call's arguments.
uint8_t* VM_DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t type = VM_Type1(word);
    const int32_t slot = VM_TypeSlotSize(int32_t(type));
    if (!VM_StackHolds(e, sp, slot, "DoRet"))
        return sp;
    RValue value = VMS_TypedValue(type, sp);
    if (e->callDepth == 0) {
        EndCode(e);
        if (slot > 0 && slot < 16) {
            sp = sp + slot - 16;
            VMS_SetValue(sp, &value);
        }
        return sp;
    }
    uint8_t* top = VM_ReturnFromCall(e) - 16;
    VMS_SetValue(top, &value);
    return top;
}

// Leaves without a value: a call yields the number 0, the top-level code ends.
uint8_t* VM_DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (e->callDepth == 0) {
        EndCode(e);
        return sp;
    }
    uint8_t* top = VM_ReturnFromCall(e) - 16;
    VMS_SetNumber(top, 0.0);
    return top;
}

// Duplicates items of the type (bits 16-23) or, in the swap form (a non-zero mode byte below
// bit 15), moves the top a values beneath the next b values.
uint8_t* VM_DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t type = (word >> 16) & 0xFF;
    const uint32_t immediate = word & 0xFFFF;
    if ((immediate >> 8) & 0x7F) {
        if (type == VMT_VARIABLE) {
            const int32_t a = (immediate >> 4) & 15, b = immediate & 15;
            const int32_t bytesA = 16 * a, bytesB = 16 * b;
            if (!VM_StackHolds(e, sp, bytesA + bytesB, "DoDup"))
                return sp;
            uint8_t saved[16 * 15];
            std::memcpy(saved, sp, size_t(bytesA));
            std::memmove(sp, sp + bytesA, size_t(bytesB));
            std::memcpy(sp + bytesB, saved, size_t(bytesA));
        } else if (type <= VMT_STRING) {
            VM_Error(e, "Argument type %d currently unhandled by DoDup swap mode", int32_t(type));
        }
        return sp;
    }
    if (type > VMT_STRING)
        return sp;
    const int32_t size = VM_TypeSlotSize(int32_t(type));
    const bool one = (immediate & 0x8000) != 0;
    const int32_t position = one ? int32_t(immediate & 0x7FFF) : 0;
    const int32_t count = one ? 1 : int32_t(immediate & 0x7FFF) + 1;
    if (!VM_StackHolds(e, sp, int64_t(size) * (one ? position + 1 : count), "DoDup"))
        return sp;
    if (!VM_EnsureStack(e, &sp, size * count))
        return sp;
    const uint8_t* from = sp + size * position;
    sp -= size * count;
    std::memmove(sp, from, size_t(size) * size_t(count));
    for (int32_t k = 0; k < count; k++) {
        uint8_t* slot = sp + size * k;
        if (type == VMT_VARIABLE)
            ShareCopy(slot);
        else if (type == VMT_STRING)
            if (RefString* s = VMS_String(slot))
                ++s->m_refcount;
    }
    return sp;
}
