// tests/game/controller_test.cpp: the global controller in a running game on the injected clock:
// game start on an empty save area, the frame-time factor and the drawing area, split-screen
// views, the room-change fade, the progress recount and completion texts, and menu navigation.
#include "game_fixture.h"

#include "core/value_getters.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"
#include "io/base64.h"
#include "object/instance.h"
#include "objects/obj_global/challenge_tables.h"
#include "scripts/progress/progress_read.h"

#include <cmath>
#include <fstream>
#include <map>

namespace {
// The room gives the controller this id and the logo the next one, so instances created while the
// game runs are looked for from kControllerId + 2 upwards.
constexpr int32_t kControllerId = 100001;

// The objects up to obj_background at their indices; obj_global carries its events.
void AddObjects(datafile::Writer& w)
{
    // The position in this array becomes the object's index in the game data, and the kObj
    // constants are compared with those indices, so a name can't be moved or dropped without
    // shifting the ones after it.
    const char* names[14] = {"obj_global", "obj_company_logo", "obj_menu", "obj_menu_item", "obj_button",
                             "obj_menu_image", "obj_menu_text", "obj_menu_text_edit", "obj_dialog",
                             "obj_model_viewer", "obj_hud", "obj_projection", "obj_in_game_input", "obj_background"};
    for (int32_t i = 0; i < 14; ++i) {
        datafile::Object o;
        o.name = names[i];
        // With the menu item as parent, a button also counts as a menu item when the game walks
        // over them; MenuNavigation relies on this by using a button as its third item.
        if (i == kObjButton)
            o.parent = kObjMenuItem;
        if (i == kObjGlobal) {
            // A persistent instance survives a room change, which FadeTimeline needs because it
            // follows the same controller id from one room to the other.
            o.persistent = true;
            // Each row ties an event type and subtype to the name of its code entry. The other
            // objects get no events at all, so their instances start without any create code
            // having run.
            const struct {
                int32_t type, subtype;
                const char* code;
            } kEvents[] = {
                {datafile::kEvCreate, 0, "cll_Object_obj_global_Create_0"},
                {datafile::kEvAlarm, 0, "cll_Object_obj_global_Alarm_0"},
                {datafile::kEvAlarm, 1, "cll_Object_obj_global_Alarm_1"},
                {datafile::kEvAlarm, 2, "cll_Object_obj_global_Alarm_2"},
                {datafile::kEvAlarm, 3, "cll_Object_obj_global_Alarm_3"},
                {datafile::kEvAlarm, 4, "cll_Object_obj_global_Alarm_4"},
                {datafile::kEvAlarm, 5, "cll_Object_obj_global_Alarm_5"},
                {datafile::kEvStep, 0, "cll_Object_obj_global_Step_0"},
                {datafile::kEvStep, 1, "cll_Object_obj_global_Step_1"},
                {datafile::kEvStep, 2, "cll_Object_obj_global_Step_2"},
                {datafile::kEvOther, 2, "cll_Object_obj_global_Other_2"},
                {datafile::kEvOther, 4, "cll_Object_obj_global_Other_4"},
                {datafile::kEvOther, 5, "cll_Object_obj_global_Other_5"},
                {datafile::kEvDraw, 64, "cll_Object_obj_global_Draw_64"},
                {datafile::kEvDraw, 73, "cll_Object_obj_global_Draw_73"},
            };
            for (const auto& e : kEvents)
                o.events.push_back({e.type, e.subtype, w.Code(e.code)});
        }
        w.AddObject(o);
    }
}

// Two rooms: the logo room with the controller and a logo, and a second room.
void AddRooms(datafile::Writer& w)
{
    datafile::Room logo;
    logo.name = "rm_company_logo";
    logo.width = logo.height = 64;
    datafile::RoomInstance controller;
    controller.object = kObjGlobal;
    controller.id = kControllerId;
    datafile::RoomInstance splash;
    splash.object = kObjCompanyLogo;
    splash.id = kControllerId + 1;
    logo.instances = {controller, splash};
    w.AddRoom(logo);
    datafile::Room next;
    next.name = "rm_next";
    next.width = next.height = 64;
    // Rooms are numbered in the order they are added: the logo room is 0 and this one is 1.
    // FadeTimeline uses that to reach the opposite room as 1 - room.
    w.AddRoom(next);
}

// Window and instance counts the stand-ins answer.
double s_windowWidth = 1024, s_windowHeight = 768, s_projections = 1, s_menuItems = 0;
// event_user calls: (instance id, user event).
std::vector<std::pair<int32_t, int32_t>> s_userEvents;
// The neighbour scripts run: name and self id; the inputs that answer true this step.
std::vector<std::pair<std::string, int32_t>> s_scripts;
// Looking up a name that isn't there inserts it as false, so an input that a step doesn't mention
// answers 0.
std::map<std::string, bool> s_inputs;

// Gives -1 both for a null self and for an object that isn't an instance, since dynamic_cast
// yields null in either case.
int32_t IdOf(QXObjectBase* self)
{
    CInstance* i = dynamic_cast<CInstance*>(self);
    return i ? i->i_id : -1;
}

void WindowWidth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_windowWidth); }
void WindowHeight(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, s_windowHeight); }
void InstanceNumber(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    // Counts are matched on the exact object index asked for: projections and menu items have
    // settable answers, and any other object, kObjButton included, counts as 0.
    const double object = rvalue_real(&args[0]);
    rvalue_set_real(r, object == kObjProjection ? s_projections : object == kObjMenuItem ? s_menuItems : 0);
}
// Only records the call and runs no user event, so a test sees which instance was triggered
// without any follow-up action changing the state.
void EventUser(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue* args)
{
    s_userEvents.push_back({IdOf(self), int32_t(rvalue_real(&args[0]))});
    rvalue_set_real(r, 0);
}

