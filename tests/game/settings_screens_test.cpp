// tests/game/settings_screens_test.cpp: the settings screens from the game's own data file: the
// sliders' steps both ways and the settings actions, the field-of-view text, the rooms'
// layouts for each set of platform conditions, the values shown on entry, the about and stats
// screens, the display screen in pixels and the road from the main menu to a brightness change.
#include "front_end_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "scripts/progress/progress_read.h"
#include "support/gl_offscreen.h"

#include "core/refarray.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t kAudio = 12, kControls = 14, kGame = 15, kStats = 18;
const char* const kSave1 = "Spory_Quon_Save_1";

// One surviving button: number, label, icon and design height.
struct Row {
    double index;
    std::string text;
    double image, y;
    bool operator==(const Row& o) const { return index == o.index && text == o.text && image == o.image && y == o.y; }
};
std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << "{" << r.index << ", \"" << r.text << "\", " << r.image << ", " << r.y << "}";
}

// Platform conditions a test forces: shaders usable, save export and import.
double g_shaders = 0, g_platformQuery = 0, g_gamepads = 1;
void Shaders(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, g_shaders); }
void PlatformQuery(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, g_platformQuery); }
void Gamepads(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, g_gamepads); }
// The picture settings the last uniform upload carried (element 0 of the passthrough array).
double g_uniform = -1;
void Uniform(RValue* r, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(r, 0);
    if (argc >= 2 && rvalue_kind(&args[1]) == VALUE_ARRAY)
        if (RValue* cell = rvalue_array_cell(&args[1], 0))
            g_uniform = rvalue_real(cell);
}

class SettingsScreens : public FrontEndFixture {
protected:
    // The game started; save 1 is the player's, gamepads are supported.
    void Start()
    {
        FrontEndFixture::Start();
        g_shaders = 0;
        g_platformQuery = 0;
        g_gamepads = 1;
        Stand("gamepad_is_supported", Gamepads);
        SetGlobal(gv::ratio, 4.0 / 3);
        WriteSaveFile(kSave1, "[Settings]\nName=\"P\"\n");
        SetGlobal(gv::user, 1);
    }
    // Forces the colour adjustment (shaders) and save export and import (Android's query) on or off.
    void ForceShaders(bool on)
    {
        g_shaders = on ? 1 : 0;
        Stand("shaders_are_supported", Shaders);
        Stand("shader_is_compiled", Shaders);
        // The uniforms were never looked up at game start: their uploads are only watched.
        Stand("shader_set_uniform_matrix_array", Uniform);
    }
    void ForceSaf(bool on)
    {
        g_platformQuery = on ? 1 : 0;
        Stand("extension_stubfunc_real", PlatformQuery);
        if (on)
            SetPlatform(kOsAndroid, 0);
    }
    // The texts of one language, loaded as the game loads them.
    void Language(bool spanish)
    {
        SetGlobal(gv::is_spanish, spanish ? 1 : 0);
        CallReal(spanish ? cll_Script_scr_load_strings_es : cll_Script_scr_load_strings_en);
    }
    // The screen's buttons by number, with their design heights.
    std::vector<Row> Rows()
    {
        std::vector<Row> out;
        Game_With(kObjButton, self, self, [&out](QXObjectBase* b, QXObjectBase*) {
            out.push_back({Get(b, iv::index), Text(b, iv::text), Get(b, iv::image), Get(b, iv::start_y)});
        });
        std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
        return out;
    }
    static void Left(QXObjectBase* b) { cll_Object_obj_button_Other_12(b, b); }
    // The room the fade leads to (-1: none asked); the fade is cleared.
    double Goes()
    {
        const double room = Target();
        NoFade();
        return room;
    }
    // Whether save 1 holds key=value in its text.
    bool Saved(const std::string& key, const std::string& value) const
    {
        return ReadSaveFile(kSave1).find(key + "=\"" + value + "\"") != std::string::npos;
    }
    // An instance by id (null when gone).
    static CInstance* Id(int32_t id) { return Placed(id); }
};
}  // namespace

