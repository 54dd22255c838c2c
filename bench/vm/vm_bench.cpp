// bench/vm/vm_bench.cpp: the interpreter against compiled code in the same run: a loop of
// 1,000,000 additions and comparisons (sum += i; i += 1; while i < 1000000) as bytecode run by
// VM_ExecuteCode, and the same loop as a compiled code entry over values. Also preparation of
// a long code (1,000 statements with branches and with blocks) against its stack-type check
// alone: the check's share of preparation.
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "core/value_ops.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/object_area.h"
#include "vm/vm_buffer.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int32_t kLoops = 1000000;
constexpr int32_t kLocalSum = 100000, kLocalI = 100001;
constexpr uint32_t kRefBits = 0x80000000u | 0x20000000u;  // no index, target in the word

// The loop as compiled code writes it: values in locals, the value operations.
RValue s_sum{{0.0}, 0, VALUE_NUMBER};
void CompiledLoop(QXObjectBase*, QXObjectBase*)
{
    RValue sum{{0.0}, 0, VALUE_NUMBER}, i{{0.0}, 0, VALUE_NUMBER};
    do {
        rvalue_add_assign(&sum, &i);
        rvalue_add_assign_int(&i, 1);
    } while (rvalue_real(&i) < kLoops);
    rvalue_assign(&s_sum, &sum);
}
const CompiledCodeEntry kCompiled = {"loop", CompiledLoop, nullptr};

// The same loop as bytecode over two locals.
CCode* MakeBytecodeLoop()
{
    auto* b = new VMWriteBuffer(256);
    const auto read = [b](int32_t id) {
        b->Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-7), true));
        b->Word(uint32_t(id) | kRefBits);
    };
    const auto store = [b](int32_t id) {
        b->Word(VM_Word(OP_POP, VMT_VARIABLE, VMT_VARIABLE, uint16_t(-7), true));
        b->Word(uint32_t(id) | kRefBits);
    };
    const auto pushInt = [b](int32_t n) {
        b->Word(VM_Word(OP_PUSH, VMT_INT32, 0, 0, true));
        b->Int32(n);
    };
    for (int32_t id : {kLocalSum, kLocalI}) {
        pushInt(0);
        b->Word(VM_Word(OP_CONV, VMT_INT32, VMT_VARIABLE));
        store(id);
    }
    const int32_t loop = b->Used();
    read(kLocalSum);
    read(kLocalI);
    b->Word(VM_Word(OP_ADD, VMT_VARIABLE, VMT_VARIABLE));
    store(kLocalSum);
    read(kLocalI);
    pushInt(1);
    b->Word(VM_Word(OP_ADD, VMT_INT32, VMT_VARIABLE));
    store(kLocalI);
    read(kLocalI);
    pushInt(kLoops);
    b->Word(VM_Word(OP_COMPARE, VMT_INT32, VMT_VARIABLE, 1 << 8));  // less than
    const int32_t branch = b->Used();
    b->Word(VM_BranchWord(OP_BRANCH_TRUE, (loop - branch) / 4));
    read(kLocalSum);
    b->Word(VM_Word(OP_RET, VMT_VARIABLE));
    b->localCount = 2;
    CCode* code = new CCode();
    code->name = "loop";
    code->vmBuffer = b;
    code->localCount = 2;
    return code;
}

// The area and the interpreter, once.
void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    g_ObjectSettings = ObjectGameSettings{};
    g_ObjectSettings.instanceVarCount = 4;
    g_ObjectSettings.globalVarCount = 4;
    Error_SetHeadless(true);
    ObjectArea_Init();
    VM_Init();
}

