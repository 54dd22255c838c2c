// Texture pages from the data file: one texture id per TXTR page (uploaded on first bind), the
// TPAG entries' page numbers replaced by those ids (and kept for a second pass), unknown page
// numbers reported, the entries drawn through their pages (PNG and PVR) on a real context, and
// the texture table emptied at shut-down.
#include "loader_support.h"

#include "datafile/png.h"
#include "datafile/pvr.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "runner/game_data.h"
#include "runner/startup.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

namespace {
class TexturePages : public LoaderTest {
protected:
    // Two pages (red 8 x 8 scalable, green 4 x 4 with mip levels) and three entries: page 1,
    // page 0, and a page the file lacks.
    datafile::Writer Game()
    {
        datafile::Writer w = BasicGame();
        w.AddTexturePage({datafile::Png_Solid(8, 8, 0xFF0000FF), 1, 0});
        w.AddTexturePage({datafile::Png_Solid(4, 4, 0x00FF00FF), 0, 3});
        datafile::TexturePageEntry e;
        e.width = e.height = 4;
        e.page = 1;
        w.AddPageEntry(e);
        e.page = 0;
        e.x_offset = 2;
        w.AddPageEntry(e);
        e.page = 7;
        w.AddPageEntry(e);
        return w;
    }
    // The loaded entry i.
    QXTPageEntry* Entry(uint32_t i) const
    {
        return reinterpret_cast<QXTPageEntry*>(g_GameData.image + ImageWord(Payload("TPAG") + 4 + 4 * i));
    }
};
}  // namespace

TEST_F(TexturePages, EntriesNameTheirPagesTextures)
{
    OutputCapture out;
    ASSERT_TRUE(Load(Game()));
    const int32_t red = Entry(1)->texture, green = Entry(0)->texture;
    ASSERT_TRUE(GR_Texture_Exists(red));
    ASSERT_TRUE(GR_Texture_Exists(green));
    EXPECT_NE(red, green);
    EXPECT_EQ(Entry(2)->texture, 7);  // kept, with the loader's complaint
    EXPECT_TRUE(out.Contains("what!!!!"));
    Texture* g = GR_Texture_GetTexture(green);
    EXPECT_EQ(g->width, 4);
    EXPECT_EQ(g->glTexture, -1);  // not uploaded before its first bind
    EXPECT_TRUE(g->flags & kTexWantsMips);
    EXPECT_EQ(g->mipCount, 3);
    EXPECT_FALSE(GR_Texture_GetTexture(red)->flags & kTexKeepFullSize);  // bit 0: scalable
    EXPECT_TRUE(g->flags & kTexKeepFullSize);
    EXPECT_EQ(TPE_Find(Entry(0)), Entry(0));
    EXPECT_EQ(TPE_Find(reinterpret_cast<uint8_t*>(Entry(0)) + 2), nullptr);
}

TEST_F(TexturePages, EntriesDrawThroughTheirPages)
{
    GLOffscreen gl;
    if (!gl.Open(32, 32))
        GTEST_SKIP() << gl.why;
    ASSERT_TRUE(Load(Game()));
    GPUState_Reset();
    GR_D3D_StartFrame();
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    EXPECT_TRUE(GR_TPE_DrawAt(4, 4, Entry(0)));   // green
    EXPECT_TRUE(GR_TPE_DrawAt(10, 4, Entry(1)));  // red, 2 to the right of its position
    VertexBatch_Flush();
    EXPECT_EQ(gl.Pixel(5, 5), 0x00FF00FFu);
    EXPECT_EQ(gl.Pixel(13, 5), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(11, 5), 0x000000FFu);
    EXPECT_FALSE(GR_TPE_DrawAt(0, 0, Entry(2)));
    GR_D3D_EndFrame(false);
}

// A page stored as PVRTC data in the PVR container loads like any other and draws its texels.
TEST_F(TexturePages, PVRPagesLoadAndDraw)
{
    GLOffscreen gl;
    if (!gl.Open(32, 32))
        GTEST_SKIP() << gl.why;
    datafile::Writer w = BasicGame();
    const uint64_t green = datafile::Pvrtc_Block(0, 0x00FF00, 0x00FF00, false);
    w.AddTexturePage({datafile::Pvr_Texture(8, 8, false, {green, green, green, green}), 0, 0});
    datafile::TexturePageEntry e;
    e.width = e.height = 8;
    w.AddPageEntry(e);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(GR_Texture_GetTexture(Entry(0)->texture)->width, 8);
    GPUState_Reset();
    GR_D3D_StartFrame();
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    EXPECT_TRUE(GR_TPE_DrawAt(4, 4, Entry(0)));
    VertexBatch_Flush();
    EXPECT_EQ(gl.Pixel(8, 8), 0x00FF00FFu);
    EXPECT_EQ(gl.Pixel(13, 8), 0x000000FFu);
    GR_D3D_EndFrame(false);
}

// The shut-down frees what is left of the texture table, surfaces with it.
TEST_F(TexturePages, ShutDownFreesEveryTexture)
{
    ASSERT_TRUE(Load(Game()));
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_GE(GR_Texture_CreateFromPixels(1, 1, white, 4), 0);
    const int32_t s = GR_Surface_Create(4, 4, -1);
    ASSERT_TRUE(GR_Surface_Exists(s));
    RunnerFreeAreas();
    EXPECT_EQ(GR_Texture_Count(), 0);
    EXPECT_FALSE(GR_Surface_Exists(s));
}
