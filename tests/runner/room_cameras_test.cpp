// Rooms and cameras: the cache after every room is gone, the default camera's set-up for a room
// rectangle through the cache of 2D view cameras, and the view builtins on the current room.
#include "core/value_getters.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "runner/camera_builtins.h"
#include "runner/room.h"
#include "runner/room_cameras.h"
#include "runner/room_switch.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_counter.h"

#include <gtest/gtest.h>

namespace {
class RoomCameras : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterCameraBuiltins(), true);
        (void)registered;
        RoomCameras_Install();
        CameraManager_Reset();
        Room_ResetViewCameraCache();
        room_ = CRoom::Create();
        previous_ = Run_SwapRoom(room_);
    }
    void TearDown() override
    {
        Run_SwapRoom(previous_);
        if (room_)
            CRoom::Delete(room_);
        CameraManager_Reset();
        g_DefaultCameraId = -1;
        CameraHooks_Install(nullptr);
    }
    CRoom* room_ = nullptr;
    CRoom* previous_ = nullptr;
    ErrorCapture errors_;
};
}  // namespace

TEST_F(RoomCameras, CacheNeverReadsARoomThatIsGone)
{
    Room_CreateDefaultCamera();
    room_->views[0].cameraId = CameraManager_CreateCamera()->id;
    const int32_t other = CameraManager_CreateCamera()->id;
    Room_CamerasRoomStart();
    ASSERT_NE(CameraManager_CacheSlot(1), nullptr);
    EXPECT_EQ(CameraManager_CacheSlot(0)->id, g_DefaultCameraId);
    // Game end: every room is deleted while it may still be the current one; from then on the
    // cache reads no room's views (this one still names a live camera, and is not looked at).
    Room_CamerasRoomsGone();
    CameraManager_DestroyCamera(other);  // refreshes the cache
    EXPECT_EQ(CameraManager_CacheSlot(1), nullptr);
    Room_CamerasRoomStart();  // the next room start reads views again
    EXPECT_NE(CameraManager_CacheSlot(1), nullptr);
    EXPECT_NE(CameraManager_CacheSlot(0), nullptr);
}

TEST_F(RoomCameras, SetupViewCameraUsesTheCache)
{
    GLCounter gl;
    Room_CreateDefaultCamera();
    Room_SetupViewCamera(0, 0, 320, 240, 0);
    CCamera* def = CameraManager_GetCamera(g_DefaultCameraId);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(CameraManager_GetActiveCamera(), def);
    EXPECT_FLOAT_EQ(def->projection[0], 2.0f / 320);
    ASSERT_NE(Room_FindCachedViewCamera(0, 0, 320, 240, 0), nullptr);
    Room_SetupViewCamera(10, 10, 100, 100, 0);
    EXPECT_FLOAT_EQ(def->viewWidth, 100);
    Room_SetupViewCamera(0, 0, 320, 240, 0);  // a hit: copied back from the cache
    EXPECT_FLOAT_EQ(def->viewWidth, 320);
    EXPECT_FLOAT_EQ(def->projection[0], 2.0f / 320);
    EXPECT_EQ(Room_FindCachedViewCamera(1, 0, 320, 240, 0), nullptr);
}

TEST_F(RoomCameras, ViewAndCameraBuiltins)
{
    room_->views[0].xport = 17;
    room_->views[3].wport = 99;
    EXPECT_EQ(Num("view_get_xport", 9), 17);  // outside 0..7: view 0
    EXPECT_EQ(Num("view_get_wport", 3), 99);
    Call("view_set_visible", 2, 1);
    EXPECT_TRUE(room_->views[2].visible);
    const double id = Num("camera_create_view", 0, 0, 320, 240);
    EXPECT_EQ(Num("camera_get_view_speed_x", id), -1);
    EXPECT_EQ(Num("camera_get_view_border_x", id), 0);
    EXPECT_EQ(Num("camera_get_view_target", id), -1);
    Val proj = Call("camera_get_proj_mat", id);
    ASSERT_EQ(rvalue_kind(&proj.v), VALUE_ARRAY);
    EXPECT_FLOAT_EQ(float(rvalue_real(&proj.v.pArr->rows[0].cells[0])), 2.0f / 320);
    EXPECT_EQ(Num("camera_get_view_mat", 999), -1);
    Call("camera_set_view_mat", id, 5);
    EXPECT_TRUE(errors_.Contains("camera_set_view_mat() - array invalid (has it been created properly?)"));
    Call("camera_create", 1);
    EXPECT_TRUE(errors_.Contains("camera_create() - doesn't take any arguments"));
    Call("camera_get_view_x");
    EXPECT_TRUE(errors_.Contains("camera_get_view_x() - wrong number of arguments"));
    Call("camera_set_view_pos", id, 5, 6);
    EXPECT_TRUE(CameraManager_GetCamera(int32_t(id))->IsDirty());
    Call("camera_set_default", 12345);
    EXPECT_EQ(Num("camera_get_default"), -1);
}
