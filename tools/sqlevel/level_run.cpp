// sqlevel/level_run.cpp: the engine started on the game's data file for the level inspector, and a
// level played by a route the way the level select starts it.
#include "sqlevel/level_run.h"

#include "sqlevel/level_kinds.h"

#include "audio/sound_services.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/error.h"
#include "core/vblank_wait.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "input/io_state.h"
#include "io/base64.h"
#include "io/save_area.h"
#include "object/active_list.h"
#include "object/globals.h"
#include "object/instance.h"
#include "offscreen/offscreen_gl.h"
#include "particles/particle_draw.h"
#include "runner/code_chunks.h"
#include "runner/command_line.h"
#include "runner/display_services.h"
#include "runner/frame.h"
#include "runner/game_data.h"
#include "runner/game_file.h"
#include "runner/gui_space.h"
#include "runner/header.h"
#include "runner/link_record.h"
#include "runner/main_tick.h"
#include "runner/run_state.h"
#include "runner/room.h"
#include "runner/room_draw.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/runner_app.h"
#include "runner/startup.h"
#include "rooms/level_look.h"
#include "scripts/settings/settings_read.h"
#include "sqroute/route.h"
#include "sqroute/route_press.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {
constexpr int32_t kObjHiddenModel = 45;
// The keys that jump on the keyboard (Enter player 2's on the shared keyboard, else the dialogs' OK).
constexpr int kKeySpace = 32, kKeyEnter = 13;

// The clock the frames run on: a sleep advances it at once, so frames run unpaced.
int64_t s_clock = 1000000;
int64_t LevelClockNow() { return s_clock; }
void LevelClockSleep(int64_t micros) { s_clock += micros > 0 ? micros : 0; }

// surface_resize without a window: no surface to resize, nothing done.
void NoSurfaceResize(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(result, 0); }

// The temporary save area of a started engine ("" when none).
std::string s_saveRoot;
// The offscreen window is open, and its drawable size.
bool s_window = false;
int s_windowWidth = 0, s_windowHeight = 0;

// Frames on the offscreen window: the runner's display over the window (its render size and the
// application surface on the device), but each frame drawn and left in the back buffer, nothing
// presented; the refresh rate, the pacing and the display's size stay the headless ones, so that the
// game's clock runs as it does without a window.
void WindowFrameBegin() { GR_D3D_StartFrame(); }
void WindowFrameEnd(bool flip, int32_t) { GR_D3D_EndFrame(flip); }
void UseWindowFrames()
{
    Runner_UseWindowDisplay();
    DisplayServices display = Display_Services();
    display.refreshRate = nullptr;
    display.swapWaits = nullptr;
    display.getDisplaySize = nullptr;
    display.beginFrame = WindowFrameBegin;
    display.endFrame = WindowFrameEnd;
    Display_SetServices(&display);
}

// The window's sizes of the header and the graphics device, as the runner starts them: headless, a
// device that is not ready; with window, over the offscreen window of that size (false with a
// message when no context can be made).
bool StartGraphics(bool window, std::string& error)
{
    Runner_CreateWindow();
    if (window) {
        s_windowWidth = g_GRWindow.screenWidth;
        s_windowHeight = g_GRWindow.screenHeight;
        if (!Offscreen_OpenWindow("sqlevel", &s_windowWidth, &s_windowHeight, error))
            return false;
        s_window = true;
        UseWindowFrames();
    }
    Runner_InitGraphics();
    Particle_CreateShapeTextures();
    return true;
}

// A global set to a number.
void SetGlobalNumber(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }

// Whether an ini text's section holds a key whose value is "1".
bool SectionHoldsOne(std::string ini, const std::string& section)
{
    ini.erase(std::remove(ini.begin(), ini.end(), '\r'), ini.end());
    const size_t at = ini.find("[" + section + "]\n");
    if (at == std::string::npos)
        return false;
    const size_t end = std::min(ini.find("\n[", at + 1), ini.size());
    return ini.substr(at, end - at).find("=\"1\"") != std::string::npos;
}

// Whether the current room holds a hidden model (live, or placed by the room file).
bool RoomHasHiddenModel(int32_t room)
{
    bool found = false;
    Game_With(kObjHiddenModel, Variable_GlobalObject(), Variable_GlobalObject(),
              [&found](QXObjectBase*, QXObjectBase*) { found = true; });
    const CRoom* r = Room_Get(room);
    for (int32_t k = 0; r && !found && k < r->instanceRecords.count; ++k) {
        int32_t object = -1;
        std::memcpy(&object, r->instanceRecords.Record(k) + 8, 4);
        found = object == kObjHiddenModel;
    }
    return found;
}
}  // namespace

