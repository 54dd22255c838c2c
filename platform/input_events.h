// platform/input_events.h: the window's keyboard, text, mouse and wheel events turned into plain
// input calls in the engine's key codes (the Windows virtual-key numbering of the vk_ constants),
// and the game controllers (SDL's game-controller API) read as plain pad states. The engine's
// input area installs the handlers; nothing here knows the engine.
#pragma once
#include <cstdint>

// What an input event becomes. Key codes are engine codes before the engine's key map.
struct PlatformInputHandlers {
    void (*keyDown)(int32_t key);        // a key went down (auto-repeats are not delivered)
    void (*keyUp)(int32_t key);
    void (*character)(uint32_t unit);    // a typed character (UTF-16 unit); 127 deletes
    void (*mouseButton)(int32_t button, bool down);  // 1 left, 2 right (others not delivered)
    void (*mouseMove)(int32_t x, int32_t y);         // render pixels, origin top-left
    void (*wheel)(int32_t direction);    // 1 up, -1 down
    void (*padAdded)(int32_t deviceIndex);
    void (*padRemoved)(int32_t instanceId);
};

// The engine key code of an SDL scancode (0 when the key has none).
int32_t Platform_Input_KeyCode(int32_t scancode);
// Translates one SDL event (a pointer to SDL_Event) through the handlers; false when it is no
// input event.
bool Platform_Input_HandleEvent(const void* event, const PlatformInputHandlers& handlers);
// Keys the application acts on itself (a key-down without auto-repeat): F11 or Alt+Enter full
// screen, Ctrl+Shift+F1 the About box, Ctrl+Shift+F12 the debug window (chords a game leaves
// alone, so F1 and Shift+F12 stay the game's).
enum PlatformAppKey : int32_t { kAppKeyNone = 0, kAppKeyFullscreen, kAppKeyAbout, kAppKeyDebugWindow };
// The application key an SDL event (a pointer to SDL_Event) is, or kAppKeyNone.
PlatformAppKey Platform_Input_ApplicationKey(const void* event);
// The pointer's part of an SDL event, read without touching the key state: its place in render
// pixels and, for a press or release, the button (1 left, 2 right, 0 a move or another button)
// and whether it went down. False when the event is no pointer move, press or release.
struct PlatformPointerEvent {
    int32_t x = 0, y = 0;
    int32_t button = 0;
    bool down = false;
    bool move = false;  // a move (no button went down or up)
};
bool Platform_Input_PointerEvent(const void* event, PlatformPointerEvent* out);
// The key of an SDL event, read without touching the key state: its scancode, its engine key
// code (0 when it has none), whether it went down and whether it is an auto-repeat. False when
// the event is no key press or release.
struct PlatformKeyEvent {
    int32_t scancode = 0, key = 0;
    bool down = false, repeat = false;
};
bool Platform_Input_KeyEvent(const void* event, PlatformKeyEvent* out);
// Forgets the held modifier keys (a focus change, a new game).
void Platform_Input_Reset();

// ---- Game controllers ----
constexpr int kPlatformPadButtons = 15;  // a b x y back guide start leftstick rightstick lsh rsh dup ddown dleft dright
constexpr int kPlatformPadAxes = 6;      // leftx lefty rightx righty lefttrigger righttrigger, -1..1 (triggers 0..1)

struct PlatformPadState {
    bool connected;
    char name[128];
    float buttons[kPlatformPadButtons];
    float axes[kPlatformPadAxes];
};

// Opens SDL's game-controller system (idempotent); false when it cannot start.
bool Platform_Pads_Open();
void Platform_Pads_Close();
// Adds a mapping line of SDL's form to SDL's own database, which the controllers are read
// through (the engine's parser keeps its own records); false when the system is not open or SDL
// refused the line.
bool Platform_Pads_AddMapping(const char* line);
// The number of joystick devices (controllers or not) the system knows.
int Platform_Pads_DeviceCount();
// Opens the controller of a device index into the first free slot of max; its slot or -1.
int Platform_Pads_Attach(int32_t deviceIndex, int max);
// Closes the slot of a controller instance id; its slot or -1.
int Platform_Pads_Detach(int32_t instanceId);
// The state of slot (disconnected when empty); a button that went down since the slot's last read
// reads down, even when it is up again.
void Platform_Pads_Read(int slot, PlatformPadState* state);
// Pumps SDL's controller events into the queue (call before Platform_Window_PumpEvents when no
// window pumps them).
void Platform_Pads_Update();
// Test support: a virtual game controller attached as a new device; its device index, or -1.
int Platform_Pads_AttachVirtual();
// Sets a virtual controller's button or axis (SDL numbering of the game-controller API).
void Platform_Pads_SetVirtualButton(int deviceIndex, int button, bool down);
void Platform_Pads_SetVirtualAxis(int deviceIndex, int axis, float value);
void Platform_Pads_DetachVirtual(int deviceIndex);
