// bench/core/value_bench.cpp: costs of the value model against plain C++ baselines in the same
// run: value copy/assign/free against a 16-byte struct copy, string concatenation against
// std::string, and a builtin call through the dispatcher against a direct call.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/string_builder.h"
#include "core/value_ops.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A plain 16-byte record, the baseline for value copies.
struct Plain {
    double payload;
    uint32_t flags;
    uint32_t kind;
};

void BM_PlainStructCopy(benchmark::State& state)
{
    Plain src = {1.5, 0, 0};
    Plain dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        dst = src;
        benchmark::DoNotOptimize(&dst);
    }
}
BENCHMARK(BM_PlainStructCopy);

// Copy-constructs and frees a value of one kind (0 number, 1 string, 2 array).
void BM_RValueCopyFree(benchmark::State& state)
{
    RValue src = {{1.5}, 0, VALUE_NUMBER};
    if (state.range(0) == 1)
        RValue_InitString(&src, "a shared text");
    if (state.range(0) == 2) {
        src.kind = VALUE_UNDEFINED;
        RValue one = {{1.0}, 0, VALUE_NUMBER};
        Array_SetElement(&src, &one, 0);
    }
    RValue dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        rvalue_init_copy(&dst, &src);
        benchmark::DoNotOptimize(&dst);
        rvalue_destroy(&dst);
    }
    rvalue_set_undefined(&src);
}
BENCHMARK(BM_RValueCopyFree)->Arg(0)->Arg(1)->Arg(2);

// Assigns a value over another of the same kind (0 number, 1 string).
void BM_RValueAssign(benchmark::State& state)
{
    RValue src = {{2.5}, 0, VALUE_NUMBER};
    RValue dst = {{0.0}, 0, VALUE_NUMBER};
    if (state.range(0) == 1) {
        RValue_InitString(&src, "source");
        RValue_InitString(&dst, "target");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        rvalue_assign(&dst, &src);
        benchmark::DoNotOptimize(&dst);
    }
    rvalue_set_undefined(&src);
    rvalue_set_undefined(&dst);
}
BENCHMARK(BM_RValueAssign)->Arg(0)->Arg(1);

void BM_StdStringConcat(benchmark::State& state)
{
    std::string a = "first part of it", b = "second part";
    for (auto _ : state) {
        std::string r = a + b;
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_StdStringConcat);

void BM_RValueConcat(benchmark::State& state)
{
    RValue a = {{0.0}, 0, VALUE_UNDEFINED}, b = a, r = a;
    RValue_InitString(&a, "first part of it");
    RValue_InitString(&b, "second part");
    for (auto _ : state) {
        rvalue_add(&r, &a, &b);
        benchmark::DoNotOptimize(&r);
    }
    rvalue_set_undefined(&a);
    rvalue_set_undefined(&b);
    rvalue_set_undefined(&r);
}
BENCHMARK(BM_RValueConcat);

// Appends 1000 short texts.
void BM_StdStringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int k = 0; k < 1000; ++k)
            s.append("eight-ch");
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppend);

void BM_StringBuilderAppend(benchmark::State& state)
{
    for (auto _ : state) {
        StringBuilder s;
        for (int k = 0; k < 1000; ++k)
            s.Append("eight-ch");
        benchmark::DoNotOptimize(s.m_buffer);
    }
}
BENCHMARK(BM_StringBuilderAppend);

// The builtin used by the call benchmarks: result = arg0 + arg1.
void BenchAdd(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(result, arg_real(args, 0) + arg_real(args, 1));
}

// The same work as a plain C++ function.
__attribute__((noinline)) double DirectAdd(double a, double b) { return a + b; }

void BM_DirectCall(benchmark::State& state)
{
    double a = 2.0, b = 3.0, r = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        r = DirectAdd(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DirectCall);

void BM_BuiltinDirect(benchmark::State& state)
{
    RValue args[2] = {{{2.0}, 0, VALUE_NUMBER}, {{3.0}, 0, VALUE_NUMBER}};
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    TBuiltinFunction volatile fn = BenchAdd;
    for (auto _ : state) {
        fn(&result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(&result);
    }
}
BENCHMARK(BM_BuiltinDirect);

void BM_CallBuiltinFunction(benchmark::State& state)
{
    free_builtins();
    for (int k = 0; k < 100; ++k)
        register_builtin(("filler" + std::to_string(k)).c_str(), BenchAdd, 2);
    register_builtin("bench_add", BenchAdd, 2);
    int32_t index;
    find_function("bench_add", &index);
    RValue a = {{2.0}, 0, VALUE_NUMBER}, b = {{3.0}, 0, VALUE_NUMBER};
    RValue* args[2] = {&a, &b};
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    for (auto _ : state) {
        Call_BuiltinFunction(nullptr, nullptr, &result, 2, index, args);
        benchmark::DoNotOptimize(&result);
    }
    free_builtins();
}
BENCHMARK(BM_CallBuiltinFunction);

}  // namespace
