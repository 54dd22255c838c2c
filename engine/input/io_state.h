// input/io_state.h: the frame input state (held, pressed and released bytes of 256 key codes
// and of three mouse buttons on ten pointer devices, the wheel, pointer positions, the keyboard
// text and keys, the key map), the event side the window's view fills between frames, the
// per-frame update that copies one into the other, the virtual buttons and the recording and
// playback of the frame input (-record, -playback). Main thread only.
#pragma once
#include <cstdint>
#include <cstdio>

class IBuffer;
class IniFile;

constexpr int kIoKeys = 256;
constexpr int kIoDevices = 10;
constexpr int kIoTextUnits = 1025;  // 1024 units and a terminating 0
constexpr int kIoTouches = 128;
constexpr int kIoVirtualButtons = 128;
constexpr int kIoRecordSize = 3034;  // bytes of one recorded frame
constexpr int32_t kIoVirtualButtonTag = 851;

// The frame state scripts and the dispatch read.
struct IoFrameState {
    uint8_t keyDown[kIoKeys], keyReleased[kIoKeys], keyPressed[kIoKeys];
    int32_t currentKey, lastKey;
    uint16_t lastChar;
    uint16_t text[kIoTextUnits];
    int32_t mouseLastButton[kIoDevices], mouseButton[kIoDevices];
    uint8_t mouseDown[kIoDevices * 3], mouseReleased[kIoDevices * 3], mousePressed[kIoDevices * 3];
    uint8_t wheelUp[kIoDevices], wheelDown[kIoDevices];
    int32_t pointerX[kIoDevices], pointerY[kIoDevices];
};

// The event side the view fills (window pixels, engine key codes).
struct IoEventSide {
    uint8_t keyDown[kIoKeys], keyPressed[kIoKeys], keyReleased[kIoKeys];
    int32_t currentKey, lastKey;
    uint16_t lastChar;
    uint16_t text[kIoTextUnits];
    int32_t mouseBits;  // bit 0 left, bit 1 right
    int32_t mousePressedBits, mouseReleasedBits;  // buttons that went down / up since the last frame
    bool newMouseDown;  // a button went down since the last frame
    uint8_t wheelUp, wheelDown;
    int32_t pointerX, pointerY;
};

// One pointer contact: state bit 31 = contact this frame, bit 0 = it began this frame.
struct IoTouch {
    int32_t state, x, y;
};

// One virtual button slot (handle = slot + 1).
struct IoVirtualButton {
    uint16_t flags;  // bit 0 in use, bit 1 shown
    uint16_t index;
    int32_t x, y, x2, y2, w, h, u, v;
    int32_t key;     // engine key code, 0 none
    int32_t button;  // mouse button of device 0 when key is 0
};

extern IoFrameState g_Io;
extern IoEventSide g_IoEvents;
extern IoTouch g_IoTouches[kIoTouches];
// The shared count of units in the typed text (frame state and event side).
extern int32_t g_IoTextLength;

// What the update reaches outside the input area: the gamepad poll and the window-to-GUI
// transform of the virtual buttons (null: nothing / identity).
struct IoHooks {
    void (*pollGamepads)();
    void (*windowToGui)(float x, float y, float* gx, float* gy);
    // The GUI size scripts set (-1 each while unset: the buttons are laid out over the window).
    void (*guiSize)(int32_t* width, int32_t* height);
};
extern IoHooks g_IoHooks;

// Life cycle. IO_Init clears the state, sets the identity key map, (re)opens the recording and
// makes the virtual-button table; IO_Clear clears the input state only; IO_End closes it all.
void IO_Init();
void IO_Clear();
void IO_End();
// The per-frame update: edges cleared, then a recorded frame read back (playback) or the event
// side copied, the gamepads polled and the virtual buttons applied; the frame recorded.
void IO_Update();
// The event side to the frame state (part of IO_Update).
void IO_UpdateFromEvents();
// Virtual buttons hit by the pointer contacts (part of IO_Update).
void IO_UpdateVirtualButtons();

// Recording and playback: the path and the flags of -record and -playback (before IO_Init).
void IO_SetRecording(const char* path, bool record, bool playback);
bool IO_IsPlayback();
bool IO_IsRecording();
// One frame record written from / read into the state (3034 bytes).
void IO_EncodeFrame(uint8_t out[kIoRecordSize]);
void IO_DecodeFrame(const uint8_t in[kIoRecordSize]);

// Accessors of the frame state: out-of-range codes, buttons and devices read false or 0 and
// change nothing.
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_KeyClear(int32_t key);
bool IO_MouseDown(int32_t button, int32_t device);
bool IO_MousePressed(int32_t button, int32_t device);
bool IO_MouseReleased(int32_t button, int32_t device);
void IO_MouseClear(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);
int32_t IO_GetMouseButton(int32_t device);
int32_t IO_GetMouseLastButton(int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetMouseLastButton(int32_t button, int32_t device);
int32_t IO_GetCurrentKey();
int32_t IO_GetLastKey();
void IO_SetCurrentKey(int32_t key);
void IO_SetLastKey(int32_t key);
uint16_t IO_GetLastChar();
void IO_SetLastChar(uint16_t unit);
// The typed text as UTF-8 (a static buffer reused by the next call).
const char* IO_GetKeyboardString();
// Sets the typed text from UTF-8 (at most 1024 units kept); null clears it.
void IO_SetKeyboardString(const char* text);
// The pointer position of a device in window pixels (0 outside 0..9).
int32_t Input_GetDeviceX(int32_t device);
int32_t Input_GetDeviceY(int32_t device);

// The key map: raw code to engine code (identity after IO_Init); other values pass unchanged.
int32_t IO_KeyMapGet(int32_t key);
void IO_KeyMapSet(int32_t key, int32_t value);
void IO_KeyMapReset();
int32_t IO_TranslateKey(int32_t raw);

// Virtual buttons.
IoVirtualButton* IO_VirtualButtons();  // null before IO_Init
int32_t IO_FindFreeVirtualButton();    // slot, or -1
void IO_DeleteVirtualButton(int32_t slot);
void IO_ResetVirtualButtons();
// Reads section "IO_VIRTUAL_BUTTONS" of options.ini ("VK_" and "MB_" names through the constant
// table). The buttons are kept and placed again into every table IO_Init makes.
void IO_ReadVirtualButtonOptions(IniFile& ini);
// The virtual-button part of a game save; read gives false (and changes nothing) on a wrong tag.
void IO_WriteVirtualButtons(IBuffer* buffer);
bool IO_ReadVirtualButtons(IBuffer* buffer);
// After each frame, before it is shown: the shown virtual buttons as opaque white rectangles in
// the window-sized overlay (input/io_draw.cpp).
void IO_DrawVirtualButtons();
// The shown virtual buttons as 6 vertices each (x, y pairs in window pixels) for a window of
// w x h with the letter-box offset (ox, oy) and the GUI size (gw, gh); the count of vertices.
int32_t IO_VirtualButtonTriangles(float* xy, int32_t maxVertices, int32_t w, int32_t h, int32_t ox, int32_t oy,
                                  int32_t gw, int32_t gh);
