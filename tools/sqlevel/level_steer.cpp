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
constexpr double kThroughReach = 2;   // a through point is reached this near,
constexpr double kOkAfter = 0.5;      // a dialog is read this long before its OK
constexpr double kLandingWait = 0.5;  // a jump from a floor waits this long at most for the hero to land
constexpr double kLookAhead = 12;     // a walk through points aims this far ahead along their way (unless told)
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

// The keys of the steered players and of a given route: each key's state and when it last went down
// and up, the events of this frame, the route written, and the frames fed to the engine. A key is
// held at least `least` frames and pressed again no sooner than `least` frames after its release, as
// a person's fingers do.
struct Keyboard {
    sqroute::RouteWriter writer;
    bool held[256] = {};
    long downAt[256], upAt[256];
    std::vector<sqroute::RouteEvent> events;
    std::ostringstream route;
    long frame = 0, least = 1;
    double fps = 60;
    std::FILE* file = nullptr;
    std::vector<sqroute::RouteEvent> partnerEvents;  // the given route's keys, pressed at their frames
    size_t partner = 0;                              // the next of them

    Keyboard()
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
    // Frames in seconds, at least one.
    long Frames(double seconds) const { return std::max(1L, std::lround(seconds * fps)); }
};

// One steered player: its keys, the walking pair and jump it holds, and its way through its
// commands (the one in progress and that command's state).
struct Pilot {
    const KeySet* keys;
    int player = 1;                            // whose hero
    const std::vector<SteerCommand>* commands = nullptr;
    size_t next = 0;                           // the command in progress
    int pair = -1;                             // the walking key pair held, -1 none
    bool jumpAsked = false;                    // a jump waits for the key to be free
    long jumpFloorBy = -1;                     // and for the hero to stand on a floor, up to this frame
    long jumpHold = 0, jumpUntil = 0;
    bool started = false;                      // the command in progress has begun
    long until = 0;                            // its last frame
    bool dialogBefore = false;                 // a dialog was open as it began
    double wasX = NAN, wasY = NAN;             // where the hero stood before the frame
    double fromX = 0, fromY = 0;               // where it stood as the walk began
    int okStage = 0;                           // an OK: letting the walk go, waiting for Enter, holding it
    long okUntil = 0;

    bool Done() const { return next >= commands->size(); }
    // Whether the walking keys may change to a pair (-1: none) now.
    bool MayWalk(const Keyboard& kb, int to) const
    {
        for (int w : {kUp, kLeft, kDown, kRight})
            if (!kb.May(keys->walk[w], InPair(to, w)))
                return false;
        return true;
    }
    // Changes the walking keys to a pair (-1: none), the keys let go before those pressed.
    void Walk(Keyboard& kb, int to)
    {
        for (int w : {kUp, kLeft, kDown, kRight})
            if (!InPair(to, w))
                kb.Key(keys->walk[w], false);
        for (int w : {kUp, kLeft, kDown, kRight})
            if (InPair(to, w))
                kb.Key(keys->walk[w], true);
        pair = to;
    }
    // Lets go of the walking keys once they may go up; whether they are up.
    bool LetGo(Keyboard& kb)
    {
        if (!MayWalk(kb, -1))
            return false;
        Walk(kb, -1);
        return true;
    }
    // Asks for a jump held that many frames: a held jump key is let go first, and the press waits
    // until the key may go down (and, with floorBy, until the hero stands on a floor or that frame).
    void Jump(const Keyboard& kb, long frames, long floorBy = -1)
    {
        jumpAsked = true;
        jumpHold = std::max(frames, kb.least);
        jumpUntil = std::min(jumpUntil, kb.frame);
        jumpFloorBy = floorBy;
    }
    // The jump key let go when held long enough, and pressed when asked and free.
    void JumpKey(Keyboard& kb)
    {
        if (kb.held[keys->jump] && kb.frame >= jumpUntil && kb.May(keys->jump, false))
            kb.Key(keys->jump, false);
        if (jumpAsked && kb.frame < jumpFloorBy) {
            QXObjectBase* hero = LevelRun_Hero(player);
            if (hero && Game_InstanceReal(hero, iv::z) != Game_InstanceReal(hero, iv::fall_to))
                return;
        }
        if (jumpAsked && !kb.held[keys->jump] && kb.May(keys->jump, true)) {
            kb.Key(keys->jump, true);
            jumpUntil = kb.frame + jumpHold;
            jumpAsked = false;
        }
    }
    // Whether a jump is asked for or its key held.
    bool Jumping(const Keyboard& kb) const { return jumpAsked || kb.held[keys->jump]; }
    // The pair that walks towards an input angle: the nearest of those the keys may change to
    // now, when it beats the pair held by the hysteresis (or the held one is off by over 45).
    int Choose(const Keyboard& kb, double input) const
    {
        const double now = pair >= 0 ? Apart(input, pair * 45) : 1e9;
        const double margin = now > 45 ? 0 : kHysteresis;
        int best = pair;
        double bestApart = now - margin;
        for (int p = 0; p < 8; ++p)
            if (p != pair && Apart(input, p * 45) < bestApart && MayWalk(kb, p)) {
                best = p;
                bestApart = Apart(input, p * 45);
            }
        return best;
    }
    // The pair that turns a glide towards a heading: a glide only turns with the sideways keys (left
    // turns it anticlockwise), so no side key within kGlideAhead of the heading, the side towards
    // it beyond (held until it is within kGlideAhead / 3); forward speeds it up, held unless the
    // glide would carry the hero past the point before coming down to it (slow).
    int Glide(const Keyboard& kb, double toward, double heading, bool slow) const
    {
        const double off = std::remainder(toward - heading, 360.0);
        const int turn = slow ? (off > 0 ? 4 : 0) : (off > 0 ? 3 : 1), ahead = slow ? kNone : 2;
        const bool turning = pair != ahead;
        const int to = std::fabs(off) <= (turning ? kGlideAhead / 3 : kGlideAhead) ? ahead : turn;
        return to == pair || MayWalk(kb, to) ? to : pair;
    }
};