// Each slider stepped left (User Event 2) or pressed: the setting, its label, its bar and the
// stored value; a left step and a press return every slider to its label, across the wrap too.
TEST_F(SettingsScreens, SliderSteps)
{
    Start();
    Enter(kRoomMainMenu);
    const struct {
        int32_t room;
        std::string label;  // the button's label before
        int32_t global;     // -1: the button's value
        double before;
        bool left;
        double after;
        std::string shown, key, stored;
        double bar;
    } kCases[] = {
        {kRoomSettingsDisplay, "Brightness: -5", gv::brightness, 0, true, 9, "Brightness: 4", "Brightness", "9", 9},
        {kRoomSettingsDisplay, "Brightness: 4", gv::brightness, 9, false, 0, "Brightness: -5", "Brightness", "0", 0},
        {kRoomSettingsDisplay, "Brightness: -1", gv::brightness, 4, false, 5, "Brightness: 0", "Brightness", "5", 5},
        {kRoomSettingsDisplay, "Brightness: 0", gv::brightness, 5, true, 4, "Brightness: -1", "Brightness", "4", 4},
        {kRoomSettingsDisplay, "Contrast: 0", gv::contrast, 5, false, 6, "Contrast: 1", "Contrast", "6", 6},
        {kRoomSettingsDisplay, "Saturation: 0", gv::saturation, 5, true, 4, "Saturation: -1", "Saturation", "4", 4},
        {kAudio, "Ambience Volume: 0%", -1, 0, true, 100, "Ambience Volume: 100%", "Music", "100", 100},
        {kAudio, "Ambience Volume: 10%", -1, 10, true, 0, "Ambience Volume: 0%", "Music", "0", 0},
        {kAudio, "Effects Volume: 100%", -1, 100, false, 0, "Effects Volume: 0%", "Effects", "0", 0},
        {kRoomSettingsDisplay, "Field of View: Smallest", gv::fov, -2, true, 2, "Field of View: Bigest", "FOV", "2", 4},
        {kRoomSettingsDisplay, "Field of View: Bigest", gv::fov, 2, false, -2, "Field of View: Smallest", "FOV", "-2", 0},
        {kRoomSettingsDisplay, "Field of View: Medium", gv::fov, 0, true, -1, "Field of View: Small", "FOV", "-1", 1},
        {kControls, "Manual Camera Turn Speed: 50%", gv::cam_manual_speed, 0.5, true, 1.5, "Manual Camera Turn Speed: 150%",
         "CamSpeed", "1.50", 1.5},
        {kControls, "Manual Camera Turn Speed: 150%", gv::cam_manual_speed, 1.5, false, 0.5, "Manual Camera Turn Speed: 50%",
         "CamSpeed", "0.50", 0.5},
        {kControls, "Manual Camera Turn Speed: 140%", gv::cam_manual_speed, 1.4, false, 1.5, "Manual Camera Turn Speed: 150%",
         "CamSpeed", "1.50", 1.5},
        {kControls, "Auto Camera Turn Speed: 100%", gv::cam_auto_speed, 1, false, 0, "Auto Camera Turn Speed: 0%",
         "CamAutoSpeed", "0", 0},
        {kControls, "Auto Camera Turn Speed: 0%", gv::cam_auto_speed, 0, true, 1, "Auto Camera Turn Speed: 100%",
         "CamAutoSpeed", "1", 1},
    };
    for (const auto& c : kCases) {
        SetRoom(c.room);
        SetGlobal(gv::button_crumbs, 0);
        QXObjectBase* b = NewButton(c.label);
        const bool camera = c.global == gv::cam_manual_speed || c.global == gv::cam_auto_speed;
        if (camera)
            rvalue_set_real(array_lvalue(Game_Global(c.global), 0), c.before);
        else if (c.global >= 0)
            SetGlobal(c.global, c.before);
        Set(b, iv::value, c.global < 0 ? c.before : 0);
        c.left ? Left(b) : Press(b);
        const double now = camera ? rvalue_real(array_lvalue(Game_Global(c.global), 0))
                                  : c.global < 0 ? Get(b, iv::value) : Global(c.global);
        EXPECT_NEAR(now, c.after, 1e-9) << c.label;
        EXPECT_EQ(Text(b, iv::text), c.shown) << c.label;
        EXPECT_NEAR(Get(b, iv::bar_value), c.bar, 1e-9) << c.label;
        EXPECT_TRUE(Saved(c.key, c.stored)) << c.label << "\n" << ReadSaveFile(kSave1);
        EXPECT_EQ(Global(gv::button_crumbs), 0) << c.label;
        EXPECT_EQ(Goes(), -1) << c.label;
        // Back again the other way: the label it had.
        c.left ? Press(b) : Left(b);
        EXPECT_EQ(Text(b, iv::text), c.label) << c.label;
    }
    // Manual speed 1.0 stepped left six times: 90% ... 50%, then 150%.
    SetRoom(kControls);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), 1);
    QXObjectBase* manual = NewButton("Manual Camera Turn Speed: 100%");
    for (const char* shown : {"90%", "80%", "70%", "60%", "50%", "150%"}) {
        Left(manual);
        EXPECT_EQ(Text(manual, iv::text), std::string("Manual Camera Turn Speed: ") + shown);
    }
    // A disabled slider, or one during a fade, does not step.
    SetRoom(kRoomSettingsDisplay);
    SetGlobal(gv::brightness, 5);
    QXObjectBase* bright = NewButton("Brightness: 0");
    Set(bright, iv::disabled, 1);
    Left(bright);
    Set(bright, iv::disabled, 0);
    SetGlobal(gv::pause, 1);
    SetGlobal(gv::pause_for_transition, 1);
    Left(bright);
    SetGlobal(gv::pause, 0);
    SetGlobal(gv::pause_for_transition, 0);
    EXPECT_EQ(Global(gv::brightness), 5);
    // An English label while the texts are Spanish matches nothing.
    Language(true);
    Left(bright);
    Press(bright);
    EXPECT_EQ(Global(gv::brightness), 5);
    EXPECT_EQ(Text(bright, iv::text), "Brightness: 0");
    QXObjectBase* brillo = NewButton("Brillo: 0");
    Press(brillo);
    EXPECT_EQ(Global(gv::brightness), 6);
    EXPECT_EQ(Text(brillo, iv::text), "Brillo: 1");
}

