// The in-window message dialog on a real OpenGL context with synthetic input: each of three
// buttons answers by mouse (press anywhere, release over it) and by key, the dialog is drawn
// over the frame and the frame under it is back when it closes, and the window's close button
// closes it.
#include "graphics/d3d_mode.h"
#include "graphics/dialog_draw.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "platform/window.h"
#include "runner/main_tick.h"
#include "runner/message_dialog.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int kWidth = 320, kHeight = 240;

std::vector<std::function<void()>> s_script;  // one entry a pass of the dialog's loop
int s_passes = 0;
uint32_t s_dialogPixel = 0;
GLOffscreen* s_gl = nullptr;

// Runs the next scripted input; after too many passes, Escape ends a stuck dialog.
void Pump()
{
    if (s_passes < int(s_script.size()))
        s_script[size_t(s_passes)]();
    else if (s_passes > 40)
        IO_View_KeyDown(27);
    s_passes++;
}
// Draws what is pending and notes a pixel of the dialog's face.
void Present()
{
    VertexBatch_Flush();
    if (s_passes == 1)
        s_dialogPixel = s_gl->Pixel(kWidth / 4 + 4, kHeight / 4 + 4);
}

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.Open(kWidth, kHeight))
            GTEST_SKIP() << gl_.why;
        s_gl = &gl_;
        GPUState_Reset();
        GR_D3D_StartFrame();
        GR_Window_SetRenderSize(kWidth, kHeight);
        IO_Init();
        g_MainLoop = MainLoopState{};
        g_MainLoop.running = true;
        const MessageDialogHooks hooks{Pump, [](double) {}, Present};
        MessageDialog_SetHooks(&hooks);
    }
    void TearDown() override
    {
        MessageDialog_SetHooks(nullptr);
        g_MainLoop = MainLoopState{};
        IO_End();
        GR_D3D_EndFrame(false);
        GPUState_Reset();
        s_gl = nullptr;
    }
    // The frame the dialog opens over: a dark blue clear and a red block across the middle.
    void DrawFrame()
    {
        GR_Clear(0xFF402010u, 0, 3, 1.0f);
        DialogDraw_FillRect(0, 100, kWidth, 140, 0xFF0000FFu);
        VertexBatch_Flush();
    }
    // Pixels sampled over the window.
    std::vector<uint32_t> Samples()
    {
        std::vector<uint32_t> out;
        for (int y = 5; y < kHeight; y += 23)
            for (int x = 3; x < kWidth; x += 29)
                out.push_back(gl_.Pixel(x, y));
        return out;
    }
    // Shows the dialog with the captions and the scripted input; its answer.
    int32_t Show(const char* c1, const char* c2, const char* c3, std::vector<std::function<void()>> script)
    {
        s_script = std::move(script);
        s_passes = 0;
        return Message_Show("Choose one of the buttons below", c1, c2, c3);
    }
    // The centre of shown button i.
    static void ButtonCentre(int i, float* x, float* y)
    {
        float window[4], rects[3][4];
        int32_t order[3];
        Message_WindowRect(kWidth, kHeight, window);
        Message_ButtonRects(window, rects, order);
        *x = rects[i][0] + rects[i][2] / 2;
        *y = rects[i][1] + rects[i][3] / 2;
    }
    GLOffscreen gl_;
};