// A neighbour script that records its run and answers whether its input is on.
template <const char* Name>
RValue* Neighbour(QXObjectBase* self, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    // The self id is kept with the name because the selection scripts run with a menu item as
    // self, and the tests check which item that was.
    s_scripts.push_back({Name, IdOf(self)});
    rvalue_set_real(result, s_inputs[Name] ? 1 : 0);
    return result;
}
// These are arrays at namespace scope because a template argument of type const char* must point
// to an object with static storage, not to a string literal. Each array gives Neighbour its own
// instantiation, and so its own function pointer.
constexpr char kUp[] = "up", kDown[] = "down", kLeft[] = "left", kPress[] = "press", kAct[] = "act", kBack[] = "back",
               kUpWrap[] = "select_up_wrap", kSelUp[] = "select_up", kSelDown[] = "select_down",
               kDownWrap[] = "select_down_wrap", kOther[] = "other";

// Runs the real controller code against a small game: window size, instance counts and user events
// come from the static variables above, and input and selection scripts are replaced by recorders.
// A test calls Start first, then sets globals or instance fields and drives single events or whole
// frames.
class ControllerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The statics outlive a single test, so each one goes back to its default here; otherwise
        // a window size or input from one test would leak into the next.
        s_windowWidth = 1024;
        s_windowHeight = 768;
        s_projections = 1;
        s_menuItems = 0;
        s_userEvents.clear();
        s_scripts.clear();
        s_inputs.clear();
        NeighbourScripts& t = g_NeighbourScripts;
        // The table starts from the compiled scripts, so entries that aren't replaced below keep
        // their real code.
        t = NeighbourScripts_Compiled();
        // These nine share one recorder under the name "other". No test turns that input on, so
        // they answer 0.
        for (CompiledScriptFn* f : {&t.navigate_prev, &t.navigate_right, &t.navigate_left_held, &t.navigate_right_held,
                                    &t.navigate_left_released, &t.navigate_right_released, &t.navigate_next,
                                    &t.navigate_quit_game, &t.navigate_key_mode})
            *f = Neighbour<kOther>;
        t.navigate_up = Neighbour<kUp>;
        t.navigate_down = Neighbour<kDown>;
        t.navigate_left = Neighbour<kLeft>;
        t.navigate_press = Neighbour<kPress>;
        t.navigate_act = Neighbour<kAct>;
        t.navigate_back = Neighbour<kBack>;
        t.select_up_wrap = Neighbour<kUpWrap>;
        t.select_up = Neighbour<kSelUp>;
        t.select_down = Neighbour<kSelDown>;
        t.select_down_wrap = Neighbour<kDownWrap>;
    }
    void TearDown() override
    {
        // The table is global to the process, so the compiled scripts go back in before other
        // fixtures can run into the recorders.
        g_NeighbourScripts = NeighbourScripts_Compiled();
        GameTest::TearDown();
    }

    // Loads and starts the game in the logo room.
    void Start()
    {
        ASSERT_TRUE(LoadGame("", [](datafile::Writer& w) {
            AddObjects(w);
            AddRooms(w);
        }));
        // The replacements go in before StartGame, because the events at game start already read
        // the window size: the expected place of touch control 4 is computed from 1024 by 768.
        Stand("window_get_width", WindowWidth);
        Stand("window_get_height", WindowHeight);
        Stand("instance_number", InstanceNumber);
        Stand("event_user", EventUser);
        for (const char* name : {"display_set_gui_size", "shader_set", "d3d_set_fog", "shader_set_uniform_matrix_array",
                                 "shaders_are_supported", "shader_is_compiled"})
            Record(name);
        ASSERT_TRUE(StartGame());
        controller = InstanceIdMap_Find(kControllerId);
        ASSERT_NE(controller, nullptr);
    }

    // The controller's number (looked up afresh: a room change carries a copy of it over).
    double Own(int32_t slot)
    {
        // Also refreshes the controller member, so code that uses the pointer after a call to Own
        // works on the instance that is current after a room change.
        controller = InstanceIdMap_Find(kControllerId);
        return rvalue_real(Game_Instance(controller, slot));
    }
    double Alarm(QXObjectBase* i, int32_t n) { return Game_BuiltinReal(i, bv::alarm, n); }
    static double Global(int32_t slot) { return rvalue_real(Game_Global(slot)); }

    // A menu item (or button) at a free position with its navigation fields.
    CInstance* Item(int32_t object, double index, bool highlighted)
    {
        // Creation goes through the game's own instance_create, which returns the id as a number;
        // the pointer is then found by that id.
        const double id = Game_NativeReal(bn::instance_create, controller, controller, {0, 0, double(object)});
        CInstance* i = InstanceIdMap_Find(int32_t(id));
        EXPECT_NE(i, nullptr);
        // The menu objects have no create event here, so the fields the navigation reads are set
        // by hand. A link of -1 means no link, -2 blocks the direction, and another value is the
        // index of the item to go to.
        const struct {
            int32_t slot;
            double value;
        } kFields[] = {{iv::index, index}, {iv::highlighted, highlighted ? 1.0 : 0.0}, {iv::pressed, 0},
                       {iv::disabled, 0}, {iv::go_up_index, -1}, {iv::go_down_index, -1}, {iv::has_arrows, 0},
                       {iv::for_dialog, 0}};
        for (const auto& f : kFields)
            rvalue_set_real(Game_Instance(i, f.slot), f.value);
        rvalue_assign_cstring(Game_Instance(i, iv::text), "");
        return i;
    }

    CInstance* controller = nullptr;
};

