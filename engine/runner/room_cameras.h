// runner/room_cameras.h: what rooms do with cameras: the default camera, the cameras of room
// views (made when a room is read, cloned when it is instantiated, destroyed when it is
// cleared), the hooks through which cameras follow instances and run their scripts, the cache
// of 2D view cameras and the camera set-up for a whole-room rectangle.
#pragma once
#include <cstdint>

struct CRoom;
struct CCamera;
struct CInstance;

// What a view or camera follows: an instance id above 99999, else the first live, active instance
// of an object; null when there is none.
CInstance* Room_FollowedInstance(int32_t target);
// Installs the camera hooks (rooms, instances, scripts).
void RoomCameras_Install();
// Makes the default camera and keeps its id.
void Room_CreateDefaultCamera();
// A camera per view of a room read from the data (version-2 data only).
void Room_CreateViewCameras(CRoom* room);
// Live views get clones of the definition's view cameras (-1 where there is none).
void Room_CloneViewCameras(CRoom* room, const CRoom* definition);
// Destroys the cameras of a room's views.
void Room_DestroyViewCameras(CRoom* room);
// Room start: the cache refreshed from the new room's views.
void Room_CamerasRoomStart();
// Every room is going away: the cache no longer reads any room's views.
void Room_CamerasRoomsGone();
// The default camera shows the rectangle and becomes the active camera.
void Room_SetupViewCamera(float x, float y, float w, float h, float angle);
// A cached 2D camera whose rectangle matches within the epsilon (its stamp refreshed), or null.
CCamera* Room_FindCachedViewCamera(float x, float y, float w, float h, float angle);
// Stores a copy of a camera in the first empty or the oldest slot.
void Room_CacheViewCamera(const CCamera* camera);
// Empties the cache.
void Room_ResetViewCameraCache();
