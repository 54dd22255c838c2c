// sqlevel/main.cpp: the level inspector's command line. Each command runs the game's own data file
// on the engine and prints one JSON line (or writes a picture), but lint, which reads a route
// alone; exit status 2 with a message for a missing file, an unknown room or an unreadable route,
// 1 when the game does not start (or a route breaks the rule of a person's presses).
#include "datafile/png.h"
#include "sqlevel/level_check.h"
#include "sqlevel/level_kinds.h"
#include "sqlevel/level_map.h"
#include "sqlevel/level_steer.h"
#include "sqlevel/level_trail.h"
#include "sqlevel/level_run.h"
#include "sqroute/route.h"
#include "sqroute/route_press.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/globals.h"
#include "objects/obj_player/hero.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The usage text, and status 2.
int Usage()
{
    std::fprintf(stderr,
                 "usage: sqlevel play <data file> <room> <route file> [--two] [--late <frames>] [--trace <seconds>] [--map <out.png>]\n"
                 "                    [--view <seconds> <prefix> [--view-from <seconds>]] [--settings new-save|start]\n"
                 "       sqlevel check <data file> <room>\n"
                 "       sqlevel map <data file> <room> <out.png>\n"
                 "       sqlevel steer <data file> <room> <waypoint file> [--two <player 1's route file>] [--settings new-save|start]\n"
                 "       sqlevel waypoints <data file> <room> <route file> [--two] [--settings new-save|start]\n"
                 "       sqlevel lint <route file>\n"
                 "       sqlevel route <recording> [--fps <n>] [--from <seconds>]\n"
                 "rooms: a room's name (rm_level_1_1), a level's short form (1-1, b-3) or a room number\n"
                 "settings: a new save's (the default) or the game's start values\n");
    return 2;
}

// A failure with its message and status.
int Fail(const std::string& message, int status)
{
    std::fprintf(stderr, "sqlevel: %s\n", message.c_str());
    return status;
}

// A whole file's bytes; false when it is no readable file.
bool ReadFile(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// The engine started on the data file (with the offscreen window when asked) and the room found;
// status 0, else the failure's status.
int Open(const std::string& dataFile, const std::string& roomText, int32_t& room, bool window = false)
{
    std::string error;
    if (!LevelRun_StartEngine(dataFile, error, window)) {
        LevelRun_StopEngine();
        return Fail(error, error.rfind("no data file", 0) == 0 || error.rfind("no OpenGL context", 0) == 0 ? 2 : 1);
    }
    room = LevelRun_FindRoom(roomText);
    if (room < 0) {
        LevelRun_StopEngine();
        return Fail("no room \"" + roomText + "\" in " + dataFile, 2);
    }
    return 0;
}

// One trace line: the time, each hero's place, its fall speed, what it falls to and the direction its
// camera looks (degrees, 90 north), the HUD's counts and the moving platforms' places.
std::string TraceLine(long frame, double fps)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"t\":%.2f", double(frame) / fps);
    std::string line = buf;
    QXObjectBase* g = Variable_GlobalObject();
    Game_With(kObjPlayer, g, g, [&line](QXObjectBase* h, QXObjectBase*) {
        const int n = int(LevelThing_Var(h, iv::player));
        char hero[240];
        std::snprintf(hero, sizeof hero, ",\"hero%d\":[%.1f,%.1f,%.1f],\"z_speed%d\":%.2f,\"fall_to%d\":%.1f,\"camera%d\":%.0f",
                      n, Game_BuiltinReal(h, bv::x), Game_BuiltinReal(h, bv::y), LevelThing_Var(h, iv::z), n,
                      LevelThing_Var(h, iv::z_speed), n, LevelThing_Var(h, iv::fall_to), n,
                      Hero_CameraGet(h, iv::camera_direction));
        line += hero;
    });
    Game_With(kObjHud, g, g, [&line](QXObjectBase* h, QXObjectBase*) {
        char hud[120];
        std::snprintf(hud, sizeof hud, ",\"orbs\":%g,\"jumps\":%g", LevelThing_Var(h, iv::orbs_collected),
                      LevelThing_Var(h, iv::jump_count));
        line += hud;
    });
    // The moving platforms, each as its id and place: [id, x, y, top].
    std::string carriers;
    Game_With(kObjMovingPlatform, g, g, [&carriers](QXObjectBase* p, QXObjectBase*) {
        char place[96];
        std::snprintf(place, sizeof place, "%s[%.0f,%.1f,%.1f,%.1f]", carriers.empty() ? "" : ",",
                      Game_BuiltinReal(p, bv::id) - 100000, Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y),
                      LevelThing_Var(p, iv::z2));
        carriers += place;
    });
    if (!carriers.empty())
        line += ",\"carriers\":[" + carriers + "]";
    return line + "}";
}

