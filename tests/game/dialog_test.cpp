// tests/game/dialog_test.cpp: the modal dialog on the menu test screen (tests/content/
// menu_screen.json, the game's own fonts and objects): its layout and button links, its life from
// opening to closing, the pause dialog and its records, the room fade, the panels' lines, the
// dialog buttons' actions and the breadcrumb trail, and the dialogs in pixels.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "assets/text.h"
#include "io/base64.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int32_t kScreenButtons[4] = {100002, 100003, 100004, 100005};


class DialogTest : public GameTest {
protected:
    // Loads the menu test screen with English chosen and starts it; the four screen buttons are
    // numbered 1-4, key navigation is off, the interface scale 1 on 1024 x 768.
    void Start()
    {
        std::ifstream in(SQ_MENU_SCREEN, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(LoadGameBytes(file));
        StandInHud();  // a HUD here only holds the level's numbers the dialogs show
        Record("surface_resize");
        WriteSaveFile("Spory_Quon_Temp", "[Main]\nLang=0\n");
        ASSERT_TRUE(StartGame());
        SetGlobal(gv::cursor_x, -100);  // the pointer away from every button
        SetGlobal(gv::cursor_y, -100);
        for (int i = 0; i < 4; ++i) {
            Set(Screen(i), iv::index, i + 1);
            Set(Screen(i), iv::old_mouse_x, -100);
            Set(Screen(i), iv::old_mouse_y, -100);
        }
        SetGlobal(gv::key_nav, 0);
        SetGlobal(gv::s, 1);
        SetGlobal(gv::width, 1024);
        SetGlobal(gv::height, 768);
    }
    void SetUp() override
    {
        GameTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        SetRoom(std::nan(""));
        GameTest::TearDown();
    }

    static CInstance* Screen(int i) { return InstanceIdMap_Find(kScreenButtons[i]); }
    static double Get(QXObjectBase* i, int32_t slot) { return rvalue_real(Game_Instance(i, slot)); }
    static void Set(QXObjectBase* i, int32_t slot, double v) { rvalue_set_real(Game_Instance(i, slot), v); }
    static void SetText(QXObjectBase* i, int32_t slot, const char* t) { rvalue_assign_cstring(Game_Instance(i, slot), t); }
    static double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }
    static double Builtin(QXObjectBase* i, int32_t bv, int32_t index = kGameNoIndex) { return Game_BuiltinReal(i, bv, index); }
    int Count(int32_t object) { return int(Game_NativeReal(bn::instance_number, self, self, {double(object)})); }

    // A new dialog (Create run) with its texts, laid out.
    CInstance* Open(const char* title, const char* text, const char* positive, const char* neutral = "",
                    const char* negative = "")
    {
        const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjDialog)});
        CInstance* d = InstanceIdMap_Find(int32_t(id));
        EXPECT_NE(d, nullptr);
        SetText(d, iv::title, title);
        SetText(d, iv::text, text);
        SetText(d, iv::btn_positive, positive);
        SetText(d, iv::btn_neutral, neutral);
        SetText(d, iv::btn_negative, negative);
        Game_Script(cll_Script_scr_calc_dialog_sizes, d, d);
        return d;
    }
    // The dialog buttons in the order of their numbers.
    std::vector<CInstance*> DialogButtons()
    {
        std::vector<CInstance*> out;
        Game_With(kObjButton, self, self, [&out](QXObjectBase* s, QXObjectBase*) {
            if (Game_True(Game_Instance(s, iv::for_dialog)))
                out.push_back(dynamic_cast<CInstance*>(s));
        });
        std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return Get(a, iv::index) < Get(b, iv::index); });
        return out;
    }
    // A dialog button pressed: its action (User Event 0) with pressed set.
    static void Press(CInstance* b)
    {
        Set(b, iv::pressed, 1);
        cll_Object_obj_button_Other_10(b, b);
    }
    CInstance* ButtonLabelled(const std::string& label)
    {
        for (CInstance* b : DialogButtons())
            if (ValueText(Game_Instance(b, iv::text)) == label)
                return b;
        return nullptr;
    }
    // The height of a text in a font, as the layout measures it.
    double Height(double font, const char* text, bool wrapped)
    {
        Game_NativeReal(bn::draw_set_font, self, self, {font});
        GameValue t(text), sep(27.0), width(630.0);
        return wrapped ? Game_CallReal(bf::string_height_ext, self, self, {t.p(), sep.p(), width.p()})
                       : Game_CallReal(bf::string_height, self, self, {t.p()});
    }
    // The recorded calls of one builtin, their arguments.
    static std::vector<std::vector<std::string>> Of(const std::string& name)
    {
        std::vector<std::vector<std::string>> out;
        for (const RecordedCall& c : Calls())
            if (c.name == name)
                out.push_back(c.args);
        return out;
    }
    // The texts the dialog's Draw writes (both text calls), in order.
    std::vector<std::string> DrawnTexts(CInstance* d)
    {
        Record("draw_text_ext_transformed_colour");
        Record("draw_text_transformed_colour");
        Record("draw_background_stretched");
        Calls().clear();
        cll_Object_obj_dialog_Draw_0(d, d);
        std::vector<std::string> texts;
        for (const RecordedCall& c : Calls())
            if (c.name.rfind("draw_text", 0) == 0 && c.args.size() > 2)
                texts.push_back(c.args[2]);
        return texts;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& t)
    {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    // A HUD instance with a level, jump count and time.
    CInstance* Hud(double level, double jumps, double time)
    {
        const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)});
        CInstance* h = InstanceIdMap_Find(int32_t(id));
        Set(h, iv::level, level);
        Set(h, iv::jump_count, jumps);
        Set(h, iv::level_time, time);
        // No level model set here: the HUD's icons (drawn over a dialog) draw models of -1 (nothing).
        for (int32_t slot : {gv::mod_orb, gv::mod_orb_outline, gv::mod_stop_watch_outline, gv::mod_stop_watch_shaded})
            SetGlobal(slot, -1);
        return h;
    }
};
}  // namespace

