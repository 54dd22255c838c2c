// game/objects/obj_projection/placement.cpp: the chase camera's placement for one step (User
// Event 0, run by its hero's End Step and once at room start): the parked start pose behind the
// level dialogs, the yaw's follow, snap and wrap, the tilt for top-down areas, the eye at full
// distance, the pull-in before walls and tall blocks, and the slow ease back out.
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

#include <algorithm>
#include <cmath>

namespace {
// The hero's values the placement reads.
struct HeroState {
    // These defaults stand when the camera has no hero; player = 1 keeps the index player - 1 at
    // 0.
    double x = 0, y = 0, z = 0, direction = 0, speed = 0, onIce = 0, player = 1;
};

HeroState ReadHero(QXObjectBase* self)
{
    HeroState h;
    Game_With(int32_t(Game_InstanceReal(self, iv::my_player)), self, self, [&h](QXObjectBase* p, QXObjectBase*) {
        // The values are listed in the field order of HeroState, so a change to one must be made
        // in the other.
        h = {Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y), Game_InstanceReal(p, iv::z), Game_BuiltinReal(p, bv::direction),
             Game_BuiltinReal(p, bv::speed), Game_InstanceReal(p, iv::on_ice), Game_InstanceReal(p, iv::player)};
    });
    return h;
}

// Whether the level-start or level-end dialog is open.
bool LevelDialogOpen(QXObjectBase* self, QXObjectBase* other)
{
    if (!(Game_GlobalReal(gv::dialog_exists) > 0.5))
        return false;
    QXObjectBase* dialog = Camera_First(kObjDialog, self, other);
    return dialog && (Game_InstanceReal(dialog, iv::level_start) > 0.5 || Game_InstanceReal(dialog, iv::level_end) > 0.5);
}

// Must run after a change of distance or tilt: the tests below read cam_x, cam_y and cam_z, which
// this script brings up to date.
void SetEye(QXObjectBase* self) { Game_Script(cll_Script_scr_set_chase_cam_cords, self, self); }

// Step 6: the yaw swings towards the hero's facing (fast when a snap was asked for).
void Follow(QXObjectBase* self, QXObjectBase* other, const HeroState& h)
{
    if (!(Game_InstanceReal(self, iv::move_to_players_direction) > 0.5))
        return;
    const double dir = Game_InstanceReal(self, iv::camera_direction), snap = Game_InstanceReal(self, iv::snap_cam);
    // The signed shortest turn from the camera to the hero: facing 10 with yaw 350 gives 20, not
    // -340.
    const double ad = Game_CallNumbers(bf::angle_difference, self, other, {h.direction, dir});
    // A hero running almost straight at the camera (170 degrees or more) does not make it swing
    // round. Standing still, drifting slowly on ice or a requested snap lifts that limit.
    const bool turns = Game_Less(std::fabs(ad), 170) || Game_Equal(h.speed, 0) ||
                       (h.onIce > 0.5 && Game_Less(std::fabs(h.speed), 1)) || Game_Greater(snap, 0);
    if (!turns)
        return;
    if (Game_Greater(std::fabs(ad), 0.05)) {
        // The turn is a share of the remaining gap, so it slows as it closes. At lag 1 a gap of 50
        // gives 50 / 25 = 2 degrees, or 50 / 5 = 10 with snap_cam at 1.
        const double t = std::min(ad / (25 - snap * 20), 5 + snap * 50) * Game_GlobalReal(gv::lag);
        // A snap ignores the player's own follow speed setting.
        const double turn = Game_Greater(snap, 0) ? t : t * Camera_GlobalAt(gv::cam_auto_speed, int32_t(h.player) - 1);
        Game_SetInstanceReal(self, iv::camera_direction, dir + turn);
    } else {
        // Within 0.05 degrees the yaw lands exactly on the facing, which also ends a snap;
        // following itself stays on.
        Game_SetInstanceReal(self, iv::camera_direction, h.direction);
        Game_SetInstanceReal(self, iv::snap_cam, 0);
    }
}

