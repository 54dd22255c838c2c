// game/scripts/camera/rectagle_in_arc.cpp: whether a rectangle reaches into a viewer's arc: a
// corner inside the arc, or corners on both sides of the viewing direction with one in front.
// The name's spelling is the code table's.
#include "objects/obj_projection/camera.h"

#include <cmath>

// rectagle_in_arc(x, y, direction, half_angle, x1, y1, x2, y2).
RValue* cll_Script_rectagle_in_arc(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_rectagle_in_arc", 0);
    double a[8];
    for (int32_t i = 0; i < 8; ++i)
        a[i] = rvalue_real(Game_Arg(argc, args, i));
    const double corners[4][2] = {{a[4], a[5]}, {a[6], a[5]}, {a[4], a[7]}, {a[6], a[7]}};
    double d[4];
    bool left = false, right = false;
    for (int32_t i = 0; i < 4; ++i) {
        const double towards = Game_NativeReal(bn::point_direction, self, other, {a[0], a[1], corners[i][0], corners[i][1]});
        d[i] = Game_CallNumbers(bf::angle_difference, self, other, {towards, a[2]});
        left = left || Game_Greater(d[i], 0);
        right = right || Game_Less(d[i], 0);
    }
    bool seen = false;
    if (left && right)
        for (double di : d)
            seen = seen || Game_Less(std::fabs(di) - 90, 0);
    // |d| < half with a tolerance of two epsilons.
    for (double di : d)
        seen = seen || Game_Less((std::fabs(di) - a[3]) / 2, 0);
    rvalue_set_real(result, seen ? 1 : 0);
    return result;
}
