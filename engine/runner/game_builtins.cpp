// runner/game_builtins.cpp: room_previous and room_next, saving and loading the game to a file
// or a buffer (carried out by the game-save functions, loads at the next frame's start),
// transition_define and transition_exists (no transitions are ever drawn), sleep, and the
// point and rectangle tests against rectangles, triangles and circles (single precision).
#include "runner/game_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/rvalue.h"
#include "runner/game_save.h"
#include "runner/room_table.h"

#include <algorithm>
#include <cmath>

namespace {
// room_previous(room): -1 for a missing room or the first.
void F_RoomPrevious(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t room = arg_int32(a, 0);
    rvalue_set_real(r, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

// room_next(room): -1 for a missing room or the last.
void F_RoomNext(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const int32_t room = arg_int32(a, 0);
    rvalue_set_real(r, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

// game_save(filename).
void F_GameSave(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { GameSave_ToFile(arg_string(a, 0)); }
// game_load(filename).
void F_GameLoad(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { GameLoad_FromFile(arg_string(a, 0)); }
// game_save_buffer(buffer).
void F_GameSaveBuffer(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { GameSave_WriteBuffer(arg_int32(a, 0)); }
// game_load_buffer(buffer).
void F_GameLoadBuffer(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a) { GameLoad_QueueBuffer(arg_int32(a, 0)); }
// transition_define and transition_exists: -1.
void F_TransitionStub(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, -1); }

// sleep(milliseconds): at most 3 seconds, nothing for 0 or less.
void F_Sleep(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Time_Sleep(int64_t(arg_int32(a, 0)) * 1000);
}

// point_in_rectangle(px, py, x1, y1, x2, y2): corners not reordered.
void F_PointInRectangle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const float px = arg_float(a, 0), py = arg_float(a, 1);
    const bool in = arg_float(a, 2) <= px && px <= arg_float(a, 4) && arg_float(a, 3) <= py && py <= arg_float(a, 5);
    rvalue_set_real(r, in ? 1 : 0);
}

// point_in_triangle(px, py, x1, y1, x2, y2, x3, y3).
void F_PointInTriangle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const bool in = PointInTriangle(arg_float(a, 0), arg_float(a, 1), arg_float(a, 2), arg_float(a, 3),
                                    arg_float(a, 4), arg_float(a, 5), arg_float(a, 6), arg_float(a, 7));
    rvalue_set_real(r, in ? 1 : 0);
}

// point_in_circle(px, py, cx, cy, r).
void F_PointInCircle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const float dx = arg_float(a, 0) - arg_float(a, 2), dy = arg_float(a, 1) - arg_float(a, 3);
    rvalue_set_real(r, std::sqrt(dx * dx + dy * dy) <= arg_float(a, 4) ? 1 : 0);
}

// rectangle_in_rectangle(sx1, sy1, sx2, sy2, dx1, dy1, dx2, dy2): 1 inside, 2 overlap, 0 apart.
void F_RectangleInRectangle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    float v[8];
    for (int k = 0; k < 8; k++)
        v[k] = arg_float(a, k);
    const float sl = std::min(v[0], v[2]), sr = std::max(v[0], v[2]), st = std::min(v[1], v[3]), sb = std::max(v[1], v[3]);
    const float dl = std::min(v[4], v[6]), dr = std::max(v[4], v[6]), dt = std::min(v[5], v[7]), db = std::max(v[5], v[7]);
    int result = 0;
    if (sl >= dl && sr <= dr && st >= dt && sb <= db)
        result = 1;
    else if (std::max(sl, dl) <= std::min(sr, dr) && std::max(st, dt) <= std::min(sb, db))
        result = 2;
    rvalue_set_real(r, result);
}

// rectangle_in_triangle(sx1, sy1, sx2, sy2, x1, y1, x2, y2, x3, y3): corners inside, 1 all, 2 some.
void F_RectangleInTriangle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    float v[10];
    for (int k = 0; k < 10; k++)
        v[k] = arg_float(a, k);
    const float corners[4][2] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    int inside = 0;
    for (const auto& c : corners)
        inside += PointInTriangle(c[0], c[1], v[4], v[5], v[6], v[7], v[8], v[9]);
    rvalue_set_real(r, inside == 4 ? 1 : inside > 0 ? 2 : 0);
}

// rectangle_in_circle(sx1, sy1, sx2, sy2, cx, cy, r): 1 every corner within r, 2 touching, 0 apart.
void F_RectangleInCircle(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const float x1 = arg_float(a, 0), y1 = arg_float(a, 1), x2 = arg_float(a, 2), y2 = arg_float(a, 3);
    const float cx = arg_float(a, 4), cy = arg_float(a, 5), rad = arg_float(a, 6);
    const float rr = rad * rad;
    const float nx = std::min(std::max(x1, cx), x2) - cx, ny = std::min(std::max(y1, cy), y2) - cy;
    if (nx * nx + ny * ny > rr) {
        rvalue_set_real(r, 0);
        return;
    }
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    bool all = true;
    for (const auto& c : corners) {
        const float dx = c[0] - cx, dy = c[1] - cy;
        all = all && dx * dx + dy * dy <= rr;
    }
    rvalue_set_real(r, all ? 1 : 2);
}
}  // namespace

// Barycentric triangle test.
bool PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float ex = x3 - x1, ey = y3 - y1, fx = x2 - x1, fy = y2 - y1, qx = px - x1, qy = py - y1;
    const float ee = ex * ex + ey * ey, ef = ex * fx + ey * fy, eq = ex * qx + ey * qy;
    const float ff = fx * fx + fy * fy, fq = fx * qx + fy * qy;
    const float det = ee * ff - ef * ef;
    if (det == 0)
        return false;
    const float inv = 1 / det;
    const float u = (ff * eq - ef * fq) * inv, w = (ee * fq - ef * eq) * inv;
    return u >= 0 && w >= 0 && u + w < 1;
}

// Registers the builtins.
void RegisterGameFlowBuiltins()
{
    register_builtin("room_previous", F_RoomPrevious, 1);
    register_builtin("room_next", F_RoomNext, 1);
    register_builtin("game_save", F_GameSave, 1);
    register_builtin("game_load", F_GameLoad, 1);
    register_builtin("game_save_buffer", F_GameSaveBuffer, 1);
    register_builtin("game_load_buffer", F_GameLoadBuffer, 1);
    register_builtin("transition_define", F_TransitionStub, 2);
    register_builtin("transition_exists", F_TransitionStub, 1);
    register_builtin("sleep", F_Sleep, 1);
    register_builtin("point_in_rectangle", F_PointInRectangle, 6);
    register_builtin("point_in_triangle", F_PointInTriangle, 8);
    register_builtin("point_in_circle", F_PointInCircle, 5);
    register_builtin("rectangle_in_rectangle", F_RectangleInRectangle, 8);
    register_builtin("rectangle_in_triangle", F_RectangleInTriangle, 10);
    register_builtin("rectangle_in_circle", F_RectangleInCircle, 7);
}
