// runner/message_dialog.h: the in-window message dialog of show_message_ext and action_message:
// the message and up to three buttons drawn with the engine's own drawing over the last frame,
// in a loop that pauses the engine until a button is chosen by mouse (a release over a button
// after a press) or by key (1, 2, 3 for the buttons shown; Return the first, Escape the last),
// or the window's close button is pressed. The frame under it is put back when it closes.
#pragma once
#include <cstdint>
#include <string>

struct Texture;

struct MessageButtonState {
    bool mouseWasDownOver = false;
    std::string text;
};

// The dialog's state (fields of 0 size and position take the defaults).
struct MessageWindowState {
    bool isInMessageMode = false;
    int32_t messageMode = 0;  // 0 message with buttons, 1 text entry, 2 user name and password
    std::string title;        // drawn at the top when not empty
    std::string field[2];     // the text-entry fields (mode 1: one, mode 2: two, the second hidden)
    int32_t focus = 0;        // the field typed into (Tab moves on)
    int32_t positionX = 0, positionY = 0, width = 0, height = 0;
    int32_t background = -1;   // message_background's background, -1 none
    int32_t buttonSprite = -1; // message_button's sprite, -1 none
    std::string message;
    bool wholeText = false;    // an error report: shown whole (a message shows its first 250 bytes)
    MessageButtonState button[3];
    int32_t buttonHit = 0;     // 1..3 the button chosen, 0 none
};
extern MessageWindowState g_MessageWindow;

// What the loop asks of the window (null entries: the platform's window).
struct MessageDialogHooks {
    void (*pump)();             // delivers pending window events to the input view
    void (*sleep)(double seconds);
    void (*present)();          // shows the frame just drawn
};
void MessageDialog_SetHooks(const MessageDialogHooks* hooks);
// The textures of assets (installed by the graphic-assets area; none: plain colours are drawn).
struct MessageDialogImages {
    Texture* (*background)(int32_t background);
    Texture* (*spriteFrame)(int32_t sprite, int32_t frame);
};
void MessageDialog_SetImages(const MessageDialogImages* images);

// Shows the dialog and waits; the number of the button chosen (1..3, counting the captions
// given), 0 when it was closed otherwise or could not be shown. Refused (0, a console line)
// while the game is not running.
int32_t Message_Show(const char* message, const char* caption1, const char* caption2, const char* caption3);
void Message_SetBackground(int32_t background);
void Message_SetButtonSprite(int32_t sprite);
// The panels, drawn and answered like the message dialog: false (nothing shown) when no frame
// can be drawn. A question answers 1 for Yes, 0 for No; a text entry or login answers true for
// OK with the texts typed, false for Cancel (the window's close button cancels too).
bool Panel_Question(const char* text, bool* yes);
bool Panel_Input(const char* prompt, const char* defaultText, bool* ok, std::string* text);
bool Panel_Login(const char* user, const char* password, bool* ok, std::string* userOut, std::string* passwordOut);
bool Panel_Message(const char* title, const char* text);
// The error window: in the game window when a frame can be drawn, else the desktop's message
// box; false when neither could be shown.
bool Panel_ShowError(const char* title, const char* text);
// The asynchronous dialogs shown as these panels (the desktop's message boxes without a frame).
void Panel_InstallPresenter();
// One frame of the open dialog: its background, message and buttons drawn over the saved frame,
// the mouse and keys looked at (the dialog closes when a button is chosen).
void Message_Step();
// The dialog's rectangle and each shown button's rectangle (x, y, width, height) for a render
// size; the number of buttons.
void Message_WindowRect(int32_t renderWidth, int32_t renderHeight, float rect[4]);
// The dialog's rectangle, the text it shows, its letters' scale and its line spacing for a
// render size: a message's first 250 bytes at scale 2, 20 apart, in the default rectangle; an
// error report whole, in most of the window and in small letters when it needs the room.
void Message_TextLayout(int32_t renderWidth, int32_t renderHeight, float rect[4], std::string* text, float* scale,
                        float* lineHeight);
int32_t Message_ButtonRects(const float window[4], float rects[3][4], int32_t order[3]);
