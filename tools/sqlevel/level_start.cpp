// sqlevel/level_start.cpp: the start rules of the level inspector's check, read in the running room
// with its level-start panel open and in the first frame after it closes.
#include "sqlevel/level_start.h"

#include "sqlevel/level_kinds.h"
#include "sqlevel/level_reach.h"
#include "sqlevel/level_view.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/globals.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"
#include "runner/header.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace levelkinds;
using namespace levelreach;

namespace {
// A plain jump carries a walking hero 26 steps (ten rising, sixteen falling back to its height) at
// its walk: as far as it goes before it lands again on level ground.
constexpr double kJumpCarry = 26 * kWalkStep;
// An orb is drawn this far above its base.
constexpr double kOrbLift = 8;

// The heroes of the room.
std::vector<LevelThing> Heroes(const std::vector<LevelThing>& things)
{
    std::vector<LevelThing> heroes;
    std::copy_if(things.begin(), things.end(), std::back_inserter(heroes),
                 [](const LevelThing& t) { return t.object == kObjPlayer; });
    return heroes;
}

// An angle brought into 0 to 360.
double Folded(double degrees) { return std::fmod(std::fmod(degrees, 360) + 360, 360); }

// A direction in degrees as the room's plane has it (y runs down): its unit vector.
void Heading(double degrees, double& ux, double& uy)
{
    ux = std::cos(degrees * M_PI / 180);
    uy = -std::sin(degrees * M_PI / 180);
}

// Where a hero's course begins from its start: the nearest orb, and the first solid a jump from
// the start reaches (the nearest top within a jump's rise and reach that is no part of the ground
// the hero stands on). Either may be null.
struct Course {
    const LevelThing* orb = nullptr;
    const LevelThing* rest = nullptr;  // the solid the orb rests on
    const LevelThing* step = nullptr;
};
// The nearest of each, from the thing lists of the room.
Course CourseOf(const LevelThing& hero, const std::vector<LevelThing>& things)
{
    Course course;
    double orbAt = 0, stepAt = 0;
    const LevelThing* under = nullptr;
    const double ground = LevelReach_Support(things, hero.x, hero.y, hero.z, &under);
    const double spot[4] = {hero.x, hero.y, hero.x, hero.y};
    const double* standing = under ? under->box : spot;
    for (const LevelThing& t : things) {
        if (t.object == kObjOrb) {
            const double d = std::hypot(std::hypot(t.x - hero.x, t.y - hero.y), t.z - hero.z);
            if (!course.orb || d < orbAt) {
                course.orb = &t;
                orbAt = d;
            }
        }
        double top = 0;
        if (&t == under || !LevelThing_Top(t, top) || top > ground + kJumpRise)
            continue;
        const double gap = LevelReach_BoxGap(standing, t.box);
        if (gap > kJumpAcross || (gap <= 0 && std::fabs(top - ground) <= kUnit))
            continue;  // out of reach, or the same ground the hero walks on
        const double d = LevelReach_BoxGap(spot, t.box);
        if (!course.step || d < stepAt) {
            course.step = &t;
            stepAt = d;
        }
    }
    if (course.orb)
        LevelReach_Support(things, course.orb->x, course.orb->y, course.orb->z, &course.rest);
    return course;
}

// Whether any part of a solid (null: none) is in a view.
bool Shows(const LevelView& view, const LevelThing* solid)
{
    double top = 0;
    return solid && LevelThing_Top(*solid, top) && LevelView_ShowsBox(view, solid->box, solid->z, top);
}
}  // namespace

// Each orb by its id, its claimer once one claims it, taken once it is gone.
void LevelStart_WatchOrbs(LevelStartOrbs& orbs)
{
    std::set<int32_t> present;
    for (const LevelThing& t : LevelThings()) {
        if (t.object != kObjOrb)
            continue;
        present.insert(t.id);
        LevelStartOrb& orb = orbs[t.id];
        orb.x = t.inst->i_xstart;  // where the room placed it (a claimed orb flies to its hero)
        orb.y = t.inst->i_ystart;
        const double claimer = LevelThing_Var(t.inst, iv::my_player);
        if (orb.claimer < 0 && claimer > 0.5)
            orb.claimer = int32_t(claimer);
    }
    for (auto& [id, orb] : orbs)
        orb.taken = orb.taken || !present.count(id);
}

// The claimer of each claimed or taken orb.
void LevelStart_CheckOrbs(const LevelStartOrbs& orbs, std::set<std::string>& seen, std::vector<std::string>& faults)
{
    const std::vector<LevelThing> heroes = Heroes(LevelThings());
    for (const auto& [id, orb] : orbs) {
        if (orb.claimer < 0 && !orb.taken)
            continue;
        // The claimer, else (an orb claimed and taken in one frame) the hero nearest where it lay.
        const LevelThing* hero = nullptr;
        for (const LevelThing& h : heroes)
            if (h.id == orb.claimer || (orb.claimer < 0 && (!hero || std::hypot(h.x - orb.x, h.y - orb.y) <
                                                                          std::hypot(hero->x - orb.x, hero->y - orb.y))))
                hero = &h;
        if (!hero)
            continue;
        char where[96];
        std::snprintf(where, sizeof where, " %d at (%.0f, %.0f)", id, orb.x, orb.y);
        const std::string line = LevelThing_HeroName(*hero) + ": starts within pick-up reach of " +
                                 Level_ObjectName(kObjOrb) + where + ", which it takes before the level-start panel closes";
        if (seen.insert(line).second)
            faults.push_back(line);
    }
}

