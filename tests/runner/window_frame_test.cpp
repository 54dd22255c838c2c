// Whole frames of a game on a real OpenGL context: the room's colour fills the window and an
// instance's draw event draws through the device where its position says, read back from the
// frame's pixels; the debug overlay's bars of the frame's phases; the -intel clears; the
// full-screen keys and full-screen switches made outside the engine; the About and Debug boxes.
#include "game_support.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/perf.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "core/clock.h"
#include "core/png_encode.h"
#include "graphics/window_state.h"
#include "object/instance.h"
#include "runner/command_line.h"
#include "runner/display_services.h"
#include "runner/main_tick.h"
#include "runner/runner_app.h"
#include "runner/runner_boxes.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "platform/window.h"
#include "support/builtin_calls.h"
#include "support/gl_offscreen.h"
#include "platform/application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

namespace {
constexpr uint32_t kTextureBinding2D = 0x8069;  // GL_TEXTURE_BINDING_2D

class WindowFrame : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!gl_.Open(320, 240))
            GTEST_SKIP() << gl_.why;
        Runner_UseWindowDisplay();
    }
    void TearDown() override
    {
        GR_Surface_FreeAll();  // the application surface, while the context is open
        Platform_Window_SetFullscreen(false);
        GameTest::TearDown();
    }
    // Adds an empty room of the window's size in a colour (0xBBGGRR).
    void AddWindowRoom(const char* name, uint32_t colour)
    {
        datafile::Room room;
        room.name = name;
        room.colour = colour;
        room.width = 320;
        room.height = 240;
        w.AddRoom(room);
    }
    // The full-screen keys in a game whose header has these option flags.
    void FullscreenKeys(uint32_t flags);
    GLOffscreen gl_;
};
}  // namespace

TEST_F(WindowFrame, RoomColourAndDrawEventPixels)
{
    const int32_t draw = Code("gml_Object_obj_box_Draw_0");
    TestCode_On(draw, [](QXObjectBase* self, QXObjectBase*) {
        const CInstance* box = static_cast<const CInstance*>(self);
        GR_D3D_SetViewPort(int32_t(box->i_x), int32_t(box->i_y), 16, 8);
        GR_Clear(0xFF0000FFu, 0, 1, 1.0f);  // red
    });
    w.AddObject(GameObject("obj_box", {{datafile::kEvDraw, 0, draw}}));
    datafile::Room room;
    room.name = "rm_colour";
    room.colour = 0x00FF00;  // green (0xBBGGRR)
    room.width = 320;        // the application surface the size of the window
    room.height = 240;
    datafile::RoomInstance box;
    box.object = 0;
    box.x = 40;
    box.y = 20;
    room.instances.push_back(box);
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(gl_.Pixel(0, 0), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(319, 239), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(40, 20), 0xFF0000FFu);   // the box's top-left corner, rows counted from the top
    EXPECT_EQ(gl_.Pixel(55, 27), 0xFF0000FFu);
    EXPECT_EQ(gl_.Pixel(56, 27), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(40, 28), 0x00FF00FFu);
    EXPECT_TRUE(GR_D3D_FlipRequested());
}

// A shown virtual key is drawn over the finished frame as a white rectangle at its GUI place
// (the GUI the window's size here); a hidden one is not.
TEST_F(WindowFrame, ShownVirtualKeysAreDrawn)
{
    AddWindowRoom("rm_keys", 0x00FF00);
    ASSERT_TRUE(StartGame());
    if (!IO_VirtualButtons())
        IO_Init();  // the input start of a full run makes the table
    const double shown = Builtin_Number(Builtin_Call("virtual_key_add", {100, 60, 40, 20, 65}));
    const double hidden = Builtin_Number(Builtin_Call("virtual_key_add", {10, 10, 20, 20, 66}));
    ASSERT_GT(shown, 0);
    ASSERT_GT(hidden, 0);
    Builtin_Call("virtual_key_show", {shown});
    Frames(1);
    EXPECT_EQ(gl_.Pixel(100, 60), 0xFFFFFFFFu);
    EXPECT_EQ(gl_.Pixel(139, 79), 0xFFFFFFFFu);
    EXPECT_EQ(gl_.Pixel(140, 70), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(15, 15), 0x00FF00FFu);
    Builtin_Call("virtual_key_hide", {shown});
    Frames(1);
    EXPECT_EQ(gl_.Pixel(110, 70), 0x00FF00FFu);
}

