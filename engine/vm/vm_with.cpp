// vm/vm_with.cpp: with blocks in interpreted code. DoPushEnv gathers the instances of a target
// and leaves a with record on the value stack (64-bit words from the stack pointer up):
//
//     single  0, saved other, saved self                       (24 bytes)
//     pair    pending instance, 0, saved other, saved self     (32 bytes)
//     list    -1, cursor, instance array, saved other, saved self  (40 bytes)
//
// DoPopEnv moves to the next instance (branching back to the body) or removes the record and
// restores self and other. The list form's array holds null and then instances 1 to n - 1 of
// the gathering order; instance n runs first and the cursor walks back from the array's end.
#include "core/mem.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/with_iteration.h"
#include "object/with_list.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cstring>

namespace {
// Live: neither destroyed nor deactivated.
bool Live(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }

// 64-bit words of a record.
uint64_t ReadWord(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
void WriteWord(uint8_t* p, uint64_t w) { std::memcpy(p, &w, 8); }
void* ReadPointer(const uint8_t* p)
{
    void* q;
    std::memcpy(&q, p, sizeof q);
    return q;
}
void WritePointer(uint8_t* p, const void* q) { std::memcpy(p, &q, sizeof q); }

// Releases the array of a list record.
void ReleaseList(uint8_t* p)
{
    if (ReadWord(p) == ~uint64_t(0))
        MemFree(ReadPointer(p + 16));
}

// Continues at the word's branch target.
void Jump(uint32_t word, VMExec* e)
{
    const int32_t target = e->codeOffset + 4 * VM_BranchCount(word) - 4;
    e->codeOffset = target;
    e->nextHandler = e->handlerIndex[target / 4];
}

// Writes the saved other and self words below top (the end of the record) and returns where
// they start.
uint8_t* SaveSelfOther(uint8_t* top, QXObjectBase* other, QXObjectBase* self)
{
    WritePointer(top - 8, self);
    WritePointer(top - 16, other);
    return top - 16;
}

// The record's forms by what runs: none (single and branch), one (single), two (pair), more
// (list). The instances arrive as a gathered array {null, 1 .. n-1} with the last one apart.
// Returns the new stack pointer; top is the record's end (where the popped target ended).
uint8_t* Place(uint32_t word, VMExec* e, uint8_t* top, CInstance** array, int32_t n, CInstance* last,
               CInstance* first, CInstance* second)
{
    uint8_t* p = SaveSelfOther(top, e->other, e->self);
    e->other = e->self;
    if (n == 0) {
        WriteWord(p - 8, 0);
        MemFree(array);
        Jump(word, e);
        return p - 8;
    }
    if (n == 1) {
        WriteWord(p - 8, 0);
        MemFree(array);
        e->self = first;
        return p - 8;
    }
    if (n == 2) {
        WriteWord(p - 8, 0);
        WritePointer(p - 16, second);
        MemFree(array);
        e->self = first;
        return p - 16;
    }
    WritePointer(p - 8, array);
    WriteWord(p - 16, uint64_t(n));
    WriteWord(p - 24, ~uint64_t(0));
    e->self = last;
    return p - 24;
}

// Gathers the live instances of the room's active list: the array {null, first n - 1} and the
// last one apart (the array only for three or more).
uint8_t* AllInstances(uint32_t word, VMExec* e, uint8_t* top)
{
    int32_t n = 0;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        n += Live(i);
    CInstance* first = nullptr;
    CInstance* second = nullptr;
    CInstance* last = nullptr;
    CInstance** array = n >= 3 ? static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(n))) : nullptr;
    int32_t k = 0;
    for (CInstance* i = ActiveList_First(); i && k < n; i = i->i_next) {
        if (!Live(i))
            continue;
        if (k == 0)
            first = i;
        else if (k == 1)
            second = i;
        if (array && k + 1 < n)
            array[k + 1] = i;
        last = i;
        k++;
    }
    if (array)
        array[0] = nullptr;
    return Place(word, e, top, array, n, last, first, second);
}

