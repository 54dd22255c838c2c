// runner/camera_builtins.cpp: camera and view builtins. A camera id that names no camera is
// ignored (getters give -1); a wrong argument count is reported with the builtin's name.
#include "runner/camera_builtins.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_convert.h"
#include "core/value_getters.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <cstdio>

// Exposes cameras and room views to game code as builtins that share one calling form. Camera
// builtins find their object by id through the camera manager, while view builtins take an index
// into the current room's view array, so they depend on a room being there. Families of similar
// getters and setters are templates whose number picks both the field and the name used in error
// messages; the registration at the end ties each number to a public name. Changes to a camera's
// position, size or angle mark it dirty, and a change to the default camera or to a view's camera
// refreshes the manager's cache.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// Reports "<name>() - wrong number of arguments" when argc is not n.
bool Count(const char* name, int argc, int n)
{
    // The report does not stop the calling builtin by itself: callers have to test the returned
    // bool before they touch args.
    if (argc == n)
        return true;
    char text[128];
    std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
    Error_Show(text, false);
    return false;
}

// The camera of argument 0 after the count check; result -1 first.
CCamera* Camera(const char* name, RValue* result, int argc, RValue* args, int n)
{
    // The -1 is written before either check, so a wrong count and an unknown id both leave it as
    // the result. Setters built on this helper never overwrite it, so they give -1 on success too.
    rvalue_set_real(result, -1);
    // The count is checked before argument 0 is read, so a call with no arguments never reaches
    // arg_int32.
    if (!Count(name, argc, n))
        return nullptr;
    return CameraManager_GetCamera(arg_int32(args, 0));
}

// A 16-number matrix from an array argument; false after the report.
bool MatrixArg(const char* name, const RValue* v, float* m)
{
    char text[160];
    // The kind is tested first because pArr only means an array when the value is one; the row
    // count is tested before rows[0] is used.
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr || v->pArr->row_count < 1) {
        std::snprintf(text, sizeof text, "%s() - array invalid (has it been created properly?)", name);
        runtime_error(text, false);
        return false;
    }
    const ArrayRow& row = v->pArr->rows[0];
    // Only row 0 counts, and its length must be exactly 16: a 4 by 4 nested layout is refused, as
    // is a longer row. Further rows are ignored.
    if (row.length != 16) {
        std::snprintf(text, sizeof text, "%s() - must be 16 entries in array", name);
        runtime_error(text, false);
        return false;
    }
    // m is written only once all checks have passed, so after a false return the caller's buffer
    // is still unset and must not be used. Each number is narrowed from double to float.
    for (int i = 0; i < 16; i++)
        m[i] = float(rvalue_real(&row.cells[i]));
    return true;
}

BUILTIN(F_CameraCreate)
{
    (void)args;
    rvalue_set_real(result, -1);
    if (argc != 0) {
        Error_Show("camera_create() - doesn't take any arguments", false);
        return;
    }
    rvalue_set_real(result, CameraManager_CreateCamera()->id);
}

