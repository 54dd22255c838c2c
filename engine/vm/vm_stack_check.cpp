// vm/vm_stack_check.cpp: the stack-type check of code preparation. It follows the code's control
// flow and keeps, for every 4-byte unit of the value stack, what lies there: raw bytes (numbers,
// int32, int64, bool, float), a part of a string pointer, a part of a 16-byte value, or a with
// record. Every instruction must find the slots its word names where it reads them; paths that
// meet must agree; no path may read below the code's own values. So a handler never takes a
// number for a string or a value (which it would release) and never reads past its call.
//
// Code reached by no path is checked too, as the start of a catch block (a thrown value on top);
// instructions where exactly one value lies on the stack are the only places a thrown value may
// resume (VMBuffer::resumable), so junk a throw leaves beneath it is never read.
#include "core/mem.h"
#include "vm/vm_break.h"
#include "vm/vm_handlers.h"
#include "vm/vm_operands.h"
#include "vm/vm_stack.h"
#include "vm/vm_variables.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// What a 4-byte stack unit holds. A string is S0 (its lower address) then S1; a value V0 to V3.
// A with record is one opaque unit W (its size is known only while it runs).
enum Unit : uint8_t { U_RAW, U_S0, U_S1, U_V0, U_V1, U_V2, U_V3, U_W };

// A slot class: none, raw bytes, a string pointer, a value.
enum Class : uint8_t { C_NONE, C_RAW, C_STR, C_VAL };

struct Slot {
    Class cls;
    int32_t bytes;
};

// The slot a word type names (types 0 to 6; any other type has no slot).
Slot SlotOf(uint32_t type)
{
    switch (type) {
    case VMT_DOUBLE: case VMT_INT64: return {C_RAW, 8};
    case VMT_FLOAT: case VMT_INT32: case VMT_BOOL: return {C_RAW, 4};
    case VMT_VARIABLE: return {C_VAL, 16};
    case VMT_STRING: return {C_STR, 8};
    default: return {C_NONE, 0};
    }
}

// DoCompare's slots: also the evaluation string (a string) and the int16 form (4 raw bytes).
Slot CompareSlotOf(uint32_t type)
{
    if (type == VMT_EVAL_STRING)
        return {C_STR, 8};
    if (type == VMT_INT16)
        return {C_RAW, 4};
    return SlotOf(type);
}

constexpr Slot kValue{C_VAL, 16};
constexpr Slot kRaw4{C_RAW, 4};
constexpr Slot kRaw8{C_RAW, 8};
constexpr Slot kString{C_STR, 8};

// The stack of one path: back() is the top (the lowest address).
using Stack = std::vector<uint8_t>;

// The most units a path may hold, and the most units all stored states may hold together.
constexpr size_t kMaxDepth = 1u << 16;
constexpr size_t kMaxStored = 1u << 24;

// How an instruction leaves a path.
enum class Flow { Next, Ends };

struct Checker {
    const VMBuffer* b;
    int32_t at = 0;           // the instruction being checked
    char why[256] = {};       // the first failure
    Stack s;                  // the current path
    // Per instruction: its offset, whether a branch aims at it, its kept state (start in pool,
    // -1 none, and length), whether a path reached it.
    std::vector<int32_t> offsets;
    std::vector<uint8_t> isTarget;
    std::vector<int32_t> stateOf;
    std::vector<int32_t> stateLen;
    std::vector<uint8_t> visited;
    std::vector<uint8_t> pool;
    std::vector<int32_t> work;  // instructions whose kept state is still to be followed
    // What a catch-block walk did (undone when its paths fail): states kept, instructions
    // reached, resume points marked.
    std::vector<int32_t> stored, seen, marked;
    uint8_t* resumable = nullptr;  // per 4-byte word
    int64_t steps = 0;             // instructions followed (catch-block walks stop at a budget)
    bool endsClean = true;         // every end reached so far leaves a value on top, or no value's worth

