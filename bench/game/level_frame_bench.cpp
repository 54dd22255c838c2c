// bench/game/level_frame_bench.cpp: a whole headless frame (main tick: every phase, the draw
// events of each view, injected clock, no sleeping) of the largest world 1 level, 1-8, from the
// game's own data file, in play with one player (one view) and two players (two views), against
// the engine's frame over an empty room, same run. Then every level drawn in a window (SDL's
// offscreen one on Mesa's llvmpipe unless SDL_VIDEODRIVER names another), each frame swapped, at
// its start and at points along its route (tests/routes: level_<w>_<l>.route alone, and
// level_<w>_<l>_two.route with two players where the level has one), each point against its
// floor: every draw of the level's frame (its frozen vertex buffers from their GL buffers, what the
// vertex batch drew from a copy of its vertices) made once, with one plain program reading the
// draw's texture at its texture coordinates, the same matrices, the depth test and the faces culled
// as the frame had them, nothing blended, then a swap; and against a reference frame that is the
// same at every point. At exit a table gives what each level's frame costs a player (the process
// CPU with its GL work waited for, the reference frame's beside it), and in reference frames against
// the kept baseline (level_frame_baseline.txt), its floor and the median level.
#include "bench_game_data.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "graphics/d3d_mode.h"
#include "graphics/graphics_device.h"
#include "graphics/image_codecs.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/surface.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "runner/display_services.h"
#include "runner/run_state.h"
#include "runner/runner_app.h"
#include "support/bench_window.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/code.h"
#include "object/drawn_instance.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/command_line.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/startup.h"
#include "scripts/save/save_notice.h"
#include "sqlevel/level_run.h"
#include "sqroute/route.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
constexpr int32_t kRoomLevel1_8 = kRoomFirstLevel + 7;
constexpr int kLevels = kRoomLastBonus - kRoomFirstLevel + 1;
// The game's window at its usual size.
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
void WindowFrame();
void RecordFrame();
int64_t g_Clock = 0;

// The injected clock: it stands still (the frames never wait; the game reads each frame as one of
// its own pace, as a route is played).
int64_t Now() { return g_Clock; }
void Sleep(int64_t micros) { g_Clock += micros; }

const CompiledCodeEntry kNoCode[] = {{"gml_none", nullptr, nullptr}};
CompiledVariableRef* kNoVariables[] = {nullptr};
CompiledFunctionRef* kNoFunctions[] = {nullptr};

// The empty game's link record.
void EmptyLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 1;
    record->codeTable = kNoCode;
    record->variables = kNoVariables;
    record->functions = kNoFunctions;
}

// One draw of the level's frame as the floor draws it again: the GL buffer and byte offset of
// its positions (a frozen vertex buffer's own, or one holding a copy of the vertex batch's
// vertices), what it draws, where, the faces culled and the depth test as GL held them, and the
// texture on unit 0.
struct FloorDraw {
    uint32_t device = 0;
    intptr_t offset = 0;
    int stride = 0, components = 3, count = 0;
    uint32_t mode = 0;
    float wvp[16];
    int32_t viewport[4];
    bool cull = false, depthTest = false;
    int32_t frontFace = 0;
    int32_t framebuffer = 0;       // the target it drew into (0: the window)
    bool copy = false;             // the application surface drawn onto the window
    intptr_t texcoordOffset = -1;  // byte offset of its two-float texture coordinates, -1 without
    uint32_t texture = 0;          // the texture bound on unit 0 for its draw (0: none)
    std::vector<uint8_t> copied;   // the batch's vertices, until put in a buffer of the floor's own
};
std::vector<FloorDraw> s_floorDraws;
std::vector<uint32_t> s_floorBuffers;  // the floor's own buffers (of the window's context)
bool s_windowOpen = false;
int s_windowedLoads = 0;  // levels loaded in the window by this process

// The floor's own buffers deleted (before their context goes).
void FreeFloorBuffers()
{
    if (!s_floorBuffers.empty())
        Platform_GL()->DeleteBuffers(int32_t(s_floorBuffers.size()), s_floorBuffers.data());
    s_floorBuffers.clear();
    s_floorDraws.clear();
}

// The window closed, for a headless benchmark (a device left over would draw its frames).
void CloseWindow()
{
    if (s_windowOpen) {
        FreeFloorBuffers();
        BenchWindow_Close();
    }
    s_windowOpen = false;
}
// GL_ACTIVE_TEXTURE, GL_CURRENT_PROGRAM, GL_ARRAY_BUFFER_BINDING
constexpr uint32_t kActiveTextureUnit = 0x84E0, kCurrentProgram = 0x8B8D, kArrayBufferBinding = 0x8894;
// GL_FRAMEBUFFER_BINDING
constexpr uint32_t kFramebufferBinding = 0x8CA6;

// The GL calls of a recorded frame: draws and uniform uploads counted, and each draw noted for
// the floor, through a copy of the device's table whose entries note and pass on.
struct GLCounts {
    long draws = 0, uniforms = 0;
    long drawnInstances = 0;  // instances whose draw events drew
    long outOfView = 0;     // draws wholly outside the view volume (every vertex beyond one clip plane)
    long sameUniforms = 0;  // uploads of the values the location already held
    long uploads = 0;       // vertex buffers made or filled during the frame
    double shaded = 0;      // pixels the frame's draws shaded (passed the depth test), over the window's
};
GLCounts s_counts;
PlatformGL s_countingGL{};
const PlatformGL* s_realGL = nullptr;
// The array buffer bound, and each attribute's pointer as last set (with the buffer it reads).
struct AttributeArray {
    uint32_t buffer = 0;
    const void* pointer = nullptr;
    int32_t components = 0, stride = 0;
    uint32_t type = 0;
};
uint32_t s_arrayBuffer = 0;
std::map<uint32_t, AttributeArray> s_attributes;
void NoteBindBuffer(uint32_t target, uint32_t name)
{
    if (target == gl::kArrayBuffer)
        s_arrayBuffer = name;
    s_realGL->BindBuffer(target, name);
}
void NoteAttributePointer(uint32_t index, int32_t components, uint32_t type, uint8_t normalised, int32_t stride, const void* pointer)
{
    s_attributes[index] = {s_arrayBuffer, pointer, components, stride, type};
    s_realGL->VertexAttribPointer(index, components, type, normalised, stride, pointer);
}
// The frozen buffer the engine is drawing (its kept bytes read the positions), and its device's
// functions as they were.
const VertexBuffer* s_drawnBuffer = nullptr;
VertexDevice s_realDevice{};
void NoteBufferDraw(VertexBuffer* vb, int kind, int first, int count, void* texture)
{
    s_drawnBuffer = vb;
    s_realDevice.bufferDraw(vb, kind, first, count, texture);
    s_drawnBuffer = nullptr;
}
bool NoteBufferCreate(VertexBuffer* vb)
{
    ++s_counts.uploads;
    return s_realDevice.bufferCreate(vb);
}
void NoteBufferUpload(VertexBuffer* vb, const void* bytes, size_t n)
{
    ++s_counts.uploads;
    s_realDevice.bufferUpload(vb, bytes, n);
}