// (x, y, w, h [, angle, target, speed x, speed y, border x, border y]).
BUILTIN(F_CameraCreateView)
{
    rvalue_set_real(result, -1);
    // Checked before the camera is made, so a refused call leaves no camera behind in the manager.
    if (argc < 4) {
        Error_Show("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    CCamera* c = CameraManager_CreateCamera();
    c->viewX = arg_float(args, 0), c->viewY = arg_float(args, 1);
    c->viewWidth = arg_float(args, 2), c->viewHeight = arg_float(args, 3);
    // Each optional argument is tested on its own, so a call may stop after any of them. With six
    // arguments, angle and target come from the call, both speeds become -1 and both borders 0.
    c->viewAngle = argc > 4 ? arg_float(args, 4) : 0;
    c->target = argc > 5 ? arg_int32(args, 5) : -1;
    c->speedX = argc > 6 ? arg_float(args, 6) : -1;
    c->speedY = argc > 7 ? arg_float(args, 7) : -1;
    c->borderX = argc > 8 ? arg_float(args, 8) : 0;
    c->borderY = argc > 9 ? arg_float(args, 9) : 0;
    // The view is stored by its top left corner, but the matrices are built around its centre: x
    // 100, y 50, width 640 and height 480 give the centre 420, 290. The fields have to be filled
    // in before this call.
    c->BuildOrtho(c->viewX + c->viewWidth * 0.5f, c->viewY + c->viewHeight * 0.5f);
    rvalue_set_real(result, c->id);
}

BUILTIN(F_CameraDestroy)
{
    // The result stays -1 whether or not a camera was destroyed.
    rvalue_set_real(result, -1);
    if (Count("camera_destroy", argc, 1))
        CameraManager_DestroyCamera(arg_int32(args, 0));
}

BUILTIN(F_CameraApply)
{
    if (CCamera* c = Camera("camera_apply", result, argc, args, 1))
        c->Apply();
}

BUILTIN(F_CameraGetActive)
{
    (void)argc, (void)args;
    CCamera* c = CameraManager_GetActiveCamera();
    // With no active camera the result is -1, the same value the other getters give for an unknown
    // id.
    rvalue_set_real(result, c ? c->id : -1);
}

BUILTIN(F_CameraGetDefault)
{
    (void)argc, (void)args;
    // The stored id is looked up again instead of being returned directly, so an id whose camera
    // no longer exists gives -1.
    CCamera* c = CameraManager_GetCamera(g_DefaultCameraId);
    rvalue_set_real(result, c ? c->id : -1);
}

BUILTIN(F_CameraSetDefault)
{
    (void)result, (void)argc;
    // The lookup comes before the store, so an id that names no camera leaves the previous default
    // in place. The cache is refreshed after the new id is stored, so that the refresh sees it.
    if (CCamera* c = CameraManager_GetCamera(arg_int32(args, 0))) {
        g_DefaultCameraId = c->id;
        CameraManager_UpdateCache();
    }
}

// (camera, array).
template <bool View>
void F_CameraSetMat(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const char* name = View ? "camera_set_view_mat" : "camera_set_proj_mat";
    CCamera* c = Camera(name, result, argc, args, 2);
    float m[16];
    // The order matters: a null camera may mean that the argument count was wrong, and only a
    // non-null one proves that args[1] exists. On either failure m is unset and the camera keeps
    // its old matrix.
    if (!c || !MatrixArg(name, &args[1], m))
        return;
    if (View)
        c->SetViewMat(m);
    else
        c->SetProjMat(m);
}

// (camera): the matrix as an array.
template <bool View>
void F_CameraGetMat(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (CCamera* c = Camera(View ? "camera_get_view_mat" : "camera_get_proj_mat", result, argc, args, 1))
        ResultArrayFromMatrix(result, View ? c->view : c->projection);
}

// The int fields of a camera by number.
int32_t* IntField(CCamera* c, int which)
{
    // The case numbers are also the indexes into the two name tables below and the template
    // arguments used at registration, so a new field needs the same number in all of them.
    switch (which) {
    case 0: return &c->updateScript;
    case 1: return &c->beginScript;
    case 2: return &c->endScript;
    default: return &c->target;
    }
}
constexpr const char* kIntSetNames[] = {"camera_set_update_script", "camera_set_begin_script",
                                        "camera_set_end_script", "camera_set_view_target"};
constexpr const char* kIntGetNames[] = {"camera_get_update_script", "camera_get_begin_script",
                                        "camera_get_end_script", "camera_get_view_target"};

// (camera, value): stored unchecked.
template <int Which>
void F_CameraSetInt(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (CCamera* c = Camera(kIntSetNames[Which], result, argc, args, 2))
        *IntField(c, Which) = arg_int32(args, 1);
}

template <int Which>
void F_CameraGetInt(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // The field replaces the -1 set by the lookup. A target that is itself -1, the default in
    // camera_create_view, cannot be told apart from an unknown camera.
    if (CCamera* c = Camera(kIntGetNames[Which], result, argc, args, 1))
        rvalue_set_real(result, *IntField(c, Which));
}

// (camera, a, b) pairs: position and size mark the camera dirty, speed and border do not.
template <int Which>
void F_CameraSetPair(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    static constexpr const char* kNames[] = {"camera_set_view_pos", "camera_set_view_size", "camera_set_view_speed",
                                             "camera_set_view_border"};
    CCamera* c = Camera(kNames[Which], result, argc, args, 3);
    if (!c)
        return;
    // Both values are read before the switch, which is sound because the lookup has already
    // required exactly three arguments.
    const float a = arg_float(args, 1), b = arg_float(args, 2);
    switch (Which) {
    case 0: c->viewX = a, c->viewY = b, c->dirty = true; break;
    case 1: c->viewWidth = a, c->viewHeight = b, c->dirty = true; break;
    case 2: c->speedX = a, c->speedY = b; break;
    default: c->borderX = a, c->borderY = b; break;
    }
}

BUILTIN(F_CameraSetViewAngle)
{
    if (CCamera* c = Camera("camera_set_view_angle", result, argc, args, 2)) {
        c->viewAngle = arg_float(args, 1);
        // The angle counts as a view change like position and size, so it sets the dirty flag too.
        c->dirty = true;
    }
}

// (camera): one float field.
template <int Which>
void F_CameraGetFloat(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    static constexpr const char* kNames[] = {"camera_get_view_x",       "camera_get_view_y",
                                             "camera_get_view_width",   "camera_get_view_height",
                                             "camera_get_view_speed_x", "camera_get_view_speed_y",
                                             "camera_get_view_border_x", "camera_get_view_border_y",
                                             "camera_get_view_angle"};
    CCamera* c = Camera(kNames[Which], result, argc, args, 1);
    if (!c)
        return;
    // The order must match kNames entry for entry, since Which indexes both: 4 is speedX here and
    // camera_get_view_speed_x there.
    const float v[] = {c->viewX,   c->viewY,   c->viewWidth, c->viewHeight, c->speedX,
                       c->speedY, c->borderX, c->borderY,   c->viewAngle};
    rvalue_set_real(result, double(v[Which]));
}

// The view of an index (0 for one outside 0..7) in the current room, or null.
RoomView* View(RValue* args)
{
    CRoom* room = Run_Room();
    if (!room)
        return nullptr;
    int32_t i = arg_int32(args, 0);
    // An index out of range falls back to view 0 instead of failing, so a getter or setter given 8
    // or -1 works on the first view.
    if (i < 0 || i >= kRoomViews)
        i = 0;
    return &room->views[i];
}

// One view field: 0 camera, 1 visible, 2..5 port, 6 surface.
template <int Field>
int32_t* ViewInt(RoomView* v)
{
    // There is no case 1, because visible is handled by the callers as a flag. The default still
    // has to return a valid pointer, since the callers' code for Field 1 is compiled with this
    // function even though it never runs that way.
    switch (Field) {
    case 0: return &v->cameraId;
    case 2: return &v->xport;
    case 3: return &v->yport;
    case 4: return &v->wport;
    case 5: return &v->hport;
    default: return &v->surfaceId;
    }
}

template <int Field>
void F_ViewGet(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    RoomView* v = View(args);
    // Without a current room visible reads as 0, so game code sees the view as hidden, while the
    // other fields read as -1.
    if (!v)
        rvalue_set_real(result, Field == 1 ? 0 : -1);
    else if (Field == 1)
        rvalue_set_real(result, v->visible ? 1 : 0);
    else
        rvalue_set_real(result, *ViewInt<Field>(v));
}

template <int Field>
void F_ViewSet(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    RoomView* v = View(args);
    if (!v)
        return;
    const double value = arg_real(args, 1);
    if (Field == 1) {
        // The flag is a threshold and not a test for nonzero: 0.5 and 1 show the view, while 0.4
        // and -1 hide it.
        v->visible = value >= 0.5;
        return;
    }
    *ViewInt<Field>(v) = Value_DoubleToInt32(value);
    // Only the camera assignment needs this; the port and surface fields are stored with no
    // further step.
    if (Field == 0)
        CameraManager_UpdateCache();
}
}  // namespace

// The camera and view builtins in the table's order.
void RegisterCameraBuiltins()
{
    // The template arguments have to agree with the names: a wrong number would still compile, but
    // the builtin would then use another field and, for the camera families, report errors under
    // another name.
    register_builtin("camera_create", F_CameraCreate, 0);
    register_builtin("camera_create_view", F_CameraCreateView, 4);
    register_builtin("camera_destroy", F_CameraDestroy, 1);
    register_builtin("camera_apply", F_CameraApply, 1);
    register_builtin("camera_get_active", F_CameraGetActive, 0);
    register_builtin("camera_get_default", F_CameraGetDefault, 0);
    register_builtin("camera_set_default", F_CameraSetDefault, 1);
    register_builtin("camera_set_view_mat", F_CameraSetMat<true>, 2);
    register_builtin("camera_set_proj_mat", F_CameraSetMat<false>, 2);
    register_builtin("camera_set_update_script", F_CameraSetInt<0>, 2);
    register_builtin("camera_set_begin_script", F_CameraSetInt<1>, 2);
    register_builtin("camera_set_end_script", F_CameraSetInt<2>, 2);
    register_builtin("camera_set_view_pos", F_CameraSetPair<0>, 3);
    register_builtin("camera_set_view_size", F_CameraSetPair<1>, 3);
    register_builtin("camera_set_view_speed", F_CameraSetPair<2>, 3);
    register_builtin("camera_set_view_border", F_CameraSetPair<3>, 3);
    register_builtin("camera_set_view_angle", F_CameraSetViewAngle, 2);
    register_builtin("camera_set_view_target", F_CameraSetInt<3>, 2);
    register_builtin("camera_get_view_mat", F_CameraGetMat<true>, 1);
    register_builtin("camera_get_proj_mat", F_CameraGetMat<false>, 1);
    register_builtin("camera_get_update_script", F_CameraGetInt<0>, 1);
    register_builtin("camera_get_begin_script", F_CameraGetInt<1>, 1);
    register_builtin("camera_get_end_script", F_CameraGetInt<2>, 1);
    register_builtin("camera_get_view_x", F_CameraGetFloat<0>, 1);
    register_builtin("camera_get_view_y", F_CameraGetFloat<1>, 1);
    register_builtin("camera_get_view_width", F_CameraGetFloat<2>, 1);
    register_builtin("camera_get_view_height", F_CameraGetFloat<3>, 1);
    register_builtin("camera_get_view_speed_x", F_CameraGetFloat<4>, 1);
    register_builtin("camera_get_view_speed_y", F_CameraGetFloat<5>, 1);
    register_builtin("camera_get_view_border_x", F_CameraGetFloat<6>, 1);
    register_builtin("camera_get_view_border_y", F_CameraGetFloat<7>, 1);
    register_builtin("camera_get_view_angle", F_CameraGetFloat<8>, 1);
    register_builtin("camera_get_view_target", F_CameraGetInt<3>, 1);
    register_builtin("view_get_camera", F_ViewGet<0>, 1);
    register_builtin("view_get_visible", F_ViewGet<1>, 1);
    register_builtin("view_get_xport", F_ViewGet<2>, 1);
    register_builtin("view_get_yport", F_ViewGet<3>, 1);
    register_builtin("view_get_wport", F_ViewGet<4>, 1);
    register_builtin("view_get_hport", F_ViewGet<5>, 1);
    register_builtin("view_get_surface_id", F_ViewGet<6>, 1);
    register_builtin("view_set_camera", F_ViewSet<0>, 2);
    register_builtin("view_set_visible", F_ViewSet<1>, 2);
    register_builtin("view_set_xport", F_ViewSet<2>, 2);
    register_builtin("view_set_yport", F_ViewSet<3>, 2);
    register_builtin("view_set_wport", F_ViewSet<4>, 2);
    register_builtin("view_set_hport", F_ViewSet<5>, 2);
    register_builtin("view_set_surface_id", F_ViewSet<6>, 2);
}
