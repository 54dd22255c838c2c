// tests/game/front_end_test.cpp: the front end from the game's own data file: the menu screen
// controller's highlight and save-slot names, the labels and pictures, the front screens' button
// actions, the rooms from the save slots to the level selects as golden states per save fixture,
// the level select in pixels, and the road from the logo to a level and back played as keys.
#include "front_end_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "io/base64.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/room_switch.h"
#include "object/game_object.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
// One surviving button of a screen.
struct Item {
    double index;
    std::string text;
    double image, disabled;
    double links[4];  // left, right, up, down
    bool operator==(const Item& o) const
    {
        return index == o.index && text == o.text && image == o.image && disabled == o.disabled &&
               std::equal(links, links + 4, o.links);
    }
};
std::ostream& operator<<(std::ostream& out, const Item& i)
{
    return out << "{" << i.index << ", \"" << i.text << "\", " << i.image << ", " << i.disabled << ", {" << i.links[0]
               << ", " << i.links[1] << ", " << i.links[2] << ", " << i.links[3] << "}}";
}

class FrontEnd : public FrontEndFixture {
protected:
    // A save file of the save area holding an ini text.
    void WriteSave(const std::string& name, const std::string& ini) const
    {
        const std::string path = SavePath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string line(Base64_EncodedSize(ini.size()), '\0');
        Base64Encode(ini.data(), ini.size(), line.data());
        std::ofstream(path) << line.c_str() << "\n";
    }
    void WriteSlot(int slot, const std::string& ini) const { WriteSave("Spory_Quon_Save_" + std::to_string(slot), ini); }
    // The ini text of a save file ("" when missing).
    std::string ReadSave(const std::string& name) const
    {
        std::ifstream in(SavePath(name));
        std::string line;
        std::getline(in, line);
        std::vector<char> out(line.size() + 4);
        const size_t n = Base64Decode(line.c_str(), line.size(), out.data(), out.size());
        return std::string(out.data(), n);
    }
    bool SaveExists(const std::string& name) const { return std::filesystem::exists(SavePath(name)); }
    // The screen's buttons by number.
    std::vector<Item> Items()
    {
        std::vector<Item> out;
        Game_With(kObjButton, self, self, [&out](QXObjectBase* b, QXObjectBase*) {
            out.push_back({Get(b, iv::index), Text(b, iv::text), Get(b, iv::image), Get(b, iv::disabled),
                           {Get(b, iv::go_left_index), Get(b, iv::go_right_index), Get(b, iv::go_up_index), Get(b, iv::go_down_index)}});
        });
        std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
        return out;
    }
    // The number of the highlighted button (-1 none).
    double Highlighted()
    {
        double h = -1;
        Game_With(kObjButton, self, self, [&h](QXObjectBase* b, QXObjectBase*) {
            if (Get(b, iv::highlighted) == 1)
                h = Get(b, iv::index);
        });
        return h;
    }
    // The controller's save_names[1..4].
    std::vector<std::string> SlotNames()
    {
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i) {
            GameValue v;
            Game_GetTargetSlot(kObjMenu, iv::save_names, v.p(), i);
            out.push_back(ValueText(v.p()));
        }
        return out;
    }
    int Crumbs() { return int(Global(gv::button_crumbs)); }
    double Crumb(int i) { return rvalue_real(array_lvalue(Game_Global(gv::last_button_index), i)); }

    // A save with these levels completed and this many least-jump challenges beaten (levels 0..).
    static std::string Progress(std::vector<int> completed, int challenges = 0, const std::string& more = "")
    {
        std::ostringstream ini;
        ini << "[Settings]\nName=\"TEST\"\n[Main]\ncom.tavogames.sporyquon=\"1\"\n[Levels1]\n";
        for (int l : completed)
            ini << l << "=\"1\"\n";
        ini << "[LeastJumps1]\n";
        for (int l = 0; l < challenges && l < 40; ++l)
            ini << l << "=\"0\"\n";
        ini << "[BestTimes1]\n";
        for (int l = 40; l < challenges; ++l)
            ini << l - 40 << "=\"0\"\n";
        return ini.str() + more;
    }
    // Enters a screen as save 1's player in one-player mode, its progress recounted on the way
    // (when the room before ends).
    static void EnterAsSave1(int32_t room)
    {
        SetGlobal(gv::user, 1);
        SetGlobal(gv::two_player, 0);
        Enter(room);
    }
};