// A walk through points: the way from the through point before the one walked to (or from where the
// walk began) through it and the through points after it, jumps between them going on along the way,
// up to the first command of another kind.
struct Way {
    std::vector<double> xs, ys;  // the way's points, the one walked to second
    std::vector<bool> jumps;     // a jump is pressed at the point
    bool jumpThere = false;      // a jump is pressed at the point walked to
    double ahead = kLookAhead;   // how far ahead along it the walk aims

    Way(const std::vector<SteerCommand>& commands, size_t at, double fromX, double fromY)
    {
        if (at > 0 && commands[at - 1].kind == SteerCommand::Through) {
            fromX = commands[at - 1].x;
            fromY = commands[at - 1].y;
        }
        xs.push_back(fromX);
        ys.push_back(fromY);
        jumps.push_back(false);
        for (size_t k = at; k < commands.size() && commands[k].kind != SteerCommand::Walk; ++k) {
            if (commands[k].kind == SteerCommand::Jump)
                continue;
            if (commands[k].kind != SteerCommand::Through)
                break;
            xs.push_back(commands[k].x);
            ys.push_back(commands[k].y);
            jumps.push_back(k + 1 < commands.size() && commands[k + 1].kind == SteerCommand::Jump);
        }
        jumpThere = jumps[1];
        ahead = commands[at].ahead;
    }
    // The distance of a place from leg i (from point i to point i + 1), and how far along it lies.
    double FromLeg(size_t i, double hx, double hy, double* along = nullptr) const
    {
        const double dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i], len = dx * dx + dy * dy;
        const double t = len > 0 ? std::clamp(((hx - xs[i]) * dx + (hy - ys[i]) * dy) / len, 0.0, 1.0) : 0;
        if (along)
            *along = t;
        return std::hypot(hx - xs[i] - t * dx, hy - ys[i] - t * dy);
    }
    // Where the walk aims: the place `ahead` from the hero along the way (pure pursuit: the walk
    // keeps to the way without turning back and forth about each point), the point walked to while
    // the way lies farther, the way's end when it all lies nearer; on a leg that ends where a jump is
    // pressed or the way turns back, the place `ahead` on along the leg's line.
    void Aim(double hx, double hy, double& ax, double& ay) const
    {
        ax = xs.back();
        ay = ys.back();
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // a jump is pressed at the leg's end, or the way turns back there: the walk keeps to the
            // leg's line on past it until it has got there
            const bool stop = jumps[i + 1] || TurnsBack(i + 1);
            if (!stop && std::hypot(xs[i + 1] - hx, ys[i + 1] - hy) < ahead)
                continue;
            // the farther place of this leg `ahead` from the hero: |a + t (b - a) - hero| = ahead
            const double dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i], fx = xs[i] - hx, fy = ys[i] - hy;
            const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), e = fx * fx + fy * fy - ahead * ahead;
            const double root = b * b - 4 * a * e;
            const double t = a > 0 && root >= 0 ? (-b + std::sqrt(root)) / (2 * a) : 1;
            const double upTo = stop ? 1e9 : 1;
            ax = xs[i] + std::clamp(t, 0.0, upTo) * dx;
            ay = ys[i] + std::clamp(t, 0.0, upTo) * dy;
            return;
        }
    }
    // The sum of the unit directions into and out of point i (its length 2 where the way runs
    // straight on, 0 where it turns right back; 2 at its ends).
    double Bend(size_t i, double& bx, double& by) const
    {
        const double inX = xs[i] - xs[i - 1], inY = ys[i] - ys[i - 1], in = std::hypot(inX, inY);
        bx = in > 0 ? inX / in : 0;
        by = in > 0 ? inY / in : 0;
        if (i + 1 >= xs.size())
            return 2;
        const double outX = xs[i + 1] - xs[i], outY = ys[i + 1] - ys[i], out = std::hypot(outX, outY);
        bx += out > 0 ? outX / out : 0;
        by += out > 0 ? outY / out : 0;
        return std::hypot(bx, by);
    }
    // Whether the way turns back at point i (by more than 120 degrees): the walk goes there first.
    bool TurnsBack(size_t i) const
    {
        double bx, by;
        return Bend(i, bx, by) <= 1;
    }
    // Whether the hero has got to the point walked to: within kThroughReach of it, or over the line
    // through it square to the way in (where a jump is pressed there or the way ends) or halving the
    // turn there, to within `ahead`; short of a jump or the way's end also within kReach / 2 of it, or
    // nearer the way on from it than the way into it.
    bool Passed(double hx, double hy, double ahead) const
    {
        const double px = xs[1], py = ys[1];
        if (std::hypot(px - hx, py - hy) <= kThroughReach)
            return true;
        const double in = std::hypot(px - xs[0], py - ys[0]);
        double nx = in > 0 ? (px - xs[0]) / in : 0, ny = in > 0 ? (py - ys[0]) / in : 0;
        // the way goes on from it without a jump, and not back (a way that turns back is passed
        // square to the way in)
        double bx = 0, by = 0;
        const double b = Bend(1, bx, by);
        const bool on = !jumpThere && xs.size() > 2 && b > 1;
        if (on) {
            nx = bx / b;
            ny = by / b;
        }
        if ((px - hx) * nx + (py - hy) * ny <= ahead)
            return true;
        double along = 0;
        return on && (std::hypot(px - hx, py - hy) <= kReach / 2 || (FromLeg(1, hx, hy, &along) < FromLeg(0, hx, hy) && along > 0));
    }
};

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