// Draws of the recorded frame by the object whose draw event made them (-1: none), and of them
// those wholly outside the view volume.
std::map<int32_t, std::pair<long, long>> s_drawsByObject;
// Each draw of the recorded frame's occlusion query (the pixels it shaded) and its object, and
// the pixels shaded by object.
std::vector<std::pair<uint32_t, int32_t>> s_drawQueries;
std::map<int32_t, double> s_shadedByObject;
std::set<CInstance*> s_drawnInstances;
bool s_drewToSurface = false;  // a draw of the recorded frame went into a framebuffer

// Whether every vertex lies beyond one same plane of the clip volume (wvp column-major).
bool OutsideView(const uint8_t* bytes, int stride, int components, int count, const float* m)
{
    unsigned all = 0x3F;
    for (int v = 0; v < count && all; ++v) {
        float p[3] = {0, 0, 0};
        std::memcpy(p, bytes + size_t(v) * size_t(stride), size_t(std::min(components, 3)) * sizeof(float));
        float c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        const unsigned code = (c[0] < -c[3] ? 1u : 0u) | (c[0] > c[3] ? 2u : 0u) | (c[1] < -c[3] ? 4u : 0u) |
                              (c[1] > c[3] ? 8u : 0u) | (c[2] < -c[3] ? 16u : 0u) | (c[2] > c[3] ? 32u : 0u);
        all &= code;
    }
    return count > 0 && all != 0;
}

void NoteDraw(uint32_t mode, int32_t first, int32_t count)
{
    ++s_counts.draws;
    const PlatformGL& gl = *s_realGL;
    int32_t program = 0;
    gl.GetIntegerv(kCurrentProgram, &program);
    const int32_t position = program ? gl.GetAttribLocation(uint32_t(program), "in_Position") : -1;
    const int32_t texcoord = program ? gl.GetAttribLocation(uint32_t(program), "in_TextureCoord") : -1;
    const auto p = s_attributes.find(uint32_t(position));
    if (count > 0 && p != s_attributes.end() && p->second.type == gl::kFloat) {
        const AttributeArray& a = p->second;
        FloorDraw d;
        d.mode = mode;
        d.count = count;
        d.components = a.components;
        d.stride = a.stride ? a.stride : a.components * 4;
        const intptr_t start = reinterpret_cast<intptr_t>(a.pointer) + intptr_t(first) * d.stride;
        const auto t = s_attributes.find(uint32_t(texcoord));
        const bool textured = texcoord >= 0 && t != s_attributes.end() && t->second.buffer == a.buffer &&
                              t->second.type == gl::kFloat && t->second.components == 2 && t->second.stride == a.stride;
        const intptr_t tex = textured ? reinterpret_cast<intptr_t>(t->second.pointer) - reinterpret_cast<intptr_t>(a.pointer) : -1;
        if (a.buffer) {  // a frozen buffer: drawn from its own GL buffer
            d.device = a.buffer;
            d.offset = start;
            d.texcoordOffset = tex >= 0 ? start + tex : -1;
        } else {  // the batch's memory: copied now
            const auto* bytes = reinterpret_cast<const uint8_t*>(start);
            d.copied.assign(bytes, bytes + size_t(count) * size_t(d.stride));
            d.texcoordOffset = tex >= 0 && tex < d.stride ? tex : -1;
        }
        std::memcpy(d.wvp, g_Matrices[kMatrixWVP], sizeof d.wvp);
        const uint8_t* positions = !a.buffer ? reinterpret_cast<const uint8_t*>(start)
                                   : s_drawnBuffer && s_drawnBuffer->device == a.buffer && s_drawnBuffer->bytes &&
                                           size_t(start) + size_t(count) * size_t(d.stride) <= s_drawnBuffer->byteCount
                                       ? s_drawnBuffer->bytes + start
                                       : nullptr;
        const bool outside = positions && OutsideView(positions, d.stride, d.components, count, d.wvp);
        s_counts.outOfView += outside ? 1 : 0;
        if (g_InstanceBeingDrawn)
            s_drawnInstances.insert(g_InstanceBeingDrawn);
        auto& byObject = s_drawsByObject[g_InstanceBeingDrawn ? g_InstanceBeingDrawn->i_objindex : -1];
        ++byObject.first;
        byObject.second += outside ? 1 : 0;
        int32_t cull = 0, depth = 0, unit = 0, texture = 0;
        gl.GetIntegerv(gl::kViewport, d.viewport);
        gl.GetIntegerv(gl::kCullFace, &cull);
        gl.GetIntegerv(gl::kDepthTest, &depth);
        gl.GetIntegerv(gl::kFrontFace, &d.frontFace);
        gl.GetIntegerv(kFramebufferBinding, &d.framebuffer);
        d.copy = d.framebuffer == 0 && s_drewToSurface;  // the first draw onto the window after the views
        s_drewToSurface = d.framebuffer != 0;
        gl.GetIntegerv(kActiveTextureUnit, &unit);
        gl.ActiveTexture(gl::kTexture0);
        gl.GetIntegerv(gl::kTextureBinding2D, &texture);
        gl.ActiveTexture(uint32_t(unit));
        d.cull = cull != 0;
        d.depthTest = depth != 0;
        d.texture = uint32_t(texture);
        // A frozen buffer drawn again at once in parts (scissored, with other programs) is drawn once.
        const FloorDraw* last = s_floorDraws.empty() ? nullptr : &s_floorDraws.back();
        const bool again = last && d.device && last->device == d.device && last->offset == d.offset && last->count == d.count &&
                           std::memcmp(last->wvp, d.wvp, sizeof d.wvp) == 0 && std::memcmp(last->viewport, d.viewport, sizeof d.viewport) == 0;
        if (!again)
            s_floorDraws.push_back(std::move(d));
    }
    uint32_t query = 0;
    if (gl.GenQueries)
        gl.GenQueries(1, &query);
    if (query) {
        gl.BeginQuery(gl::kSamplesPassed, query);
        s_drawQueries.emplace_back(query, g_InstanceBeingDrawn ? g_InstanceBeingDrawn->i_objindex : -1);
    }
    gl.DrawArrays(mode, first, count);
    if (query)
        gl.EndQuery(gl::kSamplesPassed);
}

// The pixels the recorded frame's draws shaded, by object (-1: none), from their queries (freed).
std::map<int32_t, double> ShadedByObject()
{
    std::map<int32_t, double> shaded;
    const PlatformGL& gl = *Platform_GL();
    for (const auto& [query, object] : s_drawQueries) {
        uint32_t samples = 0;
        gl.GetQueryObjectuiv(query, gl::kQueryResult, &samples);
        gl.DeleteQueries(1, &query);
        shaded[object] += samples;
    }
    s_drawQueries.clear();
    return shaded;
}
// The values each location of each program was last given: an upload of the same values again
// is counted.
std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> s_uniformValues;
void NoteUniform(int32_t location, const void* values, size_t bytes)
{
    ++s_counts.uniforms;
    int32_t program = 0;
    s_realGL->GetIntegerv(kCurrentProgram, &program);
    std::vector<uint8_t>& held = s_uniformValues[{program, location}];
    const auto* v = static_cast<const uint8_t*>(values);
    if (held.size() == bytes && std::memcmp(held.data(), v, bytes) == 0)
        ++s_counts.sameUniforms;
    held.assign(v, v + bytes);
}
void CountUniformInts(int32_t location, int32_t components, int32_t count, const int32_t* values)
{
    NoteUniform(location, values, size_t(components) * size_t(count) * sizeof *values);
    s_realGL->Uniformiv(location, components, count, values);
}
void CountUniformFloats(int32_t location, int32_t components, int32_t count, const float* values)
{
    NoteUniform(location, values, size_t(components) * size_t(count) * sizeof *values);
    s_realGL->Uniformfv(location, components, count, values);
}
void CountUniformMatrices(int32_t location, int32_t dimension, int32_t count, const float* values)
{
    NoteUniform(location, values, size_t(dimension) * size_t(dimension) * size_t(count) * sizeof *values);
    s_realGL->UniformMatrixfv(location, dimension, count, values);
}