const std::vector<int> kFirstEight = {0, 1, 2, 3, 4, 5, 6, 7};
}  // namespace

// Slot names: the numbers for missing files (none created), a name shared with a lower slot's
// number gets a suffix, 12 characters stay, 13 become HACKERMAN (twice: the second with " 2"),
// names differing in case stay apart, and a corrupt file reads as unnamed and stays as it was.
TEST_F(FrontEnd, SlotNames)
{
    Start();
    const struct {
        std::vector<std::string> names;  // "-" no file, "!" corrupt file, else the stored name
        std::vector<std::string> shown;
    } kCases[] = {
        {{"-", "-", "-", "-"}, {"1", "2", "3", "4"}},
        {{"-", "-", "1", "-"}, {"1", "2", "1 2", "4"}},
        {{"TWELVELETTER", "THIRTEENCHARS", "-", "ANOTHERLONGNAME"}, {"TWELVELETTER", "HACKERMAN", "3", "HACKERMAN 2"}},
        {{"Spory", "SPORY", "Spory", "Spory"}, {"Spory", "SPORY", "Spory 2", "Spory 3"}},
        {{"!", "", "-", "-"}, {"1", "2", "3", "4"}},
    };
    for (const auto& c : kCases) {
        for (int i = 1; i <= 4; ++i) {
            const std::string file = "Spory_Quon_Save_" + std::to_string(i);
            std::filesystem::remove(SavePath(file));
            const std::string& n = c.names[size_t(i - 1)];
            if (n == "!")
                std::ofstream(SavePath(file)) << "%%% not base64 \x01\x02\n";
            else if (n != "-")
                WriteSlot(i, "[Settings]\nName=\"" + n + "\"\n");
        }
        const std::string corrupt = c.names[0] == "!" ? ReadSave("Spory_Quon_Save_1") : "";
        Enter(kRoomProfileSelect);
        EXPECT_EQ(SlotNames(), c.shown) << c.shown[2];
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(SaveExists("Spory_Quon_Save_" + std::to_string(i)), c.names[size_t(i - 1)] != "-");
        if (c.names[0] == "!") {
            EXPECT_EQ(ReadSave("Spory_Quon_Save_1"), corrupt);
        }
    }
    // The two-player set-up's save button names player 2's slot, or none without one (it used to
    // show the never-written element 0, "0").
    WriteSlot(4, "[Settings]\nName=\"Bob\"\n");
    for (double p2 : {0.0, 4.0}) {
        SetGlobal(gv::p2_save, p2);
        Enter(kRoomMpSetup);
        std::vector<std::string> texts;
        Game_With(kObjButton, self, self, [&texts](QXObjectBase* b, QXObjectBase*) { texts.push_back(Text(b, iv::text)); });
        const std::string shown = std::string("Player 2's Save File: ") + (p2 == 0 ? "none" : "Bob");
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    }
}

// Highlight: a normal entry highlights item 1; forward from item 3 and Back on the next screen
// highlights item 3 again with the trail one shorter.
TEST_F(FrontEnd, HighlightFollowsTheTrail)
{
    Start();
    std::vector<int> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(i);
    WriteSlot(1, Progress(all));
    SetGlobal(gv::key_nav, 1);
    EnterAsSave1(kRoomWorldSelect);
    EnterAsSave1(kRoomWorldSelect);
    EXPECT_EQ(Highlighted(), 1);
    NoFade();
    Press(Button(3));
    EXPECT_EQ(Target(), kRoomLevelSelect1 + 2);
    ASSERT_EQ(Crumbs(), 1);
    Enter(kRoomLevelSelect1 + 2);
    EXPECT_EQ(Highlighted(), 1);
    NoFade();
    Press(Button(9));  // Back
    EXPECT_EQ(Target(), kRoomWorldSelect);
    EXPECT_EQ(Crumbs(), 1);
    Enter(kRoomWorldSelect);
    EXPECT_EQ(Crumbs(), 0);
    EXPECT_EQ(Highlighted(), 3);
    // A normal entry whose item 1 is disabled highlights the next enabled one.
    SetGlobal(gv::went_back, 0);
    WriteSlot(1, Progress({}));
    EnterAsSave1(kRoomLevelSelect1 + 1);
    EnterAsSave1(kRoomLevelSelect1 + 1);
    EXPECT_EQ(Highlighted(), 9);  // every level locked: Back
}

