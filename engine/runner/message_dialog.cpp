// runner/message_dialog.cpp: the in-window message dialog: its layout, its drawing over a copy
// of the frame under it, its loop over the window's events, and its answer.
#include "runner/message_dialog.h"

#include "core/console.h"
#include "input/async_dialog.h"
#include "graphics/dialog_draw.h"
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "assets/sprite.h"
#include "platform/application.h"
#include "platform/error_window.h"
#include "platform/gl_view.h"
#include "platform/os_services.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/input_start.h"
#include "runner/main_tick.h"
#include "runner/plain_drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

MessageWindowState g_MessageWindow;

namespace {
MessageDialogHooks s_hooks{};
MessageDialogImages s_images{};
FrameCopy s_under;  // the frame under the dialog
bool s_closeRequested = false;

// Key codes the dialog answers.
constexpr int32_t kKeyReturn = 13, kKeyEscape = 27, kKeyOne = 49, kPadOne = 97;

// The window's events during the dialog: input to the view, the close button remembered.
void OnClose() { s_closeRequested = true; }
const PlatformWindowHandlers kHandlers{OnClose, OnClose, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       Input_HandlePlatformEvent};
void DefaultPump() { Platform_Window_PumpEvents(kHandlers); }
// The frame shown, and the next one begun.
void DefaultPresent()
{
    GLView_EndRender(true);
    GLView_BeginRender(false);
}

// One button: drawn, and whether this frame's release over it clicks it.
bool RenderButton(int32_t index, const float r[4])
{
    MessageButtonState& b = g_MessageWindow.button[index];
    const float px = float(g_IoEvents.pointerX), py = float(g_IoEvents.pointerY);
    const bool over = px >= r[0] && px < r[0] + r[2] && py >= r[1] && py < r[1] + r[3];
    const bool held = g_IoEvents.mouseBits != 0;
    const bool clicked = !held && b.mouseWasDownOver && over;
    const CSprite* sprite = Sprite_Get(g_MessageWindow.buttonSprite);
    Texture* image = nullptr;
    if (sprite && s_images.spriteFrame) {
        int32_t frame = !over ? 0 : held ? 2 : 1;
        if (frame >= sprite->numFrames)
            frame = 0;
        image = s_images.spriteFrame(g_MessageWindow.buttonSprite, frame);
    }
    if (image) {
        DialogDraw_Texture(image, r[0], r[1], r[0] + r[2], r[1] + r[3]);
    } else {
        const uint32_t colour = !over ? 0xFF404040u : held ? 0xFFC0C0C0u : 0xFFFFC0C0u;  // 0xAABBGGRR
        DialogDraw_FillRect(r[0], r[1], r[0] + r[2], r[1] + r[3], colour);
        DialogDraw_OutlineRect(r[0], r[1], r[0] + r[2], r[1] + r[3], 0xFF000000u);
    }
    const std::string caption = b.text.substr(0, 100);
    DialogDraw_TextCentred(r[0] + r[2] / 2, r[1] + (r[3] - 8) / 2, r[2], caption.c_str(),
                           !over ? 0xFFFFFFFFu : 0xFF000000u, 1, 10);
    b.mouseWasDownOver = held;
    return clicked;
}

// The button a key chooses this frame (1..3), 0 none; -1 Escape or Return without buttons.
int32_t KeyChoice(const int32_t order[3], int32_t n)
{
    const uint8_t* pressed = g_IoEvents.keyPressed;
    for (int32_t i = 0; i < n && g_MessageWindow.messageMode == 0; i++)  // digits are typed in fields
        if (pressed[kKeyOne + i] || pressed[kPadOne + i])
            return order[i] + 1;
    if (pressed[kKeyReturn])
        return n > 0 ? order[0] + 1 : -1;
    if (pressed[kKeyEscape])
        return n > 0 ? order[n - 1] + 1 : -1;
    return 0;
}

// The number of text-entry fields of the mode.
int32_t FieldCount() { return g_MessageWindow.messageMode == 1 ? 1 : g_MessageWindow.messageMode == 2 ? 2 : 0; }

// Puts a field's text on the view's typed text, which the view then edits (ASCII and Latin-1).
void LoadTypedText(const std::string& text)
{
    std::memset(g_IoEvents.text, 0, sizeof g_IoEvents.text);
    g_IoTextLength = 0;
    for (unsigned char c : text)
        if (g_IoTextLength < kIoTextUnits - 3)
            g_IoEvents.text[g_IoTextLength++] = c;
}
// The view's typed text as a field's text.
std::string TypedText()
{
    std::string out;
    for (int32_t i = 0; i < g_IoTextLength; i++)
        if (g_IoEvents.text[i] >= 32 && g_IoEvents.text[i] < 127)
            out += char(g_IoEvents.text[i]);
    return out;
}

// The fields: typed into, Tab moving the focus, drawn above the buttons.
void StepFields(const float rect[4], float buttonTop)
{
    MessageWindowState& m = g_MessageWindow;
    const int32_t n = FieldCount();
    if (n == 0)
        return;
    m.field[m.focus] = TypedText();
    if (g_IoEvents.keyPressed[9] && n > 1) {  // Tab
        m.focus = (m.focus + 1) % n;
        LoadTypedText(m.field[m.focus]);
    }
    for (int32_t k = 0; k < n; k++) {
        const float x1 = rect[0] + 30, x2 = rect[0] + rect[2] - 30;
        const float y1 = buttonTop - 10 - float(n - k) * 26, y2 = y1 + 20;
        DialogDraw_FillRect(x1, y1, x2, y2, 0xFFFFFFFFu);
        DialogDraw_OutlineRect(x1, y1, x2, y2, k == m.focus ? 0xFFFF0000u : 0xFF000000u);
        const std::string shown = k == 1 ? std::string(m.field[k].size(), '*') : m.field[k];
        const size_t fit = size_t((x2 - x1 - 8) / 6);
        const std::string tail = shown.size() > fit ? shown.substr(shown.size() - fit) : shown;
        DialogDraw_Text(x1 + 4, y1 + 6, (tail + (k == m.focus ? "_" : "")).c_str(), 0xFF000000u, 1);
    }
}

// Leaves message mode.
void Exit(int32_t hit)
{
    g_MessageWindow.buttonHit = hit;
    g_MessageWindow.isInMessageMode = false;
    g_MainLoop.paused = false;
    IO_View_ClearKeys();
}
}  // namespace