// A game of one empty room, started.
bool LoadEmpty()
{
    CloseWindow();
    BenchGame_StartHeadless();  // whatever a benchmark before loaded freed first
    Code_SetLinkInit(EmptyLink);
    datafile::Writer w;
    w.AddCode("gml_none");
    datafile::Room room;
    room.name = "rm_empty";
    w.AddRoom(room);
    return BenchGame_BuildAndLoad(w) && (Variable_InitGlobalSlots(), Resources_Prepare()) && Run_Start();
}

// The game's own data file loaded and started (the logo room's first frames run), turned towards
// the levels as a menu room leaves it: its Room End turns 3D back on (the logo room turned it
// off). In a window the game draws; without one it has no application surface. False, with the
// reason, when it does not start.
bool StartGame(bool windowed, std::string* why)
{
    if (!windowed)
        CloseWindow();
    BenchGame_StartWithStandIns();
    // No sound device: its mixing thread runs on the real clock, and the game's steps that read
    // the sounds' state would follow it, so a route would not reach the same place on every run.
    g_RunnerSettings.noAudio = true;
    Display_SetServices(nullptr);
    if (windowed) {  // as the runner's window: the room drawing keeps the application surface
        Runner_UseWindowDisplay();
        Runner_InstallWindowHooks();
    }
    BenchGame_WatchErrors();
    Code_SetLinkInit(InitCompiledCodeLink);
    std::ifstream in(SQ_BENCH_GAME_DATA, std::ios::binary);
    if (!BenchGame_Load(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}))) {
        *why = "the game data did not load";
        return false;
    }
    if (!windowed)
        replace_builtin("surface_resize", BenchGame_Zero);
    Variable_InitGlobalSlots();
    if (!(Resources_Prepare() && Run_Start())) {
        *why = "the game did not start";
        return false;
    }
    g_MainLoop.frameLimit = false;
    for (int i = 0; i < 3; ++i)
        MainTick();
    cll_Object_obj_menu_Other_5(Variable_GlobalObject(), Variable_GlobalObject());
    return true;
}

// Why a level in play is not as it should be ("" when it is): a fatal error on the way (its HUD's
// Room Start, say), the room left, no HUD, no 3D, saves that failed.
std::string LevelFault(int32_t level)
{
    QXObjectBase* self = Variable_GlobalObject();
    if (!BenchGame_FatalError().empty())
        return "fatal: " + BenchGame_FatalError();
    if (Run_RoomIndex() != level)
        return "the level was left";
    if (Game_NativeReal(bn::instance_number, self, self, {double(kObjHud)}) != 1 || !Game_True(Game_Global(gv::hud_exists)))
        return "the level's HUD did not start";
    if (!GR_D3D_GetEnabled())
        return "the level is not drawn in 3D";
    if (!SaveNotice_Queued().empty())
        return "the game's saves failed: " + SaveNotice_Queued().front().first;
    return "";
}

// The game's own data file in 1-8 as save 1 (and save 2 for player 2), its level-start panel
// closed as its OK closes it, so play runs in one view or two. False, with the reason, when the
// level does not start.
bool LoadLevel1_8Headless(bool twoPlayers, std::string* why)
{
    if (!StartGame(false, why))
        return false;
    for (auto [slot, v] : {std::pair{gv::user, 1.0}, {gv::two_player, twoPlayers ? 1.0 : 0.0}, {gv::p2_save, twoPlayers ? 2.0 : 0.0}})
        rvalue_set_real(Game_Global(slot), v);
    SwitchRoom(kRoomLevel1_8);
    MainTick();
    QXObjectBase* self = Variable_GlobalObject();
    QXObjectBase* ok = nullptr;
    Game_With(kObjButton, self, self, [&ok](QXObjectBase* b, QXObjectBase*) {
        if (Game_ValueEqual(Game_Instance(b, iv::text), Game_Global(gv::str_ok)))
            ok = b;
    });
    if (!ok) {
        *why = BenchGame_FatalError().empty() ? "the level has no level-start panel" : "fatal: " + BenchGame_FatalError();
        return false;
    }
    rvalue_set_real(Game_Instance(ok, iv::pressed), 1);
    cll_Object_obj_button_Other_10(ok, ok);
    for (int i = 0; i < 3; ++i)
        MainTick();
    *why = LevelFault(kRoomLevel1_8);
    return why->empty();
}

// The views drawn this frame.
int VisibleViews()
{
    const CRoom* room = Run_Room();
    int n = 0;
    for (const RoomView& v : room->views)
        n += room->viewsEnabled && v.visible ? 1 : 0;
    return n;
}

// Frames of the main tick in whatever is loaded.
void Frames(benchmark::State& state)
{
    for (auto _ : state)
        MainTick();
    state.counters["instances"] = double(Run_Room()->instances.activeCount);
    state.counters["views"] = VisibleViews();
}

void BM_EmptyRoomFrame(benchmark::State& state)
{
    Time_SetSource(Now, Sleep);
    if (!LoadEmpty()) {
        state.SkipWithError("the empty room did not start");
        return;
    }
    g_MainLoop.frameLimit = false;
    Frames(state);
}
BENCHMARK(BM_EmptyRoomFrame)->Unit(benchmark::kMicrosecond);