// Each hero's first walk and jump, the way it faces and towards its nearest orb.
void LevelStart_CheckWay(std::vector<std::string>& faults)
{
    const std::vector<LevelThing> things = LevelThings(), heroes = Heroes(things);
    for (const LevelThing& walker : heroes) {
        // It walks first the way it faces, or towards the nearest orb.
        const Course course = CourseOf(walker, things);
        std::vector<double> ways = {Game_BuiltinReal(walker.inst, bv::direction)};
        if (course.orb)
            ways.push_back(std::atan2(-(course.orb->y - walker.y), course.orb->x - walker.x) * 180 / M_PI);
        for (const LevelThing& other : heroes) {
            if (&walker == &other)
                continue;
            for (const double way : ways) {
                double ux = 0, uy = 0;
                Heading(way, ux, uy);
                const double dx = other.x - walker.x, dy = other.y - walker.y;
                const double along = dx * ux + dy * uy, across = std::fabs(dx * uy - dy * ux);
                const bool walk = along < kWalkSecond + kHeroWidth && std::fabs(other.z - walker.z) < kHeroHeight;
                const bool jump = along < kJumpCarry + kHeroWidth && other.z < walker.z + kJumpLift + kHeroHeight &&
                                  other.z + kHeroHeight > walker.z;
                if (along <= 0 || across >= kHeroWidth || !(walk || jump))
                    continue;
                faults.push_back(LevelThing_HeroName(other) + ": starts " + Level_Number(std::round(along)) +
                                 " in front of " + LevelThing_HeroName(walker) + ", in the way of its first " +
                                 (walk ? "second of walking" : "jump") + (way == ways.front() ? "" : " towards the nearest orb"));
                break;
            }
        }
    }
}

// The panel closed, one frame run without drawing, each hero's view measured.
void LevelStart_CheckCameras(std::set<std::string>& seen, std::vector<std::string>& faults)
{
    QXObjectBase* g = Variable_GlobalObject();
    Game_Script(cll_Script_scr_dismiss_dialog, g, g);
    // The frame places the cameras (the heroes' End Step); nothing of it needs drawing.
    const bool drawing = g_RunState.drawEventsEnabled;
    g_RunState.drawEventsEnabled = false;
    Run_Loop(1);
    g_RunState.drawEventsEnabled = drawing;
    const std::vector<LevelThing> things = LevelThings();
    for (const LevelThing& hero : Heroes(things)) {
        const LevelView view = LevelView_Of(hero);
        const Course course = CourseOf(hero, things);
        // The course is lost from view when none of its beginnings shows (a room without orbs or
        // solids in reach has none to show).
        const bool lost = (course.orb || course.step) &&
                          !(course.orb && LevelView_ShowsPoint(view, course.orb->x, course.orb->y, course.orb->z + kOrbLift)) &&
                          !Shows(view, course.rest) && !Shows(view, course.step);
        const LevelViewFill fill = LevelView_Filled(view, things, view.flat + kWalkSecond, hero.z + kHeroHeight);
        const bool filled = 2 * fill.filled >= fill.columns;
        // Player 1 is checked alone first: a fault found only now is one of the split screen's half view.
        const bool half = LevelThing_Var(hero.inst, iv::player) < 1.5 && Game_GlobalReal(gv::two_player) > 0.5;
        const std::string game = half ? " in a two-player game" : "";
        const std::string looking =
            "its camera, looking " + Level_Number(std::round(Folded(view.look))) + " degrees (90 north), shows ";
        const LevelViewHero shown = LevelView_Hero(view, hero, things);
        if (2 * shown.shown < shown.points && seen.insert("hidden " + std::to_string(hero.id)).second)
            faults.push_back(LevelThing_HeroName(hero) + ": starts out of its own picture" + game + ": " + looking +
                             Level_Number(shown.shown) + " of " + Level_Number(shown.points) + " points of its body, " +
                             (shown.hider ? LevelThing_Name(*shown.hider) + " hiding the most of the others"
                                          : std::string("the others outside its picture")));
        if ((!lost && !filled) || !seen.insert("facing " + std::to_string(hero.id)).second)
            continue;
        std::string why;
        if (lost) {
            why = looking + "neither ";
            why += course.orb ? "the nearest orb (" + LevelThing_Name(*course.orb) + ")" : "an orb";
            if (course.rest)
                why += " nor " + LevelThing_Name(*course.rest) + " under it";
            why += " nor " + (course.step ? LevelThing_Name(*course.step) + ", the first solid a jump reaches"
                                          : std::string("a solid a jump reaches"));
        }
        if (filled)
            why += std::string(lost ? "; " : "") + LevelThing_Name(*fill.nearest) + " fills " + Level_Number(fill.filled) +
                   " of the " + Level_Number(fill.columns) + " columns of its camera's view, " +
                   Level_Number(std::round(fill.distance)) + " from the camera";
        faults.push_back(LevelThing_HeroName(hero) + ": starts facing away from its course" + game + ": " + why);
    }
}