// Whether a line-of-sight wall stands between the hero's feet and the eye.
bool SightBlocked(QXObjectBase* self, QXObjectBase* other, const HeroState& h)
{
    auto meets = [&](int32_t object) {
        // The line is tested in x and y only and yields -4 when nothing is hit, so heights must be
        // judged separately.
        return !Game_Equal(Game_CallNumbers(bf::collision_line, self, other,
                                            {h.x, h.y, Game_InstanceReal(self, iv::cam_x), Game_InstanceReal(self, iv::cam_y),
                                             double(object), 0, 1}),
                           -4);
    };
    // Plain walls count only while the eye is below 110; from higher up the camera looks over
    // them.
    if (Game_Less(Game_InstanceReal(self, iv::cam_z), 110) && Game_AtLeast(Game_InstanceReal(self, iv::walls), 1) && meets(kObjWall))
        return true;
    if (Game_InstanceReal(self, iv::snow_walls) > 0.5 && meets(kObjSnowWall))
        return true;
    // Short snow walls are ignored in top-down areas.
    return !(Game_InstanceReal(self, iv::top_down) > 0.5) && Game_InstanceReal(self, iv::short_snow_walls) > 0.5 && meets(kObjSnowWallShort);
}

// One block scan: every block of the object near the eye whose top rises more than 16 above the
// hero's feet pulls the camera in; the scan stops once the distance is down to 20.
void ScanBlocks(QXObjectBase* self, QXObjectBase* other, int32_t object, const HeroState& h)
{
    const double id = Game_BuiltinReal(self, bv::id);
    bool done = false;
    Game_With(object, self, other, [&](QXObjectBase* b, QXObjectBase* cam) {
        // Game_With still visits the remaining blocks, so they return at once here.
        if (done)
            return;
        const double top =
            object == kObjBigTree ? Game_BaseZ(b) + Game_InstanceReal(b, gv::height) : Game_InstanceReal(b, iv::z2);
        // Thin, unscaled platforms never pull the camera in: z 32 to 48 is skipped, while z 32 to
        // 64 is tested.
        if (object == kObjPlatform && !(Game_Greater(top - Game_InstanceReal(b, iv::z), 16) ||
                                        Game_Greater(Game_BuiltinReal(b, bv::image_xscale), 1) ||
                                        Game_Greater(Game_BuiltinReal(b, bv::image_yscale), 1)))
            return;
        // Read anew for each block, because a hit on an earlier one may have shortened the
        // distance and moved the eye.
        const double d = Game_InstanceReal(cam, iv::cam_distance), cx = Game_InstanceReal(cam, iv::cam_x), cy = Game_InstanceReal(cam, iv::cam_y);
        const double bx = Game_BuiltinReal(b, bv::x), by = Game_BuiltinReal(b, bv::y);
        // A coarse test before the script: the block's box must reach into a square of d + 5
        // around the eye. At d = 144, its left edge must lie less than 149 beyond the eye and its
        // right edge less than 149 short of it.
        if (Game_Less(bx - cx, d + 5) && Game_Less(by - cy, d + 5) &&
            Game_Greater(bx + Game_BuiltinReal(b, bv::sprite_width) - cx, -5 - d) &&
            Game_Greater(by + Game_BuiltinReal(b, bv::sprite_height) - cy, -5 - d) && Game_Greater(top, h.z + 16)) {
            GameValue t(top), c(id);
            // The block runs the script, with the camera as other. The distance is read back
            // afterwards because the script may have lowered it.
            Game_Script(cll_Script_scr_camera_hit_block, b, cam, {t.p(), c.p()});
            if (Game_AtMost(Game_InstanceReal(cam, iv::cam_distance), 20))
                done = true;
        }
    });
}

// Ends the placement when the distance is down to 20.
bool PulledInFully(QXObjectBase* self)
{
    const double d = Game_InstanceReal(self, iv::cam_distance);
    if (!Game_AtMost(d, 20))
        return false;
    // Stored here because the caller returns before its own store at the end. The short value also
    // keeps the next odd step from skipping the tests.
    Game_SetInstanceReal(self, iv::old_cam_distance, d);
    return true;
}
}  // namespace

