// platform/input_events.cpp: SDL key, text, mouse and wheel events to engine key codes and plain
// input calls; SDL game controllers read as plain pad states.
#include "platform/input_events.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// Modifier keys held: bit 0/1 left/right shift, 2/3 control, 4/5 alt.
int s_modifiers = 0;
// The last key-down was an auto-repeat: the text it types is not delivered either.
bool s_repeating = false;

// Engine codes by scancode, built once.
int32_t s_codes[SDL_NUM_SCANCODES];
bool s_codesBuilt = false;

// Fills the scancode table by key identity.
void BuildCodes()
{
    std::memset(s_codes, 0, sizeof s_codes);
    for (int i = 0; i < 26; i++)
        s_codes[SDL_SCANCODE_A + i] = 65 + i;
    for (int i = 0; i < 9; i++)
        s_codes[SDL_SCANCODE_1 + i] = 49 + i;
    s_codes[SDL_SCANCODE_0] = 48;
    for (int i = 0; i < 12; i++)
        s_codes[SDL_SCANCODE_F1 + i] = 112 + i;  // F11 122, F12 123
    for (int i = 0; i < 12; i++)
        s_codes[SDL_SCANCODE_F13 + i] = 124 + i;
    for (int i = 0; i < 9; i++)
        s_codes[SDL_SCANCODE_KP_1 + i] = 97 + i;
    s_codes[SDL_SCANCODE_KP_0] = 96;
    const struct {
        SDL_Scancode sc;
        int32_t code;
    } pairs[] = {
        {SDL_SCANCODE_MINUS, 109},        {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_LEFTBRACKET, 219},  {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_SEMICOLON, 186},
        {SDL_SCANCODE_BACKSLASH, 220},    {SDL_SCANCODE_COMMA, 188},       {SDL_SCANCODE_SLASH, 191},
        {SDL_SCANCODE_PERIOD, 190},       {SDL_SCANCODE_GRAVE, 192},       {SDL_SCANCODE_NONUSBACKSLASH, 226},
        {SDL_SCANCODE_KP_PERIOD, 110},    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_DIVIDE, 111},    {SDL_SCANCODE_KP_MINUS, 109},    {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_PAGEDOWN, 34},      {SDL_SCANCODE_PAGEUP, 33},       {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_HOME, 36},          {SDL_SCANCODE_END, 35},          {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_SPACE, 32},         {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_LEFT, 37},          {SDL_SCANCODE_DOWN, 40},         {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_BACKSPACE, 8},      {SDL_SCANCODE_TAB, 9},           {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_CAPSLOCK, 20},      {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_SCROLLLOCK, 145},
        {SDL_SCANCODE_PAUSE, 19},         {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_APPLICATION, 93},
        {SDL_SCANCODE_LGUI, 91},          {SDL_SCANCODE_RGUI, 92},         {SDL_SCANCODE_LSHIFT, 160},
        {SDL_SCANCODE_RSHIFT, 161},       {SDL_SCANCODE_LCTRL, 162},       {SDL_SCANCODE_RCTRL, 163},
        {SDL_SCANCODE_LALT, 164},         {SDL_SCANCODE_RALT, 165},
    };
    for (const auto& p : pairs)
        s_codes[p.sc] = p.code;
    s_codesBuilt = true;
}

// The modifier bit of a scancode and its generic key (16 shift, 17 control, 18 alt), or 0.
int ModifierBit(SDL_Scancode sc, int32_t* generic)
{
    switch (sc) {
    case SDL_SCANCODE_LSHIFT: *generic = 16; return 1;
    case SDL_SCANCODE_RSHIFT: *generic = 16; return 2;
    case SDL_SCANCODE_LCTRL: *generic = 17; return 4;
    case SDL_SCANCODE_RCTRL: *generic = 17; return 8;
    case SDL_SCANCODE_LALT: *generic = 18; return 16;
    case SDL_SCANCODE_RALT: *generic = 18; return 32;
    default: return 0;
    }
}

// The character a key without text input types: backspace deletes, the others only set the
// last character to none.
uint32_t ControlCharacter(SDL_Scancode sc)
{
    switch (sc) {
    case SDL_SCANCODE_BACKSPACE: return 127;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: return 0;
    }
}

// Render pixels of a window position.
void ToRender(Uint32 windowId, int x, int y, int32_t* rx, int32_t* ry)
{
    *rx = x;
    *ry = y;
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w)
        return;
    int ww, wh, dw, dh;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        *rx = int32_t(int64_t(dw) * x / ww);
        *ry = int32_t(int64_t(dh) * y / wh);
    }
}

// ---- Controllers ----
constexpr int kMaxPads = 16;
SDL_GameController* s_pads[kMaxPads] = {};
bool s_padsOpen = false;
SDL_Joystick* s_virtual[kMaxPads] = {};  // test controllers, by device index
// Buttons that went down since a slot was last read (bit b for button b), so that a press and
// release between two reads still reads as down once. Written by the event watch, which SDL
// calls on the thread that pumps the events.
std::atomic<uint32_t> s_wentDown[kMaxPads];