// The layout: heights from the fonts, the buttons' left edges and their links by role.
TEST_F(DialogTest, LayoutAndLinks)
{
    const double th = Height(1, "Delete?", false) + 40, xh = Height(2, "This removes the save file.", true) + 5;
    CInstance* none = Open("Delete?", "This removes the save file.", "");
    EXPECT_EQ(Get(none, iv::title_height), th);
    EXPECT_EQ(Get(none, iv::text_height), xh);
    EXPECT_EQ(Get(none, iv::dialog_has_buttons), 0);
    EXPECT_EQ(Get(none, iv::dialog_height), th + xh + 40);
    EXPECT_TRUE(DialogButtons().empty());
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);

    const struct {
        const char *positive, *neutral, *negative;
        std::vector<double> lefts;
        std::vector<std::pair<int, int>> links;  // (left, right) as offsets from the first index
    } kCases[] = {
        {"OK", "", "", {416}, {{0, 0}}},
        {"OK", "", "Cancel", {316, 516}, {{1, 1}, {0, 0}}},
        {"Resume", "Restart Level", "Quit Level", {216, 416, 616}, {{2, 1}, {0, 2}, {1, 0}}},
        {"", "Middle", "", {416}, {{0, 0}}},
        {"OK", "Middle", "", {316, 516}, {{1, 1}, {0, 0}}},
        {"", "Middle", "Right", {316, 516}, {{1, 1}, {0, 0}}},
        {"Same", "", "Same", {316, 516}, {{1, 1}, {2, 2}}},  // both take the positive role
    };
    for (const auto& c : kCases) {
        CInstance* d = Open("Title", "Text", c.positive, c.neutral, c.negative);
        const std::vector<CInstance*> buttons = DialogButtons();
        ASSERT_EQ(buttons.size(), c.lefts.size()) << c.positive << c.neutral << c.negative;
        const double first = Get(buttons[0], iv::index);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(Get(buttons[i], iv::start_x), c.lefts[i]);
            EXPECT_EQ(Get(buttons[i], iv::start_y), 384 + Get(d, iv::dialog_height) / 2 - 100);
            EXPECT_EQ(Get(buttons[i], iv::index), first + double(i));
            EXPECT_EQ(Get(buttons[i], iv::go_left_index), first + c.links[i].first) << c.positive << " " << i;
            EXPECT_EQ(Get(buttons[i], iv::go_right_index), first + c.links[i].second) << c.positive << " " << i;
            EXPECT_EQ(Get(buttons[i], iv::go_up_index), -2);
            EXPECT_EQ(Builtin(buttons[i], bv::depth), -2001);
            EXPECT_EQ(Get(buttons[i], iv::x2) - Builtin(buttons[i], bv::x), 192);
            EXPECT_EQ(Get(buttons[i], iv::y2) - Builtin(buttons[i], bv::y), 80);
        }
        EXPECT_EQ(Get(d, iv::dialog_height), Get(d, iv::title_height) + Get(d, iv::text_height) + 120);
        Game_Script(cll_Script_scr_dismiss_dialog, self, self);
        EXPECT_TRUE(DialogButtons().empty());
    }
}

