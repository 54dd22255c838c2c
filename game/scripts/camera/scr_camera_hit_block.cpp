// game/scripts/camera/scr_camera_hit_block.cpp: pulls a chase camera in before one tall block
// (self) that hides its hero: walks a candidate eye down the chase path one unit at a time until
// a sight line from near the hero no longer meets the block, adopting every candidate that lies
// within the block's height range.
#include "framework/game_assets.h"
#include "objects/obj_projection/camera.h"

namespace {
// Whether the camera's adopted eye lies within the block's height range and 5 of its box.
bool EyeInside(QXObjectBase* camera, QXObjectBase* block, double top)
{
    const double cx = Game_InstanceReal(camera, iv::cam_x), cy = Game_InstanceReal(camera, iv::cam_y), cz = Game_InstanceReal(camera, iv::cam_z);
    const double bx = Game_BuiltinReal(block, bv::x), by = Game_BuiltinReal(block, bv::y);
    return Game_Less(cz, top) && Game_Less(bx - cx, 5) && Game_Less(by - cy, 5) && Game_Greater(cz, Game_BaseZ(block)) &&
           Game_Greater(bx + Game_BuiltinReal(block, bv::sprite_width) - cx, -5) &&
           Game_Greater(by + Game_BuiltinReal(block, bv::sprite_height) - cy, -5);
}
}  // namespace

// scr_camera_hit_block(top, camera).
RValue* cll_Script_scr_camera_hit_block(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                        RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_camera_hit_block", 0);
    const double top = rvalue_real(Game_Arg(argc, args, 0));
    const int32_t camera = int32_t(rvalue_real(Game_Arg(argc, args, 1)));
    GameValue distance;
    Game_GetTargetSlot(camera, iv::cam_distance, distance.p());
    double d = rvalue_real(distance.p());
    Game_With(camera, self, other, [&](QXObjectBase* cam, QXObjectBase* block) {
        double cx = Game_InstanceReal(cam, iv::cam_x), cy = Game_InstanceReal(cam, iv::cam_y), cz = 0;
        Game_SetBuiltinReal(cam, bv::x, cx);
        Game_SetBuiltinReal(cam, bv::y, cy);
        double hx = 0, hy = 0, hz = 0;
        Camera_Hero(cam, hx, hy, hz);
        const double blockId = Game_BuiltinReal(block, bv::id), bottom = Game_BaseZ(block);
        while (Game_Greater(d, 20) && Game_Greater(Game_InstanceReal(cam, iv::cam_distance), 20)) {
            if (!EyeInside(cam, block, top)) {
                const double hit = Game_CallNumbers(bf::collision_line, cam, block,
                                                    {hx - (hx - cx) / 16, hy - (hy - cy) / 16, cx, cy, blockId, 0, 1});
                if (Game_Equal(hit, -4))
                    break;
            }
            d -= 1;
            Camera_EyeAt(cam, d, cx, cy, cz);
            Game_SetBuiltinReal(cam, bv::x, cx);
            Game_SetBuiltinReal(cam, bv::y, cy);
            if (Game_Less(cz, top) && Game_Greater(cz, bottom)) {
                Game_SetInstanceReal(cam, iv::cam_distance, d);
                Game_SetInstanceReal(cam, iv::cam_x, cx);
                Game_SetInstanceReal(cam, iv::cam_y, cy);
                Game_SetInstanceReal(cam, iv::cam_z, cz);
            }
        }
    });
    return Game_ResultZero(result);
}
