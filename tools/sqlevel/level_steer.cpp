// sqlevel/level_steer.cpp: the steering aid: keys chosen each frame from the hero's place and its
// camera's turn, fed to the engine as recorded input and written down as a route.
#include "sqlevel/level_steer.h"

#include "sqlevel/level_reach.h"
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
constexpr double kCarried = 32;       // a hero moved farther in one frame was carried off by a teleporter
constexpr double kLegSeconds = 30;    // and must be within this long
constexpr double kJumpHold = 0.2, kOkHold = 0.1, kPanelWait = 1.5, kTail = 1.0;
constexpr double kHysteresis = 15;    // degrees a better key pair must win by
constexpr double kGlideAhead = 12;    // degrees off its heading a glide is held straight
// A glide's speed across without the forward key, and its fall, a step at full gravity.
constexpr double kGlideSlow = 1.5, kGlideDrop = 1.25;
constexpr int kEnter = 13;            // the panel's and the dialogs' OK

// A player's keys: the four walking keys (forward, left, back, right) and the jump.
struct KeySet {
    int walk[4];
    int jump;
};
constexpr KeySet kPlayerOne = {{'W', 'A', 'S', 'D'}, 32};
constexpr KeySet kPlayerTwo = {{38, 37, 40, 39}, kEnter};  // the arrows (vk_up, vk_left, vk_down, vk_right)
enum { kUp, kLeft, kDown, kRight, kNone = -1 };

// The walking keys (kUp ... kRight, kNone) of the eight input directions, by the input angle / 45
// (0: right, 90: forward, as the hero's steering reads them).
struct Pair {
    int a, b;
};
constexpr Pair kPairs[8] = {{kRight, kNone}, {kUp, kRight}, {kUp, kNone},   {kUp, kLeft},
                            {kLeft, kNone},  {kDown, kLeft}, {kDown, kNone}, {kDown, kRight}};