// Opening freezes the screen's buttons and the game, shows the cursor and pauses the looping
// effects; closing gives back only what the dialog froze, and the highlight the keys had.
TEST_F(DialogTest, OpenAndClose)
{
    Record("audio_pause_sound");
    Record("audio_resume_sound");
    Set(Screen(1), iv::disabled, 1);  // disabled by its screen, before the dialog
    Set(Screen(2), iv::highlighted, 1);
    SetGlobal(gv::hud_exists, 0);
    CInstance* d = Open("Title", "Text", "OK", "", "Cancel");
    EXPECT_EQ(Global(gv::pause), 1);
    EXPECT_EQ(Global(gv::pause_for_dialog), 1);
    EXPECT_EQ(Global(gv::dialog_exists), 1);
    EXPECT_EQ(Global(gv::prev_highlighted), 3);
    GameValue blocked;
    Game_GetTargetSlot(kObjGlobal, iv::key_nav_blocked, blocked.p());
    EXPECT_EQ(rvalue_real(blocked.p()), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(Screen(i), iv::disabled), 1);
        EXPECT_EQ(Get(Screen(i), iv::disabled_for_pause), i == 1 ? 0 : 1);
        EXPECT_EQ(Get(Screen(i), iv::highlighted), 0);
    }
    for (CInstance* b : DialogButtons())
        EXPECT_EQ(Get(b, iv::highlighted), 0);  // the mouse drives: no highlight
    EXPECT_EQ(Of("audio_pause_sound"), (std::vector<std::vector<std::string>>{{"10"}, {"9"}, {"13"}}));
    GameValue cursor;
    Game_GetTargetSlot(kObjGlobal, iv::draw_cursor, cursor.p());
    EXPECT_EQ(rvalue_real(cursor.p()), 1);

    // The Destroy alone: the keys off, no button highlighted.
    Game_NativeReal(bn::instance_destroy, d, d);
    EXPECT_EQ(Global(gv::pause), 0);
    EXPECT_EQ(Global(gv::dialog_exists), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(Screen(i), iv::disabled), i == 1 ? 1 : 0);
        EXPECT_EQ(Get(Screen(i), iv::highlighted), 0);
    }
    EXPECT_EQ(Of("audio_resume_sound"), (std::vector<std::vector<std::string>>{{"10"}, {"9"}, {"13"}}));
    Game_GetTargetSlot(kObjGlobal, iv::draw_cursor, cursor.p());
    EXPECT_EQ(rvalue_real(cursor.p()), 1);  // a menu screen keeps its cursor
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);
    EXPECT_EQ(Get(Screen(2), iv::highlighted), 1);  // the remembered highlight comes back
    EXPECT_EQ(Global(gv::prev_highlighted), -1);

    // Keys on: the dialog's positive button is highlighted; the Destroy highlights only the
    // re-enabled button 1; inside a level the cursor hides and the effects resume again.
    SetGlobal(gv::key_nav, 1);
    Set(Screen(2), iv::highlighted, 0);
    Calls().clear();
    d = Open("Title", "Text", "OK", "", "Cancel");
    EXPECT_EQ(Get(ButtonLabelled("OK"), iv::highlighted), 1);
    EXPECT_EQ(Get(ButtonLabelled("Cancel"), iv::highlighted), 0);
    SetGlobal(gv::hud_exists, 1);
    Game_NativeReal(bn::instance_destroy, d, d);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Get(Screen(i), iv::highlighted), i == 0 ? 1 : 0);
    Game_GetTargetSlot(kObjGlobal, iv::draw_cursor, cursor.p());
    EXPECT_EQ(rvalue_real(cursor.p()), 0);
    EXPECT_EQ(Of("audio_resume_sound").size(), 3u);
}

// A dialog closed during a room change leaves the change's pause; with two dialogs open the
// game stays paused until the last one closes.
TEST_F(DialogTest, PauseOutlivesTheDialogWhileAnotherHoldsIt)
{
    CInstance* d = Open("Title", "Text", "OK");
    SetGlobal(gv::pause_for_transition, 1);
    Game_NativeReal(bn::instance_destroy, d, d);
    EXPECT_EQ(Global(gv::pause), 1);
    EXPECT_EQ(Global(gv::pause_for_dialog), 0);
    SetGlobal(gv::pause_for_transition, 0);
    SetGlobal(gv::pause, 0);

    CInstance* first = Open("One", "Text", "OK");
    CInstance* second = Open("Two", "Text", "OK");
    ASSERT_NE(second, nullptr);
    Game_NativeReal(bn::instance_destroy, first, first);
    EXPECT_EQ(Global(gv::dialog_exists), 1);
    EXPECT_EQ(Global(gv::pause), 1);
    EXPECT_EQ(Global(gv::pause_for_dialog), 1);
    EXPECT_EQ(Get(Screen(0), iv::disabled), 1);  // the screen stays frozen behind the other
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);
    EXPECT_EQ(Global(gv::dialog_exists), 0);
    EXPECT_EQ(Global(gv::pause), 0);
    EXPECT_EQ(Global(gv::pause_for_dialog), 0);
    EXPECT_EQ(Get(Screen(0), iv::disabled), 0);
    EXPECT_EQ(Count(kObjDialog), 0);
}