bool LevelRun_StartEngine(const std::string& dataFile, std::string& error, bool window)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dataFile, ec)) {
        error = "no data file at " + dataFile;
        return false;
    }
    char folder[] = "/tmp/sqlevel-XXXXXX";
    if (!mkdtemp(folder)) {
        error = "cannot make a temporary save area";
        return false;
    }
    s_saveRoot = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SaveArea_Reset();
    g_RunnerSettings = RunnerSettings{};
    g_RunnerSettings.headless = true;
    g_RunnerSettings.noAudio = true;
    g_RunnerSettings.gameFile = dataFile;
    g_HeadlessCreationCodeExit = nullptr;  // a headless runner ends at the first creation code; this one plays on
    Console_Configure(true, nullptr, nullptr);
    Error_SetHeadless(true);
    s_clock = 1000000;
    Time_SetSource(LevelClockNow, LevelClockSleep);
    VBlank_Reset();
    Time_SetSleepMargin(0);
    g_GameHeader = GameHeader{};
    Code_SetLinkInit(InitCompiledCodeLink);
    InitRunnerSubsystems();
    if (!RunnerLoadGame() || !GameData_ReadHeaderPrePass()) {
        error = "the data file " + dataFile + " does not load";
        return false;
    }
    if (!StartGraphics(window, error))
        return false;
    if (!LoadGameData()) {
        error = "the data file " + dataFile + " does not load";
        return false;
    }
    LevelRun_WriteSave("Spory_Quon_Temp", "[Main]\nLang=0\n");
    replace_builtin("surface_resize", NoSurfaceResize);  // the application surface needs a window
    Variable_InitGlobalSlots();
    if (!Resources_Prepare() || !Run_Start()) {
        error = "the game in " + dataFile + " does not start";
        return false;
    }
    Run_Loop(2);
    return true;
}

std::vector<uint8_t> LevelRun_ReadWindow(int& width, int& height)
{
    width = s_window ? s_windowWidth : 0;
    height = s_window ? s_windowHeight : 0;
    return s_window ? Offscreen_Read(width, height) : std::vector<uint8_t>{};
}

void LevelRun_CloseWindow()
{
    if (!s_window)
        return;
    Offscreen_Close();
    Display_SetServices(nullptr);
    s_window = false;
}

void LevelRun_StopEngine()
{
    IO_SetRecording("", false, false);
    Sound_Quit();
    RunnerFreeAreas();
    LevelRun_CloseWindow();
    Code_SetLinkInit(nullptr);
    Code_SetCompiledTable(nullptr, 0);
    Time_SetSource(nullptr, nullptr);
    Time_SetSleepMargin(10);
    SaveArea_Reset();
    if (!s_saveRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(s_saveRoot, ec);
        s_saveRoot.clear();
    }
}

int32_t LevelRun_FindRoom(const std::string& text)
{
    if (text.empty())
        return -1;
    if (const int32_t named = Room_FindByName(text.c_str()); named >= 0)
        return named;
    // 1-1 .. 4-8 and b-1 .. b-8: rm_level_<world>_<level>
    if (text.size() == 3 && text[1] == '-' && std::isdigit(static_cast<unsigned char>(text[2]))) {
        const std::string name = std::string("rm_level_") + char(std::tolower(static_cast<unsigned char>(text[0]))) +
                                 "_" + text[2];
        return Room_FindByName(name.c_str());
    }
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (*end || n < 0 || n >= 100000 || !Room_Get(int32_t(n)))
        return -1;
    return int32_t(n);
}

std::string LevelRun_ReadSave(const std::string& name)
{
    std::ifstream in(SaveArea_SaveDirectory() + name);
    if (!in)
        return "";
    std::string all, line;
    while (std::getline(in, line))
        all += line;
    std::vector<uint8_t> bytes(all.size());
    const size_t n = Base64Decode(all.c_str(), bytes.size(), bytes.data(), false);
    return std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(n, bytes.size())));
}

void LevelRun_WriteSave(const std::string& name, const std::string& ini)
{
    const std::string path = SaveArea_SaveDirectory() + name;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string line(Base64_EncodedSize(ini.size()), '\0');
    Base64Encode(ini.data(), ini.size(), line.data());
    std::ofstream(path) << line.c_str() << "\n";
}