    // The current path ends the code (runs off it, branches past it, DoExit): the run's result
    // is read from the top, so anything there but a whole value (or too little to be one) makes
    // the code's result unusable.
    void NoteEnd()
    {
        const size_t n = s.size();
        if (n >= 4 && s[n - 1] == U_V0 && s[n - 2] == U_V1 && s[n - 3] == U_V2 && s[n - 4] == U_V3)
            return;
        if (n < 4 && std::find(s.begin(), s.end(), uint8_t(U_W)) == s.end())
            return;
        endsClean = false;
    }

    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The unit at byte offset k from the top (k a multiple of 4), or -1 below the code's values.
    int Unit(int64_t k) const
    {
        const int64_t i = int64_t(s.size()) - 1 - k / 4;
        return i < 0 ? -1 : s[size_t(i)];
    }

    // Whether a slot of the class lies at byte offset k from the top.
    bool Holds(int64_t k, Slot slot, const char* what)
    {
        if (slot.cls == C_NONE)
            return true;
        for (int32_t j = 0; j < slot.bytes / 4; j++) {
            const int u = Unit(k + 4 * j);
            if (u < 0)
                return Fail("%s reads below the values the code pushed", what);
            if (u == U_W)
                return Fail("%s reads into a with block's record", what);
            const bool ok = slot.cls == C_RAW   ? u == U_RAW
                            : slot.cls == C_STR ? u == U_S0 + j
                                                : u == U_V0 + j;
            if (!ok)
                return Fail("%s expects %s but the stack holds %s", what, ClassName(slot.cls), UnitName(u));
        }
        return true;
    }

    // Names of a slot class and of what a unit holds, for refusals.
    static const char* ClassName(Class c)
    {
        return c == C_RAW ? "a number" : c == C_STR ? "a string" : "a value";
    }
    static const char* UnitName(int u)
    {
        switch (u) {
        case U_RAW: return "a number";
        case U_S0: return "a string";
        case U_V0: return "a value";
        case U_W: return "a with record";
        case U_S1: return "part of a string";
        default: return "part of a value";
        }
    }

    // Pops a slot of the class from the top.
    bool Pop(Slot slot, const char* what)
    {
        if (!Holds(0, slot, what))
            return false;
        s.resize(s.size() - size_t(slot.bytes / 4));
        return true;
    }

    // Pushes a slot of the class.
    bool Push(Slot slot)
    {
        switch (slot.cls) {
        case C_NONE: break;
        case C_RAW: s.insert(s.end(), size_t(slot.bytes / 4), U_RAW); break;
        case C_STR: s.push_back(U_S1); s.push_back(U_S0); break;
        case C_VAL: s.push_back(U_V3); s.push_back(U_V2); s.push_back(U_V1); s.push_back(U_V0); break;
        }
        return s.size() <= kMaxDepth || Fail("the stack grows past %zu units", kMaxDepth);
    }

    // Every slot whole after a byte-wise move (no part of a string or value left alone).
    bool Whole()
    {
        for (size_t k = 0; k < s.size();) {
            const size_t i = s.size() - 1 - k;  // address order from the top
            const uint8_t u = s[i];
            const int32_t n = u == U_S0 ? 2 : u == U_V0 ? 4 : u == U_RAW || u == U_W ? 1 : 0;
            for (int32_t j = 1; j < n; j++)
                if (k + size_t(j) >= s.size() || s[i - size_t(j)] != u + j)
                    return Fail("the move splits a slot");
            if (n == 0)
                return Fail("the move splits a slot");
            k += size_t(n);
        }
        return true;
    }

    // Whether bytes from the top lie within the code's values and outside with records.
    bool Reaches(int64_t bytes, const char* what)
    {
        for (int64_t k = 0; k < bytes; k += 4) {
            const int u = Unit(k);
            if (u < 0)
                return Fail("%s reads below the values the code pushed", what);
            if (u == U_W)
                return Fail("%s reads into a with block's record", what);
        }
        return true;
    }

    bool VariableOperands(uint32_t word, const uint8_t* operand, const char* what);
    Flow TakeValue(uint32_t type, bool valueFirst, bool* ok);
    bool PopInstruction(uint32_t word, const uint8_t* operand, Flow* flow);
    bool Dup(uint32_t word, Flow* flow);
    bool Computation(uint32_t word, Flow* flow);
    bool Step(int32_t o, uint32_t word, Flow* flow, int64_t* target);

    bool Meet(int32_t offset);
    bool Walk();
    bool Run();
};