void MessageDialog_SetHooks(const MessageDialogHooks* hooks) { s_hooks = hooks ? *hooks : MessageDialogHooks{}; }
void MessageDialog_SetImages(const MessageDialogImages* images) { s_images = images ? *images : MessageDialogImages{}; }

// The dialog's rectangle.
void Message_WindowRect(int32_t rw, int32_t rh, float rect[4])
{
    const MessageWindowState& m = g_MessageWindow;
    rect[0] = m.positionX ? float(m.positionX) : float(rw) / 4;
    rect[1] = m.positionY ? float(m.positionY) : float(rh) / 4;
    rect[2] = m.width ? float(m.width) : float(rw) / 2;
    rect[3] = m.height ? float(m.height) : float(rh) / 2;
}

void Message_TextLayout(int32_t rw, int32_t rh, float rect[4], std::string* text, float* scale, float* lineHeight)
{
    const MessageWindowState& m = g_MessageWindow;
    Message_WindowRect(rw, rh, rect);
    *scale = 2;
    *lineHeight = 20;
    if (!m.wholeText) {
        *text = m.message.substr(0, 250);
        return;
    }
    *text = m.message;
    // The text starts 50 below the top and ends above the buttons (20 high, 20 from the bottom).
    const auto fits = [&] {
        const size_t lines = DialogDraw_Wrap(text->c_str(), rect[2] - 60, *scale).size();
        return float(lines) * *lineHeight <= rect[3] - 100;
    };
    if (fits())
        return;
    rect[0] = float(rw) / 32;  // most of the window
    rect[1] = float(rh) / 32;
    rect[2] = float(rw) - 2 * rect[0];
    rect[3] = float(rh) - 2 * rect[1];
    if (fits())
        return;
    *scale = 1;  // the small letters, as close as they go
    *lineHeight = 10;
    const size_t lines = DialogDraw_Wrap(text->c_str(), rect[2] - 60, *scale).size();
    *lineHeight = std::max(9.0f, std::min(10.0f, (rect[3] - 100) / float(lines > 0 ? lines : 1)));
}

