// Whole frames drawn on a real OpenGL context and read back: the application surface copied
// letter-boxed into the window, tilemap cells with their mirror bit, a background element that
// fills the target with its colour, the surface stack after a draw event that leaves a
// surface set, drawing after a surface was set and reset inside a draw and a GUI event, and the
// window drawn without the surface giving the surface's picture.
#include "game_support.h"

#include "core/refarray.h"
#include "core/value_getters.h"
#include "datafile/png.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/surface.h"
#include "graphics/window_state.h"
#include "object/instance.h"
#include "runner/run_state.h"
#include "runner/runner_app.h"
#include "runner/views.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class RoomPixels : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!gl_.Open(320, 240))
            GTEST_SKIP() << gl_.why;
        Runner_InstallWindowHooks();  // what the runner installs with its window
        Runner_UseWindowDisplay();
    }
    void TearDown() override
    {
        GR_Surface_SetRoomHooks(nullptr);
        GR_Window_SetRoomHooks(nullptr);
        g_GRDevice.keepAspect = false;
        GR_Surface_FreeAll();  // the application surface, while the context is open
        GameTest::TearDown();
    }
    // n main ticks, each bracketed as the OpenGL view brackets a frame of the game (the frame's
    // own entry on the render-target stack).
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Runner_BeginFrameTarget();
            GameTest::Frames(1);
            Runner_EndFrameTarget();
        }
    }
    // A room of a size and colour with one instance of object 0 at (x, y).
    void AddRoom(int32_t width, int32_t height, uint32_t colour, bool instance)
    {
        datafile::Room room{};
        room.name = "rm";
        room.width = width, room.height = height, room.colour = colour;
        if (instance) {
            datafile::RoomInstance i;
            i.object = 0;
            room.instances.push_back(i);
        }
        w.AddRoom(room);
    }
    GLOffscreen gl_;
};
}  // namespace

TEST_F(RoomPixels, ApplicationSurfaceIsLetterBoxed)
{
    w.header.major_version = 1;
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) {
        GR_D3D_SetViewPort(0, 0, 16, 8);
        GR_Clear(0xFF0000FFu, 0, 1, 1.0f);  // red in the surface's top-left corner
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}}));
    AddRoom(320, 120, 0x00FF00, true);
    g_GRDevice.keepAspect = true;
    ASSERT_TRUE(StartGame());
    Frames(1);
    // A 320 x 120 surface in a 320 x 240 window: drawn at y 60, 120 high.
    EXPECT_EQ(gl_.Pixel(160, 120), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(160, 61), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(160, 178), 0x00FF00FFu);
    EXPECT_NE(gl_.Pixel(160, 30), 0x00FF00FFu);
    EXPECT_NE(gl_.Pixel(160, 200), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(2, 62), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(14, 66), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(20, 66), 0x00FF00FFu);
}

TEST_F(RoomPixels, SurfaceLeftSetByADrawEventIsReportedAndTheStackMended)
{
    w.header.major_version = 1;
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    const int32_t gui = Code("gml_Object_obj_box_Draw_64");
    static int32_t surface = -1;
    static int guiRuns = 0;
    guiRuns = 0;
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) {
        if (surface < 0)
            surface = GR_Surface_Create(8, 8, -1);
        GR_Surface_SetTarget(0, surface);
    });
    TestCode_On(gui, [](QXObjectBase*, QXObjectBase*) { guiRuns++; });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}, {datafile::kEvDraw, 64, gui}}));
    AddRoom(320, 240, 0x00FF00, true);
    ASSERT_TRUE(StartGame());
    ErrorCapture errors;
    Frames(2);
    EXPECT_TRUE(errors.Contains("Unbalanced surface stack"));
    EXPECT_EQ(guiRuns, 0);
    EXPECT_EQ(GR_Surface_TargetDepth(), 0);
    GR_Surface_Free(surface, false);
    surface = -1;
}

TEST_F(RoomPixels, TilemapCellsWithTheirMirrorBitAndABackgroundFill)
{
    // A tile set of two 16 x 16 tiles side by side; tile 1 is red on its left half, blue on its right.
    std::vector<uint8_t> rgba(32 * 16 * 4, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 16; x < 32; x++) {
            uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
            p[0] = x < 24 ? 255 : 0, p[2] = x < 24 ? 0 : 255, p[3] = 255;
        }
    w.AddTexturePage({datafile::Png_Encode(32, 16, rgba)});
    datafile::TexturePageEntry entry;
    entry.width = 32, entry.height = 16;
    w.page_entries.push_back(entry);
    datafile::Background set;
    set.name = "ts";
    set.page_entry = 0;
    set.tile_width = set.tile_height = 16, set.tile_columns = 2, set.frames_per_tile = 1, set.tile_count = 2;
    set.tile_ids = {0, 1};
    w.AddBackground(set);
    datafile::Room room;
    room.name = "rm";
    room.width = 320, room.height = 240;
    datafile::Layer map, fill;
    map.name = "Tiles", map.type = datafile::kLayerTilemap, map.depth = 0, map.tileset = 0;
    map.width = 3, map.height = 1;
    map.cells = {1, 0x10000001, 0};
    fill.name = "Back", fill.type = datafile::kLayerBackground, fill.depth = 100;
    fill.background.colour = 0xFF404040;
    room.layers = {map, fill};
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(gl_.Pixel(4, 8), 0xFF0000FFu);    // tile 1: red, then blue
    EXPECT_EQ(gl_.Pixel(12, 8), 0x0000FFFFu);
    EXPECT_EQ(gl_.Pixel(20, 8), 0x0000FFFFu);   // mirrored: blue, then red
    EXPECT_EQ(gl_.Pixel(28, 8), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(40, 8), 0x404040FFu);   // an empty cell shows the fill behind
    EXPECT_EQ(gl_.Pixel(200, 200), 0x404040FFu);
}