bool Checker::Fail(const char* format, ...)
{
    if (why[0])
        return false;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(why, sizeof why, format, ap);
    va_end(ap);
    return false;
}

// What a variable operand pops: the index and the target as its bits say, then the container(s)
// of the stack-top and keyed forms (named only by the word: a target from the stack is neither).
bool Checker::VariableOperands(uint32_t word, const uint8_t* operand, const char* what)
{
    int32_t target = VM_Immediate(word);
    if (VM_HasOperand(word)) {
        const uint32_t ref = VMS_Word(operand);
        if (!(ref & 0x80000000u) && !Pop(kRaw4, what))
            return false;
        if (!(ref & 0x20000000u))
            return Pop(kRaw4, what);
        if (ref & 0x40000000u)
            target = int32_t(uint32_t(target) + 100000u);
    }
    const int32_t containers = target == VMTARGET_KEYED ? 2 : target == VMTARGET_STACK_TOP ? 1 : 0;
    for (int32_t k = 0; k < containers; k++)
        if (!Pop(kValue, what))
            return false;
    return true;
}

// A store's value of the second type: a slot of types 0 and 2 to 6; type 9 (unset, stores only)
// takes nothing; any other type stops the run.
Flow Checker::TakeValue(uint32_t type, bool valueFirst, bool* ok)
{
    if (type == VMT_UNDEFINED && !valueFirst)
        return Flow::Next;
    if (type == VMT_FLOAT || SlotOf(type).cls == C_NONE)
        return Flow::Ends;
    *ok = Pop(SlotOf(type), "Pop");
    return Flow::Next;
}

// Pop: the swap form, or a store (value first or last), delete and clear forms.
bool Checker::PopInstruction(uint32_t word, const uint8_t* operand, Flow* flow)
{
    const uint32_t form = VM_Type1(word), type = VM_Type2(word);
    if (form == VMT_INT16) {
        // The swap form: the top slot of the second type moves beneath n bytes, the stack then
        // moves by m bytes; the units are moved as the handler moves the bytes.
        const Slot slot = SlotOf(type);
        const int32_t n = 4 * int32_t(int8_t(word & 0xFF));
        const int32_t move = 4 * int32_t(int8_t((word >> 8) & 0xFF));
        if (n < 0)
            return (*flow = Flow::Ends, true);
        const int64_t span = std::max({int64_t(2) * n, int64_t(n) + slot.bytes, int64_t(slot.bytes)});
        if (!Reaches(span, "Pop"))
            return false;
        // The stack in address order from the top, with free units above it for the handler's
        // writes below the stack pointer and for a negative move.
        const int32_t ss = slot.bytes / 4, nn = n / 4, mm = move / 4;
        const size_t pre = size_t(std::max({ss, -mm, 0}));
        std::vector<uint8_t> full;
        full.reserve(pre + s.size() + 1);  // never a null block, even empty
        full.assign(pre, U_RAW);
        full.insert(full.end(), s.rbegin(), s.rend());
        uint8_t* p = full.data() + pre;
        const std::vector<uint8_t> saved(p, p + ss);
        if (nn > 0)
            std::memmove(p + nn - ss, p + nn, size_t(nn));
        if (ss > 0)
            std::memcpy(p + nn, saved.data(), size_t(ss));
        const int64_t top = int64_t(pre) + mm;
        if (top > int64_t(full.size()))
            return (*flow = Flow::Ends, true);  // reported as malformed
        s.assign(full.rbegin(), full.rend() - top);
        return Whole();
    }
    if (form != VMT_VARIABLE && form != VMT_INT32)
        return (*flow = Flow::Ends, true);
    const bool valueFirst = form == VMT_INT32;
    bool ok = true;
    if (valueFirst && (TakeValue(type, true, &ok) == Flow::Ends || !ok))
        return ok ? (*flow = Flow::Ends, true) : false;
    if (!VariableOperands(word, operand, "Pop"))
        return false;
    if (valueFirst)
        return true;
    if (type == VMT_DELETE)
        return Push(kValue);  // the delete form leaves its result
    if (TakeValue(type, false, &ok) == Flow::Ends)
        *flow = Flow::Ends;
    return ok;
}

