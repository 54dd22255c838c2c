// runner/motion_planning.cpp: the linear and potential planners and their builtins.
#include "runner/motion_planning.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/instance.h"
#include "object/path.h"
#include "object/with_iteration.h"
#include "runner/instance_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

PotentialSettings g_PotentialSettings;

namespace {
// Whether self may stand at (x, y) with respect to the obstacle target.
bool Passes(CInstance* self, int32_t target, bool checkall, float x, float y)
{
    if (target == TARGET_ALL)
        return checkall ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
    return !Command_PlaceMeeting(self, target, x, y);
}

// The direction in degrees from one point to another (90 up, the room's y pointing down).
float DirectionTo(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    if (dx != 0) {
        const float a = std::atan2(dy, dx) * 57.295776f;
        return a > 0 ? 360 - a : -a;
    }
    return dy > 0 ? 270.f : dy < 0 ? 90.f : 0.f;
}

// The distance between two points in single precision.
float Distance(float x0, float y0, float x1, float y1)
{
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// The most points a whole-route plan records: a goal far away in small steps (1e17 in steps of 1)
// took steps until single precision stood still, millions of them, each tested for collisions.
constexpr size_t kMostRoutePoints = 10000;

// Whether a route from self to the goal can be had within the most points: no route is shorter
// than the straight line. When it can't, said on the output console for the builtin.
bool WithinReach(const CInstance* self, float xgoal, float ygoal, float stepsize, const char* builtin)
{
    const double steps = std::hypot(double(xgoal) - self->i_x, double(ygoal) - self->i_y) / stepsize;
    if (steps < double(kMostRoutePoints))
        return true;
    g_OutputConsole->Output("%s: the goal lies %.0f steps away, more than the %zu a route may take\n", builtin, steps,
                            kMostRoutePoints);
    return false;
}

// A route being recorded: its points and its length as the path will measure it.
struct Route {
    std::vector<PathPoint> points;
    float length = 0;
    // Whether it holds the most points a route may, said on the output console for the builtin.
    bool Full(const char* builtin) const
    {
        if (points.size() < kMostRoutePoints)
            return false;
        g_OutputConsole->Output("%s: the route stops after %zu steps\n", builtin, kMostRoutePoints);
        return true;
    }
    // Appends a point at speed 100.
    void Add(float x, float y)
    {
        if (!points.empty())
            length += Distance(points.back().x, points.back().y, x, y);
        points.push_back({x, y, 100});
    }
    // Writes the route into a straight open path.
    void WriteTo(CPath* path) const
    {
        path->Clear();
        path->SetKind(0);
        path->SetClosed(false);
        path->SetPoints(points.data(), int32_t(points.size()));
    }
};

// Puts self back where a whole-route plan found it.
struct SavedPlace {
    CInstance* self;
    float x, y, direction;
    explicit SavedPlace(CInstance* s) : self(s), x(s->i_x), y(s->i_y), direction(s->i_direction) {}
    ~SavedPlace()
    {
        CInstance::SetPosition(self, x, y);
        CInstance::SetDirection(self, direction);
    }
    SavedPlace(const SavedPlace&) = delete;
    SavedPlace& operator=(const SavedPlace&) = delete;
};

// An angle brought into (0, 360] (the tried direction) or [0, 360) (the current one).
float IntoCircle(float a, bool zeroIsFull)
{
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.f);
    if (zeroIsFull ? a <= 0 : a < 0)
        a += 360;
    if (a >= 360)
        a -= 360;
    return a;
}

// One try of the potential step: direction a within maxrot of the current direction, the
// look-ahead point and the step point both passing; then self turns and moves.
bool TryDirection(CInstance* self, int32_t target, bool checkall, float a, float stepsize)
{
    const PotentialSettings& s = g_PotentialSettings;
    float diff = std::fabs(IntoCircle(a, true) - IntoCircle(self->i_direction, false));
    if (diff > 180)
        diff = 360 - diff;
    if (diff > s.maxrot)
        return false;
    const float r = a * 0.017453292f, c = std::cos(r), n = std::sin(r);
    if (!Passes(self, target, checkall, self->i_x + s.ahead * stepsize * c, self->i_y - s.ahead * stepsize * n))
        return false;
    const float x = self->i_x + stepsize * c, y = self->i_y - stepsize * n;
    if (!Passes(self, target, checkall, x, y))
        return false;
    CInstance::SetDirection(self, a);
    CInstance::SetPosition(self, x, y);
    return true;
}
}  // namespace