std::string LevelRun_IniValue(std::string ini, const std::string& section, const std::string& key)
{
    ini.erase(std::remove(ini.begin(), ini.end(), '\r'), ini.end());
    const size_t at = ini.find("[" + section + "]\n");
    if (at == std::string::npos)
        return "";
    const size_t end = std::min(ini.find("\n[", at + 1), ini.size());
    std::string body(1, '\n');
    body.append(ini, at, end - at).push_back('\n');
    const size_t k = body.find("\n" + key + "=\"");
    if (k == std::string::npos)
        return "";
    const size_t v = k + key.size() + 3;
    return body.substr(v, body.find('"', v) - v);
}

void LevelRun_SetUpPlayers(bool twoPlayer, LevelRunSettings settings)
{
    const std::string ini = std::string("[Settings]\nName=\"TEST\"\n[Main]\n") + kGameBundleId + "=\"1\"\n";
    LevelRun_WriteSave("Spory_Quon_Save_1", ini);
    LevelRun_WriteSave("Spory_Quon_Save_2", ini);
    SetGlobalNumber(gv::user, 1);
    SetGlobalNumber(gv::two_player, twoPlayer ? 1 : 0);
    SetGlobalNumber(gv::p2_save, twoPlayer ? 2 : 0);
    LevelRun_ApplySettings(twoPlayer, settings);
}

void LevelRun_ApplySettings(bool twoPlayer, LevelRunSettings settings)
{
    if (settings == LevelRunSettings::Start) {
        Settings_StartCamera();
        return;
    }
    // A save just made holds no settings yet: each loads as the game's settings load gives it.
    QXObjectBase* g = Variable_GlobalObject();
    GameValue slot(1.0);
    Game_Script(cll_Script_scr_load_settings, g, g, {slot.p()});
    if (twoPlayer)
        Game_Script(cll_Script_scr_load_p2_settings, g, g);
}

LevelRunCamera LevelRun_Camera()
{
    LevelRunCamera c;
    for (int p = 0; p < 2; ++p) {
        c.autoTurn[p] = rvalue_real(rvalue_array_ref(Game_Global(gv::cam_auto_speed), p));
        c.turn[p] = rvalue_real(rvalue_array_ref(Game_Global(gv::cam_manual_speed), p));
    }
    c.mouse = Game_GlobalReal(gv::cam_mouse) >= 1;
    return c;
}

const char* LevelRun_SettingsName(LevelRunSettings settings)
{
    return settings == LevelRunSettings::Start ? "start" : "new-save";
}

bool LevelRun_ParseSettings(const std::string& name, LevelRunSettings& settings)
{
    for (LevelRunSettings s : {LevelRunSettings::NewSave, LevelRunSettings::Start})
        if (name == LevelRun_SettingsName(s)) {
            settings = s;
            return true;
        }
    return false;
}

LevelRunSettings LevelRun_RouteSettings(const std::string& route, LevelRunSettings fallback)
{
    static const std::string kTag = "# settings: ";
    size_t at = 0;
    while (at < route.size()) {
        size_t end = route.find('\n', at);
        if (end == std::string::npos)
            end = route.size();
        if (route.compare(at, kTag.size(), kTag) == 0) {
            std::string name = route.substr(at + kTag.size(), end - at - kTag.size());
            name = name.substr(0, name.find_first_of(" \t\r"));
            LevelRunSettings named;
            if (LevelRun_ParseSettings(name, named))
                return named;
        }
        at = end + 1;
    }
    return fallback;
}

sqroute::RouteWriter LevelRun_PointerAtRest()
{
    // The window place the window-to-GUI transform (affine) takes to the middle of the GUI, which
    // the mouse look measures the pointer from: the window's middle where there is a window.
    float ox, oy, xx, xy, yx, yy;
    Input_TransformPoint(0, 0, &ox, &oy);
    Input_TransformPoint(1, 0, &xx, &xy);
    Input_TransformPoint(0, 1, &yx, &yy);
    const double a = xx - ox, b = yx - ox, c = xy - oy, d = yy - oy, det = a * d - b * c;
    const double tx = Game_GlobalReal(gv::width) / 2 - ox, ty = Game_GlobalReal(gv::height) / 2 - oy;
    sqroute::RouteWriter rest;
    if (det != 0) {
        rest.x = int(std::lround((d * tx - b * ty) / det));
        rest.y = int(std::lround((a * ty - c * tx) / det));
    }
    return rest;
}