// The effects volume plays one snd_ceiling_hit after its new gain is set; the ambience plays none.
TEST_F(SettingsScreens, VolumeSample)
{
    Start();
    Enter(kRoomMainMenu);
    SetRoom(kAudio);
    Record("audio_play_sound");
    Record("audio_sound_gain");
    for (const bool effects : {false, true}) {
        Calls().clear();
        QXObjectBase* b = NewButton(effects ? "Effects Volume: 50%" : "Ambience Volume: 50%");
        Set(b, iv::value, 50);
        effects ? Left(b) : Press(b);
        int plays = 0;
        size_t lastGain = 0, play = 0;
        for (size_t i = 0; i < Calls().size(); ++i) {
            if (Calls()[i].name == "audio_sound_gain")
                lastGain = i + 1;
            if (Calls()[i].name == "audio_play_sound") {
                ++plays;
                play = i + 1;
                EXPECT_EQ(Calls()[i].args, (std::vector<std::string>{"5", "1", "0"}));
            }
        }
        EXPECT_EQ(plays, effects ? 1 : 0);
        if (effects) {
            EXPECT_GT(play, lastGain);
            EXPECT_TRUE(Called("audio_sound_gain", {"5", "0.4", "0"})) << "the sample's gain";
        }
    }
}

// The display screen's options and the controls screen's switches: the label, the stored value,
// what takes effect at once; setting changes leave no crumb, screen buttons do.
TEST_F(SettingsScreens, OptionsAndScreenButtons)
{
    Start();
    Enter(kRoomMainMenu);
    Frames(1);  // the window's sizes, which the dialog is laid out by
    Record("window_set_fullscreen");
    SetRoom(kRoomSettingsDisplay);
    SetGlobal(gv::button_crumbs, 0);
    QXObjectBase* rate = NewButton("Max Frame Rate: 60");
    Set(rate, iv::value, 60);
    Press(rate);
    EXPECT_EQ(Text(rate, iv::text), "Max Frame Rate: 30");
    EXPECT_EQ(Game_BuiltinReal(self, bv::room_speed), 30);
    EXPECT_EQ(Global(gv::max_fps), 30);
    EXPECT_TRUE(Saved("MaxFPS", "30"));
    Press(rate);
    EXPECT_EQ(Game_BuiltinReal(self, bv::room_speed), 60);
    QXObjectBase* full = NewButton("Fullscreen: Enabled");
    Set(full, iv::value, 1);
    Press(full);
    EXPECT_EQ(Text(full, iv::text), "Fullscreen: Disabled");
    EXPECT_TRUE(Saved("Fullscreen", "0"));
    EXPECT_EQ(Global(gv::fullscreen), 0);
    EXPECT_TRUE(Called("window_set_fullscreen", {"0"}));
    QXObjectBase* counter = NewButton("Display Frame Rate: Off");
    Set(counter, iv::value, 0);
    Press(counter);
    EXPECT_EQ(Text(counter, iv::text), "Display Frame Rate: On");
    EXPECT_EQ(Global(gv::display_fps), 1);
    EXPECT_TRUE(Saved("DisplayFPS", "1"));
    EXPECT_EQ(Global(gv::button_crumbs), 0);

    SetRoom(kControls);
    QXObjectBase* invert = NewButton("Invert Camera Control: On");
    Press(invert);
    EXPECT_TRUE(Saved("InvertCam", "1"));
    EXPECT_EQ(rvalue_real(array_lvalue(Game_Global(gv::cam_invert), 0)), 1);
    EXPECT_EQ(Text(invert, iv::text), "Invert Camera Control: Off");
    Press(invert);
    EXPECT_TRUE(Saved("InvertCam", "-1"));
    EXPECT_EQ(Text(invert, iv::text), "Invert Camera Control: On");
    QXObjectBase* mouse = NewButton("Mouse Camera Control: On");
    Press(mouse);
    EXPECT_EQ(Global(gv::cam_mouse), 0);
    EXPECT_TRUE(Saved("CamMouse", "0"));
    EXPECT_EQ(Global(gv::button_crumbs), 0);

    // Screen buttons: the room, and a crumb for forward moves only.
    const struct {
        int32_t room;
        std::string label;
        double target;
        int crumbs;
    } kMoves[] = {
        {kRoomSettings, "Audio", kAudio, 1},          {kRoomSettings, "Display", kRoomSettingsDisplay, 1},
        {kRoomSettings, "Controls", kControls, 1},    {kRoomSettings, "Game", kGame, 1},
        {kRoomSettings, "Back", kRoomMainMenu, 0},    {kAudio, "Back", kRoomSettings, 0},
        {kRoomSettingsDisplay, "Back", kRoomSettings, 0}, {kControls, "View Controls", kRoomViewControls, 1},
        {kControls, "Customize Touch#Controls", kRoomTouchCustomize, 1}, {kControls, "Back", kRoomSettings, 0},
        {kGame, "Rename Save File", kRoomNameSaveFile, 1}, {kGame, "Back", kRoomSettings, 0},
        {kRoomViewControls, "Back", kControls, 0},    {17, "Back", kRoomTitleScreen, 0},
        {kStats, "Back", kRoomMainMenu, 0},
    };
    for (const auto& m : kMoves) {
        SetRoom(m.room);
        SetGlobal(gv::button_crumbs, 0);
        Press(NewButton(m.label));
        EXPECT_EQ(Goes(), m.target) << m.room << " " << m.label;
        EXPECT_EQ(Global(gv::button_crumbs), m.crumbs) << m.room << " " << m.label;
    }
    EXPECT_EQ(Global(gv::userNew), 1);
    EXPECT_EQ(Global(gv::from_settings), 1);
    // Export and import hand the platform's services their arguments (the save's text base64
    // encoded off Android, the language) and collect the outcome three steps later; no crumb.
    Record("extension_stubfunc_real");
    SetRoom(kGame);
    SetGlobal(gv::button_crumbs, 0);
    rvalue_assign_cstring(Game_Global(gv::str_save_backup_name), "backup.txt");
    QXObjectBase* out = NewButton("Export Save File");
    Set(out, iv::highlighted, 1);
    Calls().clear();
    Press(out);
    ASSERT_EQ(Calls().size(), 1u);
    ASSERT_EQ(Calls()[0].args.size(), 3u);
    EXPECT_EQ(Calls()[0].args[1], "backup.txt");
    EXPECT_EQ(Calls()[0].args[2], "0");
    EXPECT_EQ(Game_BuiltinReal(out, bv::alarm, 1), 3);
    EXPECT_EQ(Get(out, iv::highlighted), 0);
    QXObjectBase* in = NewButton("Import Save File");
    Calls().clear();
    Press(in);
    EXPECT_TRUE(Called("extension_stubfunc_real", {"0"}));
    EXPECT_EQ(Game_BuiltinReal(in, bv::alarm, 0), 3);
    EXPECT_EQ(Global(gv::button_crumbs), 0);
    // Reset Defaults asks first: a dialog with Reset and Cancel, no crumb.
    SetRoom(kRoomSettings);
    SetGlobal(gv::button_crumbs, 0);
    Press(NewButton("Reset Defaults"));
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjDialog)}), 1);
    GameValue title;
    Game_GetTargetSlot(kObjDialog, iv::title, title.p());
    EXPECT_EQ(ValueText(title.p()), "Reset Defaults");
    EXPECT_EQ(Global(gv::button_crumbs), 0);
}