// Writes a save file holding ini text the way the game stores it.
void WriteSave(const std::string& path, const std::string& ini)
{
    std::string line(Base64_EncodedSize(ini.size()), '\0');
    Base64Encode(ini.data(), ini.size(), line.data());
    // Writing c_str() stops at the first zero byte, so zero filler left at the end of the buffer
    // stays out of the file. The temporary stream closes at the end of the statement, so the file
    // is complete before the game reads it.
    std::ofstream(path, std::ios::binary) << line.c_str();
}
}  // namespace

TEST_F(ControllerTest, GameStartOnAnEmptySaveArea)
{
    Start();
    // Once a language is chosen this is 0 or 1; -1 means it is still open. Alarm 4 is what brings
    // up the language question, so it must be running after a start without a save.
    EXPECT_EQ(Global(gv::is_spanish), -1);
    EXPECT_EQ(Alarm(controller, 4), 2);
    // The logo's own alarm 0 must stay off, which reads as -1.
    EXPECT_EQ(Alarm(InstanceIdMap_Find(kControllerId + 1), 0), -1);
    EXPECT_EQ(Global(gv::music_vol), 0.5);
    EXPECT_EQ(Global(gv::effects_vol), 0.5);
    for (int32_t save : {gv::user, gv::userNew}) {  // no save current, none being named: numbers, not unset
        EXPECT_EQ(rvalue_kind(Game_Global(save)), VALUE_NUMBER) << save;
        EXPECT_EQ(Global(save), 0) << save;
    }
    EXPECT_EQ(GlobalText(gv::str_arch), " 64-BIT");
    EXPECT_EQ(Own(iv::draw_cursor), 1);
    EXPECT_EQ(Own(iv::next_room), -1);
    EXPECT_EQ(Own(iv::new_room), 1);
    EXPECT_EQ(Global(gv::mn_btn_text_highlight_color), 65535);
    EXPECT_EQ(Global(gv::can_nav_left), 1);

    // The nine touch controls in creation order: index, trigger, position, place and size, flags.
    struct Control {
        // A shown of 0 means the field must hold the number 0; -1 is a marker for a field that
        // must not hold a number at all.
        double index, trigger, x, y, xp, yp, wp, hp, shown;
    };
    // The order is that of creation, not of index: the control with index 5 is made last, after 8,
    // and is the one checked as the clicker below.
    const Control kExpected[9] = {
        {0, 64, -1000, -1000, -1000, -1000, 0, 0, 0}, {1, 65, -1000, -1000, -1000, -1000, 0, 0, 0},
        {2, 66, -1000, -1000, -1000, -1000, 0, 0, 0}, {3, 67, -1000, -1000, -1000, -1000, 0, 0, 0},
        {4, 68, float(1024 * 0.87), float(768 * 0.75), 75, 75, 20, 20, -1},
        {6, 69, -1000, -1000, -1000, -1000, 0, 0, 0}, {7, 70, -1000, -1000, -1000, -1000, 0, 0, 0},
        {8, 71, -1000, -1000, -1000, -1000, 0, 0, 0}, {5, -1, 0, 0, 85, 15.3, 10, 20, -1},
    };
    std::vector<CInstance*> controls;
    // Ids rise with creation, so walking them upwards gives the controls in creation order. The
    // range is wider than nine ids because other instances may lie in between, and those are
    // skipped by object index.
    for (int32_t id = kControllerId + 2; id < kControllerId + 40 && controls.size() < 9; ++id)
        if (CInstance* i = InstanceIdMap_Find(id); i && i->i_objindex == kObjInGameInput)
            controls.push_back(i);
    ASSERT_EQ(controls.size(), 9u);
    for (int32_t k = 0; k < 9; ++k) {
        const Control& e = kExpected[k];
        CInstance* i = controls[size_t(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::index)), e.index);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::trigger)), e.trigger);
        // Compared in single precision because a value such as 1024 * 0.87 = 890.88 has no exact
        // float form.
        EXPECT_FLOAT_EQ(float(Game_BuiltinReal(i, bv::x)), float(e.x));
        EXPECT_FLOAT_EQ(float(Game_BuiltinReal(i, bv::y)), float(e.y));
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::xp_default)), e.xp);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::yp)), e.yp);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::wp)), e.wp);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::hp_default)), e.hp);
        EXPECT_EQ(rvalue_real(Game_Instance(i, iv::disabled)), 1);
        if (e.shown == 0) {
            EXPECT_EQ(rvalue_real(Game_Instance(i, iv::shown)), 0);
        } else {
            EXPECT_NE(rvalue_kind(Game_Instance(i, iv::shown)), VALUE_NUMBER);
        }
    }
    EXPECT_EQ(rvalue_real(Game_Instance(controls[8], iv::button_is_clicker)), 1);
}

