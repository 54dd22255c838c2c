// The order in which a room is drawn, seen through a recording renderer: the stages of a frame,
// views, layers from the deepest, the legacy merge of instances, particle systems and tiles by
// depth, the drawing depths, the unbalanced surface stack, the tilemap fast path and scrolling.
#include "game_support.h"

#include "assets/background.h"
#include "core/rvalue.h"
#include "datafile/png.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/instance_builtins.h"
#include "runner/layer.h"
#include "runner/layer_draw.h"
#include "runner/room.h"
#include "runner/room_draw.h"
#include "runner/room_particles.h"
#include "runner/room_renderer.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/views.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The recorder's functions capture nothing, so what they record and the answers a test can change
// live in these file-level variables. SetUp resets the log, the target stack, the 3D flag and the
// vertex limit before each test; s_vertices and s_particleDepth keep their last values.
std::vector<std::string> s_log;
std::vector<int32_t> s_targets;
std::vector<uint8_t> s_vertices;
bool s_mode3D = false;
int32_t s_maxVertices = 16384;

// Appends a formatted entry.
template <typename... A>
void Log(const char* format, A... args)
{
    // An entry longer than 159 characters is cut off, since snprintf writes at most the buffer's
    // size with its terminator. The arguments go through C varargs, so their types must fit the
    // format: a float arrives as a double, which suits %g, and an int32_t suits %d.
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    s_log.push_back(text);
}

// The renderer that records instead of drawing.
RoomRenderer Recorder()
{
    // Starting from the default renderer keeps every entry that is not replaced below at its
    // default. A function added to RoomRenderer therefore goes unrecorded until it gets an
    // override here.
    RoomRenderer r = Room_DefaultRenderer();
    r.windowSize = [](int32_t* w, int32_t* h) { *w = 640, *h = 480; };
    r.setViewPort = [](int32_t x, int32_t y, int32_t w, int32_t h) { Log("viewport %d %d %d %d", x, y, w, h); };
    r.setView = [](float x, float y, float w, float h, float) { Log("view %g %g %g %g", x, y, w, h); };
    r.setViewCamera = [](float x, float y, float w, float h, float) { Log("camera view %g %g %g %g", x, y, w, h); };
    r.cameraBegin = [](int32_t id) {
        Log("camera begin %d", id);
        return true;
    };
    r.cameraEnd = [] { Log("camera end"); };
    // The mask drops the top byte, so expected entries hold six colour digits whatever alpha was
    // passed.
    r.clear = [](uint32_t c, uint32_t flags) { Log("clear %06x %u", c & 0xFFFFFF, flags); };
    // This entry starts with "window", so a filter on the prefix "clear" picks up the target
    // clears and leaves this one out.
    r.drawClear = [](uint32_t) { Log("window clear"); };
    r.windowColour = [] { return 0u; };
    r.setDepth = [](float z) { Log("depth %g", z); };
    r.flush = [] {};
    // Reader and both setters share one flag, so a mode set during drawing is read back as a real
    // renderer would report it.
    r.mode3D = [] { return s_mode3D; };
    r.setMode3DFlag = [](bool on) { s_mode3D = on; };
    r.setMode3D = [](bool on) { s_mode3D = on; };
    r.perspective = [] { return false; };
    r.setPerspective = [](bool) {};
    // Fixed bounds, whatever the view: the tilemap test's count of visible columns rests on this
    // width of 640.
    r.visibleBounds = [] { return RoomBounds{0, 0, 640, 480}; };
    r.setVisibleBounds = [](const RoomBounds&) {};
    // The stack remembers the id but the entry leaves it out, so expected lists say just "target"
    // and do not depend on which surface id was used.
    r.setTarget = [](int32_t id) {
        s_targets.push_back(id);
        Log("target");
        return true;
    };
    // A reset with nothing on the stack returns false and logs nothing, so each "reset" entry
    // stands for a target that was really popped.
    r.resetTarget = [] {
        if (s_targets.empty())
            return false;
        s_targets.pop_back();
        Log("reset");
        return true;
    };
    r.targetDepth = [] { return int32_t(s_targets.size()); };
    r.surfaceExists = [](int32_t) { return false; };
    // Every surface reports 640 x 480. The scales and offsets expected of the application surface
    // copy are worked out from this size.
    r.surfaceSize = [](int32_t, int32_t* w, int32_t* h) { *w = 640, *h = 480; };
    r.surfaceHasTexture = [](int32_t) { return true; };
    r.drawSurfaceStretched = [](int32_t, float x, float y, float w, float h) { Log("copy %g %g %g %g", x, y, w, h); };
    r.plainStates = [](bool pixelForPixel) { Log("plain %d", pixelForPixel ? 1 : 0); };
    r.restoreStates = [] {};
    r.setShader = [](int32_t s) { Log("shader %d", s); };
    r.resetShader = [] { Log("shader reset"); };
    r.setMatrices = [](const float*, const float*) {};
    r.drawSprite = [](int32_t s, int32_t f, float x, float y) { Log("sprite %d %d %g %g", s, f, x, y); };
    r.drawSpriteExt = [](int32_t s, int32_t f, float x, float y, float, float, float, uint32_t, float) {
        Log("sprite ext %d %d %g %g", s, f, x, y);
    };
    r.drawSpriteTiled = [](int32_t s, int32_t, bool, bool, uint32_t, float, float, float xs, float ys,
                           const RoomBounds&, float) { Log("tiled %d %g %g", s, xs, ys); };
    r.drawSpritePart = [](int32_t s, int32_t, uint32_t, float, float, float, float, float x, float y, float, float,
                          float) { Log("sprite part %d %g %g", s, x, y); };
    r.drawBackgroundTiled = [](int32_t b, bool, bool, uint32_t, float, float, float, float, const RoomBounds&, float) {
        Log("background %d", b);
    };
    r.drawBackgroundPart = [](int32_t b, uint32_t, float, float, float, float, float x, float y, float, float, float) {
        Log("tile %d %g %g", b, x, y);
    };
    r.drawBackgroundGeneral = [](int32_t b, float, float, float, float, float x, float y, float, float, float) {
        Log("tile general %d %g %g", b, x, y);
    };
    r.fillTarget = [](uint32_t c) { Log("fill %08x", c); };
    // Each reservation resizes and zeroes the one shared buffer, at 24 bytes a vertex. Only the
    // latest reservation can be read back, and a pointer from an earlier one must not be used
    // after the next call.
    r.reserveVertices = [](void*, int32_t n) -> void* {
        Log("reserve %d", n);
        s_vertices.assign(size_t(n) * 24, 0);
        return s_vertices.data();
    };
    r.unreserveVertices = [](int32_t n) { Log("unreserve %d", n); };
    // Read from a variable at each call, so a test can shrink the limit between two frames and
    // force the drawing into chunks.
    r.maxVertices = [] { return s_maxVertices; };
    r.setCullingOff = [](bool off) { Log("culling %s", off ? "off" : "on"); };
    return r;
}