// The field-of-view lines and picture by step, window proportions and language.
TEST_F(SettingsScreens, FieldOfViewText)
{
    Start();
    Enter(kRoomMainMenu);
    const double id = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjMenuImage)});
    CInstance* picture = InstanceIdMap_Find(int32_t(id));
    const struct {
        bool spanish;
        double ratio, value;
        std::string text, second;
        double image;
    } kCases[] = {
        {false, 16.0 / 9, 0, "Field of View: Medium", "H: 73 V: 45", 129},
        {false, 4.0 / 3, -1, "Field of View: Small", "H: 54 V: 41.5", 132},
        {false, 16.0 / 10, 2, "Field of View: Bigest", "H: 76 V: 52", 131},
        {true, 16.0 / 9, -2, "Campo de visión: Menor", "H: 63 V: 38", 133},
        {false, 16.0 / 9, 1, "Field of View: Big", "H: 77 V: 48.5", 130},
        {false, 16.0 / 9, 3, "Field of View: Medium", "H: 86 V: 55.5", 129},
        {false, 16.0 / 9, 0.5, "Field of View: Medium", "H: 75 V: 46.75", 129},
    };
    for (const auto& c : kCases) {
        Language(c.spanish);
        SetGlobal(gv::ratio, c.ratio);
        QXObjectBase* b = NewButton("");
        Set(b, iv::value, c.value);
        Set(b, iv::text_size, 3);
        Game_Script(cll_Script_scr_set_fov_text, b, b);
        EXPECT_EQ(Text(b, iv::text), c.text) << c.value;
        EXPECT_EQ(Text(b, iv::text_2), c.second) << c.value;
        EXPECT_EQ(Get(b, iv::text_size), 1);
        EXPECT_EQ(Get(picture, iv::image), c.image) << c.value;
    }
    // Without a picture on the screen the lines are still written.
    Game_NativeReal(bn::instance_destroy, picture, picture);
    QXObjectBase* b = NewButton("");
    Set(b, iv::value, 0);
    Game_Script(cll_Script_scr_set_fov_text, b, b);
    EXPECT_EQ(Text(b, iv::text), "Field of View: Medium");
}

// The settings pictures are the generated ones, not the placeholder card: the icons, the five
// field-of-view scenes and the about picture at their sizes.
TEST_F(SettingsScreens, Pictures)
{
    Start();
    const auto size = [this](double b) {
        return std::pair<double, double>{Game_CallNumbers(bf::background_get_width, self, self, {b}),
                                         Game_CallNumbers(bf::background_get_height, self, self, {b})};
    };
    for (int b = 112; b <= 124; ++b)
        EXPECT_EQ(size(b), (std::pair<double, double>{64, 64})) << b;
    for (int b = 129; b <= 133; ++b)
        EXPECT_EQ(size(b), (std::pair<double, double>{384, 256})) << b;
    EXPECT_EQ(size(0), (std::pair<double, double>{160, 160}));
}

// The hub and the audio screen: without save export and import (this platform) five items, the
// three above the missing Game item 44 lower, Reset Defaults 44 higher; with them six as placed.
TEST_F(SettingsScreens, HubLayouts)
{
    Start();
    Enter(kRoomSettings);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Audio", 113, 168},
                                        {2, "Display", 112, 256},
                                        {3, "Controls", 115, 344},
                                        {4, "Reset Defaults", 30, 432},
                                        {5, "Back", 6, 652}}));
    EXPECT_EQ(Id(689), nullptr);
    ForceSaf(true);
    Enter(kRoomSettings);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Audio", 113, 124},
                                        {2, "Display", 112, 212},
                                        {3, "Controls", 115, 300},
                                        {4, "Game", 114, 388},
                                        {5, "Reset Defaults", 30, 476},
                                        {6, "Back", 6, 652}}));
    EXPECT_EQ(Get(Button(6), iv::anchor_bottom), 1);
}

