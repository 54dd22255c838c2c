// bench/game/level_frame_bench.cpp: a whole headless frame (main tick: every phase, the draw
// events of each view, injected clock, no sleeping) of the largest world 1 level, 1-8, from the
// game's own data file, in play with one player (one view) and two players (two views), against
// the engine's frame over an empty room, same run. Then the same level drawn in a window (SDL's
// offscreen one on Mesa's llvmpipe unless SDL_VIDEODRIVER names another), each frame swapped,
// against the floor for that picture: the vertex buffers the level's frame submitted drawn once
// each, from their GL buffers, with one plain program, the same matrices, the depth test and the
// faces culled as the frame culled them, then a swap; and against the same floor with each
// buffer's texture read at its texture coordinates (the texels the picture cannot do without).
#include "bench_game_data.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "graphics/d3d_mode.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_format.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "runner/display_services.h"
#include "runner/runner_app.h"
#include "support/bench_window.h"
#include "datafile/writer.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/startup.h"
#include "scripts/save/save_notice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t kRoomLevel1_8 = kRoomFirstLevel + 7;
// The game's window at its usual size.
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
void WindowFrame();
void RecordFrame();
int64_t g_Clock = 0;

// The injected clock: it stands still (the frames never wait).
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

// One vertex buffer submitted by the level's frame: its device buffer as it was then (the level
// may rebuild its models later), what it draws, where, and the faces culled (as GL held them
// after the draw: the winding follows the target, the window or the application surface).
struct Submitted {
    uint32_t device;
    int stride, count, kind;
    float wvp[16];
    int32_t viewport[4];
    bool cull;
    int32_t frontFace;
    int texcoordOffset;  // byte offset of its two-float texture coordinates, -1 without
    uint32_t texture;    // the texture bound on unit 0 for its draw (0: none known)
};
std::vector<Submitted> s_submitted;
int s_windowedGeneration = -1;
bool s_windowOpen = false;
int s_windowedLoads = 0;  // levels loaded in the window by this process

// The window closed, for a headless benchmark (a device left over would draw its frames).
void CloseWindow()
{
    if (s_windowOpen)
        BenchWindow_Close();
    s_windowOpen = false;
}
bool s_recording = false;
constexpr uint32_t kActiveTextureUnit = 0x84E0, kCurrentProgram = 0x8B8D;  // GL_ACTIVE_TEXTURE, GL_CURRENT_PROGRAM
TBuiltinFunction s_submit = nullptr, s_engineSubmit = nullptr;