void BM_Level1_8Frame(benchmark::State& state)
{
    Time_SetSource(Now, Sleep);
    std::string why;
    if (!LoadLevel1_8Headless(state.range(0) == 2, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Frames(state);
    Time_SetSource(nullptr, nullptr);
}
BENCHMARK(BM_Level1_8Frame)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond);

// A level's short name (1-1 .. 4-8, b-1 .. b-8) by its place (0-39), and its route file in
// tests/routes for one or two players ("" when it has none).
std::string LevelName(int level) { return std::string(1, "1234b"[level / 8]) + "-" + char('1' + level % 8); }
std::string RouteFile(int level, int players)
{
    std::string name = LevelName(level);
    name[1] = '_';
    const std::string path = std::string(SQ_BENCH_ROUTES) + "/level_" + name + (players == 2 ? "_two" : "") + ".route";
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : "";
}
// A route for a level without one: the OK of its start panel, then nothing.
constexpr const char* kStartOnly = "1.5 vk_enter down\n1.6 vk_enter up\n2.0 end\n";

// A level in the window for the players asked, entered as the level select enters it (fresh
// saves with a new save's settings, its world's look) and played by its route up to a point: at 0, just after its
// level-start panel closed; else that percentage of the route's frames. The frames up to there
// are the game's steps alone (no drawing, so no window work); then a few drawn frames settle the
// picture (textures and program variants first used). False, with the reason, when the level
// does not get there.
bool ReachPoint(int level, int players, int at, std::string* why)
{
    Time_SetSource(Now, Sleep);
    if (!StartGame(true, why))
        return false;
    ++s_windowedLoads;
    const int32_t room = kRoomFirstLevel + level;
    LevelRun_Enter(room, players == 2);
    std::string route = kStartOnly;
    if (const std::string file = RouteFile(level, players); !file.empty()) {
        std::ifstream in(file);
        route.assign(std::istreambuf_iterator<char>(in), {});
    }
    const double fps = Run_Room() && Run_Room()->speed > 0 ? Run_Room()->speed : 60;
    std::vector<uint8_t> frames;
    if (!sqroute::Route_Build(route, fps, frames, *why))
        return false;
    const long total = long(frames.size() / sqroute::kRecordSize), target = total * at / 100;
    long run = 0;
    bool shown = false;
    g_RunState.drawEventsEnabled = false;
    LevelRun_PlayRoute(route, fps, *why, [&] {
        const bool open = LevelRun_DialogFlag(iv::level_start);
        shown = shown || open;
        return ++run < target || (at == 0 && !(shown && !open)) || !shown;
    }, nullptr, true);
    g_RunState.drawEventsEnabled = true;
    if (!why->empty())
        return false;
    if (!shown) {
        *why = "the level-start panel never showed";
        return false;
    }
    *why = LevelFault(room);
    if (!why->empty())
        return false;
    for (int i = 0; i < 8; ++i)
        WindowFrame();
    return true;
}

// Opens the window and reaches a point, the benchmark skipped when it does not.
bool WindowedPoint(benchmark::State& state, int level, int players, int at)
{
    CloseWindow();
    s_windowOpen = BenchWindow_Open(state, kWindowWidth, kWindowHeight);
    if (!s_windowOpen)
        return false;
    std::string why;
    if (!ReachPoint(level, players, at, &why)) {
        state.SkipWithError((LevelName(level) + ": " + why).c_str());
        return false;
    }
    return true;
}

// One windowed frame with its draws noted for the floor (in place of those noted before), their
// batch vertices put in buffers of the floor's own, and its draws and uniform uploads counted.
void RecordFrame()
{
    FreeFloorBuffers();
    s_counts = GLCounts{};
    s_attributes.clear();
    s_realGL = g_GRDevice.gl;
    int32_t bound = 0;
    s_realGL->GetIntegerv(kArrayBufferBinding, &bound);
    s_arrayBuffer = uint32_t(bound);
    s_countingGL = *s_realGL;
    s_countingGL.BindBuffer = NoteBindBuffer;
    s_countingGL.VertexAttribPointer = NoteAttributePointer;
    s_countingGL.DrawArrays = NoteDraw;
    s_countingGL.Uniformiv = CountUniformInts;
    s_countingGL.Uniformfv = CountUniformFloats;
    s_countingGL.UniformMatrixfv = CountUniformMatrices;
    s_uniformValues.clear();
    s_realDevice = VertexDevice_Get();
    VertexDevice noting = s_realDevice;
    noting.bufferDraw = NoteBufferDraw;
    noting.bufferCreate = NoteBufferCreate;
    noting.bufferUpload = NoteBufferUpload;
    VertexDevice_Install(&noting);
    g_GRDevice.gl = &s_countingGL;
    // A frame before the recorded one gives each program's uniforms the values they hold when
    // the recorded frame starts.
    WindowFrame();
    s_counts = GLCounts{};
    s_floorDraws.clear();
    s_drawsByObject.clear();
    s_drawnInstances.clear();
    s_drewToSurface = false;
    ShadedByObject();
    WindowFrame();
    g_GRDevice.gl = s_realGL;
    VertexDevice_Install(&s_realDevice);
    s_counts.drawnInstances = long(s_drawnInstances.size());
    s_shadedByObject = ShadedByObject();
    for (const auto& [object, pixels] : s_shadedByObject)
        s_counts.shaded += pixels / (double(kWindowWidth) * kWindowHeight);
    const PlatformGL& gl = *s_realGL;
    for (FloorDraw& d : s_floorDraws)
        if (!d.device) {
            gl.GenBuffers(1, &d.device);
            s_floorBuffers.push_back(d.device);
            gl.BindBuffer(gl::kArrayBuffer, d.device);
            gl.BufferData(gl::kArrayBuffer, intptr_t(d.copied.size()), d.copied.data(), gl::kStaticDraw);
            d.copied = {};
        }
    gl.BindBuffer(gl::kArrayBuffer, s_arrayBuffer);
}

// Process CPU time (every thread: llvmpipe's too), or the calling thread's alone (the game, the
// engine and the GL front end), in seconds.
double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }

// One windowed frame: the main tick between the view's frame begin and its swap.
void WindowFrame()
{
    GLView_BeginRender(false);
    MainTick();
    GLView_EndRender(true);
}

// The floor program, made in the window's GL context: the texel of the buffer's texture at its
// texture coordinates. Its position -1 when it did not link.
struct FloorProgram {
    uint32_t program = 0;
    int32_t position = -1, texcoord = -1, matrix = -1;
    uint32_t surface = 0, colour = 0, depth = 0;  // its own application surface (0: none)
    uint32_t quad = 0, pattern = 0;               // the reference frame's quad and texture
};

// The reference frame: a quad over the whole window drawn a few times with a texture of the
// benchmark's own, the same work at every point, so a point's frame can be read in units of it
// and a machine that slows down for a while slows both alike.
constexpr int kReferenceLayers = 2;
void MakeReference(FloorProgram& f)
{
    const PlatformGL& gl = *Platform_GL();
    std::vector<uint8_t> texels(256 * 256 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8_t((i * 2654435761u) >> 24);
    gl.GenTextures(1, &f.pattern);
    gl.BindTexture(gl::kTexture2D, f.pattern);
    gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), 256, 256, gl::kRgba, gl::kUnsignedByte, texels.data());
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(gl::kLinear));
    gl.BindTexture(gl::kTexture2D, 0);
    const float quad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 3, 0, 1, 1, 0, 3, 3, -1, -1, 0, 0, 0, 1, 1, 0, 3, 3, -1, 1, 0, 0, 3};
    gl.GenBuffers(1, &f.quad);
    gl.BindBuffer(gl::kArrayBuffer, f.quad);
    gl.BufferData(gl::kArrayBuffer, intptr_t(sizeof quad), quad, gl::kStaticDraw);
    gl.BindBuffer(gl::kArrayBuffer, 0);
}