// The display screen's four layouts by colour adjustment and window switching.
TEST_F(SettingsScreens, DisplayLayouts)
{
    Start();
    const std::string b = "Brightness: 0", c = "Contrast: 0", s = "Saturation: 0", f = "Fullscreen: Enabled",
                      m = "Max Frame Rate: 60", d = "Display Frame Rate: Off", v = "Field of View: Medium";
    const struct {
        bool shaders, windowed;
        std::vector<Row> rows;
    } kCases[] = {
        {true, true, {{1, b, 118, 96}, {2, c, 116, 184}, {3, s, 117, 272}, {4, f, 17, 360}, {5, m, 18, 448}, {6, d, 19, 536},
                      {7, v, 20, 624}, {8, "Back", 6, 652}}},
        {false, true, {{1, f, 17, 208}, {2, m, 18, 296}, {3, d, 19, 384}, {4, v, 20, 472}, {5, "Back", 6, 652}}},
        {true, false, {{1, b, 118, 120}, {2, c, 116, 208}, {3, s, 117, 296}, {4, m, 18, 384}, {5, d, 19, 472},
                       {6, v, 20, 560}, {7, "Back", 6, 652}}},
        {false, false, {{1, m, 18, 252}, {2, d, 19, 340}, {3, v, 20, 428}, {4, "Back", 6, 652}}},
    };
    for (const auto& k : kCases) {
        // A fixed window: iOS (the colour adjustment on macOS needs a system after 10.6.8 too).
        ForceShaders(k.shaders);
        SetPlatform(k.windowed ? kOsMacOs : 3, 167796745);
        SetGlobal(gv::ratio, 16.0 / 9);
        WriteSaveFile(kSave1, "[Settings]\nFullscreen=1\n");
        Enter(kRoomSettingsDisplay);
        EXPECT_EQ(Rows(), k.rows) << k.shaders << k.windowed;
        const bool relaid = !(k.shaders && k.windowed);
        EXPECT_EQ(Game_BuiltinReal(Button(1), bv::image_yscale), 2.5);
        EXPECT_EQ(Get(Button(1), iv::y2), relaid ? Get(Button(1), iv::start_y) + 80 : Get(Button(1), iv::y2));
    }
}

// The controls screen's four layouts by touch and mouse lock.
TEST_F(SettingsScreens, ControlsLayouts)
{
    Start();
    const std::string v = "View Controls", t = "Customize Touch#Controls", m = "Mouse Camera Control: On",
                      a = "Manual Camera Turn Speed: 100%", u = "Auto Camera Turn Speed: 100%",
                      i = "Invert Camera Control: Off";
    const struct {
        bool touch;
        double os, version;
        std::vector<Row> rows;
    } kCases[] = {
        {false, kOsMacOs, 167796745,
         {{1, v, 119, 156}, {2, m, 120, 244}, {3, a, 122, 332}, {4, u, 123, 420}, {5, i, 121, 508}, {6, "Back", 6, 652}}},
        {true, kOsMacOs, 167796744,
         {{1, v, 119, 156}, {2, t, 27, 244}, {3, a, 122, 332}, {4, u, 123, 420}, {5, i, 121, 508}, {6, "Back", 6, 652}}},
        {false, kOsMacOs, 167796744, {{1, v, 119, 200}, {2, a, 122, 288}, {3, u, 123, 376}, {4, i, 121, 464}, {5, "Back", 6, 652}}},
        {true, kOsMacOs, 167796745,
         {{1, v, 119, 112}, {2, t, 27, 200}, {3, m, 120, 288}, {4, a, 122, 376}, {5, u, 123, 464}, {6, i, 121, 552},
          {7, "Back", 6, 652}}},
    };
    SetGlobal(gv::cam_mouse, 1);
    for (const auto& k : kCases) {
        SetGlobal(gv::has_touch, k.touch ? 1 : 0);
        SetPlatform(k.os, k.version);
        Enter(kControls);
        EXPECT_EQ(Rows(), k.rows) << k.touch << " " << k.version;
    }
    EXPECT_EQ(Get(Button(4), iv::text_size), 0.85);
    EXPECT_EQ(Get(Button(5), iv::text_size), 0.9);
    EXPECT_EQ(Get(Button(4), iv::bar_min), 0.5);
    EXPECT_EQ(Get(Button(4), iv::bar_max), 1.5);
    EXPECT_EQ(Get(Button(5), iv::bar_max), 1);
}

