// tests/game/key_taps_test.cpp: keys tapped between two frames (down and up before the next frame,
// as a quick tap or any press under a slow frame gives) act in the game: on the title, where a
// menu acts on the release after a press, and in a level, where a jump needs the key held. Each
// both from a recorded route and from the window's key events.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "input/io_view.h"
#include "runner/room_switch.h"

#include <string>

namespace {
class KeyTaps : public LevelRoomTest {
protected:
    void TearDown() override
    {
        IO_SetRecording("", false, false);
        LevelRoomTest::TearDown();
    }
    // A tap of a key: from a route whose one frame has it down and up, then frames more; or from
    // the window's events between two frames.
    void Tap(int key, const char* name, bool fromRoute, int framesAfter)
    {
        if (fromRoute) {
            std::string error;
            const std::string k = name;
            PlayRoute("0.5 " + k + " down\n0.5 " + k + " up\n" + std::to_string(0.5 + framesAfter / 30.0) + " end\n", error);
            EXPECT_EQ(error, "");
            return;
        }
        Frames(15);
        IO_View_KeyDown(key);
        IO_View_KeyUp(key);
        Frames(framesAfter);
    }
    double Jumps()
    {
        double jumps = -1;
        Game_With(kObjHud, self, self, [&jumps](QXObjectBase* h, QXObjectBase*) { jumps = rvalue_real(Game_Instance(h, iv::jump_count)); });
        return jumps;
    }
};

// Enter tapped on the title screen leads to the save slots.
TEST_F(KeyTaps, EnterOnTheTitleReachesTheSaveSlots)
{
    Start();
    Frames(2);
    for (bool fromRoute : {true, false}) {
        SCOPED_TRACE(fromRoute ? "route" : "events");
        SwitchRoom(kRoomTitleScreen);
        Frames(30);
        ASSERT_EQ(Run_RoomIndex(), kRoomTitleScreen);
        Tap(13, "vk_enter", fromRoute, 75);
        EXPECT_EQ(Run_RoomIndex(), kRoomProfileSelect);
    }
}

// Space tapped in a level (the level-start panel closed) makes one jump each time.
TEST_F(KeyTaps, SpaceInALevelJumpsOnce)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    SwitchRoom(kRoomFirstLevel);
    Tap(13, "vk_enter", true, 45);  // OK on the level-start panel
    ASSERT_EQ(Jumps(), 0);
    Tap(32, "vk_space", true, 45);
    EXPECT_EQ(Jumps(), 1);
    Tap(32, "vk_space", false, 45);
    EXPECT_EQ(Jumps(), 2);
}
}  // namespace