// DoDup: copies of slots of the type, or the swap form's move of values.
bool Checker::Dup(uint32_t word, Flow* flow)
{
    const uint32_t type = (word >> 16) & 0xFF;
    const uint32_t immediate = word & 0xFFFF;
    if ((immediate >> 8) & 0x7F) {
        if (type != VMT_VARIABLE) {
            if (type <= VMT_STRING)
                *flow = Flow::Ends;  // reported as unhandled
            return true;
        }
        const int32_t a = (immediate >> 4) & 15, c = immediate & 15;
        for (int32_t k = 0; k < a + c; k++)
            if (!Holds(16 * k, kValue, "DoDup"))
                return false;
        // Values move whole: the units stay a sequence of whole values.
        return true;
    }
    if (type > VMT_STRING)
        return true;
    const Slot slot = SlotOf(type);
    const bool one = (immediate & 0x8000) != 0;
    const int32_t position = one ? int32_t(immediate & 0x7FFF) : 0;
    const int32_t count = one ? 1 : int32_t(immediate & 0x7FFF) + 1;
    for (int32_t k = 0; k < count; k++)
        if (!Holds(int64_t(slot.bytes) * (position + k), slot, "DoDup"))
            return false;
    for (int32_t k = 0; k < count; k++)
        if (!Push(slot))
            return false;
    return true;
}

// The computing instructions: the typed mode's result slot by the pair, the ECMAScript mode's value.
bool Checker::Computation(uint32_t word, Flow* flow)
{
    const uint32_t op = VM_Opcode(word);
    const uint32_t mode = (word >> 8) & 15;
    const char* name = g_VMOpcodes[op].name;
    const bool unary = op == OP_NEG || op == OP_NOT || op == OP_CONV;
    bool script;
    switch (op) {
    case OP_ADD: case OP_NEG: case OP_NOT: script = mode == 1 || mode == 2; break;
    case OP_REM: script = false; break;
    case OP_CONV: script = (mode & 3) != 0; break;
    case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD: script = mode == 1; break;
    default: script = mode != 0; break;
    }
    const Slot right = SlotOf(VM_Type1(word)), left = SlotOf(VM_Type2(word));
    if (script) {
        // Operands become script values; the result is a number or string value, a bool for
        // the logical not and the conversion to boolean.
        if (!Pop(right, name) || (!unary && !Pop(left, name)))
            return false;
        const bool toBool = op == OP_CONV ? (mode & 1) != 0 : op == OP_NOT && mode == 1;
        return Push(toBool ? kRaw4 : kValue);
    }
    if (op == OP_NEG || op == OP_NOT)
        return Holds(0, right, name);  // changed in place (a string stops the run)
    if (op == OP_CONV) {
        if (VM_Type1(word) > VMT_STRING || VM_Type2(word) > VMT_STRING) {
            *flow = Flow::Ends;
            return Holds(0, right, name);
        }
        return Pop(right, name) && Push(left);
    }
    if (!Holds(0, right, name) || !Holds(right.bytes, left, name))
        return false;
    const VMPlacement place = VM_ResultPlacement(op, (word >> 16) & 0xFF);
    if (place == VMPLACE_NONE) {
        *flow = Flow::Ends;  // no computation: reported
        return true;
    }
    s.resize(s.size() - size_t((right.bytes + left.bytes) / 4));
    switch (place) {
    case VMPLACE_RAW4: return Push(kRaw4);
    case VMPLACE_RAW8: return Push(kRaw8);
    case VMPLACE_STRING: return Push(kString);
    default: return Push(kValue);
    }
}