// The game settings screen on a desktop and with save export and import; the view-controls
// sections by device.
TEST_F(SettingsScreens, GameAndViewControlsLayouts)
{
    Start();
    Enter(kGame);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Rename Save File", 14, 344}, {2, "Back", 6, 652}}));
    CInstance* where = Id(720);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(Get(where, iv::start_y), 520 - 88);
    EXPECT_EQ(Text(where, iv::text), "Save File Location: " + SavePath(kSave1));
    EXPECT_EQ(Get(where, iv::center_text), 1);
    ForceSaf(true);
    Enter(kGame);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Export Save File", 24, 168},
                                        {2, "Import Save File", 25, 256},
                                        {3, "Rename Save File", 14, 344},
                                        {4, "Back", 6, 652}}));
    EXPECT_EQ(Id(720), nullptr);

    // View controls: sections by keyboard, gamepad and touch; design heights of each heading.
    const struct {
        double os;
        bool pads, touch;
        double keyboard, gamepad, touchscreen;  // -1: removed
    } kCases[] = {
        {kOsMacOs, false, false, 452 - 176, -1, -1},
        {kOsMacOs, true, false, 452 - 88, 276 - 88, -1},
        {kOsMacOs, true, true, 452, 276, 100},
        {3, false, true, -1, -1, 100 + 176},
    };
    for (const auto& c : kCases) {
        SetPlatform(c.os, 167796745);
        g_gamepads = c.pads ? 1 : 0;
        SetGlobal(gv::has_touch, c.touch ? 1 : 0);
        Enter(kRoomViewControls);
        const int32_t headings[3] = {723, 725, 727};
        const double expected[3] = {c.keyboard, c.gamepad, c.touchscreen};
        for (int h = 0; h < 3; ++h) {
            CInstance* heading = Id(headings[h]);
            CInstance* body = Id(headings[h] + 1);
            if (expected[h] < 0) {
                EXPECT_EQ(heading, nullptr) << headings[h];
                EXPECT_EQ(body, nullptr);
                continue;
            }
            ASSERT_NE(heading, nullptr) << headings[h];
            EXPECT_EQ(Get(heading, iv::start_y), expected[h]) << headings[h];
            EXPECT_EQ(Get(body, iv::start_y), expected[h] + 30) << headings[h];
            EXPECT_EQ(Get(heading, iv::bold), 1);
            EXPECT_EQ(Get(body, iv::text_width), 500);
        }
    }
    // With the mouse camera on, the keyboard body names the mouse.
    SetPlatform(kOsMacOs, 167796745);
    SetGlobal(gv::cam_mouse, 1);
    Enter(kRoomViewControls);
    EXPECT_EQ(Text(Id(724), iv::text), GlobalText(gv::str_keyboard_mouse_controls));
    SetGlobal(gv::cam_mouse, 0);
    Enter(kRoomViewControls);
    EXPECT_EQ(Text(Id(724), iv::text), GlobalText(gv::str_keyboard_controls));
}

// What the settings screens show on entry, from the save and the globals; entering the audio
// screen leaves the save as it was.
TEST_F(SettingsScreens, ValuesOnEntry)
{
    Start();
    const struct {
        std::string settings;
        std::string music, effects;
    } kAudioCases[] = {
        {"Music=150\nEffects=-5\n", "Ambience Volume: 100%", "Effects Volume: 0%"},
        {"", "Ambience Volume: 50%", "Effects Volume: 50%"},
        {"Music=33.3\nEffects=70\n", "Ambience Volume: 33.30%", "Effects Volume: 70%"},
    };
    for (const auto& c : kAudioCases) {
        const std::string ini = "[Settings]\nName=\"P\"\n" + c.settings;
        WriteSaveFile(kSave1, ini);
        const std::string before = ReadSaveFile(kSave1);
        Enter(kAudio);
        EXPECT_EQ(Text(Button(1), iv::text), c.music);
        EXPECT_EQ(Text(Button(2), iv::text), c.effects);
        EXPECT_EQ(Get(Button(1), iv::bar_value), Get(Button(1), iv::value));
        EXPECT_EQ(ReadSaveFile(kSave1), before);
    }
    WriteSaveFile(kSave1, "");
    Enter(kAudio);
    EXPECT_EQ(Text(Button(1), iv::text), "Ambience Volume: 50%");

    // Display: brightness shown as the setting - 5; the field of view's angles at 16:9; a stored
    // Fullscreen 1 shows Enabled while the window is not full screen.
    ForceShaders(true);
    SetGlobal(gv::ratio, 16.0 / 9);
    WriteSaveFile(kSave1, "[Settings]\nFullscreen=1\n");
    const struct {
        double brightness, fov;
        std::string shown, angles;
    } kDisplay[] = {{0, -2, "Brightness: -5", "H: 63 V: 38"},
                    {5, -1, "Brightness: 0", "H: 68 V: 41.5"},
                    {9, 0, "Brightness: 4", "H: 73 V: 45"},
                    {3, 1, "Brightness: -2", "H: 77 V: 48.5"},
                    {4, 2, "Brightness: -1", "H: 82 V: 52"}};
    for (const auto& c : kDisplay) {
        SetGlobal(gv::brightness, c.brightness);
        SetGlobal(gv::fov, c.fov);
        Enter(kRoomSettingsDisplay);
        EXPECT_EQ(Text(Button(1), iv::text), c.shown);
        EXPECT_EQ(Get(Button(1), iv::bar_value), c.brightness);
        EXPECT_EQ(Text(Button(7), iv::text_2), c.angles);
        EXPECT_EQ(Get(Button(7), iv::bar_value), c.fov + 2);
        EXPECT_EQ(Get(Button(7), iv::image), 20);
        EXPECT_EQ(Text(Button(4), iv::text), "Fullscreen: Enabled");
    }
    EXPECT_EQ(Get(Id(703), iv::image), 131);
    EXPECT_EQ(Get(Id(703), iv::start_xscale), 0.5);

    // Controls: the speeds as percentages, inversion as stored.
    const struct {
        double manual, automatic;
        std::string invert, shownManual, shownAuto, shownInvert;
    } kControlsCases[] = {
        {1.25, 0.7, "InvertCam=-1\n", "Manual Camera Turn Speed: 125%", "Auto Camera Turn Speed: 70%",
         "Invert Camera Control: On"},
        {0.5, 1, "InvertCam=1\n", "Manual Camera Turn Speed: 50%", "Auto Camera Turn Speed: 100%",
         "Invert Camera Control: Off"},
        {1, 0, "", "Manual Camera Turn Speed: 100%", "Auto Camera Turn Speed: 0%", "Invert Camera Control: Off"},
    };
    for (const auto& c : kControlsCases) {
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), c.manual);
        rvalue_set_real(array_lvalue(Game_Global(gv::cam_auto_speed), 0), c.automatic);
        WriteSaveFile(kSave1, "[Settings]\n" + c.invert);
        Enter(kControls);
        EXPECT_EQ(Text(Button(3), iv::text), c.shownManual);
        EXPECT_EQ(Text(Button(4), iv::text), c.shownAuto);
        EXPECT_EQ(Text(Button(5), iv::text), c.shownInvert);
    }
}