// Each case sets the frame time, window and camera count, runs the begin-step code once and
// compares everything derived from them.
TEST_F(ControllerTest, LagAndDrawingArea)
{
    Start();
    // Outside a menu room first, so the room's size plays no part until the last block switches
    // this on.
    SetGlobal(gv::in_menu_room, 0);
    struct Case {
        double delta, lag, w, h, cameras, width, height;
    };
    // Lag is the frame time over 33333.3334 microseconds, kept within 0.5 and 2: 10000 would give
    // 0.3 and becomes 0.5, 100000 would give 3 and becomes 2. With one camera the width is at most
    // 1.9 times the height (1080 * 1.9 = 2052), while two cameras keep 2560. A window narrower
    // than 1.333 to 1 loses height instead, so 800 by 800 becomes 800 by about 600.15. The
    // smallest area is 640 by 480.
    const Case kCases[] = {
        {16666, 0.5, 1024, 768, 1, 1024, 768},
        {33333.3334, 1, 800, 800, 1, 800, 800 / 1.333},
        {100000, 2, 2560, 1080, 1, 2052, 1080},
        {10000, 0.5, 2560, 1080, 2, 2560, 1080},
        {33333.3334, 1, 400, 300, 1, 640, 480},
        // Wider than the largest surface (8192): the area keeps its proportions at that size.
        {33333.3334, 1, 10000, 9000, 1, 8192, 10000 / 1.333 / (10000 / 8192.0)},
        {33333.3334, 1, 20000, 8000, 2, 8192, 8000 / (20000 / 8192.0)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.w);
        SetDeltaTime(c.delta);
        s_windowWidth = c.w;
        s_windowHeight = c.h;
        s_projections = c.cameras;
        // Earlier calls are dropped so that the check on display_set_gui_size can only match a
        // call made in this case.
        Calls().clear();
        cll_Object_obj_global_Step_1(controller, controller);
        EXPECT_DOUBLE_EQ(Global(gv::lag), c.lag);
        EXPECT_DOUBLE_EQ(Global(gv::width), c.width);
        EXPECT_DOUBLE_EQ(Global(gv::height), c.height);
        // The scale is the shorter side relative to 768, so the 640 by 480 area gives 480 / 768 =
        // 0.625.
        EXPECT_DOUBLE_EQ(Global(gv::s), std::min(c.width, c.height) / 768);
        // Recorded arguments are compared as text, so the expected sizes are formatted with %g,
        // which keeps six significant digits: 800 / 1.333 becomes 600.15.
        char w[32], h[32];
        std::snprintf(w, sizeof w, "%g", c.width);
        std::snprintf(h, sizeof h, "%g", c.height);
        EXPECT_TRUE(Called("display_set_gui_size", {w, h}));
        // The views keep their sizes in single precision.
        EXPECT_FLOAT_EQ(float(Game_BuiltinReal(controller, bv::view_wview, 0)), float(c.width));
        EXPECT_FLOAT_EQ(float(Game_BuiltinReal(controller, bv::view_hview, 0)), float(c.height));
    }
    // In a menu room the room itself takes the drawing area's size.
    SetGlobal(gv::in_menu_room, 1);
    // 1280 by 720 has a ratio of about 1.78, inside the limits above, so the area equals the
    // window and the room sizes can be compared directly.
    s_windowWidth = 1280;
    s_windowHeight = 720;
    cll_Object_obj_global_Step_1(controller, controller);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::room_width), 1280);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::room_height), 720);
}