// Gathers an object's instances through the with list.
uint8_t* ObjectInstances(uint32_t word, VMExec* e, uint8_t* top, int32_t objectIndex)
{
    WithList_Reset();
    if (Object_Get(objectIndex)) {
        With_AddObjectInstances(objectIndex);
        With_AddChangedInstances(objectIndex);
        With_AddActivatedInstances(objectIndex);
    }
    const int32_t n = WithList_Count();
    CInstance** array = n > 0 ? static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(n))) : nullptr;
    CInstance* last = nullptr;
    if (array)
        WithList_TakeAll(array, &last);
    // In gathering order: array[1] is the first, array[2] the second; with two, last is the second.
    CInstance* first = n == 1 ? last : n >= 2 ? array[1] : nullptr;
    CInstance* second = n == 2 ? last : nullptr;
    return Place(word, e, top, array, n, last, first, second);
}
}  // namespace

// Starts a with block over the target on the stack (or the object value on top).
uint8_t* VM_DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (word & 0x800000) {
        if (!VM_StackHolds(e, sp, 16, "DoPushEnv"))
            return sp;
        if (VMS_Kind(sp) != VALUE_OBJECT) {
            VM_Error(e, "FOo");
            VMS_Release(sp);
            return sp + 16;
        }
        QXObjectBase* object = VMS_Value(sp).pObj;
        uint8_t* p = SaveSelfOther(sp + 16, e->other, e->self);
        WriteWord(p - 8, 0);
        e->other = e->self;
        e->self = object;
        return p - 8;
    }
    if (!VM_StackHolds(e, sp, 4, "DoPushEnv"))
        return sp;
    const int32_t target = VMS_Int32(sp);
    uint8_t* top = sp + 4;
    if (target == TARGET_LOCAL || target == TARGET_GLOBAL) {
        VM_Error(e, target == TARGET_LOCAL ? "Cannot use local in with statement" : "Cannot use global in with statement");
        return top;
    }
    // The record is 24 to 40 bytes where 4 were.
    if (!VM_EnsureStack(e, &sp, 40))
        return sp;
    top = sp + 4;
    switch (target) {
    case TARGET_SELF:
    case TARGET_SELF_ALT: {
        uint8_t* p = SaveSelfOther(top, e->other, e->self);
        WriteWord(p - 8, 0);
        e->other = e->self;
        return p - 8;
    }
    case TARGET_OTHER: {
        uint8_t* p = SaveSelfOther(top, e->other, e->self);
        WriteWord(p - 8, 0);
        QXObjectBase* self = e->self;
        e->self = e->other;
        e->other = self;
        return p - 8;
    }
    case TARGET_ALL: return AllInstances(word, e, top);
    default: break;
    }
    if (target < 0)  // nobody, and targets below local
        return Place(word, e, top, nullptr, 0, nullptr, nullptr, nullptr);
    if (target < 100000)
        return ObjectInstances(word, e, top, target);
    CInstance* instance = InstanceIdMap_Find(target);
    const bool live = Live(instance);
    return Place(word, e, top, nullptr, live ? 1 : 0, nullptr, live ? instance : nullptr, nullptr);
}

// Moves to the next instance of the record on top, or leaves the block.
uint8_t* VM_DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    if (!VM_StackHolds(e, sp, 24, "DoPopEnv"))
        return sp;
    const uint64_t head = ReadWord(sp);
    // The saved words lie after the form's own words: 8 (single), 16 (pair), 24 (list).
    const int32_t own = head == 0 ? 8 : head == ~uint64_t(0) ? 24 : 16;
    if (!VM_StackHolds(e, sp, own + 16, "DoPopEnv"))
        return sp;
    const auto leave = [&]() {
        uint8_t* saved = sp + own;
        e->other = static_cast<QXObjectBase*>(ReadPointer(saved));
        e->self = static_cast<QXObjectBase*>(ReadPointer(saved + 8));
        return saved + 16;
    };
    if (VM_IsDropEnv(word)) {
        ReleaseList(sp);
        return leave();
    }
    if (head == 0)
        return leave();
    if (head == ~uint64_t(0)) {
        auto** array = static_cast<CInstance**>(ReadPointer(sp + 16));
        int64_t cursor = int64_t(ReadWord(sp + 8)) - 1;
        CInstance* next = cursor >= 0 ? array[cursor] : nullptr;
        if (next) {
            WriteWord(sp + 8, uint64_t(cursor));
            e->self = next;
            Jump(word, e);
            return sp;
        }
        MemFree(array);
        return leave();
    }
    e->self = static_cast<QXObjectBase*>(ReadPointer(sp));
    Jump(word, e);
    return sp + 8;
}
