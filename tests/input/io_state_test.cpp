// tests/input/io_state_test.cpp: the frame input state from synthetic SDL events: edges between
// frames, the typed text and its cap, the key map, the scancode table, recording and playback.
#include "input/io_state.h"
#include "input/io_view.h"
#include "platform/input_events.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {
// A key event of a scancode.
SDL_Event Key(bool down, SDL_Scancode sc, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// A text event.
SDL_Event Text(const char* t)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
}
void Send(const SDL_Event& e) { IO_View_HandleEvent(&e); }

struct IoState : ::testing::Test {
    void SetUp() override
    {
        IO_SetRecording(nullptr, false, false);
        IO_Init();
        Platform_Input_Reset();
    }
    void TearDown() override { IO_End(); }
};
}  // namespace

// A key tapped between two frames (down and up before the next frame) reads pressed and held in
// that frame, the key of keyboard_key, and released in the next, so code that tests held or waits
// for a release after a press sees it; held keys report pressed in their first frame only.
TEST_F(IoState, ATapBetweenFramesIsHeldOneFrameThenReleased)
{
    Send(Key(true, SDL_SCANCODE_A));
    Send(Key(false, SDL_SCANCODE_A));
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(65));
    EXPECT_TRUE(IO_KeyDown(65));
    EXPECT_FALSE(IO_KeyReleased(65));
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    Send(Key(true, SDL_SCANCODE_B));
    IO_Update();
    EXPECT_TRUE(IO_KeyReleased(65));
    EXPECT_FALSE(IO_KeyDown(65));
    EXPECT_FALSE(IO_KeyPressed(65));
    Send(Key(true, SDL_SCANCODE_B, true));  // auto-repeat
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(66));
    EXPECT_FALSE(IO_KeyPressed(66));
    EXPECT_FALSE(IO_KeyReleased(65));
    // Up and down again between frames: held throughout, both edges.
    Send(Key(false, SDL_SCANCODE_B));
    Send(Key(true, SDL_SCANCODE_B));
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(66));
    EXPECT_TRUE(IO_KeyPressed(66));
    EXPECT_TRUE(IO_KeyReleased(66));
    // A tap whose release is due when the input is cleared (a room start) leaves no edge.
    Send(Key(true, SDL_SCANCODE_C));
    Send(Key(false, SDL_SCANCODE_C));
    IO_Update();
    IO_Clear();
    IO_Update();
    EXPECT_FALSE(IO_KeyReleased(67));
}

// Typed text: repeats type nothing, backspace deletes, '(' is a character; the text set by a
// script keeps 1,024 units; typing past 1,022 units starts over with the last one.
TEST_F(IoState, KeyboardStringRulesAndCap)
{
    Send(Key(true, SDL_SCANCODE_A));
    Send(Text("a"));
    Send(Key(true, SDL_SCANCODE_A, true));
    Send(Text("a"));
    Send(Key(true, SDL_SCANCODE_9));
    Send(Text("("));
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "a(");
    Send(Key(true, SDL_SCANCODE_BACKSPACE));
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "a");
    EXPECT_EQ(IO_GetLastChar(), 127);

    IO_SetKeyboardString(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);
    IO_SetKeyboardString(std::string(1023, 'x').c_str());
    IO_View_Character('y');
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "xy");
}

// keyboard_set_map 65 -> 66: the A key is code 66 everywhere; other values pass unchanged.
TEST_F(IoState, KeyMapAppliesBeforeState)
{
    IO_KeyMapSet(65, 66);
    Send(Key(true, SDL_SCANCODE_A));
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(66));
    EXPECT_FALSE(IO_KeyDown(65));
    EXPECT_EQ(IO_GetCurrentKey(), 66);
    EXPECT_EQ(IO_KeyMapGet(300), 300);
}

// Keys by identity, with the mended codes; both shift keys hold 16 until both are up.
TEST_F(IoState, ScancodesAndModifiers)
{
    const std::pair<SDL_Scancode, int> table[] = {
        {SDL_SCANCODE_F11, 122}, {SDL_SCANCODE_F12, 123}, {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92},
        {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_GRAVE, 192},
        {SDL_SCANCODE_Z, 90}, {SDL_SCANCODE_0, 48}, {SDL_SCANCODE_KP_7, 103}, {SDL_SCANCODE_MINUS, 109},
    };
    for (const auto& [sc, code] : table)
        EXPECT_EQ(Platform_Input_KeyCode(sc), code) << SDL_GetScancodeName(sc);
    Send(Key(true, SDL_SCANCODE_LSHIFT));
    Send(Key(true, SDL_SCANCODE_RSHIFT));
    Send(Key(false, SDL_SCANCODE_LSHIFT));
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyDown(161));
    EXPECT_TRUE(IO_KeyDown(160));  // tapped between the frames: held for this one
    Send(Key(false, SDL_SCANCODE_RSHIFT));
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(16));
    EXPECT_FALSE(IO_KeyDown(160));
    EXPECT_TRUE(IO_KeyReleased(16));
    EXPECT_TRUE(IO_KeyReleased(160));
}

// Mouse: buttons, wheel (up wins in one frame), ctrl-click stays a left click.
TEST_F(IoState, MouseButtonsAndWheel)
{
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = 12, b.button.y = 34;
    SDL_SetModState(KMOD_LCTRL);
    Send(b);
    SDL_SetModState(KMOD_NONE);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    Send(w);
    w.wheel.y = -1;
    Send(w);
    IO_Update();
    EXPECT_TRUE(IO_MousePressed(1, 0));
    EXPECT_FALSE(IO_MouseDown(2, 0));
    EXPECT_EQ(Input_GetDeviceX(0), 12);
    EXPECT_EQ(Input_GetDeviceY(0), 34);
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    IO_Update();
    EXPECT_TRUE(IO_MouseDown(1, 0));
    EXPECT_FALSE(IO_MousePressed(1, 0));
    EXPECT_FALSE(IO_WheelUp(0));
}

