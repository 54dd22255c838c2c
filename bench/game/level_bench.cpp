// bench/game/level_bench.cpp: the room start of a summer level with 100 platforms of 3 x 2 cells:
// the grass floor's model set and every platform's Create and Room Start (the fringe baked, 390
// vertices each), then the room end that frees it all; against the same numbers of buffers and
// vertices written with the engine's vertex natives, same run.
#include "bench_game_data.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int32_t kPlatforms = 100, kFloorId = 400001, kFirstPlatformId = 400010;
constexpr int32_t kObjectCount = 63, kObjGrassFloor = 14;

// The game with its objects by index (no events bound: the benchmark runs them) and one
// 1280 x 640 room: a grass floor and 100 platforms (loaded again when another benchmark loaded a
// game since).
bool Level()
{
    static int generation = -1;
    static bool loaded = false;
    if (generation == BenchGame_Generation())
        return loaded;
    loaded = [] {
        BenchGame_StartHeadless();
        Code_SetLinkInit(InitCompiledCodeLink);
        datafile::Writer w = BenchGame_Writer();
        BenchGame_AddObjects(w, kObjectCount);
        datafile::Room room;
        room.name = "rm_level_bench";
        room.width = 1280;
        room.height = 640;
        datafile::RoomInstance floor;
        floor.object = kObjGrassFloor;
        floor.id = kFloorId;
        room.instances.push_back(floor);
        for (int32_t i = 0; i < kPlatforms; ++i) {
            datafile::RoomInstance p;
            p.object = kObjPlatform;
            p.id = kFirstPlatformId + i;
            p.x = 16 + 64 * (i % 10);
            p.y = 16 + 48 * (i / 10);
            p.xscale = 3;
            p.yscale = 2;
            room.instances.push_back(p);
        }
        w.AddRoom(room);
        if (!BenchGame_BuildAndLoad(w))
            return false;
        Variable_InitGlobalSlots();
        for (int32_t slot : {gv::two_player, gv::level_fog, gv::level_snow, gv::level_rain})
            rvalue_set_real(Game_Global(slot), 0);
        if (!(Resources_Prepare() && Run_Start())) {
            std::fprintf(stderr, "bench: the room did not start\n");
            return false;
        }
        return true;
    }();
    generation = BenchGame_Generation();
    return loaded;
}

// The vertex counts of one room start: the set's models, then the platforms' baked fringes.
std::vector<int> s_bufferSizes;

// Room start and end through the game's events.
void BM_LevelRoomStartThroughGame(benchmark::State& state)
{
    if (!Level()) {
        state.SkipWithError("the level room did not start");
        return;
    }
    CInstance* floor = InstanceIdMap_Find(kFloorId);
    std::vector<CInstance*> platforms;
    for (int32_t i = 0; i < kPlatforms; ++i)
        platforms.push_back(InstanceIdMap_Find(kFirstPlatformId + i));
    cll_Object_obj_grass_floor_Create_0(floor, floor);
    for (auto _ : state) {
        cll_Object_obj_grass_floor_Other_4(floor, floor);
        for (CInstance* p : platforms) {
            cll_Object_obj_platform_Create_0(p, p);
            cll_Object_obj_platform_Other_4(p, p);
        }
        if (s_bufferSizes.empty()) {
            for (int i = 0; i < vertex_buffer_table_capacity(); ++i)
                if (const VertexBufferEntry* e = vertex_buffer_get(i))
                    s_bufferSizes.push_back(int(e->vertexCount));
        }
        cll_Object_obj_grass_floor_Other_5(floor, floor);
        for (CInstance* p : platforms)
            cll_Object_obj_platform_Other_5(p, p);
    }
    int vertices = 0;
    for (int n : s_bufferSizes)
        vertices += n;
    state.counters["buffers"] = double(s_bufferSizes.size());
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_LevelRoomStartThroughGame)->Unit(benchmark::kMillisecond);

// The baseline: the same buffers of the same sizes, positions and colours written with the
// natives, frozen, then deleted.
void BM_LevelRoomStartThroughNatives(benchmark::State& state)
{
    if (!Level() || s_bufferSizes.empty()) {
        state.SkipWithError("run BM_LevelRoomStartThroughGame first (the buffer sizes come from it)");
        return;
    }
    QXObjectBase* self = Variable_GlobalObject();
    VertexFormat_BuildBegin();
    VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, true);
    VertexFormat_BuildAdd(kVertexColour, kUsageColour, true);
    const int format = VertexFormat_BuildEnd();
    std::vector<int> buffers(s_bufferSizes.size());
    for (auto _ : state) {
        for (size_t b = 0; b < s_bufferSizes.size(); ++b) {
            const int vb = int(Game_CallNumbers(bf::vertex_create_buffer, self, self, {}));
            vertex_begin_native(vb, format);
            for (int k = 0; k < s_bufferSizes[b]; ++k) {
                vertex_position_3d_native(vb, float(k), float(b), 1.5f);
                vertex_colour_native(vb, 0x2B843D, 1);
            }
            vertex_end_native(vb);
            Game_CallNumbers(bf::vertex_freeze, self, self, {double(vb)});
            buffers[b] = vb;
        }
        for (int vb : buffers)
            Game_CallNumbers(bf::vertex_delete_buffer, self, self, {double(vb)});
    }
}
BENCHMARK(BM_LevelRoomStartThroughNatives)->Unit(benchmark::kMillisecond);
}  // namespace
