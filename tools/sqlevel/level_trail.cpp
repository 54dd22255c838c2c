// sqlevel/level_trail.cpp: a route's play taken down frame by frame and its heroes' ways written as
// waypoints.
#include "sqlevel/level_trail.h"

#include "sqlevel/level_kinds.h"

#include "sqroute/route.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/globals.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {
constexpr double kCarried = 32;     // a hero moved farther in one frame was carried off by a teleporter
constexpr double kPast = 24;        // a walk a teleporter or a dialog ended aims this far past its end
constexpr double kBend = 1.5;       // a way is kept to within this of its places
constexpr double kApart = 6;        // points nearer than this to the one before are left out
constexpr long kLeastStand = 3;     // frames without a walking key that make a stand
constexpr double kKeepLead = 0.75;  // seconds before boarding a moving platform the walk keeps the route's time,
constexpr double kKeepEarliest = 1.5;  // or up to this long before, where the hero stood firm,
constexpr double kKeepRiding = 0.5;  // and every this long while it walks along the carrier
constexpr double kOrbFar = 16;      // an orb taken farther off than this was near the edge of the reach:
constexpr double kOrbNear = 12;     // the way goes this near it
constexpr double kTail = 3;         // seconds stood at the end, for the result dialog to come
constexpr int kEnter = 13, kSpace = 32;

// A hero's place after a frame.
struct Place {
    double x = 0, y = 0;
    bool here = false;    // the hero exists
    bool riding = false;  // a moving platform carried it in the frame
    bool footing = false; // it stands on ground that holds it still when it stops: not in the air, not on ice
    bool floor = false;   // it stands on a floor (not in the air)
    bool glide = false;   // it glides under a leaf parachute
    bool slow = false;    // a glide without the forward key (set as the way is taken)
    bool keep = false;    // a point the way keeps (it brings an orb into reach)
};

// What each frame left: both heroes' places, the hidden models' places, whether a dialog (or the
// level-start panel) was open.
struct FrameState {
    Place hero[2];
    std::vector<Place> models;
    std::vector<std::pair<double, Place>> orbs;  // the orbs still free, by id
    bool dialog = false, panel = false;
};

// A player's keys: its walking keys and those that jump.
struct PlayerKeys {
    std::vector<int> walk, jump;
};

