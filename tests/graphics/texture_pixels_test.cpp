// Textures, page entries and surfaces on a real OpenGL context: sizes with and without
// non-power-of-two support, mip chains, page entries drawn at their offsets, the surface id
// counter, nested targets, read-back orientation, a resize to the same size, the refusal of
// incomplete framebuffers, the surfaces lost at a device reset, the saved projection flag and the
// clear of a surface border.
#include "core/mem.h"
#include "datafile/png.h"
#include "graphics/bitmap.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/gpu_state.h"
#include "graphics/readback.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "platform/gl_functions.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

namespace {
class TexturePixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(64, 48))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_SetAlpha(1);
        GR_D3D_StartFrame();
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
    }
    void TearDown() override
    {
        while (GR_Surface_ResetTarget()) {
        }
        GR_Surface_RemoveAll();
        GR_D3D_EndFrame(false);
        GPUState_Reset();
    }
    uint32_t At(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y);
    }
    GLOffscreen gl_;
};

// A page of 16 x 16: red top-left quarter, green elsewhere.
std::vector<uint8_t> PagePng()
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const bool red = x < 8 && y < 8;
            uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
            p[0] = red ? 255 : 0;
            p[1] = red ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    return datafile::Png_Encode(16, 16, rgba);
}
}  // namespace

TEST(TextureRecord, SizesFollowTheDevice)
{
    GRCapabilities keep = g_GRDevice.caps;
    g_GRDevice.caps.npotTextures = false;
    g_GRDevice.caps.maxTextureSize = 2048;
    Texture* a = Texture_Create(100, 60, 1, 0, kTexFormatRGBA);
    EXPECT_EQ(a->width, 128);
    EXPECT_EQ(a->height, 64);
    g_GRDevice.caps.maxTextureSize = 64;
    Texture* b = Texture_Create(100, 60, 1, 0, kTexFormatRGBA);
    EXPECT_EQ(b->width, 64);
    g_GRDevice.caps.npotTextures = true;
    g_GRDevice.caps.maxTextureSize = 2048;
    Texture* c = Texture_Create(100, 60, 1, 0, kTexFormatRGBA);
    EXPECT_EQ(c->width, 100);
    EXPECT_EQ(c->height, 60);
    Texture* empty = Texture_Create(0, 5, 1, 0, kTexFormatRGBA);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->pixels, nullptr);
    EXPECT_EQ(empty->glTexture, -1);
    for (Texture* t : {a, b, c, empty})
        Texture_Free(t);
    g_GRDevice.caps = keep;
}

TEST(TextureTable, IdsAreReusedAndWidthsAreFractions)
{
    GRCapabilities keep = g_GRDevice.caps;
    g_GRDevice.caps.npotTextures = false;
    const int32_t first = GR_Texture_Create(100, 60, false, 0, 0);
    const int32_t second = GR_Texture_Create(8, 8, false, 0, 0);
    const int32_t third = GR_Texture_Create(8, 8, false, 0, 0);
    EXPECT_FLOAT_EQ(GR_Texture_GetWidth(first), 0.78125f);
    EXPECT_FLOAT_EQ(GR_Texture_GetHeight(first), 60.0f / 64.0f);
    const int32_t count = GR_Texture_Count();
    GR_Texture_Free(second);
    EXPECT_FALSE(GR_Texture_Exists(second));
    EXPECT_FLOAT_EQ(GR_Texture_GetWidth(second), 1.0f);
    EXPECT_EQ(GR_Texture_Create(4, 4, false, 0, 0), second);
    EXPECT_EQ(GR_Texture_Count(), count);
    for (int32_t id : {first, second, third})
        GR_Texture_Free(id);
    g_GRDevice.caps = keep;
    const std::vector<uint8_t> png = PagePng();
    const int32_t page = GR_Texture_CreateFromPage(png.data(), int32_t(png.size()), false, true);
    EXPECT_EQ(GR_Texture_GetTexture(page)->width, 16);  // from the header, no GL work
    EXPECT_EQ(GR_Texture_GetTexture(page)->glTexture, -1);
    GR_Texture_Free(page);
}

