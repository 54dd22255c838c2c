// bench/game/culling_bench.cpp: the camera's visibility pass (scr_deactivate_far_away_objects)
// over 2,000 mixed level objects in the camera test room, every kind re-tested (the camera moves
// each run), against the same distance and angle tests in a plain C++ loop over an array, same
// run.
#include "bench_game_data.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "runner/room_switch.h"
#include "runner/startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr int kInstances = 2000;
constexpr double kPi = 3.14159265358979;
// The mix: small decor (mushroom 17, small rock 16, big rock 38), critters (butterfly 34) and
// platforms (blocks).
constexpr int32_t kKinds[] = {17, 16, 38, 34, kObjPlatform};

// A position of the mix, the same in both benchmarks.
void Place(int i, double& x, double& y)
{
    uint32_t seed = 2654435761u * uint32_t(i + 1);
    x = 50 + double(seed % 3900);
    y = 50 + double((seed >> 12) % 3900);
}

void HudStandIn(QXObjectBase*, QXObjectBase*) {}
const CompiledCodeEntry kHudStandIn = {"obj_hud stand-in", HudStandIn, nullptr};

// The room's HUD does nothing: the pass does not read it, and its Room Start needs what the
// game's start sets (the save slot's file name and the texts), which this room never runs.
void StandInHud()
{
    if (CGameObject* hud = Object_Get(kObjHud))
        for (auto [type, subtype] : {std::pair{EV_CREATE, 0}, {EV_ALARM, 0}, {EV_ALARM, 1}, {EV_STEP, 0}, {EV_STEP, 1},
                                     {EV_OTHER, 4}, {EV_OTHER, 10}, {EV_DRAW, 0}})
            if (CEvent* e = hud->FindEvent(type, subtype); e && e->code)
                e->code->compiled = &kHudStandIn;
}