// Labels and pictures, drawn through the recorded builtins at scale 1.5 in a 1200 x 900 window.
TEST_F(FrontEnd, LabelsAndPictures)
{
    Start();
    Enter(kRoomProfileSelect);
    Record("draw_text_ext_transformed_colour");
    Record("draw_background_stretched");
    const auto make = [this](int32_t object, double x, double y) {
        const double id = Game_NativeReal(bn::instance_create, self, self, {x, y, double(object)});
        return InstanceIdMap_Find(int32_t(id));
    };
    CInstance* left = make(kObjMenuText, 512, 384);
    rvalue_assign_cstring(Game_Instance(left, iv::text), "left");
    CInstance* bottom = make(kObjMenuText, 512, 740);
    rvalue_assign_cstring(Game_Instance(bottom, iv::text), "bottom");
    Set(bottom, iv::anchor_bottom, 1);
    Set(bottom, iv::center_text, 1);
    CInstance* picture = make(kObjMenuImage, 312, 84);
    Set(picture, iv::image, 5);
    for (double height : {900.0, 600.0}) {
        SetGlobal(gv::s, 1.5);
        SetGlobal(gv::width, 1200);
        SetGlobal(gv::height, height);
        Calls().clear();
        cll_Object_obj_menu_text_Step_0(bottom, bottom);
        cll_Object_obj_menu_text_Draw_0(left, left);
        cll_Object_obj_menu_text_Draw_0(bottom, bottom);
        cll_Object_obj_menu_image_Step_0(picture, picture);
        cll_Object_obj_menu_image_Draw_0(picture, picture);
        const std::string c = ValueText(Game_Global(gv::mn_title_color));
        EXPECT_TRUE(Called("draw_text_ext_transformed_colour",
                           {"75", ValueText(GameValue(height / 2).p()), "left", "27", "700", "1.5", "1.5", "0", c, c, c, c, "1"}));
        // Bottom-anchored at 740: its text's bottom 28 x 1.5 above the window's bottom edge.
        EXPECT_TRUE(Called("draw_text_ext_transformed_colour",
                           {"600", ValueText(GameValue(height - 42).p()), "bottom", "27", "700", "1.5", "1.5", "0", c, c, c, c, "1"}));
        const double w = Game_CallNumbers(bf::background_get_width, self, self, {5});
        const double h = Game_CallNumbers(bf::background_get_height, self, self, {5});
        const double px = 600 + (312 - 512) * 1.5, py = height / 2 + (84 - 384) * 1.5;
        EXPECT_TRUE(Called("draw_background_stretched", {"5", ValueText(GameValue(px).p()), ValueText(GameValue(py).p()),
                                                         ValueText(GameValue(w * 1.5).p()), ValueText(GameValue(h * 1.5).p())}));
    }
}