// User Event 0: the placement.
void cll_Object_obj_projection_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Other_10", 0);
    // Draw reads this flag too, to choose between aiming at the hero and looking along the start
    // pose.
    Game_SetInstanceReal(self, iv::show_player_view, LevelDialogOpen(self, other) ? 0 : 1);
    if (!(Game_InstanceReal(self, iv::show_player_view) > 0.5)) {
        Game_SetInstanceReal(self, iv::cam_x, Game_InstanceReal(self, iv::cam_start_x));
        Game_SetInstanceReal(self, iv::cam_y, Game_InstanceReal(self, iv::cam_start_y));
        Game_SetInstanceReal(self, iv::cam_z, Game_InstanceReal(self, iv::cam_start_z));
        // The start yaw replaces the camera's own, so following resumes from it once the dialog
        // closes.
        Game_SetInstanceReal(self, iv::camera_direction, Game_InstanceReal(self, iv::cam_start_dir));
        return;
    }
    Game_SetInstanceReal(self, iv::old_cam_dir, Game_InstanceReal(self, iv::camera_direction));
    Game_SetInstanceReal(self, iv::old_cam_x, Game_InstanceReal(self, iv::cam_x));
    Game_SetInstanceReal(self, iv::old_cam_y, Game_InstanceReal(self, iv::cam_y));
    Game_SetInstanceReal(self, iv::old_cam_z, Game_InstanceReal(self, iv::cam_z));
    const double dir = Game_InstanceReal(self, iv::camera_direction);
    // Takes off or adds one turn: 365 becomes 5 and -10 becomes 350, while exactly 360 stays.
    // Follow may leave the range again, which the next placement corrects.
    if (Game_Greater(dir, 360))
        Game_SetInstanceReal(self, iv::camera_direction, dir - 360);
    else if (Game_Less(dir, 0))
        Game_SetInstanceReal(self, iv::camera_direction, dir + 360);

    const HeroState h = ReadHero(self);
    Game_SetBuiltinReal(self, bv::x, h.x);
    Game_SetBuiltinReal(self, bv::y, h.y);
    Follow(self, other, h);

    // The last distance is kept before the reset, since the tests start from full distance and the
    // ease at the end needs to know where the camera was.
    const double d0 = Game_InstanceReal(self, iv::cam_distance), full = Camera_FullDistance();
    Game_SetInstanceReal(self, iv::cam_distance, full);
    const double lag = Game_GlobalReal(gv::lag);
    double angle = Game_InstanceReal(self, iv::cam_angle);
    const bool topDown = Game_InstanceReal(self, iv::top_down) > 0.5;
    // At lag 1 the tilt takes about six steps between 1 and 0.7; the clamp catches any overshoot.
    if (topDown && Game_Greater(angle, 0.7))
        angle -= 0.05 * lag;
    else if (!topDown && Game_Less(angle, 1))
        angle += 0.05 * lag;
    Game_SetInstanceReal(self, iv::cam_angle, std::clamp(angle, 0.7, 1.0));
    // The eye must stand at full distance before the sight lines are drawn to it.
    SetEye(self);

    // With the camera fully out, odd steps save the tests, so a new obstacle may be noticed a step
    // late. A shortened camera is tested every step; otherwise it would ease out through the wall.
    const bool skip = Game_GlobalReal(gv::is_odd_step) > 0.5 && Game_Equal(Game_InstanceReal(self, iv::old_cam_distance), full);
    if (!skip) {
        // Moves in one unit at a time, resetting the eye before each new test; from 144 that is at
        // most 124 rounds.
        while (Game_Greater(Game_InstanceReal(self, iv::cam_distance), 20) && SightBlocked(self, other, h)) {
            Game_SetInstanceReal(self, iv::cam_distance, Game_InstanceReal(self, iv::cam_distance) - 1);
            SetEye(self);
        }
        if (PulledInFully(self))
            return;
        // Each kind starts from the distance the previous one left, so the nearest obstacle
        // decides.
        for (int32_t object : {kObjPlatform, kObjHeightWall, kObjMovingPlatform}) {
            ScanBlocks(self, other, object, h);
            if (PulledInFully(self))
                return;
        }
        ScanBlocks(self, other, kObjBigTree, h);
    }
    const double t = Game_InstanceReal(self, iv::cam_distance);
    // Pulling in takes effect at once, but moving out gains at most 6 * lag: from 60 with a free
    // path to 144, the next distance is 66 at lag 1.
    if (Game_Greater(t, d0))
        Game_SetInstanceReal(self, iv::cam_distance, std::min({d0 + 6 * lag, t, full}));
    // The ease may have changed the distance after the eye was last set.
    if (!Game_Equal(Game_InstanceReal(self, iv::old_cam_distance), Game_InstanceReal(self, iv::cam_distance)))
        SetEye(self);
    Game_SetInstanceReal(self, iv::old_cam_distance, Game_InstanceReal(self, iv::cam_distance));
}

// Room Start: the first placement.
void cll_Object_obj_projection_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Other_4", 0);
    // Goes through the runtime's user event, so a dialog already open at room start gives the
    // parked pose.
    Game_NativeReal(bn::event_user, self, other, {0});
}
