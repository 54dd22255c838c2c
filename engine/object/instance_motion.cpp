// object/instance_motion.cpp: an instance's per-step motion: adding a motion vector, friction and
// gravity, starting a path and advancing along it with its end action. All in single precision.
#include "object/instance.h"

#include "object/path.h"

#include <cmath>

namespace {
constexpr float kDegToRad = 0.017453292f;

// The path an instance follows when it exists and has a positive length.
CPath* UsablePath(int32_t index)
{
    // Zero-length paths are refused because AdvancePath divides its step by this length.
    CPath* p = Path_Get(index);
    return p && p->Length() > 0 ? p : nullptr;
}

// Path point at t moved by the orientation and scale onto the anchor.
void PathTarget(const CInstance* i, const CPath* p, float t, float o, float* nx, float* ny)
{
    // Offsets are taken from the path's own start, so t = 0 lands exactly on the anchor at any
    // scale or orientation. With y growing downwards a positive angle turns anticlockwise: dx =
    // 10, dy = 0 at 90 degrees and scale 1 gives (0, -10).
    const float dx = p->GetX(t) - p->GetX(0), dy = p->GetY(t) - p->GetY(0);
    *nx = (std::sin(o) * dy + std::cos(o) * dx) * i->i_pathscale + i->i_pathxstart;
    *ny = (std::cos(o) * dy - std::sin(o) * dx) * i->i_pathscale + i->i_pathystart;
}
}  // namespace

// motion_add.
void CInstance::AddMotion(CInstance* i, float d, float s)
{
    const float r = d * kDegToRad;
    i->i_hspeed += std::cos(r) * s;
    // Subtracted because y grows downwards: d = 90 with s = 2 lowers the vertical speed by 2.
    i->i_vspeed -= std::sin(r) * s;
    UpdateDirectionFromVelocity(i);
}

// Friction toward rest, then gravity along its direction.
void CInstance::ApplyFrictionGravity(CInstance* i)
{
    if (i->i_friction != 0 && i->i_speed != 0) {
        const float n = i->i_speed > 0 ? i->i_speed - i->i_friction : i->i_speed + i->i_friction;
        // Friction larger than the remaining speed would reverse the motion, so a sign change
        // means rest: speed 0.3 with friction 0.5 gives -0.2 and stops.
        if ((i->i_speed > 0 && n < 0) || (i->i_speed < 0 && n > 0)) {
            i->i_speed = 0;
            i->i_hspeed = 0;
            i->i_vspeed = 0;
            i->i_bboxdirty = 1;
            UpdateSpatialIndex(i);
        } else if (n != i->i_speed) {
            i->i_speed = n;
            UpdateVelocityFromDirection(i);
        }
    }
    // Tested apart from friction, so gravity also acts on an instance at rest or one that friction
    // has just stopped.
    if (i->i_gravity != 0) {
        const float r = i->i_gravitydir * kDegToRad;
        i->i_hspeed += std::cos(r) * i->i_gravity;
        i->i_vspeed -= std::sin(r) * i->i_gravity;
        UpdateDirectionFromVelocity(i);
    }
}

// Starts following a path.
void CInstance::StartPath(CInstance* i, int32_t path, bool relative, int32_t endAction, float speed, float scale,
                          float orientation)
{
    i->i_pathindex = path < 0 ? -1 : path;
    g_InstanceMotionPending = true;
    if (path < 0)
        return;
    CPath* p = UsablePath(path);
    if (!p) {
        i->i_pathindex = -1;
        return;
    }
    i->i_pathspeed = speed;
    // A negative speed travels from the path's end (1) back to its start (0).
    i->i_pathposition = i->i_pathpositionprevious = speed < 0 ? 1.f : 0.f;
    i->i_pathscale = scale;
    if (scale < 0) {
        i->i_pathindex = -1;
        return;
    }
    i->i_pathorientation = orientation;
    i->i_pathend = endAction;
    if (relative) {
        i->i_pathxstart = i->i_x;
        i->i_pathystart = i->i_y;
    } else {
        const float at = speed < 0 ? 1.f : 0.f;
        SetPosition(i, p->GetX(at), p->GetY(at));
        // The anchor is the path's own start even when travelling backwards, so PathTarget returns
        // the path's room coordinates unchanged at scale 1 and orientation 0.
        i->i_pathxstart = p->GetX(0);
        i->i_pathystart = p->GetY(0);
    }
}

