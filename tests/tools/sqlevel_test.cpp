// tests/tools/sqlevel_test.cpp: the level inspector's commands run as a designer runs them: play on
// the game's own levels and routes (one and two players, with a new save's settings or the game's
// start values, a route that stops short, jumps made late, the players' window drawn as the play
// goes), check on small rooms made for each fault (tests/content/level_faults.json), steer through
// waypoints (player 1 alone, player 2 beside player 1's route, both at once), the waypoints taken
// from a route's play and steered again, lint of a person's presses, and the messages and status of
// bad input.
#include <gtest/gtest.h>

#include "expect.h"
#include "support/temp_dir.h"

#include <json-c/json.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {
// A command's output line that holds its JSON, parsed (null when none).
struct JsonLine {
    json_object* root = nullptr;
    explicit JsonLine(const std::string& output)
    {
        for (size_t at = 0; at < output.size() && !root;) {
            const size_t end = std::min(output.find('\n', at), output.size());
            if (output.compare(at, 1, "{") == 0)
                root = json_tokener_parse(output.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    ~JsonLine() { json_object_put(root); }
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;
    json_object* Get(const char* key) const
    {
        json_object* v = nullptr;
        return root && json_object_object_get_ex(root, key, &v) ? v : nullptr;
    }
    double Number(const char* key) const { return Get(key) ? json_object_get_double(Get(key)) : -1; }
    std::string Text(const char* key) const { return Get(key) ? json_object_get_string(Get(key)) : ""; }
    bool Flag(const char* key) const { return Get(key) && json_object_get_boolean(Get(key)); }
};

std::string Sqlevel(const std::string& args) { return std::string(SQ_SQLEVEL) + " " + args; }
std::string RoutePath(const char* name) { return std::string(SQ_TEST_ROUTES) + "/" + name; }

// Steers through a waypoint file in a room ("<data file> <room>", the steer's options after the
// file; two players with two): the route printed takes the level's orbs as its played-back line says,
// plays back to the same frames and orbs (with --two where two players played), and lint passes it.
// The route and its jumps are given back.
void SteerAndReplay(TempDir& dir, const std::string& room, const std::string& waypoints, const std::string& options, bool two,
                    double orbs, std::string& route, double& jumps)
{
    ASSERT_EQ(0, RunCommand(Sqlevel("steer " + room + " " + waypoints + options), route)) << route;
    const size_t played = route.rfind("# played back: ");
    ASSERT_NE(played, std::string::npos) << route;
    const JsonLine steered(route.substr(played + 15));
    EXPECT_EQ(steered.Number("orbs"), orbs) << route;
    jumps = steered.Number("jumps");
    std::ofstream(dir.file("steered.route")) << route;
    std::string out;
    ASSERT_EQ(0, RunCommand(Sqlevel("play " + room + " " + dir.file("steered.route") + (two ? " --two" : "")), out)) << out;
    const JsonLine replay(out);
    EXPECT_EQ(replay.Number("orbs"), orbs) << out;
    EXPECT_EQ(replay.Number("frames"), steered.Number("frames")) << out;
    EXPECT_EQ(0, RunCommand(Sqlevel("lint " + dir.file("steered.route")), out)) << out;
    EXPECT_NE(out.find("steered.route: OK: every key held at least 0.1 s"), std::string::npos) << out;
}
}  // namespace

// Today's routes played by the tool finish their levels as the route tests see them: the result
// dialog came, every orb of the level taken, jumps counted, a time kept, alone and with two
// players on the shared keyboard; the play stops at the result dialog, before the route's end.
TEST(SqlevelPlay, RoutesFinishTheirLevels)
{
    const struct {
        const char* room;
        const char* route;
        bool two;
        const char* name;
        const char* hidden;
    } kCases[] = {
        {"1-1", "level_1_1.route", false, "rm_level_1_1", "left"},
        {"1-1", "level_1_1_model.route", false, "rm_level_1_1", "collected"},
        {"rm_level_1_1", "level_1_1_two.route", true, "rm_level_1_1", "left"},
        {"35", "level_2_3.route", false, "rm_level_2_3", nullptr},
        {"b-2", "level_b_2_two.route", true, "rm_level_b_2", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.route);
        std::string out;
        ASSERT_EQ(0, RunCommand(Sqlevel(std::string("play ") + SQ_GAME_DATA + " " + c.room + " " + RoutePath(c.route) +
                                        (c.two ? " --two" : "")),
                                out))
            << out;
        const JsonLine j(out);
        ASSERT_NE(j.root, nullptr) << out;
        EXPECT_EQ(j.Text("room"), c.name);
        EXPECT_TRUE(j.Flag("finished")) << out;
        EXPECT_GT(j.Number("orbs_level"), 0) << out;
        EXPECT_EQ(j.Number("orbs"), j.Number("orbs_level")) << out;
        EXPECT_GT(j.Number("jumps"), 0) << out;
        EXPECT_GT(j.Number("seconds"), 0) << out;
        if (c.hidden) {
            EXPECT_EQ(j.Text("hidden_model"), c.hidden) << out;
        }
        std::ifstream in(RoutePath(c.route));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const double end = std::stod(text.substr(text.rfind('\n', text.rfind(" end")) + 1));
        EXPECT_LT(j.Number("frames"), end * 60) << out;
    }
}

// A level is played with a new save's settings unless told otherwise: the result line names them
// and the camera speeds they give (the game's own settings load of a save with none stored: the
// auto camera turn speed at 0.7, the camera turn speed at 1, the mouse camera on, for each player),
// and with --settings start the game's start values (auto turn 1, no mouse camera). With the mouse
// camera on, the pointer rests where the game puts it back every step: a hero standing still keeps
// its camera's direction. A route with a "# settings: start" line is played with the start values
// unless --settings says otherwise.
TEST(SqlevelPlay, PlaysWithANewSavesSettingsUnlessToldOtherwise)
{
    TempDir dir;
    std::ofstream(dir.file("stand.route")) << "1.5 vk_enter down\n1.6 vk_enter up\n4 end\n";
    std::ofstream(dir.file("start.route")) << "# A route kept as steered before\n# settings: start (not yet steered again)\n"
                                              "1.5 vk_enter down\n1.6 vk_enter up\n4 end\n";
    const struct {
        const char* route;
        const char* options;
        const char* settings;
        std::vector<double> autoTurn, turn;
        bool mouse;
    } kCases[] = {
        {"stand.route", "", "new-save", {0.7}, {1}, true},
        {"stand.route", " --settings new-save --two", "new-save", {0.7, 0.7}, {1, 1}, true},
        {"stand.route", " --settings start", "start", {1}, {1}, false},
        {"stand.route", " --two --settings start", "start", {1, 1}, {1, 1}, false},
        {"start.route", "", "start", {1}, {1}, false},
        {"start.route", " --settings new-save", "new-save", {0.7}, {1}, true},
    };
    auto numbers = [](json_object* list) {
        std::vector<double> v;
        for (size_t k = 0; list && k < json_object_array_length(list); ++k)
            v.push_back(json_object_get_double(json_object_array_get_idx(list, k)));
        return v;
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.route) + c.options);
        std::string out;
        ASSERT_EQ(0, RunCommand(Sqlevel(std::string("play ") + SQ_GAME_DATA + " 1-1 " + dir.file(c.route) + " --trace 0.5" +
                                        c.options),
                                out))
            << out;
        const JsonLine j(out.substr(out.rfind("{\"room\"")));
        EXPECT_EQ(j.Text("settings"), c.settings) << out;
        EXPECT_EQ(numbers(j.Get("auto_camera_turn_speed")), c.autoTurn) << out;
        EXPECT_EQ(numbers(j.Get("camera_turn_speed")), c.turn) << out;
        EXPECT_EQ(j.Flag("mouse_camera"), c.mouse) << out;
        std::set<std::string> cameras;  // the camera's direction in play (from 2 s on), each trace line
        for (size_t at = out.find("\"t\":2.00"); at != std::string::npos && (at = out.find("\"camera1\":", at)) != std::string::npos; ++at)
            cameras.insert(out.substr(at, out.find_first_of(",}", at) - at));
        EXPECT_EQ(cameras.size(), 1u) << out;
    }
}