TEST_F(ControllerTest, SplitScreenViewsOnAnOddWidth)
{
    Start();
    // The size is set directly and only the view script runs, so no step event recalculates the
    // width from the window.
    SetGlobal(gv::width, 1281);
    SetGlobal(gv::height, 720);
    CallReal(cll_Script_scr_splitscreen_views);
    // Ports are whole pixels while views may hold fractions: half of 1281 is 640.5, which the view
    // keeps and the port stores as 640. The second port starts at 640, right where the first one
    // ends.
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_wport, 0), 640);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_wport, 1), 640);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_xport, 1), 640);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_wview, 0), 640.5);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_wview, 1), 640.5);
    EXPECT_EQ(Game_BuiltinReal(controller, bv::view_hport, 1), 720);
}

// Plays whole frames and records the fade's opacity after each, then checks the sequence against
// the alarm lengths.
TEST_F(ControllerTest, FadeTimeline)
{
    Start();
    GameValue noQuestion(-1.0);  // the empty save area's language question stays away
    Game_SetBuiltinVar(controller, bv::alarm, noQuestion.p(), 4);
    struct Case {
        double lag;
        int32_t room;  // where the fade starts
        double fadeOut;
    };
    // The order of the cases matters: each fade ends in the other room, so the starting rooms must
    // alternate 0, 1, 0, 1 for the check on startRoom to hold.
    for (const Case& c : {Case{1, 0, 15}, Case{1, 1, 4}, Case{2, 0, 7.5}, Case{2, 1, 3}}) {
        SCOPED_TRACE(c.lag * 10 + c.room);
        SetDeltaTime(c.lag * 33333.3334);
        // What room_goto_2 does.
        SetGlobal(gv::pause_for_transition, 1);
        SetGlobal(gv::pause, 1);
        GameValue a0(c.fadeOut);
        Game_SetBuiltinVar(controller, bv::alarm, a0.p(), 0);
        // Read back from the alarm rather than taken from fadeOut, so that the fade's step size
        // matches the number of frames the alarm really counts. In the third case that is 8 frames
        // of 1/8 each, not 7.5.
        rvalue_set_real(Game_Instance(controller, iv::trans_time), Alarm(controller, 0));
        rvalue_set_real(Game_Instance(controller, iv::next_room), 1 - Game_BuiltinReal(controller, bv::room));
        const double startRoom = Game_BuiltinReal(controller, bv::room);
        ASSERT_EQ(startRoom, c.room);
        // The alarm holds whole numbers (7.5 becomes 8); the fade runs on what it holds.
        const double fadeOut = Alarm(controller, 0);
        // nearbyint rounds halves to the even number in the default rounding mode, so 7.5 gives 8.
        EXPECT_EQ(fadeOut, std::nearbyint(c.fadeOut));
        std::vector<double> alpha;
        int32_t changedAt = -1;
        // The loop ends when the game lifts the transition pause. The limit of 40 frames keeps a
        // fade that never finishes from hanging the test; the longest case needs about half of
        // that.
        for (int32_t frame = 0; frame < 40 && Global(gv::pause_for_transition) > 0.5; ++frame) {
            Frames(1);
            // Own comes straight after the frame because the room change replaces the controller,
            // and the next case writes its alarm through the refreshed pointer.
            alpha.push_back(Own(iv::transition_alpha));
            if (changedAt < 0 && Game_BuiltinReal(self, bv::room) != startRoom)
                changedAt = frame;
        }
        const int32_t out = int32_t(fadeOut);
        // Must stop the test when it fails, since the checks below index up to out + 2. With a
        // fade-out of 15 the sequence is 1/15 at index 0, 1 at index 14, still 1 at 15 and 16, and
        // the first lighter value at 17.
        ASSERT_GT(alpha.size(), size_t(out + 3));
        // Fading out: up by 1 / trans_time a step while alarm 0 counts down; black at alarm 0.
        EXPECT_DOUBLE_EQ(alpha[0], 1 / fadeOut);
        EXPECT_EQ(alpha[size_t(out - 1)], 1);
        // Black while alarm 1 runs (set to 3 by alarm 0, it counts in that frame's alarm pass
        // too); the room changes when it fires, before the step event of that frame.
        EXPECT_EQ(changedAt, out + 1);
        EXPECT_EQ(alpha[size_t(out)], 1);
        EXPECT_EQ(alpha[size_t(out + 1)], 1);
        // Fading in at the normal pace (3.75 / lag after the logo room), then unpaused.
        const double in = c.room == 0 ? 3.75 / c.lag : fadeOut;
        // From the logo room at lag 1 this is 1 - 1/3.75, about 0.733; at lag 2 it is 1 - 1/1.875,
        // about 0.467. From room 1 the fade back in takes as long as the fade out.
        EXPECT_DOUBLE_EQ(alpha[size_t(out + 2)], 1 - 1 / in);
        // The steps needn't divide evenly: with 3.75 the opacity goes 0.733, 0.467, 0.2 and would
        // then fall below zero, so the exact 0 here also shows that it is held at the bottom.
        EXPECT_EQ(alpha.back(), 0);
        EXPECT_EQ(Global(gv::pause), 0);
        EXPECT_EQ(Own(iv::next_room), -1);
    }
}