bool LevelSteer_Parse(const std::string& text, SteerPlan& out, std::string& error)
{
    out = SteerPlan{};
    std::istringstream in(text);
    std::string line;
    bool opening = true;  // in the opening comment (the comment lines at the top)
    double ahead = kLookAhead;  // how far ahead the walks through points aim
    double early = 0;           // how many frames' travel before its line a through point is passed
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> w = sqroute::Route_Words(line);
        opening = opening && line.rfind('#', 0) == 0;
        if (opening)
            out.header += line + "\n";
        if (w.empty())
            continue;
        auto number_of = [](const std::string& t, double& v) {
            char* end = nullptr;
            v = std::strtod(t.c_str(), &end);
            return !t.empty() && !*end && std::isfinite(v) && std::fabs(v) <= 1e6;
        };
        if (w.size() == 2 && w[0] == "player" && w[1] == "2" && !out.two) {
            out.two = true;
            ahead = kLookAhead;
            early = 0;
            continue;
        }
        if (w.size() == 2 && w[0] == "ahead") {
            if (!number_of(w[1], ahead) || ahead < 1 || ahead > 100) {
                error = "line " + std::to_string(number) + ": expected \"ahead <units>\" of 1 to 100";
                return false;
            }
            continue;
        }
        if (w.size() == 2 && w[0] == "early") {
            if (!number_of(w[1], early) || early < 0 || early > 3) {
                error = "line " + std::to_string(number) + ": expected \"early <frames>\" of 0 to 3";
                return false;
            }
            continue;
        }
        SteerCommand c{SteerCommand::Walk};
        bool ok = false;
        if (w[0] == "jump" && w.size() <= 3) {
            c.kind = SteerCommand::Jump;
            c.seconds = kJumpHold;
            c.landed = w.back() == "landed";
            const size_t held = w.size() - (c.landed ? 1 : 0);
            ok = held == 1 || (held == 2 && number_of(w[1], c.seconds) && c.seconds > 0 && c.seconds <= 10);
        } else if (w[0] == "wait" && w.size() == 3 && w[1] == "until") {
            c.kind = SteerCommand::WaitUntil;
            ok = number_of(w[2], c.seconds) && c.seconds >= 0 && c.seconds <= 3600;
        } else if (w[0] == "wait" && w.size() == 2) {
            c.kind = SteerCommand::Wait;
            ok = number_of(w[1], c.seconds) && c.seconds >= 0 && c.seconds <= 600;
        } else if (w[0] == "ok" && w.size() == 1) {
            c.kind = SteerCommand::Ok;
            ok = true;
        } else if (w[0] == "through" && (w.size() == 3 || (w.size() == 4 && w[3] == "slow"))) {
            c.kind = SteerCommand::Through;
            c.slow = w.size() == 4;
            c.ahead = ahead;
            c.early = early;
            ok = number_of(w[1], c.x) && number_of(w[2], c.y);
        } else if (w.size() == 2) {
            ok = number_of(w[0], c.x) && number_of(w[1], c.y);
        }
        if (!ok) {
            error = "line " + std::to_string(number) +
                    ": expected \"<x> <y>\", \"through <x> <y> [slow]\", \"jump [<seconds>] [landed]\", \"wait <seconds>\", "
                    "\"wait until <seconds>\", \"ok\", \"ahead <units>\", \"early <frames>\" or \"player 2\" (once)";
            return false;
        }
        out.players[out.two ? 1 : 0].push_back(c);
    }
    return true;
}