// The mouse phase fires nothing while the game window is not shown (it opens hidden and the
// splash shows it); window_get_visible says the same.
TEST_F(WindowFrame, NoMouseEventsWhileTheWindowIsHidden)
{
    const int32_t held = Code("gml_Object_obj_ear_Mouse_50");
    w.AddObject(GameObject("obj_ear", {{datafile::kEvMouse, 50, held}}));
    w.AddRoom(RoomWith({{0, 0, 0}}));
    ASSERT_TRUE(StartGame());
    IO_View_MouseButton(1, true);
    ClearRuns();
    Frames(1);
    EXPECT_EQ(Codes(), std::vector<int32_t>{});
    EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_visible", {})), 0);
    Platform_Window_Show();
    Frames(1);
    EXPECT_EQ(Codes(), std::vector<int32_t>{held});
    EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_visible", {})), 1);
    IO_View_MouseButton(1, false);
}

// The splash pass binds its own texture and then none, behind the texture module: with the
// runner's hooks installed, the texture a stage held before is bound again at its next use.
TEST_F(WindowFrame, TextureAfterTheSplashPassIsBoundAgain)
{
    Runner_InstallWindowHooks();
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const std::vector<uint8_t> png = Png_EncodeRGBA(white, 2, 2);
    ASSERT_TRUE(GLView_SetSplashData(png.data(), png.size()));
    Texture* t = Texture_CreateFromPixels(white, 2, 2, nullptr);
    ASSERT_NE(t, nullptr);
    Texture_SetStage(0, t);
    int32_t bound = -1;
    Platform_GL()->GetIntegerv(kTextureBinding2D, &bound);
    ASSERT_EQ(bound, t->glTexture);
    GLView_BeginRender(true);
    Texture_SetStage(0, t);  // the frame's first draw with the same texture
    Platform_GL()->GetIntegerv(kTextureBinding2D, &bound);
    EXPECT_EQ(bound, t->glTexture);
    GLView_EndRender(false);
    Texture_SetStage(0, nullptr);
    Texture_Free(t);
    GLView_Free();
    GLView_SetRenderTargetHooks(nullptr, nullptr);
    GLView_SetStateChangedHook(nullptr);
    GR_Surface_SetRoomHooks(nullptr);
    GR_Window_SetRoomHooks(nullptr);
}

// The OpenGL view's frame begin switches depth test, depth writes and blending on by itself. With
// the runner's hooks installed, a state the record holds off stays off on GL from the first draw
// of the frame on, although the drawing code's setting it off again changes nothing in the record.
TEST_F(WindowFrame, RenderStatesTheViewSetsFollowTheRecord)
{
    Runner_InstallWindowHooks();
    constexpr uint32_t kDepthWritemask = 0x0B72;  // GL_DEPTH_WRITEMASK
    const struct {
        int state;
        uint32_t capability;
    } kStates[] = {{kRSZTest, gl::kDepthTest}, {kRSZWrite, kDepthWritemask}, {kRSBlendEnable, gl::kBlend}};
    for (const auto& s : kStates)
        GPUState_SetState(s.state, 0);
    GPUState_Apply();
    for (int frame = 0; frame < 2; ++frame) {
        GLView_BeginRender(frame == 1);  // the second with the splash pass (no splash loaded)
        for (const auto& s : kStates)
            GPUState_SetState(s.state, 0);
        GPUState_Apply();  // what a draw's flush applies
        for (const auto& s : kStates) {
            uint8_t on = 1;
            Platform_GL()->GetBooleanv(s.capability, &on);
            EXPECT_EQ(on, 0) << "state " << s.state << ", frame " << frame;
        }
        GLView_EndRender(false);
    }
    GLView_SetRenderTargetHooks(nullptr, nullptr);
    GLView_SetStateChangedHook(nullptr);
    GR_Surface_SetRoomHooks(nullptr);
    GR_Window_SetRoomHooks(nullptr);
}