// The title, save-slot, main-menu, world and level actions, and the gate.
TEST_F(FrontEnd, Actions)
{
    Start();
    Enter(kRoomMainMenu);
    SetRoom(kRoomTitleScreen);
    // The gate: nothing during a fade, a disabled button records nothing.
    QXObjectBase* start = NewButton("Start", 1);
    SetGlobal(gv::pause, 1);
    SetGlobal(gv::pause_for_transition, 1);
    Press(start);
    EXPECT_EQ(Crumbs(), 0);
    NoFade();
    Set(start, iv::disabled, 1);
    Press(start);
    EXPECT_EQ(Target(), -1);
    EXPECT_EQ(Crumbs(), 0);
    // With a dialog open only its buttons act.
    Set(start, iv::disabled, 0);
    SetGlobal(gv::pause, 1);
    SetGlobal(gv::pause_for_dialog, 1);
    Press(start);
    EXPECT_EQ(Target(), -1);
    SetGlobal(gv::pause_for_dialog, 0);
    SetGlobal(gv::pause, 0);
    Press(start);
    EXPECT_EQ(Target(), kRoomProfileSelect);
    EXPECT_EQ(Crumbs(), 1);
    NoFade();

    // Language: Spanish, "Lang" 1 in save 0, the title again, one crumb.
    SetGlobal(gv::button_crumbs, 0);
    QXObjectBase* language = NewButton("Language/Idioma: English", 3);
    Press(language);
    EXPECT_EQ(Global(gv::is_spanish), 1);
    EXPECT_EQ(GlobalText(gv::str_start), "Empezar");
    EXPECT_NE(ReadSave("Spory_Quon_Temp").find("Lang=\"1\""), std::string::npos) << ReadSave("Spory_Quon_Temp");
    EXPECT_EQ(Target(), kRoomTitleScreen);
    EXPECT_EQ(Crumbs(), 1);
    EXPECT_EQ(Crumb(0), 3);
    NoFade();
    rvalue_assign(Game_Instance(language, iv::text), Game_Global(gv::str_language));
    Press(language);
    EXPECT_EQ(Global(gv::is_spanish), 0);
    EXPECT_NE(ReadSave("Spory_Quon_Temp").find("Lang=\"0\""), std::string::npos);
    NoFade();

    // Continue: the level after the finished ones with its world's look and the trail.
    SetRoom(kRoomMainMenu);
    const struct {
        double finished, room, snow, fog, world, level;
    } kContinue[] = {{0, kRoomFirstLevel, 7, 7, 1, 1}, {9, 34, 1, 1, 2, 2}, {31, 56, 1, 0, 4, 8}, {32, -1, 7, 7, 1, 1}};
    for (const auto& c : kContinue) {
        SetGlobal(gv::button_crumbs, 0);
        SetGlobal(gv::next_level_snow, 7);
        SetGlobal(gv::next_level_fog, 7);
        QXObjectBase* go = NewButton("Continue", 6);
        Set(go, iv::levels_finished, c.finished);
        Press(go);
        EXPECT_EQ(Target(), c.room) << c.finished;
        EXPECT_EQ(Global(gv::next_level_snow), c.snow) << c.finished;
        EXPECT_EQ(Global(gv::next_level_fog), c.fog) << c.finished;
        ASSERT_EQ(Crumbs(), 3) << c.finished;
        EXPECT_EQ(Crumb(0), c.world);
        EXPECT_EQ(Crumb(1), c.level);
        EXPECT_EQ(Crumb(2), 6);
        NoFade();
    }

    // World select Back: the main menu alone; with two players the set-up (keyboard player 1 drops
    // one crumb).
    SetRoom(kRoomWorldSelect);
    const struct {
        double twoPlayer, gp1, room;
        int crumbs;
    } kBack[] = {{0, -1, kRoomMainMenu, 2}, {1, 0, kRoomMpSetup, 2}, {1, -3, kRoomMpSetup, 1}};
    for (const auto& c : kBack) {
        SetGlobal(gv::button_crumbs, 2);
        SetGlobal(gv::two_player, c.twoPlayer);
        SetGlobal(gv::gp_1, c.gp1);
        Press(NewButton("Back", 6));
        EXPECT_EQ(Target(), c.room);
        EXPECT_EQ(Global(gv::went_back), 1);
        EXPECT_EQ(Crumbs(), c.crumbs);
        NoFade();
    }
    SetGlobal(gv::two_player, 0);

    // Winter's level 10 starts room 35; a locked one does nothing at all.
    SetRoom(kRoomLevelSelect1 + 1);
    SetGlobal(gv::button_crumbs, 0);
    Press(NewButton("11. x", 3, 10));
    EXPECT_EQ(Target(), 35);
    EXPECT_EQ(Crumbs(), 1);
    NoFade();
    QXObjectBase* locked = NewButton("2. x", 2, 1);
    Set(locked, iv::disabled, 1);
    SetRoom(kRoomLevelSelect1);
    Press(locked);
    EXPECT_EQ(Target(), -1);
    EXPECT_EQ(Crumbs(), 1);

    // Bonus level 1 with its present: room 57 and the played flag of this mode in the save.
    WriteSlot(2, "[Settings]\nName=\"B\"\n");
    SetGlobal(gv::user, 2);
    SetRoom(kRoomLevelSelectBonus);
    QXObjectBase* bonus = NewButton("33. x", 1, 32);
    Set(bonus, iv::show_present, 1);
    Press(bonus);
    EXPECT_EQ(Target(), 57);
    const std::string saved = ReadSave("Spory_Quon_Save_2");
    const size_t section = saved.find("[BonusLevelsPlayed1]");
    EXPECT_NE(section, std::string::npos) << saved;
    EXPECT_EQ(saved.find("0=\"1\"", section), saved.find_first_not_of("\r\n", section + 20)) << saved;
    NoFade();
}