TEST_F(MessageDialog, EachButtonAnswersByMouseAndByKeyAndTheFrameComesBack)
{
    DrawFrame();
    const std::vector<uint32_t> before = Samples();
    for (int i = 0; i < 3; i++) {
        // Pressed outside every button, released over button i.
        const int32_t answer = Show("Yes", "No", "Maybe", {[] {
                                                             IO_View_MouseMove(2, 2);
                                                             IO_View_MouseButton(1, true);
                                                         },
                                                         [i] {
                                                             float x, y;
                                                             ButtonCentre(i, &x, &y);
                                                             IO_View_MouseMove(int32_t(x), int32_t(y));
                                                         },
                                                         [] { IO_View_MouseButton(1, false); }});
        EXPECT_EQ(answer, i + 1) << "mouse on button " << i;
        EXPECT_EQ(s_dialogPixel, 0x808080FFu) << "the dialog's grey face was drawn";
        EXPECT_EQ(Samples(), before) << "the frame under the dialog is back";
        EXPECT_FALSE(g_MessageWindow.isInMessageMode);
        EXPECT_FALSE(g_MainLoop.paused);
        EXPECT_EQ(Show("Yes", "No", "Maybe", {[i] { IO_View_KeyDown(49 + i); }}), i + 1) << "key " << i + 1;
        EXPECT_EQ(Samples(), before);
    }
    EXPECT_EQ(Show("Yes", "No", "Maybe", {[] { IO_View_KeyDown(13); }}), 1) << "Return: the first";
    EXPECT_EQ(Show("Yes", "No", "Maybe", {[] { IO_View_KeyDown(27); }}), 3) << "Escape: the last";
    EXPECT_EQ(Show("Yes", "", "Maybe", {[] { IO_View_KeyDown(50); }}), 3) << "2: the second button shown";
}

// In the game's 3D mode (menus and levels draw in it) the dialog is still drawn upright: its
// button's face lies where the button answers the mouse, and the mode is the game's again after.
TEST_F(MessageDialog, UprightInThe3DMode)
{
    GR_D3D_SetEnabled(true);
    DrawFrame();
    float x, y;
    g_MessageWindow.button[0].text = "OK";
    g_MessageWindow.button[1].text = g_MessageWindow.button[2].text = "";
    ButtonCentre(0, &x, &y);
    uint32_t face = 0, mirrored = 0;
    EXPECT_EQ(Show("OK", "", "", {[] {},
                                  [&] {
                                      face = s_gl->Pixel(int(x) - 30, int(y));
                                      mirrored = s_gl->Pixel(int(x) - 30, kHeight - 1 - int(y));
                                  },
                                  [&] {
                                      IO_View_MouseMove(int32_t(x), int32_t(y));
                                      IO_View_MouseButton(1, true);
                                  },
                                  [] { IO_View_MouseButton(1, false); }}),
              1);
    EXPECT_EQ(face, 0x404040FFu) << std::hex << face;
    EXPECT_EQ(mirrored, 0x808080FFu) << std::hex << mirrored;
    EXPECT_TRUE(GR_D3D_GetEnabled());
    GR_D3D_SetEnabled(false);
}

TEST_F(MessageDialog, LayoutOfOneAndThreeButtons)
{
    float window[4], rects[3][4];
    int32_t order[3];
    Message_WindowRect(kWidth, kHeight, window);
    EXPECT_EQ(window[0], 80);
    EXPECT_EQ(window[2], 160);
    g_MessageWindow.button[0].text = "OK";
    g_MessageWindow.button[1].text = g_MessageWindow.button[2].text = "";
    ASSERT_EQ(Message_ButtonRects(window, rects, order), 1);
    EXPECT_EQ(rects[0][2], 80) << "one button is half the dialog wide";
    EXPECT_EQ(rects[0][0], 80 + 80 - 40) << "centred";
    EXPECT_EQ(rects[0][1], window[1] + window[3] - 40);
    // Three buttons are centred at a quarter, a half and three quarters, and never empty.
    g_MessageWindow.button[1].text = g_MessageWindow.button[2].text = "B";
    ASSERT_EQ(Message_ButtonRects(window, rects, order), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rects[i][2], 30) << i;
        EXPECT_EQ(rects[i][0] + rects[i][2] / 2, 80 + 40 * (i + 1)) << i;
    }
}

TEST_F(MessageDialog, TheWindowsCloseButtonClosesIt)
{
    const MessageDialogHooks hooks{nullptr, [](double) {}, Present};  // the window's own events
    MessageDialog_SetHooks(&hooks);
    s_passes = 0;
    Platform_Window_PostCloseEvent();
    EXPECT_EQ(Message_Show("Close me", "OK", "", ""), 0);
    EXPECT_FALSE(g_MessageWindow.isInMessageMode);
}