// Particle systems at one depth, drawn on request.
float s_particleDepth = 0;
RoomParticles Particles()
{
    RoomParticles p{};
    p.highestDepth = [] { return s_particleDepth; };
    // Whatever depth is asked about, the next one lies far below the depths these tests use, so
    // the particles take part in the merge at s_particleDepth alone.
    p.nextDepth = [](float) { return -2e9f; };
    p.drawAtDepth = [](float d) { Log("particles %g", d); };
    p.drawSystem = [](int32_t s) { Log("particle system %d", s); };
    return p;
}

// The fixture swaps in the recorder once the base game is set up and takes it out before the base
// is torn down. Tests build a room in w, call StartGame, then DrawOnce, and compare a filtered log
// with the expected entries.
class RoomDraw : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        s_log.clear();
        s_targets.clear();
        s_mode3D = false;
        s_maxVertices = 16384;
        // Room_SetRenderer is given a pointer, so the recorder must outlive SetUp. A static does,
        // and is built only once for all tests; a plain local would be gone by the time the test
        // body draws.
        static const RoomRenderer recorder = Recorder();
        Room_SetRenderer(&recorder);
    }
    void TearDown() override
    {
        Room_SetRenderer(nullptr);
        // The legacy merge test installs a table that is a local of its body, already destroyed by
        // now, so the pointer has to be dropped before the base class tears the game down.
        Room_SetParticles(nullptr);
        GameTest::TearDown();
    }
    // An object whose events of the given draw subtypes log "event <subtype>".
    int32_t DrawObject(const std::string& name, std::vector<int32_t> subtypes, int32_t depth = 0)
    {
        // Every subtype gets its own code, named from the object and the subtype, such as
        // "obj_all_Draw_0". The surface stack test asks for that same name to attach its own
        // handler, so the naming pattern must stay in step with it.
        std::vector<datafile::ObjectEvent> events;
        for (int32_t sub : subtypes) {
            const int32_t code = Code(name + "_Draw_" + std::to_string(sub));
            // sub is captured by value because the handler runs long after this loop has ended.
            // The entry also carries the instance id and the current view, as in "event 72 100001
            // view 1", so one log shows who drew, at which stage and in which view.
            TestCode_On(code, [sub](QXObjectBase* self, QXObjectBase*) {
                Log("event %d %d view %d", sub, static_cast<CInstance*>(self)->i_id, g_RunState.viewCurrent);
            });
            events.push_back({datafile::kEvDraw, sub, code});
        }
        return w.AddObject(GameObject(name, events, false, depth));
    }
    // The log entries that start with a prefix.
    static std::vector<std::string> Only(const std::vector<std::string>& prefixes)
    {
        // Entries keep the order of the log, not that of the prefixes, and the break adds an entry
        // once even if several prefixes fit. The match is purely textual: "depth 1" also takes
        // "depth 100" and "depth 11000".
        std::vector<std::string> out;
        for (const std::string& e : s_log)
            for (const std::string& p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }
    static bool Has(const std::string& entry)
    {
        // Compares whole entries, unlike Only, so the id and the view must be given as well.
        for (const std::string& e : s_log)
            if (e == entry)
                return true;
        return false;
    }
    // One frame's drawing, logged afresh.
    void DrawOnce()
    {
        // Clearing first drops what starting the game or an earlier frame logged, so the expected
        // lists describe a single frame.
        s_log.clear();
        Room_Draw();
    }
    datafile::RoomInstance At(int32_t object, int32_t x, int32_t y, int32_t id)
    {
        // The layer name stays unset here. Tests with layers fill it in afterwards and also list
        // the id in the layer's instance_ids.
        datafile::RoomInstance i;
        i.object = object, i.x = x, i.y = y, i.id = id;
        return i;
    }
    // A room with one layer ("Front", id 5, scrolling by hspeed) holding instance 100001 of object.
    datafile::Room FrontLayerRoom(int32_t object, float hspeed = 0)
    {
        datafile::Room room;
        room.name = "rm";
        datafile::Layer front;
        // The id 100001 here must match the instance pushed below, and tests pass the layer id 5
        // on to Layer_FindById and Command_InstanceCreateLayer.
        front.name = "Front", front.id = 5, front.hspeed = hspeed, front.instance_ids = {100001};
        room.layers = {front};
        room.instances.push_back(At(object, 0, 0, 100001));
        room.instances.back().layer = "Front";
        return room;
    }
};
}  // namespace