TEST_F(TexturePixels, PagesUploadOnFirstBindWithTheirMipMode)
{
    const std::vector<uint8_t> png = PagePng();
    const int32_t page = GR_Texture_CreateFromPage(png.data(), int32_t(png.size()), false, true);
    Texture* t = GR_Texture_GetTexture(page);
    EXPECT_EQ(t->glTexture, -1);
    GPUState_SetStageState(0, kSSMipEnable, 1);
    Texture_SetStage(0, t);
    EXPECT_NE(t->glTexture, -1);
    EXPECT_TRUE(t->flags & kTexHasMips);
    const int32_t switches = g_TextureSwitches;
    Texture_SetStage(0, t);  // bound already: nothing
    EXPECT_EQ(g_TextureSwitches, switches);
    GPUState_SetStageState(0, kSSMipEnable, 0);
    Texture_SetStage(0, nullptr);
    Texture_SetStage(0, t);
    EXPECT_FALSE(t->flags & kTexHasMips);  // uploaded again without a chain
    GPUState_SetStageState(0, kSSMipEnable, 2);
    // Released, it draws again from its blob.
    Texture_SetStage(0, nullptr);
    GR_Texture_FlushAll(true);
    EXPECT_EQ(t->glTexture, -1);
    EXPECT_TRUE(GR_Texture_Draw(page, 0, 0));
    EXPECT_EQ(At(2, 2), 0xFF0000FFu);
    EXPECT_EQ(At(12, 12), 0x00FF00FFu);
    GR_Texture_Free(page);
}

// A texture is known opaque only from a whole upload of texels all of alpha 255: one texel below
// makes it see-through, and so does any later write (a region updated, a surface drawn into).
TEST_F(TexturePixels, OpaqueOnlyFromAWholeUploadOfOpaqueTexels)
{
    std::vector<uint8_t> rgba(16 * 16 * 4, 255);
    TextureInfo info;
    Texture* whole = Texture_CreateFromPixels(rgba.data(), 16, 16, &info);
    EXPECT_TRUE(whole->opaque);
    EXPECT_TRUE(Texture_UpdateRegion(whole, 0, 0, 4, 4));
    EXPECT_FALSE(whole->opaque);
    rgba[size_t(5 * 16 + 9) * 4 + 3] = 254;
    Texture* seeThrough = Texture_CreateFromPixels(rgba.data(), 16, 16, &info);
    EXPECT_FALSE(seeThrough->opaque);
    const std::vector<uint8_t> png = PagePng();
    const int32_t page = GR_Texture_CreateFromPage(png.data(), int32_t(png.size()), false, true);
    Texture_SetStage(0, GR_Texture_GetTexture(page));
    EXPECT_TRUE(GR_Texture_GetTexture(page)->opaque);
    Texture_SetStage(0, nullptr);
    const int32_t surface = GR_Surface_Create(16, 16, -1);
    EXPECT_FALSE(GR_Texture_GetTexture(GR_Surface_GetTexture(surface))->opaque);
    GR_Texture_Free(page);
    Texture_Free(whole);
    Texture_Free(seeThrough);
}