// The camera test room loaded, started, and filled with the mix; its camera (loaded again when
// another benchmark loaded a game since).
CInstance* Camera()
{
    static int generation = -1;
    static CInstance* camera = nullptr;
    if (generation == BenchGame_Generation())
        return camera;
    camera = [] {
        BenchGame_StartWithStandIns();
        Code_SetLinkInit(InitCompiledCodeLink);
        std::ifstream in(SQ_BENCH_CAMERA_ROOMS, std::ios::binary);
        bool started = BenchGame_Load(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
        if (started) {  // what the game's start would have set, which the camera reads
            StandInHud();
            Variable_InitGlobalSlots();
            for (int32_t slot : {gv::pause, gv::two_player, gv::is_odd_step, gv::dialog_exists, gv::fov, gv::view_range,
                                 gv::cam_mouse, gv::gp_1, gv::gp_2, gv::hud_exists, gv::effects_vol, gv::gamepad_devices})
                rvalue_set_real(Game_Global(slot), 0);
            for (auto [slot, v] : {std::pair{gv::lag, 1.0}, {gv::ratio, 16.0 / 9}, {gv::width, 1280.0}, {gv::height, 720.0}})
                rvalue_set_real(Game_Global(slot), v);
            for (int32_t slot : {gv::cam_auto_speed, gv::cam_invert, gv::cam_manual_speed})
                rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
        }
        if (!(started && Resources_Prepare() && Run_Start())) {
            std::fprintf(stderr, "bench: the camera room did not start\n");
            return static_cast<CInstance*>(nullptr);
        }
        QXObjectBase* self = Variable_GlobalObject();
        for (int i = 0; i < kInstances; ++i) {
            double x, y;
            Place(i, x, y);
            const double id = Game_NativeReal(bn::instance_create, self, self, {x, y, double(kKinds[i % 5])});
            if (CInstance* made = InstanceIdMap_Find(int32_t(id)))
                Game_SetInstanceReal(made, iv::z, 0);
        }
        CInstance* cam = nullptr;
        Game_With(kObjProjection, self, self, [&cam](QXObjectBase* c, QXObjectBase*) {
            cam = cam ? cam : dynamic_cast<CInstance*>(c);
        });
        if (!cam)
            std::fprintf(stderr, "bench: no camera in room %d (%g heroes %g all)\n", Run_RoomIndex(), Game_NativeReal(bn::instance_number, self, self, {-3.0}),
                         Game_NativeReal(bn::instance_number, self, self, {double(kObjPlayer)}));
        return cam;
    }();
    generation = BenchGame_Generation();
    return camera;
}

// Puts the camera at the room's middle, looking along dir, marked as moved since its last pose.
void Aim(CInstance* cam, double dir)
{
    Game_SetBuiltinReal(cam, bv::x, 2000);
    Game_SetBuiltinReal(cam, bv::y, 2000);
    for (auto [slot, v] : {std::pair{iv::cam_x, 2000.0}, {iv::cam_y, 2000.0}, {iv::cam_z, 100.0},
                           {iv::camera_direction, dir}, {iv::old_cam_dir, dir + 1}, {iv::cam_angle, 1.0},
                           {iv::cam_distance, 144.0}, {iv::top_down, 0.0}, {iv::show_player_view, 1.0}})
        Game_SetInstanceReal(cam, slot, v);
}

// The pass the game runs, every kind re-tested.
void BM_CullingPass(benchmark::State& state)
{
    CInstance* cam = Camera();
    if (!cam) {
        state.SkipWithError("no camera");
        return;
    }
    double dir = 0;
    for (auto _ : state) {
        Aim(cam, dir);
        dir = std::fmod(dir + 7, 360);
        Game_Script(cll_Script_scr_deactivate_far_away_objects, cam, cam);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CullingPass)->Unit(benchmark::kMicrosecond);

// The baseline: the same tests over a plain array: the distance from the eye to the object's box
// (near: seen), the height cut, then the wedge of the point for small objects and the arc of the
// box's corners for blocks.
struct Plain {
    double x, y, z, w, h;
    bool block;
    bool visible;
};
bool InWedge(double px, double py, double cx, double cy, double a1, double a2)
{
    const double ax = cx + std::cos(a1) * 100000, ay = cy - std::sin(a1) * 100000;
    const double bx = cx + std::cos(a2) * 100000, by = cy - std::sin(a2) * 100000;
    const auto side = [](double x1, double y1, double x2, double y2, double x, double y) {
        return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
    };
    const double d1 = side(cx, cy, ax, ay, px, py), d2 = side(ax, ay, bx, by, px, py), d3 = side(bx, by, cx, cy, px, py);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}
void BM_CullingPlainLoop(benchmark::State& state)
{
    std::vector<Plain> objects(kInstances);
    for (int i = 0; i < kInstances; ++i) {
        Place(i, objects[size_t(i)].x, objects[size_t(i)].y);
        objects[size_t(i)].z = 0;
        objects[size_t(i)].w = objects[size_t(i)].h = 64;
        objects[size_t(i)].block = kKinds[i % 5] == kObjPlatform;
    }
    const double range = 20 + std::atan(std::tan(45.0 / 180 * kPi / 2) * 16 / 9) / kPi * 180;
    double dir = 0;
    for (auto _ : state) {
        const double cx = 2000, cy = 2000, camZ = 100;
        for (Plain& o : objects) {
            const double dx = std::max({o.x - cx, 0.0, cx - (o.x + o.w)});
            const double dy = std::max({o.y - cy, 0.0, cy - (o.y + o.h)});
            const double d = std::sqrt(dx * dx + dy * dy);
            if (camZ + 32 < o.z)
                o.visible = false;
            else if (d <= 144)
                o.visible = true;
            else if (!o.block)
                o.visible = InWedge(o.x, o.y, cx, cy, (dir - range) * kPi / 180, (dir + range) * kPi / 180);
            else {
                o.visible = false;
                for (int c = 0; c < 4 && !o.visible; ++c) {
                    const double px = o.x + (c & 1) * o.w, py = o.y + (c >> 1) * o.h;
                    double off = std::fmod(std::atan2(-(py - cy), px - cx) * 180 / kPi - dir + 540, 360) - 180;
                    o.visible = std::fabs(off) <= range;
                }
            }
        }
        benchmark::DoNotOptimize(objects.data());
        dir = std::fmod(dir + 7, 360);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CullingPlainLoop)->Unit(benchmark::kMicrosecond);
}  // namespace