TEST_F(RoomDraw, StagesOfAFrameWithoutViews)
{
    // The tests that set version 1 have rooms without layers, where instances, particles and tiles
    // are merged by their own depths.
    w.header.major_version = 1;
    const int32_t obj = DrawObject("obj_all", {76, 72, 0, 73, 77, 74, 64, 75});
    datafile::Room room;
    room.name = "rm";
    room.instances.push_back(At(obj, 10, 20, 100001));
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    DrawOnce();
    // Event 76 comes before the surface is set as target, and 72, 0 and 73 fall between "target"
    // and "reset", so they draw onto the surface. Event 77 runs after the reset but before the
    // copy, and 74, 64 and 75 draw on top of the copied picture.
    const std::vector<std::string> expected = {
        "event 76 100001 view 0", "target", "clear c0c0c0 7", "event 72 100001 view 0", "event 0 100001 view 0",
        "event 73 100001 view 0", "reset", "event 77 100001 view 0", "copy 0 0 640 480",
        "event 74 100001 view 0", "event 64 100001 view 0", "event 75 100001 view 0"};
    EXPECT_EQ(Only({"event", "target", "reset", "copy", "clear"}), expected);
    EXPECT_EQ(g_RunState.viewCurrent, 0);
}

// The copy of the 640 x 480 surface is point-sampled exactly when it lands pixel for pixel.
TEST_F(RoomDraw, ApplicationSurfaceCopyIsPointSampledOnlyPixelForPixel)
{
    struct Case {
        int32_t x, y, w, h;
        bool keepAspect;
        const char* copy;
        const char* plain;
    };
    // Keeping the aspect uses the smaller of the two scales and centres the rest. For 640 x 600
    // the scales are 1 and 1.25, so the copy stays 640 x 480 and starts at y = (600 - 480) / 2 =
    // 60. For 641 x 480 the scale is 1 too, but x = 0.5 is off the pixel grid, hence "plain 0".
    const Case cases[] = {
        {0, 0, 640, 480, false, "copy 0 0 640 480", "plain 1"},
        {10, 20, 640, 480, false, "copy 10 20 640 480", "plain 1"},
        {0, 0, 1280, 960, false, "copy 0 0 1280 960", "plain 0"},
        {0, 0, 640, 600, true, "copy 0 60 640 480", "plain 1"},
        {0, 0, 800, 480, true, "copy 80 0 640 480", "plain 1"},
        {0, 0, 641, 480, true, "copy 0.5 0 640 480", "plain 0"},
        {0, 0, 1024, 768, true, "copy 0 0 1024 768", "plain 0"},
    };
    for (const Case& c : cases) {
        s_log.clear();
        Room_DrawApplicationSurface(1, c.x, c.y, c.w, c.h, c.keepAspect, true);
        // The whole log is compared, so this also checks that the states are set before the copy
        // and that nothing else is recorded.
        EXPECT_EQ(s_log, (std::vector<std::string>{c.plain, c.copy})) << c.copy;
    }
    s_log.clear();
    Room_DrawApplicationSurface(1, 0, 0, 640, 480, false, false);  // no state change asked for
    EXPECT_EQ(s_log, std::vector<std::string>{"copy 0 0 640 480"});
}