TEST_F(TexturePixels, PageEntriesDrawTrimmedColouredTiledAndRotated)
{
    const std::vector<uint8_t> png = PagePng();
    const int32_t page = GR_Texture_CreateFromPage(png.data(), int32_t(png.size()), false, true);
    // The red quarter of the page, trimmed: stored at offsets (3, 5) inside a 16 x 16 frame.
    QXTPageEntry e{0, 0, 8, 8, 3, 5, 8, 8, 16, 16, int16_t(page)};
    EXPECT_TRUE(GR_TPE_DrawAt(10, 20, &e));
    EXPECT_EQ(At(13, 25), 0xFF0000FFu);
    EXPECT_EQ(At(20, 32), 0xFF0000FFu);
    EXPECT_EQ(At(12, 25), 0x000000FFu);
    EXPECT_EQ(At(13, 24), 0x000000FFu);
    EXPECT_EQ(At(21, 25), 0x000000FFu);
    // Coloured: white texels times blue give blue; red times yellow stays red.
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    GR_TPE_DrawExt(&e, 0x00FFFF, 0, 0, 40, 8, 2, 2, 0, 1);
    EXPECT_EQ(At(40 + 6 + 2, 8 + 10 + 2), 0xFF0000FFu);
    // Rotated a quarter turn counter-clockwise about its origin: it now extends up.
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    QXTPageEntry whole{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
    GR_TPE_DrawExt(&whole, 0xFFFFFF, 0, 0, 20, 30, 1, 1, 1.5707964f, 1);
    EXPECT_EQ(At(22, 27), 0xFF0000FFu);
    EXPECT_EQ(At(22, 33), 0x000000FFu);
    // Tiled across: every 8 pixels along the row, over the whole view.
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    QXTPageEntry spaced{0, 0, 8, 8, 0, 0, 4, 4, 8, 8, int16_t(page)};
    EXPECT_TRUE(GR_TPE_DrawTiled(&spaced, true, false, 0xFFFFFF, 0, 0, 2, 10, 1, 1, 1));
    for (int x : {3, 11, 59})
        EXPECT_EQ(At(x, 11), 0xFF0000FFu) << x;
    for (int x : {7, 15})
        EXPECT_EQ(At(x, 11), 0x000000FFu) << x;
    EXPECT_EQ(At(3, 20), 0x000000FFu);  // one row only
    // A part lying in the trimmed border draws nothing and succeeds.
    EXPECT_TRUE(GR_TPE_DrawPart(&e, 0xFFFFFF, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1));
    EXPECT_FALSE(GR_TPE_DrawAt(0, 0, nullptr));
    QXTPageEntry bad = e;
    bad.texture = 999;
    EXPECT_FALSE(GR_TPE_DrawAt(0, 0, &bad));
    GR_Texture_Free(page);
}

TEST_F(TexturePixels, CornerIdsMarkTheLowBits)
{
    const std::vector<uint8_t> png = PagePng();
    const int32_t page = GR_Texture_CreateFromPage(png.data(), int32_t(png.size()), false, true);
    QXTPageEntry e{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
    g_CornerIds = true;
    GR_TPE_DrawAt(0, 0, &e);
    const auto* v = reinterpret_cast<const uint32_t*>(VertexBatch_Data());
    // Vertices of 6 words: colour at word 3; order top-left, top-right, bottom-right, bottom-right, bottom-left.
    EXPECT_EQ(v[3] & 0x010001u, 0u);
    EXPECT_EQ(v[6 + 3] & 0x010001u, 0x000001u);
    EXPECT_EQ(v[12 + 3] & 0x010001u, 0x010000u);
    EXPECT_EQ(v[24 + 3] & 0x010001u, 0x010001u);
    EXPECT_EQ(v[3] >> 24, 255u);
    g_CornerIds = false;
    VertexBatch_Flush();
    GR_Texture_Free(page);
}

TEST_F(TexturePixels, SurfaceIdsTargetsAndReadBack)
{
    const int32_t a = GR_Surface_Create(16, 16, -1), b = GR_Surface_Create(16, 16, -1);
    const int32_t c = GR_Surface_Create(16, 16, -1);
    EXPECT_EQ(b, a + 1);
    GR_Surface_Free(b, false);
    EXPECT_FALSE(GR_Surface_Exists(b));
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), c + 1);  // the counter runs ahead
    EXPECT_EQ(GR_Surface_GetWidth(b), -1);

    // A marker at the surface's top-left reads back at (0, 0); rows come top first.
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    GR_Clear(0xFF00FF00u, 0, 1, 1.0f);
    GR_Texture_DrawStretched(-1, 0, 0, 0, 0, 0, 1);  // invalid id: nothing
    auto* v = static_cast<float*>(VertexBatch_Alloc(4, nullptr, 24, 6));
    const float xs[6] = {0, 2, 0, 2, 2, 0}, ys[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; i++) {
        v[i * 6 + 0] = xs[i];
        v[i * 6 + 1] = ys[i];
        v[i * 6 + 2] = 0;
        reinterpret_cast<uint32_t*>(v)[i * 6 + 3] = 0xFF0000FFu;
        v[i * 6 + 4] = v[i * 6 + 5] = 0.5f;
    }
    EXPECT_TRUE(GR_Surface_ResetTarget());
    Texture* ta = GR_Texture_GetTexture(GR_Surface_GetTexture(a));
    uint8_t* px = GR_Surface_ReadPixels(ta, 0, 0, 2, 2);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 255);  // red marker, upper row first
    EXPECT_EQ(px[4], 255);
    EXPECT_EQ(px[8], 0);
    EXPECT_EQ(px[9], 255);  // green below it
    MemFree(px);
    // Drawn into the window upright.
    GR_Surface_Draw(a, 30, 20);
    EXPECT_EQ(At(30, 20), 0xFF0000FFu);
    EXPECT_EQ(At(30, 22), 0x00FF00FFu);
    // A grab reaching outside is padded with transparent black.
    TBitmap* grab = GR_Surface_GrabBitmap(a, -1, -1, 4, 4);
    ASSERT_NE(grab, nullptr);
    uint8_t* row = nullptr;
    grab->Lock(1, &row, nullptr);
    EXPECT_EQ(row[3], 0u);          // (-1, 0): outside
    EXPECT_EQ(row[4], 255u);        // (0, 0): the red marker
    delete grab;

    // 36 nested targets are accepted, the 37th refused on any slot.
    std::vector<int32_t> ids;
    for (int i = 0; i < 37; i++)
        ids.push_back(GR_Surface_Create(4, 4, -1));
    for (int i = 0; i < 36; i++)
        ASSERT_TRUE(GR_Surface_SetTarget(0, ids[size_t(i)])) << i;
    EXPECT_FALSE(GR_Surface_SetTarget(0, ids[36]));
    EXPECT_FALSE(GR_Surface_SetTarget(1, ids[36]));
    for (int i = 0; i < 36; i++)
        EXPECT_TRUE(GR_Surface_ResetTarget());
    EXPECT_FALSE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_Bound(0), -1);
    // Setting the current target again pushes a record but no framebuffer.
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    EXPECT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_Bound(0), a);
    // Freeing the current target resets it first.
    GR_Surface_Free(a, false);
    EXPECT_EQ(GR_Surface_TargetDepth(), 0);
}

