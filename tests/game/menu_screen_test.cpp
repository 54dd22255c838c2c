// tests/game/menu_screen_test.cpp: the menu test screen (tests/content/menu_screen.json) over the
// game's own assets and controller: a route of keys played back through the engine's input
// moves the highlight and runs the test action, and the four buttons' looks read back as pixels.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/runner_app.h"
#include "sqroute/route.h"
#include "support/gl_offscreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kButtons[4] = {100002, 100003, 100004, 100005};

// User Event 0, the test action: recorded with the button's id.
std::vector<std::pair<int32_t, int32_t>> s_menuUserEvents;
void MenuEventUser(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue* args)
{
    CInstance* i = dynamic_cast<CInstance*>(self);
    s_menuUserEvents.push_back({i ? i->i_id : -1, int32_t(rvalue_real(&args[0]))});
    rvalue_set_real(r, 0);
}

class MenuScreen : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        s_menuUserEvents.clear();
    }
    void TearDown() override
    {
        IO_SetRecording("", false, false);
        GameTest::TearDown();
    }
    // Loads the screen with English chosen (no language question) and starts it; the buttons
    // numbered 1-4 with their labels and looks: plain, disabled, a half-full slider, an icon with
    // arrows; the first one highlighted as the menu controller's room start does.
    void Start()
    {
        std::ifstream in(SQ_MENU_SCREEN, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(LoadGameBytes(file));
        Stand("event_user", MenuEventUser);
        Record("surface_resize");
        const std::string temp = SavePath("Spory_Quon_Temp");
        std::filesystem::create_directories(std::filesystem::path(temp).parent_path());
        std::ofstream(temp) << "W01haW5dCkxhbmc9MAo=\n";  // base64 of "[Main]\nLang=0\n"
        ASSERT_TRUE(StartGame());
        const char* labels[4] = {"Play", "Locked", "Volume", "Level"};
        for (int i = 0; i < 4; ++i) {
            CInstance* b = Button(i);
            ASSERT_NE(b, nullptr);
            rvalue_set_real(Game_Instance(b, iv::index), i + 1);
            rvalue_assign_cstring(Game_Instance(b, iv::text), labels[i]);
        }
        Set(1, iv::disabled, 1);
        Set(2, iv::bar_min, 0);
        Set(2, iv::bar_max, 10);
        Set(2, iv::bar_value, 5);
        Set(3, iv::image, 77);
        Set(3, iv::has_arrows, 1);
        GameValue one(1.0);
        rvalue_set_real(Game_Global(gv::key_nav), 1);
        Game_Script(cll_Script_scr_select_first_ui_item, self, self, {one.p()});
    }
    static CInstance* Button(int i) { return InstanceIdMap_Find(kButtons[i]); }
    static void Set(int i, int32_t slot, double v) { rvalue_set_real(Game_Instance(Button(i), slot), v); }
    static double Get(int i, int32_t slot) { return rvalue_real(Game_Instance(Button(i), slot)); }
};

// Whether a pixel (0xRRGGBBAA) lies within 12 of a colour in each channel.
bool NearMenu(uint32_t pixel, int r, int g, int b)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 0xFF), pb = int((pixel >> 8) & 0xFF);
    return std::abs(pr - r) <= 12 && std::abs(pg - g) <= 12 && std::abs(pb - b) <= 12;
}
}  // namespace