// Three kinds of element share depth 0 here, which pins down how ties are broken as well as the
// order from deep to near.
TEST_F(RoomDraw, LegacyMergeByDepthAndTheDeepestDrawingDepth)
{
    w.header.major_version = 1;
    datafile::Background bg;
    bg.name = "bg_tiles";
    w.AddBackground(bg);
    const int32_t near = DrawObject("obj_near", {0}, 0);
    // Added to the room second, yet expected first because 20000 is deeper than 0. The depth
    // handed to the renderer is 11000, not 20000, so sorting uses the object's depth and drawing a
    // limited one.
    const int32_t deep = DrawObject("obj_deep", {0}, 20000);
    datafile::Room room;
    room.name = "rm";
    room.instances.push_back(At(near, 0, 0, 100001));
    room.instances.push_back(At(deep, 0, 0, 100002));
    datafile::Tile tile;
    tile.background = 0, tile.width = 16, tile.height = 16, tile.depth = 0;
    room.tiles.push_back(tile);
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    // Set explicitly because SetUp does not reset it.
    s_particleDepth = 0;
    const RoomParticles particles = Particles();
    Room_SetParticles(&particles);
    DrawOnce();
    // The deep instance at drawing depth 11000; at depth 0 the instance, the particle system,
    // then the tile.
    const std::vector<std::string> expected = {"depth 11000",          "event 0 100002 view 0", "depth 0",
                                               "event 0 100001 view 0", "depth 0",               "particles 0",
                                               "depth 0",              "tile 0 0 0",
                                               "depth 0"};  // the last one: the GUI stage's
    EXPECT_EQ(Only({"event 0", "depth 0", "depth 11000", "particles", "tile"}), expected);
}

TEST_F(RoomDraw, ViewsDrawnInTurnAndNoneVisibleDrawsNoViewEvents)
{
    w.header.major_version = 1;
    const int32_t obj = DrawObject("obj_all", {72, 73, 77});
    datafile::Room room;
    room.name = "rm";
    room.views_enabled = true;
    // Eight views exist but none is visible yet. The first frame thus shows the loop running
    // through to index 7 without performing events 72 or 73.
    room.views.resize(8);
    room.instances.push_back(At(obj, 0, 0, 100001));
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    DrawOnce();
    // Post-draw still sees the last view index; it is 0 again once drawing ends.
    EXPECT_EQ(Only({"event"}), std::vector<std::string>{"event 77 100001 view 7"});
    EXPECT_EQ(g_RunState.viewCurrent, 0);

    CRoom* live = Run_Room();
    for (int v : {1, 3}) {
        live->views[v].visible = true;
        live->views[v].xview = float(100 * v);
        // View 1 gets its port at x = 0 and view 3 at x = 320, so the two lie side by side in a
        // box of 640 x 240.
        live->views[v].xport = 320 * (v == 3);
        live->views[v].wport = 320;
        live->views[v].hport = 240;
    }
    g_RunState.applicationSurfaceWidth = 640;
    g_RunState.applicationSurfaceHeight = 480;
    DrawOnce();
    // The ports scaled by the surface over the ports' box: 640 x 480 over 640 x 240.
    const std::vector<std::string> expected = {"viewport 0 0 320 480",   "view 100 0 640 480", "event 72 100001 view 1",
                                               "event 73 100001 view 1", "viewport 320 0 320 480",
                                               "view 300 0 640 480",     "event 72 100001 view 3",
                                               "event 73 100001 view 3"};
    EXPECT_EQ(Only({"viewport 0 0 320", "viewport 320", "view 100", "view 300", "event 72", "event 73"}), expected);
    // Each view clears its own port, whether the ports tile the surface or overlap.
    EXPECT_EQ(Only({"clear", "viewport 0 0 3", "viewport 3"}),
              (std::vector<std::string>{"viewport 0 0 320 480", "clear c0c0c0 7", "viewport 320 0 320 480", "clear c0c0c0 7"}));
    // The ports now overlap and their box is 620 wide, so the horizontal scale is 640 / 620, about
    // 1.032. Width 320 becomes 330.3 and x = 300 becomes 309.7, logged as 330 and 309 because the
    // fractions are cut off. The vertical scale stays 480 / 240 = 2.
    live->views[3].xport = 300;
    DrawOnce();
    EXPECT_EQ(Only({"clear", "viewport 0 0 3", "viewport 3"}),
              (std::vector<std::string>{"viewport 0 0 330 480", "clear c0c0c0 7", "viewport 309 0 330 480", "clear c0c0c0 7"}));
}

