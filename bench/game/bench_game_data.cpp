// bench/game/bench_game_data.cpp: loading the compiled game for the game benchmarks.
#include "bench_game_data.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "io/save_area.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/main_tick.h"
#include "object/globals.h"
#include "runner/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string s_fatal;
int s_generation = 0;

// The first fatal report kept.
void KeepFatal(const char* text, bool fatal)
{
    if (fatal && s_fatal.empty())
        s_fatal = text ? text : "";
}
}  // namespace

void BenchGame_WatchErrors()
{
    s_fatal.clear();
    Error_SetReportObserver(KeepFatal);
}

const std::string& BenchGame_FatalError() { return s_fatal; }

int BenchGame_Generation() { return s_generation; }

// Quiet console, no error windows, the save area in the build folder, the program folder beside
// the game's data file, the runner's areas (a game a benchmark before loaded freed first, so its
// rooms are not torn down against the next game's objects).
void BenchGame_StartHeadless()
{
    static const bool saveArea = [] {  // emptied at the first start: every run begins without saves
        std::error_code ignored;
        std::filesystem::remove_all(SQ_BENCH_SAVE_AREA, ignored);
        std::filesystem::create_directories(SQ_BENCH_SAVE_AREA "/com.tavogames.sporyquon");
        return setenv("XDG_DATA_HOME", SQ_BENCH_SAVE_AREA, 1) == 0;
    }();
    (void)saveArea;
    static bool started = false;
    ++s_generation;
    if (started) {
        RunnerFreeAreas();
        Code_SetCompiledTable(nullptr, 0);
        g_GameHeader = GameHeader{};
    }
    started = true;
    Console_Configure(true, nullptr, nullptr);
    Error_SetHeadless(true);
    InitRunnerSubsystems();
    // As the runner's: relative names are the game's packaged files beside its data file, and the
    // saves it names go to the save area.
    SaveArea_SetProgramDirectory(std::filesystem::path(SQ_BENCH_GAME_DATA).parent_path().c_str());
}

// Answers 0.
void BenchGame_Zero(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }

namespace {
// A data file of two empty code entries, of the game's own format and version, so the areas
// register the builtins they register for the game (its legacy 3D and model builtins among them).
std::vector<uint8_t> EmptyGame()
{
    datafile::Writer w;
    w.header.format_version = 15;
    w.header.major_version = 1;
    w.AddCode("gml_a", std::vector<uint8_t>(16, 0));
    w.AddCode("gml_b", std::vector<uint8_t>(16, 0));
    std::vector<uint8_t> file;
    std::string error;
    w.Build(file, error);
    return file;
}
}  // namespace

// The names the areas lack, listed over an empty load the first time; then the areas again,
// with the stand-ins.
void BenchGame_StartWithStandIns()
{
    static std::vector<const char*> missing;
    static bool listed = false;
    BenchGame_StartHeadless();
    if (!listed) {
        BenchGame_Load(EmptyGame());
        for (int32_t i = 0; i < bf::kCount; ++i)
            if (int32_t n = -1; !find_function(g_GameBuiltins[i].name, &n))
                missing.push_back(g_GameBuiltins[i].name);
        for (int32_t i = 0; i < bn::kCount; ++i)
            if (int32_t n = -1; !find_function(Game_NativeName(i), &n))
                missing.push_back(Game_NativeName(i));
        listed = true;
        BenchGame_StartHeadless();  // the empty game freed, the areas fresh
    }
    for (const char* name : missing)
        register_builtin(name, BenchGame_Zero, -1);
}

