// tests/tools/route_test.cpp: the route writer: key names, the frames a route spans, the state
// carried from frame to frame, and the messages of bad routes; a person's presses checked over a
// route, and presses made late.
#include "sqroute/route.h"
#include "sqroute/route_press.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {
// The byte of a frame record.
uint8_t At(const std::vector<uint8_t>& frames, int frame, int offset) { return frames[size_t(frame) * sqroute::kRecordSize + offset]; }
}  // namespace

// Key names: vk_ names in any case, one letter or digit, or a code 0-255.
TEST(Route, KeyNames)
{
    const struct {
        const char* name;
        int code;
    } kCases[] = {{"vk_enter", 13}, {"VK_Down", 40}, {"vk_numpad8", 104}, {"vk_f12", 123}, {"a", 65},
                  {"Z", 90},        {"7", 55},       {"200", 200},        {"256", -1},    {"vk_nothing", -1}, {"", -1}};
    for (const auto& c : kCases)
        EXPECT_EQ(sqroute::Route_KeyCode(c.name), c.code) << c.name;
}

// A key held over frames: pressed on its first frame only, down until released; the frame count
// runs to the end line, or one past the last event.
TEST(Route, FramesCarryTheState)
{
    std::vector<uint8_t> frames;
    std::string error;
    ASSERT_TRUE(sqroute::Route_Build("0.1 vk_up down # at frame 3\n0.2 vk_up up\n1 end\n", 30, frames, error)) << error;
    ASSERT_EQ(frames.size(), size_t(31) * sqroute::kRecordSize);
    EXPECT_EQ(At(frames, 2, sqroute::kKeyDownAt + 38), 0);
    EXPECT_EQ(At(frames, 3, sqroute::kKeyPressedAt + 38), 1);
    EXPECT_EQ(At(frames, 4, sqroute::kKeyPressedAt + 38), 0);
    EXPECT_EQ(At(frames, 5, sqroute::kKeyDownAt + 38), 1);
    EXPECT_EQ(At(frames, 6, sqroute::kKeyDownAt + 38), 0);
    EXPECT_EQ(At(frames, 6, sqroute::kKeyReleasedAt + 38), 1);
    EXPECT_EQ(At(frames, 3, sqroute::kLastKeyAt), 38);
    ASSERT_TRUE(sqroute::Route_Build("0 mb_left down\n0.5 mouse 10 20\n", 10, frames, error)) << error;
    EXPECT_EQ(frames.size(), size_t(7) * sqroute::kRecordSize);
    EXPECT_EQ(At(frames, 6, sqroute::kMouseDownAt), 1);
    EXPECT_EQ(At(frames, 6, sqroute::kPointerXAt), 10);
    EXPECT_EQ(At(frames, 6, sqroute::kPointerYAt), 20);
}

// A key and a mouse button down and up within one frame are recorded as the engine reads such a
// tap: pressed and held in that frame (the key held as keyboard_key), released in the next.
TEST(Route, TapsAreHeldOneFrameThenReleased)
{
    std::vector<uint8_t> frames;
    std::string error;
    ASSERT_TRUE(sqroute::Route_Build("0.1 vk_enter down\n0.1 vk_enter up\n0.1 mb_left down\n0.1 mb_left up\n0.2 end\n",
                                     30, frames, error))
        << error;
    for (const auto& [down, pressed, released] : {std::array{sqroute::kKeyDownAt + 13, sqroute::kKeyPressedAt + 13, sqroute::kKeyReleasedAt + 13},
                                                  std::array{sqroute::kMouseDownAt, sqroute::kMousePressedAt, sqroute::kMouseReleasedAt}}) {
        EXPECT_EQ(At(frames, 3, pressed), 1);
        EXPECT_EQ(At(frames, 3, down), 1);
        EXPECT_EQ(At(frames, 3, released), 0);
        EXPECT_EQ(At(frames, 4, pressed), 0);
        EXPECT_EQ(At(frames, 4, down), 0);
        EXPECT_EQ(At(frames, 4, released), 1);
        EXPECT_EQ(At(frames, 5, released), 0);
    }
    EXPECT_EQ(At(frames, 3, sqroute::kCurrentKeyAt), 13);
    EXPECT_EQ(At(frames, 4, sqroute::kCurrentKeyAt), 0);
}