// The floor's own application surface, the size of the engine's: a colour texture and a depth and
// stencil buffer. None while the engine draws without one.
void MakeFloorSurface(FloorProgram& f)
{
    const int32_t app = GR_Surface_Application();
    if (app == kNoAppSurface || !GR_Surface_Exists(app))
        return;
    const int32_t width = GR_Surface_GetWidth(app), height = GR_Surface_GetHeight(app);
    const PlatformGL& gl = *Platform_GL();
    gl.GenTextures(1, &f.colour);
    gl.BindTexture(gl::kTexture2D, f.colour);
    gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), width, height, gl::kRgba, gl::kUnsignedByte, nullptr);
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kLinear));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(gl::kLinear));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, int32_t(gl::kClampToEdge));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, int32_t(gl::kClampToEdge));
    gl.GenRenderbuffers(1, &f.depth);
    gl.BindRenderbuffer(gl::kRenderbuffer, f.depth);
    gl.RenderbufferStorage(gl::kRenderbuffer, gl::kDepth24Stencil8, width, height);
    gl.GenFramebuffers(1, &f.surface);
    gl.BindFramebuffer(gl::kFramebuffer, f.surface);
    gl.FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D, f.colour, 0);
    gl.FramebufferRenderbuffer(gl::kFramebuffer, gl::kDepthStencilAttachment, gl::kRenderbuffer, f.depth);
    if (gl.CheckFramebufferStatus(gl::kFramebuffer) != gl::kFramebufferComplete)
        f.surface = 0;
    gl.BindFramebuffer(gl::kFramebuffer, 0);
    gl.BindRenderbuffer(gl::kRenderbuffer, 0);
    gl.BindTexture(gl::kTexture2D, 0);
}
FloorProgram MakeFloorProgram()
{
    const PlatformGL& gl = *Platform_GL();
    const char* vs = "#version 120\nattribute vec3 in_Position;\nattribute vec2 in_TextureCoord;\n"
                     "uniform mat4 u_wvp;\nvarying vec2 v_texcoord;\n"
                     "void main() { gl_Position = u_wvp * vec4(in_Position, 1.0); v_texcoord = in_TextureCoord; }\n";
    const char* fs = "#version 120\nuniform sampler2D u_texture;\nvarying vec2 v_texcoord;\n"
                     "void main() { gl_FragColor = texture2D(u_texture, v_texcoord); }\n";
    FloorProgram f;
    f.program = gl.CreateProgram();
    for (auto [stage, text] : {std::pair{gl::kVertexShader, vs}, {gl::kFragmentShader, fs}}) {
        const uint32_t shader = gl.CreateShader(stage);
        gl.ShaderSource(shader, text);
        gl.CompileShader(shader);
        gl.AttachShader(f.program, shader);
    }
    gl.LinkProgram(f.program);
    f.position = gl.GetAttribLocation(f.program, "in_Position");
    f.matrix = gl.GetUniformLocation(f.program, "u_wvp");
    f.texcoord = gl.GetAttribLocation(f.program, "in_TextureCoord");
    const int32_t sampler = gl.GetUniformLocation(f.program, "u_texture"), unit = 0;
    gl.UseProgram(f.program);
    if (sampler >= 0)
        gl.Uniformiv(sampler, 1, 1, &unit);
    if (f.texcoord < 0 || sampler < 0 || f.matrix < 0)
        f.position = -1;
    return f;
}

// The floor program of the window's context (made again for each window).
// The engine's program and active texture unit kept while the benchmark draws with its own GL
// state, and given back after, with the engine's record of GL state (bound textures too) marked
// stale.
struct EngineGLKept {
    int32_t program = 0, unit = int32_t(gl::kTexture0);
    EngineGLKept()
    {
        Platform_GL()->GetIntegerv(kCurrentProgram, &program);
        Platform_GL()->GetIntegerv(kActiveTextureUnit, &unit);
    }
    ~EngineGLKept()
    {
        Platform_GL()->ActiveTexture(uint32_t(unit));
        Platform_GL()->UseProgram(uint32_t(program));
        Runner_ViewStateChanged();
    }
};

const FloorProgram& Floor()
{
    static FloorProgram program;
    static int madeForLoad = -1;
    if (madeForLoad != s_windowedLoads) {
        madeForLoad = s_windowedLoads;
        const EngineGLKept kept;
        program = MakeFloorProgram();
        MakeFloorSurface(program);
        MakeReference(program);
    }
    return program;
}

// How a floor frame reaches the window: every draw straight onto it (the copy of the application
// surface drawn from the engine's surface as it was); the same without that copy; or, as the frame
// does, the views' draws into the floor's own surface, which the copy then draws onto the window.
enum class FloorRoute { kWindow, kWindowNoCopy, kSurface };

// Floor frames: for every draw of the level's frame its viewport, matrix, culled faces, depth
// test, attribute pointers and texture and one draw call, with nothing blended; then the swap.
// The engine's program, active unit and record of GL state are given back after.
void FloorFrames(const FloorProgram& f, int frames, FloorRoute route = FloorRoute::kWindow)
{
    const PlatformGL& gl = *Platform_GL();
    const EngineGLKept kept;
    // Its state, set here rather than left from the engine's last draw: nothing blended, no
    // scissor; each draw's faces culled and its depth tested as the frame did.
    gl.DepthFunc(gl::kLequal);
    gl.DepthMask(1);
    gl.ColorMask(1, 1, 1, 1);
    gl.Disable(gl::kBlend);
    gl.Disable(gl::kScissorTest);
    gl.Disable(gl::kStencilTest);
    gl.StencilMask(0xFFu);
    gl.ActiveTexture(gl::kTexture0);
    Shader_DisableAttributes();  // the engine's arrays off: only the floor program's are read
    const bool throughSurface = route == FloorRoute::kSurface && f.surface;
    for (int i = 0; i < frames; ++i) {
        GLView_BeginRender(false);
        // Each target cleared when first drawn into (the window, whatever target the engine left
        // bound, at once). Stencil cleared with depth: depth and stencil share their pixels, and a
        // depth clear alone must keep every pixel's stencil (a read and write of each).
        uint32_t target = 0;
        bool surfaceCleared = false;
        gl.BindFramebuffer(gl::kFramebuffer, 0);
        gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
        gl.UseProgram(f.program);
        gl.EnableVertexAttribArray(uint32_t(f.position));
        for (const FloorDraw& d : s_floorDraws) {
            if (d.copy && route == FloorRoute::kWindowNoCopy)
                continue;
            const uint32_t wanted = throughSurface && d.framebuffer ? f.surface : 0;
            if (wanted != target) {
                target = wanted;
                gl.BindFramebuffer(gl::kFramebuffer, target);
                if (target && !surfaceCleared)
                    gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
                surfaceCleared = surfaceCleared || target;
            }
            gl.Viewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
            d.cull ? gl.Enable(gl::kCullFace) : gl.Disable(gl::kCullFace);
            d.depthTest ? gl.Enable(gl::kDepthTest) : gl.Disable(gl::kDepthTest);
            gl.FrontFace(uint32_t(d.frontFace));
            gl.UniformMatrixfv(f.matrix, 4, 1, d.wvp);
            gl.BindBuffer(gl::kArrayBuffer, d.device);
            gl.VertexAttribPointer(uint32_t(f.position), d.components, gl::kFloat, false, d.stride,
                                   reinterpret_cast<const void*>(d.offset));
            gl.BindTexture(gl::kTexture2D, d.copy && throughSurface ? f.colour : d.texture);
            // Without texture coordinates the attribute's current value (0, 0) is read.
            if (d.texcoordOffset >= 0) {
                gl.EnableVertexAttribArray(uint32_t(f.texcoord));
                gl.VertexAttribPointer(uint32_t(f.texcoord), 2, gl::kFloat, false, d.stride,
                                       reinterpret_cast<const void*>(d.texcoordOffset));
            } else {
                gl.DisableVertexAttribArray(uint32_t(f.texcoord));
            }
            gl.DrawArrays(d.mode, 0, d.count);
        }
        gl.BindBuffer(gl::kArrayBuffer, 0);
        gl.BindFramebuffer(gl::kFramebuffer, 0);
        gl.DisableVertexAttribArray(uint32_t(f.position));
        gl.DisableVertexAttribArray(uint32_t(f.texcoord));
        GLView_EndRender(true);
    }
}

