// bench/game/model_layer_bench.cpp: a model of 1,107 coloured vertices (a hero's size) built
// through the model layer's wrappers, and through the model-script form (what a model script
// runs), against the same vertices written with the engine's vertex natives (the typed entries),
// and for comparison with the vertex builtins through the dispatcher, same run. Each
// build is the whole life of a model: buffer, format, begin, vertices, end, freeze, delete (the
// freeze keeps the buffer in memory here: there is no graphics device).
#include "bench_game_data.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "framework/game_code.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "models/model_form.h"
#include "object/globals.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kVertices = 1107;

// The vertices: positions with 4 decimals, a few colours, alpha 1.
const std::vector<ModelVertex>& Vertices()
{
    static const std::vector<ModelVertex> vertices = [] {
        std::vector<ModelVertex> v;
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) % 130000) / 10000.0 - 6.5;
        };
        for (int i = 0; i < kVertices; ++i)
            v.push_back({next(), next(), next(), double(0x86AEC4 + (i % 5) * 0x010101), 1});
        return v;
    }();
    return vertices;
}
std::span<const ModelVertex> FormVertices() { return Vertices(); }
ModelScratch s_scratch;
const ModelScript kHeroSized = {"cll_Script_bench_model", ModelVariant::Global, gv::mod_x, 4, false, -1, {},
                                FormVertices, nullptr, &s_scratch};

// The compiled game loaded from a data file of its code entries (the link record bound by name).
QXObjectBase* Game()
{
    static int generation = -1;
    if (generation != BenchGame_Generation()) {
        BenchGame_StartHeadless();
        Code_SetLinkInit(InitCompiledCodeLink);
        datafile::Writer w = BenchGame_Writer();
        BenchGame_BuildAndLoad(w);
        generation = BenchGame_Generation();
    }
    return Variable_GlobalObject();
}

// A number value.
RValue Number(double d) { return RValue{{d}, 0, VALUE_NUMBER}; }

// A new buffer through its builtin, begun in a new position-and-colour format; its handle.
int BeginBuffer(QXObjectBase* self)
{
    const int vb = int(Game_CallNumbers(bf::vertex_create_buffer, self, self, {}));
    VertexFormat_BuildBegin();
    VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, true);
    VertexFormat_BuildAdd(kVertexColour, kUsageColour, true);
    vertex_begin_native(vb, VertexFormat_BuildEnd());
    return vb;
}

// Through the wrappers, one call each as a model script makes them.
void BM_ModelThroughWrappers(benchmark::State& state)
{
    QXObjectBase* self = Game();
    const std::vector<ModelVertex>& vertices = Vertices();
    for (auto _ : state) {
        RValue model = Number(0), format = Number(0), scratch = Number(0);
        cll_Script_d3d_model_create_2(self, self, &model, 0, nullptr);
        RValue flags[3] = {Number(0), Number(1), Number(0)};
        RValue* f[3] = {&flags[0], &flags[1], &flags[2]};
        cll_Script_d3d_model_create_format_2(self, self, &format, 3, f);
        RValue kind = Number(4);
        RValue* begin[3] = {&model, &format, &kind};
        cll_Script_d3d_model_primitive_begin_2(self, self, &scratch, 3, begin);
        for (const ModelVertex& v : vertices) {
            RValue a[5] = {Number(v.x), Number(v.y), Number(v.z), Number(v.colour), Number(v.alpha)};
            RValue* args[6] = {&model, &a[0], &a[1], &a[2], &a[3], &a[4]};
            cll_Script_d3d_model_vertex_color_2(self, self, &scratch, 6, args);
        }
        RValue* one[1] = {&model};
        cll_Script_d3d_model_primitive_end_2(self, self, &scratch, 1, one);
        cll_Script_d3d_model_destroy_2(self, self, &scratch, 1, one);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ModelThroughWrappers)->Unit(benchmark::kMicrosecond);

// Through the model-script form (a description and its vertex table).
void BM_ModelThroughForm(benchmark::State& state)
{
    QXObjectBase* self = Game();
    for (auto _ : state) {
        RValue result = Number(0), scratch = Number(0);
        ModelForm_Run(kHeroSized, self, self, &result, 0, nullptr);
        RValue* one[1] = {Game_Global(gv::mod_x)};
        cll_Script_d3d_model_destroy_2(self, self, &scratch, 1, one);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ModelThroughForm)->Unit(benchmark::kMicrosecond);

// The baseline: the engine's vertex natives, the buffer and its freeze through the builtins.
void BM_ModelThroughNatives(benchmark::State& state)
{
    QXObjectBase* self = Game();
    const std::vector<ModelVertex>& vertices = Vertices();
    for (auto _ : state) {
        const int vb = BeginBuffer(self);
        for (const ModelVertex& v : vertices) {
            vertex_position_3d_native(vb, float(v.x), float(v.y), float(v.z));
            vertex_colour_native(vb, int32_t(v.colour), float(v.alpha));
        }
        vertex_end_native(vb);
        Game_CallNumbers(bf::vertex_freeze, self, self, {double(vb)});
        Game_CallNumbers(bf::vertex_delete_buffer, self, self, {double(vb)});
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ModelThroughNatives)->Unit(benchmark::kMicrosecond);

// For comparison: the same vertices through the vertex builtins by the dispatcher, as compiled
// code calls a builtin (the once-per-model calls as above).
void BM_ModelThroughVertexBuiltins(benchmark::State& state)
{
    QXObjectBase* self = Game();
    const std::vector<ModelVertex>& vertices = Vertices();
    int32_t position = -1, colour = -1;
    find_function("vertex_position_3d", &position);
    find_function("vertex_colour", &colour);
    for (auto _ : state) {
        const int vb = BeginBuffer(self);
        RValue model = Number(vb), scratch = Number(0);
        for (const ModelVertex& v : vertices) {
            RValue a[5] = {Number(v.x), Number(v.y), Number(v.z), Number(v.colour), Number(v.alpha)};
            RValue* p[4] = {&model, &a[0], &a[1], &a[2]};
            Call_BuiltinFunction(self, self, &scratch, 4, position, p);
            RValue* c[3] = {&model, &a[3], &a[4]};
            Call_BuiltinFunction(self, self, &scratch, 3, colour, c);
        }
        vertex_end_native(vb);
        Game_CallNumbers(bf::vertex_freeze, self, self, {double(vb)});
        Game_CallNumbers(bf::vertex_delete_buffer, self, self, {double(vb)});
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ModelThroughVertexBuiltins)->Unit(benchmark::kMicrosecond);
}  // namespace