// One straight step toward the goal.
bool MotionPlan_LinearStep(CInstance* self, int32_t target, bool checkall, float xgoal, float ygoal, float stepsize)
{
    const float x = self->i_x, y = self->i_y;
    if (x == xgoal && y == ygoal)
        return true;
    const float d = Distance(x, y, xgoal, ygoal);
    const bool reached = d <= stepsize;
    const float px = reached ? xgoal : x + (xgoal - x) * stepsize / d;
    const float py = reached ? ygoal : y + (ygoal - y) * stepsize / d;
    if (!Passes(self, target, checkall, px, py))
        return reached;
    CInstance::SetDirection(self, DirectionTo(x, y, px, py));
    CInstance::SetPosition(self, px, py);
    return reached;
}

// The straight route.
bool MotionPlan_LinearPath(CInstance* self, CPath* path, int32_t target, bool checkall, float xgoal, float ygoal,
                           float stepsize)
{
    if (!(stepsize > 0) || !std::isfinite(xgoal) || !std::isfinite(ygoal))
        return false;  // steps toward a goal that is no number would never end
    if (!WithinReach(self, xgoal, ygoal, stepsize, "mp_linear_path"))
        return false;
    SavedPlace saved(self);
    Route route;
    route.Add(self->i_x, self->i_y);
    bool found = false;
    for (;;) {
        const float x = self->i_x, y = self->i_y;
        if (MotionPlan_LinearStep(self, target, checkall, xgoal, ygoal, stepsize)) {
            route.Add(xgoal, ygoal);
            found = true;
            break;
        }
        if (self->i_x == x && self->i_y == y)
            break;
        route.Add(self->i_x, self->i_y);
        if (route.Full("mp_linear_path"))
            break;
    }
    route.WriteTo(path);
    return found;
}

// One step of the potential planner.
bool MotionPlan_PotentialStep(CInstance* self, int32_t target, bool checkall, float xgoal, float ygoal,
                              float stepsize)
{
    const float x = self->i_x, y = self->i_y;
    if (x == xgoal && y == ygoal)
        return true;
    if (Distance(x, y, xgoal, ygoal) <= stepsize) {
        if (Passes(self, target, checkall, xgoal, ygoal)) {
            CInstance::SetDirection(self, DirectionTo(x, y, xgoal, ygoal));
            CInstance::SetPosition(self, xgoal, ygoal);
        }
        return true;
    }
    const PotentialSettings& s = g_PotentialSettings;
    const float t = DirectionTo(x, y, xgoal, ygoal);
    for (float turn = 0; turn < 180; turn += s.rotstep)
        if (TryDirection(self, target, checkall, t - turn, stepsize) ||
            TryDirection(self, target, checkall, t + turn, stepsize))
            return false;
    if (s.onspot)
        CInstance::SetDirection(self, self->i_direction + s.maxrot);
    return false;
}

// The potential route.
bool MotionPlan_PotentialPath(CInstance* self, CPath* path, int32_t target, bool checkall, float xgoal, float ygoal,
                              float stepsize, float factor)
{
    if (!(stepsize > 0) || !(factor >= 1) || !std::isfinite(xgoal) || !std::isfinite(ygoal) ||
        !WithinReach(self, xgoal, ygoal, stepsize, "mp_potential_path"))
        return false;
    SavedPlace saved(self);
    Route route;
    route.Add(self->i_x, self->i_y);
    const float limit = Distance(self->i_x, self->i_y, xgoal, ygoal) * factor;
    float previous = 0;
    int32_t idle = 0;
    bool found = false;
    for (;;) {
        if (MotionPlan_PotentialStep(self, target, checkall, xgoal, ygoal, stepsize)) {
            route.Add(xgoal, ygoal);
            found = true;
            break;
        }
        route.Add(self->i_x, self->i_y);
        if (route.length > limit || route.Full("mp_potential_path"))
            break;
        if (route.length == previous) {
            if (idle >= 100)
                break;
            idle++;
        } else {
            idle = 0;
        }
        previous = route.length;
    }
    route.WriteTo(path);
    return found;
}

#define BUILTIN(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue* args)

namespace {
// The instance behind an object base, or null.
CInstance* AsInstance(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
}

// The path of argument 0, or null after the report.
CPath* PathArg(RValue* args)
{
    CPath* p = Path_Get(arg_int32(args, 0));
    if (!p)
        runtime_error("Trying to assign to a non-existing path.", false);
    return p;
}

// A planner's answer as 1 or 0.
void Answer(RValue* result, bool yes) { rvalue_set_real(result, yes ? 1 : 0); }
}  // namespace

