// runner/runner_boxes.cpp: the About and Debug boxes in the game's window: their contents and
// layout, their drawing over the frame, and the left clicks they take.
#include "runner/runner_boxes.h"

#include "graphics/dialog_draw.h"
#include "graphics/graphics_device.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "platform/application.h"
#include "platform/input_events.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/main_tick.h"
#include "runner/plain_drawing.h"
#include "runner/runner_app.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {
RunnerBox s_open = kRunnerBoxNone;
EngineSteps* s_steps = nullptr;  // the Debug box's step machine
FrameCopy s_under;               // the last frame drawn under the box
int32_t s_pressed = -1;          // the button a left press began on (-1 none)
bool s_holding = false;          // a left press began over the box and is not released yet
int32_t s_pointerX = 0, s_pointerY = 0;  // the pointer as the box sees it (the game's stays put)
bool s_keyTaken[512] = {};       // keys (scancodes) whose press a box took, until their release

constexpr int32_t kDebugRun = 0, kDebugSingleStep = 2, kDebugStop = 3, kDebugClose = 4;
constexpr int32_t kKeyEnter = 13, kKeyEscape = 27;

// What a box shows.
struct Content {
    std::string title, text;
    std::vector<std::string> buttons;
};

// The open box's contents (the Debug box says whether the game runs now).
Content ContentOf(RunnerBox box)
{
    if (box == kRunnerBoxAbout)
        return Content{std::string("About ") + Runner_GameName(), Runner_AboutText(), {"OK"}};
    return Content{"Debug", g_MainLoop.paused ? "The game is paused." : "The game is running.",
                   {"Run", "Pause", "Single step", "Stop", "Close"}};
}

constexpr float kPad = 8, kLine = 10, kButtonHeight = 20, kGap = 6;

// The box's rectangle and its buttons' for the render size; the wrapped lines of its text.
int32_t Layout(const Content& c, float box[4], float buttons[5][4], std::vector<std::string>* lines)
{
    int32_t rw, rh;
    PlainDrawing_RenderSize(&rw, &rh);
    float widths[5], row = 0;
    const int32_t n = int32_t(std::min<size_t>(c.buttons.size(), 5));
    for (int32_t i = 0; i < n; ++i) {
        widths[i] = std::max(40.0f, DialogDraw_TextWidth(c.buttons[size_t(i)].c_str(), 1) + 16);
        row += widths[i] + (i > 0 ? kGap : 0);
    }
    const float width = std::min(std::max(row, 240.0f) + 2 * kPad, std::max(float(rw) - 8, row + 2 * kPad));
    *lines = DialogDraw_Wrap(c.text.c_str(), width - 2 * kPad, 1);
    const float height = kPad + kLine * 1.5f + kLine * float(lines->size()) + kPad + kButtonHeight + kPad;
    box[0] = std::max(std::floor((float(rw) - width) / 2), 0.0f);
    box[1] = std::max(std::floor((float(rh) - height) / 2), 0.0f);
    box[2] = width;
    box[3] = height;
    float x = box[0] + std::floor((width - row) / 2);
    for (int32_t i = 0; i < n; ++i) {
        buttons[i][0] = x;
        buttons[i][1] = box[1] + height - kPad - kButtonHeight;
        buttons[i][2] = widths[i];
        buttons[i][3] = kButtonHeight;
        x += widths[i] + kGap;
    }
    return n;
}

bool Inside(const float r[4], float x, float y) { return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]; }

// The button under a point, or -1.
int32_t ButtonAt(float x, float y, float box[4])
{
    float buttons[5][4];
    std::vector<std::string> lines;
    const int32_t n = Layout(ContentOf(s_open), box, buttons, &lines);
    for (int32_t i = 0; i < n; ++i)
        if (Inside(buttons[i], x, y))
            return i;
    return -1;
}

// A box opened (another one closed first): it has the pointer, which the game no longer moves.
void Open(RunnerBox box)
{
    RunnerBoxes_Close();
    if (g_RunnerSettings.headless || !Platform_Window_IsOpen())
        return;
    s_open = box;
    s_pointerX = g_IoEvents.pointerX;
    s_pointerY = g_IoEvents.pointerY;
    Platform_Window_HoldPointer(true);
}

// A button released over the button it was pressed on. A game the Debug box runs again gets
// none of the presses made while it was paused: they were made for the box.
void Act(int32_t button)
{
    if (s_open == kRunnerBoxAbout) {
        RunnerBoxes_Close();
        return;
    }
    EngineSteps* steps = s_steps;
    if (button >= kDebugStop)  // Stop and Close end the box
        RunnerBoxes_Close();
    if ((button == kDebugRun || button == kDebugSingleStep) && g_MainLoop.paused)
        IO_View_DropEdges();
    if (steps)
        Platform_DebugWindowAction(*steps, button);
}