TEST_F(RoomDraw, LayersFromTheDeepestWithCamerasAndBackgroundFill)
{
    const int32_t a = DrawObject("obj_a", {0, 72});
    const int32_t b = DrawObject("obj_b", {0, 72});
    datafile::Room room;
    room.name = "rm";
    room.views_enabled = true;
    room.views.resize(1);
    room.views[0].visible = true;
    datafile::Layer front, middle, back;
    front.name = "Front", front.depth = 0, front.instance_ids = {100001};
    middle.name = "Middle", middle.depth = 100, middle.instance_ids = {100002};
    back.name = "Back", back.type = datafile::kLayerBackground, back.depth = 200;
    back.background.colour = 0x80000080;  // blend 0x000080, alpha byte in the top bits of the colour
    // The layers are listed from the front backwards, so drawing them in list order would fail the
    // expectations below.
    room.layers = {front, middle, back};
    room.instances.push_back(At(a, 0, 0, 100001));
    room.instances.push_back(At(b, 0, 0, 100002));
    room.instances.back().layer = "Middle";
    room.instances.front().layer = "Front";
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    DrawOnce();
    // The camera entries must enclose all the layer drawing: the first of these entries has to be
    // a camera begin and the last a camera end.
    std::vector<std::string> seen = Only({"camera begin", "camera end", "event 0", "fill", "depth 1", "depth 2"});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().rfind("camera begin", 0), 0u);
    EXPECT_EQ(seen.back(), "camera end");
    // Each layer's depth must be set before its content is drawn: 200 and then the fill, 100 and
    // then instance 100002. The front layer's own depth entry is not among the prefixes, so only
    // its event is checked, last.
    const std::vector<std::string> order = Only({"event 0", "fill", "depth 100", "depth 200"});
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], "depth 200");
    EXPECT_EQ(order[1].substr(0, 5), "fill ");
    EXPECT_EQ(order[2], "depth 100");
    EXPECT_EQ(order[3], "event 0 100002 view 0");
    EXPECT_EQ(order[4], "event 0 100001 view 0");
}

TEST_F(RoomDraw, UnbalancedSurfaceStackIsReportedOnceAndMended)
{
    w.header.major_version = 1;
    const int32_t obj = DrawObject("obj_all", {0, 64});
    const int32_t code = Code("obj_all_Draw_0");
    bool leave = true;
    // leave is captured by reference, so clearing it later changes what the handler does without
    // attaching a new one. The handler may run only while this test body is alive.
    TestCode_On(code, [&leave](QXObjectBase*, QXObjectBase*) {
        if (leave)
            Room_Renderer().setTarget(7);  // as surface_set_target without the reset
    });
    datafile::Room room;
    room.name = "rm";
    room.instances.push_back(At(obj, 0, 0, 100001));
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    ErrorCapture errors;
    DrawOnce();
    EXPECT_TRUE(errors.Contains("Unbalanced surface stack. You MUST use surface_reset_target() for each set."));
    // In a frame with a leftover target neither the copy nor the GUI event 64 takes place, but the
    // target stack is still emptied before drawing returns.
    EXPECT_FALSE(Has("event 64 100001 view 0"));
    EXPECT_FALSE(Has("copy 0 0 640 480"));
    EXPECT_TRUE(s_targets.empty());
    const size_t reports = errors.count();
    DrawOnce();  // the same fault the next frame: not reported again, the stack mended again
    EXPECT_EQ(errors.count(), reports);
    EXPECT_TRUE(s_targets.empty());
    // With the handler balanced, event 64 is performed again, so the earlier fault does not switch
    // off later frames.
    leave = false;
    DrawOnce();
    EXPECT_TRUE(Has("event 64 100001 view 0"));
    EXPECT_TRUE(s_targets.empty());
}