// One step along the path.
bool CInstance::AdvancePath(CInstance* i)
{
    if (i->i_pathindex < 0)
        return false;
    CPath* p = UsablePath(i->i_pathindex);
    if (!p)
        return false;
    const float o = i->i_pathorientation * kDegToRad;
    float px, py, f;
    p->GetPosition(i->i_pathposition, &px, &py, &f);
    // The point's factor f is a percentage, and dividing by the scale keeps the distance covered
    // independent of it. With f = 100, scale 1, speed 4 and length 200, t grows by 0.02; at scale
    // 2 it grows by 0.01 over a path twice as large.
    float t = i->i_pathposition + (f / (i->i_pathscale * 100.f)) * i->i_pathspeed / p->Length();
    i->i_pathposition = t;
    bool reached = false;
    if (t >= 1 || t <= 0) {
        reached = i->i_pathspeed != 0;
        switch (i->i_pathend) {
        case 1:  // restart
            // The overshoot carries into the next lap: 1.02 becomes 0.02 and -0.02 becomes 0.98.
            t = t >= 0 ? t - 1 : t + 1;
            break;
        case 2: {  // continue: the anchor moves by the path's end-to-start offset
            const float dx = p->GetX(1) - p->GetX(0), dy = p->GetY(1) - p->GetY(0);
            const float u = (std::sin(o) * dy + std::cos(o) * dx) * i->i_pathscale;
            const float v = (std::cos(o) * dy - std::sin(o) * dx) * i->i_pathscale;
            if (t >= 0) {
                // Shifting the anchor by one whole lap cancels the drop in t, so there is no jump.
                // On a closed path the shift is zero and this equals a restart.
                i->i_pathxstart += u;
                i->i_pathystart += v;
                t -= 1;
            } else {
                i->i_pathxstart -= u;
                i->i_pathystart -= v;
                t += 1;
            }
            break;
        }
        case 3:  // reverse
            if (t >= 0) {
                // The overshoot is reflected, 1.02 becoming 0.98, and the speed's sign is forced
                // to point away from that end.
                t = 2 - t;
                i->i_pathspeed = -std::fabs(i->i_pathspeed);
            } else {
                t = -t;
                i->i_pathspeed = std::fabs(i->i_pathspeed);
            }
            break;
        default:  // any other value: stop as with a positive speed
            i->i_pathindex = -1;
            t = 1;
            break;
        case 0:  // stop
            // The sign of the speed picks the end to rest on; at zero speed the path stays
            // assigned.
            if (i->i_pathspeed < 0) {
                i->i_pathindex = -1;
                t = 0;
            } else if (i->i_pathspeed > 0) {
                i->i_pathindex = -1;
                t = 1;
            }
            break;
        }
        i->i_pathposition = t;
    }
    float nx, ny;
    PathTarget(i, p, t, o, &nx, &ny);
    // The velocity briefly holds this step's displacement so the direction can be derived from it.
    // This must precede SetPosition, as the difference needs the old position.
    if (i->i_hspeed != nx - i->i_x) {
        i->i_hspeed = nx - i->i_x;
        UpdateDirectionFromVelocity(i);
    }
    if (i->i_vspeed != ny - i->i_y) {
        i->i_vspeed = ny - i->i_y;
        UpdateDirectionFromVelocity(i);
    }
    // SetPosition makes the whole move, so the borrowed velocity is cleared lest it count as
    // motion of its own.
    if (i->i_speed != 0) {
        i->i_speed = 0;
        i->i_hspeed = 0;
        i->i_vspeed = 0;
    }
    SetPosition(i, nx, ny);
    return reached;
}
