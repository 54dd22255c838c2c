// sqlevel/level_steer.cpp: the steering aid: keys chosen each frame from the hero's place and its
// camera's turn, fed to the engine as recorded input and written down as a route.
#include "sqlevel/level_steer.h"

#include "sqlevel/level_run.h"
#include "sqroute/route.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "io/save_area.h"
#include "object/globals.h"
#include "objects/obj_player/hero.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
constexpr double kReach = 12;         // a point is reached this near
constexpr double kLegSeconds = 30;    // and must be within this long
constexpr double kJumpHold = 0.2, kOkHold = 0.1, kPanelWait = 1.5, kTail = 1.0;
constexpr double kHysteresis = 15;    // degrees a better key pair must win by
constexpr int kUp = 'W', kLeft = 'A', kDown = 'S', kRight = 'D', kJump = 32, kEnter = 13;

// The key pairs of the eight input directions, by the input angle / 45 (0: right, 90: forward,
// as the hero's steering reads them).
struct Pair {
    int a, b;
};
constexpr Pair kPairs[8] = {{kRight, 0}, {kUp, kRight}, {kUp, 0},   {kUp, kLeft},
                            {kLeft, 0},  {kDown, kLeft}, {kDown, 0}, {kDown, kRight}};

// Angle difference in degrees, 0 to 180.
double Apart(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360);
    return d > 180 ? 360 - d : d;
}

// The steering loop's state: the keys held, the events of this frame, the frames written.
struct Steer {
    sqroute::RouteWriter writer;
    bool held[256] = {};
    std::vector<sqroute::RouteEvent> events;
    std::ostringstream route;
    long frame = 0;
    double fps = 60;
    std::FILE* file = nullptr;

    void Key(int code, bool down)
    {
        if (held[code] == down)
            return;
        held[code] = down;
        events.push_back({frame, sqroute::RouteEvent::Key, code, down, 0, 0});
        char at[32];
        std::snprintf(at, sizeof at, "%.4f", double(frame) / fps);
        route << at << " " << sqroute::Route_KeyName(code) << (down ? " down" : " up") << "\n";
    }
    // Writes this frame's record for the engine to read and runs the frame.
    void Run()
    {
        std::vector<uint8_t> record(sqroute::kRecordSize, 0);
        sqroute::Route_WriteFrame(writer, events.data(), events.size(), record.data());
        events.clear();
        std::fwrite(record.data(), 1, record.size(), file);
        std::fflush(file);
        Run_Loop(1);
        ++frame;
    }
};

// Player 1's hero (null when none).
QXObjectBase* Hero()
{
    QXObjectBase* found = nullptr;
    QXObjectBase* g = Variable_GlobalObject();
    Game_With(kObjPlayer, g, g, [&found](QXObjectBase* h, QXObjectBase*) {
        if (!found && Game_InstanceReal(h, iv::player) < 1.5)
            found = h;
    });
    return found;
}

// Whether the level's result dialog is open.
bool Finished() { return LevelRun_DialogFlag(iv::level_end); }
}  // namespace

bool LevelSteer_Parse(const std::string& text, std::vector<SteerCommand>& out, std::string& error)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> w = sqroute::Route_Words(line);
        if (w.empty())
            continue;
        auto number_of = [](const std::string& t, double& v) {
            char* end = nullptr;
            v = std::strtod(t.c_str(), &end);
            return !t.empty() && !*end && std::isfinite(v) && std::fabs(v) <= 1e6;
        };
        SteerCommand c{SteerCommand::Walk};
        bool ok = false;
        if (w[0] == "jump" && w.size() <= 2) {
            c.kind = SteerCommand::Jump;
            c.seconds = kJumpHold;
            ok = w.size() == 1 || (number_of(w[1], c.seconds) && c.seconds > 0 && c.seconds <= 10);
        } else if (w[0] == "wait" && w.size() == 2) {
            c.kind = SteerCommand::Wait;
            ok = number_of(w[1], c.seconds) && c.seconds >= 0 && c.seconds <= 600;
        } else if (w[0] == "ok" && w.size() == 1) {
            c.kind = SteerCommand::Ok;
            ok = true;
        } else if (w.size() == 2) {
            ok = number_of(w[0], c.x) && number_of(w[1], c.y);
        }
        if (!ok) {
            error = "line " + std::to_string(number) +
                    ": expected \"<x> <y>\", \"jump [<seconds>]\", \"wait <seconds>\" or \"ok\"";
            return false;
        }
        out.push_back(c);
    }
    return true;
}