TEST_F(ControllerTest, ProgressRecountAndCompletion)
{
    Start();
    Challenges_Fill();
    // The user number picks the save: it is the suffix of the file name and of the section names
    // such as [Levels1], and the same number is passed to the completion script.
    SetGlobal(gv::user, 1);
    const std::string path = SavePath("Spory_Quon_Save_1");
    struct Case {
        std::string ini;
        double total;
        std::string english, spanish;
    };
    std::string some = "[Levels1]\n", all = "[Levels1]\n";
    for (int32_t i = 0; i < 10; ++i)
        some += std::to_string(i) + "=1\n";
    for (int32_t i = 0; i < 40; ++i)
        all += std::to_string(i) + "=1\n";
    // A value of 0 for jumps or times counts as an achieved record; the full save below reaches
    // 100 with zeros in all of those entries.
    some += "[LeastJumps1]\n0=0\n1=0\n2=0\n3=0\n4=0\n5=-1\n[BestTimes1]\n0=0\n1=0\n2=0\n[HiddenModels1]\n0=1\n1=1\n";
    std::string jumps = "[LeastJumps1]\n", times = "[BestTimes1]\n", models = "[HiddenModels1]\n";
    for (int32_t i = 0; i < 40; ++i) {
        jumps += std::to_string(i) + "=0\n";
        times += std::to_string(i) + "=0\n";
    }
    // Models are written under the ids from the table rather than a running number, so the full
    // save covers exactly the models the game counts.
    for (int32_t id : kHiddenModelIds)
        models += std::to_string(id) + "=1\n";
    // Level 6 is complete, yet the expected total is 5: levels 0 to 4 count, and the half-done
    // level 5 ends the run.
    const std::string partial = "[Levels1]\n0=1\n1=1\n2=1\n3=1\n4=1\n5=0.5\n6=1\n";
    const Case kCases[] = {
        {"[Main]\nx=1\n", 0, "0", "0"},
        {partial, 5, "", ""},
        {some, 0, "12.9", "12,9"},
        {all + jumps + times + models, 40, "100", "100"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.english);
        WriteSave(path, c.ini);
        // Called directly after the new file is written, so the recount reads this case's save and
        // replaces the totals of the previous one.
        cll_Object_obj_global_Other_5(controller, controller);
        // The third case has a total of 0 next to a text other than "0", which means its total
        // isn't compared, only its texts.
        if (c.total != 0 || c.english == "0") {
            EXPECT_EQ(Global(gv::completed_levels_total), c.total);
        }
        if (c.english.empty())
            continue;
        SetGlobal(gv::is_spanish, 0);
        EXPECT_EQ(CallText(cll_Script_scr_complation, {"1", "1"}), c.english);
        SetGlobal(gv::is_spanish, 1);
        // The same share is formatted again with a decimal comma, so only the language flag may
        // make a difference between the two texts.
        EXPECT_EQ(CallText(cll_Script_scr_complation, {"1", "1"}), c.spanish);
    }
    // 0.9995 is shown as 99.9, never 100.
    SetGlobal(gv::is_spanish, 0);
    GameValue text;
    Progress_CompletionText(self, self, 0.9995, text.p());
    EXPECT_EQ(ValueText(text.p()), "99.9");
}

