// Cameras without a context: inversion, building, following within borders and speeds,
// applying, the table's ids, and the camera block of game saves.
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "io/buffer.h"
#include "support/gl_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
// A target at a settable place in a room of settable size.
float s_tx = 0, s_ty = 0, s_roomW = 1000, s_roomH = 1000;
bool s_hasTarget = true;
int s_scriptRuns = 0;
bool Target(int32_t, float* x, float* y)
{
    *x = s_tx, *y = s_ty;
    return s_hasTarget;
}
bool Room(float* w, float* h)
{
    *w = s_roomW, *h = s_roomH;
    return true;
}
void Script(int32_t, int32_t) { s_scriptRuns++; }
int32_t NoView(int32_t) { return -1; }

class Cameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const CameraHooks hooks = {Target, Room, Script, NoView};
        CameraHooks_Install(&hooks);
        CameraManager_Reset();
        s_hasTarget = true;
        s_scriptRuns = 0;
    }
    void TearDown() override
    {
        CameraManager_Reset();
        CameraHooks_Install(nullptr);
    }
};
}  // namespace

TEST_F(Cameras, InvertAndBuild)
{
    float zero[16] = {};
    EXPECT_FALSE(Matrix_Invert(zero));
    for (float f : zero)
        EXPECT_EQ(f, 0);
    CCamera* c = CameraManager_CreateCamera();
    c->viewWidth = 320, c->viewHeight = 240;
    EXPECT_EQ(c->projection[0], 1);  // not built: still the identity
    c->Rebuild();
    EXPECT_FLOAT_EQ(c->projection[0], 2.0f / 320);
    EXPECT_TRUE(c->IsOrtho());
    EXPECT_TRUE(c->Is2D());
    float vp[16], inv[16], prod[16];
    c->GetViewProjMat(vp);
    c->GetInvViewProjMat(inv);
    Matrix_Multiply(prod, vp, inv);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(prod[i], i % 5 == 0 ? 1 : 0, 1e-4) << i;
    c->viewWidth = 0;
    c->Rebuild();
    EXPECT_EQ(c->projection[0], 1);  // width 0: the identity projection
}

TEST_F(Cameras, FollowTable)
{
    struct Case {
        float view, size, border, target, room, speed;
        float expect;
    } cases[] = {
        {0, 100, 60, 500.7f, 1000, -1, 450},  // border over half: centred
        {400, 100, 10, 450, 1000, -1, 400},   // inside the band: stays
        {400, 100, 10, 505, 1000, -1, 415},   // past the right band
        {400, 100, 10, 990, 1000, -1, 900},   // stops at room width - view
        {400, 100, 10, 990, 1000, 4, 404},    // at most 4 a frame
        {400, 100, 10, 990, 1000, 0, 400},    // speed 0: never moves
        {0, 300, 10, 100, 200, -1, -100},     // a room narrower than the view
    };
    for (const Case& k : cases) {
        CCamera c;
        c.viewX = k.view, c.viewWidth = k.size, c.borderX = k.border, c.speedX = k.speed;
        c.viewHeight = 100, c.borderY = 0, c.speedY = -1;
        c.target = 5;
        s_tx = k.target, s_ty = 0, s_roomW = k.room;
        c.Update();
        EXPECT_FLOAT_EQ(c.viewX, k.expect) << k.view << " " << k.target << " " << k.speed;
    }
    // No live target: nothing moves, a dirty camera is still rebuilt; a script replaces following.
    CCamera c;
    c.viewX = 10, c.viewWidth = 100, c.viewHeight = 100, c.target = 3, c.dirty = true;
    s_hasTarget = false;
    c.Update();
    EXPECT_EQ(c.viewX, 10);
    EXPECT_FALSE(c.dirty);
    s_hasTarget = true;
    c.updateScript = 7;
    c.Update();
    EXPECT_EQ(c.viewX, 10);
    EXPECT_EQ(s_scriptRuns, 1);
}