TEST_F(RoomDraw, CursorDrawnWithoutCullingAfterTheGui)
{
    w.header.major_version = 1;
    datafile::Sprite s;
    s.name = "spr_cursor";
    s.width = s.height = 4;
    s.frames = {};
    w.AddSprite(s);
    datafile::Room room;
    room.name = "rm";
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    g_RunState.cursorSprite = 0;
    // The cursor's frame follows this counter: a value of 3 is expected as frame 3 in the "sprite
    // ext" entry, drawn between culling going off and coming back on.
    g_RunState.frameCounter = 3;
    DrawOnce();
    const std::vector<std::string> expected = {"culling off", "sprite ext 0 3 0 0", "culling on"};
    EXPECT_EQ(Only({"culling", "sprite ext"}), expected);
    // The run state is global, so the cursor is removed again rather than left set after the test.
    g_RunState.cursorSprite = -1;
}

TEST_F(RoomDraw, FrameOfAPlainOrScaledSpriteOnALayer)
{
    datafile::Sprite s;
    s.name = "spr";
    s.width = s.height = 4;
    s.collision_kind = 0;
    s.frames = {-1, -1};
    w.AddSprite(s);
    datafile::Object o = GameObject("obj_plain", {});
    o.sprite = 0;
    const int32_t obj = w.AddObject(o);
    datafile::Room room;
    room.name = "rm";
    datafile::Layer layer;
    layer.name = "Things", layer.id = 7, layer.instance_ids = {100001, 100002};
    room.layers = {layer};
    room.instances.push_back(At(obj, 5, 6, 100001));
    room.instances.push_back(At(obj, 8, 9, 100002));
    room.instances[0].layer = room.instances[1].layer = "Things";
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    // A negative fraction is needed to tell the two roundings apart: -0.5 floors to -1 but
    // truncates to 0, while for positive values both give the same frame.
    Instance(100001)->i_imageindex = -0.5f;
    Instance(100002)->i_imageindex = -0.5f;
    // The scale is the only drawing difference between the two instances besides position, and it
    // is what sends this one through drawSpriteExt.
    Instance(100002)->i_imagescalex = 2;
    DrawOnce();
    // Floor for the plain draw, truncation for the scaled one.
    const std::vector<std::string> expected = {"sprite 0 -1 5 6", "sprite ext 0 0 8 9"};
    EXPECT_EQ(Only({"sprite"}), expected);
}

TEST_F(RoomDraw, TilemapFastPathVisitsOnlyVisibleColumnsInChunks)
{
    // One page of 32 x 16 holds the tileset's two tiles of 16 x 16 side by side.
    w.AddTexturePage({datafile::Png_Solid(32, 16, 0xFFFFFFFF)});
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
    datafile::Layer map;
    map.name = "Tiles", map.type = datafile::kLayerTilemap, map.tileset = 0, map.width = 1000, map.height = 1;
    map.cells.assign(1000, 1);
    // The cell value is not zero, so counting it as empty must depend on its tile index bits
    // rather than on the whole value.
    map.cells[3] = 0x00080000;  // only bit 19: empty
    room.layers = {map};
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    // A tile takes six vertices, so 64 leave room for ten whole tiles, or 60 vertices. Columns 0
    // to 40 meet the bounds, as column 40 starts exactly at x = 640. Without the empty column 3
    // that makes 40 tiles, which fill four chunks exactly, so nothing is given back.
    s_maxVertices = 64;  // ten tiles a chunk
    DrawOnce();
    // 41 columns meet the 640-wide bounds; one of them is empty: 40 tiles in four chunks.
    const std::vector<std::string> expected = {"reserve 60", "reserve 60", "reserve 60", "reserve 60"};
    EXPECT_EQ(Only({"reserve", "unreserve"}), expected);
    s_maxVertices = 600;
    DrawOnce();
    // All 40 tiles now fit in one reservation. They use 240 of its 600 vertices, and the other 360
    // are handed back.
    EXPECT_EQ(Only({"reserve", "unreserve"}), (std::vector<std::string>{"reserve 600", "unreserve 360"}));
    // draw_tile's drawing: one tile of six vertices; the empty index draws nothing.
    s_log.clear();
    Layer_DrawTile(0, 1, 5, 10, 20, 0);
    // The value has a high bit set but a tile index of 0, so nothing may be reserved. That also
    // leaves the buffer of the call before intact for the position checks below.
    Layer_DrawTile(0, 0x10000000, 0, 10, 20, 0);
    EXPECT_EQ(Only({"reserve"}), std::vector<std::string>{"reserve 6"});
    // The position is at the start of each vertex, so the first two floats are the x and y of the
    // tile's first corner, the 10 and 20 passed in.
    const float* v = reinterpret_cast<const float*>(s_vertices.data());
    EXPECT_FLOAT_EQ(v[0], 10);
    EXPECT_FLOAT_EQ(v[1], 20);
}