// A click pressed and released between two frames reads pressed and held in that frame and
// released in the next, as a key does (and is a touch contact of that frame); a click that closed
// a dialog leaves no edge behind.
TEST_F(IoState, AClickBetweenFramesIsHeldOneFrameThenReleased)
{
    IO_View_MouseMove(40, 50);
    IO_View_MouseButton(1, true);
    IO_View_MouseButton(1, false);
    IO_Update();
    EXPECT_TRUE(IO_MousePressed(1, 0));
    EXPECT_TRUE(IO_MouseDown(1, 0));
    EXPECT_FALSE(IO_MouseReleased(1, 0));
    IO_Update();
    EXPECT_FALSE(IO_MousePressed(1, 0));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    EXPECT_TRUE(IO_MouseReleased(1, 0));
    IO_Update();
    EXPECT_FALSE(IO_MouseReleased(1, 0));
    // Released and pressed again between frames: both edges, held.
    IO_View_MouseButton(2, true);
    IO_Update();
    IO_View_MouseButton(2, false);
    IO_View_MouseButton(2, true);
    IO_Update();
    EXPECT_TRUE(IO_MousePressed(2, 0));
    EXPECT_TRUE(IO_MouseReleased(2, 0));
    EXPECT_TRUE(IO_MouseDown(2, 0));
    IO_View_MouseButton(2, false);
    IO_Update();
    // The click of a dialog's button is the dialog's.
    IO_View_MouseButton(1, true);
    IO_View_MouseButton(1, false);
    IO_View_ClearKeys();
    IO_Update();
    EXPECT_FALSE(IO_MousePressed(1, 0));
    EXPECT_FALSE(IO_MouseReleased(1, 0));
}

// Playback puts the recorded pointer where the game reads it: a click recorded at (200, 150)
// replays at (200, 150) in a fresh start, wherever the real mouse is.
TEST(IoRecording, PlaybackReplaysThePointer)
{
    TempDir dir;
    const std::string path = dir.path() + "/pointer.rec";
    IO_SetRecording(path.c_str(), true, false);
    IO_Init();
    IO_View_MouseMove(200, 150);
    IO_View_MouseButton(1, true);
    IO_Update();
    IO_End();
    IO_SetRecording(nullptr, false, false);  // the real mouse moves on (a fresh process's state)
    IO_Init();
    IO_View_MouseMove(7, 9);
    IO_View_MouseButton(1, false);
    IO_Update();
    IO_End();

    IO_SetRecording(path.c_str(), false, true);
    IO_Init();
    IO_Update();
    EXPECT_EQ(Input_GetDeviceX(0), 200);
    EXPECT_EQ(Input_GetDeviceY(0), 150);
    EXPECT_TRUE(IO_MousePressed(1, 0));
    IO_End();
    IO_SetRecording(nullptr, false, false);
}

// -record then -playback reproduces every frame's state byte for byte; a restart appends to
// the recording; a missing playback file gives no input.
TEST(IoRecording, RecordThenPlaybackReproducesFrames)
{
    TempDir dir;
    const std::string path = dir.path() + "/input.rec";
    IO_SetRecording(path.c_str(), true, false);
    IO_Init();
    std::vector<std::vector<uint8_t>> frames;
    auto keep = [&] {
        std::vector<uint8_t> f(kIoRecordSize);
        IO_EncodeFrame(f.data());
        frames.push_back(f);
    };
    Send(Key(true, SDL_SCANCODE_A));
    Send(Text("a"));
    IO_View_MouseMove(5, 6);
    IO_View_MouseButton(2, true);
    IO_Update();
    keep();
    Send(Key(false, SDL_SCANCODE_A));
    IO_View_Wheel(-1);
    IO_Update();
    keep();
    IO_Init();  // a restart keeps what was recorded
    IO_Update();
    keep();
    IO_End();
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), size_t(3 * kIoRecordSize));

    IO_SetRecording(path.c_str(), true, true);  // playback wins
    IO_Init();
    Send(Key(true, SDL_SCANCODE_Q));  // live input is ignored
    for (const auto& expected : frames) {
        IO_Update();
        std::vector<uint8_t> got(kIoRecordSize);
        IO_EncodeFrame(got.data());
        EXPECT_EQ(got, expected);
    }
    EXPECT_FALSE(IO_KeyDown(81));
    IO_End();
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(again), {}).size(), size_t(3 * kIoRecordSize));

    IO_SetRecording((dir.path() + "/missing.rec").c_str(), false, true);
    IO_Init();
    Send(Key(true, SDL_SCANCODE_A));
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(65));
    IO_End();
    IO_SetRecording(nullptr, false, false);
}

// Virtual buttons: a hit is pressed then held; slot 40 is never hit; options' buttons exist
// from the first frame.
TEST_F(IoState, VirtualButtons)
{
    IoVirtualButton* b = IO_VirtualButtons();
    b[0] = IoVirtualButton{1, 0, 0, 0, 10, 10, 10, 10, 0, 0, 90, 0};
    b[40] = IoVirtualButton{1, 40, 0, 0, 10, 10, 10, 10, 0, 0, 91, 0};
    IO_View_MouseMove(5, 5);
    IO_View_MouseButton(1, true);
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(90));
    EXPECT_FALSE(IO_KeyPressed(91));
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(90));
    EXPECT_FALSE(IO_KeyPressed(90));
}