TEST_F(Cameras, ApplyReportsTheVisibleRectangle)
{
    GLCounter gl;
    struct Case {
        float angle, expect;
    } cases[] = {{0, 0}, {30, 330}, {90, 270}};
    for (const Case& k : cases) {
        CCamera c;
        c.viewWidth = 320, c.viewHeight = 240, c.viewAngle = k.angle;
        c.Rebuild();
        c.Apply();
        EXPECT_NEAR(g_GRDevice.view2dX, 0, 1e-3) << k.angle;
        EXPECT_NEAR(g_GRDevice.view2dY, 0, 1e-3);
        EXPECT_NEAR(g_GRDevice.view2dW, 320, 1e-2);
        EXPECT_NEAR(g_GRDevice.view2dH, 240, 1e-2);
        EXPECT_NEAR(std::fmod(g_GRDevice.view2dAngle + 360.0f, 360.0f), k.expect, 1e-2) << k.angle;
    }
    CCamera p;
    p.viewWidth = 320, p.viewHeight = 240;
    p.BuildPerspective(160, 120);
    EXPECT_FALSE(p.IsOrtho());
    s_roomW = 800, s_roomH = 600;
    p.Apply();
    EXPECT_EQ(g_GRDevice.view2dW, 800);
    EXPECT_EQ(g_GRDevice.view2dAngle, 0);
}

TEST_F(Cameras, IdsGrowAndAreNeverReused)
{
    for (int i = 0; i < 6; i++)
        CameraManager_CreateCamera();
    CameraManager_SetActiveCamera(5);
    CameraManager_DestroyCamera(5);
    EXPECT_EQ(CameraManager_GetActiveCamera(), nullptr);
    EXPECT_EQ(CameraManager_CreateCamera()->id, 6);
    EXPECT_EQ(CameraManager_GetCamera(5), nullptr);
    EXPECT_NE(CameraManager_GetCamera(4), nullptr);
    CCamera* src = CameraManager_GetCamera(2);
    src->viewWidth = 50, src->viewHeight = 40, src->target = 100001, src->endScript = 3;
    src->Rebuild();
    CCamera* clone = CameraManager_CloneCamera(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->id, 7);
    EXPECT_EQ(clone->target, 100001);
    EXPECT_EQ(clone->endScript, 3);
    EXPECT_FLOAT_EQ(clone->projection[0], src->projection[0]);
    EXPECT_EQ(CameraManager_CloneCamera(99), nullptr);
}

TEST_F(Cameras, SaveBlockOfThreeCameras)
{
    for (int i = 0; i < 8; i++)
        CameraManager_CreateCamera();
    for (int id : {1, 2, 3, 5, 6})
        CameraManager_DestroyCamera(id);
    CCamera* four = CameraManager_GetCamera(4);
    four->viewWidth = 200, four->viewHeight = 100, four->target = 12, four->dirty = true;
    IBuffer out(0, buffer_grow, 1);
    CameraManager_Serialise(&out);
    ASSERT_EQ(out.m_UsedSize, 1360);
    // A table of five is emptied and the three come back with their ids, fields and flags.
    CameraManager_Reset();
    for (int i = 0; i < 5; i++)
        CameraManager_CreateCamera();
    out.Seek(buffer_seek_start, 0);
    ASSERT_TRUE(CameraManager_Deserialise(&out));
    ASSERT_EQ(CameraManager_Count(), 3);
    EXPECT_EQ(CameraManager_At(0)->id, 0);
    EXPECT_EQ(CameraManager_At(1)->id, 4);
    EXPECT_EQ(CameraManager_At(2)->id, 7);
    EXPECT_EQ(CameraManager_At(1)->target, 12);
    EXPECT_TRUE(CameraManager_At(1)->dirty);
    EXPECT_EQ(CameraManager_At(1)->viewWidth, 200);
    // A block cut short is refused and the table kept.
    IBuffer cut(1000, buffer_fixed, 1);
    std::memcpy(cut.m_pAlignedData, out.m_pAlignedData, 1000);
    EXPECT_FALSE(CameraManager_Deserialise(&cut));
    EXPECT_EQ(CameraManager_Count(), 3);
}
