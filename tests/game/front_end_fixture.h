// tests/game/front_end_fixture.h: what the front-end tests share: the game's own data file
// started in the logo room with English chosen, rooms entered without a fade, the screen's buttons
// by number, a press, and the room the press's fade leads to.
#pragma once
#include "game_fixture.h"

#include "framework/game_code.h"

#include <string>

class FrontEndFixture : public GameTest {
protected:
    void TearDown() override;
    // Loads the game's data file with English chosen and starts it in the logo room.
    void Start();
    // Enters a room at once (no fade), as the controller's room change does.
    static void Enter(int32_t room);

    static double Global(int32_t slot);
    static double Get(QXObjectBase* i, int32_t slot);
    static void Set(QXObjectBase* i, int32_t slot, double v);
    static std::string Text(QXObjectBase* i, int32_t slot);

    // The screen's button with a number (null when none).
    QXObjectBase* Button(double index);
    // A new button made on the current screen with a label, number and level.
    QXObjectBase* NewButton(const std::string& text, double index = 1, double level = -1);
    // Presses a button: its action with pressed set.
    static void Press(QXObjectBase* b);
    // The room the controller's fade leads to (-1: no change asked).
    double Target();
    // Clears a pending fade so the next press acts.
    static void NoFade();
};