// The stats of a new save, a full save and a partial one in Spanish, in two columns: the names in
// the placed label, the values in a label beside it whose lines start where the widest name ends;
// without two-player support the two-player heading and block go.
TEST_F(SettingsScreens, AboutAndStats)
{
    Start();
    const auto stats = [this]() { return Text(Id(742), iv::text); };
    const auto column = [this]() {  // the values' label, made beside the names
        QXObjectBase* found = nullptr;
        const double names = Game_BuiltinReal(Id(742), bv::xstart);
        Game_With(kObjMenuText, self, self, [&found, names](QXObjectBase* t, QXObjectBase*) {
            if (Game_BuiltinReal(t, bv::xstart) > names)
                found = t;
        });
        return found;
    };
    const auto values = [&column]() { return column() ? Text(column(), iv::text) : std::string(); };
    WriteSaveFile(kSave1, "[Settings]\nName=\"P\"\n");
    Enter(kStats);
    const std::string fresh = stats();
    EXPECT_EQ(fresh.substr(0, fresh.find('#')), "Total Play Time:");
    EXPECT_NE(fresh.find("Models Collected:#Game Progress:#"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("###Total Play Time"), std::string::npos) << fresh;
    EXPECT_EQ(values().substr(0, values().find('#')), "00:00:00");
    EXPECT_NE(values().find("#0/40#"), std::string::npos) << values();
    EXPECT_NE(values().find("#0/32#0%#"), std::string::npos) << values();
    EXPECT_NE(Id(741), nullptr);
    EXPECT_GT(Global(gv::stats_text_width), 0);
    EXPECT_EQ(Get(Id(740), iv::text_width), Global(gv::stats_text_width));
    EXPECT_EQ(Get(Id(742), iv::text_width), Global(gv::stats_text_width));
    ASSERT_NE(column(), nullptr);
    EXPECT_EQ(Get(column(), iv::text_width), Global(gv::stats_text_width));
    Game_NativeReal(bn::draw_set_font, self, self, {double(kFontMain)});
    const double namesWidth = Game_CallReal(bf::string_width, self, self, {Game_Instance(Id(742), iv::text)});
    EXPECT_GT(Game_BuiltinReal(column(), bv::xstart) - Game_BuiltinReal(Id(742), bv::xstart), namesWidth);
    EXPECT_EQ(Game_BuiltinReal(column(), bv::y), Game_BuiltinReal(Id(742), bv::y));

    std::string all = "[Levels1]\n", jumps = "[LeastJumps1]\n", times = "[BestTimes1]\n", models = "[HiddenModels1]\n";
    for (int i = 0; i < 40; ++i) {
        all += std::to_string(i) + "=1\n";
        jumps += std::to_string(i) + "=0\n";
        times += std::to_string(i) + "=0\n";
    }
    for (int32_t id : kHiddenModelIds)
        models += std::to_string(id) + "=1\n";
    WriteSaveFile(kSave1, all + jumps + times + models + "[PlayTime1]\nTotal=3725\n");
    Enter(kStats);
    EXPECT_EQ(values().substr(0, values().find('#')), "01:02:05");
    EXPECT_NE(values().find("#40/40#"), std::string::npos) << values();
    EXPECT_NE(values().find("#100%###"), std::string::npos) << values();

    WriteSaveFile(kSave1, "[Levels1]\n0=1\n");
    Language(true);
    Enter(kStats);
    EXPECT_NE(values().find("0,7%"), std::string::npos) << values();
    Language(false);

    // No pads and no keyboard: one block, no two-player heading.
    SetPlatform(3, 0);
    g_gamepads = 0;
    Enter(kStats);
    EXPECT_EQ(Id(741), nullptr);
    const std::string single = stats();
    EXPECT_EQ(single.find("###"), std::string::npos) << single;
    EXPECT_EQ(std::count(single.begin(), single.end(), '#'), 5);

    // About: the credits, the headings over them and the picture.
    SetPlatform(kOsMacOs, 167796745);
    Enter(17);
    EXPECT_EQ(Text(Id(731), iv::text), GlobalText(gv::str_credits));
    EXPECT_EQ(Get(Id(732), iv::image), 0);
    // The testers' heading on the credits' line 16 (from y 100, 27 a line): the audio credits wrap
    // to three lines in the body font, and one empty line follows them.
    EXPECT_EQ(Get(Id(735), iv::start_y), 100 + 16 * 27);
    for (int32_t id : {733, 734, 735, 736})
        EXPECT_EQ(Get(Id(id), iv::bold), 1) << id;
    // It follows the credits' lines, not the language flag (the texts here are still English).
    SetGlobal(gv::is_spanish, 1);
    Enter(17);
    EXPECT_EQ(Get(Id(735), iv::start_y), 100 + 16 * 27);
}

namespace {
// Whether a pixel (0xRRGGBBAA) lies within tolerance of a colour in each channel.
bool NearSetting(uint32_t pixel, int r, int g, int b, int tolerance = 24)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 0xFF), pb = int((pixel >> 8) & 0xFF);
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}
}  // namespace