// room_goto_2's fade lengths by room and lag; a restart enters the room anew through the fade.
TEST_F(DialogTest, FadeLengths)
{
    const struct {
        double room, lag, alarm;
    } kCases[] = {{0, 1, 15}, {3, 1, 4}, {0, 0.5, 30}, {3, 0.5, 8}, {3, 2, 3}, {0, 2, 8}};
    CInstance* controller = nullptr;
    Game_With(kObjGlobal, self, self, [&controller](QXObjectBase* s, QXObjectBase*) { controller = dynamic_cast<CInstance*>(s); });
    ASSERT_NE(controller, nullptr);
    for (const auto& c : kCases) {
        SetRoom(c.room);
        SetGlobal(gv::lag, c.lag);
        CallReal(cll_Script_room_goto_2, {7});
        EXPECT_EQ(Builtin(controller, bv::alarm, 0), c.alarm) << c.room << " " << c.lag;
        EXPECT_EQ(Get(controller, iv::trans_time), c.alarm);
        EXPECT_EQ(Get(controller, iv::next_room), 7);
        EXPECT_EQ(Global(gv::pause_for_transition), 1);
    }
    SetRoom(std::nan(""));
    SetGlobal(gv::lag, 1);
    SetGlobal(gv::pause_for_transition, 0);
    SetGlobal(gv::pause, 0);
    Set(controller, iv::next_room, -1);
    GameValue off(-1.0);
    Game_SetBuiltinVar(controller, bv::alarm, off.p(), 0);

    SetText(Screen(0), iv::text, "Changed");
    CallReal(cll_Script_scr_restart_level);
    EXPECT_EQ(Get(controller, iv::next_room), Run_RoomIndex());
    // The test room is the data file's first room: a fade-out of 15 steps and a hold of 3.
    Frames(15 + 3 - 1);
    EXPECT_EQ(ValueText(Game_Instance(Screen(0), iv::text)), "");  // the room's buttons are new
    Frames(5);  // the fade-in at the ordinary length after the first room
    EXPECT_EQ(Global(gv::pause_for_transition), 0);
    EXPECT_EQ(Global(gv::pause), 0);
}

// The pause: it toggles the pause dialog with the records of the level, and leaves a room
// change's pause and the level-complete panel alone.
TEST_F(DialogTest, PauseToggleAndRecords)
{
    Record("audio_pause_sound");
    Record("audio_resume_sound");
    Hud(3, 7, 12);
    SetGlobal(gv::user, 1);
    SetGlobal(gv::music_vol, 0.5);
    SetGlobal(gv::two_player, 0);

    // A room change under way: nothing.
    SetGlobal(gv::pause, 1);
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(Count(kObjDialog), 0);
    SetGlobal(gv::pause, 0);

    // A level never finished: no save file at all.
    CallReal(cll_Script_scr_pause_game);
    ASSERT_EQ(Count(kObjDialog), 1);
    GameValue v;
    const auto dialog = [&v](int32_t slot) {
        Game_GetTargetSlot(kObjDialog, slot, v.p());
        return ValueText(v.p());
    };
    EXPECT_EQ(dialog(iv::title), "Paused");
    EXPECT_EQ(dialog(iv::text), "#Current Jumps: 7");
    EXPECT_EQ(dialog(iv::best_jumps), "-1");
    EXPECT_EQ(dialog(iv::best_time), "-1");
    EXPECT_EQ(DialogButtons().size(), 3u);
    std::vector<std::vector<std::string>> tracks;
    for (int t = 17; t <= 26; ++t)
        tracks.push_back({std::to_string(t)});
    const std::vector<std::vector<std::string>> pauses = Of("audio_pause_sound");
    ASSERT_EQ(pauses.size(), 13u);  // the tracks, then the dialog's three effects
    EXPECT_EQ(std::vector<std::vector<std::string>>(pauses.begin(), pauses.begin() + 10), tracks);

    // The second call resumes the music and closes it.
    Calls().clear();
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(Count(kObjDialog), 0);
    EXPECT_EQ(Global(gv::pause), 0);
    EXPECT_EQ(Of("audio_resume_sound").size(), 13u);

    // Stored records: one-player and two-player sections, a time above the cap.
    WriteSaveFile("Spory_Quon_Save_1", "[LeastJumps1]\n2=9\n[BestTimes1]\n2=2000000\n[LeastJumps2]\n2=4\n[BestTimes2]\n2=33.7\n");
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(dialog(iv::best_jumps), "9");
    Game_GetTargetSlot(kObjDialog, iv::best_time, v.p());
    EXPECT_EQ(rvalue_real(v.p()), 1000000);
    CallReal(cll_Script_scr_pause_game);
    SetGlobal(gv::two_player, 1);
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(dialog(iv::best_jumps), "4");
    EXPECT_EQ(dialog(iv::best_time), "33");
    CallReal(cll_Script_scr_pause_game);

    // The level-complete panel stays; music at volume 0 is not paused.
    CInstance* end = Open("Level 3 Complete", "###", "Next Level");
    Set(end, iv::level_end, 1);
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(Count(kObjDialog), 1);
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);
    SetGlobal(gv::music_vol, 0);
    Calls().clear();
    CallReal(cll_Script_scr_pause_game);
    EXPECT_EQ(Of("audio_pause_sound"), (std::vector<std::vector<std::string>>{{"10"}, {"9"}, {"13"}}));
}