std::vector<int32_t> LevelRun_PlayRoute(const std::string& route, double fps, std::string& error,
                                        const std::function<bool()>& eachFrame, long* framesRun, bool atRest)
{
    std::vector<uint8_t> frames;
    if (!sqroute::Route_Build(route, fps, frames, error, atRest ? LevelRun_PointerAtRest() : sqroute::RouteWriter{}))
        return {};
    const std::string path = SaveArea_SaveDirectory() + "route.rec";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(frames.data()), std::streamsize(frames.size()));
    IO_SetRecording(path.c_str(), false, true);
    IO_Init();
    std::vector<int32_t> rooms;
    long run = 0;
    for (size_t f = 0; f < frames.size() / kIoRecordSize; ++f) {
        Run_Loop(1);
        ++run;
        if (rooms.empty() || rooms.back() != Run_RoomIndex())
            rooms.push_back(Run_RoomIndex());
        if (eachFrame && !eachFrame())
            break;
    }
    IO_SetRecording("", false, false);
    if (framesRun)
        *framesRun = run;
    return rooms;
}

void LevelRun_Enter(int32_t room, bool twoPlayer, bool look, LevelRunSettings settings)
{
    LevelRun_SetUpPlayers(twoPlayer, settings);
    if (twoPlayer) {  // the shared keyboard: player 1 on the letters, player 2 on the arrows
        SetGlobalNumber(gv::gp_1, -3);
        SetGlobalNumber(gv::gp_2, -4);
    }
    // The look of the level select the level is chosen on (the global controller hands it on).
    if (look && room >= kRoomFirstLevel && room <= kRoomLastBonus) {
        const LevelLook& look = kLevelSelectLooks[(room - kRoomFirstLevel) / 8];
        SetGlobalNumber(gv::next_level_snow, look.snow);
        SetGlobalNumber(gv::next_level_fog, look.fog);
    }
    // The 3D mode a player enters a level in: the logo room's start turned it off, and every way
    // into a level leaves a menu screen, whose end turns it on again.
    GameValue on(1.0);
    Game_Script(cll_Script_d3d_set_enabled, Variable_GlobalObject(), Variable_GlobalObject(), {on.p()});
    SwitchRoom(room);
}

void LevelRun_Settle(const std::function<void()>& eachFrame)
{
    for (int frame = 0; frame < 6; ++frame) {
        Run_Loop(1);
        if (eachFrame)
            eachFrame();
    }
}

QXObjectBase* LevelRun_Hero(int player)
{
    QXObjectBase* found = nullptr;
    QXObjectBase* g = Variable_GlobalObject();
    Game_With(kObjPlayer, g, g, [&found, player](QXObjectBase* h, QXObjectBase*) {
        if (!found && (Game_InstanceReal(h, iv::player) > 1.5) == (player == 2))
            found = h;
    });
    return found;
}

bool LevelRun_DialogFlag(int32_t flag)
{
    bool set = false;
    QXObjectBase* g = Variable_GlobalObject();
    Game_With(kObjDialog, g, g, [&set, flag](QXObjectBase* d, QXObjectBase*) { set = set || LevelThing_Var(d, flag) > 0.5; });
    return set;
}