// The buttons' rectangles, in caption order.
int32_t Message_ButtonRects(const float window[4], float rects[3][4], int32_t order[3])
{
    int32_t n = 0;
    for (int32_t i = 0; i < 3; i++)
        if (!g_MessageWindow.button[i].text.empty())
            order[n++] = i;
    const int32_t slots = n > 0 ? n : 1;
    const int32_t W = int32_t(window[2]);
    const int32_t spacing = slots == 1 ? W / 4 : W / (slots + 1);
    const CSprite* sprite = Sprite_Get(g_MessageWindow.buttonSprite);
    // Without a sprite one button is half the dialog wide; two or three are three quarters of
    // the distance between their centres (the spacing), so neighbours never touch.
    const int32_t bw = sprite ? sprite->width : slots == 1 ? (W - spacing * (slots + 1)) / slots : spacing * 3 / 4;
    const int32_t bh = sprite ? sprite->height : 20;
    const float top = window[1] + window[3] - 20 - float(bh);
    for (int32_t i = 0; i < n; i++) {
        const int32_t centre = slots == 1 ? W / 2 : slots == 2 ? W / 3 * (i + 1) : W / 4 * (i + 1);
        rects[i][0] = window[0] + float(centre - bw / 2);
        rects[i][1] = top;
        rects[i][2] = float(bw);
        rects[i][3] = float(bh);
    }
    return n;
}

// One dialog frame.
void Message_Step()
{
    if (!g_MessageWindow.isInMessageMode)
        return;
    int32_t rw, rh;
    PlainDrawing_RenderSize(&rw, &rh);
    float rect[4], scale = 2, lineHeight = 20;
    std::string text;
    Message_TextLayout(rw, rh, rect, &text, &scale, &lineHeight);
    bool clicked = false;
    int32_t hit = 0, order[3];
    {
        PlainDrawing plain;
        s_under.Draw();
        Texture* back = s_images.background && g_MessageWindow.background >= 0
                                    ? s_images.background(g_MessageWindow.background)
                                    : nullptr;
        if (back)
            DialogDraw_Texture(back, rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]);
        else
            DialogDraw_FillRect(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3], 0xFF808080u);
        if (!g_MessageWindow.title.empty())
            DialogDraw_TextCentred(rect[0] + rect[2] / 2, rect[1] + 12, rect[2] - 20, g_MessageWindow.title.c_str(),
                                   0xFF000000u, 1, 10);
        DialogDraw_TextCentred(rect[0] + rect[2] / 2, rect[1] + 50, rect[2] - 60, text.c_str(), 0xFF000000u, scale,
                               lineHeight);
        float buttons[3][4];
        const int32_t n = Message_ButtonRects(rect, buttons, order);
        StepFields(rect, n > 0 ? buttons[0][1] : rect[1] + rect[3] - 40);
        for (int32_t i = 0; i < n; i++)
            if (RenderButton(order[i], buttons[i]) && !clicked) {
                clicked = true;
                hit = order[i] + 1;
            }
        if (!clicked)
            hit = KeyChoice(order, n);
    }
    std::memset(g_IoEvents.keyPressed, 0, sizeof g_IoEvents.keyPressed);
    if (clicked || hit != 0)
        Exit(hit > 0 ? hit : 0);
}