// The orbs still in the room, as a JSON line.
std::string OrbsLeft()
{
    std::string line = "{\"orbs_left\":[";
    QXObjectBase* g = Variable_GlobalObject();
    bool first = true;
    Game_With(kObjOrb, g, g, [&line, &first](QXObjectBase* o, QXObjectBase*) {
        char orb[96];
        std::snprintf(orb, sizeof orb, "%s[%.0f,%.0f,%.0f]", first ? "" : ",", Game_BuiltinReal(o, bv::x), Game_BuiltinReal(o, bv::y),
                      LevelThing_Var(o, iv::z));
        line += orb;
        first = false;
    });
    return line + "]}";
}

// Writes an RGBA picture as a PNG file, compressed fast (a play writes many); false when it can't be
// written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    const std::vector<uint8_t> png = datafile::Png_Encode(uint32_t(width), uint32_t(height), rgba, 1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return (f ? std::fclose(f) == 0 : false) && written;
}

// The seconds of a number of frames, with one decimal and zeros before it to a whole part of
// digits figures, so that the names of one play's pictures sort by time.
std::string PaddedSeconds(long frame, double fps, int digits)
{
    char text[40];
    std::snprintf(text, sizeof text, "%0*.1f", digits + 2, double(frame) / fps);
    return text;
}

// The game's window as the players see it at the frame just run, written as
// <prefix>_<seconds>.png; its name added to the list (the last picture, of the same tenth of a
// second, is written over), or false with a message.
bool WriteView(const std::string& prefix, const std::string& seconds, std::vector<std::string>& names, std::string& error)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgba = LevelRun_ReadWindow(width, height);
    const std::string path = prefix + "_" + seconds + ".png";
    if (rgba.empty() || !WritePng(path, width, height, rgba)) {
        error = "cannot write " + path;
        return false;
    }
    if (names.empty() || names.back() != path)
        names.push_back(path);
    return true;
}

// The pictures' names as a JSON line.
std::string ViewsLine(const std::vector<std::string>& names)
{
    std::string line = "{\"views\": [";
    for (size_t k = 0; k < names.size(); ++k)
        line += (k ? ", " : "") + LevelRun_JsonString(names[k]);
    return line + "]}";
}

// A number of seconds an option takes: within (0, 600], or [0, 600] for a time from the play's
// start; false when it is none.
bool ReadSeconds(const std::string& text, double& seconds, bool fromStart = false)
{
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end != text.c_str() && !*end && (fromStart ? seconds >= 0 : seconds > 0) && seconds <= 600;
}