namespace {
// A surface set as the target, cleared blue and reset, then a red rectangle (x1, y1)-(x2, y2).
void DrawAfterASurface(float x1, float y1, float x2, float y2)
{
    static int32_t surface = -1;
    if (!GR_Surface_Exists(surface))
        surface = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Clear(0xFFFF0000u, 0, 1, 1.0f);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, x1, y1, x2, y2);
}
}  // namespace

// After a surface reset inside a draw event the application surface is the target again, with
// its own y direction: the rectangle lands where it was drawn, not mirrored.
TEST_F(RoomPixels, DrawingAfterASurfaceResetInADrawEvent)
{
    w.header.major_version = 1;
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) { DrawAfterASurface(10, 10, 29, 19); });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}}));
    AddRoom(320, 240, 0x00FF00, true);
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(gl_.Pixel(20, 15), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(20, 225), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(160, 120), 0x00FF00FFu);
}

// With the application surface off the room is drawn straight to the window, in the window's
// own form: the same picture as the surface copied, the right way up, also after a surface set and
// reset in the draw event. Only pixels along the shapes' edges may differ (the surface, drawn
// upside down, fills an edge's pixels by the rasterizer's rule on the edge's other side): a few
// hundred of the 76800.
TEST_F(RoomPixels, WindowWithoutTheSurfaceShowsTheSurfacesPicture)
{
    w.header.major_version = 1;
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) {
        GR_Draw_TriangleColour(0x0000FF, 0x00FF00, 0xFF0000, false, 10, 20.5f, 150, 20.5f, 80, 100.5f);
        GR_Draw_TriangleColour(0xFFFFFF, 0x00FFFF, 0xFF00FF, false, 170, 100.5f, 310, 100.5f, 240, 20.5f);
        GR_SetColour(0x00C0FF);
        GR_Draw_Rectangle(false, 20.5f, 140.5f, 120.5f, 200.5f);
        DrawAfterASurface(200.5f, 150.5f, 260.5f, 190.5f);
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}}));
    AddRoom(320, 240, 0x202020, true);
    ASSERT_TRUE(StartGame());
    std::vector<uint32_t> frames[2];
    for (bool surface : {true, false}) {
        g_AppSurface.enabled = surface;
        Frames(2);
        frames[surface] = gl_.Frame();
    }
    int differing = 0;
    for (size_t i = 0; i < frames[0].size(); i++)
        differing += frames[0][i] != frames[1][i] ? 1 : 0;
    EXPECT_LT(differing, 500);
    EXPECT_NE(gl_.Pixel(240, 40), 0x202020FFu);  // the right way up
    EXPECT_EQ(gl_.Pixel(240, 199), 0x202020FFu);
    EXPECT_EQ(gl_.Pixel(230, 170), 0xFF0000FFu);
}