namespace {
// A clock that moves on at every reading, so that each phase of a frame takes time.
int64_t WindowFrameSteppingNow() { return GameTest::s_clock += 700; }
void WindowFrameSteppingSleep(int64_t micros) { GameTest::s_clock += micros; }
}  // namespace

// With show_debug_overlay on, the timing bar row over the finished frame shows the frame's
// phases in their colours: the wait that paced it, the collector, input, the update, drawing
// with the room's clear inside it, and scrolling.
TEST_F(WindowFrame, DebugOverlayBarsShowTheFramePhases)
{
    AddWindowRoom("rm_bars", 0x202020);
    ASSERT_TRUE(StartGame());
    Builtin_Call("show_debug_overlay", {1});
    Time_SetSource(WindowFrameSteppingNow, WindowFrameSteppingSleep);
    Frames(2);

    struct Bar {
        const char* name;
        uint32_t colour;  // 0xAABBGGRR
        int64_t start = -1, end = -1;
    };
    Bar bars[] = {{"TimingWait", 0xFF804040u}, {"Garbage Collector", 0xFF808080u}, {"IO&Tavo", 0xFF00FF00u},
                  {"Update", 0xFF0000FFu},     {"Draw", 0xFF00FFFFu},              {"Clear", 0xFF808080u},
                  {"Scroll", 0xFF008080u}};
    for (int32_t i = 0; i < GR_Perf_MarkerCount(); ++i) {
        const char* name;
        uint32_t colour;
        int64_t start, end;
        ASSERT_TRUE(GR_Perf_GetMarker(i, &name, &colour, &start, &end));
        for (Bar& b : bars)
            if (std::strcmp(b.name, name) == 0 && b.start < 0) {
                EXPECT_EQ(colour, b.colour) << name;
                b.start = start;
                b.end = end;
            }
    }
    for (const Bar& b : bars) {
        EXPECT_GE(b.start, 0) << b.name << " has no bar";
        EXPECT_GT(b.end, b.start) << b.name;
    }
    const int inOrder[] = {0, 1, 2, 3, 4, 6};  // the clear (5) lies inside the drawing (4)
    for (size_t k = 1; k < std::size(inOrder); ++k)
        EXPECT_GE(bars[inOrder[k]].start, bars[inOrder[k - 1]].end) << bars[inOrder[k]].name;
    EXPECT_GE(bars[5].start, bars[4].start);
    EXPECT_LE(bars[5].end, bars[4].end);

    // The bar row (rows 10 to 19; the fps line above it reaches row 15 at its left).
    std::set<uint32_t> row;
    for (int x = 0; x < 320; ++x)
        row.insert(gl_.Pixel(x, 18));
    for (const Bar& b : bars) {
        const uint32_t rgba = (b.colour & 0xFFu) << 24 | (b.colour & 0xFF00u) << 8 | (b.colour >> 8 & 0xFF00u) | 0xFFu;
        EXPECT_TRUE(row.count(rgba)) << b.name << " not in the bar row";
    }
    Time_SetSource(nullptr, nullptr);
    g_PerfOverlayFlags = 0;
}