// The lines of the three result panels, and what a plain dialog draws.
TEST_F(DialogTest, PanelLines)
{
    Hud(1, 5, 74.6);  // level 1: time target 14, jumps target 5 (one player)
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::hud_exists, 0);

    // No title: neither title nor icon.
    CInstance* plain = Open("", "Body", "OK");
    Set(plain, iv::image, 77);
    std::vector<std::string> texts = DrawnTexts(plain);
    EXPECT_EQ(texts, std::vector<std::string>{"Body"});
    EXPECT_TRUE(Of("draw_background_stretched").empty());
    SetText(plain, iv::title, "Title");
    texts = DrawnTexts(plain);
    EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Body"}));
    EXPECT_EQ(Of("draw_background_stretched").size(), 1u);
    EXPECT_EQ(Global(gv::alpha_allowed), 1);  // no camera: blending stays on
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);

    // Level start without records.
    CInstance* start = Open("Level 1 Start", "###", "OK");
    Set(start, iv::best_time, -1);
    Set(start, iv::best_jumps, -1);
    Set(start, iv::level_start, 1);
    texts = DrawnTexts(start);
    EXPECT_TRUE(Has(texts, "Best Time: --:--"));
    EXPECT_TRUE(Has(texts, "Least Jumps: --"));
    EXPECT_TRUE(Has(texts, "Jumps Challenge: 5"));
    EXPECT_TRUE(Has(texts, "Collect all green orbs to finish the level."));
    EXPECT_TRUE(Has(texts, "There is no hidden model in this level."));
    // A stored record equal to the target counts as beaten.
    Set(start, iv::best_jumps, 5);
    texts = DrawnTexts(start);
    EXPECT_TRUE(Has(texts, "Least Jumps: 5"));
    EXPECT_TRUE(Has(texts, "Jumps Challenge: 5 (Beaten)"));
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);

    // Level complete: a stored 75 against runs of 74.6 and 75.4.
    CInstance* end = Open("Level 1 Complete", "###", "Next Level", "Replay Level", "Quit to Menu");
    Set(end, iv::best_time, 75);
    Set(end, iv::best_jumps, -1);
    Set(end, iv::level_end, 1);
    texts = DrawnTexts(end);
    std::string timeLine;
    for (const std::string& t : texts)
        if (t.rfind("Time: ", 0) == 0)
            timeLine = t;
    EXPECT_NE(timeLine.find("(New)"), std::string::npos) << timeLine;
    EXPECT_TRUE(Has(texts, "Jumps: 5"));  // a first completion of the jumps: no mark
    EXPECT_TRUE(Has(texts, "Jumps Challenge: 5 (Beaten)"));  // this run is at the target
    GameValue later(75.4);
    Game_SetTargetSlot(kObjHud, iv::level_time, later.p());
    texts = DrawnTexts(end);
    timeLine.clear();
    for (const std::string& t : texts)
        if (t.rfind("Time: ", 0) == 0)
            timeLine = t;
    EXPECT_EQ(timeLine.find("(New)"), std::string::npos) << timeLine;
    Game_Script(cll_Script_scr_dismiss_dialog, self, self);

    // A dialog titled "Paused" is the pause panel: challenges only, centred.
    CInstance* paused = Open("Paused", "#Current Jumps: 5", "Resume");
    Set(paused, iv::best_time, -1);
    Set(paused, iv::best_jumps, -1);
    Record("draw_set_halign");
    texts = DrawnTexts(paused);
    EXPECT_EQ(texts, (std::vector<std::string>{"Paused", "#Current Jumps: 5", "Time Challenge: 00:14", "Jumps Challenge: 5"}));
}

// The level-start panel's rows keep clear of each other with the game's fonts: the goal line's
// line box lies between the title's and the first record row's. Its "###" body is three lines (a
// break that ends the text opens no line), the body height the rows are placed in.
TEST_F(DialogTest, LevelStartRowsClearEachOther)
{
    Hud(1, 5, 74.6);
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::hud_exists, 0);
    CInstance* start = Open("Level 1 Start", "###", "OK");
    Set(start, iv::best_time, -1);
    Set(start, iv::best_jumps, -1);
    Set(start, iv::level_start, 1);
    EXPECT_EQ(Height(2, "###", true), Height(2, "A", false) + 2 * 27);
    DrawnTexts(start);
    const std::string goal = "Collect all green orbs to finish the level.", jumps = "Least Jumps: --";
    double titleY = -1, goalY = -1, jumpsY = -1;
    for (const RecordedCall& c : Calls()) {
        if (c.name.rfind("draw_text", 0) != 0 || c.args.size() < 3)
            continue;
        const double y = std::stod(c.args[1]);
        if (c.args[2] == "Level 1 Start")
            titleY = y;
        else if (c.args[2] == goal)
            goalY = y;
        else if (c.args[2] == jumps)
            jumpsY = y;
    }
    ASSERT_GE(titleY, 0);
    ASSERT_GE(goalY, 0);
    ASSERT_GE(jumpsY, 0);
    const double title = Height(1, "Level 1 Start", false) / 2, goalHalf = Height(4, goal.c_str(), false) / 2,
                 row = Height(2, jumps.c_str(), false) / 2;
    EXPECT_GE(goalY - goalHalf, titleY + title);
    EXPECT_LE(goalY + goalHalf, jumpsY - row);
}