// Return, keypad Enter and Escape close the open box (its OK, its Close); the press is the box's
// with its repeats and its release, so the game sees no part of it.
bool TakeKey(const PlatformKeyEvent& k)
{
    if (k.scancode < 0 || k.scancode >= int32_t(std::size(s_keyTaken)))
        return false;
    bool& taken = s_keyTaken[k.scancode];
    if (taken && (!k.down || k.repeat)) {
        taken = k.down;
        return true;
    }
    taken = false;  // a new press: the release of the one taken was lost (a focus change)
    if (s_open == kRunnerBoxNone || !k.down || k.repeat || (k.key != kKeyEnter && k.key != kKeyEscape))
        return false;
    taken = true;
    Act(s_open == kRunnerBoxAbout ? 0 : kDebugClose);
    return true;
}
}  // namespace

void RunnerBoxes_ToggleAbout()
{
    if (s_open == kRunnerBoxAbout)
        RunnerBoxes_Close();
    else
        Open(kRunnerBoxAbout);
}

void RunnerBoxes_ToggleDebug(EngineSteps& steps)
{
    if (s_open == kRunnerBoxDebug) {
        RunnerBoxes_Close();
        return;
    }
    Open(kRunnerBoxDebug);
    if (s_open == kRunnerBoxDebug)
        s_steps = &steps;
}

void RunnerBoxes_Close()
{
    if (s_open != kRunnerBoxNone)
        Platform_Window_HoldPointer(false);
    s_open = kRunnerBoxNone;
    s_steps = nullptr;
    s_pressed = -1;
    s_holding = false;
    s_under.Free();
}

RunnerBox RunnerBoxes_Open() { return s_open; }

bool RunnerBoxes_TakeEvent(const void* event)
{
    PlatformKeyEvent key;
    if (Platform_Input_KeyEvent(event, &key))
        return TakeKey(key);
    PlatformPointerEvent p;
    if (s_open == kRunnerBoxNone || !Platform_Input_PointerEvent(event, &p))
        return false;
    s_pointerX = p.x;
    s_pointerY = p.y;
    if (p.move)
        return true;  // the pointer is the box's: the game keeps the place it had
    if (p.button != 1)
        return false;
    float box[4];
    const int32_t at = ButtonAt(float(p.x), float(p.y), box);
    if (p.down) {
        if (!Inside(box, float(p.x), float(p.y)))
            return false;
        s_holding = true;
        s_pressed = at;
        return true;
    }
    if (!s_holding)
        return false;
    const int32_t pressed = s_pressed;
    s_holding = false;
    s_pressed = -1;
    if (at >= 0 && at == pressed)
        Act(at);
    return true;
}

void RunnerBoxes_Draw(bool frameDrawn)
{
    if (s_open == kRunnerBoxNone || !g_GRDevice.ready || !Platform_Window_IsOpen())
        return;
    if (frameDrawn)
        s_under.Save();
    const Content c = ContentOf(s_open);
    float box[4], buttons[5][4];
    std::vector<std::string> lines;
    const int32_t n = Layout(c, box, buttons, &lines);
    PlainDrawing plain;
    if (!frameDrawn)
        s_under.Draw();
    DialogDraw_FillRect(box[0], box[1], box[0] + box[2], box[1] + box[3], 0xFF808080u);  // 0xAABBGGRR
    DialogDraw_OutlineRect(box[0], box[1], box[0] + box[2], box[1] + box[3], 0xFF000000u);
    const float centre = box[0] + box[2] / 2;
    DialogDraw_TextCentred(centre, box[1] + kPad, box[2] - 2 * kPad, c.title.c_str(), 0xFF000000u, 1, kLine);
    for (size_t i = 0; i < lines.size(); ++i)
        DialogDraw_TextCentred(centre, box[1] + kPad + kLine * (1.5f + float(i)), box[2] - 2 * kPad, lines[i].c_str(),
                               0xFF000000u, 1, kLine);
    const float px = float(s_pointerX), py = float(s_pointerY);
    for (int32_t i = 0; i < n; ++i) {
        const float* r = buttons[i];
        const bool over = Inside(r, px, py), held = over && s_holding && s_pressed == i;
        const uint32_t colour = !over ? 0xFF404040u : held ? 0xFFC0C0C0u : 0xFFFFC0C0u;
        DialogDraw_FillRect(r[0], r[1], r[0] + r[2], r[1] + r[3], colour);
        DialogDraw_OutlineRect(r[0], r[1], r[0] + r[2], r[1] + r[3], 0xFF000000u);
        DialogDraw_TextCentred(r[0] + r[2] / 2, r[1] + (r[3] - 8) / 2, r[2], c.buttons[size_t(i)].c_str(),
                               over ? 0xFF000000u : 0xFFFFFFFFu, 1, kLine);
    }
}

int32_t RunnerBoxes_Layout(float box[4], float buttons[5][4])
{
    if (s_open == kRunnerBoxNone)
        return 0;
    std::vector<std::string> lines;
    return Layout(ContentOf(s_open), box, buttons, &lines);
}