// Reference frames (see MakeReference), with the floor's state; the engine's program, active unit
// and record of GL state given back after.
void ReferenceFrames(const FloorProgram& f, int frames)
{
    const PlatformGL& gl = *Platform_GL();
    const EngineGLKept kept;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.Disable(gl::kBlend);
    gl.Disable(gl::kScissorTest);
    gl.Disable(gl::kDepthTest);
    gl.Disable(gl::kCullFace);
    gl.ActiveTexture(gl::kTexture0);
    Shader_DisableAttributes();
    for (int i = 0; i < frames; ++i) {
        GLView_BeginRender(false);
        gl.BindFramebuffer(gl::kFramebuffer, 0);
        gl.Viewport(0, 0, kWindowWidth, kWindowHeight);
        gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
        gl.UseProgram(f.program);
        gl.UniformMatrixfv(f.matrix, 4, 1, kIdentity);
        gl.BindTexture(gl::kTexture2D, f.pattern);
        gl.BindBuffer(gl::kArrayBuffer, f.quad);
        gl.EnableVertexAttribArray(uint32_t(f.position));
        gl.EnableVertexAttribArray(uint32_t(f.texcoord));
        gl.VertexAttribPointer(uint32_t(f.position), 3, gl::kFloat, false, 20, nullptr);
        gl.VertexAttribPointer(uint32_t(f.texcoord), 2, gl::kFloat, false, 20, reinterpret_cast<const void*>(12));
        for (int layer = 0; layer < kReferenceLayers; ++layer)
            gl.DrawArrays(gl::kTriangles, 0, 6);
        gl.BindBuffer(gl::kArrayBuffer, 0);
        gl.DisableVertexAttribArray(uint32_t(f.position));
        gl.DisableVertexAttribArray(uint32_t(f.texcoord));
        GLView_EndRender(true);
    }
}

// Wall, process CPU and main thread CPU seconds of a run of frames, per frame.
struct FrameCost {
    double wall = 0, cpu = 0, main = 0;
};
// The GL work queued before a run, and the run's own, waited for inside its time: the offscreen
// window's swap does not wait for llvmpipe's threads, and frames nothing waited for were mostly
// never rasterised (the CPU of frame and floor together fell to a third), or paid by whichever
// run next waited on a texture the other drew.
template <class Run>
FrameCost Timed(int frames, Run run)
{
    Platform_GL()->Finish();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds(), main = CpuSeconds(RUSAGE_THREAD);
    run();
    Platform_GL()->Finish();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames,
            (ProcessCpuSeconds() - cpu) / frames, (CpuSeconds(RUSAGE_THREAD) - main) / frames};
}

// The middle of a few figures.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A point measured: the level's frame and its floor's (medians of rounds that take turns, so a
// load that comes and goes on a shared machine falls on both alike), and what the frame sent.
struct PointResult {
    int level, players, at;
    FrameCost frame, floor;
    long draws, uniforms, floorDraws;
    FrameCost noCopy, surface;  // the floor without the surface's copy, and through a surface (two views)
    FrameCost reference;        // the reference frame's (the same work at every point)
    double shaded = 0;          // the pixels the frame shaded, in windows
};
std::vector<PointResult> s_results;
void PrintLevelTable();
// A point's frame in reference frames (0 when no reference frame was measured).
double ToReference(const PointResult& r) { return r.reference.cpu > 0 ? r.frame.cpu / r.reference.cpu : 0; }

// Rounds of frames of the level and of its floors, taking turns.
constexpr int kRounds = 7, kFramesARound = 4;

// Saves the window's picture as levels/<level>_p<players>_<at><what>.png in the benchmark's save
// area when SQ_BENCH_LEVEL_PICTURES is set (to look at what was measured: the frame, and the floor's
// frame as "_floor").
void SavePicture(int level, int players, int at, const char* what = "")
{
    if (!std::getenv("SQ_BENCH_LEVEL_PICTURES"))
        return;
    std::error_code ignored;  // the save area is emptied at the first start: its folder made again
    std::filesystem::create_directories(SQ_BENCH_SAVE_AREA "/com.tavogames.sporyquon/levels", ignored);
    std::vector<uint8_t> rows(size_t(kWindowWidth) * kWindowHeight * 4), flipped(rows.size());
    Platform_GL()->ReadPixels(0, 0, kWindowWidth, kWindowHeight, gl::kRgba, gl::kUnsignedByte, rows.data());
    for (int y = 0; y < kWindowHeight; ++y)
        std::memcpy(&flipped[size_t(y) * kWindowWidth * 4], &rows[size_t(kWindowHeight - 1 - y) * kWindowWidth * 4], size_t(kWindowWidth) * 4);
    const std::string name = "levels/" + LevelName(level) + "_p" + std::to_string(players) + "_" + std::to_string(at) + what + ".png";
    Graphics_SavePNG(name.c_str(), flipped.data(), kWindowWidth, kWindowHeight);
}

// One frame more recorded, its draws by object printed (and how many lie wholly outside the
// view), then the visibility pass run afresh over the cameras as they drew it (a changed view range
// makes it test every kind), and the drawn instances it leaves invisible printed.
void PrintDraws(int level, int players, int at)
{
    RecordFrame();
    const std::string point = LevelName(level) + " p" + std::to_string(players) + " at " + std::to_string(at);
    for (const auto& [object, n] : s_drawsByObject)
        std::fprintf(stderr, "draws %s: %s %ld out %ld shaded %.3f\n", point.c_str(), object < 0 ? "(none)" : Object_GetName(object),
                     n.first, n.second, s_shadedByObject[object] / (double(kWindowWidth) * kWindowHeight));
    QXObjectBase* self = Variable_GlobalObject();
    rvalue_set_real(Game_Global(gv::view_range), -1);
    Game_Script(cll_Script_scr_deactivate_far_away_objects, self, self);
    for (CInstance* i : s_drawnInstances)
        if (!i->i_visible)
            std::fprintf(stderr, "dropped %s: %s\n", point.c_str(), Object_GetName(i->i_objindex));
    std::fprintf(stderr, "instances %s: %zu\n", point.c_str(), s_drawnInstances.size());
}

// The median of each of a frame's costs over several measures of it.
FrameCost MedianCost(const std::vector<FrameCost>& costs)
{
    std::vector<double> wall, cpu, main;
    for (const FrameCost& c : costs) {
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
        main.push_back(c.main);
    }
    return {Median(wall), Median(cpu), Median(main)};
}