// The save-slot screen without saves: four new-save slots with image 23, no file made, user 0,
// the grid's links; its slot names written into used slots.
TEST_F(FrontEnd, SaveSlotRoom)
{
    Start();
    SetGlobal(gv::user, 3);
    Enter(kRoomProfileSelect);
    EXPECT_EQ(Global(gv::user), 0);
    const std::string e = "Start New Save File";
    EXPECT_EQ(Items(), (std::vector<Item>{{1, e, 23, 0, {2, 2, -1, 3}},
                                          {2, e, 23, 0, {1, 1, 5, 4}},
                                          {3, e, 23, 0, {4, 4, 1, 5}},
                                          {4, e, 23, 0, {3, 3, 2, -1}},
                                          {5, "Back", 6, 0, {-1, -1, 3, -1}}}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(SaveExists("Spory_Quon_Save_" + std::to_string(i)));
    // A named save and an unnamed one: the name, "Save File: 3", the last level's icon and the
    // completion figures for one and two players.
    WriteSlot(1, Progress({0, 1}) + "[Main]\nRecentLevel=\"26\"\n");
    WriteSlot(3, "[Levels1]\n0=\"1\"\n");
    Enter(kRoomProfileSelect);
    const std::vector<Item> items = Items();
    EXPECT_EQ(items[0].text, "TEST");
    EXPECT_EQ(items[2].text, "Save File: 3");
    EXPECT_EQ(items[0].image, 35);
    EXPECT_EQ(Text(Button(1), iv::text_2), "SP: 1.3%   MP: 0%");
    EXPECT_EQ(Text(Button(3), iv::text_2), "SP: 0.7%   MP: 0%");
    // The slot button opens its save: the main menu.
    NoFade();
    Press(Button(1));
    EXPECT_EQ(Global(gv::user), 1);
    EXPECT_EQ(Target(), kRoomMainMenu);
    NoFade();
    Press(Button(2));
    EXPECT_EQ(Global(gv::userNew), 2);
    EXPECT_EQ(Target(), kRoomNameSaveFile);
    NoFade();
}

// The main menu's two-player layout (items 1-5, 7, 8; instance 613 never shown).
TEST_F(FrontEnd, MainMenuRoom)
{
    Start();
    SetGlobal(gv::two_player, 1);
    SetGlobal(gv::level_fog, 1);
    Enter(kRoomMainMenu);
    EXPECT_EQ(Global(gv::two_player), 0);
    EXPECT_EQ(Global(gv::level_fog), 0);
    EXPECT_EQ(Items(), (std::vector<Item>{{1, "Level Select", 11, 0, {2, 2, 8, 3}},
                                          {2, "Multiplayer", 31, 0, {1, 1, 8, 4}},
                                          {3, "Model Viewer", 32, 0, {4, 4, 1, 5}},
                                          {4, "Stats", 10, 0, {3, 3, 2, 6}},
                                          {5, "Settings", 15, 0, {6, 6, 3, 7}},
                                          {7, "Delete", 9, 0, {-1, -1, 5, 8}},
                                          {8, "Back", 6, 0, {-1, -1, -1, -1}}}));
    EXPECT_EQ(Placed(613), nullptr);
    EXPECT_EQ(Get(Button(2), iv::start_x), 512);
    EXPECT_EQ(Get(Button(2), iv::start_y), 212);
    EXPECT_EQ(Get(Button(4), iv::start_y), 300);
    GameValue title;
    Game_GetTargetSlot(kObjMenu, iv::title, title.p());
    EXPECT_EQ(ValueText(title.p()), "Main Menu");
}

// World select: a new save opens Summer only; 8 completed opens Winter; 8 challenges with bonus
// level 1 unplayed show the present, played they do not.
TEST_F(FrontEnd, WorldSelectRoom)
{
    Start();
    const struct {
        std::string save;
        double winterLocked, nightLocked, present;
    } kCases[] = {
        {Progress({}), 1, 1, 0},
        {Progress(kFirstEight), 0, 1, 0},
        {Progress({}, 8), 1, 1, 1},
        {Progress({}, 8, "[BonusLevelsPlayed1]\n0=\"1\"\n"), 1, 1, 0},
        {Progress({}, 8, "[BonusLevelsPlayed2]\n0=\"1\"\n"), 1, 1, 1},
    };
    for (const auto& c : kCases) {
        WriteSlot(1, c.save);
        EnterAsSave1(kRoomWorldSelect);
        const std::vector<Item> items = Items();
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0], (Item{1, "Summer", 38, 0, {-1, -1, -1, -1}}));
        EXPECT_EQ(items[1].disabled, c.winterLocked);
        EXPECT_EQ(items[2].disabled, c.nightLocked);
        EXPECT_EQ(items[3].disabled, 1);
        EXPECT_EQ(items[4], (Item{5, "Bonus Levels", 66, 0, {-1, -1, -1, -1}}));
        EXPECT_EQ(Get(Button(5), iv::show_present), c.present) << c.save;
        EXPECT_EQ(items[5], (Item{6, "Back", 6, 0, {-1, -1, -1, -1}}));
    }
}

