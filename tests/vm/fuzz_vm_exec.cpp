// tests/vm/fuzz_vm_exec.cpp: the fuzz entry of execution. The input's bytes drive a generator
// of bytecode that keeps the slot discipline the compiler keeps (every instruction reads the
// slots the instructions before it left, by size): hostile constants and variables, every
// computing instruction over whatever types fit the slots, conversions to every target, the
// array index check and nested with blocks over every kind of target. The program then runs
// through preparation (whose stack-type check must keep it) and execution; failures are
// reports, never faults.
#include "fuzz_vm_exec.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/variable_names.h"
#include "vm/vm_buffer.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr uint32_t kRefBits = 0x80000000u | 0x20000000u;  // no index, target in the word

// Reads the input a byte at a time (zeros past its end).
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t Byte() { return at < size ? data[at++] : 0; }
    bool Done() const { return at >= size; }
};

const double kDoubles[] = {0.0, -0.0, 0.5, -1.0, 2.5, 7.9, 1e-11, 1e300, -1e300, 9.3e18, -9.3e18, 4294967296.0,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
const int64_t kIntegers[] = {0, 1, -1, 2, 3, 31, 32, 33, 63, 64, 65, 31999, 32000, INT32_MIN, INT32_MAX,
                             INT64_MIN, INT64_MAX, -8, 100000, 1000000};
const int32_t kTargets[] = {-1, -2, -3, -4, -5, -6, -7, -20, 0, 1, 2, 99, 100000, 100001, 100002, 100003, 123456};

// Writes a program; tracks the sizes of the slots it leaves (4, 8, 16; strings never stay).
class Generator {
public:
    explicit Generator(Input& in) : in_(in) {}

    // The whole program: a block, its slots dropped, the end (the buffer passes to the caller).
    VMWriteBuffer* Build()
    {
        Block(0);
        PopAll(0);
        b_->Word(VM_Word(OP_EXIT, VMT_INT32));
        VMWriteBuffer* out = b_;
        b_ = nullptr;
        return out;
    }
    ~Generator() { delete b_; }

private:
    // A type of a slot size, chosen by the input.
    uint32_t TypeOf(int32_t size)
    {
        static const uint32_t k4[] = {VMT_FLOAT, VMT_INT32, VMT_BOOL};
        static const uint32_t k8[] = {VMT_DOUBLE, VMT_INT64};
        if (size == 16)
            return VMT_VARIABLE;
        return size == 8 ? k8[in_.Byte() % 2] : k4[in_.Byte() % 3];
    }
    static int32_t SizeOf(uint32_t type) { return VM_TypeSlotSize(int32_t(type)); }

    // A hostile constant of a type.
    void PushConstant(uint32_t type)
    {
        const uint32_t k = in_.Byte();
        const double d = kDoubles[k % (sizeof kDoubles / sizeof kDoubles[0])];
        const int64_t n = kIntegers[k % (sizeof kIntegers / sizeof kIntegers[0])];
        b_->Word(VM_Word(OP_PUSH, type, 0, 0, true));
        switch (type) {
        case VMT_DOUBLE: b_->Double(d); break;
        case VMT_FLOAT: b_->Float(std::isfinite(d) && std::fabs(d) < 3e38 ? float(d) : float(d > 0 ? 1e38 : -1e38)); break;
        case VMT_INT32: b_->Int32(int32_t(n)); break;
        case VMT_INT64: b_->Int64(n); break;
        default: b_->Bool((k & 1) != 0); break;  // a typed bool is 0 or 1 as the compiler writes it
        }
        slots_.push_back(SizeOf(type));
    }
    // A typed int32 constant.
    void PushInt(int32_t n)
    {
        b_->Word(VM_Word(OP_PUSH, VMT_INT32, 0, 0, true));
        b_->Int32(n);
        slots_.push_back(4);
    }
    // A global of a kind that owns nothing (globals 0 to 7, set by FuzzVMExec_Run).
    void PushGlobal()
    {
        b_->Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-5), true));
        b_->Word(uint32_t(100000 + in_.Byte() % 8) | kRefBits);
        slots_.push_back(16);
    }
    // Drops the top slot, or every slot above depth.
    void Pop()
    {
        b_->Word(VM_Word(OP_POP_NULL, TypeOf(slots_.back())));
        slots_.pop_back();
    }
    void PopAll(size_t depth)
    {
        while (slots_.size() > depth)
            Pop();
    }

    // A two-operand instruction over the top two slots.
    void Binary()
    {
        static const uint32_t kOps[] = {OP_MUL, OP_DIV, OP_REM, OP_MOD, OP_ADD, OP_SUB, OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR};
        const uint32_t op = kOps[in_.Byte() % 11];
        const uint32_t right = TypeOf(slots_[slots_.size() - 1]), left = TypeOf(slots_[slots_.size() - 2]);
        b_->Word(VM_Word(op, right, left) | ((in_.Byte() & 1) ? 0x8000u : 0u));
        slots_.pop_back();
        slots_.pop_back();
        // The result slot by the pair alone (as the handlers place it).
        const bool bitwise = op >= OP_AND;
        const uint32_t pair = left * 16 + right;
        int32_t size = 0;
        if (left == VMT_VARIABLE || right == VMT_VARIABLE)
            size = (left == VMT_BOOL || right == VMT_BOOL) ? ((op == OP_AND || op == OP_OR) ? 16 : 0)
                   : (left == VMT_FLOAT || right == VMT_FLOAT) ? 0
                                                              : 16;
        else if (pair == 0x22 || (pair == 0x44 && bitwise))
            size = 4;
        else if (pair == 0x00 || pair == 0x02 || pair == 0x03 || pair == 0x20 || pair == 0x23 || pair == 0x30 ||
                 pair == 0x32 || pair == 0x33)
            size = 8;
        // Without a slot the handler reports and the run ends; the generator goes on as if
        // nothing was pushed (nothing after it runs).
        if (size)
            slots_.push_back(size);
    }
    // DoNeg or DoNot in place, or a conversion to a target (strings made and used at once).
    void Unary()
    {
        const uint32_t from = TypeOf(slots_.back());
        switch (in_.Byte() % 4) {
        case 0: b_->Word(VM_Word(OP_NEG, from)); return;
        case 1: b_->Word(VM_Word(OP_NOT, from)); return;
        case 2: {
            const uint32_t to = in_.Byte() % 6;  // double .. variable
            b_->Word(VM_Word(OP_CONV, from, to));
            slots_.back() = SizeOf(to);
            return;
        }
        default: {
            b_->Word(VM_Word(OP_CONV, from, VMT_STRING));
            const uint32_t to = in_.Byte() % 6;
            b_->Word(VM_Word(OP_CONV, VMT_STRING, to));
            if (to == VMT_VARIABLE)  // a string value: dropped at once
                b_->Word(VM_Word(OP_POP_NULL, VMT_VARIABLE));
            if (to == VMT_VARIABLE)
                slots_.pop_back();
            else
                slots_.back() = SizeOf(to);
            return;
        }
        }
    }
    // String computations whose strings are made and used up in one go: concatenation of two
    // constants, and a short repetition, each converted to a number.
    void Strings()
    {
        const int32_t a = int32_t(in_.Byte() % 4), c = int32_t(in_.Byte() % 4);
        if (in_.Byte() & 1) {
            for (int32_t s : {a, c}) {
                b_->Word(VM_Word(OP_PUSH, VMT_STRING, 0, 0, true));
                b_->Int32(s);
            }
            b_->Word(VM_Word(OP_ADD, VMT_STRING, VMT_STRING));
            b_->Word(VM_Word(OP_CONV, VMT_STRING, VMT_DOUBLE));
        } else {
            PushInt(int32_t(in_.Byte() % 9) - 2);
            slots_.pop_back();
            b_->Word(VM_Word(OP_PUSH, VMT_STRING, 0, 0, true));
            b_->Int32(a);
            b_->Word(VM_Word(OP_CONV, VMT_STRING, VMT_VARIABLE));
            b_->Word(VM_Word(OP_MUL, VMT_VARIABLE, VMT_INT32));
            b_->Word(VM_Word(OP_CONV, VMT_VARIABLE, VMT_DOUBLE));
        }
        slots_.push_back(8);
    }
    // A with block whose body leaves the stack as it found it.
    void With(int depth)
    {
        PushInt(kTargets[in_.Byte() % (sizeof kTargets / sizeof kTargets[0])]);
        slots_.pop_back();
        const int32_t begin = b_->Used();
        b_->Word(VM_BranchWord(OP_PUSH_ENV, 1));
        const int32_t body = b_->Used();
        const size_t depthBefore = slots_.size();
        Block(depth + 1);
        PopAll(depthBefore);
        const int32_t end = b_->Used();
        b_->Word(VM_BranchWord(OP_POP_ENV, (body - end) / 4));
        b_->Patch(begin, VM_BranchWord(OP_PUSH_ENV, (end - begin) / 4));
    }

    // Up to 24 steps (fewer inside with blocks).
    void Block(int depth)
    {
        const size_t base = slots_.size();
        const int steps = int(in_.Byte() % (depth ? 8 : 24));
        for (int s = 0; s < steps && !in_.Done(); s++) {
            const bool two = slots_.size() >= base + 2, one = slots_.size() >= base + 1;
            switch (in_.Byte() % 9) {
            case 0: PushConstant(TypeOf(4)); break;
            case 1: PushConstant(TypeOf(8)); break;
            case 2: PushGlobal(); break;
            case 3:
            case 4:
                if (two)
                    Binary();
                else
                    PushConstant(TypeOf(8));
                break;
            case 5:
                if (one)
                    Unary();
                break;
            case 6: Strings(); break;
            case 7:
                PushConstant(VMT_INT32);
                b_->Word(0xFFFFFFFFu);  // the array index check
                break;
            default:
                if (depth < 3)
                    With(depth);
                else if (one)
                    Pop();
                break;
            }
        }
    }

    Input& in_;
    VMWriteBuffer* b_ = new VMWriteBuffer(256);
    std::vector<int32_t> slots_;
};
}  // namespace