// Whether a pair (-1: none) holds a walking key.
bool InPair(int pair, int walk) { return pair >= 0 && (kPairs[pair].a == walk || kPairs[pair].b == walk); }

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
    const KeySet& keys;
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
    std::vector<sqroute::RouteEvent> partnerEvents;  // the other player's keys, pressed at their frames
    size_t partner = 0;                              // the next of them

    explicit Steer(const KeySet& k) : keys(k)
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
        for (int w : {kUp, kLeft, kDown, kRight})
            if (!May(keys.walk[w], InPair(next, w)))
                return false;
        return true;
    }
    // Changes the walking keys to a pair (-1: none), the keys let go before those pressed.
    void Walk(int next)
    {
        for (int w : {kUp, kLeft, kDown, kRight})
            if (!InPair(next, w))
                Key(keys.walk[w], false);
        for (int w : {kUp, kLeft, kDown, kRight})
            if (InPair(next, w))
                Key(keys.walk[w], true);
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
        for (; partner < partnerEvents.size() && partnerEvents[partner].frame <= frame; ++partner)
            Key(partnerEvents[partner].code, partnerEvents[partner].down);
        if (held[keys.jump] && frame >= jumpUntil && May(keys.jump, false))
            Key(keys.jump, false);
        if (jumpAsked && !held[keys.jump] && May(keys.jump, true)) {
            Key(keys.jump, true);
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
    // The pair that turns a glide towards a heading: a glide only turns with the sideways keys (left
    // turns it anticlockwise), so no side key within kGlideAhead of the heading, the side towards
    // it beyond (held until it is within kGlideAhead / 3); forward speeds it up, held unless the
    // glide would carry the hero past the point before coming down to it (slow).
    int Glide(double toward, double heading, bool slow) const
    {
        const double off = std::remainder(toward - heading, 360.0);
        const int turn = slow ? (off > 0 ? 4 : 0) : (off > 0 ? 3 : 1), ahead = slow ? kNone : 2;
        const bool turning = pair != ahead;
        const int next = std::fabs(off) <= (turning ? kGlideAhead / 3 : kGlideAhead) ? ahead : turn;
        return next == pair || MayWalk(next) ? next : pair;
    }
};

// The hero of player 1 or 2 (null when none).
QXObjectBase* Hero(int player)
{
    QXObjectBase* found = nullptr;
    QXObjectBase* g = Variable_GlobalObject();
    Game_With(kObjPlayer, g, g, [&found, player](QXObjectBase* h, QXObjectBase*) {
        if (!found && (Game_InstanceReal(h, iv::player) > 1.5) == (player == 2))
            found = h;
    });
    return found;
}

// Whether a hero glides under a leaf it has reached (while it is drawn to the leaf it is not steered).
bool Gliding(QXObjectBase* hero)
{
    return Game_InstanceReal(hero, iv::parachute_mode) > 0.5 && Game_InstanceReal(hero, iv::move_to_object) == -1;
}

// Whether the level's result dialog is open.
bool Finished() { return LevelRun_DialogFlag(iv::level_end); }

// Whether any dialog is open (the game is held while one is).
bool DialogOpen() { return Game_GlobalReal(gv::dialog_exists) > 0.5; }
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

bool LevelSteer_Run(int32_t room, const std::vector<SteerCommand>& commands, std::string& route, std::string& error,
                    const std::string& playerOne)
{
    error.clear();
    const bool two = !playerOne.empty();
    LevelRun_Enter(room, two);
    Steer s(two ? kPlayerTwo : kPlayerOne);
    s.writer = LevelRun_PointerAtRest();
    const CRoom* entered = Run_Room();
    s.fps = entered && entered->speed > 0 ? entered->speed : 30;
    s.least = std::max(1L, long(std::ceil(sqroute::kLeastHoldSeconds * s.fps - 1e-9)));
    if (two) {
        std::vector<sqroute::RouteLine> lines;
        if (!sqroute::Route_Parse(playerOne, s.fps, lines, error)) {
            error = "player 1's route: " + error;
            return false;
        }
        for (const sqroute::RouteLine& l : lines)
            if (l.event.kind == sqroute::RouteEvent::Key)
                s.partnerEvents.push_back(l.event);
    }
    const std::string path = SaveArea_SaveDirectory() + "steer.rec";
    s.file = std::fopen(path.c_str(), "w+b");
    if (!s.file) {
        error = "cannot write " + path;
        return false;
    }
    std::setvbuf(s.file, nullptr, _IONBF, 0);
    IO_SetRecording(path.c_str(), false, true);
    IO_Init();
    s.route << "# Made by sqlevel steer from waypoints" << (two ? " (player 2) and player 1's route" : "")
            << "; seconds, key, down/up (tools/sqroute).\n";
    for (long n = s.Frames(kPanelWait); n > 0; --n)
        s.Run();
    if (!two)
        s.Hold(kEnter, kOkHold);
    for (long n = s.Frames(kLegSeconds); two && n > 0 && LevelRun_DialogFlag(iv::level_start); --n)
        s.Run();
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
        const bool dialogBefore = DialogOpen();
        double wasX = NAN, wasY = NAN;  // where the steered hero stood before the frame
        while (!Finished()) {
            if (c.kind == SteerCommand::Walk && !dialogBefore && DialogOpen())
                break;  // a dialog came up on the way (a hidden model's): the walk waits for its OK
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
                QXObjectBase* hero = Hero(two ? 2 : 1);
                if (!hero) {
                    error = "the room has no hero to steer";
                    ok = false;
                    break;
                }
                const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y);
                if (std::hypot(c.x - hx, c.y - hy) <= kReach || std::hypot(hx - wasX, hy - wasY) > kCarried)
                    break;  // reached, or carried off by a teleporter on the way: the walk ends there
                wasX = hx;
                wasY = hy;
                const double toward = std::atan2(-(c.y - hy), c.x - hx) * 180 / M_PI;
                int next = s.pair;
                if (Gliding(hero)) {  // slow where even the slow glide comes down no sooner than at the point
                    const LevelThing* under = nullptr;
                    const double z = Game_InstanceReal(hero, iv::z);
                    const double above = z - LevelReach_Support(LevelThings(), c.x, c.y, z, &under);
                    next = s.Glide(toward, Game_BuiltinReal(hero, bv::direction),
                                   std::hypot(c.x - hx, c.y - hy) <= kGlideSlow * above / kGlideDrop);
                } else {  // the walk turns the input by the camera's direction - 90
                    next = s.Choose(std::fmod(toward - Hero_CameraGet(hero, iv::camera_direction) + 90 + 720, 360));
                }
                if (next != s.pair)
                    s.Walk(next);
            }
            s.Run();
        }
    }
    // Every key up, each once it has been held long enough.
    s.StopWalking();
    while (s.jumpAsked || s.held[s.keys.jump])
        s.Run();
    while (s.partner < s.partnerEvents.size() && !Finished())
        s.Run();
    // A second more, past the level's result dialog where it came: a route that ends on the dialog's
    // frame would not finish when played with its jumps pressed late.
    for (long n = s.Frames(kTail); n > 0; --n)
        s.Run();
    char end[32];
    std::snprintf(end, sizeof end, "%.4f end\n", double(s.frame) / s.fps);
    s.route << end;
    route = s.route.str();
    IO_SetRecording("", false, false);
    std::fclose(s.file);
    return ok;
}