namespace {
// A steering run: the keyboard, the steered players and the room's clock.
struct SteerRun {
    Keyboard kb;
    std::vector<Pilot> pilots;
    std::string error;
    long dialogSince = -1;  // the frame the open dialog was first seen open (-1: none open)

    // Presses the given route's keys due this frame and the players' jump keys, writes this frame's
    // record for the engine to read and runs the frame.
    void Run()
    {
        for (; kb.partner < kb.partnerEvents.size() && kb.partnerEvents[kb.partner].frame <= kb.frame; ++kb.partner)
            kb.Key(kb.partnerEvents[kb.partner].code, kb.partnerEvents[kb.partner].down);
        for (Pilot& p : pilots)
            p.JumpKey(kb);
        std::vector<uint8_t> record(sqroute::kRecordSize, 0);
        sqroute::Route_WriteFrame(kb.writer, kb.events.data(), kb.events.size(), record.data());
        kb.events.clear();
        std::fwrite(record.data(), 1, record.size(), kb.file);
        std::fflush(kb.file);
        Run_Loop(1);
        ++kb.frame;
        dialogSince = !DialogOpen() ? -1 : dialogSince < 0 ? kb.frame : dialogSince;
    }
    // Holds a key for that long (at least `least` frames), once it may go down.
    void Hold(int key, double seconds)
    {
        while (!kb.May(key, true))
            Run();
        kb.Key(key, true);
        for (long n = std::max(kb.Frames(seconds), kb.least); n > 0; --n)
            Run();
        kb.Key(key, false);
    }
    // A walk's point not reached in time: the message (false).
    bool NotReached(const Pilot& p, const SteerCommand& c)
    {
        char at[128];
        std::snprintf(at, sizeof at, "%swaypoint %zu (%g, %g) not reached in %g s", p.player == 2 && pilots.size() > 1 ? "player 2's " : "",
                      p.next + 1, c.x, c.y, kLegSeconds);
        error = at;
        return false;
    }
    // Takes a player on through its commands up to one that needs this frame, and sets its keys for
    // the frame; false on a fault (the message in error).
    bool Steer(Pilot& p)
    {
        while (!p.Done()) {
            const SteerCommand& c = (*p.commands)[p.next];
            if (c.kind == SteerCommand::Jump) {
                p.Jump(kb, kb.Frames(c.seconds), c.landed ? kb.frame + kb.Frames(kLandingWait) : -1);
                ++p.next;
                continue;
            }
            if (c.kind == SteerCommand::Ok) {
                if (p.okStage == 0) {  // a dialog to close (the walk goes on until it comes), then the walk let go
                    if (!p.started) {
                        p.started = true;
                        p.until = kb.frame + kb.Frames(kLegSeconds);
                    }
                    if (!DialogOpen() || kb.frame - dialogSince < kb.Frames(kOkAfter)) {
                        if (kb.frame < p.until)
                            return true;
                        error = "no dialog for the OK of command " + std::to_string(p.next + 1) + " within " +
                                std::to_string(int(kLegSeconds)) + " s";
                        return false;
                    }
                    if (!p.LetGo(kb))
                        return true;
                    p.started = false;
                    p.okStage = 1;
                }
                if (p.okStage == 1) {  // Enter down once it may go down
                    if (!kb.May(kEnter, true))
                        return true;
                    kb.Key(kEnter, true);
                    p.okUntil = kb.frame + std::max(kb.Frames(kOkHold), kb.least);
                    p.okStage = 2;
                    return true;
                }
                if (kb.frame < p.okUntil)
                    return true;
                kb.Key(kEnter, false);
                p.okStage = 0;
                ++p.next;
                continue;
            }
            const bool walk = c.kind == SteerCommand::Walk || c.kind == SteerCommand::Through;
            QXObjectBase* hero = LevelRun_Hero(p.player);
            if (!hero) {
                error = "the room has no hero to steer";
                return false;
            }
            const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y);
            if (!p.started) {
                p.started = true;
                p.until = c.kind == SteerCommand::WaitUntil ? std::lround(c.seconds * kb.fps)
                                                            : kb.frame + kb.Frames(walk ? kLegSeconds : c.seconds);
                p.dialogBefore = DialogOpen();
                p.wasX = p.wasY = NAN;
                p.fromX = hx;
                p.fromY = hy;
            }
            bool over = false;  // the command is over: the next goes on in this frame
            if (c.kind == SteerCommand::WaitUntil && p.pair >= 0 && p.until - kb.frame <= kb.least / 2) {
                over = true;  // a walk a moment early walks on: a stand lasts the least hold at least
            } else if (walk && !p.dialogBefore && DialogOpen()) {
                over = true;  // a dialog came up on the way (a hidden model's): the walk waits for its OK
            } else if (kb.frame >= p.until) {
                if (walk)
                    return NotReached(p, c);
                over = true;
            } else if (walk) {
                // reached, passed (a through point) or carried off by a teleporter on the way: the
                // walk ends there
                over = std::hypot(hx - p.wasX, hy - p.wasY) > kCarried ||
                       (c.kind == SteerCommand::Through
                            ? Way(*p.commands, p.next, p.fromX, p.fromY).Passed(hx, hy, c.early * Game_BuiltinReal(hero, bv::speed))
                            : std::hypot(c.x - hx, c.y - hy) <= kReach);
            }
            if (over) {
                p.started = false;
                ++p.next;
                continue;
            }
            if (!walk) {  // a wait: the walking keys let go once they may
                if (p.pair >= 0)
                    p.LetGo(kb);
                return true;
            }
            p.wasX = hx;
            p.wasY = hy;
            double ax = c.x, ay = c.y;  // where the walk aims
            if (c.kind == SteerCommand::Through)
                Way(*p.commands, p.next, p.fromX, p.fromY).Aim(hx, hy, ax, ay);
            const double toward = std::atan2(-(ay - hy), ax - hx) * 180 / M_PI;
            int to = p.pair;
            if (Gliding(hero)) {  // slow where even the slow glide comes down no sooner than at the point
                const LevelThing* under = nullptr;
                const double z = Game_InstanceReal(hero, iv::z);
                const double above = z - LevelReach_Support(LevelThings(), c.x, c.y, z, &under);
                const bool slow = c.kind == SteerCommand::Through ? c.slow : std::hypot(c.x - hx, c.y - hy) <= kGlideSlow * above / kGlideDrop;
                to = p.Glide(kb, toward, Game_BuiltinReal(hero, bv::direction), slow);
            } else {  // the walk turns the input by the camera's direction - 90
                to = p.Choose(kb, std::fmod(toward - Hero_CameraGet(hero, iv::camera_direction) + 90 + 720, 360));
            }
            if (to != p.pair)
                p.Walk(kb, to);
            return true;
        }
        if (p.pair >= 0)  // done: its walk let go once it may
            p.LetGo(kb);
        return true;
    }
};
}  // namespace