TEST_F(MessageDialog, PanelsAskAndTakeTypedText)
{
    auto type = [](const char* text) {
        for (const char* p = text; *p; ++p)
            IO_View_Character(uint32_t(static_cast<unsigned char>(*p)));
    };
    bool yes = true;
    s_script = {[] { IO_View_KeyDown(27); }};  // Escape: the last button, No
    s_passes = 0;
    ASSERT_TRUE(Panel_Question("Quit?", &yes));
    EXPECT_FALSE(yes);
    s_script = {[] { IO_View_KeyDown(13); }};
    s_passes = 0;
    ASSERT_TRUE(Panel_Question("Quit?", &yes));
    EXPECT_TRUE(yes);

    bool ok = false;
    std::string text;
    s_script = {[&] { type("ab1"); }, [] { IO_View_Character(8); }, [&] { type("c"); }, [] { IO_View_KeyDown(13); }};
    s_passes = 0;
    ASSERT_TRUE(Panel_Input("Name?", "x", &ok, &text));
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "xabc") << "typed after the default, 1 deleted, digits typed not taken as buttons";
    s_script = {[&] { type("zz"); }, [] { IO_View_KeyDown(27); }};
    s_passes = 0;
    ASSERT_TRUE(Panel_Input("Name?", "x", &ok, &text));
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "");

    std::string user, password;
    s_script = {[&] { type("ann"); }, [] { IO_View_KeyDown(9); }, [&] { type("pw"); }, [] { IO_View_KeyDown(13); }};
    s_passes = 0;
    ASSERT_TRUE(Panel_Login("", "", &ok, &user, &password));
    EXPECT_TRUE(ok);
    EXPECT_EQ(user, "ann");
    EXPECT_EQ(password, "pw");
}

// An error report is shown whole, however long, within the window and with its lines apart (a
// message shows its first 250 bytes).
TEST_F(MessageDialog, AnErrorReportIsShownWhole)
{
    std::string report = "\r\n" + std::string(43, '_') + "\r\n" + std::string(92, '#') +
                         "\nERROR in\naction number 1\nof Other Event: Game Start\nfor object obj_global:\n\n\n"
                         "Trying to close text file that has not been opened.\n" + std::string(92, '#') + "\n";
    for (int i = 0; i < 12; ++i)
        report += "called from - cll_Script_number_" + std::to_string(i) + "\n";
    report += "the end of the report";
    s_script = {[] { IO_View_KeyDown(13); }};
    s_passes = 0;
    ASSERT_TRUE(Panel_ShowError("Spory Quon", report.c_str()));
    EXPECT_TRUE(g_MessageWindow.wholeText);
    for (auto [w, h] : {std::pair{kWidth, kHeight}, {1024, 768}, {640, 480}}) {
        float rect[4], scale = 0, line = 0;
        std::string text;
        Message_TextLayout(w, h, rect, &text, &scale, &line);
        EXPECT_EQ(text, report) << w;
        const size_t lines = DialogDraw_Wrap(text.c_str(), rect[2] - 60, scale).size();
        EXPECT_GE(rect[0], 0) << w;
        EXPECT_LE(rect[0] + rect[2], float(w)) << w;
        EXPECT_GE(line, 8 * scale + 1) << w << ": lines apart";
        if (h >= 480) {
            EXPECT_LE(rect[1] + 50 + float(lines) * line, rect[1] + rect[3] - 50) << w << ": above the button";
        }
    }
    g_MessageWindow.wholeText = false;
    float rect[4], scale = 0, line = 0;
    std::string text;
    Message_TextLayout(kWidth, kHeight, rect, &text, &scale, &line);
    EXPECT_EQ(text, report.substr(0, 250));
}

TEST_F(MessageDialog, RefusedOnceTheGameIsNotRunning)
{
    g_MainLoop.running = false;
    s_passes = 0;
    EXPECT_EQ(Message_Show("late", "OK", "", ""), 0);
    EXPECT_EQ(s_passes, 0) << "nothing drawn, no loop";
}
}  // namespace