// Down, down, Enter from the first button of four enabled ones: the action runs once, on the
// third button, played back frame by frame through the engine's input.
TEST_F(MenuScreen, RouteRunsTheActionOnTheThirdButton)
{
    Start();
    // Placed at a scale of 2 x 1.5, the buttons' edges follow the sprite's size at Room Start.
    EXPECT_EQ(Get(0, iv::x2), 384 + 256);
    EXPECT_EQ(Get(0, iv::y2), 150 + 48);
    Set(1, iv::disabled, 0);
    const std::string route = "# down, down, Enter on the test screen\n"
                              "0.2 vk_down down\n0.3 vk_down up\n"
                              "0.5 vk_down down\n0.6 vk_down up\n"
                              "0.8 vk_enter down\n0.9 vk_enter up\n"
                              "1.2 end\n";
    std::string error;
    PlayRoute(route, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(s_menuUserEvents, (std::vector<std::pair<int32_t, int32_t>>{{kButtons[2], 0}}));
    EXPECT_EQ(Get(2, iv::highlighted), 1);
    EXPECT_EQ(Get(0, iv::highlighted), 0);
    EXPECT_EQ(Get(2, iv::pressed), 0);
}

// A route frame is the engine's frame record: decoded, it holds the keys the route names.
TEST(MenuRoute, FramesDecodeInTheEnginesLayout)
{
    std::vector<uint8_t> frames;
    std::string error;
    ASSERT_TRUE(sqroute::Route_Build("0 vk_left down\n0 mb_left down\n0 mouse 12 34\n1 vk_left up\n", 2, frames, error));
    ASSERT_EQ(frames.size(), size_t(kIoRecordSize) * 4);
    IO_DecodeFrame(frames.data());
    EXPECT_TRUE(IO_KeyPressed(37));
    EXPECT_TRUE(IO_KeyDown(37));
    EXPECT_TRUE(IO_MousePressed(1, 0));
    EXPECT_EQ(Input_GetDeviceX(0), 12);
    EXPECT_EQ(Input_GetDeviceY(0), 34);
    IO_DecodeFrame(frames.data() + kIoRecordSize);
    EXPECT_FALSE(IO_KeyPressed(37));
    EXPECT_TRUE(IO_KeyDown(37));
    IO_DecodeFrame(frames.data() + 2 * kIoRecordSize);
    EXPECT_TRUE(IO_KeyReleased(37));
    EXPECT_FALSE(IO_KeyDown(37));
    IO_Clear();
}

// The four buttons in their looks: faces, border, arrows, slider and icon at known points; then
// the first button highlighted and pressed.
TEST_F(MenuScreen, ButtonLooksInPixels)
{
    GLOffscreen gl;
    if (!gl.Open(1024, 768))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    Start();
    Set(0, iv::highlighted, 0);
    Frames(2);
    // Buttons span x 384-640, 48 high from y 150, 250, 350, 450; probes right of the labels.
    EXPECT_TRUE(NearMenu(gl.Pixel(620, 174), 31, 78, 41)) << std::hex << gl.Pixel(620, 174);   // normal face
    EXPECT_TRUE(NearMenu(gl.Pixel(385, 174), 0, 0, 0)) << std::hex << gl.Pixel(385, 174);      // black border
    EXPECT_TRUE(NearMenu(gl.Pixel(620, 274), 68, 116, 84)) << std::hex << gl.Pixel(620, 274);  // disabled face
    EXPECT_TRUE(NearMenu(gl.Pixel(385, 274), 85, 85, 85)) << std::hex << gl.Pixel(385, 274);   // its border
    EXPECT_TRUE(NearMenu(gl.Pixel(584, 390), 182, 192, 203)) << std::hex << gl.Pixel(584, 390); // slider track
    EXPECT_TRUE(NearMenu(gl.Pixel(434, 390), 23, 59, 53)) << std::hex << gl.Pixel(434, 390);   // slider value
    EXPECT_TRUE(NearMenu(gl.Pixel(655, 474), 23, 59, 53)) << std::hex << gl.Pixel(655, 474);   // right arrow
    EXPECT_TRUE(NearMenu(gl.Pixel(369, 474), 23, 59, 53)) << std::hex << gl.Pixel(369, 474);   // left arrow
    EXPECT_TRUE(NearMenu(gl.Pixel(409, 463), 60, 200, 70)) << std::hex << gl.Pixel(409, 463);  // the icon's disc
    EXPECT_TRUE(NearMenu(gl.Pixel(700, 474), 0, 0, 0)) << std::hex << gl.Pixel(700, 474);      // beyond the arrow

    Set(0, iv::highlighted, 1);
    Frames(1);
    EXPECT_TRUE(NearMenu(gl.Pixel(620, 174), 40, 97, 31)) << std::hex << gl.Pixel(620, 174);   // highlighted face
    EXPECT_TRUE(NearMenu(gl.Pixel(385, 174), 34, 34, 34)) << std::hex << gl.Pixel(385, 174);
    Set(0, iv::pressed, 1);
    Frames(1);
    EXPECT_TRUE(NearMenu(gl.Pixel(620, 174), 31, 61, 41)) << std::hex << gl.Pixel(620, 174);   // pressed face
}

namespace {
// A finger held on the touch screen at (850, 510) while s_fingerDown is set.
bool s_fingerDown = false;
void MenuFingerDown(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    rvalue_set_real(r, s_fingerDown && rvalue_real(&args[0]) == 0 ? 1 : 0);
}
void MenuFingerX(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 850); }
void MenuFingerY(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 510); }
}  // namespace