// Notes every controller button that goes down in the slot of its controller.
int PadButtonWatch(void*, SDL_Event* e)
{
    if (e->type != SDL_CONTROLLERBUTTONDOWN || e->cbutton.button >= kPlatformPadButtons)
        return 0;
    for (int i = 0; i < kMaxPads; i++)
        if (s_pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_pads[i])) == e->cbutton.which)
            s_wentDown[i] |= 1u << e->cbutton.button;
    return 0;
}
}  // namespace

// Engine code of a scancode.
int32_t Platform_Input_KeyCode(int32_t scancode)
{
    if (!s_codesBuilt)
        BuildCodes();
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? s_codes[scancode] : 0;
}

// F11 (no control or alt) or Alt+Enter; Ctrl+Shift+F1; Ctrl+Shift+F12 (F1 and Shift+F12 are the game's).
PlatformAppKey Platform_Input_ApplicationKey(const void* event)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    if (e.type != SDL_KEYDOWN || e.key.repeat)
        return kAppKeyNone;
    const Uint16 mod = e.key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
    const SDL_Scancode sc = e.key.keysym.scancode;
    if ((sc == SDL_SCANCODE_F11 && !alt && !ctrl) ||
        ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && alt && !ctrl))
        return kAppKeyFullscreen;
    if (sc == SDL_SCANCODE_F1 && ctrl && shift && !alt)
        return kAppKeyAbout;
    if (sc == SDL_SCANCODE_F12 && ctrl && shift && !alt)
        return kAppKeyDebugWindow;
    return kAppKeyNone;
}

// Forgets held modifiers.
void Platform_Input_Reset()
{
    s_modifiers = 0;
    s_repeating = false;
}

// One SDL event through the handlers.
bool Platform_Input_HandleEvent(const void* event, const PlatformInputHandlers& h)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.repeat) {
            s_repeating = true;
            return true;
        }
        s_repeating = false;
        const SDL_Scancode sc = e.key.keysym.scancode;
        const int32_t code = Platform_Input_KeyCode(sc);
        int32_t generic = 0;
        const int bit = ModifierBit(sc, &generic);
        if (bit) {
            // Either key of a pair holds the generic key; it goes up when both are up.
            const int pair = bit & 3 ? 3 : bit & 12 ? 12 : 48;
            const bool anyBefore = (s_modifiers & pair) != 0;
            s_modifiers = down ? (s_modifiers | bit) : (s_modifiers & ~bit);
            const bool anyAfter = (s_modifiers & pair) != 0;
            if (down && h.keyDown) {
                h.keyDown(generic);
                h.keyDown(code);
            } else if (!down && h.keyUp) {
                h.keyUp(code);
                if (anyBefore && !anyAfter)
                    h.keyUp(generic);
            }
            return true;
        }
        if (code == 0)
            return true;
        if (down) {
            if (h.keyDown)
                h.keyDown(code);
            const uint32_t c = ControlCharacter(sc);
            if ((c || code == 46 || (code >= 33 && code <= 40) || (code >= 112 && code <= 135)) && h.character)
                h.character(c);
        } else if (h.keyUp) {
            h.keyUp(code);
        }
        return true;
    }
    case SDL_TEXTINPUT: {
        if (s_repeating || !h.character)
            return true;
        // UTF-8 to UTF-16 units (characters beyond the basic plane as their surrogates).
        const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*p) {
            uint32_t cp = *p++;
            int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
            cp &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
            for (; more > 0 && (*p & 0xC0) == 0x80; more--)
                cp = cp << 6 | (*p++ & 0x3F);
            if (cp >= 0x10000) {
                cp -= 0x10000;
                h.character(0xD800 + (cp >> 10));
                h.character(0xDC00 + (cp & 0x3FF));
            } else {
                h.character(cp);
            }
        }
        return true;
    }
    case SDL_MOUSEMOTION: {
        int32_t x, y;
        ToRender(e.motion.windowID, e.motion.x, e.motion.y, &x, &y);
        if (h.mouseMove)
            h.mouseMove(x, y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int32_t x, y;
        ToRender(e.button.windowID, e.button.x, e.button.y, &x, &y);
        if (h.mouseMove)
            h.mouseMove(x, y);
        // Left and right only; a control-click stays a left click here.
        const int32_t b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        if (b && h.mouseButton)
            h.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        if (y != 0 && h.wheel)
            h.wheel(y > 0 ? 1 : -1);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (h.padAdded)
            h.padAdded(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (h.padRemoved)
            h.padRemoved(e.cdevice.which);
        return true;
    default:
        return false;
    }
}

// A motion, press or release read without the handlers.
bool Platform_Input_PointerEvent(const void* event, PlatformPointerEvent* out)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    *out = PlatformPointerEvent{};
    if (e.type == SDL_MOUSEMOTION) {
        ToRender(e.motion.windowID, e.motion.x, e.motion.y, &out->x, &out->y);
        out->move = true;
        return true;
    }
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP)
        return false;
    ToRender(e.button.windowID, e.button.x, e.button.y, &out->x, &out->y);
    out->button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
    out->down = e.type == SDL_MOUSEBUTTONDOWN;
    return true;
}