namespace {
// One text row a dialog drew: where, its alignment and scale, and its width in its font (wrapped
// as it is drawn).
struct PanelRow {
    std::string text;
    double x, y, scale, width;
    int32_t halign;
    double Left() const { return x - (halign == 1 ? width / 2 : halign == 2 ? width : 0) * scale; }
    double Right() const { return Left() + width * scale; }
};
std::vector<PanelRow> s_panelRows;
double s_panelIcon[3] = {-1, 0, 0};  // the icon drawn: right edge (-1 for none), top, bottom
// A text drawn at (x, y) with its wrap width (-1 for none) and scale, measured in the current font.
void NotePanelRow(RValue* args, int wrapAt, int scaleAt)
{
    std::string text = ValueText(&args[2]);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    const int32_t wrap = wrapAt < 0 ? -1 : int32_t(rvalue_real(&args[wrapAt]));
    s_panelRows.push_back({text, rvalue_real(&args[0]), rvalue_real(&args[1]), rvalue_real(&args[scaleAt]),
                           double(GR_Text_Width(buffer.data(), wrap)), GR_Text_GetHAlign()});
}
void NotePanelRowExt(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    NotePanelRow(args, 4, 5);
    rvalue_set_real(r, 0);
}
void NotePanelRowPlain(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    NotePanelRow(args, -1, 3);
    rvalue_set_real(r, 0);
}
void NotePanelIcon(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    s_panelIcon[0] = rvalue_real(&args[1]) + rvalue_real(&args[3]);
    s_panelIcon[1] = rvalue_real(&args[2]);
    s_panelIcon[2] = s_panelIcon[1] + rvalue_real(&args[4]);
    rvalue_set_real(r, 0);
}
}  // namespace

// Every row of every result panel fits the panel in both languages, measured with the engine's
// string width in the game's fonts: each text lies inside the panel (clear of the icon), and the
// record and challenge sharing a row stay apart. The panels with and without records, beaten and
// new ones, in levels whose targets have one and two digits.
TEST_F(DialogTest, EveryPanelRowFitsInBothLanguages)
{
    Stand("draw_text_ext_transformed_colour", NotePanelRowExt);
    Stand("draw_text_transformed_colour", NotePanelRowPlain);
    Stand("draw_background_stretched", NotePanelIcon);
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::hud_exists, 0);
    struct Panel {
        const char* what;
        int32_t title;    // the title's text global
        int32_t kind;     // iv::level_start, iv::level_end, or -1 for the pause panel
        double best[2];   // best time and jumps stored
        double run[2];    // the HUD's time and jumps
    };
    const Panel panels[] = {
        {"start without records", gv::str_level_start, iv::level_start, {-1, -1}, {0, 0}},
        {"start with beaten records", gv::str_level_start, iv::level_start, {8, 3}, {0, 0}},
        {"complete with new records", gv::str_level_complete, iv::level_end, {3599, 999}, {8, 3}},
        {"complete over the targets", gv::str_level_complete, iv::level_end, {-1, -1}, {3000, 888}},
        {"paused", gv::str_paused, -1, {8, 3}, {10, 4}},
    };
    for (bool spanish : {false, true}) {
        SetGlobal(gv::is_spanish, spanish ? 1 : 0);
        CallReal(spanish ? cll_Script_scr_load_strings_es : cll_Script_scr_load_strings_en);
        for (double level : {1.0, 8.0, 40.0}) {
            CInstance* hud = Hud(level, 0, 0);
            for (const Panel& panel : panels) {
                SCOPED_TRACE(std::string(spanish ? "es " : "en ") + panel.what + " level " + std::to_string(int(level)));
                Set(hud, iv::level_time, panel.run[0]);
                Set(hud, iv::jump_count, panel.run[1]);
                const std::string title = ValueText(Game_Global(panel.title));
                const size_t mark = title.find("%%");
                const std::string titled = mark == std::string::npos ? title : title.substr(0, mark) + "4-8" + title.substr(mark + 2);
                CInstance* d = Open(titled.c_str(), panel.kind == -1 ? "#0" : "###", "OK");
                Set(d, iv::image, panel.kind == iv::level_start ? 13 : -1);
                Set(d, iv::best_time, panel.best[0]);
                Set(d, iv::best_jumps, panel.best[1]);
                if (panel.kind != -1)
                    Set(d, panel.kind, 1);
                s_panelRows.clear();
                s_panelIcon[0] = -1;
                cll_Object_obj_dialog_Draw_0(d, d);
                ASSERT_GE(s_panelRows.size(), panel.kind == -1 ? 4u : 7u);
                for (size_t i = 0; i < s_panelRows.size(); ++i) {
                    const PanelRow& r = s_panelRows[i];
                    const bool besideIcon = r.y >= s_panelIcon[1] && r.y <= s_panelIcon[2];
                    EXPECT_GE(r.Left(), besideIcon ? s_panelIcon[0] : 512.0 - 350) << r.text;
                    EXPECT_LE(r.Right(), 512.0 + 350) << r.text;
                    for (size_t j = i + 1; j < s_panelRows.size(); ++j) {
                        const PanelRow& o = s_panelRows[j];
                        if (std::abs(o.y - r.y) < 1 && r.width > 0 && o.width > 0) {  // the empty "###" body aside
                            EXPECT_TRUE(r.Right() < o.Left() || o.Right() < r.Left()) << r.text << " | " << o.text;
                        }
                    }
                }
                Game_Script(cll_Script_scr_dismiss_dialog, self, self);
            }
            Game_NativeReal(bn::instance_destroy, hud, hud, {});
        }
    }
}

