// bench/object/object_bench.cpp: event dispatch per instance for a step pass over 10,000
// instances against a plain loop of C++ calls over the same instances; variable reads and
// writes by id (builtin x, an instance slot) against direct field access.
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_area.h"
#include "object/object_lists.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kInstances = 10000;
int64_t g_Sink = 0;  // written through an indirect call, so the work is kept

// The step handler: a token amount of work on the instance.
void StepHandler(QXObjectBase* self, QXObjectBase*) { g_Sink += static_cast<CInstance*>(self)->i_id; }

const CompiledCodeEntry kTable[] = {{"gml_Object_bench_Step_0", StepHandler, nullptr}};

// A room of 10,000 instances of one object with a step event.
struct BenchWorld {
    BenchWorld()
    {
        g_ObjectSettings = ObjectGameSettings{};
        g_ObjectSettings.instanceVarCount = 8;
        Error_SetHeadless(true);
        Code_SetCompiledTable(kTable, 1);
        ObjectArea_Init();
        Object_Init();
        Object_Get(Object_Add())->AddEvent(EV_STEP, 0, 0);
        Object_Lists_Build();
        for (int k = 0; k < kInstances; k++)
            instances.push_back(Instance_Create(0, float(k), 0));
    }
    ~BenchWorld()
    {
        ObjectArea_Shutdown();
        Code_SetCompiledTable(nullptr, 0);
    }
    std::vector<CInstance*> instances;
};

// One step pass through the per-event lists and the dispatcher.
void BM_StepDispatch(benchmark::State& state)
{
    BenchWorld w;
    for (auto _ : state)
        Object_Lists_Dispatch(EV_STEP, 0);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_StepDispatch);

// The baseline: the same handler called directly over the same instances.
void BM_StepPlainCalls(benchmark::State& state)
{
    BenchWorld w;
    void (*volatile handler)(QXObjectBase*, QXObjectBase*) = StepHandler;
    for (auto _ : state)
        for (CInstance* i : w.instances)
            handler(i, i);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_StepPlainCalls);

// x read and written through the registry by id.
void BM_BuiltinVarById(benchmark::State& state)
{
    BenchWorld w;
    CInstance* i = w.instances[0];
    const int32_t id = BuiltinName_Find("x");
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    for (auto _ : state) {
        Variable_GetSelf(i, id, ARRAY_INDEX_WHOLE, &v);
        v.val += 1;
        Variable_SetSelf(i, id, ARRAY_INDEX_WHOLE, &v);
    }
    benchmark::DoNotOptimize(i->i_x);
}
BENCHMARK(BM_BuiltinVarById);

// An instance variable read and written by slot id (property map cell).
void BM_SlotVarById(benchmark::State& state)
{
    BenchWorld w;
    CInstance* i = w.instances[0];
    RValue v{};
    rvalue_set_real(&v, 0);
    Variable_SetSelf(i, 100003, ARRAY_INDEX_WHOLE, &v);
    for (auto _ : state) {
        Variable_GetSelf(i, 100003, ARRAY_INDEX_WHOLE, &v);
        v.val += 1;
        Variable_SetSelf(i, 100003, ARRAY_INDEX_WHOLE, &v);
    }
    benchmark::DoNotOptimize(v.val);
}
BENCHMARK(BM_SlotVarById);

// The baseline: the same read-modify-write on the field directly.
void BM_FieldDirect(benchmark::State& state)
{
    BenchWorld w;
    CInstance* volatile i = w.instances[0];
    for (auto _ : state)
        i->i_x = i->i_x + 1;
}
BENCHMARK(BM_FieldDirect);
}  // namespace
