// game/scripts/camera/scr_deactivate_far_away_objects.cpp: the visibility pass over the level's
// objects: view_range from the field of view and the aspect ratio; the static kinds re-tested only
// when a camera moved or turned or the range changed, the moving kinds on every run. It
// deactivates nothing despite its name: it sets visible and my_visible.
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

#include <initializer_list>

namespace {
// Object kinds by index.
enum : int32_t {
    kMushroom = 17, kTallGrass = 19, kSmallRock = 16, kBouncyFlower = 54, kBlueFlower = 18, kOrb = 40, kDaisy = 55,
    kBigRock = 38, kBush = 32, kSnowSparkle = 23, kCrystal = 28, kBlackBranch = 29, kBlueBerry = 36, kTeleporter = 43,
    kPineTreeSnow = 37, kVine = 35, kCrumblingRock = 52, kIce = 49, kDirt = 21, kButterfly = 34, kFireFly = 33,
    kHiddenModel = 45, kPushableBlock = 50
};
constexpr double kPi = 3.14159265358979;

void Small(QXObjectBase* s, QXObjectBase* o) { Game_Script(cll_Script_scr_small_object_behind_camera, s, o); }
void Block(QXObjectBase* s, QXObjectBase* o) { Game_Script(cll_Script_scr_block_obj_behind_camera, s, o); }

// Runs one test on every instance of each kind, in order.
void TestAll(QXObjectBase* self, QXObjectBase* other, std::initializer_list<int32_t> kinds,
             void (*test)(QXObjectBase*, QXObjectBase*))
{
    for (int32_t kind : kinds)
        Game_With(kind, self, other, [test](QXObjectBase* s, QXObjectBase* o) { test(s, o); });
}

// The first-visited rule: every instance is tested, then only the first one stays visible (its
// Draw event draws all of its kind).
void TestFirstVisible(QXObjectBase* self, QXObjectBase* other, int32_t kind, void (*test)(QXObjectBase*, QXObjectBase*))
{
    double marker = 1;
    Game_With(kind, self, other, [&marker, test](QXObjectBase* s, QXObjectBase* o) {
        test(s, o);
        Game_SetBuiltinReal(s, bv::visible, marker);
        marker = 0;
    });
}

// Whether some camera's pose differs from the one before its last placement.
bool CameraMoved(QXObjectBase* self, QXObjectBase* other)
{
    bool moved = false;
    Game_With(kObjProjection, self, other, [&moved](QXObjectBase* c, QXObjectBase*) {
        if (moved)
            return;
        moved = !Game_Equal(Game_InstanceReal(c, iv::old_cam_dir), Game_InstanceReal(c, iv::camera_direction)) ||
                !Game_Equal(Game_InstanceReal(c, iv::old_cam_x), Game_InstanceReal(c, iv::cam_x)) ||
                !Game_Equal(Game_InstanceReal(c, iv::old_cam_y), Game_InstanceReal(c, iv::cam_y)) ||
                !Game_Equal(Game_InstanceReal(c, iv::old_cam_z), Game_InstanceReal(c, iv::cam_z));
    });
    return moved;
}
}  // namespace

// scr_deactivate_far_away_objects().
RValue* cll_Script_scr_deactivate_far_away_objects(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t,
                                                   RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_deactivate_far_away_objects", 0);
    bool changed = CameraMoved(self, other);
    const double previous = Game_GlobalReal(gv::view_range);
    const double half = Game_CallNumbers(bf::tan, self, other, {(45 + Game_GlobalReal(gv::fov) * 3.5) / 180 * kPi / 2});
    const double range = 20 + Game_CallNumbers(bf::arctan, self, other, {half * Game_GlobalReal(gv::ratio)}) / kPi * 180;
    rvalue_set_real(Game_Global(gv::view_range), range);
    changed = changed || !Game_Equal(range, previous);

    if (changed || Game_NativeReal(bn::instance_exists, self, other, {double(kObjMovingPlatform)}) > 0.5) {
        TestAll(self, other, {kMushroom, kTallGrass, kSmallRock, kBouncyFlower, kBlueFlower}, Small);
        Game_With(kOrb, self, other, [](QXObjectBase* s, QXObjectBase* o) {
            if (!(Game_InstanceReal(s, iv::skip_z_test) > 0.5) && Game_Less(Game_BuiltinReal(s, bv::alarm, 0), 0))
                Small(s, o);
        });
        if (changed) {
            TestAll(self, other,
                    {kDaisy, kObjBigTree, kBigRock, kBush, kSnowSparkle, kCrystal, kObjLeafParachute, kBlackBranch,
                     kBlueBerry},
                    Small);
            TestFirstVisible(self, other, kTeleporter, Small);
            TestAll(self, other, {kPineTreeSnow, kVine}, Small);
            TestAll(self, other, {kObjPlatform, kCrumblingRock, kObjSnowWall, kObjSnowWallShort}, Block);
            TestFirstVisible(self, other, kIce, Block);
            Game_With(kDirt, self, other, [](QXObjectBase* s, QXObjectBase* o) {
                if (Game_Equal(Game_BuiltinReal(s, bv::image_angle), 0))
                    Block(s, o);
            });
        }
    }
    TestAll(self, other, {kButterfly, kFireFly, kHiddenModel}, Small);
    TestAll(self, other, {kObjMovingPlatform, kPushableBlock}, Block);
    return Game_ResultZero(result);
}