// vertex_submit: the engine's own, noting while recording the frozen buffers it draws (at once;
// not those it leaves out for lying outside the view).
void RecordSubmit(RValue* r, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args)
{
    const VertexBufferEntry* e = s_recording && argc >= 2 ? vertex_buffer_get(int(rvalue_real(&args[0]))) : nullptr;
    const int kind = argc >= 2 ? int(rvalue_real(&args[1])) : 0;
    const bool noted = e && e->frozen && e->gpu && e->gpu->device && !VertexBuilder_OutsideView(e, kind);
    Submitted s{};
    if (noted) {
        s = Submitted{uint32_t(e->gpu->device), e->gpu->stride, e->gpu->count, kind, {}, {}, false, 0, -1, 0};
        std::memcpy(s.wvp, g_Matrices[kMatrixWVP], sizeof s.wvp);
        if (const VertexFormat* f = VertexFormat_Find(e->contentsFormat))
            for (const VertexElement& el : f->elements)
                if (el.usage == kUsageTexcoord && el.type == kVertexFloat2 && s.texcoordOffset < 0)
                    s.texcoordOffset = el.offset;
    }
    s_submit(r, self, other, argc, args);
    if (noted) {
        const PlatformGL& gl = *Platform_GL();
        int32_t cull = 0;
        gl.GetIntegerv(gl::kViewport, s.viewport);
        gl.GetIntegerv(gl::kCullFace, &cull);
        gl.GetIntegerv(gl::kFrontFace, &s.frontFace);
        s.cull = cull != 0;
        int32_t unit = 0, texture = 0;
        gl.GetIntegerv(kActiveTextureUnit, &unit);
        if (uint32_t(unit) == gl::kTexture0)
            gl.GetIntegerv(gl::kTextureBinding2D, &texture);
        s.texture = uint32_t(texture);
        s_submitted.push_back(s);
    }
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

// The game's own data file in 1-8 as save 1 (and save 2 for player 2), its level-start panel
// closed as its OK closes it, so play runs in one view or two. In a window the game draws; without
// one it has no application surface. False, with the reason, when the level does not start or a
// fatal error was reported on the way (its HUD's Room Start, say).
bool LoadLevel(int32_t level, bool twoPlayers, bool windowed, std::string* why)
{
    if (!windowed)
        CloseWindow();
    BenchGame_StartWithStandIns();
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
    for (auto [slot, v] : {std::pair{gv::user, 1.0}, {gv::two_player, twoPlayers ? 1.0 : 0.0}, {gv::p2_save, twoPlayers ? 2.0 : 0.0}})
        rvalue_set_real(Game_Global(slot), v);
    // Into the level as from a menu room, whose Room End turns 3D back on (the logo room turned
    // it off).
    cll_Object_obj_menu_Other_5(Variable_GlobalObject(), Variable_GlobalObject());
    SwitchRoom(level);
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
    if (!BenchGame_FatalError().empty())
        *why = "fatal: " + BenchGame_FatalError();
    else if (Run_RoomIndex() != level)
        *why = "the level was left";
    else if (Game_NativeReal(bn::instance_number, self, self, {double(kObjHud)}) != 1 || !Game_True(Game_Global(gv::hud_exists)))
        *why = "the level's HUD did not start";
    else if (!GR_D3D_GetEnabled())
        *why = "the level is not drawn in 3D";
    else if (!SaveNotice_Queued().empty())
        *why = "the game's saves failed: " + SaveNotice_Queued().front().first;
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
    if (!LoadLevel(kRoomLevel1_8, state.range(0) == 2, false, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Frames(state);
    Time_SetSource(nullptr, nullptr);
}
BENCHMARK(BM_Level1_8Frame)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond);

// The window the windowed benchmarks draw in, at the game's own size; a level loaded in it for
// the players asked (loaded again when another was loaded last), with one frame's submitted
// buffers recorded. False, the benchmark skipped, when there is no window or the level fails.
bool WindowedLevel(benchmark::State& state, int32_t level, int players)
{
    static int loaded = 0;
    if (s_windowOpen && loaded == level * 10 + players && BenchGame_Generation() == s_windowedGeneration)
        return true;
    loaded = 0;
    Time_SetSource(nullptr, nullptr);  // the real clock (the frames pace only when a benchmark asks)
    CloseWindow();
    s_windowOpen = BenchWindow_Open(state, kWindowWidth, kWindowHeight);
    if (!s_windowOpen)
        return false;
    std::string why;
    if (!LoadLevel(level, players == 2, true, &why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    // The recorder in vertex_submit's place, around the form the game's start chose.
    int32_t n = -1;
    if (!find_function("vertex_submit", &n) || !builtin_get_info(n, nullptr, &s_submit, nullptr) || !s_submit) {
        state.SkipWithError("no vertex_submit");
        return false;
    }
    if (s_submit != RecordSubmit)
        replace_builtin("vertex_submit", RecordSubmit);
    else
        s_submit = s_engineSubmit;
    s_engineSubmit = s_submit;
    RecordFrame();
    loaded = level * 10 + players;
    s_windowedGeneration = BenchGame_Generation();
    ++s_windowedLoads;
    return true;
}

// One windowed frame with the buffers it submits recorded (in place of those recorded before).
void RecordFrame()
{
    s_submitted.clear();
    s_recording = true;
    WindowFrame();
    s_recording = false;
}

// Process CPU time (every thread: llvmpipe's too), in seconds.
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One windowed frame: the main tick between the view's frame begin and its swap.
void WindowFrame()
{
    GLView_BeginRender(false);
    MainTick();
    GLView_EndRender(true);
}

void BM_Level1_8WindowFrame(benchmark::State& state)
{
    if (!WindowedLevel(state, kRoomLevel1_8, int(state.range(0))))
        return;
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state)
        WindowFrame();
    state.counters["process_cpu_us"] = (ProcessCpuSeconds() - cpu) * 1e6 / double(state.iterations());
    state.counters["views"] = VisibleViews();
    state.counters["buffers"] = double(s_submitted.size());
    double vertices = 0;
    for (const Submitted& s : s_submitted)
        vertices += s.count;
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_Level1_8WindowFrame)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond)->UseRealTime();

// A floor program, made in the window's GL context: position only and one colour, or (textured)
// the texel of the buffer's texture at its texture coordinates. Its position -1 when it did not link.
struct FloorProgram {
    uint32_t program = 0;
    int32_t position = -1, texcoord = -1, matrix = -1;
};
FloorProgram MakeFloorProgram(bool textured)
{
    const PlatformGL& gl = *Platform_GL();
    const char* vs = textured ? "#version 120\nattribute vec3 in_Position;\nattribute vec2 in_TextureCoord;\n"
                                "uniform mat4 u_wvp;\nvarying vec2 v_texcoord;\n"
                                "void main() { gl_Position = u_wvp * vec4(in_Position, 1.0); v_texcoord = in_TextureCoord; }\n"
                              : "#version 120\nattribute vec3 in_Position;\nuniform mat4 u_wvp;\n"
                                "void main() { gl_Position = u_wvp * vec4(in_Position, 1.0); }\n";
    const char* fs = textured ? "#version 120\nuniform sampler2D u_texture;\nvarying vec2 v_texcoord;\n"
                                "void main() { gl_FragColor = texture2D(u_texture, v_texcoord); }\n"
                              : "#version 120\nvoid main() { gl_FragColor = vec4(0.4, 0.6, 0.3, 1.0); }\n";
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
    if (textured) {
        f.texcoord = gl.GetAttribLocation(f.program, "in_TextureCoord");
        const int32_t sampler = gl.GetUniformLocation(f.program, "u_texture"), unit = 0;
        gl.UseProgram(f.program);
        if (sampler >= 0)
            gl.Uniformiv(sampler, 1, 1, &unit);
        if (f.texcoord < 0 || sampler < 0)
            f.position = -1;
    }
    return f;
}

// The floor program's frames: for every buffer the level's frame submitted its viewport, matrix,
// culled faces, attribute pointers (and texture) and one draw call, with the
// depth test and no blending; then the swap.
void FloorFrames(benchmark::State& state, bool textured)
{
    if (!WindowedLevel(state, kRoomLevel1_8, int(state.range(0))))
        return;
    const PlatformGL& gl = *Platform_GL();
    // The engine's program and active unit, given back after (it remembers both).
    int32_t engineProgram = 0, unit = int32_t(gl::kTexture0);
    gl.GetIntegerv(kCurrentProgram, &engineProgram);
    gl.GetIntegerv(kActiveTextureUnit, &unit);
    // A level loaded since opened a new window (and context): the programs are made again.
    static FloorProgram programs[2];
    static int madeForLoad[2] = {-1, -1};
    FloorProgram& f = programs[textured];
    if (madeForLoad[textured] != s_windowedLoads) {
        madeForLoad[textured] = s_windowedLoads;
        f = MakeFloorProgram(textured);
    }
    if (f.position < 0 || f.matrix < 0) {
        gl.UseProgram(uint32_t(engineProgram));
        state.SkipWithError("the floor program did not link");
        return;
    }
    static const uint32_t kModes[7] = {gl::kTriangles, gl::kPoints, gl::kLines, gl::kLineStrip, gl::kTriangles, gl::kTriangleStrip, gl::kTriangleFan};
    RecordFrame();  // the buffers the level draws now (a model rebuilt since frees the ones before)
    // Its state, set here rather than left from the engine's last draw: hidden surfaces removed,
    // nothing blended, no scissor; each draw's faces culled as the frame culled them.
    gl.Enable(gl::kDepthTest);
    gl.DepthFunc(gl::kLequal);
    gl.DepthMask(1);
    gl.ColorMask(1, 1, 1, 1);
    gl.Disable(gl::kBlend);
    gl.Disable(gl::kScissorTest);
    gl.Disable(gl::kStencilTest);
    gl.StencilMask(0xFFu);
    gl.ActiveTexture(gl::kTexture0);
    Shader_DisableAttributes();  // the engine's arrays off: only the floor program's are read
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        GLView_BeginRender(false);
        gl.BindFramebuffer(gl::kFramebuffer, 0);  // the window, whatever target the engine left bound
        // Stencil cleared with depth: the window's depth and stencil share their pixels, and a
        // depth clear alone must keep every pixel's stencil (a read and write of each).
        gl.Clear(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit);
        gl.UseProgram(f.program);
        gl.EnableVertexAttribArray(uint32_t(f.position));
        for (const Submitted& s : s_submitted) {
            gl.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
            s.cull ? gl.Enable(gl::kCullFace) : gl.Disable(gl::kCullFace);
            gl.FrontFace(uint32_t(s.frontFace));
            gl.UniformMatrixfv(f.matrix, 4, 1, s.wvp);
            gl.BindBuffer(gl::kArrayBuffer, s.device);
            gl.VertexAttribPointer(uint32_t(f.position), 3, gl::kFloat, false, s.stride, nullptr);
            if (textured) {
                gl.BindTexture(gl::kTexture2D, s.texture);
                // Without texture coordinates the attribute's current value (0, 0) is read.
                if (s.texcoordOffset >= 0) {
                    gl.EnableVertexAttribArray(uint32_t(f.texcoord));
                    gl.VertexAttribPointer(uint32_t(f.texcoord), 2, gl::kFloat, false, s.stride,
                                           reinterpret_cast<const void*>(uintptr_t(s.texcoordOffset)));
                } else {
                    gl.DisableVertexAttribArray(uint32_t(f.texcoord));
                }
            }
            gl.DrawArrays(kModes[s.kind >= 1 && s.kind <= 6 ? s.kind : 0], 0, s.count);
        }
        gl.BindBuffer(gl::kArrayBuffer, 0);
        gl.DisableVertexAttribArray(uint32_t(f.position));
        if (textured)
            gl.DisableVertexAttribArray(uint32_t(f.texcoord));
        GLView_EndRender(true);
    }
    state.counters["process_cpu_us"] = (ProcessCpuSeconds() - cpu) * 1e6 / double(state.iterations());
    gl.ActiveTexture(uint32_t(unit));
    gl.UseProgram(uint32_t(engineProgram));
    Runner_ViewStateChanged();  // the engine's record of GL state (and bound textures) is stale now
    state.counters["buffers"] = double(s_submitted.size());
}

// The floor program: one position-only program of one colour.
void BM_Level1_8FloorProgram(benchmark::State& state) { FloorFrames(state, false); }
BENCHMARK(BM_Level1_8FloorProgram)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor program reading each buffer's texture, as the level's frame binds it, at its texture
// coordinates: the floor with the texel reads the picture is made of.
void BM_Level1_8TexturedFloorProgram(benchmark::State& state) { FloorFrames(state, true); }
BENCHMARK(BM_Level1_8TexturedFloorProgram)->Arg(1)->Arg(2)->ArgName("players")->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    if (!WindowedLevel(state, kRoomFirstLevel + int32_t(state.range(0)) - 1, 1))
        return;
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