// One instruction on the current path: how it leaves, and its branch target (-1 none). DoPopEnv
// leaves its record for the target (the next instance); the caller drops it after.
bool Checker::Step(int32_t o, uint32_t word, Flow* flow, int64_t* target)
{
    *flow = Flow::Next;
    *target = -1;
    const uint8_t* operand = b->code + o + 4;
    if (VM_IsBreakWord(word)) {
        switch (word & 0xFFFF) {
        case kVMBreakIndexCheck: return Holds(0, kRaw4, "DoBreak");
        case kVMBreakStop: *flow = Flow::Ends; return true;  // a stop word of the code cannot resume
        default: return true;
        }
    }
    const uint32_t op = VM_Opcode(word);
    switch (op) {
    case OP_PUSH: {
        const uint32_t t = VM_Type1(word);
        if (t == VMT_VARIABLE)  // a variable read: its operands give way to the value
            return VariableOperands(word, operand, "Push") && Push(kValue);
        if (t == VMT_EVAL_STRING)
            return Push(kString);
        if (t == VMT_INT16)
            return Push(kRaw4);
        return Push(SlotOf(t));
    }
    case OP_PUSH_LOCAL:
    case OP_PUSH_GLOBAL:
    case OP_PUSH_BUILTIN: return Push(kValue);
    case OP_PUSH_IMMEDIATE: return Push(kRaw4);
    case OP_POP: return PopInstruction(word, operand, flow);
    case OP_DUP: return Dup(word, flow);
    case OP_CONV:
    case OP_MUL: case OP_DIV: case OP_REM: case OP_MOD: case OP_ADD: case OP_SUB:
    case OP_AND: case OP_OR: case OP_XOR: case OP_NEG: case OP_NOT: case OP_SHL: case OP_SHR:
        return Computation(word, flow);
    case OP_COMPARE:
        return Pop(CompareSlotOf(VM_Type1(word)), "DoCompare") && Pop(CompareSlotOf(VM_Type2(word)), "DoCompare") &&
               Push(kRaw4);
    case OP_BRANCH:
        *flow = Flow::Ends;
        *target = VM_BranchTarget(o, word);
        return true;
    case OP_BRANCH_TRUE:
    case OP_BRANCH_FALSE:
        *target = VM_BranchTarget(o, word);
        return Pop(kRaw4, g_VMOpcodes[op].name);
    case OP_CALL: {
        const int32_t argc = int32_t(word & 0xFFFF);
        const uint32_t t = VM_Type1(word);
        if (t != VMT_VARIABLE && t != VMT_INT32)
            return (*flow = Flow::Ends, true);
        // A callable value and its self come above the arguments.
        for (int32_t k = 0; k < argc + (t == VMT_VARIABLE ? 2 : 0); k++)
            if (!Pop(kValue, "DoCall"))
                return false;
        return Push(kValue);
    }
    case OP_PUSH_ENV:
        if (!Pop((word & 0x800000) ? kValue : kRaw4, "DoPushEnv"))
            return false;
        s.push_back(U_W);
        *target = VM_BranchTarget(o, word);  // no instance: the record goes along
        return true;
    case OP_POP_ENV:
        if (s.empty() || s.back() != U_W)
            return Fail("DoPopEnv finds no with record on top");
        if (!VM_IsDropEnv(word))
            *target = VM_BranchTarget(o, word);  // the next instance: the record stays
        return true;
    case OP_RET:
        *flow = Flow::Ends;
        return Holds(0, SlotOf(VM_Type1(word)), "DoRet");
    case OP_EXIT: *flow = Flow::Ends; return true;
    case OP_POP_NULL:
    case OP_POP_NULL_BREAK: return Pop(SlotOf(VM_Type1(word)), "DoPopNull");
    default: *flow = Flow::Ends; return true;
    }
}

// The current path arrives at a branch target: it must agree with the state kept there, or
// that state is set (and followed later). False when the states disagree.
bool Checker::Meet(int32_t offset)
{
    if (offset >= b->size) {
        NoteEnd();
        return true;  // the end of the code: nothing more runs
    }
    const int32_t i = b->handlerIndex[offset / 4];
    if (stateOf[size_t(i)] >= 0) {
        const size_t n = size_t(stateLen[size_t(i)]);
        if (n == s.size() && (n == 0 || std::memcmp(pool.data() + stateOf[size_t(i)], s.data(), n) == 0))
            return true;
        at = offset;
        return Fail("paths meet with different stack contents (%zu and %zu units)", n, s.size());
    }
    if (pool.size() + s.size() > kMaxStored)
        return Fail("the code keeps too many stack states");
    stateOf[size_t(i)] = int32_t(pool.size());
    stateLen[size_t(i)] = int32_t(s.size());
    pool.insert(pool.end(), s.begin(), s.end());
    work.push_back(i);
    stored.push_back(i);
    return true;
}