// Level selects: a new save opens level 0 only; 8 completed opens world 1 and level 8; levels 0,
// 1, 2, 4 completed open positions 1-4 and lock 5; 40 opens all; world 4 leaves snow 1, fog 0.
TEST_F(FrontEnd, LevelSelectRooms)
{
    Start();
    std::vector<int> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(i);
    const struct {
        std::vector<int> completed;
        int world;
        std::vector<double> locked;  // positions 1-8
    } kCases[] = {
        {{}, 1, {0, 1, 1, 1, 1, 1, 1, 1}},        {{}, 2, {1, 1, 1, 1, 1, 1, 1, 1}},
        {kFirstEight, 1, {0, 0, 0, 0, 0, 0, 0, 0}}, {kFirstEight, 2, {0, 1, 1, 1, 1, 1, 1, 1}},
        {{0, 1, 2, 4}, 1, {0, 0, 0, 0, 1, 1, 1, 1}}, {all, 4, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        WriteSlot(1, Progress(c.completed));
        EnterAsSave1(kRoomLevelSelect1 + c.world - 1);
        const std::vector<Item> items = Items();
        ASSERT_EQ(items.size(), 9u);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(items[size_t(n - 1)].disabled, c.locked[size_t(n - 1)]) << c.world << " " << n;
        EXPECT_EQ(items[8], (Item{9, "Back", 6, 0, {-1, -1, 7, -1}}));
    }
    // World 4: its captions, pictures, levels, models and links; its look.
    EXPECT_EQ(Global(gv::level_snow), 1);
    EXPECT_EQ(Global(gv::level_fog), 0);
    const std::vector<Item> items = Items();
    EXPECT_EQ(items[0].text.substr(0, 4), "25. ");
    EXPECT_EQ(items[0].image, 58);
    EXPECT_EQ(std::vector<double>(items[0].links, items[0].links + 4), (std::vector<double>{2, 2, -1, 3}));
    EXPECT_EQ(items[7].image, 65);
    EXPECT_EQ(Get(Button(8), iv::my_level), 31);
    EXPECT_EQ(Get(Button(8), iv::my_model), 30);
    EXPECT_EQ(items[7].links[3], -1);
    EnterAsSave1(kRoomLevelSelect1 + 2);
    EXPECT_EQ(Get(Button(8), iv::go_down_index), 9);
    EXPECT_EQ(Get(Button(5), iv::my_model), -1);
    EXPECT_EQ(Global(gv::level_fog), 1);
}

// Bonus select: C = 0, 7, 8, 63, 64 open 0, 0, 1, 7, 8 levels; the hint asks for 8, 1, 8, 1 more,
// then is gone; open unplayed levels carry the present.
TEST_F(FrontEnd, BonusSelectRoom)
{
    Start();
    const struct {
        int challenges;
        int open;
        std::string hint;
    } kCases[] = {{0, 0, "8"}, {7, 0, "1"}, {8, 1, "8"}, {63, 7, "1"}, {64, 8, ""}};
    for (const auto& c : kCases) {
        WriteSlot(1, Progress({}, c.challenges, "[BonusLevelsPlayed1]\n1=\"1\"\n"));
        EnterAsSave1(kRoomLevelSelectBonus);
        const std::vector<Item> items = Items();
        ASSERT_EQ(items.size(), 9u);
        int open = 0;
        for (int n = 1; n <= 8; ++n) {
            const bool isOpen = items[size_t(n - 1)].disabled == 0;
            open += isOpen;
            EXPECT_EQ(Get(Button(n), iv::show_present), isOpen && n != 2 ? 1 : 0) << c.challenges << " " << n;
        }
        EXPECT_EQ(open, c.open) << c.challenges;
        std::string hint;
        Game_With(kObjMenuText, self, self, [&hint](QXObjectBase* t, QXObjectBase*) { hint = Text(t, iv::text); });
        if (c.hint.empty()) {
            EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenuText)}), 0);
        } else {
            EXPECT_EQ(hint, "Complete " + c.hint + " more Time or Least Jump Challenges to unlock a bonus level.");
        }
    }
    EXPECT_EQ(Items()[0].text.substr(0, 4), "33. ");
    EXPECT_EQ(Items()[0].image, 67);
    EXPECT_EQ(Get(Button(1), iv::my_model), 1);
    EXPECT_EQ(Get(Button(8), iv::my_model), -1);
}