// A resize to the surface's own size keeps it, texture and pixels (a game may ask for its
// application surface's size every step); another size makes a new texture.
TEST_F(TexturePixels, ResizeToTheSameSizeKeepsTheSurface)
{
    const int32_t s = GR_Surface_Create(16, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Clear(0xFF0000FFu, 0, 1, 1.0f);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    const int32_t texture = GR_Surface_GetTexture(s);
    const int64_t made = GR_Texture_MadeCount();
    EXPECT_TRUE(GR_Surface_Resize(s, 16, 8));
    EXPECT_EQ(GR_Surface_GetTexture(s), texture);
    EXPECT_EQ(GR_Texture_MadeCount(), made);
    uint8_t* px = GR_Surface_ReadPixels(GR_Texture_GetTexture(texture), 0, 0, 1, 1);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 255);  // still red
    MemFree(px);
    EXPECT_TRUE(GR_Surface_Resize(s, 8, 8));
    EXPECT_EQ(GR_Texture_MadeCount(), made + 1);
    EXPECT_EQ(GR_Surface_GetWidth(s), 8);
}

TEST_F(TexturePixels, IncompleteFramebufferIsRefused)
{
    // A target larger than the device allows cannot be complete.
    int32_t most = 0;
    g_GRDevice.gl->GetIntegerv(0x84E8 /* GL_MAX_RENDERBUFFER_SIZE */, &most);
    GRCapabilities keep = g_GRDevice.caps;
    g_GRDevice.caps.maxTextureSize = most * 2;
    EXPECT_EQ(GR_Surface_Create(most * 2, 1, -1), -1);
    g_GRDevice.caps = keep;
}