TEST_F(ControllerTest, MenuNavigation)
{
    Start();
    SetGlobal(gv::key_nav, 1);
    // Only the Step_0 event runs in this test, and the lag is worked out in Step_1, so it is fixed
    // by hand.
    SetGlobal(gv::lag, 1);
    // This is the count the game is told, and it must match the highest index created next: item 3
    // is the last one, where a move down wraps.
    s_menuItems = 3;
    CInstance* first = Item(kObjMenuItem, 1, true);
    CInstance* second = Item(kObjMenuItem, 2, false);
    CInstance* third = Item(kObjButton, 3, false);
    // Runs one step with just the named inputs on. Both logs are emptied first, so the checks
    // after a step see that step alone, while highlights, links and presses carry over from one
    // step to the next.
    auto step = [&](std::initializer_list<const char*> inputs) {
        s_inputs.clear();
        for (const char* i : inputs)
            s_inputs[i] = true;
        s_scripts.clear();
        s_userEvents.clear();
        cll_Object_obj_global_Step_0(controller, controller);
    };
    // True when the script ran in this step with that very item as self; a run on another item
    // doesn't count.
    auto ran = [](const char* name, CInstance* who) {
        for (const auto& s : s_scripts)
            if (s.first == name && s.second == who->i_id)
                return true;
        return false;
    };
    // Up on the first item wraps to the last.
    step({kUp});
    EXPECT_TRUE(ran(kUpWrap, first));
    // An up link to a disabled item falls back to the ordinary move.
    rvalue_set_real(Game_Instance(first, iv::highlighted), 0);
    rvalue_set_real(Game_Instance(second, iv::highlighted), 1);
    // Links hold an item's index field, not its instance id, so 3 refers to the third item.
    rvalue_set_real(Game_Instance(second, iv::go_up_index), 3);
    rvalue_set_real(Game_Instance(third, iv::disabled), 1);
    step({kUp});
    EXPECT_TRUE(ran(kSelUp, second));
    EXPECT_EQ(rvalue_real(Game_Instance(third, iv::highlighted)), 0);
    // An enabled link target takes the highlight.
    rvalue_set_real(Game_Instance(third, iv::disabled), 0);
    step({kUp});
    EXPECT_EQ(rvalue_real(Game_Instance(third, iv::highlighted)), 1);
    EXPECT_EQ(rvalue_real(Game_Instance(second, iv::highlighted)), 0);
    // -2 blocks the direction; down on the last item wraps.
    rvalue_set_real(Game_Instance(third, iv::go_up_index), -2);
    step({kUp});
    EXPECT_FALSE(ran(kSelUp, third) || ran(kUpWrap, third));
    step({kDown});
    EXPECT_TRUE(ran(kDownWrap, third));
    // Confirm fires on the release only, and only after a press on the item.
    step({kAct});
    EXPECT_TRUE(s_userEvents.empty());
    // The press only arms the item. The release that follows triggers user event 0 on it and
    // clears pressed, so another release would need a new press.
    step({kPress});
    EXPECT_EQ(rvalue_real(Game_Instance(third, iv::pressed)), 1);
    EXPECT_TRUE(s_userEvents.empty());
    step({kAct});
    ASSERT_EQ(s_userEvents.size(), 1u);
    EXPECT_EQ(s_userEvents[0], std::make_pair(third->i_id, 0));
    EXPECT_EQ(rvalue_real(Game_Instance(third, iv::pressed)), 0);

    // Back in a dialog that offers Cancel presses Cancel; without Cancel it presses OK.
    rvalue_assign_cstring(Game_Global(gv::str_cancel), "Cancel");
    rvalue_assign_cstring(Game_Global(gv::str_ok), "OK");
    rvalue_assign_cstring(Game_Global(gv::str_back), "Back");
    CInstance* cancel = Item(kObjButton, 4, false);
    CInstance* ok = Item(kObjButton, 5, false);
    // Marks both as part of the dialog; the third item keeps 0 here and is still highlighted, yet
    // Back must not trigger it.
    for (CInstance* b : {cancel, ok})
        rvalue_set_real(Game_Instance(b, iv::for_dialog), 1);
    rvalue_assign_cstring(Game_Instance(cancel, iv::text), "Cancel");
    rvalue_assign_cstring(Game_Instance(ok, iv::text), "OK");
    const double dialog = Game_NativeReal(bn::instance_create, controller, controller, {0, 0, double(kObjDialog)});
    rvalue_assign_cstring(Game_Instance(InstanceIdMap_Find(int32_t(dialog)), iv::btn_negative), "Cancel");
    step({kBack});
    // The whole list is compared, so a second event in the same step would fail as well.
    EXPECT_EQ(s_userEvents, (std::vector<std::pair<int32_t, int32_t>>{{cancel->i_id, 0}}));
    // Button text and btn_negative change together and still match each other, yet Back now goes
    // to OK: what counts is the Cancel text itself, not merely having a negative button.
    rvalue_assign_cstring(Game_Instance(cancel, iv::text), "Yes");
    rvalue_assign_cstring(Game_Instance(InstanceIdMap_Find(int32_t(dialog)), iv::btn_negative), "Yes");
    step({kBack});
    EXPECT_EQ(s_userEvents, (std::vector<std::pair<int32_t, int32_t>>{{ok->i_id, 0}}));
    // While navigation is blocked nothing is handled, Back included.
    rvalue_set_real(Game_Instance(controller, iv::key_nav_blocked), 2);
    step({kBack});
    EXPECT_TRUE(s_userEvents.empty());
    EXPECT_EQ(Own(iv::key_nav_blocked), 1);
}