// Follows every path from the instructions with states still to follow.
bool Checker::Walk()
{
    while (!work.empty()) {
        const int32_t first = work.back();
        work.pop_back();
        const auto from = pool.begin() + stateOf[size_t(first)];
        s.assign(from, from + stateLen[size_t(first)]);
        for (int32_t o = offsets[size_t(first)];;) {
            const int32_t i = b->handlerIndex[o / 4];
            if (visited[size_t(i)])
                return Fail("the instruction is reached twice without a kept state");
            visited[size_t(i)] = 1;
            seen.push_back(i);
            steps++;
            if (s.size() == 4 && s[0] == U_V3 && s[3] == U_V0) {
                resumable[o / 4] = 1;
                marked.push_back(o / 4);
            }
            at = o;
            const uint32_t word = VMS_Word(b->code + o);
            Flow flow;
            int64_t target;
            if (!Step(o, word, &flow, &target))
                return false;
            if (target >= 0 && !Meet(int32_t(target)))
                return false;
            if (!VM_IsBreakWord(word) && VM_Opcode(word) == OP_POP_ENV)
                s.pop_back();  // leaving the block: the record goes
            if (flow == Flow::Ends) {
                if (!VM_IsBreakWord(word) && VM_Opcode(word) == OP_EXIT)
                    NoteEnd();
                break;
            }
            o += VM_InstructionSize(word);
            if (o >= b->size) {
                NoteEnd();
                break;
            }
            if (isTarget[size_t(b->handlerIndex[o / 4])]) {
                if (!Meet(o))
                    return false;
                break;
            }
        }
    }
    return true;
}

// Roots: the entry with an empty stack, then every instruction no path reached, as a catch
// block's start with the thrown value on top (kept only when its paths check).
bool Checker::Run()
{
    const int32_t count = b->handlerIndex[b->size / 4];
    offsets.assign(size_t(count), 0);
    isTarget.assign(size_t(count), 0);
    stateOf.assign(size_t(count), -1);
    stateLen.assign(size_t(count), 0);
    visited.assign(size_t(count), 0);
    for (int32_t o = 0; o < b->size;) {
        const uint32_t word = VMS_Word(b->code + o);
        offsets[size_t(b->handlerIndex[o / 4])] = o;
        if (VM_HasBranchTarget(word)) {
            const int64_t t = VM_BranchTarget(o, word);
            if (t < b->size)
                isTarget[size_t(b->handlerIndex[t / 4])] = 1;
        }
        o += VM_InstructionSize(word);
    }
    if (count == 0)
        return true;
    s.clear();
    if (!Meet(0) || !Walk())
        return false;
    const int64_t budget = 64 * int64_t(count) + 4096;
    for (int32_t i = 0; i < count && steps < budget; i++) {
        if (visited[size_t(i)])
            continue;
        stored.clear();
        seen.clear();
        marked.clear();
        s.assign({U_V3, U_V2, U_V1, U_V0});
        const bool clean = endsClean;
        if (Meet(offsets[size_t(i)]) && Walk())
            continue;
        endsClean = clean;
        // Not a catch block: undone, and never resumed at.
        for (int32_t k : stored)
            stateOf[size_t(k)] = -1;
        for (int32_t k : seen)
            visited[size_t(k)] = 0;
        for (int32_t k : marked)
            resumable[size_t(k)] = 0;
        visited[size_t(i)] = 1;  // tried
        work.clear();
        why[0] = 0;
    }
    return true;
}
}  // namespace

// Checks the stack types of a buffer whose handler index is built; false with the offset and
// the reason of the first fault. Fills the buffer's resume points.
bool VM_CheckStackTypes(VMBuffer* b, int32_t* offset, char* why, size_t size)
{
    MemFree(b->resumable);
    b->resumable = static_cast<uint8_t*>(MEM_CALLOC(size_t(b->size / 4 + 1)));
    b->resumable[b->size / 4] = 1;  // the end: a thrown value there is the run's last value
    Checker c;
    c.b = b;
    c.resumable = b->resumable;
    const bool checked = c.Run();
    b->endsClean = checked && c.endsClean;
    if (checked)
        return true;
    *offset = c.at;
    std::snprintf(why, size, "%s", c.why);
    return false;
}