// The rooms' placed objects are those of the table the creation code is made from, with one
// screen controller each.
TEST_F(FrontEnd, RoomsPlaceTheirTablesObjects)
{
    Start();
    std::map<int32_t, std::string> expected;
#define FE_HEADING(room, id, ...) expected[id] = "obj_menu";
#define FE_SLOT(room, id, ...) expected[id] = "obj_button";
#define FE_BACK(room, id, ...) expected[id] = "obj_button";
#define FE_MAIN(room, id, ...) expected[id] = "obj_button";
#define FE_WORLD(room, id, ...) expected[id] = "obj_button";
#define FE_LEVEL(room, id, ...) expected[id] = "obj_button";
#define FE_BONUS(room, id, ...) expected[id] = "obj_button";
#define FE_OWN(room, id, object) expected[id] = #object;
#include "rooms/front_end_rooms.inc"
#undef FE_HEADING
#undef FE_SLOT
#undef FE_BACK
#undef FE_MAIN
#undef FE_WORLD
#undef FE_LEVEL
#undef FE_BONUS
#undef FE_OWN
    std::map<int32_t, std::string> placed;
    for (int32_t room = kRoomProfileSelect; room <= kRoomLevelSelectBonus; ++room) {
        Enter(room);
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjMenu)}), 1) << room;
        for (int32_t id = 597; id <= 677; ++id)
            if (CInstance* i = Placed(id))
                placed[id] = Object_GetName(i->i_objindex);
    }
    for (const auto& [id, object] : expected)
        if (id != 613 && id != 677) {  // these two may remove themselves
            EXPECT_EQ(placed[id], object) << id;
        }
}

namespace {
// Whether a pixel (0xRRGGBBAA) lies within 16 of a colour in each channel.
bool NearBadge(uint32_t pixel, int r, int g, int b)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 0xFF), pb = int((pixel >> 8) & 0xFF);
    return std::abs(pr - r) <= 16 && std::abs(pg - g) <= 16 && std::abs(pb - b) <= 16;
}
}  // namespace

