// tests/game/hero_fixture.h: the hero test room (tests/content/hero_rooms.json) loaded with the
// hero's camera held still, the in-game input object's Step replaced by a stand-in that writes
// the input below into the hero, the neighbour scripts the hero calls answered by the test, and
// the room's solids on the ground, 16 high. Shared by the hero's and the special solids' tests.
#pragma once
#include "game_fixture.h"

#include "object/instance.h"
#include "framework/game_code.h"

// The room's instances, by id.
inline constexpr int32_t kHeroTestHero = 100001, kHudId = 100002, kLeafId = 100003, kInputId = 100004;
inline constexpr int32_t kStackIds[4] = {100010, 100011, 100012, 100013};  // four platforms on one footprint
inline constexpr int32_t kLedgeId = 100014, kStickId = 100020, kTreeId = 100021, kHeroWallId = 100030,
                         kSnowWallId = 100031, kShortWallId = 100032, kLongWallId = 100033, kHeroHeightWallId = 100040;
// Where the stack of platforms stands (16 x 16 from its top-left corner), and the open field.
inline constexpr double kStackX = 608, kStackY = 108, kFieldX = 100, kFieldY = 100;

// The input the stand-in writes into the hero in every Step phase.
struct HeroInput {
    double forward = 0, sideways = 0, control = 0;
    bool jump = false;     // the jump control is active in this step
    bool onIce = false;    // stands in for the ice collision's flag
};
extern HeroInput g_heroInput;
// Snow tracks asked for, and the neighbour scripts' answers for the sticks.
extern int g_heroTracks;
extern double g_heroAxes[3];  // lh, lv, rh by axis number
extern bool g_heroPad;        // the gamepad slot belongs to the hero's player

class HeroTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static CInstance* Instance(int32_t id)
    {
        CInstance* i = InstanceIdMap_Find(id);
        EXPECT_NE(i, nullptr) << id;
        return i;
    }
    static void SolidHeights(int32_t id, double z, double z2)
    {
        Game_SetInstanceReal(Instance(id), iv::z, z);
        Game_SetInstanceReal(Instance(id), iv::z2, z2);
    }
    // Puts the hero at a place and height, at rest on the ground of that height.
    void Place(double x, double y, double z);
    double Get(int32_t slot) const { return Game_InstanceReal(hero, slot); }
    double X() const { return Game_BuiltinReal(hero, bv::x); }
    double Y() const { return Game_BuiltinReal(hero, bv::y); }
    double Speed() const { return Game_BuiltinReal(hero, bv::speed); }
    // The sounds started so far (audio_play_sound through the game's wrapper).
    int Plays(int32_t sound = -1) const;
    // One jump from the ground: the control held for one step.
    void Jump()
    {
        g_heroInput.jump = true;
        Frames(1);
        g_heroInput.jump = false;
    }

    CInstance* hero = nullptr;
    CInstance* camera = nullptr;
    const CompiledCodeEntry* realInputStep = nullptr;  // the on-screen controls' own Step
};
