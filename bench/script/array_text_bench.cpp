// bench/script/array_text_bench.cpp: String() of a 1,000,000-element Array whose elements are
// all holes against one whose elements are all present (undefined, which joins as nothing
// too), so the ratio shows what a hole costs beyond an element: a read that walks the
// prototype chain and finds no name there.
#include "core/error.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/object_area.h"
#include "object/object_base.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <benchmark/benchmark.h>

namespace {
constexpr double kElements = 1000000;

// The script runtime over a fresh objects area, for the benchmark's run.
struct ArrayTextWorld {
    ArrayTextWorld()
    {
        g_ObjectSettings = ObjectGameSettings{};
        g_ObjectSettings.instanceVarCount = 16;
        g_ObjectSettings.globalVarCount = 8;
        Error_SetHeadless(true);
        ObjectArea_Init();
        JS_RuntimeInit(Variable_CreateGlobalObject());
        JS_GlobalInit();
    }
    ~ArrayTextWorld()
    {
        JS_RuntimeShutdown();
        ObjectArea_Shutdown();
    }
};

// new Array(n): n holes; with filled, every element then set to undefined.
RValue MakeArray(bool filled)
{
    RValue length{{kElements}, 0, VALUE_NUMBER}, array = JS_Undefined();
    JS_ArrayConstruct(&array, nullptr, nullptr, 1, &length);
    if (filled) {  // cut to nothing, then lengthened: the new elements are undefined
        QXObjectBase* storage = JS_ArrayStorage(array.pObj);
        JS_ArrayStorageSetLength(storage, 0);
        JS_ArrayStorageSetLength(storage, uint32_t(kElements));
    }
    return array;
}

void Run(benchmark::State& state, bool holes)
{
    ArrayTextWorld world;
    const RValue array = MakeArray(!holes);
    for (auto _ : state) {
        RValue text = JS_Unset();
        F_JS_ToString(&text, &array);
        benchmark::DoNotOptimize(text.pStr);
        rvalue_destroy(&text);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kElements));
}

void BM_StringOfArrayWithHoles(benchmark::State& state) { Run(state, true); }
void BM_StringOfArrayWithoutHoles(benchmark::State& state) { Run(state, false); }
}  // namespace

BENCHMARK(BM_StringOfArrayWithoutHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringOfArrayWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
