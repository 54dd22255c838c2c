// bench/ds/ds_bench.cpp: the containers and text builtins against the C++ library in the same
// run: ds_map insert and find against std::unordered_map, ds_list append and sort against
// std::vector with std::stable_sort, and 1 MB string concatenation and string_replace_all against
// std::string.
#include "core/builtin_table.h"
#include "core/mem.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "core/value_ops.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/math_builtins.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Entry count shared by the map and list benchmarks, so the two runs of a pair do the same amount
// of work and their times compare directly.
constexpr int kValues = 100000;

// The same pseudo-random numbers for every container (the allocator set up as the engine
// starts it).
std::vector<double> Numbers()
{
    MemInit();
    // Seeding again on each call keeps the numbers independent of which benchmarks ran before, or
    // were filtered out.
    Random_SetSeed(42);
    std::vector<double> v(kValues);
    for (double& d : v)
        d = Random_Real(1e6);
    return v;
}

void BM_DsMapInsertFind(benchmark::State& state)
{
    std::vector<double> keys = Numbers();
    for (auto _ : state) {
        // The map is created and destroyed inside the timed loop, so growth and teardown count
        // here as they do in the baseline.
        CDS_Map m;
        for (double k : keys) {
            RValue key = {{k}, 0, VALUE_NUMBER};
            m.Add(&key, &key);
        }
        double sum = 0;
        for (double k : keys) {
            RValue key = {{k}, 0, VALUE_NUMBER};
            // The result is used without a null test because each key looked up was added just
            // above from the same vector.
            sum += m.Find(&key)->value.val;
        }
        // Using the sum keeps the compiler from dropping the look-ups as dead code.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DsMapInsertFind)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapInsertFind(benchmark::State& state)
{
    std::vector<double> keys = Numbers();
    for (auto _ : state) {
        std::unordered_map<double, double> m;
        // emplace keeps the first entry when a number repeats; as the value equals the key, the
        // sum is the same either way.
        for (double k : keys)
            m.emplace(k, k);
        double sum = 0;
        for (double k : keys)
            sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StdUnorderedMapInsertFind)->Unit(benchmark::kMillisecond);

// Text keys, as event payloads and save data use them.
void BM_DsMapTextKeys(benchmark::State& state)
{
    // This benchmark does not go through Numbers(), so it has to set up the allocator itself
    // before making strings.
    MemInit();
    std::vector<RValue> keys(kValues);
    // The keys run from key_0 to key_99999, all distinct, and are built before timing starts.
    for (int i = 0; i < kValues; ++i)
        RValue_InitString(&keys[i], ("key_" + std::to_string(i)).c_str());
    for (auto _ : state) {
        CDS_Map m;
        for (RValue& k : keys)
            m.Add(&k, &k);
        int found = 0;
        for (RValue& k : keys)
            found += m.Find(&k) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    for (RValue& k : keys)
        rvalue_destroy(&k);
}
BENCHMARK(BM_DsMapTextKeys)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapTextKeys(benchmark::State& state)
{
    std::vector<std::string> keys(kValues);
    for (int i = 0; i < kValues; ++i)
        keys[i] = "key_" + std::to_string(i);
    for (auto _ : state) {
        // Both key and value are copied as texts of at most 9 characters, which common std::string
        // implementations hold without a heap block.
        std::unordered_map<std::string, std::string> m;
        for (const std::string& k : keys)
            m.emplace(k, k);
        int found = 0;
        for (const std::string& k : keys)
            found += m.find(k) != m.end();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StdUnorderedMapTextKeys)->Unit(benchmark::kMillisecond);

void BM_DsListAppendSort(benchmark::State& state)
{
    std::vector<double> values = Numbers();
    for (auto _ : state) {
        // A fresh list is filled from the unsorted values each time; sorting one kept list would
        // meet already sorted input from the second iteration on.
        CDS_List l;
        for (double d : values) {
            RValue v = {{d}, 0, VALUE_NUMBER};
            l.Add(&v);
        }
        l.Sort(true);
        benchmark::DoNotOptimize(l.Get(0));
    }
}
BENCHMARK(BM_DsListAppendSort)->Unit(benchmark::kMillisecond);

void BM_StdVectorAppendStableSort(benchmark::State& state)
{
    std::vector<double> values = Numbers();
    for (auto _ : state) {
        // Nothing is reserved, so regrowth during the appends is part of the measured time.
        std::vector<double> v;
        for (double d : values)
            v.push_back(d);
        std::stable_sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_StdVectorAppendStableSort)->Unit(benchmark::kMillisecond);

// A 4 KB chunk of text with some two-byte characters.
std::string Chunk()
{
    std::string chunk;
    // The sentence is 46 bytes and is added whole, so the chunk stops at 90 repeats, 4140 bytes,
    // slightly over 4 KB.
    while (chunk.size() < 4096)
        chunk += "the quick brown fox jumps over the lazy d\xC3\xB6g; ";
    return chunk;
}

// Builds 1 MB the way a script does, s += chunk, 256 times.
void BM_ValueConcat1MB(benchmark::State& state)
{
    RValue chunk = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_InitString(&chunk, Chunk().c_str());
    for (auto _ : state) {
        RValue s = {{0.0}, 0, VALUE_UNDEFINED};
        RValue_InitString(&s, "");
        for (int i = 0; i < 256; ++i)
            rvalue_add_assign(&s, &chunk);
        benchmark::DoNotOptimize(s.pStr->m_length);
        rvalue_destroy(&s);
    }
    rvalue_destroy(&chunk);
}
BENCHMARK(BM_ValueConcat1MB)->Unit(benchmark::kMillisecond);

void BM_StdStringConcat1MB(benchmark::State& state)
{
    std::string chunk = Chunk();
    for (auto _ : state) {
        std::string s;
        // The text ends at 256 * 4140 = 1059840 bytes, but each step copies everything so far,
        // about 136 MB in total per iteration, so copying dominates.
        for (int i = 0; i < 256; ++i)
            s = s + chunk;  // a new text each time, as script strings are immutable
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringConcat1MB)->Unit(benchmark::kMillisecond);

// string_replace_all("the" -> "a") over 1 MB through the builtin table.
void BM_StringReplaceAll1MB(benchmark::State& state)
{
    RegisterMathBuiltins();
    int32_t index = -1;
    // The name is looked up once, after registration and outside the loop, so only the call
    // through the table is timed.
    find_function("string_replace_all", &index);
    std::string text;
    // 254 chunks give 1051560 bytes; with two matches in each of 90 sentences per chunk, that
    // makes 45720 replacements.
    while (text.size() < (1 << 20))
        text += Chunk();
    RValue args[3] = {{{0.0}, 0, VALUE_UNDEFINED}, {{0.0}, 0, VALUE_UNDEFINED}, {{0.0}, 0, VALUE_UNDEFINED}};
    RValue_InitString(&args[0], text.c_str());
    RValue_InitString(&args[1], "the");
    RValue_InitString(&args[2], "a");
    RValue* ptrs[3] = {&args[0], &args[1], &args[2]};
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    for (auto _ : state) {
        Call_BuiltinFunction(nullptr, nullptr, &result, 3, index, ptrs);
        benchmark::DoNotOptimize(result.pStr->m_length);
    }
    rvalue_destroy(&result);
    for (RValue& a : args)
        rvalue_destroy(&a);
    free_builtins();
}
BENCHMARK(BM_StringReplaceAll1MB)->Unit(benchmark::kMillisecond);

void BM_StdStringReplaceAll1MB(benchmark::State& state)
{
    std::string text;
    while (text.size() < (1 << 20))
        text += Chunk();
    for (auto _ : state) {
        std::string out;
        // One reservation is enough, since each match shrinks from three bytes to one and the
        // output cannot outgrow the input.
        out.reserve(text.size());
        size_t from = 0;
        // Each round copies the gap before a match and then the replacement; from moves past the
        // three matched bytes, so matches never overlap.
        for (size_t at; (at = text.find("the", from)) != std::string::npos; from = at + 3)
            out.append(text, from, at - from).append("a");
        // Copies the tail after the last match, or the whole text if there was none.
        out.append(text, from, std::string::npos);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StdStringReplaceAll1MB)->Unit(benchmark::kMillisecond);

} // namespace