// Rounds of runs of frames, taking turns: the median cost of a frame of each run.
std::vector<FrameCost> MedianCosts(const std::vector<std::function<void()>>& runs)
{
    std::vector<std::vector<FrameCost>> measured(runs.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t k = 0; k < runs.size(); ++k)
            measured[k].push_back(Timed(kFramesARound, runs[k]));
    std::vector<FrameCost> costs;
    for (const std::vector<FrameCost>& m : measured)
        costs.push_back(MedianCost(m));
    return costs;
}

// A level's frame in the window at a point of its route against its floor: the iteration's time
// is the frame's (wall, median of the rounds); counters give the process CPU of a frame (every
// thread) and of its main thread (the game, the engine and the GL front end), the floor's and the
// reference frame's, their ratios, what the frame sent (draws, uniform uploads, buffer uploads) and
// how much of it was out of view or repeated, and with a surface its round trip's share.
void BM_LevelWindowFrame(benchmark::State& state, int level, int players, int at)
{
    for (auto _ : state) {
        if (!WindowedPoint(state, level, players, at))
            break;
        const FloorProgram& f = Floor();
        if (f.position < 0) {
            state.SkipWithError("the floor program did not link");
            break;
        }
        RecordFrame();
        SavePicture(level, players, at);
        PointResult r{level, players, at, {}, {}, s_counts.draws, s_counts.uniforms, long(s_floorDraws.size()), {}, {}, {}, s_counts.shaded};
        FloorFrames(f, 2);
        SavePicture(level, players, at, "_floor");
        // Where the frame goes through the application surface, two floors more tell the
        // surface's round trip (into it, then onto the window) from the rest.
        const bool surface = f.surface && std::any_of(s_floorDraws.begin(), s_floorDraws.end(), [](const FloorDraw& d) { return d.copy; });
        std::vector<std::function<void()>> runs = {[] {
                                                       for (int i = 0; i < kFramesARound; ++i)
                                                           WindowFrame();
                                                   },
                                                   [&f] { FloorFrames(f, kFramesARound); },
                                                   [&f] { ReferenceFrames(f, kFramesARound); }};
        if (surface) {
            runs.push_back([&f] { FloorFrames(f, kFramesARound, FloorRoute::kWindowNoCopy); });
            runs.push_back([&f] { FloorFrames(f, kFramesARound, FloorRoute::kSurface); });
        }
        std::vector<FrameCost> costs = MedianCosts(runs);
        r.frame = costs[0];
        r.floor = costs[1];
        r.reference = costs[2];
        if (surface) {
            r.noCopy = costs[3];
            r.surface = costs[4];
            state.counters["surface_trip_us"] = (r.surface.cpu - r.noCopy.cpu) * 1e6;
            state.counters["surface_trip_share"] = r.frame.cpu > 0 ? (r.surface.cpu - r.noCopy.cpu) / r.frame.cpu : 0;
            state.counters["shading_share"] = r.frame.cpu > 0 ? (r.frame.cpu - r.surface.cpu) / r.frame.cpu : 0;
        }
        state.SetIterationTime(r.frame.wall);
        state.counters["cpu_us"] = r.frame.cpu * 1e6;
        state.counters["reference_cpu_us"] = r.reference.cpu * 1e6;
        state.counters["to_reference"] = ToReference(r);
        state.counters["floor_cpu_us"] = r.floor.cpu * 1e6;
        state.counters["main_us"] = r.frame.main * 1e6;
        state.counters["floor_main_us"] = r.floor.main * 1e6;
        state.counters["to_floor"] = r.floor.cpu > 0 ? r.frame.cpu / r.floor.cpu : 0;
        state.counters["to_floor_wall"] = r.floor.wall > 0 ? r.frame.wall / r.floor.wall : 0;
        state.counters["draws"] = double(r.draws);
        state.counters["uniforms"] = double(r.uniforms);
        state.counters["floor_draws"] = double(r.floorDraws);
        state.counters["out_of_view"] = double(s_counts.outOfView);
        state.counters["same_uniforms"] = double(s_counts.sameUniforms);
        state.counters["uploads"] = double(s_counts.uploads);
        state.counters["drawn_instances"] = double(s_counts.drawnInstances);
        state.counters["shaded"] = s_counts.shaded;
        if (std::getenv("SQ_BENCH_LEVEL_DRAWS"))
            PrintDraws(level, players, at);
        state.counters["views"] = VisibleViews();
        if (s_results.empty())
            std::atexit(PrintLevelTable);
        s_results.push_back(r);
    }
    CloseWindow();
    Time_SetSource(nullptr, nullptr);
}

// Every level at its start and at a quarter, half and three quarters of its route, alone and,
// where it has a two-player route, with two players. A route that changes is measured as it is.
const bool kLevelFramesRegistered = [] {
    for (int level = 0; level < kLevels; ++level)
        for (int players = 1; players <= 2; ++players) {
            if (players == 2 && RouteFile(level, 2).empty())
                continue;
            for (int at : {0, 25, 50, 75}) {
                const std::string name = "BM_LevelWindowFrame/" + LevelName(level) + "/players:" + std::to_string(players) +
                                         "/at:" + std::to_string(at);
                benchmark::RegisterBenchmark(name.c_str(), BM_LevelWindowFrame, level, players, at)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                if (RouteFile(level, players).empty())
                    break;  // no route: its start only
            }
        }
    return true;
}();

// A point measured more than once (--benchmark_repetitions) as one: the medians of its runs.
PointResult MedianPoint(const std::vector<PointResult>& runs)
{
    PointResult m = runs.front();
    for (FrameCost PointResult::*cost :
         {&PointResult::frame, &PointResult::floor, &PointResult::noCopy, &PointResult::surface, &PointResult::reference}) {
        std::vector<FrameCost> costs;
        for (const PointResult& r : runs)
            costs.push_back(r.*cost);
        m.*cost = MedianCost(costs);
    }
    return m;
}

// A point's key: players, level, route percentage.
using PointKey = std::tuple<int, int, int>;

// The kept baseline (bench/game/level_frame_baseline.txt): each point's frame in reference frames
// as the run that made it measured it, one point a line ("1-1 1 0 1.234": level, players, route
// percentage, reference frames); empty when there is none.
std::map<PointKey, double> ReadBaseline()
{
    std::map<PointKey, double> baseline;
    std::ifstream in(SQ_BENCH_LEVEL_BASELINE);
    std::string name;
    int players = 0, at = 0;
    double toReference = 0;
    while (in >> name >> players >> at >> toReference)
        for (int level = 0; level < kLevels; ++level)
            if (LevelName(level) == name)
                baseline[{players, level, at}] = toReference;
    return baseline;
}

// The median and the worst of figures with what each belongs to, and how many lie within a bound.
struct Spread {
    double median = 0, worst = 0;
    PointKey worstAt{};
    int within = 0, count = 0;
};
Spread SpreadOf(const std::map<PointKey, double>& figures, int players, double bound)
{
    Spread s;
    std::vector<double> v;
    for (const auto& [key, x] : figures) {
        if (std::get<0>(key) != players)
            continue;
        v.push_back(x);
        s.within += x <= bound ? 1 : 0;
        if (x > s.worst)
            s.worst = x, s.worstAt = key;
    }
    s.count = int(v.size());
    s.median = Median(v);
    return s;
}

