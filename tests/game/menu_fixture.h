// tests/game/menu_fixture.h: the menu layer's test game: objects 0-13 at their indices, obj_button
// (a child of obj_menu_item) with its events and its 128 x 32 sprite, in one 1024 x 768 room
// without the controller; buttons made there, keys, the mouse and injected gamepads set as one
// frame's input, and the user events the buttons raise recorded instead of run.
#pragma once
#include "game_fixture.h"

#include "object/instance.h"

#include <initializer_list>
#include <utility>
#include <vector>

class MenuTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads and starts the game; the UI scale 1 on a 1024 x 768 GUI, the pointer at (-100, -100).
    void Start();
    // The string tables of one language, loaded as the game loads them.
    void Language(bool spanish);
    // A new obj_button (its Create run) at (x, y) with its number on the screen.
    CInstance* NewButton(double index, double x = 0, double y = 0);

    // This frame's keys: went down, held, came up (all other keys clear).
    static void Keys(std::initializer_list<int> pressed, std::initializer_list<int> held = {},
                     std::initializer_list<int> released = {});
    // The left mouse button this frame and the game's cursor.
    static void Mouse(bool pressed, bool held, bool released);
    static void Cursor(double x, double y);
    // n connected pads of 27 buttons and 4 axes in slots 0..n-1, all at rest, and gamepad_devices
    // n; the per-slot tables name the raw codes (d-pad 17-20, faces 11-14, start 6, select 23,
    // axes 0-3).
    static void Pads(int n);
    // A pad button's previous and current state; an axis's value.
    static void PadButton(int slot, int button, bool before, bool now);
    static void PadAxis(int slot, int axis, float value);
    static void PadDescription(int slot, const char* text);

    static double Global(int32_t slot);
    static double Own(QXObjectBase* i, int32_t slot);
    static void SetOwn(QXObjectBase* i, int32_t slot, double v);

    // The user events raised since the last clear: (instance id, event number).
    static std::vector<std::pair<int32_t, int32_t>>& UserEvents();
};