namespace {
// Runs the dialog set up in g_MessageWindow until it closes; the button chosen (0 none).
int32_t RunDialog()
{
    MessageWindowState& m = g_MessageWindow;
    const MessageDialogHooks hooks{s_hooks.pump ? s_hooks.pump : DefaultPump,
                                   s_hooks.sleep ? s_hooks.sleep : Platform_Sleep,
                                   s_hooks.present ? s_hooks.present : DefaultPresent};
    uint16_t savedText[kIoTextUnits];
    std::memcpy(savedText, g_IoEvents.text, sizeof savedText);
    const int32_t savedLength = g_IoTextLength;
    s_under.Save();
    m.buttonHit = 0;
    m.focus = 0;
    m.isInMessageMode = true;
    const bool wasPaused = g_MainLoop.paused;
    g_MainLoop.paused = true;
    s_closeRequested = false;
    IO_View_ClearKeys();
    LoadTypedText(m.field[0]);
    while (m.isInMessageMode) {
        hooks.pump();  // the window's events reach the view before each frame
        if (s_closeRequested) {
            Exit(0);
            break;
        }
        Message_Step();
        hooks.present();
        if (m.isInMessageMode)
            hooks.sleep(0.05);
    }
    g_MainLoop.paused = wasPaused;
    {  // the frame under the dialog back in the window
        PlainDrawing plain;
        s_under.Draw();
    }
    hooks.present();
    {
        PlainDrawing plain;
        s_under.Draw();
    }
    s_under.Free();
    std::memcpy(g_IoEvents.text, savedText, sizeof savedText);
    g_IoTextLength = savedLength;
    if (s_closeRequested)
        Platform_RequestClose();
    return m.buttonHit;
}

// Sets up a dialog of a mode with its texts and buttons.
void Prepare(int32_t mode, const char* title, const char* text, const char* c1, const char* c2, const char* c3)
{
    MessageWindowState& m = g_MessageWindow;
    m.messageMode = mode;
    m.title = title ? title : "";
    m.message = text ? text : "";
    m.wholeText = false;
    const char* captions[3] = {c1, c2, c3};
    for (int i = 0; i < 3; i++)
        m.button[i] = MessageButtonState{false, captions[i] ? captions[i] : ""};
    m.field[0].clear();
    m.field[1].clear();
}

// A desktop message box, never with -headless; the button chosen or -1.
int Box(const char* caption, const char* text, const char* const* buttons, int n)
{
    return g_RunnerSettings.headless ? -1 : Platform_MessageBox(caption, text, buttons, n);
}

// The asynchronous dialogs through the panels, else the desktop's boxes.
void PresentMessage(int32_t, const char* caption, const char* text)
{
    if (!Panel_Message(caption, text)) {
        const char* ok[1] = {"OK"};
        Box(caption, text, ok, 1);
    }
    AsyncDialog_OnMessageClosed("OK");
}
void PresentQuestion(int32_t, const char* caption, const char* question)
{
    bool yes = false;
    if (!Panel_Question(question, &yes)) {
        const char* buttons[2] = {"Yes", "No"};
        yes = Box(caption, question, buttons, 2) == 0;
    }
    AsyncDialog_OnQuestionClosed(yes);
}
void PresentInput(int32_t, const char* caption, const char* prompt, const char* def)
{
    bool ok = false;
    std::string text;
    if (!Panel_Input(prompt, def, &ok, &text)) {  // no text entry in a message box: the default or nothing
        const char* buttons[2] = {"OK", "Cancel"};
        const std::string shown = std::string(prompt) + "\n\n" + def;
        ok = Box(caption, shown.c_str(), buttons, 2) == 0;
        text = def;
    }
    AsyncDialog_OnMessageClosed(ok ? text.c_str() : "");
}
void PresentLogin(int32_t id, const char* user, const char* password)
{
    bool ok = false;
    std::string u, p;
    if (!Panel_Login(user, password, &ok, &u, &p))
        g_OutputConsole->Output("get_login_async: no frame to show the login panel in; the request answers empty texts\n");
    std::string reply = ok ? u : std::string();
    reply.push_back('\0');
    reply += ok ? p : std::string();
    AsyncDialog_Complete(id, ok ? 1 : 0, reply.c_str(), int32_t(reply.size()));
}
const DialogPresenter kPanelPresenter{PresentMessage, PresentQuestion, PresentInput, PresentLogin};

// Whether a frame can be drawn for a panel.
bool CanDraw() { return g_GRDevice.ready && Platform_Window_IsOpen(); }
}  // namespace