// The table of the levels measured: per level and mode what a frame costs a player (the process
// CPU a frame, every thread with its GL work waited for) and the reference frame's beside it, the
// frame in reference frames (the mean of its points and its worst point) against the kept
// baseline's, its worst point against that point's floor, its frame against the median level of
// its mode, most draws and uniforms, the pixels shaded in windows, and with two views the shares of
// the frame that are the application surface's round trip and the shading beyond the floor through
// a surface; then each mode's median and worst point in reference frames, now and in the baseline.
// Each point is the median of its repetitions. The points' figures are written to
// level_frame_points.txt beside the benchmarks' save area, the form of the kept baseline.
void PrintLevelTable()
{
    std::map<PointKey, std::vector<PointResult>> points;
    for (const PointResult& r : s_results)
        points[{r.players, r.level, r.at}].push_back(r);
    const std::map<PointKey, double> baseline = ReadBaseline();
    struct Row {
        double cpu = 0, reference = 0, worstToFloor = 0, worstToFloorWall = 0, trip = 0, shading = 0, shaded = 0;
        double toReference = 0, worst = 0, baseline = 0;  // in reference frames: mean and worst point, the baseline's mean
        long draws = 0, uniforms = 0;
        int points = 0, surfacePoints = 0, baselinePoints = 0;
    };
    std::map<std::pair<int, int>, Row> rows;  // (players, level)
    std::map<PointKey, double> measured;
    std::ofstream written(SQ_BENCH_SAVE_AREA "/../level_frame_points.txt");
    for (const auto& [key, runs] : points) {
        const PointResult r = MedianPoint(runs);
        Row& row = rows[{r.players, r.level}];
        const double toReference = ToReference(r);
        measured[key] = toReference;
        char line[64];
        std::snprintf(line, sizeof line, "%s %d %d %.3f\n", LevelName(r.level).c_str(), r.players, r.at, toReference);
        written << line;
        row.cpu += r.frame.cpu;
        row.reference += r.reference.cpu;
        row.toReference += toReference;
        row.worst = std::max(row.worst, toReference);
        row.shaded += r.shaded;
        if (const auto b = baseline.find(key); b != baseline.end()) {
            row.baseline += b->second;
            ++row.baselinePoints;
        }
        row.worstToFloor = std::max(row.worstToFloor, r.floor.cpu > 0 ? r.frame.cpu / r.floor.cpu : 0);
        row.worstToFloorWall = std::max(row.worstToFloorWall, r.floor.wall > 0 ? r.frame.wall / r.floor.wall : 0);
        row.draws = std::max(row.draws, r.draws);
        row.uniforms = std::max(row.uniforms, r.uniforms);
        ++row.points;
        if (r.surface.cpu > 0 && r.frame.cpu > 0) {
            row.trip += (r.surface.cpu - r.noCopy.cpu) / r.frame.cpu;
            row.shading += (r.frame.cpu - r.surface.cpu) / r.frame.cpu;
            ++row.surfacePoints;
        }
    }
    std::printf("\nLevel frames in the window, what a player pays: the process CPU a frame (every thread, its GL work waited\n"
                "for; mean of the points) and the reference frame's; the frame in reference frames, mean of the points and\n"
                "the worst point, and the kept baseline's mean; the worst point against its floor, CPU and wall; the frame\n"
                "against the median level of the mode; most draws and uniforms; the pixels shaded, in windows; with a\n"
                "surface, the shares of the frame that are its round trip and the shading (mean of the points)\n");
    for (int players = 1; players <= 2; ++players) {
        std::vector<double> costs;
        for (auto& [key, row] : rows)
            if (key.first == players) {
                row.cpu /= row.points;
                row.reference /= row.points;
                row.toReference /= row.points;
                row.shaded /= row.points;
                row.baseline = row.baselinePoints ? row.baseline / row.baselinePoints : 0;
                if (row.surfacePoints) {
                    row.trip /= row.surfacePoints;
                    row.shading /= row.surfacePoints;
                }
                costs.push_back(row.toReference);
            }
        if (costs.empty())
            continue;
        const double median = Median(costs);
        std::printf("%d player%s  level  cpu_us  ref_us  to_ref  worst  baseline  to_floor  to_floor_wall  to_median  draws  uniforms  shaded"
                    "  trip  shading\n",
                    players, players == 2 ? "s" : " ");
        for (const auto& [key, row] : rows) {
            if (key.first != players)
                continue;
            std::printf("           %5s  %6.0f  %6.0f  %6.2f  %5.2f  ", LevelName(key.second).c_str(), row.cpu * 1e6, row.reference * 1e6,
                        row.toReference, row.worst);
            row.baselinePoints ? std::printf("%8.2f", row.baseline) : std::printf("       -");
            std::printf("  %8.2f  %13.2f  %9.2f  %5ld  %8ld  %6.2f", row.worstToFloor, row.worstToFloorWall, median > 0 ? row.toReference / median : 0,
                        row.draws, row.uniforms, row.shaded);
            row.surfacePoints ? std::printf("  %4.2f  %7.2f\n", row.trip, row.shading) : std::printf("     -        -\n");
        }
        std::map<PointKey, double> kept;  // the baseline's figures of the points measured
        for (const auto& [key, x] : measured)
            if (const auto b = baseline.find(key); b != baseline.end())
                kept[key] = b->second;
        const Spread now = SpreadOf(measured, players, 1.25), before = SpreadOf(kept, players, 1.25);
        std::printf("%d player%s, %d points in reference frames: median %.2f, worst %.2f (%s at %d), %d within 1.25", players,
                    players == 2 ? "s" : "", now.count, now.median, now.worst, LevelName(std::get<1>(now.worstAt)).c_str(),
                    std::get<2>(now.worstAt), now.within);
        if (before.count)
            std::printf("; the baseline's median %.2f, worst %.2f (%s at %d), %d within 1.25 of %d", before.median, before.worst,
                        LevelName(std::get<1>(before.worstAt)).c_str(), std::get<2>(before.worstAt), before.within, before.count);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// A world 1 level (1 to 8) in play, one player, in the window for 20 seconds as the game runs it:
// frames paced by the main tick at the room's speed, each one swapped. Reports the frames per
// second and the process's CPU time over the wall time (1.0: one core busy).
void BM_WorldOneLevelPaced(benchmark::State& state)
{
    // A level loaded in the window after another does not hold its pace (the frames wait far too
    // long): each paced level runs in a process of its own.
    if (s_windowedLoads > 0) {
        state.SkipWithError("run each paced level alone (--benchmark_filter=BM_WorldOneLevelPaced/level:N/)");
        return;
    }
    if (!WindowedPoint(state, int(state.range(0)) - 1, 1, 0))
        return;
    Time_SetSource(nullptr, nullptr);  // the real clock: the frames wait for their time
    g_MainLoop.frameLimit = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuSeconds();
        int frames = 0;
        double wall = 0;
        while (wall < 20.0) {
            WindowFrame();
            ++frames;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["fps"] = frames / wall;
        state.counters["cpu_over_wall"] = (ProcessCpuSeconds() - cpu) / wall;
    }
    g_MainLoop.frameLimit = false;
}
BENCHMARK(BM_WorldOneLevelPaced)->DenseRange(1, 8)->ArgName("level")->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace
