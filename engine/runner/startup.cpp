// runner/startup.cpp: start-up, game preparation and shut-down of the engine.
#include "runner/startup.h"

#include "platform/os_services.h"
#include "platform/paths.h"

#include "ds/ds_handles.h"
#include "ds/ds_register.h"
#include "graphics/model3d.h"
#include "graphics/camera_manager.h"
#include "graphics/shader_table.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format.h"
#include "io/buffer_table.h"
#include "io/file_builtins.h"

#include "audio/audio_system.h"
#include "audio/sound_services.h"
#include "builtins/motion_grid.h"
#include "core/builtin_resources.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/constant_table.h"
#include "core/crc32.h"
#include "io/file_names.h"
#include "core/error.h"
#include "core/pending_room.h"
#include "core/random.h"
#include "core/mem.h"
#include "core/stream.h"
#include "io/async_request.h"
#include "io/profiler.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "net/network.h"
#include "net/socket.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/data_image.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/object_area.h"
#include "object/path.h"
#include "object/script.h"
#include "object/spatial_index.h"
#include "particles/particle_draw.h"
#include "particles/particle_system.h"
#include "runner/asset_chunks.h"
#include "runner/code_chunks.h"
#include "runner/debugger.h"
#include "runner/command_line.h"
#include "runner/extension.h"
#include "runner/steam.h"
#include "runner/game_data.h"
#include "runner/game_file.h"
#include "runner/header.h"
#include "runner/highscore.h"
#include "runner/layer.h"
#include "runner/main_tick.h"
#include "runner/game_save.h"
#include "runner/options.h"
#include "runner/platform_builtins.h"
#include "runner/resource_builtins.h"
#include "runner/run_variables.h"
#include "runner/room.h"
#include "runner/room_particles.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/runner_app.h"
#include "runner/run_state.h"
#include "runner/tilemap.h"
#include "runner/timeline.h"
#include "runner/views.h"
#include "vm/vm_exec.h"

#include "input/io_state.h"
#include "runner/input_start.h"
#include "script/js_function.h"

#include <cstdlib>
#include <ctime>

RunnerRelaunch g_RunnerRelaunch;
bool g_RunnerRunning = false;

namespace {
bool s_firstPass = true;

// The PATH chunk through the path table's reader.
bool ReadPaths(ImageReader& img, const GameChunk& chunk)
{
    DataImage image{img.base, img.size, nullptr};
    if (Path_Load(&image, chunk.offset))
        return true;
    return GameData_Fail(chunk.tag, "%s", image.failure ? image.failure : "malformed");
}

// One prepare step: its log label, the step, and the message shown when it fails.
struct PrepareStep {
    const char* label;
    bool (*run)();
    const char* failure;
};

// SOND and AUDO go to the audio system when the data file selects it, else to the legacy sound
// layer; AGRP only to the audio system.
bool ReadSounds(ImageReader& img, const GameChunk& chunk)
{
    if (g_GameOptions.newAudio)
        return Audio_Load(img.base + chunk.offset, chunk.length, img.base, img.size);
    return Sound_Init(img.base + chunk.offset, chunk.length, img.base, img.size);
}
bool ReadAudioGroups(ImageReader& img, const GameChunk& chunk)
{
    if (g_GameOptions.newAudio)
        return AudioGroup_Load(img.base + chunk.offset, chunk.length, img.base, img.size);
    return true;
}
bool ReadWaves(ImageReader& img, const GameChunk& chunk)
{
    if (g_GameOptions.newAudio)
        return Audio_WAVs(img.base + chunk.offset, chunk.length, img.base, img.size, 0);
    return Wave_Init(img.base + chunk.offset, chunk.length, img.base, img.size);
}

// The current room's speed for the legacy sound fades (0 without a room).
int CurrentRoomSpeed()
{
    const CRoom* room = Run_Room();
    return room ? room->speed : 0;
}

// What the profile dump names: the game data file, the platform (os_type 1) and the code
// objects.
const ProfilerDumpSources kProfilerDumpSources = {
    []() { return g_GameData.gamePath.c_str(); },
    []() { return 1.0; },
    Code_LiveCount,
    [](void (*visit)(int32_t, const char*, void*), void* user) {
        struct Walk {
            void (*visit)(int32_t, const char*, void*);
            void* user;
        } walk{visit, user};
        Code_ForEach([](const CCode* c, void* w) {
            const Walk& k = *static_cast<const Walk*>(w);
            k.visit(c->index, c->name, k.user);
        }, &walk);
    },
};

// The sound hardware, the legacy sounds, then the audio groups.
bool PrepareSounds()
{
    g_SoundSettings.noAudio = g_RunnerSettings.noAudio;
    g_SoundSettings.newAudio = g_GameOptions.newAudio && !g_RunnerSettings.noAudio;
    g_SoundSettings.newFormat = g_GameHeader.version2;
    g_SoundSettings.gameFolder = File_GetPath(g_GameData.gamePath.c_str());
    if (!g_SoundSettings.gameFolder.empty())
        g_SoundSettings.gameFolder += '/';
    SoundHardware_Create();
    if (!Sound_Prepare())
        return false;
    Audio_Prepare();
    return true;
}

const PrepareStep kPrepareSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants."},
    {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", Room_Prepare, "Failed to compile the actions in the objects."},
    {"Sound_Prepare() \n", PrepareSounds, "Failed to prepare the sounds."},
};
}  // namespace

// The areas' start-up order. The areas not built yet (circle table, window, run state, paths,
// deferred changes, camera builtins) join this list where their names stand.
bool InitRunnerSubsystems()
{
    // A fatal report of a game before (a failed preparation) neither silences this one's reports
    // nor aborts its first room.
    Error_SetReportsSuppressed(false);
    Error_SetOccurred(false);
    Run_SetPendingRoom(kPendingNone);
    Random_SetSeed(0);  // a game starts from the generator's first state, whatever ran before
    Resources_SetTable(Resources_BuiltinTable());
    Time_ResetBase();
    InitCrc32Table();
    init_builtin_constants();
    Tavo_RegisterConstants();
    Particle_Init();
    RoomParticles_InstallHooks();
    Sound_Startup();
    Command_ResetRunState();
    ObjectArea_Init();  // the builtin variables, object-base tables and script lookup
    VM_Init();          // the interpreter runs code entries without a compiled function
    Code_SetBytecodeSource(Code_BindBytecode);
    VM_SetStringLookup(Code_StringConstant);
    Run_InstallVariables();
    Error_SetTimelineNameHook(Timeline_GetName);
    Stream_SetFileReader(ReadSaveOrBundleFile);
    InitPaths();
    GameData_SetChunkReader("EXTN", Extension_Load);
    GameData_SetChunkReader("PATH", ReadPaths);
    GameData_SetChunkReader("SOND", ReadSounds);
    GameData_SetChunkReader("AGRP", ReadAudioGroups);
    GameData_SetChunkReader("AUDO", ReadWaves);
    AssetChunks_Install();
    g_SoundSettings.roomSpeed = CurrentRoomSpeed;
    Constant_SetAssetLookup(ASSET_LOOKUP_PATH, Path_FindByName);
    Constant_SetAssetLookup(ASSET_LOOKUP_TIMELINE, Timeline_FindByName);
    Constant_SetAssetLookup(ASSET_LOOKUP_ROOM, Room_FindByName);
    ResourceBuiltins_InstallNameLookups();
    g_SoundSettings.debugFlags = &g_RunnerSettings.debugFlags;
    Highscore_Clear();
    Profiler_SetDumpSources(&kProfilerDumpSources);
    Frame_ResetQueues();
    Layer_SetupPools();
    Room_InitViews();
    Tilemap_SetGlobalMask(kTilemapGlobalMaskDefault);
    IO_SetRecording(g_RunnerSettings.recordFile.c_str(), g_RunnerSettings.record, g_RunnerSettings.playback);
    g_MainLoop = MainLoopState{};
    g_MainLoop.frameBudget = g_RunnerSettings.frameLimit;
    return true;
}

namespace {
// The program's path as it was started (the launch log's first word).
std::string s_programName;
// The launch log, once a process: the command line, the save area, whether a network is there.
void LogLaunch(const std::vector<std::string>& args)
{
    static bool s_logged = false;
    if (s_logged)
        return;
    s_logged = true;
    const std::string rest = CommandLine_Join(args);
    g_DebugConsole->Output("Command Line = %s%s%s\n", s_programName.c_str(), rest.empty() ? "" : " ", rest.c_str());
    g_DebugConsole->Output("Data path = <%s>\n", Platform_SaveAreaPath().c_str());
    g_DebugConsole->Output("Reachable = %s\n", Platform_NetworkConnected() ? "have internet" : "no internet");
}
// A data file that could not be read is a start failure: said on standard error (also with
// -headless, where the output console prints nothing) and in the error box, with the reason the
// reader printed last.
void ReportLoadFailure()
{
    std::string why = Console_LastOutput();
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
        why.pop_back();
    std::string text = "Failed to load the game " + g_GameData.gamePath;
    if (!why.empty())
        text += ":\n" + why;
    Runner_ReportStartFailure(text.c_str());
}
}  // namespace

// The settings, the default game file and the consoles.
void RunnerApplyCommandLine(const std::vector<std::string>& args)
{
    CommandLine_Parse(args);
    g_SoundSettings.noAudio = g_RunnerSettings.noAudio;
    if (g_RunnerSettings.gameFile.empty())  // the packaged game lies beside the executable
        g_RunnerSettings.gameFile = Platform_ExecutableDirectory() + "game.ios";
    Console_Configure(g_RunnerSettings.headless,
                      g_RunnerSettings.debugOutputFile.empty() ? nullptr : g_RunnerSettings.debugOutputFile.c_str(),
                      g_RunnerSettings.outputFile.empty() ? nullptr : g_RunnerSettings.outputFile.c_str());
    Error_SetHeadless(g_RunnerSettings.headless);
}

// Start-up up to the first pass.
bool RunnerStartup(const std::vector<std::string>& args)
{
    RunnerApplyCommandLine(args);
    LogLaunch(args);
    Error_SetErrorWindows(g_RunnerSettings.showErrorWindows && !g_RunnerSettings.headless);
    if (g_RunnerSettings.sleepMarginGiven)
        Time_SetSleepMargin(g_RunnerSettings.sleepMarginMs);
    g_NetworkSettings.debug = g_RunnerSettings.networkDebug;
    g_NetworkSettings.loopbackOnly = g_RunnerSettings.networkLoopback;
    g_NetworkSettings.debuggerRemote = g_DebuggerSettings.remotePeers;
    if (g_RunnerSettings.networkMaxPacket > 0)
        g_NetworkSettings.maxPacketBytes = g_RunnerSettings.networkMaxPacket;
    g_OutputConsole->Output("\n***************************************\n*     Tavo Games Mac Runner V0.1      *\n"
                            "***************************************\t \n");
    g_DebugConsole->Output("CommandLine: %s\n", CommandLine_Join(args).c_str());
    MemInit();
    g_DebugConsole->Output("MemoryManager allocated: %d\n", Mem_GetStats().totalBytes3);
    g_DebugConsole->Output("Processing command line %s\n", CommandLine_Join(args).c_str());
    if (!InitRunnerSubsystems())
        return false;
    return RunnerStartGame();
}

// First pass: the game file and the pre-pass; second pass: the game's preparation.
bool RunnerStartGame()
{
    g_DebugConsole->Output("Create Error Form\n");
    Error_SetReportsSuppressed(false);  // a new game: reports of the last one no longer silence
    Code_StartHook();
    if (s_firstPass) {
        g_DebugConsole->Output("\n***************************************\n*     Tavo Games Runner v%d.%d(%d)[r%d]    *\n"
                               "***************************************\t \n", 1, 0, 9999, 45024);
        if (!RunnerLoadGame())
            return false;
        g_DebugConsole->Output("Get Resolution\n");
        if (!GameData_ReadHeaderPrePass()) {
            ReportLoadFailure();
            return false;
        }
        g_DebugConsole->Output("Create Window\n");
        if (!Runner_CreateWindow())
            return false;
        s_firstPass = false;
        return true;
    }
    g_DebugConsole->Output("Init Graphics\n");
    Runner_InitGraphics();
    g_DebugConsole->Output("IO Init\n");
    Input_Start();
    g_DebugConsole->Output("Process Messages\n");
    g_DebugConsole->Output("Splash!\n");
    g_DebugConsole->Output("Start Frame\n");
    g_DebugConsole->Output("Part Create Textures\n");
    Particle_CreateShapeTextures();
    g_DebugConsole->Output("Debug Init Remote Interface\n");
    g_DebugConsole->Output("VM Init\n");
    g_DebugConsole->Output("Create Score Form\n");
    g_DebugConsole->Output("Create Load Form\n");
    g_DebugConsole->Output("Do The Work\n");
    return PrepareGame();
}

// The chunk pass, then the prepare steps.
bool PrepareGame()
{
    std::srand(unsigned(std::time(nullptr)));
    g_VMTrace = g_RunnerSettings.trace;
    if (!LoadGameData()) {
        ReportLoadFailure();
        return false;
    }
    Variable_InitGlobalSlots();
    g_DebugConsole->Output("PrepareGame()\n");
    // The debugger listens before the scripts are prepared: with -debuggerwait a game with
    // script objects waits there for its breakpoints.
    if (g_DebuggerSettings.enabled && g_GameHeader.debugDisabled != 0)
        g_ErrorConsole->Output("The game data disables the debugger: -debugger is ignored\n");
    else if (!Debug_InitRemoteInterface())
        g_ErrorConsole->Output("Debugger server could not listen on ports %d to %d\n", g_DebuggerSettings.port,
                               g_DebuggerSettings.port + kDebuggerPortTries - 1);
    if (!Resources_Prepare())
        return false;
    g_DebugConsole->Output("Run_Start\n");
    if (g_GameHeader.version2)
        Timing_SetFrameRate(&g_GameTiming, double(g_GameHeader.gameSpeed));
    g_RunnerRunning = Run_Start();
    return g_RunnerRunning;
}

// The prepare steps in order.
bool Resources_Prepare()
{
    for (const PrepareStep& step : kPrepareSteps) {
        g_DebugConsole->Output("%s", step.label);
        if (!step.run()) {
            Error_Show(step.failure, true);
            return false;
        }
    }
    g_DebugConsole->Output("InitGraphics() \n");
    g_DebugConsole->Output("Finished PrepareGame() \n");
    return true;
}

// Frees every area, in the order that lets each free what it holds of the others.
void RunnerFreeAreas()
{
    Run_FreeRooms();  // rooms may still run clean-up events: builtins are still there
    Profiler_Free();
    Input_Stop();
    Async_FreeAll();
    Debug_Close();
    Network_Shutdown();
    DsFreeAll();
    Highscore_Save();
    Highscore_Free();
    Steam_Shutdown();
    Tavo_Shutdown();
    JS_RuntimeShutdown();  // the runtime's objects go with the object area below
    Extension_Free();
    free_constants();
    free_builtins();
    Room_FreeAll();
    CameraManager_Reset();  // what is left: the default camera and those scripts made
    g_DefaultCameraId = -1;
    Layer_FreePools();
    Path_FreeAll();
    MotionGrid_FreeAll();
    Frame_FreeQueues();
    Command_FreeRunState();
    ObjectArea_Shutdown();  // instances, objects, scripts, code, global object, builtin variables
    VM_Shutdown();
    Spatial_Free();
    VertexBuilder_FreeAll();
    Model3D_FreeAll();  // the legacy models
    VertexFormat_FreeAll();
    Shader_FreeAll();  // the shader table of the SHDR chunk
    Options_Free();
    Language_Free();
    CloseAllFiles();
    Timeline_FreeAll();
    Particle_FreeAll();  // before the textures and the embedded images of the data image go
    AssetChunks_Free();  // sprites and backgrounds use the data image in place
    GameData_Free();
    Sound_Free();
    Audio_FreeSounds();  // also when the mixer never started (a failed load, no audio)
    GameLoad_Clear();
    buffer_free_all();
    Error_SetTimelineNameHook(nullptr);
    Stream_SetFileReader(nullptr);
    GR_Texture_FreeAllTextures();  // what is left of the texture table, surfaces with it
    RunnerSetReleaseMode(false);  // a game started later gets the checked writers until it asks
}

// Release mode (cll_release_mode): the unchecked grid and vertex writers.
void RunnerSetReleaseMode(bool release)
{
    RegisterDsGridFastPaths(!release);
    SetVertexWriterMode(!release);
}

// The next run's arguments.
void RunnerBuildRelaunchCommand()
{
    RunnerRelaunch& r = g_RunnerRelaunch;
    r.arguments.clear();
    if (!r.runGame.empty()) {
        r.arguments = {"-game", r.runGame};
        if (!r.returnGame.empty()) {
            r.arguments.push_back("-exit");
            r.arguments.push_back(r.returnGame);
        }
        r.relaunched = true;
        r.restartRequested = true;
        r.runGame.clear();
        r.returnGame.clear();
    } else if (!g_RunnerSettings.exitFile.empty()) {
        r.arguments = {"-game", g_RunnerSettings.exitFile};
        r.relaunched = false;
        r.restartRequested = true;
        g_RunnerSettings.exitFile.clear();
    }
}

// The whole shut-down.
void RunnerEndGame()
{
    if (!g_MainLoop.running && Run_Room())
        Run_EndGame();
    g_MainLoop.running = false;
    g_RunnerRunning = false;
    Sound_Quit();
    Profiler_Dump();
    RunnerFreeAreas();
    RunnerBuildRelaunchCommand();
    SaveArea_Reset();
    s_firstPass = true;  // a new start reads its game file again
}

// Process entry: the step states over the platform's window run the game, then each game a
// relaunch asks for (another game's qxg_player_run, or the -exit file), each with the whole
// start-up. The status is 1 when a game could not start or ended on a fatal error (after its
// clean shut-down), else 0.
int RunnerMain(int argc, char** argv, CompiledCodeLinkInit linkInit)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    s_programName = argc > 0 && argv[0] ? argv[0] : "";
    Code_SetLinkInit(linkInit);
    return Runner_RunApplication(args);
}
