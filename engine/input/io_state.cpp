// input/io_state.cpp: the frame input state, its per-frame update from the event side, the key
// map, the virtual buttons and the recording and playback of frames.
#include "input/io_state.h"

#include "core/console.h"
#include "core/constant_table.h"
#include "core/rvalue.h"
#include "core/utf8.h"
#include "io/buffer.h"
#include "io/ini_file.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

IoFrameState g_Io;
IoEventSide g_IoEvents;
IoTouch g_IoTouches[kIoTouches];
int32_t g_IoTextLength = 0;
IoHooks g_IoHooks = {};

namespace {
int32_t s_keyMap[kIoKeys];
IoVirtualButton* s_buttons = nullptr;
int32_t s_buttonCount = 0;
uint32_t s_previousHits = 0;
int32_t s_previousMouseBits = 0;
// Taps of the last copy (pressed and released between two frames): their release shows in the
// next frame.
uint8_t s_tapKeys[kIoKeys] = {};
int32_t s_tapMouseBits = 0;
std::vector<IoVirtualButton> s_optionButtons;  // from options.ini, placed by IO_Init

std::string s_recordPath;
bool s_record = false, s_playback = false;
FILE* s_recordFile = nullptr;
bool s_recordOpenedOnce = false;

// Index of a device's button, or -1.
int MouseIndex(int32_t button, int32_t device)
{
    if (device < 0 || device >= kIoDevices || button < 1 || button > 3)
        return -1;
    return device * 3 + button - 1;
}

// Opens the recording or playback file. A recording is created once per process and appended
// to on later starts; a playback starts over from its first frame.
void OpenRecording()
{
    if (s_recordPath.empty() || (!s_record && !s_playback))
        return;
    if (s_playback) {
        s_record = false;
        if (s_recordFile)
            std::fclose(s_recordFile);
        s_recordFile = std::fopen(s_recordPath.c_str(), "rb");
        if (!s_recordFile)
            g_OutputConsole->Output("Unable to open the playback file %s: the game gets no input\n",
                                    s_recordPath.c_str());
    } else if (!s_recordFile) {
        s_recordFile = std::fopen(s_recordPath.c_str(), s_recordOpenedOnce ? "ab" : "w+b");
        if (!s_recordFile)
            g_OutputConsole->Output("Unable to open the recording file %s: nothing is recorded\n", s_recordPath.c_str());
    }
    if (s_recordFile) {
        std::setvbuf(s_recordFile, nullptr, _IONBF, 0);
        s_recordOpenedOnce = true;
    }
}

// Clears what IO_Init and IO_Clear share.
void ClearState()
{
    g_IoTextLength = 0;
    std::memset(g_Io.text, 0, sizeof g_Io.text);
    std::memset(g_IoEvents.text, 0, sizeof g_IoEvents.text);
    g_Io.currentKey = g_Io.lastKey = 0;
    g_Io.lastChar = 0;
    g_IoEvents.currentKey = g_IoEvents.lastKey = 0;
    g_IoEvents.mousePressedBits = g_IoEvents.mouseReleasedBits = 0;  // no click from before it
    std::memset(g_Io.keyDown, 0, sizeof g_Io.keyDown);
    std::memset(g_Io.keyPressed, 0, sizeof g_Io.keyPressed);
    std::memset(g_Io.keyReleased, 0, sizeof g_Io.keyReleased);
    g_Io.mouseLastButton[0] = g_Io.mouseButton[0] = 0;
    for (int b = 0; b < 3; b++)
        g_Io.mouseDown[b] = g_Io.mousePressed[b] = g_Io.mouseReleased[b] = 0;
    g_Io.wheelUp[0] = g_Io.wheelDown[0] = 0;
    std::memset(s_tapKeys, 0, sizeof s_tapKeys);
    s_tapMouseBits = 0;
}

// Places a button definition into the first free slot (skipped when none is free).
void PlaceButton(const IoVirtualButton& b)
{
    const int32_t slot = IO_FindFreeVirtualButton();
    if (slot < 0)
        return;
    const uint16_t index = s_buttons[slot].index;
    s_buttons[slot] = b;
    s_buttons[slot].index = index;
}

// Low 8 bits of a constant's value, 0 when unknown.
int32_t ConstantLowByte(const char* name)
{
    const RValue* v = find_constant(name);
    if (!v || (v->kind & 0xFFFFFF) != VALUE_NUMBER)
        return 0;
    return int32_t(int64_t(v->val)) & 0xFF;
}

// Little-endian writers and readers of the frame record.
void Put32(uint8_t* p, int32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
int32_t Get32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
}  // namespace

// Clears the state, identity key map, recording, a new virtual-button table.
void IO_Init()
{
    std::memset(g_IoTouches, 0, sizeof g_IoTouches);
    ClearState();
    // No button of any device is held at the start, nor on the event side.
    std::memset(g_Io.mouseDown, 0, sizeof g_Io.mouseDown);
    std::memset(g_Io.mousePressed, 0, sizeof g_Io.mousePressed);
    std::memset(g_Io.mouseReleased, 0, sizeof g_Io.mouseReleased);
    std::memset(g_Io.mouseButton, 0, sizeof g_Io.mouseButton);
    std::memset(g_Io.mouseLastButton, 0, sizeof g_Io.mouseLastButton);
    g_IoEvents.mouseBits = 0;
    g_IoEvents.newMouseDown = false;
    g_IoEvents.wheelUp = g_IoEvents.wheelDown = 0;
    std::memset(g_IoEvents.keyDown, 0, sizeof g_IoEvents.keyDown);
    std::memset(g_IoEvents.keyPressed, 0, sizeof g_IoEvents.keyPressed);
    std::memset(g_IoEvents.keyReleased, 0, sizeof g_IoEvents.keyReleased);
    IO_KeyMapReset();
    OpenRecording();
    delete[] s_buttons;
    s_buttonCount = kIoVirtualButtons;
    s_buttons = new IoVirtualButton[kIoVirtualButtons]();
    for (int i = 0; i < kIoVirtualButtons; i++)
        s_buttons[i].index = uint16_t(i);
    s_previousHits = 0;
    // The options' buttons are created once the table exists, so they work from the first frame.
    for (const IoVirtualButton& b : s_optionButtons)
        PlaceButton(b);
}

// Clears the input state (dialogs, room start, io_clear).
void IO_Clear() { ClearState(); }

// Shut-down: the recording closed and forgotten, the table freed.
void IO_End()
{
    if (s_recordFile)
        std::fclose(s_recordFile);
    s_recordFile = nullptr;
    s_recordOpenedOnce = false;
    delete[] s_buttons;
    s_buttons = nullptr;
    s_buttonCount = 0;
    s_optionButtons.clear();
}

// -record / -playback.
void IO_SetRecording(const char* path, bool record, bool playback)
{
    if (s_recordFile)
        std::fclose(s_recordFile);
    s_recordFile = nullptr;
    s_recordOpenedOnce = false;
    s_recordPath = path ? path : "";
    s_record = record;
    s_playback = playback;
}
bool IO_IsPlayback() { return s_playback; }
bool IO_IsRecording() { return s_record; }

// The view's touch entry 0 from the mouse, then the copy of the event side.
void IO_UpdateFromEvents()
{
    IoEventSide& e = g_IoEvents;
    // A click pressed and released between two frames is still a contact of this frame.
    const bool quickClick = (e.mousePressedBits & ~e.mouseBits) != 0;
    const bool began = e.newMouseDown || quickClick;
    g_IoTouches[0].state = e.mouseBits != 0 || quickClick ? int32_t(0x80000002u | (began ? 1u : 0u)) : 0;
    g_IoTouches[0].x = e.pointerX;
    g_IoTouches[0].y = e.pointerY;
    e.newMouseDown = false;

    g_Io.pointerX[0] = e.pointerX;
    g_Io.pointerY[0] = e.pointerY;
    // A tap (pressed and released since the last frame) reads pressed and held in this frame and
    // released in the next, so code that waits for held, or for a release after a press, sees it.
    const int32_t taps = e.mousePressedBits & e.mouseReleasedBits & ~e.mouseBits;
    for (int b = 0; b < 2; b++) {
        const int bit = (e.mouseBits >> b) & 1;
        g_Io.mouseDown[b] = uint8_t(bit);
        if (bit != ((s_previousMouseBits >> b) & 1)) {
            if (bit)
                g_Io.mousePressed[b] = 1;
            else
                g_Io.mouseReleased[b] = 1;
        }
        if ((e.mousePressedBits >> b) & 1)
            g_Io.mousePressed[b] = 1;
        if ((e.mouseReleasedBits >> b) & 1)
            g_Io.mouseReleased[b] = 1;
        if ((taps >> b) & 1)
            g_Io.mouseDown[b] = 1, g_Io.mouseReleased[b] = 0;
        if ((s_tapMouseBits >> b) & 1)
            g_Io.mouseReleased[b] = 1;
    }
    s_tapMouseBits = taps;
    e.mousePressedBits = e.mouseReleasedBits = 0;
    g_Io.wheelUp[0] = e.wheelUp;
    g_Io.wheelDown[0] = e.wheelUp ? 0 : e.wheelDown;
    e.wheelUp = e.wheelDown = 0;
    std::memcpy(g_Io.text, e.text, sizeof g_Io.text);
    g_Io.lastChar = e.lastChar;
    s_previousMouseBits = e.mouseBits;
    g_Io.currentKey = e.currentKey;
    g_Io.lastKey = e.lastKey;
    std::memcpy(g_Io.keyDown, e.keyDown, kIoKeys - 1);
    std::memcpy(g_Io.keyPressed, e.keyPressed, kIoKeys - 1);
    std::memcpy(g_Io.keyReleased, e.keyReleased, kIoKeys - 1);
    std::memset(e.keyPressed, 0, kIoKeys - 1);
    std::memset(e.keyReleased, 0, kIoKeys - 1);
    for (int k = 0; k < kIoKeys - 1; k++) {
        const bool releaseDue = s_tapKeys[k] != 0;
        s_tapKeys[k] = g_Io.keyPressed[k] && g_Io.keyReleased[k] && !g_Io.keyDown[k];
        if (s_tapKeys[k]) {
            g_Io.keyDown[k] = 1;
            g_Io.keyReleased[k] = 0;
        }
        if (releaseDue)
            g_Io.keyReleased[k] = 1;
    }
    // A tapped key is the one held this frame, as a key still down would be.
    if (g_Io.currentKey == 0 && g_Io.lastKey > 0 && g_Io.lastKey < kIoKeys - 1 && s_tapKeys[g_Io.lastKey])
        g_Io.currentKey = g_Io.lastKey;
}

// Pointer contacts against the virtual buttons (only the first 32 slots can be hit).
void IO_UpdateVirtualButtons()
{
    if (!s_buttons)
        return;
    uint32_t hits = 0;
    for (IoTouch& t : g_IoTouches) {
        if (!(uint32_t(t.state) & 0x80000000u))
            continue;
        float fx = float(t.x), fy = float(t.y);
        if (g_IoHooks.windowToGui)
            g_IoHooks.windowToGui(float(t.x), float(t.y), &fx, &fy);
        const int32_t gx = int32_t(fx), gy = int32_t(fy);
        for (int32_t i = 0; i < s_buttonCount && i < 32; i++) {
            const IoVirtualButton& b = s_buttons[i];
            if ((b.flags & 1) && b.x <= gx && gx < b.x2 && b.y <= gy && gy < b.y2)
                hits |= 1u << i;
        }
        t.state = 0;
    }
    for (int32_t i = 0; i < s_buttonCount; i++) {
        const IoVirtualButton& b = s_buttons[i];
        if (!(b.flags & 1))
            continue;
        const bool now = i < 32 && (hits >> i & 1);
        const bool changed = i < 32 && ((hits ^ s_previousHits) >> i & 1);
        uint8_t *pressed = nullptr, *held = nullptr, *released = nullptr;
        if (b.key > 0 && b.key < kIoKeys) {
            pressed = &g_Io.keyPressed[b.key], held = &g_Io.keyDown[b.key], released = &g_Io.keyReleased[b.key];
        } else if (b.key == 0 && b.button >= 1 && b.button <= 3) {
            pressed = &g_Io.mousePressed[b.button - 1], held = &g_Io.mouseDown[b.button - 1];
            released = &g_Io.mouseReleased[b.button - 1];
        } else {
            continue;
        }
        *pressed |= uint8_t(now && changed);
        *held |= uint8_t(now && !changed);
        *released |= uint8_t(changed && !now);
    }
    s_previousHits = hits;
}

// The frame record of the current state.
void IO_EncodeFrame(uint8_t out[kIoRecordSize])
{
    std::memset(out, 0, kIoRecordSize);
    out[0] = uint8_t(g_Io.lastChar), out[1] = uint8_t(g_Io.lastChar >> 8);
    for (int i = 0; i < kIoTextUnits; i++)
        out[2 + 2 * i] = uint8_t(g_Io.text[i]), out[3 + 2 * i] = uint8_t(g_Io.text[i] >> 8);
    Put32(out + 2052, g_Io.lastKey);
    Put32(out + 2056, g_Io.currentKey);
    std::memcpy(out + 2060, g_Io.keyDown, 256);
    std::memcpy(out + 2316, g_Io.keyReleased, 256);
    std::memcpy(out + 2572, g_Io.keyPressed, 256);
    for (int d = 0; d < kIoDevices; d++) {
        Put32(out + 2828 + 4 * d, g_Io.mouseLastButton[d]);
        Put32(out + 2868 + 4 * d, g_Io.mouseButton[d]);
    }
    std::memcpy(out + 2908, g_Io.mouseDown, 30);
    std::memcpy(out + 2938, g_Io.mouseReleased, 30);
    std::memcpy(out + 2968, g_Io.mousePressed, 30);
    std::memcpy(out + 2998, g_Io.wheelUp, 10);
    std::memcpy(out + 3008, g_Io.wheelDown, 10);
    Put32(out + 3026, g_IoEvents.pointerX);
    Put32(out + 3030, g_IoEvents.pointerY);
}

// The state from a frame record.
void IO_DecodeFrame(const uint8_t in[kIoRecordSize])
{
    g_Io.lastChar = uint16_t(in[0] | in[1] << 8);
    for (int i = 0; i < kIoTextUnits; i++)
        g_Io.text[i] = uint16_t(in[2 + 2 * i] | in[3 + 2 * i] << 8);
    g_Io.lastKey = Get32(in + 2052);
    g_Io.currentKey = Get32(in + 2056);
    std::memcpy(g_Io.keyDown, in + 2060, 256);
    std::memcpy(g_Io.keyReleased, in + 2316, 256);
    std::memcpy(g_Io.keyPressed, in + 2572, 256);
    for (int d = 0; d < kIoDevices; d++) {
        g_Io.mouseLastButton[d] = Get32(in + 2828 + 4 * d);
        g_Io.mouseButton[d] = Get32(in + 2868 + 4 * d);
    }
    std::memcpy(g_Io.mouseDown, in + 2908, 30);
    std::memcpy(g_Io.mouseReleased, in + 2938, 30);
    std::memcpy(g_Io.mousePressed, in + 2968, 30);
    std::memcpy(g_Io.wheelUp, in + 2998, 10);
    std::memcpy(g_Io.wheelDown, in + 3008, 10);
    g_IoEvents.pointerX = Get32(in + 3026);
    g_IoEvents.pointerY = Get32(in + 3030);
    // The pointer reaches the frame state too, so mouse_x, the events under the pointer and
    // the views see the recorded position, not wherever the real mouse is.
    g_Io.pointerX[0] = g_IoEvents.pointerX;
    g_Io.pointerY[0] = g_IoEvents.pointerY;
}

// The per-frame update.
void IO_Update()
{
    std::memset(g_Io.keyPressed, 0, sizeof g_Io.keyPressed);
    std::memset(g_Io.keyReleased, 0, sizeof g_Io.keyReleased);
    std::memset(g_Io.mousePressed, 0, sizeof g_Io.mousePressed);
    std::memset(g_Io.mouseReleased, 0, sizeof g_Io.mouseReleased);
    std::memset(g_Io.wheelUp, 0, sizeof g_Io.wheelUp);
    std::memset(g_Io.wheelDown, 0, sizeof g_Io.wheelDown);
    uint8_t record[kIoRecordSize];
    if (s_playback) {
        if (s_recordFile && std::fread(record, 1, kIoRecordSize, s_recordFile) == size_t(kIoRecordSize))
            IO_DecodeFrame(record);
    } else {
        IO_UpdateFromEvents();
        if (g_IoHooks.pollGamepads)
            g_IoHooks.pollGamepads();
        IO_UpdateVirtualButtons();
    }
    if (s_record && s_recordFile) {
        IO_EncodeFrame(record);
        std::fwrite(record, 1, kIoRecordSize, s_recordFile);
        std::fflush(s_recordFile);
    }
}

// ---- Accessors ----
bool IO_KeyDown(int32_t k) { return k >= 0 && k < kIoKeys && g_Io.keyDown[k]; }
bool IO_KeyPressed(int32_t k) { return k >= 0 && k < kIoKeys && g_Io.keyPressed[k]; }
bool IO_KeyReleased(int32_t k) { return k >= 0 && k < kIoKeys && g_Io.keyReleased[k]; }
// Clears one key's three bytes.
void IO_KeyClear(int32_t k)
{
    if (k >= 0 && k < kIoKeys)
        g_Io.keyDown[k] = g_Io.keyPressed[k] = g_Io.keyReleased[k] = 0;
}
bool IO_MouseDown(int32_t b, int32_t d) { return MouseIndex(b, d) >= 0 && g_Io.mouseDown[MouseIndex(b, d)]; }
bool IO_MousePressed(int32_t b, int32_t d) { return MouseIndex(b, d) >= 0 && g_Io.mousePressed[MouseIndex(b, d)]; }
bool IO_MouseReleased(int32_t b, int32_t d) { return MouseIndex(b, d) >= 0 && g_Io.mouseReleased[MouseIndex(b, d)]; }
// Clears one button's three bytes.
void IO_MouseClear(int32_t b, int32_t d)
{
    if (const int i = MouseIndex(b, d); i >= 0)
        g_Io.mouseDown[i] = g_Io.mousePressed[i] = g_Io.mouseReleased[i] = 0;
}
bool IO_WheelUp(int32_t d) { return d >= 0 && d < kIoDevices && g_Io.wheelUp[d]; }
bool IO_WheelDown(int32_t d) { return d >= 0 && d < kIoDevices && g_Io.wheelDown[d]; }
int32_t IO_GetMouseButton(int32_t d) { return d >= 0 && d < kIoDevices ? g_Io.mouseButton[d] : 0; }
int32_t IO_GetMouseLastButton(int32_t d) { return d >= 0 && d < kIoDevices ? g_Io.mouseLastButton[d] : 0; }
// mouse_button of a device.
void IO_SetMouseButton(int32_t b, int32_t d)
{
    if (MouseIndex(b, d) >= 0)
        g_Io.mouseButton[d] = b;
}
// mouse_lastbutton of a device.
void IO_SetMouseLastButton(int32_t b, int32_t d)
{
    if (MouseIndex(b, d) >= 0)
        g_Io.mouseLastButton[d] = b;
}
int32_t IO_GetCurrentKey() { return g_Io.currentKey; }
int32_t IO_GetLastKey() { return g_Io.lastKey; }
// keyboard_key until the next copy.
void IO_SetCurrentKey(int32_t k)
{
    if (k >= 0 && k < kIoKeys)
        g_Io.currentKey = k;
}
// keyboard_lastkey, here and on the event side (whose current key is dropped).
void IO_SetLastKey(int32_t k)
{
    g_Io.lastKey = k;
    g_IoEvents.lastKey = k;
    g_IoEvents.currentKey = 0;
}
uint16_t IO_GetLastChar() { return g_Io.lastChar; }
// keyboard_lastchar, here and on the event side.
void IO_SetLastChar(uint16_t u) { g_Io.lastChar = g_IoEvents.lastChar = u; }

// The typed text as UTF-8.
const char* IO_GetKeyboardString()
{
    static char s_text[kIoTextUnits * 3 + 1];
    char* p = s_text;
    for (int i = 0; i < kIoTextUnits && g_Io.text[i]; i++)
        UTF8_Encode(&p, g_Io.text[i]);
    *p = 0;
    return s_text;
}

// The typed text from UTF-8, at most 1024 units.
void IO_SetKeyboardString(const char* text)
{
    std::memset(g_Io.text, 0, sizeof g_Io.text);
    int n = 0;
    if (text)
        while (*text && n < kIoTextUnits - 1)
            g_Io.text[n++] = UTF8_Decode(&text);
    g_IoTextLength = n;
    std::memcpy(g_IoEvents.text, g_Io.text, sizeof g_Io.text);
}

int32_t Input_GetDeviceX(int32_t d) { return d >= 0 && d < kIoDevices ? g_Io.pointerX[d] : 0; }
int32_t Input_GetDeviceY(int32_t d) { return d >= 0 && d < kIoDevices ? g_Io.pointerY[d] : 0; }

// ---- Key map ----
int32_t IO_KeyMapGet(int32_t k) { return k >= 0 && k < kIoKeys ? s_keyMap[k] : k; }
// One entry of the map.
void IO_KeyMapSet(int32_t k, int32_t v)
{
    if (k >= 0 && k < kIoKeys)
        s_keyMap[k] = v;
}
// Identity map.
void IO_KeyMapReset()
{
    for (int i = 0; i < kIoKeys; i++)
        s_keyMap[i] = i;
}
int32_t IO_TranslateKey(int32_t raw) { return IO_KeyMapGet(raw); }

// ---- Virtual buttons ----
IoVirtualButton* IO_VirtualButtons() { return s_buttons; }
// First unused slot.
int32_t IO_FindFreeVirtualButton()
{
    for (int32_t i = 0; i < s_buttonCount; i++)
        if (s_buttons[i].flags == 0)
            return i;
    return -1;
}
// Marks a slot unused.
void IO_DeleteVirtualButton(int32_t slot)
{
    if (slot >= 0 && slot < s_buttonCount)
        s_buttons[slot].flags = 0;
}
// Room end: every slot unused.
void IO_ResetVirtualButtons()
{
    for (int32_t i = 0; i < s_buttonCount; i++)
        s_buttons[i].flags = 0;
}

// Section "IO_VIRTUAL_BUTTONS" of options.ini.
void IO_ReadVirtualButtonOptions(IniFile& ini)
{
    const int n = ini.ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    for (int i = 0; i < n && i < kIoVirtualButtons; i++) {
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        IoVirtualButton b{};
        b.x = ini.ReadInt(section, "X", 0);
        b.y = ini.ReadInt(section, "Y", 0);
        b.w = ini.ReadInt(section, "W", 0);
        b.h = ini.ReadInt(section, "H", 0);
        b.u = ini.ReadInt(section, "U", 0);
        b.v = ini.ReadInt(section, "V", 0);
        b.x2 = b.x + b.w;
        b.y2 = b.y + b.h;
        if (const char* key = ini.FindKey(section, "KEY")) {
            if (std::strncmp(key, "VK_", 3) == 0)
                b.key = ConstantLowByte(key);
            else if (std::strncmp(key, "MB_", 3) == 0 || !*key || std::isspace(uint8_t(*key)))
                b.key = 0;
            else
                b.key = uint8_t(*key);
        }
        if (const char* button = ini.FindKey(section, "BUTTON"); button && std::strncmp(button, "MB_", 3) == 0)
            b.button = ConstantLowByte(button);
        b.flags = 1;
        s_optionButtons.push_back(b);
        if (s_buttons)
            PlaceButton(b);
    }
}

// The virtual-button part of a save.
void IO_WriteVirtualButtons(IBuffer* buffer)
{
    RValue v = {{0.0}, 0, VALUE_NUMBER};
    auto put = [&](int type, int32_t n) {
        v.val = n;
        buffer->Write(type, &v);
    };
    put(buffer_s32, kIoVirtualButtonTag);
    put(buffer_s32, s_buttonCount);
    for (int32_t i = 0; i < s_buttonCount; i++) {
        const IoVirtualButton& b = s_buttons[i];
        put(buffer_s16, b.flags);
        put(buffer_s16, b.index);
        for (int32_t f : {b.x, b.y, b.x2, b.y2, b.w, b.h, b.u, b.v, b.key, b.button})
            put(buffer_s32, f);
    }
}

// Reads the virtual-button part of a save; false (nothing changed) on a wrong tag or count.
bool IO_ReadVirtualButtons(IBuffer* buffer)
{
    RValue v = {{0.0}, 0, VALUE_NUMBER};
    auto get = [&](int type) {
        buffer->Read(type, &v);
        return (v.kind & 0xFFFFFF) == VALUE_NUMBER ? int32_t(v.val) : 0;
    };
    if (get(buffer_s32) != kIoVirtualButtonTag)
        return false;
    const int32_t count = get(buffer_s32);
    if (count < 0 || count > kIoVirtualButtons) {
        g_OutputConsole->Output("Saved virtual buttons: %d slots do not fit the table of %d\n", count, kIoVirtualButtons);
        return false;
    }
    if (!s_buttons) {
        s_buttons = new IoVirtualButton[kIoVirtualButtons]();
        s_buttonCount = kIoVirtualButtons;
    }
    for (int32_t i = 0; i < count; i++) {
        IoVirtualButton& b = s_buttons[i];
        b.flags = uint16_t(get(buffer_s16));
        b.index = uint16_t(get(buffer_s16));
        for (int32_t* f : {&b.x, &b.y, &b.x2, &b.y2, &b.w, &b.h, &b.u, &b.v, &b.key, &b.button})
            *f = get(buffer_s32);
    }
    return true;
}

// The shown buttons' triangles in window pixels.
int32_t IO_VirtualButtonTriangles(float* xy, int32_t maxVertices, int32_t w, int32_t h, int32_t ox, int32_t oy,
                                  int32_t gw, int32_t gh)
{
    int32_t n = 0;
    if (gw <= 0)
        gw = w;
    if (gh <= 0)
        gh = h;
    for (int32_t i = 0; i < s_buttonCount && n + 6 <= maxVertices && gw > 0 && gh > 0; i++) {
        const IoVirtualButton& b = s_buttons[i];
        if (!(b.flags & 2))
            continue;
        const float x1 = float(b.x) / float(gw) * float(w - 2 * ox) + float(ox);
        const float x2 = float(b.x2) / float(gw) * float(w - 2 * ox) + float(ox);
        const float y1 = float(b.y) / float(gh) * float(h - 2 * oy) + float(oy);
        const float y2 = float(b.y2) / float(gh) * float(h - 2 * oy) + float(oy);
        const float v[12] = {x1, y1, x2, y1, x2, y2, x2, y2, x1, y2, x1, y1};
        std::memcpy(xy + 2 * n, v, sizeof v);
        n += 6;
    }
    return n;
}
