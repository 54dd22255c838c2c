// tests/tools/route_test.cpp: the route writer: key names, the frames a route spans, the state
// carried from frame to frame, and the messages of bad routes.
#include "sqroute/route.h"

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