// mp_linear_step (xgoal, ygoal, stepsize, checkall).
BUILTIN(F_LinearStep)
{
    CInstance* i = AsInstance(self);
    Answer(result, i && MotionPlan_LinearStep(i, TARGET_ALL, arg_bool(args, 3), arg_float(args, 0), arg_float(args, 1),
                                              arg_float(args, 2)));
}
// mp_linear_step_object (xgoal, ygoal, stepsize, obj).
BUILTIN(F_LinearStepObject)
{
    CInstance* i = AsInstance(self);
    Answer(result, i && MotionPlan_LinearStep(i, arg_int32(args, 3), false, arg_float(args, 0), arg_float(args, 1),
                                              arg_float(args, 2)));
}
// mp_linear_path (path, xgoal, ygoal, stepsize, checkall).
BUILTIN(F_LinearPath)
{
    CPath* p = PathArg(args);
    CInstance* i = AsInstance(self);
    if (p)
        Answer(result, i && MotionPlan_LinearPath(i, p, TARGET_ALL, arg_bool(args, 4), arg_float(args, 1),
                                                  arg_float(args, 2), arg_float(args, 3)));
}
// mp_linear_path_object (path, xgoal, ygoal, stepsize, obj).
BUILTIN(F_LinearPathObject)
{
    CPath* p = PathArg(args);
    CInstance* i = AsInstance(self);
    if (p)
        Answer(result, i && MotionPlan_LinearPath(i, p, arg_int32(args, 4), false, arg_float(args, 1),
                                                  arg_float(args, 2), arg_float(args, 3)));
}
// mp_potential_step (xgoal, ygoal, stepsize, checkall).
BUILTIN(F_PotentialStep)
{
    CInstance* i = AsInstance(self);
    Answer(result, i && MotionPlan_PotentialStep(i, TARGET_ALL, arg_bool(args, 3), arg_float(args, 0),
                                                 arg_float(args, 1), arg_float(args, 2)));
}
// mp_potential_step_object (xgoal, ygoal, stepsize, obj).
BUILTIN(F_PotentialStepObject)
{
    CInstance* i = AsInstance(self);
    Answer(result, i && MotionPlan_PotentialStep(i, arg_int32(args, 3), false, arg_float(args, 0), arg_float(args, 1),
                                                 arg_float(args, 2)));
}
// mp_potential_path (path, xgoal, ygoal, stepsize, factor, checkall).
BUILTIN(F_PotentialPath)
{
    CPath* p = PathArg(args);
    CInstance* i = AsInstance(self);
    if (p)
        Answer(result, i && MotionPlan_PotentialPath(i, p, TARGET_ALL, arg_bool(args, 5), arg_float(args, 1),
                                                     arg_float(args, 2), arg_float(args, 3), arg_float(args, 4)));
}
// mp_potential_path_object (path, xgoal, ygoal, stepsize, factor, obj).
BUILTIN(F_PotentialPathObject)
{
    CPath* p = PathArg(args);
    CInstance* i = AsInstance(self);
    if (p)
        Answer(result, i && MotionPlan_PotentialPath(i, p, arg_int32(args, 5), false, arg_float(args, 1),
                                                     arg_float(args, 2), arg_float(args, 3), arg_float(args, 4)));
}
// mp_potential_settings (maxrot, rotstep, ahead, onspot): the first three at least 1.
BUILTIN(F_PotentialSettings)
{
    (void)result, (void)self;
    PotentialSettings& s = g_PotentialSettings;
    auto atLeastOne = [](float v) { return v >= 1 ? v : 1.f; };  // NaN too becomes 1
    s.maxrot = atLeastOne(arg_float(args, 0));
    s.rotstep = atLeastOne(arg_float(args, 1));
    s.ahead = atLeastOne(arg_float(args, 2));
    s.onspot = arg_bool(args, 3);
}

// Registers the builtins.
void RegisterMotionPlanningBuiltins()
{
    register_builtin("mp_linear_step", F_LinearStep, 4);
    register_builtin("mp_linear_step_object", F_LinearStepObject, 4);
    register_builtin("mp_linear_path", F_LinearPath, 5);
    register_builtin("mp_linear_path_object", F_LinearPathObject, 5);
    register_builtin("mp_potential_step", F_PotentialStep, 4);
    register_builtin("mp_potential_step_object", F_PotentialStepObject, 4);
    register_builtin("mp_potential_path", F_PotentialPath, 6);
    register_builtin("mp_potential_path_object", F_PotentialPathObject, 6);
    register_builtin("mp_potential_settings", F_PotentialSettings, 4);
}