TEST_F(RoomDraw, ScrollingLayersAndLegacyBackgrounds)
{
    datafile::Room room{};
    room.name = "rm";
    datafile::Layer layer;
    layer.name = "Moving", layer.id = 3, layer.hspeed = 2, layer.vspeed = -1;
    room.layers = {layer};
    room.backgrounds.resize(1);
    room.backgrounds[0].hspeed = 3;
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    CRoom* live = Run_Room();
    const CLayer* moving = Layer_FindById(&live->layers, 3);
    ASSERT_NE(moving, nullptr);
    // Layers are scrolled twice and backgrounds once: 2 * 2 = 4 and 2 * -1 = -2 for the layer, 3
    // for the background. The two calls are separate, so neither moves the other's items.
    Room_ScrollLayers();
    Room_ScrollLayers();
    Room_ScrollBackgrounds();
    EXPECT_FLOAT_EQ(moving->x, 4);
    EXPECT_FLOAT_EQ(moving->y, -2);
    EXPECT_FLOAT_EQ(live->backgrounds[0].x, 3);  // invisible backgrounds move too
}

// The pre-draw walk passes over a layer's instances while no object that handles the event has
// an instance; one made after such a frame performs it in the next.
TEST_F(RoomDraw, PreDrawOfAnInstanceMadeAfterAFrameWithoutPerformers)
{
    const int32_t plain = DrawObject("obj_plain", {});
    const int32_t pre = DrawObject("obj_pre", {76});
    w.AddRoom(FrontLayerRoom(plain));
    ASSERT_TRUE(StartGame());
    // This frame must come first: it is drawn while obj_pre has no instance, and the instance made
    // afterwards must still be noticed.
    DrawOnce();
    EXPECT_TRUE(Only({"event 76"}).empty());
    CInstance* made = Command_InstanceCreateLayer(pre, 5, 0, 0);
    ASSERT_NE(made, nullptr);
    DrawOnce();
    EXPECT_EQ(Only({"event 76"}), std::vector<std::string>{"event 76 " + std::to_string(made->i_id) + " view 0"});
}

// A layer of instances scrolls by its speeds; an element of another kind on it still animates.
TEST_F(RoomDraw, SpriteElementAmongInstancesAnimates)
{
    UseBoxSprite(w);
    const int32_t plain = DrawObject("obj_plain", {});
    w.AddRoom(FrontLayerRoom(plain, 1));
    ASSERT_TRUE(StartGame());
    CLayer* layer = Layer_FindById(&Run_Room()->layers, 5);
    ASSERT_NE(layer, nullptr);
    // Scrolling once before the element exists covers a layer that has held only instances so far
    // and gets its first element of another kind later.
    Room_ScrollLayers();
    EXPECT_FLOAT_EQ(layer->x, 1);
    CLayerSpriteElement* s = Layer_NewSpriteElement();
    // With this speed type the index grows by imageSpeed at each scroll, so two scrolls give 2 *
    // 0.25 = 0.5. The layer has moved three times by then, hence x = 3.
    s->sprite = 0, s->imageSpeed = 0.25f, s->speedType = 1;
    Layer_PushBack(layer, s);
    Room_ScrollLayers();
    Room_ScrollLayers();
    EXPECT_FLOAT_EQ(s->imageIndex, 0.5f);
    EXPECT_FLOAT_EQ(layer->x, 3);
}