// Bad routes name their line.
TEST(Route, BadRoutes)
{
    const struct {
        const char* route;
        double fps;
        const char* message;
    } kCases[] = {
        {"0 vk_nothing down\n", 30, "line 1: unknown key \"vk_nothing\""},
        {"\n-1 a down\n", 30, "line 2: \"-1\" is no time in seconds (0 to 86400)"},
        {"0 mouse x 3\n", 30, "line 1: the pointer needs two whole numbers"},
        {"0 a sideways\n", 30, "line 1: expected"},
        {"0 a down\n", 0, "the frame rate must lie above 0 and at most 1000"},
    };
    for (const auto& c : kCases) {
        std::vector<uint8_t> frames;
        std::string error;
        EXPECT_FALSE(sqroute::Route_Build(c.route, c.fps, frames, error)) << c.route;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Recorded frames back to text: keys (held, tapped, named or by number), mouse buttons and the
// pointer read back as the same frames; --from starts the text at a later frame with what is held
// there pressed at 0; a recording cut inside a frame is refused.
TEST(Route, RecordingsReadBackAsTheSameFrames)
{
    const char* route = "0.1 W down\n0.2 vk_space down\n0.2 vk_space up\n0.5 mb_right down\n0.6 mouse 12 -7\n"
                        "0.7 200 down\n0.8 W up\n1 end\n";
    std::vector<uint8_t> frames, again;
    std::string text, error;
    ASSERT_TRUE(sqroute::Route_Build(route, 30, frames, error)) << error;
    ASSERT_TRUE(sqroute::Route_FromFrames(frames, 30, 0, text, error)) << error;
    ASSERT_TRUE(sqroute::Route_Build(text, 30, again, error)) << error << "\n" << text;
    EXPECT_EQ(again, frames) << text;
    EXPECT_NE(text.find("vk_space down"), std::string::npos) << text;
    EXPECT_NE(text.find("200 down"), std::string::npos) << text;
    ASSERT_TRUE(sqroute::Route_FromFrames(frames, 30, 0.6, text, error)) << error;
    EXPECT_EQ(text.rfind("0.0000 W down\n0.0000 mb_right down\n0.0000 mouse 12 -7\n", 0), 0u) << text;
    frames.pop_back();
    EXPECT_FALSE(sqroute::Route_FromFrames(frames, 30, 0, text, error));
    EXPECT_NE(error.find("no whole number"), std::string::npos) << error;
}

// The rule of a person's presses: the first event in time that breaks it, whatever the file's
// order; holds and rests of exactly 0.1 s as written by hand (2.2 to 2.3 is 0.0999... in doubles)
// pass, as does the pointer; a key pressed while it is down (no release between) is a fault.
TEST(RoutePress, LintFindsTheFirstEventThatBreaksTheRule)
{
    const struct {
        const char* route;
        int line;  // of the fault, 0 none
        const char* key;
        bool down;
        const char* rule;
    } kCases[] = {
        {"2.2 W down\n2.3 W up\n2.4 W down\n2.5 mouse 3 4\n2.5 W up\n3 end\n", 0, "", false, ""},
        {"2.2 W down\n2.3 A down\n2.8 W down\n3 W up\n3 A up\n", 3, "W", true,
         "pressed again while it is down (since 2.200 s): a key that is down is released before it is pressed again"},
        {"1 W down\n1 W down\n2 W up\n", 2, "W", true, "pressed again while it is down"},
        {"# a tap\n1 vk_space down\n1 vk_space up\n", 3, "vk_space", false, "held 0.000 s (a one-frame tap)"},
        {"1 W down\n1.0167 W up\n", 2, "W", false, "held 0.017 s (a one-frame tap): a key is held at least 0.100 s"},
        {"1 mb_left down\n1.09 mb_left up\n", 2, "mb_left", false, "held 0.090 s: a key is held"},
        {"1 D down\n1.2 D up\n1.25 D down\n2 D up\n", 3, "D", true, "pressed again 0.050 s after its release: a key rests at least 0.100 s"},
        // Out of the file's order: the tap at 2 s comes before the re-press at 3 s.
        {"2.5 W down\n2.6 W up\n3 A down\n2.65 W down\n2 Z down\n2 Z up\n", 6, "Z", false, "one-frame tap"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.route);
        sqroute::RoutePressFault fault;
        std::string error;
        ASSERT_TRUE(sqroute::Route_Lint(c.route, fault, error)) << error;
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.key, c.key);
        EXPECT_EQ(fault.down, c.down);
        EXPECT_NE(fault.rule.find(c.rule), std::string::npos) << fault.rule;
    }
    sqroute::RoutePressFault fault;
    std::string error;
    EXPECT_FALSE(sqroute::Route_Lint("1 W down\n1.2 W sideways\n", fault, error));
    EXPECT_EQ(error.rfind("line 2: expected", 0), 0u) << error;
}

// Presses made late: the keys named move with their releases, frame for frame at the rate played,
// the other keys and the comments stay as written.
TEST(RoutePress, LatePressesMoveWithTheirReleases)
{
    const char* route = "# jump off the ledge\n1 W down\n2 vk_space down # the jump\n2.2 vk_space up\n3 W up\n4 end\n";
    const std::string late = sqroute::Route_Late(route, {32}, 2.0 / 60);
    EXPECT_EQ(late, "# jump off the ledge\n1 W down\n2.033333 vk_space down # the jump\n2.233333 vk_space up\n3 W up\n4 end\n");
    std::vector<uint8_t> plain, moved;
    std::string error;
    ASSERT_TRUE(sqroute::Route_Build(route, 60, plain, error)) << error;
    ASSERT_TRUE(sqroute::Route_Build(late, 60, moved, error)) << error;
    ASSERT_EQ(plain.size(), moved.size());
    for (int f : {120, 132})
        EXPECT_EQ(At(plain, f, f == 120 ? sqroute::kKeyPressedAt + 32 : sqroute::kKeyReleasedAt + 32),
                  At(moved, f + 2, f == 120 ? sqroute::kKeyPressedAt + 32 : sqroute::kKeyReleasedAt + 32)) << f;
    EXPECT_EQ(At(moved, 121, sqroute::kKeyDownAt + 32), 0);
    EXPECT_EQ(At(moved, 122, sqroute::kKeyDownAt + 32), 1);
    EXPECT_EQ(At(moved, 60, sqroute::kKeyPressedAt + 'W'), 1);
    EXPECT_EQ(sqroute::Route_Late("1 W nowhere\n", {32}, 1), "1 W nowhere\n");
    // Enter as player 2's jump: its first press (the level-start panel's OK) stays, the later
    // presses move.
    const char* two = "1.5 vk_enter down\n1.6 vk_enter up\n1.6 W down\n3 vk_enter down\n3.2 vk_enter up\n4 end\n";
    EXPECT_EQ(sqroute::Route_Late(two, {32, 13}, 2.0 / 60, 13),
              "1.5 vk_enter down\n1.6 vk_enter up\n1.6 W down\n3.033333 vk_enter down\n3.233333 vk_enter up\n4 end\n");
}