// A key press or release read without the handlers.
bool Platform_Input_KeyEvent(const void* event, PlatformKeyEvent* out)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    *out = PlatformKeyEvent{};
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP)
        return false;
    out->scancode = e.key.keysym.scancode;
    out->key = Platform_Input_KeyCode(e.key.keysym.scancode);
    out->down = e.type == SDL_KEYDOWN;
    out->repeat = e.key.repeat != 0;
    return true;
}

// ---- Controllers ----
// Opens the controller system.
bool Platform_Pads_Open()
{
    if (s_padsOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_AddEventWatch(PadButtonWatch, nullptr);
    s_padsOpen = true;
    return true;
}

// Closes every controller and the system.
void Platform_Pads_Close()
{
    if (!s_padsOpen)
        return;
    for (SDL_GameController*& p : s_pads)
        if (p) {
            SDL_GameControllerClose(p);
            p = nullptr;
        }
    for (int i = 0; i < kMaxPads; i++)
        Platform_Pads_DetachVirtual(i);
    SDL_DelEventWatch(PadButtonWatch, nullptr);
    for (std::atomic<uint32_t>& bits : s_wentDown)
        bits = 0;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_padsOpen = false;
}

// A mapping line into SDL's database.
bool Platform_Pads_AddMapping(const char* line)
{
    return s_padsOpen && line && SDL_GameControllerAddMapping(line) >= 0;
}

// The joystick devices.
int Platform_Pads_DeviceCount() { return s_padsOpen ? SDL_NumJoysticks() : 0; }


// Opens a device into a free slot.
int Platform_Pads_Attach(int32_t deviceIndex, int max)
{
    if (!s_padsOpen || !SDL_IsGameController(deviceIndex))
        return -1;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (int i = 0; i < max && i < kMaxPads; i++)
        if (s_pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_pads[i])) == id)
            return i;  // already open
    for (int i = 0; i < max && i < kMaxPads; i++)
        if (!s_pads[i]) {
            s_wentDown[i] = 0;
            s_pads[i] = SDL_GameControllerOpen(deviceIndex);
            return s_pads[i] ? i : -1;
        }
    return -1;
}

// Closes the slot of an instance id.
int Platform_Pads_Detach(int32_t instanceId)
{
    for (int i = 0; i < kMaxPads; i++)
        if (s_pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_pads[i])) == instanceId) {
            SDL_GameControllerClose(s_pads[i]);
            s_pads[i] = nullptr;
            return i;
        }
    return -1;
}

// The state of a slot.
void Platform_Pads_Read(int slot, PlatformPadState* s)
{
    std::memset(s, 0, sizeof *s);
    if (slot < 0 || slot >= kMaxPads || !s_pads[slot] || !SDL_GameControllerGetAttached(s_pads[slot]))
        return;
    SDL_GameController* p = s_pads[slot];
    s->connected = true;
    const char* name = SDL_GameControllerName(p);
    std::snprintf(s->name, sizeof s->name, "%s", name ? name : "Game Controller");
    const uint32_t wentDown = s_wentDown[slot].exchange(0);
    for (int b = 0; b < kPlatformPadButtons; b++)
        s->buttons[b] = SDL_GameControllerGetButton(p, SDL_GameControllerButton(b)) || ((wentDown >> b) & 1) ? 1.0f : 0.0f;
    for (int a = 0; a < kPlatformPadAxes; a++) {
        const int v = SDL_GameControllerGetAxis(p, SDL_GameControllerAxis(a));
        s->axes[a] = v < 0 ? float(v) / 32768.0f : float(v) / 32767.0f;
    }
}

// SDL's controller state and events.
void Platform_Pads_Update()
{
    if (s_padsOpen)
        SDL_GameControllerUpdate();
}

// A virtual controller as a new device.
int Platform_Pads_AttachVirtual()
{
    if (!Platform_Pads_Open())
        return -1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0 || index >= kMaxPads)
        return -1;
    s_virtual[index] = SDL_JoystickOpen(index);
    return index;
}

// A virtual controller's button.
void Platform_Pads_SetVirtualButton(int index, int button, bool down)
{
    if (index >= 0 && index < kMaxPads && s_virtual[index])
        SDL_JoystickSetVirtualButton(s_virtual[index], button, down ? 1 : 0);
}

// A virtual controller's axis.
void Platform_Pads_SetVirtualAxis(int index, int axis, float value)
{
    if (index >= 0 && index < kMaxPads && s_virtual[index])
        SDL_JoystickSetVirtualAxis(s_virtual[index], axis, Sint16(value < 0 ? value * 32768.0f : value * 32767.0f));
}

// Removes a virtual controller.
void Platform_Pads_DetachVirtual(int index)
{
    if (index < 0 || index >= kMaxPads || !s_virtual[index])
        return;
    SDL_JoystickClose(s_virtual[index]);
    s_virtual[index] = nullptr;
    SDL_JoystickDetachVirtual(index);
}