bool LevelSteer_Run(int32_t room, const std::vector<SteerCommand>& commands, std::string& route, std::string& error)
{
    error.clear();
    LevelRun_Enter(room, false);
    Steer s;
    const CRoom* entered = Run_Room();
    s.fps = entered && entered->speed > 0 ? entered->speed : 30;
    const std::string path = SaveArea_SaveDirectory() + "steer.rec";
    s.file = std::fopen(path.c_str(), "w+b");
    if (!s.file) {
        error = "cannot write " + path;
        return false;
    }
    std::setvbuf(s.file, nullptr, _IONBF, 0);
    IO_SetRecording(path.c_str(), false, true);
    IO_Init();
    s.route << "# Made by sqlevel steer from waypoints; seconds, key, down/up (tools/sqroute).\n";
    auto hold = [&s](int key, double seconds) {
        s.Key(key, true);
        for (long n = std::max(1L, std::lround(seconds * s.fps)); n > 0; --n)
            s.Run();
        s.Key(key, false);
    };
    auto frames = [&s](double seconds) { return std::max(1L, std::lround(seconds * s.fps)); };
    for (long n = frames(kPanelWait); n > 0; --n)
        s.Run();
    hold(kEnter, kOkHold);
    int pair = -1;  // the key pair held, -1 none
    auto setPair = [&s, &pair](int next) {
        for (int k : {kUp, kLeft, kDown, kRight})
            if (pair >= 0 && (kPairs[pair].a == k || kPairs[pair].b == k) &&
                !(next >= 0 && (kPairs[next].a == k || kPairs[next].b == k)))
                s.Key(k, false);
        if (next >= 0) {
            s.Key(kPairs[next].a, true);
            if (kPairs[next].b)
                s.Key(kPairs[next].b, true);
        }
        pair = next;
    };
    long jumpUntil = -1;
    bool ok = true;
    for (size_t i = 0; i < commands.size() && ok && !Finished(); ++i) {
        const SteerCommand& c = commands[i];
        if (c.kind == SteerCommand::Jump) {
            s.Key(kJump, true);
            jumpUntil = s.frame + frames(c.seconds);
            continue;
        }
        if (c.kind == SteerCommand::Ok) {
            setPair(-1);
            hold(kEnter, kOkHold);
            continue;
        }
        const long until = s.frame + frames(c.kind == SteerCommand::Wait ? c.seconds : kLegSeconds);
        if (c.kind == SteerCommand::Wait)
            setPair(-1);
        while (!Finished()) {
            if (s.frame >= jumpUntil && jumpUntil >= 0) {
                s.Key(kJump, false);
                jumpUntil = -1;
            }
            if (s.frame >= until) {
                if (c.kind == SteerCommand::Walk) {
                    char at[96];
                    std::snprintf(at, sizeof at, "waypoint %zu (%g, %g) not reached in %g s", i + 1, c.x, c.y, kLegSeconds);
                    error = at;
                    ok = false;
                }
                break;
            }
            if (c.kind == SteerCommand::Walk) {
                QXObjectBase* hero = Hero();
                if (!hero) {
                    error = "the room has no hero to steer";
                    ok = false;
                    break;
                }
                const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y);
                if (std::hypot(c.x - hx, c.y - hy) <= kReach)
                    break;
                // The input angle that walks the hero towards the point (its steering turns the
                // input by the camera's direction - 90).
                const double toward = std::atan2(-(c.y - hy), c.x - hx) * 180 / M_PI;
                const double input = std::fmod(toward - Hero_CameraGet(hero, iv::camera_direction) + 90 + 720, 360);
                const int best = int(std::lround(input / 45)) % 8;
                if (pair < 0 || Apart(input, pair * 45) > Apart(input, best * 45) + kHysteresis || Apart(input, pair * 45) > 45)
                    setPair(best);
            }
            s.Run();
        }
    }
    setPair(-1);
    if (jumpUntil >= 0)
        s.Key(kJump, false);
    for (long n = frames(kTail); n > 0 && !Finished(); --n)
        s.Run();
    char end[32];
    std::snprintf(end, sizeof end, "%.4f end\n", double(s.frame) / s.fps);
    s.route << end;
    route = s.route.str();
    IO_SetRecording("", false, false);
    std::fclose(s.file);
    return ok;
}
