// graphics/camera_manager.h: the one table of cameras in ascending id order, the active and
// default cameras, the nine-slot cache (the default camera and the current room's eight view
// cameras), the camera block of game saves, and the hooks through which the room code lets
// cameras follow instances, run scripts and see the room.
#pragma once
#include <cstdint>

class IBuffer;
struct CCamera;

// What cameras need of the rooms and instances above them (installed by the room code; the
// defaults answer nothing).
struct CameraHooks {
    // Position of what a camera follows (an instance id above 99999 or an object index; the
    // bounding box brought up to date); false when there is no live, active instance.
    bool (*findTarget)(int32_t target, float* x, float* y);
    // The current room's size; false when there is no current room.
    bool (*roomSize)(float* width, float* height);
    // Runs a camera script with event_object set to the camera's id.
    void (*runScript)(int32_t script, int32_t cameraId);
    // The camera id of view 0..7 of the current room; -1 when none or no usable room.
    int32_t (*viewCamera)(int32_t view);
};
void CameraHooks_Install(const CameraHooks* hooks);
const CameraHooks& CameraHooks_Get();

// The default camera id (-1 until set).
extern int32_t g_DefaultCameraId;

// Empties the table (ids start at 0 again); the default camera id is kept.
void CameraManager_Reset();
// A new camera with the next id (not built).
CCamera* CameraManager_CreateCamera();
CCamera* CameraManager_GetCamera(int32_t id);
void CameraManager_DestroyCamera(int32_t id);
CCamera* CameraManager_GetActiveCamera();
void CameraManager_SetActiveCamera(int32_t id);
// A camera for a room view's rectangle, speeds, borders and object, built orthographically.
CCamera* CameraManager_CreateFromRoomView(float x, float y, float w, float h, int32_t hspeed, int32_t vspeed,
                                          int32_t hborder, int32_t vborder, int32_t object);
// A copy of a camera with a new id (matrices through the script setters); null when none.
CCamera* CameraManager_CloneCamera(int32_t id);
// Refreshes the nine cache slots.
void CameraManager_UpdateCache();
// The cache slot (0 the default camera, 1..8 the view cameras), null where there is none.
CCamera* CameraManager_CacheSlot(int slot);
int32_t CameraManager_Count();
// The camera at a table position (ascending ids).
CCamera* CameraManager_At(int32_t position);
int32_t CameraManager_NextId();

// The camera block of a game save.
void CameraManager_Serialise(IBuffer* buffer);
// Replaces the table with the block's cameras; false, with the table unchanged, when the block
// is cut short.
bool CameraManager_Deserialise(IBuffer* buffer);
// The two steps of a load: the whole block read into staging (null, with ok false, when it is cut
// short), then the table replaced by the staged cameras (which frees the staging); a staging
// that is not applied is discarded.
void* CameraManager_ReadBlock(IBuffer* buffer, bool* ok);
void CameraManager_ApplyBlock(void* staged);
void CameraManager_DiscardBlock(void* staged);