// A route that ends before the level does: not finished, its orbs and time so far, every frame
// of the route run; the output is the one JSON line the hook scripts read.
TEST(SqlevelPlay, ARouteThatStopsShortIsNotFinished)
{
    TempDir dir;
    std::ofstream(dir.file("short.route")) << "1.5 vk_enter down\n1.6 vk_enter up\n2.5 W down\n5 end\n";
    std::string out;
    ASSERT_EQ(0, RunCommand(Sqlevel(std::string("play ") + SQ_GAME_DATA + " 1-1 " + dir.file("short.route")), out)) << out;
    const JsonLine j(out);
    ASSERT_NE(j.root, nullptr) << out;
    EXPECT_FALSE(j.Flag("finished"));
    EXPECT_EQ(j.Number("frames"), 301);
    EXPECT_LT(j.Number("orbs"), j.Number("orbs_level"));
    EXPECT_LE(j.Number("seconds"), 5);
    EXPECT_EQ(j.Text("hidden_model"), "left");
    EXPECT_EQ(out.rfind("{\"room\": \"rm_level_1_1\", \"finished\": false, \"seconds\": ", 0), 0u) << out;
}

// A traced play is the same play: its figures line is the untraced one, word for word; before it a
// line every second with the hero's place (the hero moves), and the orbs left (none when finished);
// with --map the picture of where the play ended is written.
TEST(SqlevelPlay, ATraceLeavesThePlayAsItWas)
{
    TempDir dir;
    const std::string play = std::string("play ") + SQ_GAME_DATA + " 3-1 " + RoutePath("level_3_1.route");
    std::string plain, traced;
    ASSERT_EQ(0, RunCommand(Sqlevel(play), plain)) << plain;
    ASSERT_EQ(0, RunCommand(Sqlevel(play + " --trace 1 --map " + dir.file("end.png")), traced)) << traced;
    ASSERT_NE(traced.find(plain), std::string::npos) << plain << "\n" << traced;
    EXPECT_EQ(traced.rfind(plain), traced.size() - plain.size());
    int lines = 0;
    std::string firstPlace, lastPlace;
    for (size_t at = 0; (at = traced.find("\"hero1\":[", at)) != std::string::npos; ++lines) {
        const size_t end = traced.find(']', at);
        lastPlace = traced.substr(at, end - at);
        if (firstPlace.empty())
            firstPlace = lastPlace;
        at = end;
    }
    EXPECT_GE(lines, 10) << traced;
    EXPECT_NE(firstPlace, lastPlace);
    EXPECT_NE(traced.find("{\"orbs_left\":[]}"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("\"carriers\""), std::string::npos) << "3-1 has no moving platform";
    std::ifstream png(dir.file("end.png"), std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

namespace {
// A PNG file's pixels as RGBA rows, top row first, and its size (empty when it does not read).
std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

// How many pixels of a box of a picture (every other column and row) a colour test accepts.
template <class Test>
int CountPixels(const std::vector<uint8_t>& rgba, int width, int x1, int y1, int x2, int y2, Test test)
{
    int n = 0;
    for (int y = y1; y < y2; y += 2)
        for (int x = x1; x < x2; x += 2) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            n += test(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
        }
    return n;
}
}  // namespace

// A play with --view writes the game's window as the player sees it every second and where the
// play ended, each a PNG of the window's size (the data file's header: 1024 x 768), named by its
// time and listed on a line of its own; the figures are those of the play without pictures, word
// for word. 1-1's pictures: at 1 s the level-start panel's plain green over the middle, the sky
// across the top behind it; in play the grass floor across the bottom, some sky above the course,
// and the hero's cap (player 1's blue) in the middle, where the chase camera keeps it.
TEST(SqlevelPlay, AViewShowsThePlayersWindowAndLeavesThePlayAsItWas)
{
    TempDir dir;
    std::ofstream(dir.file("walk.route")) << "1.5 vk_enter down\n1.6 vk_enter up\n2 W down\n3.1 end\n";
    const std::string play = std::string("play ") + SQ_GAME_DATA + " 1-1 " + dir.file("walk.route");
    std::string plain, viewed;
    ASSERT_EQ(0, RunCommand(Sqlevel(play), plain)) << plain;
    const int status = RunCommand(Sqlevel(play + " --view 1 " + dir.file("view")), viewed);
    if (status == 2 && viewed.find("sqlevel: no OpenGL context") != std::string::npos)
        GTEST_SKIP() << viewed;
    ASSERT_EQ(0, status) << viewed;
    EXPECT_EQ(viewed.rfind(plain), viewed.size() - plain.size()) << plain << "\n" << viewed;
    const JsonLine line(viewed);
    json_object* names = line.Get("views");
    ASSERT_NE(names, nullptr) << viewed;
    const char* kTimes[] = {"001.0", "002.0", "003.0", "003.1"};  // the route's end: frame 187
    ASSERT_EQ(json_object_array_length(names), std::size(kTimes)) << viewed;
    auto grass = [](int r, int g, int b) { return g > r + 12 && g > b + 12; };
    auto sky = [](int r, int g, int b) { return g > r + 60 && b > r + 60 && std::abs(g - b) < 40; };
    auto cap = [](int r, int g, int b) { return b > g + 40 && b > r; };
    for (size_t k = 0; k < std::size(kTimes); ++k) {
        SCOPED_TRACE(kTimes[k]);
        const std::string name = json_object_get_string(json_object_array_get_idx(names, k));
        EXPECT_EQ(name, dir.file(std::string("view_") + kTimes[k] + ".png"));
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = ReadPng(name, w, h);
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        const int band = 512 * 60, top = 512 * 100;  // the pixels counted of the bottom 120 rows, the top 200
        EXPECT_GT(CountPixels(rgba, w, 0, h - 120, w, h, grass), band * 6 / 10);
        const int hero = CountPixels(rgba, w, 400, 340, 624, 520, cap);
        if (k == 0) {
            const uint8_t* a = &rgba[(420 * 1024 + 262) * 4];
            const uint8_t* b = &rgba[(424 * 1024 + 272) * 4];
            EXPECT_TRUE(std::equal(a, a + 4, b) && grass(a[0], a[1], a[2])) << "the panel";
            EXPECT_GT(CountPixels(rgba, w, 0, 0, w, 200, sky), top / 2);
            EXPECT_EQ(hero, 0);  // behind the panel
        } else {
            EXPECT_GT(CountPixels(rgba, w, 0, 0, w, 200, sky), 500);
            EXPECT_GT(hero, 200);
        }
    }
    // From a second on: the later pictures alone, the same as those of the whole play.
    ASSERT_EQ(0, RunCommand(Sqlevel(play + " --view 1 " + dir.file("late") + " --view-from 2.5"), viewed)) << viewed;
    EXPECT_EQ(viewed.rfind(plain), viewed.size() - plain.size()) << plain << "\n" << viewed;
    for (const char* time : {"003.0", "003.1"}) {
        int w = 0, h = 0, w2 = 0, h2 = 0;
        EXPECT_EQ(ReadPng(dir.file(std::string("late_") + time + ".png"), w, h),
                  ReadPng(dir.file(std::string("view_") + time + ".png"), w2, h2)) << time;
    }
    EXPECT_FALSE(std::ifstream(dir.file("late_002.0.png")).good());
    // Without an OpenGL context: a message saying so, and status 2.
    EXPECT_EQ(2, RunCommand("SDL_VIDEODRIVER=none " + Sqlevel(play + " --view 1 " + dir.file("none")), viewed)) << viewed;
    EXPECT_NE(viewed.find("sqlevel: no OpenGL context"), std::string::npos) << viewed;
}

// Bad input: status 2 and a message saying what is wrong, for every command.
TEST(SqlevelCommand, BadInputEndsWithStatusTwo)
{
    TempDir dir;
    std::ofstream(dir.file("bad.route")) << "1 vk_nothing down\n";
    std::ofstream(dir.file("bad.waypoints")) << "100 100\nleap\n";
    std::ofstream(dir.file("twice.waypoints")) << "player 2\n100 100\nplayer 2\n";
    std::ofstream(dir.file("cut.rec")) << "12345";
    const std::string game = SQ_GAME_DATA, route = RoutePath("level_1_1.route");
    const struct {
        std::string args;
        const char* message;
    } kCases[] = {
        {"play /nonexistent/game.ios 1-1 " + route, "no data file at /nonexistent/game.ios"},
        {"play " + game + " 9-9 " + route, "no room \"9-9\""},
        {"check " + game + " rm_level_9_9", "no room \"rm_level_9_9\""},
        {"map " + game + " 65 " + dir.file("x.png"), "no room \"65\""},
        {"play " + game + " 1-1 /nonexistent.route", "cannot read the route file /nonexistent.route"},
        {"play " + game + " 1-1 " + dir.path(), "cannot read the route file"},
        {"play " + game + " 1-1 " + dir.file("bad.route"), "line 1: unknown key \"vk_nothing\""},
        {"steer " + game + " 1-1 " + dir.file("bad.waypoints"), "line 2: expected"},
        {"route " + dir.file("cut.rec"), "no whole number"},
        {"lint /nonexistent.route", "cannot read the route file /nonexistent.route"},
        {"lint " + dir.file("bad.route"), "line 1: unknown key \"vk_nothing\""},
        {"play " + game + " 1-1 " + route + " --late soon", "usage: sqlevel"},
        {"play " + game + " 1-1 " + route + " --settings old", "usage: sqlevel"},
        {"steer " + game + " 1-1 " + dir.file("bad.waypoints") + " --settings", "usage: sqlevel"},
        {"waypoints " + game + " 1-1 /nonexistent.route", "cannot read the route file /nonexistent.route"},
        {"waypoints " + game + " 1-1 " + dir.file("bad.route"), "line 1: unknown key \"vk_nothing\""},
        {"steer " + game + " 1-1 " + dir.file("twice.waypoints"), "line 3: expected"},
        {"play " + game + " 1-1 " + route + " --view 0.05 " + dir.file("v"), "usage: sqlevel"},  // below a tenth
        {"play " + game + " 1-1 " + route + " --view 1", "usage: sqlevel"},
        {"play " + game + " 1-1 " + route + " --view 1 " + dir.file("v") + " --view-from -1", "usage: sqlevel"},
        {"play " + game + " 1-1", "usage: sqlevel"},
        {"frobnicate", "usage: sqlevel"},
    };
    for (const auto& c : kCases) {
        std::string out;
        EXPECT_EQ(2, RunCommand(Sqlevel(c.args), out)) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

// Each fault kind found in a room made for it, and nothing in the sound room (whose line holds
// `"faults": []` as the hook scripts look for it; its two heroes start clear of its orbs and of each
// other, their cameras on the course); the counts of the room.
TEST(SqlevelCheck, FindsEachFaultInItsRoom)
{
    const struct {
        const char* room;
        std::vector<const char*> faults;  // one fault each, holding these words
    } kCases[] = {
        {"rm_check_sound", {}},
        {"rm_check_columns", {"obj_stick 350032 at (384, 384): a column 110 high whose model is 3 high",
                              "obj_ice 350033 at (384, 96): its top at 64 is 3 above its model"}},
        // Ice above its model is a fault only where a hero can stand on it: the roof beside a lintel
        // of its height, a jump too high from the ground and the bank, is none; the ice a carrier
        // reaches at the end of its range, boarded from a step, is one.
        {"rm_check_ice_roof", {"obj_ice 350174 at (320, 260): its top at 64 is 3 above its model"}},
        {"rm_check_hanging", {"obj_mushroom 350048 at (384, 128): hangs at 140", "obj_orb 350049 at (384, 384): hangs at 140"}},
        // The second hero (in the two-player start) stands in the platform at height 0: its
        // collisions find no floor above its feet, so only the solid's body around it tells.
        {"rm_check_start", {"obj_player 350059 at (256, 256) (player 1): starts at height 64",
                            "obj_player 350200 at (176, 184) (player 2): starts inside obj_platform 350062"}},
        {"rm_check_open", {"the east side: open, the hero could walk off it"}},
        {"rm_check_invisible", {"the east side: closed by invisible walls only"}},
        {"rm_check_teleporter", {"obj_teleporter 350103 at (96, 400): a teleporter without a partner"}},
        {"rm_check_inner_wall", {"obj_wall 350118 at (304, 304): a wall with no model along 64"}},
        {"rm_check_snow", {"a snow level with no obj_snow_fall spawning falling snow"}},
        {"rm_check_rain", {"a rain level with no obj_snow_fall spawning rain"}},
        {"rm_check_hint", {"the level starts with the hint about pushing (tutorial spot 5) but has no obj_pushable_block"}},
        // The orb the hero stands on is taken while the level-start panel is still open.
        {"rm_check_orb_start", {"obj_player 350220 at (256, 256) (player 1): starts within pick-up reach of obj_orb "
                                "350221 at (256, 264)"}},
        // Player 2 stands where player 1 walks first (the way it faces).
        {"rm_check_way", {"obj_player 350241 at (300, 256) (player 2): starts 44 in front of obj_player 350240 at "
                          "(256, 256) (player 1), in the way of its first second of walking"}},
        // The hero faces west, its only orb east behind its camera; no solid lies within a jump.
        {"rm_check_facing", {"obj_player 350260 at (256, 256) (player 1): starts facing away from its course: its camera, "
                             "looking 180 degrees (90 north), shows neither the nearest orb (obj_orb 350261 at (470, 256))"}},
        // A tall snow wall 44 ahead of the hero hides everything beyond it, though its orb is in view.
        {"rm_check_wall_ahead", {"obj_player 350280 at (256, 256) (player 1): starts facing away from its course: "
                                 "obj_snow_wall 350282 at (308, 256) fills 17 of the 17 columns of its camera's view"}},
        // A hero walking east off a step into the north pair's teleporter arrives on a small block and
        // walks off it; the south pair's arrival, on a long block, holds it.
        {"rm_check_teleport", {"obj_teleporter 350313 at (144, 128): drops its rider: a hero coming from obj_platform "
                               "350312 at (64, 96) arrives at obj_teleporter 350314 at (400, 128) facing 0 degrees (90 "
                               "north) and walks off obj_platform 350315 at (384, 112) after 22"}},
        // The west carrier turns back at the platform its travel runs into; the east one passes along
        // the side of its platform.
        {"rm_check_carrier", {"obj_moving_platform 350342 at (96, 300): meets obj_platform 350343 at (96, 96) end-on, "
                              "within a step of it for only 0.2"}},
        // A tall platform beside the carrier's way, touching its south side, holds a hero riding by
        // that side while the carrier moves on; the one 9 north of its other side holds nobody.
        {"rm_check_rider", {"obj_moving_platform 350422 at (712, 240): obj_platform 350423 at (800, 288) holds a hero "
                            "riding it while the carrier moves on from under it"}},
        // Under snow the bush has no model built (the winter set has no row for it); the snowy pine has.
        {"rm_check_model", {"obj_bush 350442 at (128, 400): its model is not built in this room"}},
        // The low flower's head roofs the ground by its stem; the tall one's is out of a jump's reach.
        {"rm_check_flower", {"obj_bouncy_flower 350372 at (128, 400): its head at 24 is a ceiling 8 over the head of a "
                             "hero standing on the ground against its stem at (128, 390)"}},
        // The platform of 88 in the north-west is out of every jump's reach; the throw of the flower
        // in its ring of stumps lands a hero on it, under the head of the flower growing there. No
        // throw reaches the platform in the south-east, whose flower roofs nobody.
        {"rm_check_throw", {"obj_bouncy_flower 350394 at (192, 128): its head at 112 is a ceiling 8 over the head of a "
                            "hero standing on obj_platform 350393 at (160, 96) against its stem"}},
        // Posts (invisible walls): the one under a grass tuft 18.5 high stops a hero jumping from the
        // ground above the grass; a tuft too narrow for a segment (xscale 0.36) draws no model at all;
        // the post under grass 92.5 high stops no hero above its grass.
        {"rm_check_posts", {"obj_wall 350494 at (120, 256): a wall with no model along 16 of its 16 units",
                            "obj_wall 350492 at (256, 120): stops a hero whose feet are at 42.8 (jumping from the ground), "
                            "above its wall model (obj_grass_wall 350493 at (264, 124)), drawn up to 18.5"}},
        // Snow walls and big trees, each measured by its drawing's height and footprint: the heap drawn
        // 19 high stops a hero jumping from the ground above it, the one drawn 304 high nobody; the heap
        // drawn 57 high by the ice block of 16 meets a hero jumping off the ice on its slope, inside its
        // base and below its top (no fault), as does a plain heap of scale 1 at its base. A short snow
        // wall turned 45 degrees and stretched draws its heap stretched along the room's x but collides
        // stretched along its own turned axis: its mask reaches past the heap's base (stopping a hero
        // outside it) and the base past its mask (letting a hero in). A tree whose code draws its trunk
        // from a wider sprite and quarters its scales (2-8's) lets a hero into its drawn trunk; a plain
        // tree, whose roots flare wider than its trunk, lets none in.
        {"rm_check_heaps", {"obj_snow_wall 350514 at (400, 120): stops a hero whose feet are at 42.8 (jumping from the "
                            "ground), above its heap, drawn up to 19",
                            "obj_snow_wall_short 350516 at (120, 400): stops a hero outside its drawn heap, up to ",
                            "obj_snow_wall_short 350516 at (120, 400): lets a hero into its drawn heap, its mask up to ",
                            "obj_big_tree 350520 at (256, 440): lets a hero into its drawn trunk, its mask up to "}},
        // The first hero's camera looks over a block of 32 standing 44 behind it, which hides all of it
        // but the top of its cap; the second's looks over the same block 64 behind it at the whole hero.
        {"rm_check_hidden", {"obj_player 350469 at (256, 256) (player 1): starts out of its own picture: its camera, "
                             "looking 0 degrees (90 north), shows 1 of 7 points of its body, obj_platform 350474 at (148, "
                             "224) hiding the most of the others"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.room);
        std::string out;
        ASSERT_EQ(0, RunCommand(Sqlevel(std::string("check ") + SQ_LEVEL_FAULTS + " " + c.room), out)) << out;
        const JsonLine j(out);
        ASSERT_NE(j.root, nullptr) << out;
        json_object* faults = j.Get("faults");
        ASSERT_NE(faults, nullptr) << out;
        ASSERT_EQ(json_object_array_length(faults), c.faults.size()) << out;
        for (const char* words : c.faults) {
            bool found = false;
            for (size_t k = 0; k < c.faults.size(); ++k)
                found = found || std::string(json_object_get_string(json_object_array_get_idx(faults, k))).find(words) !=
                                     std::string::npos;
            EXPECT_TRUE(found) << words << "\n" << out;
        }
        if (c.faults.empty()) {
            EXPECT_NE(out.find("\"faults\": []"), std::string::npos) << out;
            EXPECT_EQ(j.Number("orbs"), 2);  // one on the ground, one on the platform
            EXPECT_EQ(j.Number("orbs_on_floor"), 1);
            EXPECT_EQ(j.Number("solids"), 6);  // four walls, the platform, the stick
            EXPECT_EQ(j.Number("hidden_model"), 0);
        }
    }
}

// A carrier scaled 1e17 (its top past where adding a step changes a double) is checked in the time
// any other is: its riders stand only where the holders beside its way can reach, counted out.
TEST(SqlevelCheck, AHugeCarrierEnds)
{
    std::string out;
    ASSERT_EQ(0, RunCommand(Sqlevel(std::string("check ") + SQ_LEVEL_FAULTS + " rm_check_rider_huge"), out)) << out;
    EXPECT_NE(out.find("\"room\": \"rm_check_rider_huge\""), std::string::npos) << out;
}

// A hero whose code lifts it onto a platform higher than its head at creation (3-1's second hero,
// on top of a platform whose bottom is at 109) finds that floor once its head has followed: no
// start fault, where reading its ground after the first frame saw it in mid-air.
TEST(SqlevelCheck, AHeroLiftedOntoAHighPlatformStandsThere)
{
    std::string out;
    ASSERT_EQ(0, RunCommand(Sqlevel(std::string("check ") + SQ_GAME_DATA + " 3-1"), out)) << out;
    for (const char* start : {"above its ground", "falls to", "starts inside"}) {
        EXPECT_EQ(out.find(start), std::string::npos) << out;
    }
}

// Steering: the hero walks from its start to a ground orb east of it and takes it, turns south,
// west and north-west and jumps on the way; the route printed plays back to the same figures, and
// its keys are pressed as a person presses them (lint passes it).
TEST(SqlevelSteer, WalksToAWaypointAndWritesTheRoute)
{
    TempDir dir;
    std::ofstream(dir.file("orb.waypoints")) << "# the ground orb east of the start\n320 256\n"
                                                "# round it and back, jumping\n320 352\n256 352\njump 0.05\n224 320\n";
    std::string route;
    double jumps = -1;
    SteerAndReplay(dir, std::string(SQ_LEVEL_FAULTS) + " rm_check_sound", dir.file("orb.waypoints"), "", false, 1, route, jumps);
    EXPECT_NE(route.find("vk_enter down"), std::string::npos) << route;
    EXPECT_EQ(jumps, 1) << route;
}

// Steering player 2: with player 1's route given, the two-player room is entered, player 1's keys
// (which close the panel) are pressed at their times and player 2 is steered on the arrows from its
// own start to its two orbs, one of them behind it; the one route holds both players' keys, plays
// back to the same figures with --two, and its keys are pressed as a person presses them.
TEST(SqlevelSteer, SteersPlayerTwoBesidePlayerOnesRoute)
{
    TempDir dir;
    std::ofstream(dir.file("one.route")) << "1.5 vk_enter down\n1.6 vk_enter up\n1.8 W down\n5 W up\n6 end\n";
    std::ofstream(dir.file("two.waypoints")) << "320 352\n192 448\n";
    std::string route, out;
    double jumps = -1;
    SteerAndReplay(dir, std::string(SQ_LEVEL_PRESSES) + " rm_press_pair", dir.file("two.waypoints"),
                   " --two " + dir.file("one.route"), true, 3, route, jumps);
    EXPECT_NE(route.find("1.8000 W down"), std::string::npos) << route;
    EXPECT_NE(route.find("vk_right down"), std::string::npos) << route;
    EXPECT_EQ(route.find(" D down"), std::string::npos) << route;  // player 2 walks on the arrows alone
    // The last orb finishes the level: the route runs on a second past the result dialog, so that a
    // play with its jumps pressed late still reaches the dialog before the route's end.
    const JsonLine steered(route.substr(route.rfind("# played back: ") + 15));
    ASSERT_NE(steered.Get("finished"), nullptr) << route;
    EXPECT_TRUE(json_object_get_boolean(steered.Get("finished"))) << route;
    const size_t end = route.rfind(" end\n");
    ASSERT_NE(end, std::string::npos) << route;
    EXPECT_GE(std::stod(route.substr(route.rfind('\n', end - 1) + 1)), steered.Number("frames") / 60 + 0.99) << route;
    // An empty or missing route of player 1 is refused (status 2).
    std::ofstream(dir.file("empty.route")) << "";
    EXPECT_EQ(2, RunCommand(Sqlevel(std::string("steer ") + SQ_LEVEL_PRESSES + " rm_press_pair " +
                                    dir.file("two.waypoints") + " --two " + dir.file("empty.route")),
                            out))
        << out;
}

// Both players steered from one plan, player 2's commands after its `player 2` line: the two-player
// room is entered, the level-start panel closed with Enter, and both heroes are steered at once,
// player 1 on the letters to the orb east of it and player 2 on the arrows to its two; the route,
// opened by the plan's opening comment, plays back with --two to the same figures.
TEST(SqlevelSteer, SteersBothPlayersAtOnceFromOnePlan)
{
    TempDir dir;
    std::ofstream(dir.file("both.waypoints")) << "# Both at once.\n320 160\nplayer 2\n320 352\n192 448\n";
    std::string route;
    double jumps = -1;
    SteerAndReplay(dir, std::string(SQ_LEVEL_PRESSES) + " rm_press_pair", dir.file("both.waypoints"), "", true, 3, route, jumps);
    EXPECT_EQ(route.rfind("# Both at once.\n# Made by sqlevel steer from waypoints (both players)", 0), 0u) << route;
    const size_t letters = route.find(" W down"), arrows = route.find(" vk_up down"), lettersUp = route.find(" W up");
    ASSERT_NE(letters, std::string::npos) << route;
    ASSERT_NE(arrows, std::string::npos) << route;
    EXPECT_LT(arrows, lettersUp) << "player 2 walks while player 1 does\n" << route;
}

// A route's waypoints, taken from its play, steer it again: routes made in the glide and teleporter
// rooms under the game's start settings (a jump each) give, played under those settings, waypoints
// that open with the route's opening comment and follow its way (through points, the jump pressed
// from the ledge as from a floor, the stand at the end); steered from them under a new save's
// settings, the route takes the same orb with the same jump, presses keys as a person does, and
// opens with the same comment.
TEST(SqlevelWaypoints, ARouteIsSteeredAgainFromTheWaypointsOfItsPlay)
{
    const struct {
        const char* room;
        const char* waypoints;
    } kCases[] = {
        {"rm_press_glide", "# Over the gap.\n140 256\njump\n160 256\n248 256\nwait 2\n"},
        {"rm_press_portal", "# Through the portal.\n176 256\njump\n264 256\n440 400\nwait 2\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.room);
        TempDir dir;
        const std::string room = std::string(SQ_LEVEL_PRESSES) + " " + c.room;
        std::ofstream(dir.file("hand.waypoints")) << c.waypoints;
        std::string first, taken, route;
        ASSERT_EQ(0, RunCommand(Sqlevel("steer " + room + " " + dir.file("hand.waypoints") + " --settings start"), first)) << first;
        std::ofstream(dir.file("first.route")) << first;
        ASSERT_EQ(0, RunCommand(Sqlevel("waypoints " + room + " " + dir.file("first.route") + " --settings start"), taken)) << taken;
        const std::string opening = std::string(c.waypoints).substr(0, std::string(c.waypoints).find('\n') + 1);
        EXPECT_EQ(taken.rfind(opening, 0), 0u) << taken;
        EXPECT_EQ(taken.find("# Made by sqlevel steer"), std::string::npos) << taken;
        EXPECT_NE(taken.find("\nthrough "), std::string::npos) << taken;
        EXPECT_NE(taken.find("\njump 0.2 landed\n"), std::string::npos) << taken;
        EXPECT_NE(taken.find("\nwait 3\n"), std::string::npos) << taken;
        std::ofstream(dir.file("taken.waypoints")) << taken;
        double jumps = -1;
        SteerAndReplay(dir, room, dir.file("taken.waypoints"), "", false, 1, route, jumps);
        EXPECT_EQ(jumps, 1) << route;
        EXPECT_EQ(route.rfind(opening + "# Made by sqlevel steer from waypoints with a new save's settings", 0), 0u) << route;
    }
}

// Steering through a glide and through a teleporter, each with one jump:
// - a glide: the hero jumps from its ledge into the leaf, which carries it over a gap to a low
//   platform a jump does not reach; steered by turning its heading, the glide holds back (no
//   forward key) where at full speed it would carry the hero past the platform before coming
//   down, and lands on it by its orb;
// - a teleporter: after a jump into the portal, the walk towards a point on the platform beyond
//   it ends where the portal carries the hero off (the hero arriving far from that point, which
//   no walk from there reaches), and the next waypoint is walked from the arrival, to the orb
//   beside it, where the hero comes down.
TEST(SqlevelSteer, GlidesAndTeleportersAreSteered)
{
    const struct {
        const char* room;
        const char* waypoints;
    } kCases[] = {
        {"rm_press_glide", "140 256\njump\n160 256\n248 256\nwait 2\n"},
        {"rm_press_portal", "176 256\njump\n264 256\n440 400\nwait 2\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.room);
        TempDir dir;
        std::ofstream(dir.file("steer.waypoints")) << c.waypoints;
        std::string route;
        double jumps = -1;
        SteerAndReplay(dir, std::string(SQ_LEVEL_PRESSES) + " " + c.room, dir.file("steer.waypoints"), "", false, 1, route, jumps);
        EXPECT_EQ(jumps, 1) << route;
    }
}

// lint names the first event that breaks the rule, with its line, key, time and the rule (status
// 1): here a jump tapped for one frame, before a key pressed again too soon.
TEST(SqlevelLint, NamesTheFirstOneFrameTap)
{
    TempDir dir;
    std::ofstream(dir.file("bad.route")) << "1.5 vk_enter down\n1.6 vk_enter up\n2 W down\n2.5 vk_space down\n"
                                            "2.5167 vk_space up\n3 W up\n3.05 W down\n4 end\n";
    std::string out;
    EXPECT_EQ(1, RunCommand(Sqlevel("lint " + dir.file("bad.route")), out)) << out;
    EXPECT_NE(out.find("bad.route: line 5: vk_space up at 2.5167 s: held 0.017 s (a one-frame tap): a key is held at "
                       "least 0.100 s"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("line 7"), std::string::npos) << out;
}

// A route whose jump is pressed on the first frame of its window (the ledge's last two frames
// carry the hero onto the far platform and its orb): it finishes the level, one frame late too,
// but not two frames late (the hero has walked off the ledge).
TEST(SqlevelPlay, LateJumpsMissANarrowWindow)
{
    TempDir dir;
    std::ofstream(dir.file("ledge.route")) << "# east along the ledge, jumping at its end\n1.5 vk_enter down\n"
                                              "1.6 vk_enter up\n2 W down\n3.55 vk_space down\n3.75 vk_space up\n8 end\n";
    const struct {
        const char* late;
        bool finished;
    } kCases[] = {{"", true}, {" --late 1", true}, {" --late 2", false}};
    for (const auto& c : kCases) {
        std::string out;
        ASSERT_EQ(0, RunCommand(Sqlevel(std::string("play ") + SQ_LEVEL_PRESSES + " rm_press_ledge " +
                                        dir.file("ledge.route") + c.late),
                                out))
            << c.late << "\n" << out;
        const JsonLine j(out);
        EXPECT_EQ(j.Flag("finished"), c.finished) << c.late << "\n" << out;
        EXPECT_EQ(j.Number("orbs"), c.finished ? 1 : 0) << c.late << "\n" << out;
    }
}

// A trace of a room with moving platforms gives each one's id and place on every line: 1-4's six
// carriers, which travel while the route plays.
TEST(SqlevelPlay, ATraceFollowsTheMovingPlatforms)
{
    std::string traced;
    ASSERT_EQ(0, RunCommand(Sqlevel(std::string("play ") + SQ_GAME_DATA + " 1-4 " + RoutePath("level_1_4.route") + " --trace 2"), traced))
        << traced;
    std::vector<std::string> lists;
    for (size_t at = 0; (at = traced.find("\"carriers\":[", at)) != std::string::npos;) {
        const size_t end = traced.find("]]", at);
        ASSERT_NE(end, std::string::npos) << traced;
        lists.push_back(traced.substr(at, end - at));
        at = end;
    }
    ASSERT_GE(lists.size(), 5u) << traced;
    for (int id : {971, 984, 985, 986, 987, 988}) {
        EXPECT_NE(lists.front().find("[" + std::to_string(id) + ","), std::string::npos) << id << ": " << lists.front();
    }
    EXPECT_NE(lists.front(), lists.back());
}