// A number with at most `decimals` decimals, its trailing zeros left out.
std::string Number(double v, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// Distance of p from the segment a-b.
double FromSegment(const Place& p, const Place& a, const Place& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The places of a way that keep it to within kBend (Douglas-Peucker), its ends kept, into kept.
void Simplify(const std::vector<Place>& way, size_t first, size_t last, std::vector<bool>& kept)
{
    if (last <= first + 1)
        return;
    double farthest = -1;
    size_t at = first;
    for (size_t k = first + 1; k < last; ++k)
        if (const double d = FromSegment(way[k], way[first], way[last]); d > farthest) {
            farthest = d;
            at = k;
        }
    if (farthest <= kBend)
        return;
    kept[at] = true;
    Simplify(way, first, at, kept);
    Simplify(way, at, last, kept);
}

// One player's commands as they are written: the way walked since the last command, the stand.
struct Trail {
    std::ostringstream out;
    std::vector<Place> way;    // the places of the walk in progress
    Place last;                // the last point written
    bool written = false;      // a point has been written
    long standFrom = -1;       // the frame a stand began (-1: walking)
    double fps = 60;

    // The walk so far written as through points, ending at its last place (or past it, aimed along its
    // last step, when a teleporter or a dialog ended it).
    void Flush(bool aimPast)
    {
        if (way.empty())
            return;
        // The places kept: the ends, those the way bends at, and where a glide takes or leaves the
        // forward key (each point glides as the way into it did).
        std::vector<bool> kept(way.size(), false);
        kept.front() = kept.back() = true;
        for (size_t k = 1; k < way.size(); ++k)
            if (way[k].slow != way[k - 1].slow || way[k].keep)
                kept[k - 1 + (way[k].keep ? 1 : 0)] = true;
        for (size_t first = 0, k = 1; k < way.size(); ++k)
            if (kept[k]) {
                Simplify(way, first, k, kept);
                first = k;
            }
        kept.front() = way.size() == 1;  // the first place is where the walk began: already there
        std::vector<Place> points;
        for (size_t k = 0; k < way.size(); ++k) {
            if (!kept[k])
                continue;
            const Place& from = !points.empty() ? points.back() : last;
            const bool turn = (k + 1 < way.size() && way[k + 1].slow != way[k].slow) || way[k].keep;
            if (k + 1 < way.size() && !turn && (written || !points.empty()) &&
                std::hypot(way[k].x - from.x, way[k].y - from.y) < kApart)
                continue;
            points.push_back(way[k]);
            points.back().slow = k > 0 ? way[k - 1].slow : way[k].slow;
        }
        if (aimPast) {  // along its last step (the last that moved it: a hidden model holds it a while)
            Place& b = points.back();
            for (size_t k = way.size() - 1; k-- > 0;) {
                const double step = std::hypot(b.x - way[k].x, b.y - way[k].y);
                if (step > 1) {
                    b.x += (b.x - way[k].x) / step * kPast;
                    b.y += (b.y - way[k].y) / step * kPast;
                    break;
                }
            }
        }
        for (const Place& p : points)
            out << "through " << Number(p.x, 1) << " " << Number(p.y, 1) << (p.slow ? " slow" : "") << "\n";
        if (!points.empty()) {
            last = points.back();
            written = true;
        }
        way.clear();
    }
    // A stand up to frame f written as a wait until then, when it was long enough.
    void EndStand(long f)
    {
        if (standFrom >= 0 && f - standFrom >= kLeastStand)
            out << "wait until " << Number(double(f) / fps, 4) << "\n";
        standFrom = -1;
    }
};

// One player's commands from the frames played and the route's keys (down[f][code]: held in frame
// f's record), from frame `from` on.
std::string PlayerCommands(int player, bool two, const std::vector<FrameState>& states,
                           const std::vector<std::vector<bool>>& down, long from, double fps)
{
    PlayerKeys keys;
    if (player == 2) {
        keys = {{38, 37, 40, 39}, {kEnter}};
    } else if (two) {
        keys = {{'W', 'A', 'S', 'D'}, {kSpace, 'Z', 'X'}};
    } else {
        keys = {{'W', 'A', 'S', 'D', 38, 37, 40, 39}, {kSpace, 'Z', 'X', kEnter}};
    }
    const int h = player - 1;
    Trail t;
    t.fps = fps;
    auto walking = [&](long f) {
        for (int k : keys.walk)
            if (down[size_t(f)][size_t(k)])
                return true;
        return false;
    };
    // Whether key went down in frame f, and the frames it was held from there.
    auto pressed = [&](long f, int key) { return down[size_t(f)][size_t(key)] && (f == 0 || !down[size_t(f - 1)][size_t(key)]); };
    auto held = [&](long f, int key) {
        long n = 0;
        while (size_t(f + n) < down.size() && down[size_t(f + n)][size_t(key)])
            ++n;
        return n;
    };
    const long frames = long(states.size());
    // The frames to keep the route's time at: a while before each boarding of a moving platform (it
    // comes by at its own time), where the hero walked on firm ground and walked on to the boarding.
    std::vector<bool> keepTime(size_t(frames), false);
    const long lead = std::lround(kKeepLead * fps), latest = std::lround(kKeepEarliest * fps), apart = std::lround(fps / 2);
    const long riding = std::lround(kKeepRiding * fps);
    for (long b = from, rodeAt = -apart, keptAt = 0; b < frames; ++b) {
        if (!states[size_t(b)].hero[h].riding)
            continue;
        const bool boarding = b - rodeAt > apart;
        rodeAt = b;
        if (!boarding) {  // on the carrier: the walk along it keeps its time too
            if (b - keptAt >= riding && walking(b) && states[size_t(b - 1)].hero[h].footing) {
                keepTime[size_t(b)] = true;
                keptAt = b;
            }
            continue;
        }
        keptAt = b;
        for (long k = b - lead; k >= std::max(from + 1, b - latest); --k) {
            bool walkedOn = true;
            for (long w = k; w <= b && walkedOn; ++w)
                walkedOn = walking(w);
            if (!walkedOn)
                break;  // it stood on the way: the stand's end keeps the time
            if (states[size_t(k - 1)].hero[h].footing) {
                keepTime[size_t(k)] = true;
                break;
            }
        }
    }
    t.standFrom = from;
    for (long f = from; f < frames; ++f) {
        // the place before frame f (a glide's without the forward key noted), and the frame before it
        Place now = states[size_t(f - 1)].hero[h];
        now.slow = now.glide && !down[size_t(f)][size_t(keys.walk[0])] && !(!two && down[size_t(f)][38]);
        const Place& before = states[size_t(std::max(from, f - 1) - 1)].hero[h];
        if (!now.here)
            break;
        const bool dialog = states[size_t(f - 1)].dialog, wasDialog = f > from && states[size_t(f - 2)].dialog;
        const bool carried = f > from && !dialog && std::hypot(now.x - before.x, now.y - before.y) > kCarried;
        const bool walks = walking(f);
        if (dialog) {  // the game is held: the walk that opened it ends there, and only its OK counts
            if (!wasDialog) {
                // a hidden model taken: the walk ends on it (where the hero met it, it may have
                // passed it by a little), else past where the dialog held the hero
                const Place* model = nullptr;
                for (const Place& m : states[size_t(f - 2)].models)
                    if (std::hypot(m.x - now.x, m.y - now.y) < kPast && (!model || std::hypot(m.x - now.x, m.y - now.y) <
                                                                                     std::hypot(model->x - now.x, model->y - now.y)))
                        model = &m;
                if (t.standFrom >= 0 && model) {  // a stand that ended on it: a walk onto it
                    t.EndStand(f);
                    t.standFrom = -1;
                }
                if (t.standFrom < 0) {
                    t.way.push_back(model ? *model : now);
                    t.Flush(!model);
                }
                t.EndStand(f);
            }
            if (!two && pressed(f, kEnter))
                t.out << "ok\n";
            continue;
        }
        if (wasDialog) {  // the dialog has gone: a walk or a stand begins
            t.standFrom = walks ? -1 : f;
            if (walks)
                t.way.push_back(now);
        } else if (carried && t.standFrom < 0) {
            t.Flush(true);
            t.way.push_back(now);
        } else if (walks && t.standFrom >= 0) {
            t.EndStand(f);
            t.way.push_back(now);
        } else if (!walks && t.standFrom < 0) {
            t.way.push_back(now);
            t.Flush(false);
            t.standFrom = f;
        } else if (walks) {
            t.way.push_back(now);
        }
        // An orb this hero took at the edge of its reach: the way goes nearer it there, so that a
        // walk a little off the route's still takes it.
        for (const auto& [id, orb] : f > from + 1 ? states[size_t(f - 2)].orbs : std::vector<std::pair<double, Place>>{}) {
            const auto& left = states[size_t(f - 1)].orbs;
            const Place& other = states[size_t(f - 1)].hero[1 - h];
            const double d = std::hypot(orb.x - now.x, orb.y - now.y);
            if (std::any_of(left.begin(), left.end(), [id = id](const auto& o) { return o.first == id; }) || d <= kOrbFar ||
                (other.here && std::hypot(orb.x - other.x, orb.y - other.y) < d))
                continue;
            Place nearer = now;
            nearer.x += (orb.x - now.x) * (d - kOrbNear) / d;
            nearer.y += (orb.y - now.y) * (d - kOrbNear) / d;
            nearer.keep = true;
            if (t.standFrom < 0) {
                t.way.back() = nearer;
            } else {  // it stood: a step towards the orb, and the stand goes on
                t.EndStand(f);
                t.way = {now, nearer};
                t.Flush(false);
                t.standFrom = f;
            }
        }
        if (keepTime[size_t(f)] && t.standFrom < 0) {  // the walk waits here when it comes early
            t.Flush(false);
            t.out << "wait until " << Number(double(f) / fps, 4) << "\n";
            t.way.push_back(now);
        }
        // A jump pressed in this frame: pressed where the hero stands (after the stand so far), or
        // where it has walked to.
        for (int k : keys.jump) {
            if (!pressed(f, k))
                continue;
            if (t.standFrom >= 0) {
                t.EndStand(f);
                t.standFrom = f;
            } else {
                t.Flush(false);
                t.way.push_back(now);
            }
            t.out << "jump " << Number(double(held(f, k)) / fps, 4) << (now.floor ? " landed" : "") << "\n";
            break;
        }
    }
    if (t.standFrom < 0)
        t.Flush(false);
    t.out << "wait " << Number(kTail, 1) << "\n";  // the result dialog comes a while after the last orb
    return t.out.str();
}
}  // namespace

bool LevelTrail_Waypoints(int32_t room, const std::string& route, bool twoPlayer, LevelRunSettings settings,
                          std::string& waypoints, std::string& error)
{
    std::vector<FrameState> states;
    LevelRunOptions options;
    options.settings = settings;
    options.draw = false;
    options.eachFrame = [&states] {
        FrameState s;
        for (int player = 1; player <= 2; ++player)
            if (QXObjectBase* hero = LevelRun_Hero(player)) {
                Place& h = s.hero[player - 1];
                h = {Game_BuiltinReal(hero, bv::x), Game_BuiltinReal(hero, bv::y), true};
                h.riding = Game_InstanceReal(hero, iv::x_moving_platform) != 0 || Game_InstanceReal(hero, iv::y_moving_platform) != 0;
                h.floor = Game_InstanceReal(hero, iv::z) == Game_InstanceReal(hero, iv::fall_to);
                h.glide = Game_InstanceReal(hero, iv::parachute_mode) > 0.5 && Game_InstanceReal(hero, iv::move_to_object) == -1;
                h.footing = h.floor && !Game_True(Game_Instance(hero, iv::on_ice)) && !Game_True(Game_Instance(hero, iv::parachute_mode));
            }
        QXObjectBase* g = Variable_GlobalObject();
        Game_With(levelkinds::kObjHiddenModel, g, g, [&s](QXObjectBase* m, QXObjectBase*) {
            s.models.push_back({Game_BuiltinReal(m, bv::x), Game_BuiltinReal(m, bv::y), true});
        });
        Game_With(kObjOrb, g, g, [&s](QXObjectBase* o, QXObjectBase*) {
            if (Game_InstanceReal(o, iv::my_player) == -1)
                s.orbs.push_back({Game_BuiltinReal(o, bv::id), {Game_BuiltinReal(o, bv::x), Game_BuiltinReal(o, bv::y), true}});
        });
        s.dialog = Game_GlobalReal(gv::dialog_exists) > 0.5;
        s.panel = LevelRun_DialogFlag(iv::level_start);
        states.push_back(s);
    };
    LevelRunFigures figures;
    if (!LevelRun_Play(room, route, twoPlayer, figures, error, options))
        return false;
    const CRoom* r = Run_Room();
    const double fps = r && r->speed > 0 ? r->speed : 30;
    // The keys held in each frame's record, as the route builds them.
    std::vector<sqroute::RouteLine> lines;
    if (!sqroute::Route_Parse(route, fps, lines, error))
        return false;
    std::vector<std::vector<bool>> down(states.size() + 1, std::vector<bool>(256, false));
    std::vector<bool> now(256, false);
    size_t next = 0;
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.event.frame < b.event.frame; });
    for (size_t f = 0; f < down.size(); ++f) {
        std::vector<bool> tapped(256, false);
        for (; next < lines.size() && lines[next].event.frame <= long(f); ++next) {
            const sqroute::RouteEvent& e = lines[next].event;
            if (e.kind != sqroute::RouteEvent::Key || e.code < 0 || e.code > 255)
                continue;
            tapped[size_t(e.code)] = tapped[size_t(e.code)] || e.down;
            now[size_t(e.code)] = e.down;
        }
        for (size_t k = 0; k < 256; ++k)
            down[f][k] = now[k] || tapped[k];
    }
    // The commands start once the level-start panel has gone (the steering aid closes it).
    long from = 1;
    while (from < long(states.size()) && !states[size_t(from - 1)].panel)
        ++from;
    while (from < long(states.size()) && states[size_t(from - 1)].panel)
        ++from;
    std::ostringstream out;
    std::istringstream header(route);
    for (std::string line; std::getline(header, line) && line.rfind('#', 0) == 0;)
        if (line.rfind("# Made by sqlevel steer", 0) != 0)
            out << line << "\n";
    out << "\n# Taken by sqlevel waypoints from the route's play with "
        << (settings == LevelRunSettings::Start ? "the game's start settings" : "a new save's settings") << " ("
        << Number(figures.jumps, 0) << " jumps, " << Number(figures.seconds, 0) << " s"
        << (figures.finished ? "" : ", not finished") << "); sqlevel steer makes the route again from them.\n";
    for (int player = 1; player <= (twoPlayer ? 2 : 1); ++player) {
        if (player == 2)
            out << "player 2\n";
        out << PlayerCommands(player, twoPlayer, states, down, from, fps);
    }
    waypoints = out.str();
    return true;
}