// A device reset loses every surface: targets are reset, textures freed, the application
// surface forgotten (the room drawing makes it again).
TEST_F(TexturePixels, DeviceResetLosesTheSurfaces)
{
    static int32_t app = -1;
    app = GR_Surface_Create(8, 8, -1);
    const int32_t other = GR_Surface_Create(4, 4, -1);
    const int32_t texture = GR_Surface_GetTexture(other);
    SurfaceRoomHooks hooks{};
    hooks.appSurface = [] { return app; };
    hooks.setAppSurface = [](int32_t id) { app = id; };
    GR_Surface_SetRoomHooks(&hooks);
    ASSERT_TRUE(GR_Surface_SetTarget(0, other));
    EXPECT_TRUE(GR_D3D_ResetDevice());
    GR_Surface_SetRoomHooks(nullptr);
    EXPECT_FALSE(GR_Surface_Exists(other));
    EXPECT_FALSE(GR_Texture_Exists(texture));
    EXPECT_EQ(GR_Surface_TargetDepth(), 0);
    EXPECT_EQ(app, kNoAppSurface);
    // Drawing goes to the window again.
    GR_Clear(0xFFFF0000u, 0, 1, 1.0f);
    EXPECT_EQ(At(1, 1), 0x0000FFFFu);
}

// The flag of a script's projection is saved with the target and holds again after the reset,
// although the surface's own 2D view replaced it meanwhile.
TEST_F(TexturePixels, ScriptProjectionFlagFollowsTheTargets)
{
    const int32_t s = GR_Surface_Create(8, 8, -1);
    GR_D3D_SetProjectionOrtho(0, 0, 64, 48, 0);
    EXPECT_TRUE(g_GRProjection.custom);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    EXPECT_FALSE(g_GRProjection.custom);
    EXPECT_TRUE(GR_Surface_ResetTarget());
    EXPECT_TRUE(g_GRProjection.custom);
    GR_D3D_SetView(0, 0, 64, 48, 0);
    EXPECT_FALSE(g_GRProjection.custom);
}

// Clearing a surface whose texture was rounded up clears one more row and column of the texture
// (its filtering border), and no further.
TEST_F(TexturePixels, ClearTakesTheSurfaceBorder)
{
    GRCapabilities keep = g_GRDevice.caps;
    g_GRDevice.caps.npotTextures = false;
    const int32_t s = GR_Surface_Create(30, 29, -1);
    g_GRDevice.caps = keep;
    Texture* t = GR_Texture_GetTexture(GR_Surface_GetTexture(s));
    ASSERT_EQ(t->width, 32);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_D3D_ApplyViewPort(0, 0, 32, 32);
    GR_Clear(0xFF00FF00u, 0, 1, 1.0f);  // the whole texture green
    GR_D3D_ApplyViewPort(0, 0, 30, 29);
    GR_Draw_Clear(0xFFFF0000u);  // blue
    EXPECT_EQ(g_GRDevice.appliedW, 30);
    EXPECT_TRUE(GR_Surface_ResetTarget());
    uint8_t* px = GR_Surface_ReadPixels(t, 0, 0, 32, 32);
    ASSERT_NE(px, nullptr);
    auto blue = [&](int x, int y) { return px[(size_t(y) * 32 + size_t(x)) * 4 + 2] == 255; };
    EXPECT_TRUE(blue(29, 28));
    EXPECT_TRUE(blue(30, 10));   // the border column
    EXPECT_TRUE(blue(10, 29));   // the border row
    EXPECT_FALSE(blue(31, 10));
    EXPECT_FALSE(blue(10, 30));
    MemFree(px);
}