// -intel turns the device's clears into drawn quads when the graphics start; without it they
// are GL clears again.
TEST_F(WindowFrame, IntelOptionSwitchesClearingToDrawing)
{
    const RunnerSettings saved = g_RunnerSettings;
    for (const bool intel : {true, false}) {
        g_RunnerSettings = RunnerSettings{};
        CommandLine_Parse(intel ? std::vector<std::string>{"-intel"} : std::vector<std::string>{});
        Runner_InitGraphics();
        EXPECT_EQ(g_GRDevice.drawToClear, intel);
        GR_Clear(0xFF0000FFu, 0, 1, 1.0f);
        EXPECT_EQ(gl_.Pixel(100, 100), 0xFF0000FFu) << intel;
        GR_Clear(0xFF00FF00u, 0, 1, 1.0f);
        EXPECT_EQ(gl_.Pixel(100, 100), 0x00FF00FFu) << intel;
    }
    g_RunnerSettings = saved;
}

namespace {
// A key-down event of the window.
SDL_Event FrameKeyDown(SDL_Scancode sc, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

// With header bit 0x80 the full-screen keys switch through the engine's own call: the window
// follows at the next frame and window_get_fullscreen says so; without the bit they do nothing
// (and go to the game).
void WindowFrame::FullscreenKeys(uint32_t flags)
{
    w.header.info_flags = flags;
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EngineSteps steps;
    steps.engine = Runner_EngineHooks();
    const bool allowed = flags & 0x80;
    const SDL_Event f11 = FrameKeyDown(SDL_SCANCODE_F11), altEnter = FrameKeyDown(SDL_SCANCODE_RETURN, KMOD_LALT);
    for (const SDL_Event* key : {&f11, &altEnter}) {
        const bool before = Platform_Window_IsFullscreen();
        EXPECT_EQ(Platform_HandleApplicationKey(steps, key), allowed);
        Frames(1);
        if (allowed && Platform_Window_IsFullscreen() == before)
            GTEST_SKIP() << "this video driver has no full screen";
        EXPECT_EQ(Platform_Window_IsFullscreen(), allowed ? !before : before);
        EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_fullscreen", {})), Platform_Window_IsFullscreen() ? 1 : 0);
    }
    EXPECT_FALSE(Platform_Window_IsFullscreen()) << "two switches: back to a window";
}
TEST_F(WindowFrame, FullscreenKeysWithTheHeaderBit) { FullscreenKeys(0x80); }
TEST_F(WindowFrame, FullscreenKeysWithoutTheHeaderBit) { FullscreenKeys(0); }

// A switch made outside the engine (the window manager's) shows in window_get_fullscreen at the
// next frame, and the next device reset keeps it instead of undoing it.
TEST_F(WindowFrame, FullscreenMadeOutsideTheEngineIsFollowed)
{
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_fullscreen", {})), 0);
    Platform_Window_SetFullscreen(true);
    if (!Platform_Window_IsFullscreen())
        GTEST_SKIP() << "this video driver has no full screen";
    Frames(1);
    EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_fullscreen", {})), 1);
    GR_Window_RequestReset();
    Frames(2);
    EXPECT_TRUE(Platform_Window_IsFullscreen()) << "the device reset kept the switch";
    Platform_Window_SetFullscreen(false);
    Frames(1);
    EXPECT_EQ(Builtin_Number(Builtin_Call("window_get_fullscreen", {})), 0);
}

namespace {
// A left press and release at a window point, through the runner's handler of input events.
void BoxClick(float x, float y)
{
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x);
        e.button.y = int(y);
        Runner_HandleInputEvent(&e);
    }
}
// Clicks button i of the open box.
void ClickBoxButton(int i)
{
    float box[4], buttons[5][4];
    ASSERT_GT(RunnerBoxes_Layout(box, buttons), i);
    BoxClick(buttons[i][0] + buttons[i][2] / 2, buttons[i][1] + buttons[i][3] / 2);
}
// A key going down (or its auto-repeat) or up, through the runner's handler of input events.
void BoxKey(SDL_Scancode sc, bool down, bool repeat = false)
{
    SDL_Event e = FrameKeyDown(sc);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.repeat = repeat ? 1 : 0;
    Runner_HandleInputEvent(&e);
}
// A pointer move to a window point, through the same handler.
void BoxMove(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Runner_HandleInputEvent(&e);
}
}  // namespace