// sqlevel play <data file> <room> <route file> [--two] [--late <frames>] [--trace <seconds>]
// [--map <out.png>] [--view <seconds> <prefix> [--view-from <seconds>]] [--settings
// new-save|start]: the figures as a JSON line (with the settings played with and their camera
// speeds); with --late, every jump key pressed that many frames late; with --trace, a line of the
// heroes' places every that many seconds before it (and the orbs left after it); with --map, the
// room's picture where the play ended; with --view, the game's window as the players see it every
// that many seconds (from --view-from on) and where the play ended, drawn on an offscreen OpenGL
// context, and a line listing the pictures.
int Play(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return Usage();
    bool two = false;
    double every = 0, viewEvery = 0, viewFrom = 0;
    long late = 0;
    LevelRunSettings settings = LevelRunSettings::NewSave;
    bool settingsGiven = false;
    std::string mapPath, viewPrefix;
    for (size_t k = 3; k < args.size(); ++k) {
        if (args[k] == "--two") {
            two = true;
        } else if (args[k] == "--late" && k + 1 < args.size()) {
            char* end = nullptr;
            late = std::strtol(args[++k].c_str(), &end, 10);
            if (*end || args[k].empty() || late < 0 || late > 600)
                return Usage();
        } else if (args[k] == "--trace" && k + 1 < args.size()) {
            if (!ReadSeconds(args[++k], every))
                return Usage();
        } else if (args[k] == "--map" && k + 1 < args.size()) {
            mapPath = args[++k];
        } else if (args[k] == "--view" && k + 2 < args.size()) {
            // The pictures are named by tenths of a second.
            if (!ReadSeconds(args[++k], viewEvery) || viewEvery < 0.1 || args[++k].empty())
                return Usage();
            viewPrefix = args[k];
        } else if (args[k] == "--view-from" && k + 1 < args.size()) {
            if (!ReadSeconds(args[++k], viewFrom, true))  // 0: the play's start, as without it
                return Usage();
        } else if (args[k] == "--settings" && k + 1 < args.size()) {
            if (!LevelRun_ParseSettings(args[++k], settings))
                return Usage();
            settingsGiven = true;
        } else {
            return Usage();
        }
    }
    std::string route;
    if (!ReadFile(args[2], route))
        return Fail("cannot read the route file " + args[2], 2);
    std::vector<uint8_t> frames;
    std::string error;
    if (!sqroute::Route_Build(route, 30, frames, error))
        return Fail("route " + args[2] + ": " + error, 2);
    const bool viewing = viewEvery > 0;
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room, viewing))
        return status;
    LevelRunFigures figures;
    LevelRunOptions options;
    options.lateJumpFrames = late;
    options.settings = settings;
    options.routeSettings = !settingsGiven;  // --settings overrides a route's own line
    // The pictures' seconds have as many whole figures as the route's length (its frames built at
    // 30 a second above), three at least.
    const int digits = std::max(3, int(std::to_string(frames.size() / kIoRecordSize / 30).size()));
    std::vector<std::string> views;
    std::string viewError;
    long frame = 0;
    double fps = 30;
    // Only the frames pictured are drawn: the game's steps do not depend on drawing.
    auto pictured = [&](long n) {
        return n >= std::lround(viewFrom * fps) && n % std::max(1L, std::lround(viewEvery * fps)) == 0;
    };
    if (viewing)
        options.drawFrame = pictured;
    options.eachFrame = [&] {
        const CRoom* r = Run_Room();
        fps = r && r->speed > 0 ? r->speed : 30;
        ++frame;
        if (every > 0 && frame % std::max(1L, std::lround(every * fps)) == 0)
            std::printf("%s\n", TraceLine(frame, fps).c_str());
        if (viewing && viewError.empty() && pictured(frame))
            WriteView(viewPrefix, PaddedSeconds(frame, fps, digits), views, viewError);
    };
    const bool played = LevelRun_Play(room, route, two, figures, error, options);
    if (played && every > 0)
        std::printf("%s\n", OrbsLeft().c_str());
    // Where the play ended: the last frame, drawn once more unless it was pictured.
    if (played && viewing && viewError.empty()) {
        if (!pictured(frame))
            LevelRun_DrawAgain();
        WriteView(viewPrefix, PaddedSeconds(frame, fps, digits), views, viewError);
    }
    if (played && viewing)
        std::printf("%s\n", ViewsLine(views).c_str());
    LevelRun_CloseWindow();  // the map opens a window of its own
    std::string mapError;
    bool mapped = true;
    if (played && !mapPath.empty()) {
        std::vector<uint8_t> rgba;
        LevelMapView view;
        mapped = LevelMap_Draw(1024, rgba, view, mapError);
        if (mapped && !WritePng(mapPath, view.width, view.height, rgba)) {
            mapped = false;
            mapError = "cannot write " + mapPath;
        }
    }
    LevelRun_StopEngine();
    if (!played)
        return Fail("route " + args[2] + ": " + error, 2);
    std::printf("%s\n", LevelRun_FiguresJson(figures).c_str());
    if (!viewError.empty())
        return Fail(viewError, 1);
    return mapped ? 0 : Fail(mapError, 1);
}

// sqlevel check <data file> <room>
int Check(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return Usage();
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    LevelCheckReport report;
    LevelCheck_Run(room, report);
    LevelRun_StopEngine();
    std::printf("%s\n", LevelCheck_Json(report).c_str());
    return 0;
}

// sqlevel map <data file> <room> <out.png>
int Map(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return Usage();
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    LevelRun_Enter(room, true);  // both heroes' starts
    LevelRun_Settle();
    std::vector<uint8_t> rgba;
    LevelMapView view;
    std::string error;
    const bool drawn = LevelMap_Draw(1024, rgba, view, error);
    LevelRun_StopEngine();
    if (!drawn)
        return Fail(error, 1);
    return WritePng(args[2], view.width, view.height, rgba) ? 0 : Fail("cannot write " + args[2], 1);
}

