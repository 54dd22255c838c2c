// tests/game/front_end_fixture.cpp: the front-end tests' shared fixture.
#include "front_end_fixture.h"

#include "framework/game_assets.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "runner/room_switch.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

void FrontEndFixture::TearDown()
{
    SetRoom(std::nan(""));
    IO_SetRecording("", false, false);
    GameTest::TearDown();
}

void FrontEndFixture::Start() { ASSERT_TRUE(StartOwnGame()); }

void FrontEndFixture::Enter(int32_t room) { SwitchRoom(room); }

double FrontEndFixture::Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
double FrontEndFixture::Get(QXObjectBase* i, int32_t slot) { return rvalue_real(Game_Instance(i, slot)); }
void FrontEndFixture::Set(QXObjectBase* i, int32_t slot, double v) { rvalue_set_real(Game_Instance(i, slot), v); }
std::string FrontEndFixture::Text(QXObjectBase* i, int32_t slot) { return ValueText(Game_Instance(i, slot)); }

// The walk visits each button even after a match, so the `found` check makes the first one win
// when two share a number. The number is compared exactly, with no rounding.
QXObjectBase* FrontEndFixture::Button(double index)
{
    QXObjectBase* found = nullptr;
    Game_With(kObjButton, self, self, [&](QXObjectBase* b, QXObjectBase*) {
        if (!found && Get(b, iv::index) == index)
            found = b;
    });
    return found;
}

QXObjectBase* FrontEndFixture::NewButton(const std::string& text, double index, double level)
{
    // instance_create hands back an id, not a pointer, so the instance is looked up by it.
    // Creation comes first, so the label, number and level set below replace what the button's
    // Create event gave them.
    const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjButton)});
    CInstance* b = InstanceIdMap_Find(int32_t(id));
    rvalue_assign_cstring(Game_Instance(b, iv::text), text.c_str());
    Set(b, iv::index, index);
    Set(b, iv::my_level, level);
    return b;
}

void FrontEndFixture::Press(QXObjectBase* b)
{
    Set(b, iv::pressed, 1);
    // The action is called directly, with the button as both self and other; no frame runs and no
    // mouse input is needed. `pressed` is cleared afterwards so that later frames don't see it
    // still held.
    cll_Object_obj_button_Other_10(b, b);
    Set(b, iv::pressed, 0);
}

double FrontEndFixture::Target()
{
    // next_room counts only while a transition is pending; after NoFade this gives -1 even if
    // next_room still holds an earlier target.
    if (!Game_True(Game_Global(gv::pause_for_transition)))
        return -1;
    GameValue next;
    Game_GetTargetSlot(kObjGlobal, iv::next_room, next.p());
    return rvalue_real(next.p());
}

void FrontEndFixture::NoFade()
{
    SetGlobal(gv::pause_for_transition, 0);
    SetGlobal(gv::pause, 0);
}