// The About and Debug boxes are drawn in the game's window over its frames, and the game runs on
// under them (a desktop box froze it): their keys open them, a click on a button is the box's
// and every other click the game's; OK closes the About box; the Debug box's buttons pause the
// game (whose last frame then stays under the box), single-step it, run it again, close the box
// or stop the game through the close rule.
TEST_F(WindowFrame, AboutAndDebugBoxesDrawnOverTheRunningGame)
{
    const int32_t step = Code("gml_Object_obj_ticker_Step_0");
    w.AddObject(GameObject("obj_ticker", {{datafile::kEvStep, 0, step}}));
    datafile::Room room;
    room.name = "rm_boxes";
    room.colour = 0x00FF00;  // green
    room.width = 320;
    room.height = 240;
    datafile::RoomInstance ticker;
    ticker.object = 0;
    room.instances.push_back(ticker);
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    EngineSteps steps;
    steps.engine = Runner_EngineHooks();
    steps.state = kEngineRunning;
    const auto stepsRun = [&] {
        const std::vector<int32_t> codes = Codes();
        return std::count(codes.begin(), codes.end(), step);
    };
    const auto boxCorner = [] {
        float box[4], buttons[5][4];
        RunnerBoxes_Layout(box, buttons);
        return std::pair<int, int>{int(box[0]) + 2, int(box[1]) + 2};
    };

    const SDL_Event about = FrameKeyDown(SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_TRUE(Platform_HandleApplicationKey(steps, &about));
    ASSERT_EQ(RunnerBoxes_Open(), kRunnerBoxAbout);
    ClearRuns();
    Frames(2);
    EXPECT_EQ(stepsRun(), 2) << "the game runs under the box";
    const auto [bx, by] = boxCorner();
    EXPECT_EQ(gl_.Pixel(bx, by), 0x808080FFu);
    EXPECT_EQ(gl_.Pixel(4, 4), 0x00FF00FFu);
    BoxClick(4, 4);  // beside the box: the game's
    EXPECT_EQ(g_IoEvents.mouseReleasedBits & 1, 1);
    ClickBoxButton(0);  // OK
    EXPECT_EQ(RunnerBoxes_Open(), kRunnerBoxNone);
    Frames(1);
    EXPECT_EQ(gl_.Pixel(bx, by), 0x00FF00FFu);

    const SDL_Event debug = FrameKeyDown(SDL_SCANCODE_F12, KMOD_RCTRL | KMOD_RSHIFT);
    EXPECT_TRUE(Platform_HandleApplicationKey(steps, &debug));
    ASSERT_EQ(RunnerBoxes_Open(), kRunnerBoxDebug);
    Frames(1);
    ClickBoxButton(1);  // Pause
    EXPECT_TRUE(g_MainLoop.paused);
    g_GRDevice.gl->ClearColor(1, 0, 0, 1);  // the back buffer spoilt: the kept frame comes back
    g_GRDevice.gl->Clear(gl::kColorBufferBit);
    ClearRuns();
    Frames(2);
    EXPECT_EQ(stepsRun(), 0);
    EXPECT_EQ(gl_.Pixel(4, 4), 0x00FF00FFu);
    EXPECT_EQ(gl_.Pixel(boxCorner().first, boxCorner().second), 0x808080FFu);
    ClickBoxButton(2);  // Single step: one frame for the step machine to run
    EXPECT_TRUE(steps.singleStep);
    ClickBoxButton(0);  // Run
    EXPECT_FALSE(g_MainLoop.paused);
    Frames(1);
    EXPECT_EQ(stepsRun(), 1);
    ClickBoxButton(4);  // Close
    EXPECT_EQ(RunnerBoxes_Open(), kRunnerBoxNone);
    EXPECT_TRUE(Platform_HandleApplicationKey(steps, &debug));
    ClickBoxButton(3);  // Stop: the game ends at the machine's next step
    EXPECT_EQ(RunnerBoxes_Open(), kRunnerBoxNone);
    EXPECT_EQ(steps.state, kEngineTerminating);
}

// In a level the boxes close without the game's help: Return, keypad Enter and Escape close the
// open box (About's OK, Debug's Close) and the game sees no part of their presses (they jumped or
// chose in a menu, and the box stayed); the pointer is the box's while one is open (shown, never
// moved by the game's mouse camera, which held it at the window's centre, its moves not given to
// the game); and what was pressed while the Debug box held the game paused is not given to the
// game when Run is pressed (a click came then, at the Run button's place).
TEST_F(WindowFrame, BoxesTakeTheirKeysAndThePointerAndReplayNothing)
{
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EngineSteps steps;
    steps.engine = Runner_EngineHooks();
    steps.state = kEngineRunning;
    const SDL_Event about = FrameKeyDown(SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LSHIFT);
    const SDL_Event debug = FrameKeyDown(SDL_SCANCODE_F12, KMOD_RCTRL | KMOD_RSHIFT);
    IO_Init();  // the input start of a full run: the key map
    BoxMove(160, 120);
    Frames(1);
    const auto gameSaw = [](int32_t key) { return g_Io.keyDown[key] || g_Io.keyPressed[key] || g_Io.keyReleased[key]; };
    const struct {
        const SDL_Event* opens;
        SDL_Scancode key;
    } cases[] = {{&about, SDL_SCANCODE_RETURN}, {&about, SDL_SCANCODE_ESCAPE}, {&debug, SDL_SCANCODE_KP_ENTER},
                 {&debug, SDL_SCANCODE_ESCAPE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        ASSERT_TRUE(Platform_HandleApplicationKey(steps, c.opens));
        ASSERT_NE(RunnerBoxes_Open(), kRunnerBoxNone);
        EXPECT_TRUE(Platform_Window_PointerHeld());
        BoxMove(12, 34);  // toward the box: the game keeps the pointer where it had it
        Frames(1);
        EXPECT_EQ(g_Io.pointerX[0], 160);
        EXPECT_EQ(g_Io.pointerY[0], 120);
        BoxKey(c.key, true);
        EXPECT_EQ(RunnerBoxes_Open(), kRunnerBoxNone);
        EXPECT_FALSE(Platform_Window_PointerHeld());
        Frames(1);
        BoxKey(c.key, true, true);
        BoxKey(c.key, false);  // after the box closed: still the box's
        Frames(2);
        EXPECT_FALSE(gameSaw(13) || gameSaw(27));
    }
    BoxKey(SDL_SCANCODE_RETURN, true);  // with no box open: the game's again
    Frames(1);
    EXPECT_TRUE(g_Io.keyPressed[13]);
    BoxKey(SDL_SCANCODE_RETURN, false);
    Frames(1);

    // Paused by the Debug box: a click beside the box and a key pressed meanwhile are not given
    // to the game when it runs again.
    ASSERT_TRUE(Platform_HandleApplicationKey(steps, &debug));
    ClickBoxButton(1);  // Pause
    ASSERT_TRUE(g_MainLoop.paused);
    Frames(1);
    BoxClick(4, 4);
    BoxKey(SDL_SCANCODE_SPACE, true);
    BoxKey(SDL_SCANCODE_SPACE, false);
    ClickBoxButton(0);  // Run
    ASSERT_FALSE(g_MainLoop.paused);
    for (int frame = 0; frame < 2; frame++) {
        Frames(1);
        EXPECT_FALSE(g_Io.mousePressed[0] || g_Io.mouseReleased[0] || g_Io.mouseDown[0]) << frame;
        EXPECT_FALSE(gameSaw(32)) << frame;
    }
    BoxKey(SDL_SCANCODE_ESCAPE, true);
    BoxKey(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(RunnerBoxes_Open(), kRunnerBoxNone);
}