// sqlevel steer <data file> <room> <waypoint file> [--two <player 1's route file>] [--settings
// new-save|start]: the route on standard output (with --two player 2 steered, player 1's keys from
// its route), its figures as played back in its last line.
int SteerCommandLine(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return Usage();
    std::string text, playerOne, playerOnePath, error;
    LevelRunSettings settings = LevelRunSettings::NewSave;
    for (size_t k = 3; k < args.size(); ++k) {
        if (args[k] == "--two" && k + 1 < args.size() && playerOnePath.empty()) {
            playerOnePath = args[++k];
        } else if (args[k] == "--settings" && k + 1 < args.size()) {
            if (!LevelRun_ParseSettings(args[++k], settings))
                return Usage();
        } else {
            return Usage();
        }
    }
    SteerPlan plan;
    if (!ReadFile(args[2], text))
        return Fail("cannot read the waypoint file " + args[2], 2);
    if (!LevelSteer_Parse(text, plan, error))
        return Fail("waypoints " + args[2] + ": " + error, 2);
    if (!playerOnePath.empty() && (!ReadFile(playerOnePath, playerOne) || playerOne.empty()))
        return Fail("cannot read the route file " + playerOnePath + " (or it is empty)", 2);
    if (!playerOnePath.empty() && plan.two)
        return Fail("waypoints " + args[2] + " steer both players: no --two route with them", 2);
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    std::string route;
    LevelRunFigures figures;
    const bool reached = LevelSteer_Run(room, plan, route, error, playerOne, settings, &figures);
    LevelRun_StopEngine();
    std::printf("%s", route.c_str());
    if (!figures.room.empty())
        std::printf("# played back: %s\n", LevelRun_FiguresJson(figures).c_str());
    if (!reached)
        return Fail(error, 1);
    return 0;
}

// sqlevel waypoints <data file> <room> <route file> [--two] [--settings new-save|start]: the
// waypoints of the route's play (level_trail.h) on standard output.
int WaypointsCommandLine(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return Usage();
    bool two = false;
    LevelRunSettings settings = LevelRunSettings::NewSave;
    for (size_t k = 3; k < args.size(); ++k) {
        if (args[k] == "--two") {
            two = true;
        } else if (args[k] == "--settings" && k + 1 < args.size()) {
            if (!LevelRun_ParseSettings(args[++k], settings))
                return Usage();
        } else {
            return Usage();
        }
    }
    std::string route, error;
    std::vector<uint8_t> frames;
    if (!ReadFile(args[2], route))
        return Fail("cannot read the route file " + args[2], 2);
    if (!sqroute::Route_Build(route, 30, frames, error))
        return Fail("route " + args[2] + ": " + error, 2);
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    std::string waypoints;
    const bool taken = LevelTrail_Waypoints(room, route, two, settings, waypoints, error);
    LevelRun_StopEngine();
    if (!taken)
        return Fail("route " + args[2] + ": " + error, 2);
    std::printf("%s", waypoints.c_str());
    return 0;
}

// sqlevel lint <route file>: the first key event that breaks the rule of a person's presses
// (status 1), else an OK line.
int Lint(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage();
    std::string text, error;
    if (!ReadFile(args[0], text))
        return Fail("cannot read the route file " + args[0], 2);
    sqroute::RoutePressFault fault;
    if (!sqroute::Route_Lint(text, fault, error))
        return Fail("route " + args[0] + ": " + error, 2);
    if (fault.line == 0) {
        std::printf("%s: OK: every key held at least %g s and resting at least %g s between presses\n",
                    args[0].c_str(), sqroute::kLeastHoldSeconds, sqroute::kLeastHoldSeconds);
        return 0;
    }
    std::printf("%s: line %d: %s %s at %g s: %s\n", args[0].c_str(), fault.line, fault.key.c_str(),
                fault.down ? "down" : "up", fault.seconds, fault.rule.c_str());
    return 1;
}

// sqlevel route <recording> [--fps <n>] [--from <seconds>]: a -record file as route text.
int RouteCommandLine(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    double fps = 60, from = 0;
    for (size_t k = 1; k < args.size(); k += 2) {
        char* end = nullptr;
        const double v = k + 1 < args.size() ? std::strtod(args[k + 1].c_str(), &end) : 0;
        if (k + 1 >= args.size() || *end || !(args[k] == "--fps" || args[k] == "--from"))
            return Usage();
        (args[k] == "--fps" ? fps : from) = v;
    }
    std::string bytes, text, error;
    if (!ReadFile(args[0], bytes))
        return Fail("cannot read the recording " + args[0], 2);
    if (!sqroute::Route_FromFrames(std::vector<uint8_t>(bytes.begin(), bytes.end()), fps, from, text, error))
        return Fail("recording " + args[0] + ": " + error, 2);
    std::printf("%s", text.c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "play") == 0)
        return Play(args);
    if (std::strcmp(argv[1], "check") == 0)
        return Check(args);
    if (std::strcmp(argv[1], "map") == 0)
        return Map(args);
    if (std::strcmp(argv[1], "steer") == 0)
        return SteerCommandLine(args);
    if (std::strcmp(argv[1], "waypoints") == 0)
        return WaypointsCommandLine(args);
    if (std::strcmp(argv[1], "lint") == 0)
        return Lint(args);
    if (std::strcmp(argv[1], "route") == 0)
        return RouteCommandLine(args);
    return Usage();
}
