// sqlevel/level_check.cpp: the layout rules of the level inspector's check, over the instances of
// a settled level room.
#include "sqlevel/level_check.h"

#include "sqlevel/level_course.h"
#include "sqlevel/level_kinds.h"
#include "sqlevel/level_reach.h"
#include "sqlevel/level_run.h"
#include "sqlevel/level_start.h"
#include "sqlevel/level_stops.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/vertex_builder.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "scripts/level/model_set_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using namespace levelkinds;
using namespace levelreach;

namespace {
constexpr int32_t kObjSnowFall = 26, kObjHiddenModel = 45;
constexpr int32_t kObjSnowFlake = 24, kObjRainDrop = 25;
// A room side is closed when a blocking solid lies this near it.
constexpr double kSideReach = 96;
// Samples along a wall or a room side, in room units.
constexpr double kSampleStep = 16;

// The tutorial hints a level can start with, and the object each one is about.
struct Hint {
    double spot;
    int32_t object;
    const char* about;
};
constexpr Hint kHints[] = {{5, kObjPushableBlock, "pushing"}, {6, kObjLeafParachute, "the parachute"}};

// The weather a level's flag asks for: the global, the spawned object and the words for it.
struct Weather {
    int32_t flag;
    int32_t spawned;
    const char* level;
    const char* weather;
};
const Weather kWeathers[] = {{gv::level_snow, kObjSnowFlake, "a snow level", "falling snow"},
                             {gv::level_rain, kObjRainDrop, "a rain level", "rain"}};

// Whether a wall model stands near a point.
bool WallModelNear(const std::vector<LevelThing>& things, double px, double py)
{
    return Level_WallModelNear(things, px, py, kWallModelReach) != nullptr;
}

// A solid whose collision reaches beyond its model: a column always; ice whose top lies above its
// model only where a hero can stand on it (ice out of reach is a roof, its top never seen from above).
void CheckDrawnSolids(const std::vector<LevelThing>& things, double roomW, double roomH, LevelCheckReport& out)
{
    const std::vector<bool> reachable = LevelReach_Tops(things);
    for (size_t n = 0; n < things.size(); ++n) {
        const LevelThing& t = things[n];
        const SolidKind* k = SolidOf(t.object);
        if (!k)
            continue;
        ++out.solids;
        if (k->drawn == Drawn::StickModel) {
            const double model = kStickThickness * Game_BuiltinReal(t.inst, bv::image_yscale);
            if (t.height > model + kUnit)
                out.faults.push_back(LevelThing_Name(t) + ": a column " + Level_Number(t.height) + " high whose model is " +
                                     Level_Number(model) + " high");
        } else if (k->drawn == Drawn::IceLower) {
            const double lower = LevelThing_Var(t.inst, iv::lower);
            if (lower > kUnit && reachable[n])
                out.faults.push_back(LevelThing_Name(t) + ": its top at " + Level_Number(t.z2) + " is " + Level_Number(lower) +
                                     " above its model");
        } else if (k->drawn == Drawn::Nothing) {
            // Walls along the room's sides are the side rule's; an inner wall needs a wall model.
            const bool side = t.box[0] <= kSideReach || t.box[1] <= kSideReach || t.box[2] >= roomW - kSideReach ||
                              t.box[3] >= roomH - kSideReach;
            if (side)
                continue;
            const bool across = t.box[2] - t.box[0] >= t.box[3] - t.box[1];
            const double from = across ? t.box[0] : t.box[1], to = across ? t.box[2] : t.box[3];
            const double mid = across ? (t.box[1] + t.box[3]) / 2 : (t.box[0] + t.box[2]) / 2;
            double bare = 0;
            for (double s = from; s <= to; s += kSampleStep)
                if (!WallModelNear(things, across ? s : mid, across ? mid : s))
                    bare += kSampleStep;
            if (bare > 0)
                out.faults.push_back(LevelThing_Name(t) + ": a wall with no model along " + Level_Number(std::min(bare, to - from + 1)) +
                                     " of its " + Level_Number(to - from + 1) + " units");
        }
    }
}

// Scenery and orbs hanging in the air, and the orb and hidden-model counts.
void CheckHanging(const std::vector<LevelThing>& things, LevelCheckReport& out)
{
    for (const LevelThing& t : things) {
        if (t.object == kObjHiddenModel)
            ++out.hiddenModels;
        if (t.object == kObjOrb) {
            ++out.orbs;
            out.orbsOnFloor += t.z <= kUnit;
        }
        if (!Among(kResting, t.object))
            continue;
        if (LevelThing_Var(t.inst, iv::z_override) > 0.5)
            continue;
        const LevelThing* under = nullptr;
        const double top = LevelReach_Support(things, t.x, t.y, t.z, &under);
        if (t.z - top > kUnit)
            out.faults.push_back(LevelThing_Name(t) + ": hangs at " + Level_Number(t.z) + ", " + Level_Number(t.z - top) + " above " +
                                 (under ? "the top of " + LevelThing_Name(*under) : std::string("the ground")));
    }
}

// Where each hero stands once its code has run (id to height), read after the room's first frame.
std::map<int32_t, double> HeroStarts()
{
    std::map<int32_t, double> starts;
    for (const LevelThing& t : LevelThings())
        if (t.object == kObjPlayer)
            starts[t.id] = t.z;
    return starts;
}

// The solid whose body holds a point at height z (walls at every height), or null.
const LevelThing* SolidAround(const std::vector<LevelThing>& things, double x, double y, double z)
{
    for (const LevelThing& s : things) {
        const SolidKind* k = SolidOf(s.object);
        double top = 0;
        if (k && LevelReach_Inside(s, x, y) && (!LevelThing_Top(s, top) || (z >= s.z - kUnit && top - z > kUnit)))
            return &s;
    }
    return nullptr;
}

// The heroes' starts: once the room has settled each hero must still stand where it started, on
// its ground (fall_to, as its collisions found it), and not inside a solid (its collisions only
// look down for a floor, so a hero placed in a block stands in it). Its first frame's ground is
// not enough: a hero whose code lifts it onto a platform finds that floor only once its head has
// followed.
void CheckHeroes(const std::map<int32_t, double>& starts, std::set<int32_t>& seen, LevelCheckReport& out)
{
    const std::vector<LevelThing> things = LevelThings();
    for (const LevelThing& t : things) {
        const auto start = starts.find(t.id);
        if (t.object != kObjPlayer || start == starts.end() || !seen.insert(t.id).second)
            continue;
        const double ground = LevelThing_Var(t.inst, iv::fall_to);
        const std::string name = LevelThing_HeroName(t);
        if (const LevelThing* around = SolidAround(things, t.x, t.y, t.z))
            out.faults.push_back(name + ": starts inside " + LevelThing_Name(*around));
        else if (start->second - t.z > kUnit)
            out.faults.push_back(name + ": starts at height " + Level_Number(start->second) + " and falls to " + Level_Number(t.z));
        else if (t.z - ground > kUnit)
            out.faults.push_back(name + ": starts at height " + Level_Number(t.z) + ", " + Level_Number(t.z - ground) +
                                 " above its ground");
    }
}

// Each side of the room: where the hero could walk off it (no blocking solid near it) or bump an
// invisible wall there (blocking walls without a wall model), as runs along the side.
void CheckSides(const std::vector<LevelThing>& things, double roomW, double roomH, LevelCheckReport& out)
{
    struct Side {
        const char* name;
        bool vertical;  // runs along y
        double at;      // its x (vertical) or y
    };
    const Side sides[] = {{"north", false, 0}, {"south", false, roomH}, {"west", true, 0}, {"east", true, roomW}};
    for (const Side& side : sides) {
        const double length = side.vertical ? roomH : roomW;
        // 0: closed by a wall model, 1: open, 2: closed by invisible walls only.
        auto state = [&](double s) {
            const double inward = side.at == 0 ? 1 : -1;
            int found = 1;
            for (const LevelThing& t : things) {
                const SolidKind* k = SolidOf(t.object);
                if (!k || k->collides != Collides::Wall)
                    continue;
                const double lo = side.vertical ? t.box[1] : t.box[0], hi = side.vertical ? t.box[3] + 1 : t.box[2] + 1;
                const double near = side.vertical ? (inward > 0 ? t.box[0] : roomW - t.box[2] - 1)
                                                  : (inward > 0 ? t.box[1] : roomH - t.box[3] - 1);
                if (s < lo || s > hi || near > kSideReach)
                    continue;
                const double depth = side.at + inward * std::max(near, 0.0);
                const double px = side.vertical ? depth : s, py = side.vertical ? s : depth;
                if (k->drawn != Drawn::Nothing || WallModelNear(things, px, py))
                    return 0;
                found = 2;
            }
            return found;
        };
        // The runs of each state along the side, then one fault per state.
        std::vector<std::pair<double, double>> runs[3];
        int run = 0;
        for (double s = kSampleStep / 2; s < length; s += kSampleStep) {
            const int st = state(s);
            if (st != run || runs[st].empty())
                runs[st].push_back({s - kSampleStep / 2, s + kSampleStep / 2});
            else
                runs[st].back().second = std::min(s + kSampleStep / 2, length);
            run = st;
        }
        const char* what[3] = {nullptr, "open, the hero could walk off it", "closed by invisible walls only"};
        for (int st = 1; st < 3; ++st) {
            if (runs[st].empty())
                continue;
            double total = 0;
            std::string where;
            for (const auto& [from, to] : runs[st]) {
                total += to - from;
                where += (where.empty() ? "" : ", ") + Level_Number(from) + "-" + Level_Number(to);
            }
            out.faults.push_back(std::string("the ") + side.name + " side: " + what[st] + " along " + Level_Number(total) +
                                 " of its " + Level_Number(length) + " units (" + (side.vertical ? "y " : "x ") + where + ")");
        }
    }
}

// The hint the level starts with, its weather and its teleporters.
void CheckLevelRules(const std::vector<LevelThing>& things, LevelCheckReport& out)
{
    auto count = [&things](int32_t object) {
        return std::count_if(things.begin(), things.end(), [object](const LevelThing& t) { return t.object == object; });
    };
    QXObjectBase* g = Variable_GlobalObject();
    double spot = -1;
    Game_With(kObjHud, g, g, [&spot](QXObjectBase* hud, QXObjectBase*) {
        RValue* spots = Game_Instance(hud, iv::tutorial_spot);
        if (rvalue_kind(spots) == VALUE_ARRAY)
            spot = rvalue_real(rvalue_array_ref(spots, 0));
    });
    for (const Hint& h : kHints)
        if (spot == h.spot && count(h.object) == 0)
            out.faults.push_back(std::string("the level starts with the hint about ") + h.about + " (tutorial spot " +
                                 Level_Number(h.spot) + ") but has no " + Level_ObjectName(h.object));
    for (const Weather& w : kWeathers) {
        if (!(rvalue_real(Game_Global(w.flag)) > 0.5))
            continue;
        const bool spawner = std::any_of(things.begin(), things.end(), [&w](const LevelThing& t) {
            return t.object == kObjSnowFall && LevelThing_Var(t.inst, iv::spawned_object) == w.spawned;
        });
        if (!spawner)
            out.faults.push_back(std::string(w.level) + " with no " + Level_ObjectName(kObjSnowFall) + " spawning " + w.weather);
    }
    std::map<double, int> pairs;
    for (const LevelThing& t : things)
        if (t.object == kObjTeleporter)
            ++pairs[LevelThing_Var(t.inst, iv::teleport_id)];
    for (const LevelThing& t : things)
        if (t.object == kObjTeleporter && pairs[LevelThing_Var(t.inst, iv::teleport_id)] < 2)
            out.faults.push_back(LevelThing_Name(t) + ": a teleporter without a partner (teleport_id " +
                                 Level_Number(LevelThing_Var(t.inst, iv::teleport_id)) + ")");
}

// Whether every model the rows of either set build for the object (where it is present) is built:
// a vertex buffer stands in its global. The winter set has no row at all for some summer kinds (a
// bush, a big leaf plant), so such an instance under snow draws a model that was never made, which
// stops the game.
bool ModelsBuilt(int32_t object)
{
    for (const ModelSet* set : {&kGrassModelSet, &kSnowModelSet})
        for (const SetRow& row : set->rows) {
            if (row.when != SetWhen::Present || (row.objects[0] != object && row.objects[1] != object))
                continue;
            for (const SetModel& m : row.models) {
                if (m.pick != SetPick::Any || m.legacy)
                    continue;
                RValue* v = Game_Global(m.slot);
                const int kind = rvalue_kind(v);
                if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET ||
                    (kind == VALUE_NUMBER && !vertex_buffer_get(int(rvalue_real(v)))))
                    return false;
            }
        }
    return true;
}