// The display screen drawn: the field-of-view picture (step 0's scene: its sky at the top, the orb
// at its middle) and the item's two text lines.
TEST_F(SettingsScreens, DisplayScreenInPixels)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Start();
    SetGlobal(gv::fov, 0);
    Enter(kRoomSettingsDisplay);
    Frames(3);
    CInstance* picture = Id(703);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(Get(picture, iv::image), 129);
    const double s = Global(gv::s);
    const double px = Game_BuiltinReal(picture, bv::x), py = Game_BuiltinReal(picture, bv::y);
    // The scene is 384 x 256 drawn at half size: sky near its top, the orb at (192, 104).
    EXPECT_TRUE(NearSetting(gl.Pixel(int(px + 40 * s), int(py + 8 * s)), 94, 240, 226)) << std::hex << gl.Pixel(int(px + 40 * s), int(py + 8 * s));
    EXPECT_TRUE(NearSetting(gl.Pixel(int(px + 96 * s), int(py + 52 * s)), 60, 200, 70)) << std::hex << gl.Pixel(int(px + 96 * s), int(py + 52 * s));
    // The item's two lines: light text pixels in a band above its middle and in one below.
    QXObjectBase* fov = nullptr;
    Game_With(kObjButton, self, self, [&fov](QXObjectBase* b, QXObjectBase*) {
        if (Text(b, iv::text) == "Field of View: Medium")
            fov = b;
    });
    ASSERT_NE(fov, nullptr);
    const double x = Game_BuiltinReal(fov, bv::x), y = Game_BuiltinReal(fov, bv::y), x2 = Get(fov, iv::x2), y2 = Get(fov, iv::y2);
    const double middle = (y + y2) / 2;
    const auto light = [&](double top, double bottom) {
        for (int py2 = int(top); py2 < int(bottom); ++py2)
            for (int px2 = int(x + 60 * s); px2 < int(x2 - 8 * s); ++px2)
                if (NearSetting(gl.Pixel(px2, py2), 255, 255, 255, 40))
                    return true;
        return false;
    };
    EXPECT_TRUE(light(y + 4 * s, middle - 4 * s));
    EXPECT_TRUE(light(middle + 2 * s, y2 - 2 * s));
}

// From the main menu by keys: Settings, Display, brightness right twice, Back: the save holds
// Brightness 7, and the frame after the second step uploads the new picture settings.
TEST_F(SettingsScreens, RouteToBrightness)
{
    Start();
    ForceShaders(true);
    SetGlobal(gv::brightness, 5);
    SetGlobal(gv::contrast, 5);
    SetGlobal(gv::saturation, 5);
    SetGlobal(gv::key_nav, 1);
    Enter(kRoomMainMenu);
    // Two players can play here: the main menu's Settings is item 5, two rows below Level Select.
    const std::string route = "# main menu: Settings; Display; brightness up twice; Back\n"
                              "1.0 vk_down down\n1.1 vk_down up\n"
                              "1.5 vk_down down\n1.6 vk_down up\n"
                              "2.0 vk_enter down\n2.1 vk_enter up\n"
                              "4.0 vk_down down\n4.1 vk_down up\n"
                              "4.5 vk_enter down\n4.6 vk_enter up\n"
                              "6.5 vk_right down\n6.6 vk_right up\n"
                              "7.0 vk_right down\n7.1 vk_right up\n"
                              "7.5 vk_escape down\n7.6 vk_escape up\n"
                              "9.5 end\n";
    std::string error;
    std::vector<double> brightness, uniform;
    const std::vector<int32_t> rooms = PlayRoute(route, error, [this, &brightness, &uniform] {
        brightness.push_back(Global(gv::brightness));
        uniform.push_back(g_uniform);
    });
    ASSERT_EQ(error, "");
    EXPECT_EQ(rooms, (std::vector<int32_t>{kRoomMainMenu, kRoomSettings, kRoomSettingsDisplay, kRoomSettings}));
    EXPECT_TRUE(Saved("Brightness", "7")) << ReadSaveFile(kSave1);
    const auto seven = std::find(brightness.begin(), brightness.end(), 7.0);
    ASSERT_NE(seven, brightness.end());
    const size_t at = size_t(seven - brightness.begin());
    ASSERT_LT(at + 1, uniform.size());
    EXPECT_NE(uniform[at - 1], 755);
    EXPECT_EQ(uniform[at + 1], 755);
}