// The dialog buttons' actions and the breadcrumb trail.
TEST_F(DialogTest, DialogButtonActions)
{
    Record("audio_resume_sound");
    SetGlobal(gv::music_vol, 0.5);
    SetGlobal(gv::button_crumbs, 0);
    // OK and Cancel only close; Resume also resumes the ten tracks.
    for (const char* label : {"OK", "Cancel", "Resume"}) {
        Open("Title", "Text", label);
        Calls().clear();
        Press(ButtonLabelled(label));
        EXPECT_EQ(Count(kObjDialog), 0) << label;
        EXPECT_EQ(Of("audio_resume_sound").size(), std::string(label) == "Resume" ? 13u : 3u) << label;
        EXPECT_EQ(Global(gv::button_crumbs), 0);  // dialog buttons leave no crumb
    }

    // A language button stores the choice in the settings file.
    Open("Language", "", "English", "", "Español");
    Press(ButtonLabelled("Español"));
    EXPECT_EQ(Global(gv::is_spanish), 1);
    EXPECT_NE(ReadSaveFile("Spory_Quon_Temp").find("Lang=\"1\""), std::string::npos) << ReadSaveFile("Spory_Quon_Temp");
    EXPECT_EQ(Count(kObjDialog), 0);
    CallReal(cll_Script_scr_load_strings_en);
    SetGlobal(gv::is_spanish, 0);
    CallReal(cll_Script_scr_load_strings_en);

    // Delete: the save's file goes, no save is the last used, the title screen follows.
    CInstance* controller = nullptr;
    Game_With(kObjGlobal, self, self, [&controller](QXObjectBase* s, QXObjectBase*) { controller = dynamic_cast<CInstance*>(s); });
    SetGlobal(gv::user, 2);
    WriteSaveFile("Spory_Quon_Save_2", "[Main]\nx=1\n");
    Open("Delete", "Sure?", "Delete", "", "Cancel");
    Press(ButtonLabelled("Delete"));
    EXPECT_FALSE(std::filesystem::exists(SavePath("Spory_Quon_Save_2")));
    EXPECT_NE(ReadSaveFile("Spory_Quon_Temp").find("Last_Used_Save=\"0\""), std::string::npos);
    EXPECT_EQ(Get(controller, iv::next_room), kRoomTitleScreen);
    EXPECT_EQ(Global(gv::user), 2);
    EXPECT_EQ(Global(gv::went_back), 1);

    // Quit to Menu by world; Next Level by level.
    const struct {
        double room;
        const char* label;
        double next, fog, snow;
    } kCases[] = {
        {60, "Quit to Menu", 9, -1, -1},   {42, "Quit to Menu", 7, -1, -1}, {27, "Quit Level", 5, -1, -1},
        {27, "Next Level", 28, -1, -1},    {32, "Next Level", 33, 1, 1},    {40, "Next Level", 41, 1, 0},
        {48, "Next Level", 49, 0, 1},      {56, "Next Level", 9, -1, -1},   {64, "Next Level", 9, -1, -1},
        {58, "Next Level", 59, -1, -1},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::next_level_fog, -1);
        SetGlobal(gv::next_level_snow, -1);
        SetGlobal(gv::button_crumbs, 3);
        rvalue_set_real(array_lvalue(Game_Global(gv::last_button_index), 2), 4);
        Set(controller, iv::next_room, -1);
        SetGlobal(gv::pause_for_transition, 0);
        SetRoom(c.room);
        Open("Level", "###", c.label);
        Press(ButtonLabelled(c.label));
        EXPECT_EQ(Get(controller, iv::next_room), c.next) << c.room << " " << c.label;
        EXPECT_EQ(Global(gv::next_level_fog), c.fog) << c.room;
        EXPECT_EQ(Global(gv::next_level_snow), c.snow) << c.room;
        EXPECT_EQ(Global(gv::button_crumbs), 3);
        EXPECT_EQ(rvalue_real(array_lvalue(Game_Global(gv::last_button_index), 2)), std::string(c.label) == "Next Level" ? 5 : 4);
        Game_Script(cll_Script_scr_dismiss_dialog, self, self);
    }
    SetRoom(std::nan(""));
    SetGlobal(gv::pause_for_transition, 0);
    SetGlobal(gv::pause, 0);

    // A screen button without an action still leaves its crumb; a disabled one does nothing.
    SetGlobal(gv::button_crumbs, 0);
    SetText(Screen(2), iv::text, "Nothing");
    Press(Screen(2));
    EXPECT_EQ(Global(gv::button_crumbs), 1);
    EXPECT_EQ(rvalue_real(array_lvalue(Game_Global(gv::last_button_index), 0)), 3);
    Set(Screen(1), iv::disabled, 1);
    Press(Screen(1));
    EXPECT_EQ(Global(gv::button_crumbs), 1);
}

