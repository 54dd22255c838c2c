// tests/game/model_select_test.cpp: the model-select room from the game's own data file: the
// pictures of found, opened and locked models, locked buttons that open nothing, the grid's
// navigation, and a found model's button recording the view and opening the viewer with it;
// and 1-1 played by its route, whose hidden model then waits there as new and opens the daisy.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {
constexpr double kLocked = 79, kNew = 33;

class ModelSelect : public LevelRoomTest {
protected:
    void TearDown() override
    {
        IO_SetRecording("", false, false);
        LevelRoomTest::TearDown();
    }
    // Enters the model-select room as save 1's player (the save says which models are found).
    void Enter()
    {
        SetGlobal(gv::user, 1);
        SwitchRoom(kRoomModelSelect);
    }
    // The model buttons by model number.
    std::map<int, QXObjectBase*> ModelButtons()
    {
        std::map<int, QXObjectBase*> out;
        Game_With(kObjButton, self, self, [&out](QXObjectBase* b, QXObjectBase*) {
            const double model = Game_InstanceReal(b, iv::my_model);
            if (model >= 0)
                out[int(model)] = b;
        });
        return out;
    }
    QXObjectBase* ButtonNumbered(double index)
    {
        QXObjectBase* found = nullptr;
        Game_With(kObjButton, self, self, [&](QXObjectBase* b, QXObjectBase*) {
            if (Game_InstanceReal(b, iv::index) == index)
                found = b;
        });
        return found;
    }
    // Presses a button: its action with pressed set.
    static void Press(QXObjectBase* b)
    {
        Game_SetInstanceReal(b, iv::pressed, 1);
        cll_Object_obj_button_Other_10(b, b);
        Game_SetInstanceReal(b, iv::pressed, 0);
    }
    // The room a started fade leads to (-1: none); the fade is cleared.
    double Target()
    {
        if (!Game_True(Game_Global(gv::pause_for_transition)))
            return -1;
        GameValue next;
        Game_GetTargetSlot(kObjGlobal, iv::next_room, next.p());
        SetGlobal(gv::pause_for_transition, 0);
        SetGlobal(gv::pause, 0);
        return rvalue_real(next.p());
    }
};
}  // namespace

// Nothing found: 32 locked buttons that open nothing.
TEST_F(ModelSelect, NothingFoundIsLocked)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    Enter();
    const std::map<int, QXObjectBase*> buttons = ModelButtons();
    ASSERT_EQ(buttons.size(), 32u);
    for (const auto& [model, b] : buttons) {
        EXPECT_EQ(Game_InstanceReal(b, iv::image), kLocked) << model;
        Press(b);
        EXPECT_EQ(Target(), -1) << model;
    }
}

// A found model (recorded in the save) shows its own picture once its "ModelsViewed" key is set (stored values round:
// 0.5 is not opened, 0.6 is), the new-model picture before; the others stay locked.
TEST_F(ModelSelect, FoundModelsPictures)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    WriteSaveFile("Spory_Quon_Save_1", "[Settings]\nName=\"TEST\"\n[HiddenModels1]\n17=\"1\"\n42=\"1\"\n4=\"1\"\n5=\"1\"\n"
                                        "[ModelsViewed]\n17=\"1\"\n42=\"0.6\"\n5=\"0.5\"\n");
    Enter();
    const std::map<int, QXObjectBase*> buttons = ModelButtons();
    const std::map<int, double> want = {{17, 80}, {42, 111}, {4, kNew}, {5, kNew}, {1, kLocked}, {36, kLocked}};
    for (const auto& [model, picture] : want)
        EXPECT_EQ(Game_InstanceReal(buttons.at(model), iv::image), picture) << model;
}

// The grid of four rows of eight: Down from 24 reaches 32, Right from 8 wraps to 1, Up from the
// first row reaches Back (33).
TEST_F(ModelSelect, GridLinks)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    Enter();
    const struct {
        double from;
        int32_t link;
        double to;
    } kLinks[] = {{24, iv::go_down_index, 32}, {8, iv::go_right_index, 1}, {1, iv::go_left_index, 8},
                  {3, iv::go_up_index, 33},    {32, iv::go_down_index, 33}, {9, iv::go_up_index, 1}};
    for (const auto& l : kLinks) {
        QXObjectBase* b = ButtonNumbered(l.from);
        ASSERT_NE(b, nullptr) << l.from;
        EXPECT_EQ(Game_InstanceReal(b, l.link), l.to) << l.from;
    }
}

// 1-1's route collects its hidden model, the daisy; the model-select room then shows it as new,
// and its button records the view and opens the viewer on the daisy, which builds its models.
TEST_F(ModelSelect, RouteFindsTheDaisy)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    SwitchRoom(kRoomFirstLevel);
    std::ifstream in(std::string(SQ_TEST_ROUTES) + "/level_1_1_model.route");
    const std::string route((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    PlayRoute(route, error, {}, AtGamePace(), true);
    ASSERT_EQ(error, "");
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::collected_models), 4)), 1);
    SetGlobal(gv::pause, 0);
    SetGlobal(gv::pause_for_dialog, 0);
    SetGlobal(gv::user, 1);
    SwitchRoom(kRoomModelSelect);
    QXObjectBase* daisy = ModelButtons().at(4);
    EXPECT_EQ(Game_InstanceReal(daisy, iv::image), kNew);
    Press(daisy);
    EXPECT_EQ(Target(), kRoomModelViewer);
    EXPECT_EQ(Game_GlobalReal(gv::viewed_model), 4);
    EXPECT_NE(ReadSaveFile("Spory_Quon_Save_1").find("[ModelsViewed]"), std::string::npos);
    SwitchRoom(kRoomModelViewer);
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {9}), 1) << "the viewer stands in its room";
    for (int32_t slot : {gv::mod_flower_stem, gv::mod_leaf, gv::mod_daisy})
        EXPECT_NE(Game_GlobalReal(slot), -1) << slot;
}