bool LevelRun_Play(int32_t room, const std::string& route, bool twoPlayer, LevelRunFigures& out, std::string& error,
                   const LevelRunOptions& options)
{
    out = LevelRunFigures{};
    const CRoom* r = Room_Get(room);
    out.room = r && r->name ? r->name : std::to_string(room);
    const LevelRunSettings settings = options.routeSettings ? LevelRun_RouteSettings(route, options.settings) : options.settings;
    LevelRun_Enter(room, twoPlayer, options.look, settings);
    out.players = twoPlayer ? 2 : 1;
    out.settings = settings;
    out.camera = LevelRun_Camera();
    const bool hidden = RoomHasHiddenModel(room);
    const CRoom* entered = Run_Room();
    error.clear();
    const bool drawing = g_RunState.drawEventsEnabled;
    long next = 1;  // the frame about to run
    auto drawNext = [&] { g_RunState.drawEventsEnabled = drawing && options.draw && (!options.drawFrame || options.drawFrame(next)); };
    drawNext();
    const double fps = options.fps > 0 ? options.fps : entered && entered->speed > 0 ? entered->speed : 30;
    std::vector<int> jumpKeys = {kKeySpace, 'Z', 'X'};
    if (twoPlayer)
        jumpKeys.push_back(kKeyEnter);
    LevelRun_PlayRoute(
        options.lateJumpFrames > 0
            ? sqroute::Route_Late(route, jumpKeys, double(options.lateJumpFrames) / fps, twoPlayer ? kKeyEnter : -1)
            : route,
        fps,
        error,
        [&] {
            if (options.eachFrame)
                options.eachFrame();
            out.startShown = out.startShown || LevelRun_DialogFlag(iv::level_start);
            out.finished = out.finished || LevelRun_DialogFlag(iv::level_end);
            ++next;
            drawNext();
            return !(options.stopAtResult && out.finished);
        },
        &out.frames, true);
    g_RunState.drawEventsEnabled = drawing;
    if (!error.empty())
        return false;
    QXObjectBase* g = Variable_GlobalObject();
    double levelTime = 0;
    Game_With(kObjHud, g, g, [&out, &levelTime](QXObjectBase* h, QXObjectBase*) {
        out.orbsLevel = rvalue_real(Game_Instance(h, iv::orbs_level));
        out.orbs = rvalue_real(Game_Instance(h, iv::orbs_collected));
        out.jumps = rvalue_real(Game_Instance(h, iv::jump_count));
        levelTime = rvalue_real(Game_Instance(h, iv::level_time));
    });
    out.seconds = std::floor(levelTime);
    out.save1 = LevelRun_ReadSave("Spory_Quon_Save_1");
    out.save2 = LevelRun_ReadSave("Spory_Quon_Save_2");
    const std::string mode = twoPlayer ? "2" : "1", key = std::to_string(room - kRoomFirstLevel);
    // A finished level's figures are those its records keep.
    if (const std::string best = LevelRun_IniValue(out.save1, "BestTimes" + mode, key); out.finished && !best.empty())
        out.seconds = std::atof(best.c_str());
    if (const std::string least = LevelRun_IniValue(out.save1, "LeastJumps" + mode, key); out.finished && !least.empty())
        out.jumps = std::atof(least.c_str());
    out.hiddenModel = SectionHoldsOne(out.save1, "HiddenModels" + mode) ? "collected" : hidden ? "left" : "none";
    return true;
}

void LevelRun_DrawAgain()
{
    const bool drawing = g_RunState.drawEventsEnabled;
    g_RunState.drawEventsEnabled = true;
    Display_Services().beginFrame();
    Room_Draw();
    Run_ApplyDeferredChanges();
    Display_Services().endFrame(true, 0);
    g_RunState.drawEventsEnabled = drawing;
}

std::string LevelRun_JsonString(const std::string& text)
{
    std::string s = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(c));
            s += esc;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

namespace {
// A number as JSON: whole numbers without a fraction.
std::string JsonNumber(double v)
{
    char text[32];
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (std::isfinite(v))
        std::snprintf(text, sizeof text, "%.6g", v);
    else
        std::snprintf(text, sizeof text, "null");
    return text;
}
}  // namespace

std::string LevelRun_FiguresJson(const LevelRunFigures& f)
{
    // Each playing player's camera speeds, as a list.
    auto perPlayer = [&f](const double (&v)[2]) {
        std::string list = "[";
        for (int p = 0; p < f.players && p < 2; ++p)
            list.append(p ? ", " : "").append(JsonNumber(v[p]));
        return list + "]";
    };
    return "{\"room\": " + LevelRun_JsonString(f.room) + ", \"finished\": " + (f.finished ? "true" : "false") +
           ", \"seconds\": " + JsonNumber(f.seconds) + ", \"jumps\": " + JsonNumber(f.jumps) +
           ", \"orbs\": " + JsonNumber(f.orbs) + ", \"orbs_level\": " + JsonNumber(f.orbsLevel) +
           ", \"hidden_model\": " + LevelRun_JsonString(f.hiddenModel) + ", \"frames\": " + std::to_string(f.frames) +
           ", \"settings\": " + LevelRun_JsonString(LevelRun_SettingsName(f.settings)) +
           ", \"auto_camera_turn_speed\": " + perPlayer(f.camera.autoTurn) + ", \"camera_turn_speed\": " +
           perPlayer(f.camera.turn) + ", \"mouse_camera\": " + (f.camera.mouse ? "true" : "false") + "}";
}