namespace {
// A file of the game's shader sources, whole (empty when it cannot be read).
std::string ShaderSource(const char* name)
{
    std::ifstream in(std::string(SQ_BENCH_SHADERS) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

// The compiled game's code entries and its shaders (as its data file lists them) in a writer of
// the game's format.
datafile::Writer BenchGame_Writer()
{
    datafile::Writer w;
    w.header.format_version = 15;
    w.header.major_version = 1;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        w.AddCode(g_GameCodeTable[i].name);
    static const struct {
        const char *name, *vertex, *fragment;
    } kShaders[] = {{"sh_fog_level", "fog.vsh", "fog_level.fsh"},   {"sh_fog_level_other", "fog.vsh", "fog_level.fsh"},
                    {"sh_fog_plain", "fog.vsh", "fog_plain.fsh"},   {"sh_fog_plain_other", "fog.vsh", "fog_plain.fsh"},
                    {"sh_picture", "picture.vsh", "picture.fsh"}, {"sh_picture_surface", "picture.vsh", "picture.fsh"}};
    for (const auto& k : kShaders) {
        datafile::ShaderRecord record;
        record.name = k.name;
        record.sources[2] = ShaderSource(k.vertex);
        record.sources[3] = ShaderSource(k.fragment);
        record.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        w.AddShader(record);
    }
    return w;
}

// count objects named obj_0 upwards, with no events.
void BenchGame_AddObjects(datafile::Writer& w, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        datafile::Object o;
        o.name = "obj_" + std::to_string(i);
        w.AddObject(o);
    }
}

// The bytes copied into the game data image, then the link, header and chunks read.
bool BenchGame_Load(const std::vector<uint8_t>& file)
{
    uint8_t* image = static_cast<uint8_t*>(MEM_ALLOC(file.empty() ? 1 : file.size()));
    if (!file.empty())
        std::memcpy(image, file.data(), file.size());
    GameData_SetImage(image, uint32_t(file.size()), true);
    return Code_CreateLink() && GameData_ReadHeaderPrePass() && LoadGameData();
}

// Build, then load, each failure reported.
bool BenchGame_BuildAndLoad(datafile::Writer& w)
{
    std::vector<uint8_t> file;
    std::string error;
    if (!w.Build(file, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return false;
    }
    if (!BenchGame_Load(file)) {
        std::fprintf(stderr, "bench: the game did not load\n");
        return false;
    }
    return true;
}

bool BenchGame_StartGridRoom(const char* what, int32_t objectCount, int32_t object, int32_t count, int32_t firstId,
                             int32_t cameraId, int32_t size, BenchGrid grid)
{
    BenchGame_StartWithStandIns();
    Code_SetLinkInit(InitCompiledCodeLink);
    datafile::Writer w = BenchGame_Writer();
    BenchGame_AddObjects(w, objectCount);
    datafile::Room room;
    room.name = std::string("rm_") + what + "_bench";
    room.width = size;
    room.height = size;
    datafile::RoomInstance camera;
    camera.object = kObjProjection;
    camera.id = cameraId;
    room.instances.push_back(camera);
    for (int32_t i = 0; i < count; ++i) {
        datafile::RoomInstance b;
        b.object = object;
        b.id = firstId + i;
        b.x = grid.x + grid.dx * (i % grid.columns);
        b.y = grid.y + grid.dy * (i / grid.columns);
        room.instances.push_back(b);
    }
    w.AddRoom(room);
    if (!BenchGame_BuildAndLoad(w))
        return false;
    Variable_InitGlobalSlots();
    if (!(Resources_Prepare() && Run_Start())) {
        std::fprintf(stderr, "bench: the %s room did not start\n", what);
        return false;
    }
    return true;
}

CInstance* BenchGame_TwoViewCamera(int32_t cameraId, double x, double y, double z,
                                   std::initializer_list<CompiledScriptFn> models)
{
    for (int32_t slot : {gv::level_fog, gv::level_snow, gv::level_rain, gv::pause})
        rvalue_set_real(Game_Global(slot), 0);
    rvalue_set_real(Game_Global(gv::two_player), 1);
    rvalue_set_real(Game_Global(gv::cur_proj), cameraId);
    CInstance* cam = InstanceIdMap_Find(cameraId);
    for (auto [slot, v] : {std::pair{iv::cam_x, x}, {iv::cam_y, y}, {iv::cam_z, z}})
        Game_SetInstanceReal(cam, slot, v);
    for (CompiledScriptFn model : models)
        Game_Script(model, cam, cam);
    return cam;
}
