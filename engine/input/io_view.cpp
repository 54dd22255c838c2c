// input/io_view.cpp: the event side filled from the window's input events.
#include "input/io_view.h"

#include "input/gamepad.h"
#include "input/io_state.h"
#include "platform/input_events.h"

#include <cstring>

namespace {
// The engine code of a raw code through the key map, or -1 outside the tables.
int32_t Mapped(int32_t raw)
{
    const int32_t k = IO_TranslateKey(raw);
    return k >= 0 && k < kIoKeys ? k : -1;
}

const PlatformInputHandlers kHandlers{
    IO_View_KeyDown, IO_View_KeyUp, IO_View_Character, IO_View_MouseButton, IO_View_MouseMove, IO_View_Wheel,
    Gamepad_OnDeviceAdded, Gamepad_OnDeviceRemoved,
};
}  // namespace

// A key going down: current and last key, pressed when it was not held, held.
void IO_View_KeyDown(int32_t raw)
{
    const int32_t k = Mapped(raw);
    if (k < 0)
        return;
    g_IoEvents.currentKey = g_IoEvents.lastKey = k;
    if (!g_IoEvents.keyDown[k])
        g_IoEvents.keyPressed[k] = 1;
    g_IoEvents.keyDown[k] = 1;
}

// A key going up: released, not held, the current key dropped when it was this one.
void IO_View_KeyUp(int32_t raw)
{
    const int32_t k = Mapped(raw);
    if (k < 0)
        return;
    g_IoEvents.keyReleased[k] = 1;
    g_IoEvents.keyDown[k] = 0;
    if (g_IoEvents.currentKey == k)
        g_IoEvents.currentKey = 0;
}

// A typed character into the event side's text.
void IO_View_Character(uint32_t c)
{
    if (c < 32 && c != 8) {
        g_IoEvents.lastChar = 0;
        return;
    }
    if (c > 255) {
        g_IoEvents.lastChar = 0;
        return;
    }
    g_IoEvents.lastChar = uint16_t(c);
    uint16_t* text = g_IoEvents.text;
    if (g_IoTextLength > kIoTextUnits - 3) {
        // The text starts over with its last character.
        const uint16_t kept = text[kIoTextUnits - 3];
        std::memset(g_IoEvents.text, 0, sizeof g_IoEvents.text);
        text[0] = kept;
        g_IoTextLength = 1;
    }
    if ((c == 127 || c == 8) && g_IoTextLength > 0)
        g_IoTextLength--;
    else
        text[g_IoTextLength++] = uint16_t(c);
    text[g_IoTextLength] = 0;
}

// keyboard_key_press: a key down without text.
void IO_View_FakeKeyDown(int32_t raw) { IO_View_KeyDown(raw); }
// keyboard_key_release: released and not held; the current key stays.
void IO_View_FakeKeyUp(int32_t raw)
{
    const int32_t k = Mapped(raw);
    if (k < 0)
        return;
    g_IoEvents.keyReleased[k] = 1;
    g_IoEvents.keyDown[k] = 0;
}

// A button's bit.
void IO_View_MouseButton(int32_t button, bool down)
{
    if (button < 1 || button > 2)
        return;
    const int32_t bit = button == 1 ? 1 : 2;
    if (down) {
        g_IoEvents.mouseBits |= bit;
        g_IoEvents.mousePressedBits |= bit;
        g_IoEvents.newMouseDown = true;
    } else {
        if (g_IoEvents.mouseBits & bit)
            g_IoEvents.mouseReleasedBits |= bit;
        g_IoEvents.mouseBits &= ~bit;
        g_IoEvents.newMouseDown = false;
    }
}

// The pointer position.
void IO_View_MouseMove(int32_t x, int32_t y)
{
    g_IoEvents.pointerX = x;
    g_IoEvents.pointerY = y;
}

// The wheel flags.
void IO_View_Wheel(int32_t direction)
{
    if (direction > 0)
        g_IoEvents.wheelUp = 1;
    else if (direction < 0)
        g_IoEvents.wheelDown = 1;
}

// Drops the key and mouse-button presses and releases of the event side.
static void IO_View_DropKeyEdges()
{
    std::memset(g_IoEvents.keyPressed, 0, sizeof g_IoEvents.keyPressed);
    std::memset(g_IoEvents.keyReleased, 0, sizeof g_IoEvents.keyReleased);
    g_IoEvents.mousePressedBits = g_IoEvents.mouseReleasedBits = 0;
}

// Zeroes the key tables of the event side.
void IO_View_ClearKeys()
{
    std::memset(g_IoEvents.keyDown, 0, sizeof g_IoEvents.keyDown);
    IO_View_DropKeyEdges();
}

// Drops every press and release gathered for the next frame; what is held stays.
void IO_View_DropEdges()
{
    IO_View_DropKeyEdges();
    g_IoEvents.newMouseDown = false;
    g_IoEvents.wheelUp = g_IoEvents.wheelDown = 0;
}

// A platform event through the view's handlers.
bool IO_View_HandleEvent(const void* event) { return Platform_Input_HandleEvent(event, kHandlers); }
