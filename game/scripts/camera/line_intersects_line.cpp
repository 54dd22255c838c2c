// game/scripts/camera/line_intersects_line.cpp: whether two segments meet (ends included);
// parallel and collinear segments never do. No code of the game calls it; it stays in the code
// table under its name.
#include "objects/obj_projection/camera.h"

// line_intersects_line(x1, y1, x2, y2, x3, y3, x4, y4).
RValue* cll_Script_line_intersects_line(QXObjectBase*, QXObjectBase*, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_line_intersects_line", 0);
    double a[8];
    for (int32_t i = 0; i < 8; ++i)
        a[i] = rvalue_real(Game_Arg(argc, args, i));
    const double x1 = a[0], y1 = a[1], x2 = a[2], y2 = a[3], x3 = a[4], y3 = a[5], x4 = a[6], y4 = a[7];
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    bool meets = false;
    if (!Game_Equal(den, 0)) {
        const double ua = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / den;
        const double ub = ((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1)) / den;
        meets = !Game_Less(ua, 0) && !Game_Greater(ua - 1, 0) && !Game_Less(ub, 0) && !Game_Greater(ub - 1, 0);
    }
    rvalue_set_real(result, meets ? 1 : 0);
    return result;
}
