// builtins/path_builtins.cpp: the path builtins, thin front ends over the path table and CPath.
// Queries of a path that does not exist give -1 (path_get_closed 0); changes of one do nothing;
// only duplicating, assigning, appending and deleting report a bad index.
#include "builtins/path_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/path.h"

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)

namespace {
// The path of argument 0, or null.
CPath* PathArg(RValue* args) { return Path_Get(arg_int32(args, 0)); }

// A query result: the value for a live path, else -1.
void Query(RValue* result, const CPath* p, double value) { rvalue_set_real(result, p ? value : -1.0); }
}  // namespace

// path_exists (ind).
BUILTIN(F_PathExists) { rvalue_set_real(result, Path_Exists(arg_int32(args, 0)) ? 1 : 0); }
// path_get_name (ind): a string without text for a live path that has no name.
BUILTIN(F_PathGetName) { RValue_InitString(result, Path_GetName(arg_int32(args, 0))); }
// path_get_length (ind).
BUILTIN(F_PathGetLength)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->Length() : 0);
}
// path_get_time (ind, speed): the time scaled by the speed.
BUILTIN(F_PathGetTime)
{
    const CPath* p = PathArg(args);
    const float speed = arg_float(args, 1);
    Query(result, p, p ? double(p->time * speed) : 0);
}
// path_get_kind (ind).
BUILTIN(F_PathGetKind)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->kind : 0);
}
// path_get_closed (ind): 0 for a bad index.
BUILTIN(F_PathGetClosed)
{
    const CPath* p = PathArg(args);
    rvalue_set_real(result, p && p->closed ? 1 : 0);
}
// path_get_precision (ind).
BUILTIN(F_PathGetPrecision)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->precision : 0);
}
// path_get_number (ind).
BUILTIN(F_PathGetNumber)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->pointCount : 0);
}
// path_get_point_x/y/speed (ind, n).
BUILTIN(F_PathGetPointX)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetPoint(arg_int32(args, 1)).x : 0);
}
BUILTIN(F_PathGetPointY)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetPoint(arg_int32(args, 1)).y : 0);
}
BUILTIN(F_PathGetPointSpeed)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetPoint(arg_int32(args, 1)).speed : 0);
}
// path_get_x/y/speed (ind, pos).
BUILTIN(F_PathGetX)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetX(arg_float(args, 1)) : 0);
}
BUILTIN(F_PathGetY)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetY(arg_float(args, 1)) : 0);
}
BUILTIN(F_PathGetSpeed)
{
    const CPath* p = PathArg(args);
    Query(result, p, p ? p->GetSpeed(arg_float(args, 1)) : 0);
}
// path_set_kind (ind, kind).
BUILTIN(F_PathSetKind)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->SetKind(arg_int32(args, 1));
}
// path_set_closed (ind, closed).
BUILTIN(F_PathSetClosed)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->SetClosed(arg_bool(args, 1));
}
// path_set_precision (ind, prec).
BUILTIN(F_PathSetPrecision)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->SetPrecision(arg_int32(args, 1));
}
// path_add ().
BUILTIN(F_PathAdd)
{
    (void)args;
    rvalue_set_real(result, Path_Add());
}
// path_duplicate (ind): 0 after the report for a bad index.
BUILTIN(F_PathDuplicate)
{
    const int32_t copy = Path_Duplicate(arg_int32(args, 0));
    if (copy < 0)
        runtime_error("Trying to duplicate non-existing path.", false);
    rvalue_set_real(result, copy < 0 ? 0 : copy);
}
// path_assign (target, source).
BUILTIN(F_PathAssign)
{
    (void)result;
    if (!Path_Assign(arg_int32(args, 0), arg_int32(args, 1)))
        runtime_error("Error assigning a path.", false);
}
// path_append (target, source).
BUILTIN(F_PathAppend)
{
    (void)result;
    CPath* target = PathArg(args);
    const CPath* source = Path_Get(arg_int32(args, 1));
    if (!target)
        runtime_error("Appending to non-existing path.", false);
    else if (!source)
        runtime_error("Appending a non-existing path.", false);
    else
        target->Append(source);
}
// path_delete (ind): 1, or 0 after the report.
BUILTIN(F_PathDelete)
{
    const bool deleted = Path_Delete(arg_int32(args, 0));
    if (!deleted)
        runtime_error("Trying to delete non-existing path.", false);
    rvalue_set_real(result, deleted ? 1 : 0);
}
// path_add_point (ind, x, y, speed).
BUILTIN(F_PathAddPoint)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->AddPoint(arg_float(args, 1), arg_float(args, 2), arg_float(args, 3));
}
// path_insert_point (ind, n, x, y, speed).
BUILTIN(F_PathInsertPoint)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->InsertPoint(arg_int32(args, 1), arg_float(args, 2), arg_float(args, 3), arg_float(args, 4));
}
// path_change_point (ind, n, x, y, speed).
BUILTIN(F_PathChangePoint)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->ChangePoint(arg_int32(args, 1), arg_float(args, 2), arg_float(args, 3), arg_float(args, 4));
}
// path_delete_point (ind, n).
BUILTIN(F_PathDeletePoint)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->DeletePoint(arg_int32(args, 1));
}
// path_clear_points (ind).
BUILTIN(F_PathClearPoints)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Clear();
}
// path_reverse (ind).
BUILTIN(F_PathReverse)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Reverse();
}
// path_mirror (ind).
BUILTIN(F_PathMirror)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Mirror();
}
// path_flip (ind).
BUILTIN(F_PathFlip)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Flip();
}
// path_rotate (ind, angle).
BUILTIN(F_PathRotate)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Rotate(arg_float(args, 1));
}
// path_rescale (ind, xscale, yscale).
BUILTIN(F_PathRescale)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Rescale(arg_float(args, 1), arg_float(args, 2));
}
// path_shift (ind, xshift, yshift).
BUILTIN(F_PathShift)
{
    (void)result;
    if (CPath* p = PathArg(args))
        p->Shift(arg_float(args, 1), arg_float(args, 2));
}