// The texts of the string constants the generated code uses.
bool FuzzVMExec_Strings(int32_t index, const char** text, int32_t* length)
{
    static const char* const kTexts[] = {"", "ab", "3.5e2x", "-99999999999999999999"};
    if (index < 0 || index >= 4)
        return false;
    *text = kTexts[index];
    *length = int32_t(std::strlen(kTexts[index]));
    return true;
}

int FuzzVMExec_Run(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // Globals 0 to 7: values that own nothing, of every such kind.
    RValue values[8] = {{{std::numeric_limits<double>::quiet_NaN()}, 0, VALUE_NUMBER},
                        {{-1.0}, 0, VALUE_NUMBER},
                        {{0.0}, 0, VALUE_INT32},
                        {{0.0}, 0, VALUE_INT64},
                        {{1.0}, 0, VALUE_BOOL},
                        {{0.0}, 0, VALUE_UNDEFINED},
                        {{0.0}, 0, VALUE_NULL},
                        {{1e300}, 0, VALUE_NUMBER}};
    values[2].v64 = 0;
    values[2].v32 = INT32_MIN;
    values[3].v64 = INT64_MIN;
    for (int32_t k = 0; k < 8; k++)
        Variable_SetGlobalSlot(100000 + k, ARRAY_INDEX_WHOLE, &values[k]);

    Input in{data, size};
    Generator g(in);
    CCode code;
    code.name = "fuzz";
    code.vmBuffer = g.Build();
    // The generator keeps the slot discipline, so the stack-type check must keep its code.
    if (const char* why = VM_PrepareCode(static_cast<VMBuffer*>(code.vmBuffer), "fuzz")) {
        std::fprintf(stderr, "generated code refused: %s\n", why);
        std::abort();
    }
    VM_SetStringLookup(FuzzVMExec_Strings);
    RValue result{{0.0}, 0, VALUE_UNDEFINED};
    VM_ExecuteCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    rvalue_destroy(&result);
    Error_SetCodeErrorFlag(false);
    return 0;
}

#ifdef SQ_FUZZ_VM_EXEC_ENTRY
#include "object/game_settings.h"
#include "object/object_area.h"
#include "vm/vm_exec.h"

// The objects area and the interpreter, errors continued and not shown.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_ObjectSettings = ObjectGameSettings{};
    g_ObjectSettings.instanceVarCount = 4;
    g_ObjectSettings.globalVarCount = 8;
    Error_SetHeadless(true);
    Error_SetReportsSuppressed(true);
    Error_SetContinueMode(true);
    ObjectArea_Init();
    Variable_CreateGlobalObject();
    VM_Init();
    return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVMExec_Run(data, size); }
#endif
