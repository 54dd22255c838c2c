// sqlevel/level_steer.cpp: the steering aid: keys chosen each frame from the hero's place and its
// camera's turn, fed to the engine as recorded input and written down as a route.
#include "sqlevel/level_steer.h"

#include "sqlevel/level_run.h"
#include "sqroute/route.h"
#include "sqroute/route_press.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "io/save_area.h"
#include "object/globals.h"
#include "objects/obj_player/hero.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

// Whether a pair (-1: none) holds a key.
bool InPair(int pair, int key) { return pair >= 0 && (kPairs[pair].a == key || kPairs[pair].b == key); }

// Angle difference in degrees, 0 to 180.
double Apart(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360);
    return d > 180 ? 360 - d : d;
}

// The steering loop's state: the keys held and when each last went down and up, the jump asked
// for, the events of this frame, the frames written. A key is held at least `least` frames and
// pressed again no sooner than `least` frames after its release, as a person's fingers do.
struct Steer {
    sqroute::RouteWriter writer;
    bool held[256] = {};
    long downAt[256], upAt[256];
    std::vector<sqroute::RouteEvent> events;
    std::ostringstream route;
    long frame = 0, least = 1;
    double fps = 60;
    std::FILE* file = nullptr;
    int pair = -1;            // the walking key pair held, -1 none
    bool jumpAsked = false;   // a jump waits for the key to be free
    long jumpHold = 0, jumpUntil = 0;

    Steer()
    {
        std::fill(std::begin(downAt), std::end(downAt), -1000000L);
        std::fill(std::begin(upAt), std::end(upAt), -1000000L);
    }
    // Whether a key may go down (or up) now.
    bool May(int code, bool down) const { return held[code] == down || frame - (down ? upAt[code] : downAt[code]) >= least; }
    // A key going down or up this frame, written into the route.
    void Key(int code, bool down)
    {
        if (held[code] == down)
            return;
        held[code] = down;
        (down ? downAt : upAt)[code] = frame;
        events.push_back({frame, sqroute::RouteEvent::Key, code, down, 0, 0});
        char at[32];
        std::snprintf(at, sizeof at, "%.4f", double(frame) / fps);
        route << at << " " << sqroute::Route_KeyName(code) << (down ? " down" : " up") << "\n";
    }
    // Whether the walking keys may change to a pair (-1: none) now.
    bool MayWalk(int next) const
    {
        for (int k : {kUp, kLeft, kDown, kRight})
            if (!May(k, InPair(next, k)))
                return false;
        return true;
    }
    // Changes the walking keys to a pair (-1: none), the keys let go before those pressed.
    void Walk(int next)
    {
        for (int k : {kUp, kLeft, kDown, kRight})
            if (!InPair(next, k))
                Key(k, false);
        for (int k : {kUp, kLeft, kDown, kRight})
            if (InPair(next, k))
                Key(k, true);
        pair = next;
    }
    // Asks for a jump held that many frames: a held jump key is let go first, and the press waits
    // until the key may go down.
    void Jump(long frames)
    {
        jumpAsked = true;
        jumpHold = std::max(frames, least);
        jumpUntil = std::min(jumpUntil, frame);
    }
    // Frames in seconds, at least one.
    long Frames(double seconds) const { return std::max(1L, std::lround(seconds * fps)); }
    // Writes this frame's record for the engine to read and runs the frame; the jump key goes
    // down and up as asked first.
    void Run()
    {
        if (held[kJump] && frame >= jumpUntil && May(kJump, false))
            Key(kJump, false);
        if (jumpAsked && !held[kJump] && May(kJump, true)) {
            Key(kJump, true);
            jumpUntil = frame + jumpHold;
            jumpAsked = false;
        }
        std::vector<uint8_t> record(sqroute::kRecordSize, 0);
        sqroute::Route_WriteFrame(writer, events.data(), events.size(), record.data());
        events.clear();
        std::fwrite(record.data(), 1, record.size(), file);
        std::fflush(file);
        Run_Loop(1);
        ++frame;
    }
    // Lets go of the walking keys, running the frames until they may go up.
    void StopWalking()
    {
        while (!MayWalk(-1))
            Run();
        Walk(-1);
    }
    // Holds a key for that long (at least `least` frames), once it may go down.
    void Hold(int key, double seconds)
    {
        while (!May(key, true))
            Run();
        Key(key, true);
        for (long n = std::max(Frames(seconds), least); n > 0; --n)
            Run();
        Key(key, false);
    }
    // The pair that walks towards an input angle: the nearest of those the keys may change to
    // now, when it beats the pair held by the hysteresis (or the held one is off by over 45).
    int Choose(double input) const
    {
        const double now = pair >= 0 ? Apart(input, pair * 45) : 1e9;
        const double margin = now > 45 ? 0 : kHysteresis;
        int best = pair;
        double bestApart = now - margin;
        for (int p = 0; p < 8; ++p)
            if (p != pair && Apart(input, p * 45) < bestApart && MayWalk(p)) {
                best = p;
                bestApart = Apart(input, p * 45);
            }
        return best;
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
    s.least = std::max(1L, long(std::ceil(sqroute::kLeastHoldSeconds * s.fps - 1e-9)));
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
    for (long n = s.Frames(kPanelWait); n > 0; --n)
        s.Run();
    s.Hold(kEnter, kOkHold);
    bool ok = true;
    for (size_t i = 0; i < commands.size() && ok && !Finished(); ++i) {
        const SteerCommand& c = commands[i];
        if (c.kind == SteerCommand::Jump) {
            s.Jump(s.Frames(c.seconds));
            continue;
        }
        if (c.kind == SteerCommand::Ok) {
            s.StopWalking();
            s.Hold(kEnter, kOkHold);
            continue;
        }
        const long until = s.frame + s.Frames(c.kind == SteerCommand::Wait ? c.seconds : kLegSeconds);
        while (!Finished()) {
            if (s.frame >= until) {
                if (c.kind == SteerCommand::Walk) {
                    char at[96];
                    std::snprintf(at, sizeof at, "waypoint %zu (%g, %g) not reached in %g s", i + 1, c.x, c.y, kLegSeconds);
                    error = at;
                    ok = false;
                }
                break;
            }
            if (c.kind == SteerCommand::Wait) {
                if (s.pair >= 0 && s.MayWalk(-1))
                    s.Walk(-1);
            } else {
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
                if (const int next = s.Choose(input); next != s.pair)
                    s.Walk(next);
            }
            s.Run();
        }
    }
    // Every key up, each once it has been held long enough.
    s.StopWalking();
    while (s.jumpAsked || s.held[kJump])
        s.Run();
    for (long n = s.Frames(kTail); n > 0 && !Finished(); --n)
        s.Run();
    char end[32];
    std::snprintf(end, sizeof end, "%.4f end\n", double(s.frame) / s.fps);
    s.route << end;
    route = s.route.str();
    IO_SetRecording("", false, false);
    std::fclose(s.file);
    return ok;
}