// Registers the builtins.
void RegisterPathBuiltins()
{
    register_builtin("path_exists", F_PathExists, 1);
    register_builtin("path_get_name", F_PathGetName, 1);
    register_builtin("path_name", F_PathGetName, 1);
    register_builtin("path_get_length", F_PathGetLength, 1);
    register_builtin("path_get_time", F_PathGetTime, 2);
    register_builtin("path_get_kind", F_PathGetKind, 1);
    register_builtin("path_get_closed", F_PathGetClosed, 1);
    register_builtin("path_get_precision", F_PathGetPrecision, 1);
    register_builtin("path_get_number", F_PathGetNumber, 1);
    register_builtin("path_get_point_x", F_PathGetPointX, 2);
    register_builtin("path_get_point_y", F_PathGetPointY, 2);
    register_builtin("path_get_point_speed", F_PathGetPointSpeed, 2);
    register_builtin("path_get_x", F_PathGetX, 2);
    register_builtin("path_get_y", F_PathGetY, 2);
    register_builtin("path_get_speed", F_PathGetSpeed, 2);
    register_builtin("path_set_kind", F_PathSetKind, 2);
    register_builtin("path_set_closed", F_PathSetClosed, 2);
    register_builtin("path_set_precision", F_PathSetPrecision, 2);
    register_builtin("path_add", F_PathAdd, 0);
    register_builtin("path_duplicate", F_PathDuplicate, 1);
    register_builtin("path_assign", F_PathAssign, 2);
    register_builtin("path_append", F_PathAppend, 2);
    register_builtin("path_delete", F_PathDelete, 1);
    register_builtin("path_add_point", F_PathAddPoint, 4);
    register_builtin("path_insert_point", F_PathInsertPoint, 5);
    register_builtin("path_change_point", F_PathChangePoint, 5);
    register_builtin("path_delete_point", F_PathDeletePoint, 2);
    register_builtin("path_clear_points", F_PathClearPoints, 1);
    register_builtin("path_reverse", F_PathReverse, 1);
    register_builtin("path_mirror", F_PathMirror, 1);
    register_builtin("path_flip", F_PathFlip, 1);
    register_builtin("path_rotate", F_PathRotate, 2);
    register_builtin("path_rescale", F_PathRescale, 3);
    register_builtin("path_shift", F_PathShift, 3);
}