void BM_LoopCompiled(benchmark::State& state)
{
    for (auto _ : state) {
        kCompiled.code(nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    if (s_sum.val != double(kLoops) * (kLoops - 1) / 2)
        state.SkipWithError("the compiled loop gave a wrong sum");
    state.SetItemsProcessed(state.iterations() * kLoops);
}
BENCHMARK(BM_LoopCompiled)->Unit(benchmark::kMillisecond);

void BM_LoopBytecode(benchmark::State& state)
{
    Start();
    CCode* code = MakeBytecodeLoop();
    RValue result{{0.0}, 0, VALUE_NUMBER};
    for (auto _ : state) {
        VM_ExecuteCode(code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    if (result.val != double(kLoops) * (kLoops - 1) / 2)
        state.SkipWithError("the bytecode loop gave a wrong sum");
    rvalue_destroy(&result);
    delete code;
    state.SetItemsProcessed(state.iterations() * kLoops);
}
BENCHMARK(BM_LoopBytecode)->Unit(benchmark::kMillisecond);

// A long code: statements of locals read, added, compared, stored under an if, and a with
// block over self around a store.
VMWriteBuffer* MakeLongCode(int32_t statements)
{
    auto* b = new VMWriteBuffer(1 << 16);
    for (int32_t k = 0; k < statements; k++) {
        b->Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-7), true));
        b->Word(uint32_t(kLocalSum) | kRefBits);
        b->Word(VM_Word(OP_PUSH, VMT_INT32, 0, 0, true));
        b->Int32(k);
        b->Word(VM_Word(OP_COMPARE, VMT_INT32, VMT_VARIABLE, 1 << 8));
        const int32_t branch = b->Used();
        b->Word(0);
        b->Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-7), true));
        b->Word(uint32_t(kLocalI) | kRefBits);
        b->Word(VM_Word(OP_PUSH_IMMEDIATE, VMT_INT16, 0, 1));
        b->Word(VM_Word(OP_ADD, VMT_INT32, VMT_VARIABLE));
        b->Word(VM_Word(OP_POP, VMT_VARIABLE, VMT_VARIABLE, uint16_t(-7), true));
        b->Word(uint32_t(kLocalI) | kRefBits);
        b->Patch(branch, VM_BranchWord(OP_BRANCH_FALSE, (b->Used() - branch) / 4));
        b->Word(VM_Word(OP_PUSH_IMMEDIATE, VMT_INT16, 0, uint16_t(-1)));
        const int32_t with = b->Used();
        b->Word(0);
        const int32_t body = b->Used();
        b->Word(VM_Word(OP_PUSH_LOCAL, VMT_VARIABLE, 0, 0, true));
        b->Word(uint32_t(kLocalSum));
        b->Word(VM_Word(OP_POP_NULL, VMT_VARIABLE));
        b->Patch(with, VM_BranchWord(OP_PUSH_ENV, (b->Used() - with) / 4));
        b->Word(VM_BranchWord(OP_POP_ENV, (body - b->Used()) / 4));
    }
    b->Word(VM_Word(OP_EXIT, VMT_INT32));
    b->localCount = 2;
    return b;
}

// The whole preparation of the long code.
void BM_PrepareLongCode(benchmark::State& state)
{
    Start();
    VMWriteBuffer* b = MakeLongCode(1000);
    for (auto _ : state) {
        b->Unprepare();
        if (VM_PrepareCode(b, "long"))
            state.SkipWithError("the long code was refused");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * b->size);
    delete b;
}
BENCHMARK(BM_PrepareLongCode)->Unit(benchmark::kMicrosecond);

// Its stack-type check alone (the rest of preparation is the difference).
void BM_StackCheckLongCode(benchmark::State& state)
{
    Start();
    VMWriteBuffer* b = MakeLongCode(1000);
    if (VM_PrepareCode(b, "long"))
        state.SkipWithError("the long code was refused");
    int32_t offset = 0;
    char why[256];
    for (auto _ : state) {
        if (!VM_CheckStackTypes(b, &offset, why, sizeof why))
            state.SkipWithError(why);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * b->size);
    delete b;
}
BENCHMARK(BM_StackCheckLongCode)->Unit(benchmark::kMicrosecond);
}  // namespace

