// Surface and texture builtins on a real context: creation refusals, pixels read back with
// and without alpha, saving into missing folders, resize limits, the depth flag, the global
// texture scale and texture facts.
#include "../io/io_fixture.h"
#include "builtins/texture_builtins.h"
#include "core/debug_tags.h"
#include "graphics/graphics_device.h"
#include "graphics/gpu_state.h"
#include "graphics/image_png.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "core/refarray.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <iterator>

namespace {
class TextureBuiltins : public IoTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterTextureBuiltins(), RegisterSurfaceBuiltins(), true);
        (void)registered;
        if (!gl_.Open(32, 32))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_StartFrame();
    }
    void TearDown() override
    {
        GR_Surface_RemoveAll();
        GR_D3D_EndFrame(false);
    }
    GLOffscreen gl_;
    ErrorCapture errors_;
};
}  // namespace

TEST_F(TextureBuiltins, SurfacesCreateReadSaveAndRefuse)
{
    EXPECT_EQ(Num("surface_create", 0, 10), -1);  // reported, the game goes on
    EXPECT_TRUE(errors_.Contains("Can't create a surface with either a width or height of 0"));
    const double s = Num("surface_create", 8, 4);
    ASSERT_GE(s, 0);
    EXPECT_EQ(Num("surface_get_width", s), 8);
    EXPECT_EQ(Num("surface_exists", s), 1);
    ASSERT_EQ(Num("surface_set_target", s), 1);
    GR_Clear(0xFF0000FFu, 0, 1, 1.0f);
    EXPECT_EQ(Num("surface_reset_target"), 1);
    EXPECT_EQ(Num("surface_reset_target"), 0);
    EXPECT_EQ(Num("surface_getpixel", s, 1, 1), 255);
    EXPECT_EQ(Num("surface_getpixel_ext", s, 1, 1), 4278190335.0);
    Call("surface_save", s, "out/deep/s.png");
    std::ifstream f(Save("out/deep/s.png"), std::ios::binary);
    const std::vector<uint8_t> png{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    int32_t w = 0, h = 0;
    const uint8_t* px = ReadPNGImage(png.data(), png.size(), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(px[0], 255);
    FreePNGImage();
    Call("surface_resize", s, 8193, 4);
    EXPECT_TRUE(errors_.Contains("Invalid surface dimensions"));
    EXPECT_EQ(Num("surface_resize", s, 16, 16), 1);
    EXPECT_EQ(Num("surface_get_width", s), 16);
    EXPECT_EQ(Num("surface_get_depth_disable"), 0);
    Call("surface_depth_disable", true);
    EXPECT_EQ(Num("surface_get_depth_disable"), 1);
    Call("surface_depth_disable", false);
    Call("surface_free", s);
    EXPECT_EQ(Num("surface_exists", s), 0);
    errors_.Clear();
    Call("draw_surface_part", s, 0, 0, 4, 4, 0, 0);
    EXPECT_TRUE(errors_.Contains("Trying to use non-existing surface."));
    EXPECT_EQ(Num("surface_getpixel", s, 0, 0), 0);
    EXPECT_EQ(Num("surface_create_ext", 1, 2, 3), -1);
}

// Creating, resizing and freeing surfaces leave debugger tags while tags are on; a resize of the
// application surface is handed to the room drawing and answered at once.
TEST_F(TextureBuiltins, SurfaceTagsAndApplicationSurfaceResize)
{
    Debug_ClearEventTags();
    Debug_SetEventTagsOn(true);
    const int32_t s = int32_t(Num("surface_create", 4, 2));
    EXPECT_EQ(Num("surface_resize", s, 8, 8), 1);
    Call("surface_free", s);
    Debug_SetEventTagsOn(false);
    Call("surface_free", s);
    ASSERT_EQ(Debug_EventTagCount(), 3);
    const std::string id = std::to_string(s);
    EXPECT_EQ(std::string(Debug_EventTag(0)->text), "Create 4x2 surface (id " + id + ")");
    EXPECT_EQ(std::string(Debug_EventTag(1)->text), "Resize surface to 8x8 (id " + id + ")");
    EXPECT_EQ(std::string(Debug_EventTag(2)->text), "Free surface (id " + id + ")");
    EXPECT_EQ(Debug_EventTag(2)->kind, 4);
    Debug_ClearEventTags();

    static int32_t app = -1, wanted[2] = {0, 0};
    app = int32_t(Num("surface_create", 8, 8));
    SurfaceRoomHooks hooks{};
    hooks.appSurface = [] { return app; };
    hooks.requestAppSurfaceResize = [](int32_t w, int32_t h) { wanted[0] = w, wanted[1] = h; };
    GR_Surface_SetRoomHooks(&hooks);
    EXPECT_EQ(Num("surface_resize", app, 20, 10), 1);
    EXPECT_EQ(wanted[0], 20);
    EXPECT_EQ(wanted[1], 10);
    EXPECT_EQ(Num("surface_get_width", app), 8);  // until the room drawing applies it
    Call("surface_free", app);
    EXPECT_EQ(Num("surface_exists", app), 1);  // never freed by scripts
    GR_Surface_SetRoomHooks(nullptr);
}

TEST_F(TextureBuiltins, TextureFactsAndScale)
{
    EXPECT_EQ(Num("texture_exists", 12345), 0);
    EXPECT_EQ(Num("texture_get_width", -1), 1);
    Call("texture_global_scale", 3);
    EXPECT_TRUE(errors_.Contains("texture global scale needs to be a positive power of 2"));
    EXPECT_EQ(g_TextureScale, 1);
    Call("texture_global_scale", 4);
    EXPECT_EQ(g_TextureScale, 4);
    Call("texture_global_scale", 1);
    Call("texture_set_interpolation_ext", 8, true);  // ignored
    Call("texture_set_repeat", false);
    EXPECT_EQ(GPUState_GetStageState(3, kSSAddressU), 1);
    Call("texture_set_repeat", true);
}

TEST_F(TextureBuiltins, AssetTexturesAndTheirUVs)
{
    // A 16 x 16 page with one entry (x 4, y 8, 4 x 2 drawn 4 x 2 inside an 8 x 4 frame).
    static QXTPageEntry entry;
    const int32_t page = GR_Texture_Create(16, 16, false, 0, 0);
    entry = QXTPageEntry{4, 8, 4, 2, 1, 1, 4, 2, 8, 4, int16_t(page)};
    TPE_RegisterRange(&entry, 1);
    TextureAssetHooks hooks{};
    hooks.spriteTexture = [](int32_t sprite, int32_t, QXObjectBase*, const void** value, int32_t* kind) {
        *value = &entry;
        *kind = sprite == 1 ? 1 : 0;
        return sprite <= 1;
    };
    hooks.fontTexture = [](int32_t font, const void** value) {
        *value = &entry;
        return font == 0;
    };
    TextureBuiltins_SetAssetHooks(&hooks);
    Val uvs = Call("sprite_get_uvs", 0, 0);
    ASSERT_EQ(rvalue_kind(&uvs.v), VALUE_ARRAY);
    const ArrayRow& row = uvs.v.pArr->rows[0];
    ASSERT_EQ(row.length, 8);
    const double want[8] = {0.25, 0.5, 0.5, 0.625, 1, 1, 0.5, 0.5};
    for (int i = 0; i < 8; i++)
        EXPECT_DOUBLE_EQ(row.cells[i].val, want[i]) << i;
    Val fontUvs = Call("font_get_uvs", 0, 99);
    EXPECT_EQ(fontUvs.v.pArr->rows[0].length, 4);
    // The texture value of the frame names the entry: its texture facts follow the page.
    Val tex = Call("sprite_get_texture", 0, 0);
    EXPECT_EQ(Num("texture_exists", tex), 1);
    Val none = Call("sprite_get_texture", 1, 0);
    EXPECT_TRUE(errors_.Contains("not supported for vector sprites"));
    Call("sprite_get_texture", 5, 0);
    EXPECT_TRUE(errors_.Contains("Trying to get texture from non-existing sprite."));
    Call("background_get_uvs", 0, 0);
    EXPECT_TRUE(errors_.Contains("Trying to get texture from non-existing background."));
    Val plain = Call("texture_get_uvs", page);
    EXPECT_DOUBLE_EQ(plain.v.pArr->rows[0].cells[2].val, 1.0);
    TextureBuiltins_SetAssetHooks(nullptr);
    TPE_UnregisterRange(&entry);
    GR_Texture_Free(page);
}

// Surface sides from 0 to beyond any device: each made at its size or refused with the runtime
// error (the driver ended the process when handed a side of 2^31 - 1), and so the sides of the
// other builtins that make a texture from numbers.
TEST_F(TextureBuiltins, SurfaceSidesBeyondTheDeviceAreRefused)
{
    const double limit = Texture_GetMaxSize();
    ASSERT_EQ(Texture_LargestSide(), limit);
    const struct {
        double w, h;
        bool made;
    } kSides[] = {{0, 1, false},      {1, 1, true},           {8192, 1, 8192 <= limit}, {1, limit, true},
                  {limit + 1, 1, false}, {2147483647, 2147483647, false}, {1, 2147483647, false}, {1e10, 1e10, false}};
    for (const auto& c : kSides) {
        for (const char* name : {"surface_create", "surface_create_special"}) {
            errors_.Clear();
            const double s = std::string(name) == "surface_create" ? Num(name, c.w, c.h) : Num(name, c.w, c.h, 1);
            EXPECT_EQ(s >= 0, c.made) << name << " " << c.w << " x " << c.h;
            if (s >= 0) {
                EXPECT_EQ(Num("surface_get_width", s), c.w);
                Call("surface_free", s);
            } else if (c.w > 0) {
                EXPECT_TRUE(errors_.Contains(std::string(name) + "() - a surface of "));
                EXPECT_TRUE(errors_.Contains("is larger than the device allows (" + std::to_string(int(limit)) + " a side)"));
            }
        }
    }
    const double s = Num("surface_create", 4, 4);
    errors_.Clear();
    Call("surface_resize", s, limit + 1, 4);
    EXPECT_TRUE(errors_.Contains("Invalid surface dimensions"));
    EXPECT_EQ(Num("surface_get_width", s), 4);
    Call("surface_free", s);
}

// Pixel reads and surface copies at the ends of the int32 range and just outside the window or
// surface: the driver is never handed a point outside (x + w overflowed inside it), the flipped
// row is worked out in 64 bits, and the point outside answers 0. Tiled draws at those places
// and at scales no int holds (the tile's size turned into an int) draw or not, but never convert
// out of range, nor make more than a million tiles.
TEST_F(TextureBuiltins, PixelReadsCopiesAndTilesAtTheEndsOfTheRange)
{
    GR_Clear(0xFF0000FFu, 0, 1, 1.0f);  // the window: opaque red
    const double s = Num("surface_create", 8, 4);
    ASSERT_GE(s, 0);
    ASSERT_EQ(Num("surface_set_target", s), 1);
    GR_Clear(0xFFFF0000u, 0, 1, 1.0f);  // the surface: opaque blue
    Num("surface_reset_target");
    const double kPlaces[] = {0, 7, 8, 31, 32, -1, 2147483647, -2147483648.0};
    for (const double x : kPlaces)
        for (const double y : kPlaces) {
            const bool inWindow = x >= 0 && x < 32 && y >= 0 && y < 32;
            EXPECT_EQ(Num("draw_getpixel", x, y), inWindow ? 255 : 0) << x << ", " << y;
            EXPECT_EQ(Num("draw_getpixel_ext", x, y), inWindow ? 4278190335.0 : 0) << x << ", " << y;
            const bool inSurface = x >= 0 && x < 8 && y >= 0 && y < 4;
            EXPECT_EQ(Num("surface_getpixel", s, x, y), inSurface ? 16711680 : 0) << x << ", " << y;
            EXPECT_EQ(Num("surface_getpixel_ext", s, x, y), inSurface ? 4294901760.0 : 0) << x << ", " << y;
        }
    const double dest = Num("surface_create", 8, 4);
    const double kSizes[] = {4, 2147483647, -2147483648.0};
    for (const double x : kPlaces)
        for (const double size : kSizes)
            for (const double from : {0.0, 2147483647.0, -2147483648.0}) {
                Call("surface_copy_part", dest, x, x, s, from, from, size, size);
                Call("surface_copy_part", dest, x, 0, s, 0, from, 4, size);
            }
    // A copy at its place still lands there: blue over the destination's black from (2, 1).
    ASSERT_EQ(Num("surface_set_target", dest), 1);
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    Num("surface_reset_target");
    Call("surface_copy_part", dest, 2, 1, s, 0, 0, 4, 2);
    EXPECT_EQ(Num("surface_getpixel", dest, 1, 1), 0);
    EXPECT_EQ(Num("surface_getpixel", dest, 2, 1), 16711680);
    EXPECT_EQ(Num("surface_getpixel", dest, 5, 2), 16711680);
    EXPECT_EQ(Num("surface_getpixel", dest, 6, 2), 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const double scale : {inf, -inf, nan, 1e10, -1.5e10, 1e-9, 1.0, 0.5})
        for (const double x : kPlaces) {
            Call("draw_surface_tiled_ext", s, x, x, scale, 1, 0xFFFFFF, 1);
            Call("draw_surface_tiled_ext", s, x, 0, 1, scale, 0xFFFFFF, 1);
        }
    Call("draw_surface_tiled", s, 2147483647, -2147483648.0);
    // The page-entry form sprites and backgrounds tile with, at the same places and scales.
    const int32_t page = GR_Texture_Create(16, 16, false, 0, 0);
    QXTPageEntry entry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    TPE_RegisterRange(&entry, 1);
    for (const double scale : {inf, -inf, nan, 1e10, -1.5e10, 3e38, 1e-4, 1.0})
        for (const double x : kPlaces) {
            GR_TPE_DrawTiled(&entry, true, true, 0xFFFFFF, 0, 0, float(x), float(x), float(scale), 1, 1);
            GR_TPE_DrawTiled(&entry, true, false, 0xFFFFFF, 0, 0, float(x), 0, 1, float(scale), 1);
        }
    VertexBatch_Flush();
    TPE_UnregisterRange(&entry);
    GR_Texture_Free(page);
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    Call("draw_surface_tiled_ext", s, 3, 0, 0.5, 1, 0xFFFFFF, 1);  // 4 x 4 tiles from x = -1
    VertexBatch_Flush();
    EXPECT_EQ(Num("draw_getpixel", 31, 31), 16711680);
    Call("surface_free", s);
    Call("surface_free", dest);
}