// With the application surface off the room is drawn on the window in the window's own form:
// matrix_get(matrix_projection) in the Draw event gives the projection the window stage (pre-draw)
// has for the same rectangle, and a game shader that places its vertices in clip space itself puts
// clip space's top at the window's top. On the surface the projection is the surface's (y flipped,
// as on every surface), so what the engine's matrices place looks the same both ways, and clip
// space's top is the surface's last row: copied the right way up, it lands at the window's bottom.
TEST_F(RoomPixels, WithoutTheSurfaceTheWindowKeepsItsOwnForm)
{
    w.header.major_version = 1;
    datafile::ShaderRecord clip;
    clip.name = "sh_clip";
    clip.sources[2] = "#version 120\nattribute vec3 in_Position;\n"
                      "void main() { gl_Position = vec4(in_Position.xy, 0.0, 1.0); }\n";
    clip.sources[3] = "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    clip.attributes = {"in_Position"};
    w.AddShader(clip);
    static std::vector<double> projections[2];
    const auto projection = [](std::vector<double>& out) {
        Val m = Builtin_Call("matrix_get", {int(kMatrixProjection)});
        out.clear();
        for (int32_t k = 0; k < 16; k++)
            if (RValue* cell = rvalue_array_cell(&m.v, k))
                out.push_back(rvalue_real(cell));
    };
    const int32_t preDraw = Code("gml_Object_obj_box_Draw_76"), draw = Code("gml_Object_obj_box_Draw_0");
    TestCode_On(preDraw, [projection](QXObjectBase*, QXObjectBase*) { projection(projections[0]); });
    TestCode_On(draw, [projection](QXObjectBase*, QXObjectBase*) {
        projection(projections[1]);
        Builtin_Call("shader_set", {0});
        GR_Draw_Rectangle(false, -0.5f, 0.25f, 0.5f, 0.75f);  // clip space's upper half
        Builtin_Call("shader_reset", {});
        GR_SetColour(0x00FF00);
        GR_Draw_Rectangle(false, 10, 10, 29, 29);  // placed by the matrices: the window's top left
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 76, preDraw}, {datafile::kEvDraw, 0, draw}}));
    AddRoom(320, 240, 0x202020, true);
    ASSERT_TRUE(StartGame());
    const struct {
        bool surface;
        int clipTopRow, clipBottomRow;  // window rows of clip y 0.5 and -0.5
    } kCases[] = {{false, 60, 180}, {true, 180, 60}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.surface ? "on the surface" : "on the window");
        g_AppSurface.enabled = c.surface;
        Frames(2);
        ASSERT_EQ(projections[0].size(), 16u);
        ASSERT_EQ(projections[1].size(), 16u);
        EXPECT_EQ(projections[1][5], c.surface ? -projections[0][5] : projections[0][5]);
        if (!c.surface) {
            EXPECT_EQ(projections[1], projections[0]);
        }
        EXPECT_EQ(gl_.Pixel(160, c.clipTopRow), 0xFF0000FFu);
        EXPECT_EQ(gl_.Pixel(160, c.clipBottomRow), 0x202020FFu);
        EXPECT_EQ(gl_.Pixel(20, 20), 0x00FF00FFu);
        EXPECT_EQ(gl_.Pixel(20, 220), 0x202020FFu);
    }
}

// Two views side by side each show only what their own view drew: a rectangle view 0 draws into
// view 1's port (its viewport moved there), and a surface view 0 copies into the application
// surface there (a write outside every viewport), are cleared away by view 1's own clear.
TEST_F(RoomPixels, TiledViewsEachKeepTheirOwnClear)
{
    w.header.major_version = 1;
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    static int32_t stray = -1;
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) {
        if (g_RunState.viewCurrent != 0)
            return;
        GR_SetColour(0xFF0000);
        GR_Draw_Rectangle(false, 10, 10, 49, 49);
        GR_D3D_SetViewPort(160, 0, 160, 240);
        GR_SetColour(0x0000FF);
        GR_Draw_Rectangle(false, 0, 0, 159, 99);
        GR_D3D_SetViewPort(0, 0, 160, 240);
        if (stray < 0) {
            stray = GR_Surface_Create(32, 32, -1);
            GR_Surface_SetTarget(0, stray);
            GR_Clear(0xFFFF00FFu, 0, 1, 1.0f);
            GR_Surface_ResetTarget();
        }
        Builtin_Call("surface_copy", {GR_Surface_Application(), 200, 150, stray});
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}}));
    datafile::Room room;
    room.name = "rm";
    room.width = 320, room.height = 240, room.colour = 0x00FF00;
    room.views_enabled = true;
    room.views.resize(8);
    for (int v = 0; v < 2; v++) {
        datafile::RoomView& view = room.views[size_t(v)];
        view.visible = true;
        view.xview = 160 * v, view.wview = 160, view.hview = 240;
        view.xport = 160 * v, view.wport = 160, view.hport = 240;
    }
    room.instances.push_back(datafile::RoomInstance{});
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    Frames(2);
    EXPECT_EQ(gl_.Pixel(30, 30), 0x0000FFFFu);    // view 0's own drawing
    EXPECT_EQ(gl_.Pixel(100, 120), 0x00FF00FFu);  // view 0's clear
    EXPECT_EQ(gl_.Pixel(240, 50), 0x00FF00FFu);   // view 1's clear over view 0's stray rectangle
    EXPECT_EQ(gl_.Pixel(216, 166), 0x00FF00FFu);  // and over the surface view 0 copied there
    GR_Surface_Free(stray, false);
    stray = -1;
}

// In the GUI pass the GUI's scale outlives a surface: with a 160 x 120 GUI on the 320 x 240
// window, GUI (50, 50)-(59, 59) covers window 100..119 after the surface was reset.
TEST_F(RoomPixels, GuiScaleKeptAfterASurfaceInDrawGui)
{
    w.header.major_version = 1;
    const int32_t gui = Code("gml_Object_obj_box_Draw_64");
    TestCode_On(gui, [](QXObjectBase*, QXObjectBase*) {
        Builtin_Call("display_set_gui_size", {160, 120});
        DrawAfterASurface(50, 50, 59, 59);
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 64, gui}}));
    AddRoom(320, 240, 0x00FF00, true);
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(gl_.Pixel(101, 101), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(118, 118), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(55, 55), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(125, 110), 0x00FF00FFu);
}