// The nine on-screen controls that the game's start creates, drawn in a menu room on a 1000 x 600
// GUI of a touch device: the jump button (lower right) and the pause button (upper right) at their
// boxes, half-dark faces with their icons, the seven key-only controls nowhere; the jump button
// held by a finger shows the pressed face.
TEST_F(MenuScreen, OnScreenControlsInPixels)
{
    GLOffscreen gl;
    if (!gl.Open(1000, 600))
        GTEST_SKIP() << gl.why;
    Runner_UseWindowDisplay();
    SetPlatform(kOsIos, 0);  // a device with a touch screen
    s_fingerDown = false;
    Start();
    Stand("device_mouse_check_button", MenuFingerDown);
    Stand("device_mouse_x_to_gui", MenuFingerX);
    Stand("device_mouse_y_to_gui", MenuFingerY);
    // The room entered again at the GUI's size, as the game sizes the rooms it goes to; the test
    // buttons out of the way.
    Game_CallNumbers(bf::room_set_width, self, self, {0, 1000});
    Game_CallNumbers(bf::room_set_height, self, self, {0, 600});
    Game_CallNumbers(bf::room_goto, self, self, {0});
    Frames(1);
    Game_With(kObjButton, self, self, [](QXObjectBase* s, QXObjectBase* o) { Game_NativeReal(bn::instance_destroy, s, o); });
    GameValue grey(double(0x808080));
    Game_SetBuiltinVar(self, bv::background_colour, grey.p());
    std::vector<CInstance*> controls;
    Game_With(kObjInGameInput, self, self, [&controls](QXObjectBase* s, QXObjectBase*) { controls.push_back(dynamic_cast<CInstance*>(s)); });
    ASSERT_EQ(controls.size(), 9u);
    for (CInstance* c : controls)  // as a level's HUD enables them
        rvalue_set_real(Game_Instance(c, iv::disabled), 0);
    rvalue_set_real(Game_Global(gv::key_nav), 0);
    rvalue_set_real(Game_Global(gv::show_touch), 1);
    rvalue_set_real(Game_Global(gv::in_menu_room), 1);  // the test room stands for a menu screen
    GameValue on(1.0);
    Game_Script(cll_Script_draw_allow_alpha, self, self, {on.p()});  // blending, as a menu screen's buttons leave it
    Frames(2);
    ASSERT_EQ(rvalue_real(Game_Global(gv::width)), 1000);
    ASSERT_EQ(rvalue_real(Game_Global(gv::height)), 600);

    // Probes: the jump box is (750, 450)-(950, 570), its icon a square of 104 from (798, 458); the
    // pause box (850, 92)-(950, 212), its icon a square of 84 from (858, 110).
    const struct {
        int x, y, r, g, b;
        const char* what;
    } kProbes[] = {
        {850, 507, 255, 255, 255, "jump arrow"}, {770, 500, 64, 64, 64, "jump face"},
        {740, 500, 128, 128, 128, "left of jump"}, {850, 580, 128, 128, 128, "below jump"},
        {887, 152, 255, 255, 255, "pause bar"},  {900, 152, 64, 64, 64, "between the bars"},
        {900, 98, 64, 64, 64, "pause face"},      {840, 150, 128, 128, 128, "left of pause"},
        {900, 85, 128, 128, 128, "above pause"},
    };
    for (const auto& p : kProbes)
        EXPECT_TRUE(NearMenu(gl.Pixel(p.x, p.y), p.r, p.g, p.b)) << p.what << std::hex << " " << gl.Pixel(p.x, p.y);
    // Nothing else anywhere (the cursor aside, top left): the key-only controls draw nothing.
    int stray = 0;
    for (int y = 30; y < 600; y += 10)
        for (int x = 0; x < 1000; x += 10) {
            const bool jump = x >= 748 && x <= 952 && y >= 448 && y <= 572;
            const bool pause = x >= 848 && x <= 952 && y >= 90 && y <= 214;
            stray += !jump && !pause && !NearMenu(gl.Pixel(x, y), 128, 128, 128);
        }
    EXPECT_EQ(stray, 0);

    s_fingerDown = true;  // (31, 78, 41) at 0.8 over the grey
    Frames(2);
    EXPECT_TRUE(NearMenu(gl.Pixel(770, 500), 50, 88, 58)) << std::hex << gl.Pixel(770, 500);
    EXPECT_TRUE(NearMenu(gl.Pixel(900, 98), 64, 64, 64)) << std::hex << gl.Pixel(900, 98);
    EXPECT_TRUE(NearMenu(gl.Pixel(850, 507), 255, 255, 255)) << std::hex << gl.Pixel(850, 507);
    s_fingerDown = false;
}