namespace {
// Whether a pixel (0xRRGGBBAA) lies within 12 of a colour in each channel.
bool Near(uint32_t pixel, int r, int g, int b)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 0xFF), pb = int((pixel >> 8) & 0xFF);
    return std::abs(pr - r) <= 12 && std::abs(pg - g) <= 12 && std::abs(pb - b) <= 12;
}
// The pixels of a rectangle near a colour.
int Pixels(const GLOffscreen& gl, int x1, int y1, int x2, int y2, int r, int g, int b)
{
    return gl.CountNear(x1, y1, x2, y2, r, g, b, 12);
}

class DialogPixels : public DialogTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!gl.Open(1024, 768))
            GTEST_SKIP() << gl.why;
        Runner_UseWindowDisplay();
        Start();
    }
    GLOffscreen gl;
};
}  // namespace

// A confirmation, the pause panel and a level-complete panel in pixels: the panel's face, the
// title's white, the buttons' faces and the highlighted one under key navigation.
TEST_F(DialogPixels, ConfirmationPauseAndLevelComplete)
{
    for (int i = 0; i < 4; ++i)
        Game_NativeReal(bn::instance_destroy, Screen(i), Screen(i));
    SetGlobal(gv::key_nav, 1);
    Hud(9, 3, 20);
    const struct {
        const char *title, *text, *positive, *neutral, *negative;
        double levelEnd;
        std::vector<double> lefts;
    } kDialogs[] = {
        {"Delete Save File", "This cannot be undone.", "Delete", "", "Cancel", 0, {316, 516}},
        {"Paused", "#Current Jumps: 3", "Resume", "Restart Level", "Quit Level", 0, {216, 416, 616}},
        {"Level 9 Complete", "###", "Next Level", "Replay Level", "Quit to Menu", 1, {216, 416, 616}},
    };
    for (const auto& k : kDialogs) {
        CInstance* d = Open(k.title, k.text, k.positive, k.neutral, k.negative);
        Set(d, iv::best_time, -1);
        Set(d, iv::best_jumps, -1);
        Set(d, iv::level_end, k.levelEnd);
        Frames(2);
        const double h = Get(d, iv::dialog_height), th = Get(d, iv::title_height);
        const int top = int(384 - h / 2), buttonTop = int(384 + h / 2 - 100);
        EXPECT_TRUE(Near(gl.Pixel(170, 384), 50, 97, 19)) << k.title << std::hex << " " << gl.Pixel(170, 384);
        EXPECT_TRUE(Near(gl.Pixel(512, top - 2), 0, 0, 0)) << k.title;  // the border
        EXPECT_GT(Pixels(gl, 312, top + 5, 712, int(top + th - 5), 255, 255, 255), 20) << k.title;
        for (size_t i = 0; i < k.lefts.size(); ++i) {
            const uint32_t face = gl.Pixel(int(k.lefts[i]) + 180, buttonTop + 10);
            if (i == 0)
                EXPECT_TRUE(Near(face, 40, 97, 31)) << k.title << " highlighted " << std::hex << face;
            else
                EXPECT_TRUE(Near(face, 31, 78, 41)) << k.title << " button " << i << std::hex << " " << face;
            // The label: yellow on the highlighted button, white on the others.
            const int b = i == 0 ? 0 : 255;
            EXPECT_GT(Pixels(gl, int(k.lefts[i]) + 20, buttonTop + 25, int(k.lefts[i]) + 172, buttonTop + 55, 255, 255, b), 10)
                << k.title << " label " << i;
        }
        if (k.levelEnd > 0) {  // the time and jumps rows at the left
            EXPECT_GT(Pixels(gl, 212, top + int(th), 400, int(top + h - 100), 255, 255, 255), 20);
        }
        Game_Script(cll_Script_scr_dismiss_dialog, self, self);
    }
}