// Shows the dialog and loops until it closes.
int32_t Message_Show(const char* message, const char* c1, const char* c2, const char* c3)
{
    if (!g_MainLoop.running) {
        g_OutputConsole->Output("Messages are disabled whilst game is quitting on Mac (%s)\n", message ? message : "");
        return 0;
    }
    Prepare(0, nullptr, message, c1, c2, c3);
    MessageWindowState& m = g_MessageWindow;
    if (g_RunnerSettings.headless) {  // no windows at all: the console
        g_OutputConsole->Output("%s\n", m.message.c_str());
        return 0;
    }
    if (!g_GRDevice.ready) {  // no frame can be drawn: the desktop's message box, else the console
        const char* shown[3];
        int order[3], n = 0;
        for (int i = 0; i < 3; i++)
            if (!m.button[i].text.empty()) {
                order[n] = i;
                shown[n++] = m.button[i].text.c_str();
            }
        const int chosen = n > 0 ? Platform_MessageBox("", m.message.c_str(), shown, n) : -1;
        if (chosen < 0 && !Platform_ShowErrorWindow("", m.message.c_str()))
            g_OutputConsole->Output("%s\n", m.message.c_str());
        return chosen >= 0 ? order[chosen] + 1 : 0;
    }
    return RunDialog();
}

bool Panel_Question(const char* text, bool* yes)
{
    if (!CanDraw())
        return false;
    Prepare(0, nullptr, text, "Yes", "No", "");
    *yes = RunDialog() == 1;
    return true;
}

bool Panel_Input(const char* prompt, const char* def, bool* ok, std::string* text)
{
    if (!CanDraw())
        return false;
    Prepare(1, nullptr, prompt, "OK", "Cancel", "");
    g_MessageWindow.field[0] = def ? def : "";
    *ok = RunDialog() == 1;
    *text = *ok ? g_MessageWindow.field[0] : "";
    return true;
}

bool Panel_Login(const char* user, const char* password, bool* ok, std::string* userOut, std::string* passwordOut)
{
    if (!CanDraw())
        return false;
    Prepare(2, "Login", "User name and password", "OK", "Cancel", "");
    g_MessageWindow.field[0] = user ? user : "";
    g_MessageWindow.field[1] = password ? password : "";
    *ok = RunDialog() == 1;
    *userOut = *ok ? g_MessageWindow.field[0] : "";
    *passwordOut = *ok ? g_MessageWindow.field[1] : "";
    return true;
}

bool Panel_Message(const char* title, const char* text)
{
    if (!CanDraw())
        return false;
    Prepare(0, title, text, "OK", "", "");
    RunDialog();
    return true;
}

bool Panel_ShowError(const char* title, const char* text)
{
    if (CanDraw()) {  // the report whole, however long
        Prepare(0, title, text, "OK", "", "");
        g_MessageWindow.wholeText = true;
        RunDialog();
        return true;
    }
    return !g_RunnerSettings.headless && Platform_ShowErrorWindow(title, text);
}

void Panel_InstallPresenter() { AsyncDialog_SetPresenter(&kPanelPresenter); }

void Message_SetBackground(int32_t background) { g_MessageWindow.background = background; }
void Message_SetButtonSprite(int32_t sprite) { g_MessageWindow.buttonSprite = sprite; }
