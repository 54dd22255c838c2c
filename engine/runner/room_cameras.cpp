// runner/room_cameras.cpp: room view cameras, the camera hooks and the view camera cache.
#include "runner/room_cameras.h"

#include "core/epsilon.h"
#include "core/event_state.h"
#include "core/rvalue.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <cmath>

namespace {
constexpr int kCacheSlots = 16;
CCamera s_cache[kCacheSlots];
int32_t s_stamp[kCacheSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool s_roomViewsReadable = true;
CInstance* s_scriptInstance = nullptr;

// Hook: the followed instance's position, its bounding box brought up to date.
bool FindTarget(int32_t target, float* x, float* y)
{
    CInstance* i = Room_FollowedInstance(target);
    if (!i)
        return false;
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    *x = i->i_x;
    *y = i->i_y;
    return true;
}

// Hook: the current room's size.
bool RoomSize(float* w, float* h)
{
    const CRoom* room = s_roomViewsReadable ? Run_Room() : nullptr;
    if (!room)
        return false;
    *w = float(room->width);
    *h = float(room->height);
    return true;
}

// Hook: a camera script on the global object or the script instance, event_object the camera.
void RunScript(int32_t script, int32_t cameraId)
{
    QXObjectBase* self = g_ObjectSettings.collectorSwitch ? Variable_GlobalObject() : s_scriptInstance;
    if (!self)
        return;
    const int saved = g_CurrentEvent.objectIndex;
    g_CurrentEvent.objectIndex = cameraId;
    RValue result{};
    Script_Execute(script, self, self, 0, &result, nullptr);
    rvalue_free(&result);
    g_CurrentEvent.objectIndex = saved;
}

// Hook: a view's camera id of the current room, while rooms are there to read.
int32_t ViewCamera(int32_t v)
{
    const CRoom* room = s_roomViewsReadable ? Run_Room() : nullptr;
    return room && v >= 0 && v < kRoomViews ? room->views[v].cameraId : -1;
}

// Within the epsilon.
bool Near(float a, float b) { return std::fabs(double(a) - double(b)) <= g_MathEpsilon; }
}  // namespace

// The live, active instance followed.
CInstance* Room_FollowedInstance(int32_t target)
{
    if (target > 99999) {
        CInstance* i = InstanceIdMap_Find(target);
        return i && !i->i_marked && !i->i_deactivated ? i : nullptr;
    }
    CGameObject* o = Object_Get(target);
    if (!o)
        return nullptr;
    for (InstanceListNode* n = o->allInstances.head; n; n = n->next)
        if (n->instance && !n->instance->i_marked && !n->instance->i_deactivated)
            return n->instance;
    return nullptr;
}

// The room code's hooks.
void RoomCameras_Install()
{
    static const CameraHooks kHooks = {FindTarget, RoomSize, RunScript, ViewCamera};
    CameraHooks_Install(&kHooks);
}

// Id kept as the default.
void Room_CreateDefaultCamera() { g_DefaultCameraId = CameraManager_CreateCamera()->id; }

// One camera per view record.
void Room_CreateViewCameras(CRoom* room)
{
    for (int k = 0; k < kRoomViews; k++) {
        RoomView& v = room->views[k];
        v.cameraId = CameraManager_CreateFromRoomView(v.xview, v.yview, v.wview, v.hview, v.hspeed, v.vspeed, v.hborder,
                                                      v.vborder, v.object)
                         ->id;
        room->madeCameraIds[k] = v.cameraId;
    }
}

// Clones of the definition's cameras.
void Room_CloneViewCameras(CRoom* room, const CRoom* definition)
{
    for (int k = 0; k < kRoomViews; k++) {
        const CCamera* c = definition ? CameraManager_CloneCamera(definition->views[k].cameraId) : nullptr;
        room->views[k].cameraId = room->madeCameraIds[k] = c ? c->id : -1;
    }
}

// Each view's camera destroyed, and the one the room made for it when a script replaced it.
void Room_DestroyViewCameras(CRoom* room)
{
    for (int k = 0; k < kRoomViews; k++) {
        const int32_t id = room->views[k].cameraId, made = room->madeCameraIds[k];
        room->views[k].cameraId = room->madeCameraIds[k] = -1;
        if (id != -1)
            CameraManager_DestroyCamera(id);
        if (made != -1 && made != id)
            CameraManager_DestroyCamera(made);
    }
}

// A script instance for camera scripts, and the cache from the new room.
void Room_CamerasRoomStart()
{
    s_roomViewsReadable = true;
    if (!s_scriptInstance)
        s_scriptInstance = CInstance::Create(0, -1, false, 0, 0);
    CameraManager_UpdateCache();
}

// No room's views are read from now on; the script instance goes.
void Room_CamerasRoomsGone()
{
    s_roomViewsReadable = false;
    delete s_scriptInstance;
    s_scriptInstance = nullptr;
    CameraManager_UpdateCache();
}

// 2D cameras come from the cache; 3D ones get a perspective view of the rectangle.
void Room_SetupViewCamera(float x, float y, float w, float h, float angle)
{
    CCamera* c = CameraManager_GetCamera(g_DefaultCameraId);
    if (!c)
        return;
    if (c->Is2D()) {
        if (CCamera* hit = Room_FindCachedViewCamera(x, y, w, h, angle)) {
            c->CopyFrom(hit);
        } else {
            c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h, c->viewAngle = angle;
            c->BuildOrtho(x + w / 2, y + h / 2);
            c->Apply();
            Room_CacheViewCamera(c);
        }
    } else {
        const float a = -angle * 0.017453292f;
        const float eye[3] = {x + w / 2, y + h / 2, -w}, at[3] = {x + w / 2, y + h / 2, 0};
        const float up[3] = {std::sin(a), std::cos(a), 0};
        float view[16], proj[16];
        Matrix_BuildLookAt(view, eye, at, up);
        Matrix_BuildPerspective(proj, 1, -h / w, 1, 32000);
        c->SetViewMat(view);
        c->SetProjMat(proj);
        c->Apply();
        GRDeviceState& d = g_GRDevice;
        d.view2dX = x, d.view2dY = y, d.view2dW = w, d.view2dH = h, d.view2dAngle = angle;
        GR_D3D_SetViewBounds(x, y, w, h, angle);
    }
    CameraManager_SetActiveCamera(c->id);
    c->Apply();
}

// Each of the five values within the epsilon.
CCamera* Room_FindCachedViewCamera(float x, float y, float w, float h, float angle)
{
    for (int i = 0; i < kCacheSlots; i++) {
        CCamera& c = s_cache[i];
        if (s_stamp[i] != -1 && Near(c.viewX, x) && Near(c.viewY, y) && Near(c.viewWidth, w) &&
            Near(c.viewHeight, h) && Near(c.viewAngle, angle)) {
            s_stamp[i] = g_RunState.frameCounter;
            return &c;
        }
    }
    return nullptr;
}

// The first empty slot, else the oldest.
void Room_CacheViewCamera(const CCamera* camera)
{
    int slot = 0;
    for (int i = 0; i < kCacheSlots; i++) {
        if (s_stamp[i] == -1) {
            slot = i;
            break;
        }
        if (s_stamp[i] < s_stamp[slot])
            slot = i;
    }
    s_stamp[slot] = g_RunState.frameCounter;
    s_cache[slot].CopyFrom(camera);
}

// Every slot empty.
void Room_ResetViewCameraCache()
{
    for (int i = 0; i < kCacheSlots; i++) {
        s_stamp[i] = -1;
        s_cache[i].Reset();
    }
}
