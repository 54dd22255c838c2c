// Vertex builder throughput (vertices per second) of a 36-byte format (position, normal,
// colour, texture coordinates): the typed native entries, the fast and the validating
// builtins through the dispatcher, against a plain memcpy of the same bytes, same run.
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
constexpr int kVertices = 10000;

// The format and one vertex buffer, made once.
struct Setup {
    int format, vb;
    int32_t begin, end, position, normal, colour, texcoord;
    Setup()
    {
        RegisterVertexBuiltins();
        VertexFormat_BuildBegin();
        VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, true);
        VertexFormat_BuildAdd(kVertexFloat3, kUsageNormal, true);
        VertexFormat_BuildAdd(kVertexColour, kUsageColour, true);
        VertexFormat_BuildAdd(kVertexFloat2, kUsageTexcoord, true);
        format = VertexFormat_BuildEnd();
        vb = vertex_buffer_new(kVertices * 36);
        find_function("vertex_begin", &begin);
        find_function("vertex_end", &end);
        find_function("vertex_position_3d", &position);
        find_function("vertex_normal", &normal);
        find_function("vertex_colour", &colour);
        find_function("vertex_texcoord", &texcoord);
    }
};
Setup& TheSetup()
{
    static Setup s;
    return s;
}

// A number value.
RValue Number(double d) { return RValue{{d}, 0, VALUE_NUMBER}; }

// Writes kVertices vertices through the typed native entries.
void BM_VertexNative(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        vertex_begin_native(s.vb, s.format);
        for (int i = 0; i < kVertices; ++i) {
            vertex_position_3d_native(s.vb, float(i), 1.0f, 2.0f);
            vertex_normal_native(s.vb, 0.0f, 0.0f, 1.0f);
            vertex_colour_native(s.vb, 0xFFFFFF, 1.0f);
            vertex_texcoord_native(s.vb, 0.5f, 0.25f);
        }
        vertex_end_native(s.vb);
        benchmark::DoNotOptimize(vertex_buffer_get(s.vb)->data);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Writes kVertices vertices through the builtin dispatcher, validating or fast forms.
void WriteThroughBuiltins(benchmark::State& state, bool validating)
{
    Setup& s = TheSetup();
    SetVertexWriterMode(validating);
    RValue handle = Number(s.vb), fmt = Number(s.format);
    RValue a = Number(1.0), b = Number(0.5), c = Number(double(0xFFFFFF));
    RValue* beginArgs[] = {&handle, &fmt};
    RValue* endArgs[] = {&handle};
    RValue* three[] = {&handle, &a, &b, &a};
    RValue* colourArgs[] = {&handle, &c, &a};
    RValue* two[] = {&handle, &b, &b};
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    for (auto _ : state) {
        Call_BuiltinFunction(nullptr, nullptr, &result, 2, s.begin, beginArgs);
        for (int i = 0; i < kVertices; ++i) {
            Call_BuiltinFunction(nullptr, nullptr, &result, 4, s.position, three);
            Call_BuiltinFunction(nullptr, nullptr, &result, 4, s.normal, three);
            Call_BuiltinFunction(nullptr, nullptr, &result, 3, s.colour, colourArgs);
            Call_BuiltinFunction(nullptr, nullptr, &result, 3, s.texcoord, two);
        }
        Call_BuiltinFunction(nullptr, nullptr, &result, 1, s.end, endArgs);
        benchmark::DoNotOptimize(vertex_buffer_get(s.vb)->data);
    }
    SetVertexWriterMode(true);
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_VertexFastBuiltins(benchmark::State& state) { WriteThroughBuiltins(state, false); }
void BM_VertexValidatingBuiltins(benchmark::State& state) { WriteThroughBuiltins(state, true); }

// The baseline: the same bytes copied with memcpy.
void BM_VertexMemcpy(benchmark::State& state)
{
    std::vector<unsigned char> src(size_t(kVertices) * 36, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
}  // namespace

BENCHMARK(BM_VertexMemcpy);
BENCHMARK(BM_VertexNative);
BENCHMARK(BM_VertexFastBuiltins);
BENCHMARK(BM_VertexValidatingBuiltins);
