// runner/motion_planning.h: the step-wise planners that move an instance toward a goal while
// avoiding others: the linear planner walks straight and stops in front of an obstacle, the
// potential planner turns away within a limited rotation and looks ahead. Each comes as one step
// (the instance moves) and as a whole route recorded into a path (the instance is put back).
// The obstacle test: target all with checkall (any instance) or without (solid instances only),
// or any other object or instance target as the collision queries take it.
#pragma once
#include <cstdint>

struct CInstance;
struct CPath;

// The potential planner's settings, shared by every instance.
struct PotentialSettings {
    float maxrot = 30;   // largest turn from the current direction in one step (degrees)
    float rotstep = 10;  // increment between the directions tried (degrees)
    float ahead = 3;     // look-ahead distance in steps
    bool onspot = true;  // turn on the spot when no direction works
};
extern PotentialSettings g_PotentialSettings;

// One straight step; true when the goal is reached or lay within the step (moved or not).
bool MotionPlan_LinearStep(CInstance* self, int32_t target, bool checkall, float xgoal, float ygoal, float stepsize);
// The straight route into path; false when blocked (the path ends where the steps stopped), or
// for a step size not above 0 or a goal that is not a finite number (the path unchanged).
bool MotionPlan_LinearPath(CInstance* self, CPath* path, int32_t target, bool checkall, float xgoal, float ygoal,
                           float stepsize);
// One step of the potential planner; true only on reaching the goal (or finding it blocked
// within one step).
bool MotionPlan_PotentialStep(CInstance* self, int32_t target, bool checkall, float xgoal, float ygoal,
                              float stepsize);
// The potential route into path; false when it grows longer than factor times the straight
// distance or makes no progress for 100 steps, or for a step size not above 0, a factor below 1
// (or no number) or a goal that is not a finite number (the path unchanged).
bool MotionPlan_PotentialPath(CInstance* self, CPath* path, int32_t target, bool checkall, float xgoal, float ygoal,
                              float stepsize, float factor);
// Registers the mp_linear and mp_potential builtins.
void RegisterMotionPlanningBuiltins();