bool LevelSteer_Run(int32_t room, const SteerPlan& plan, std::string& route, std::string& error,
                    const std::string& playerOne, LevelRunSettings settings, LevelRunFigures* playedBack)
{
    error.clear();
    const bool given = !playerOne.empty(), two = given || plan.two;
    if (given && plan.two) {
        error = "a two-player plan steers player 1 itself: no route of player 1's with it";
        return false;
    }
    LevelRun_Enter(room, two, true, settings);
    SteerRun s;
    s.kb.writer = LevelRun_PointerAtRest();
    if (given) {
        s.pilots.push_back(Pilot{&kPlayerTwo, 2, &plan.players[0]});
    } else {
        s.pilots.push_back(Pilot{&kPlayerOne, 1, &plan.players[0]});
        if (plan.two)
            s.pilots.push_back(Pilot{&kPlayerTwo, 2, &plan.players[1]});
    }
    const CRoom* entered = Run_Room();
    s.kb.fps = entered && entered->speed > 0 ? entered->speed : 30;
    s.kb.least = std::max(1L, long(std::ceil(sqroute::kLeastHoldSeconds * s.kb.fps - 1e-9)));
    if (given) {
        std::vector<sqroute::RouteLine> lines;
        if (!sqroute::Route_Parse(playerOne, s.kb.fps, lines, error)) {
            error = "player 1's route: " + error;
            return false;
        }
        for (const sqroute::RouteLine& l : lines)
            if (l.event.kind == sqroute::RouteEvent::Key)
                s.kb.partnerEvents.push_back(l.event);
    }
    const std::string path = SaveArea_SaveDirectory() + "steer.rec";
    s.kb.file = std::fopen(path.c_str(), "w+b");
    if (!s.kb.file) {
        error = "cannot write " + path;
        return false;
    }
    std::setvbuf(s.kb.file, nullptr, _IONBF, 0);
    IO_SetRecording(path.c_str(), false, true);
    IO_Init();
    for (long n = s.kb.Frames(kPanelWait); n > 0; --n)
        s.Run();
    if (!given)
        s.Hold(kEnter, kOkHold);
    for (long n = s.kb.Frames(kLegSeconds); two && n > 0 && LevelRun_DialogFlag(iv::level_start); --n)
        s.Run();
    bool ok = true;
    while (ok && !Finished()) {
        for (Pilot& p : s.pilots)
            ok = ok && s.Steer(p);
        if (!ok || std::all_of(s.pilots.begin(), s.pilots.end(), [](const Pilot& p) { return p.Done(); }))
            break;
        s.Run();
    }
    error = s.error;
    // Every key up, each once it has been held long enough.
    for (;;) {
        bool busy = false;
        for (Pilot& p : s.pilots)
            busy = !p.LetGo(s.kb) || busy;
        for (const Pilot& p : s.pilots)
            busy = busy || p.Jumping(s.kb);
        if (!busy)
            break;
        s.Run();
    }
    while (s.kb.partner < s.kb.partnerEvents.size() && !Finished())
        s.Run();
    // A second more, past the level's result dialog where it came: a route that ends on the dialog's
    // frame would not finish when played with its jumps pressed late.
    for (long n = s.kb.Frames(kTail); n > 0; --n)
        s.Run();
    char end[32];
    std::snprintf(end, sizeof end, "%.4f end\n", double(s.kb.frame) / s.kb.fps);
    s.kb.route << end;
    IO_SetRecording("", false, false);
    std::fclose(s.kb.file);
    // The route opens with the plan's opening comment and how it was made, with the figures of its
    // keys played back.
    std::string made = std::string("# Made by sqlevel steer from waypoints") +
                       (given ? " (player 2) and player 1's route" : plan.two ? " (both players)" : "") + " with " +
                       (settings == LevelRunSettings::Start ? "the game's start settings" : "a new save's settings");
    if (playedBack) {
        LevelRunOptions options;
        options.settings = settings;
        std::string playError;
        if (LevelRun_Play(room, s.kb.route.str(), two, *playedBack, playError, options)) {
            char figures[96];
            std::snprintf(figures, sizeof figures, ", played back: %.0f jumps, %.0f s%s", playedBack->jumps, playedBack->seconds,
                          playedBack->finished ? "" : ", not finished");
            made += figures;
        } else {
            *playedBack = LevelRunFigures{};
        }
    }
    route = plan.header + made + "; seconds, key, down/up (tools/sqroute).\n" + s.kb.route.str();
    return ok;
}