// Instances whose model the room's model set did not build, each kind told once, at its first
// instance.
void CheckModels(const std::vector<LevelThing>& things, LevelCheckReport& out)
{
    std::set<int32_t> kinds;
    for (const LevelThing& t : things) {
        if (!kinds.insert(t.object).second)
            continue;
        CGameObject* o = Object_Get(t.object);
        if (!o || !o->HasEvent(EV_DRAW, 0))
            continue;  // draws nothing itself (snow fall: the flakes it spawns draw the row's model)
        if (!ModelsBuilt(t.object))
            out.faults.push_back(LevelThing_Name(t) + ": its model is not built in this room (its world's model set "
                                 "builds none for " + Level_ObjectName(t.object) + "): drawing it stops the game");
    }
}
}  // namespace

void LevelCheck_Run(int32_t room, LevelCheckReport& out)
{
    out = LevelCheckReport{};
    const CRoom* r = Room_Get(room);
    out.room = r && r->name ? r->name : std::to_string(room);
    std::set<int32_t> heroes;
    std::set<std::string> orbFaults, cameras;
    for (const bool twoPlayer : {false, true}) {
        LevelRun_Enter(room, twoPlayer);
        Run_Loop(1);
        const std::map<int32_t, double> starts = HeroStarts();
        LevelStartOrbs orbs;
        LevelStart_WatchOrbs(orbs);
        LevelRun_Settle([&orbs] { LevelStart_WatchOrbs(orbs); });
        CheckHeroes(starts, heroes, out);
        if (!twoPlayer) {
            const std::vector<LevelThing> things = LevelThings();
            const CRoom* now = Run_Room();
            const double w = now ? now->width : 0, h = now ? now->height : 0;
            CheckDrawnSolids(things, w, h, out);
            CheckHanging(things, out);
            CheckSides(things, w, h, out);
            CheckLevelRules(things, out);
            CheckModels(things, out);
            LevelStops_Check(things, w, h, out.faults);
            LevelCourse_CheckTeleporters(things, out.faults);
            LevelCourse_CheckFlowers(things, out.faults);
        }
        LevelStart_CheckOrbs(orbs, orbFaults, out.faults);
        if (twoPlayer)
            LevelStart_CheckWay(out.faults);
        LevelStart_CheckCameras(cameras, out.faults);
        if (!twoPlayer)
            LevelCourse_CheckCarriers(out.faults);
    }
}

std::string LevelCheck_Json(const LevelCheckReport& report)
{
    std::string faults;
    for (const std::string& f : report.faults)
        faults += (faults.empty() ? "" : ", ") + LevelRun_JsonString(f);
    return "{\"room\": " + LevelRun_JsonString(report.room) + ", \"faults\": [" + faults +
           "], \"orbs\": " + std::to_string(report.orbs) + ", \"orbs_on_floor\": " + std::to_string(report.orbsOnFloor) +
           ", \"solids\": " + std::to_string(report.solids) + ", \"hidden_model\": " + std::to_string(report.hiddenModels) +
           "}";
}