// The world 1 level select with level 1 completed, drawn: level 1's completed badge in its colour
// at the top right, level 2 (open, not completed) a black silhouette there, level 3 locked in the
// disabled look.
TEST_F(FrontEnd, LevelSelectInPixels)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Start();
    WriteSlot(1, Progress({0}));
    EnterAsSave1(kRoomLevelSelect1);
    Frames(3);
    QXObjectBase* done = Button(1);
    QXObjectBase* open = Button(2);
    QXObjectBase* locked = Button(3);
    ASSERT_EQ(Get(open, iv::disabled), 0);
    ASSERT_EQ(Get(locked, iv::disabled), 1);
    const double s = Global(gv::s);
    // The completed badge's disc (the check mark's green) 16 s right of its left edge, 10 s down.
    const auto badge = [&](QXObjectBase* b) {
        return gl.Pixel(int(Get(b, iv::x2) - 76 * s + 16 * s), int(Game_BuiltinReal(b, bv::y) + 6 * s + 4 * s));
    };
    EXPECT_TRUE(NearBadge(badge(done), 60, 200, 70)) << std::hex << badge(done);
    EXPECT_TRUE(NearBadge(badge(open), 0, 0, 0)) << std::hex << badge(open);
    const uint32_t dimmed = badge(locked);
    EXPECT_FALSE(NearBadge(dimmed, 0, 0, 0)) << std::hex << dimmed;
    EXPECT_FALSE(NearBadge(dimmed, 60, 200, 70)) << std::hex << dimmed;
    // The faces: the open ones in the normal green, the locked one in the disabled look.
    const auto face = [&](QXObjectBase* b) {
        return gl.Pixel(int((Game_BuiltinReal(b, bv::x) + Get(b, iv::x2)) / 2), int(Get(b, iv::y2) - 6 * s));
    };
    EXPECT_TRUE(NearBadge(face(open), 31, 78, 41)) << std::hex << face(open);
    EXPECT_TRUE(NearBadge(face(locked), 68, 116, 84)) << std::hex << face(locked);
}

// From the logo with a save, keys go title -> slot 1 -> main menu -> Summer -> level 1-1 (room
// 25), whose level-start panel shows and closes with OK; Quit Level in the pause menu returns to the world 1 level select with 1-1 highlighted and
// the trail one shorter.
TEST_F(FrontEnd, RouteFromTheLogoToALevelAndBack)
{
    Start();
    WriteSlot(1, Progress({}));
    const std::string route = "# title: Start; slot 1; Level Select; Summer; level 1-1\n"
                              "9.5 vk_enter down\n9.6 vk_enter up\n"
                              "10.5 vk_enter down\n10.6 vk_enter up\n"
                              "11.5 vk_enter down\n11.6 vk_enter up\n"
                              "12.5 vk_enter down\n12.6 vk_enter up\n"
                              "13.5 vk_enter down\n13.6 vk_enter up\n"
                              "# 1-1's level-start panel: OK (the first press takes the key highlight)\n"
                              "16.5 vk_enter down\n16.6 vk_enter up\n"
                              "17.0 vk_enter down\n17.1 vk_enter up\n"
                              "17.5 end\n";
    std::string error;
    std::string panel;  // the title of the level-start panel
    const std::vector<int32_t> rooms = PlayRoute(route, error, [this, &panel] {
        Game_With(kObjDialog, self, self, [&panel](QXObjectBase* d, QXObjectBase*) {
            if (Get(d, iv::level_start) == 1)
                panel = Text(d, iv::title);
        });
    });
    ASSERT_EQ(error, "");
    EXPECT_EQ(panel, "Level 1 Start");
    int dialogs = 0;
    Game_With(kObjDialog, self, self, [&dialogs](QXObjectBase*, QXObjectBase*) { ++dialogs; });
    EXPECT_EQ(dialogs, 0);  // closed by OK
    EXPECT_EQ(Global(gv::pause), 0);
    EXPECT_EQ(rooms, (std::vector<int32_t>{kRoomCompanyLogo, kRoomTitleScreen, kRoomProfileSelect, kRoomMainMenu,
                                           kRoomWorldSelect, kRoomLevelSelect1, kRoomFirstLevel}));
    EXPECT_EQ(Global(gv::user), 1);
    ASSERT_EQ(Crumbs(), 5);
    // The pause menu's Quit Level.
    Game_Script(cll_Script_scr_pause_game, self, self);
    QXObjectBase* quit = nullptr;
    Game_With(kObjButton, self, self, [&quit](QXObjectBase* b, QXObjectBase*) {
        if (Game_ValueEqual(Game_Instance(b, iv::text), Game_Global(gv::str_quit_level)))
            quit = b;
    });
    ASSERT_NE(quit, nullptr);
    Press(quit);
    SetGlobal(gv::key_nav, 1);
    for (int i = 0; i < 60 && Run_RoomIndex() != kRoomLevelSelect1; ++i)
        Frames(1);
    ASSERT_EQ(Run_RoomIndex(), kRoomLevelSelect1);
    EXPECT_EQ(Crumbs(), 4);
    EXPECT_EQ(Highlighted(), 1);
}