// An instance changed during drawing into an object whose other instances are none performs
// that object's later draw events in the same frame (its object takes it in only afterwards).
TEST_F(RoomDraw, InstanceChangedDuringDrawingPerformsItsNewObjectsEvents)
{
    const int32_t changer = Code("changer");
    const int32_t b = DrawObject("obj_b", {73});
    // The change happens in event 72, which comes before 73 in the frame, so the new object's
    // event 73 is still ahead. obj_b has no instance in the room until then.
    const int32_t a = w.AddObject(GameObject("obj_a", {{datafile::kEvDraw, 72, changer}}));
    TestCode_On(changer, [b](QXObjectBase* self, QXObjectBase*) {
        Command_InstanceChange(static_cast<CInstance*>(self), b, false);
    });
    w.AddRoom(FrontLayerRoom(a));
    ASSERT_TRUE(StartGame());
    DrawOnce();
    EXPECT_EQ(Only({"event 73"}), std::vector<std::string>{"event 73 100001 view 0"});
}

// A layer of instances without sprites or draw events is passed over in drawing; an instance
// given a sprite, made with one, re-activated with one, or made of an object with a draw event
// in a step after such frames is drawn in that frame.
TEST_F(RoomDraw, InstancesGivenSomethingToDrawAfterFramesWithoutAreDrawnInTheirFrame)
{
    // Statics can be used in the handler without being captured, and s_made is still readable for
    // the expected list after the last frame. The counter is set to 0 because a static keeps its
    // value if the test is run again.
    static int s_steps;
    static CInstance* s_made;
    s_steps = 0;
    UseBoxSprite(w);
    const int32_t step = Code("step");
    // Only instance 100001 has this step event, so the counter goes up once a frame and each case
    // below belongs to the frame of the same number.
    const int32_t plain = w.AddObject(GameObject("obj_plain", {{datafile::kEvStep, 0, step}}));
    datafile::Object sprited = GameObject("obj_sprited", {});
    sprited.sprite = 0;
    const int32_t withSprite = w.AddObject(sprited);
    const int32_t drawer = DrawObject("obj_drawer", {0});
    datafile::Room room = FrontLayerRoom(plain);
    room.layers[0].instance_ids.push_back(100002);
    room.instances.push_back(At(withSprite, 40, 0, 100002));
    room.instances.back().layer = "Front";
    w.AddRoom(room);
    TestCode_On(step, [withSprite, drawer](QXObjectBase* self, QXObjectBase*) {
        CInstance* i = static_cast<CInstance*>(self);
        switch (++s_steps) {
        case 2: Command_SetSprite(i, 0); break;
        case 3: CInstance::SetSprite(i, -1); break;  // sprite_index = -1
        case 4: s_made = Command_InstanceCreateLayer(withSprite, 5, 20, 0); break;
        case 5: Command_InstanceDestroy(s_made); break;
        // Passing false brings the instance back into drawing and true takes it out, as the
        // expected entries for frames 6 and 7 show.
        case 6: Instance_SetActivation(InstanceIdMap_Find(100002), false); break;
        case 7: Instance_SetActivation(InstanceIdMap_Find(100002), true); break;
        case 8: s_made = Command_InstanceCreateLayer(drawer, 5, 0, 0); break;
        }
    });
    ASSERT_TRUE(StartGame());
    // Instance 100002 already has a sprite, so it is taken out before the first frame. Otherwise
    // frame 1 would log it at x = 40 and the layer would not start with nothing to draw.
    Instance_SetActivation(Instance(100002), true);
    std::vector<std::vector<std::string>> drawn;
    for (int frame = 1; frame <= 8; frame++) {
        // Cleared before the step rather than just before drawing, as Frames runs both.
        s_log.clear();
        Frames(1);
        drawn.push_back(Only({"sprite", "event 0"}));
    }
    using Entries = std::vector<std::string>;
    // Each frame that draws follows one that draws nothing, so every way of gaining something to
    // draw is tried on a layer that was just passed over. By now s_made is the instance made in
    // step 8, not the one destroyed in step 5.
    const std::vector<Entries> expected = {
        {}, {"sprite 0 0 0 0"}, {}, {"sprite 0 0 20 0"}, {}, {"sprite 0 0 40 0"}, {},
        {"event 0 " + std::to_string(s_made->i_id) + " view 0"}};
    EXPECT_EQ(drawn, expected);
}
