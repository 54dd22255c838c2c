// sqroute/route.h: a readable input route (timed key, mouse button and pointer events) turned
// into the engine's playback file (-playback): one input record per frame at a frame rate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sqroute {

// Bytes of one frame record of the playback file, and the places of its fields.
constexpr int kRecordSize = 3034;
constexpr int kLastKeyAt = 2052, kCurrentKeyAt = 2056, kKeyDownAt = 2060, kKeyReleasedAt = 2316, kKeyPressedAt = 2572;
constexpr int kMouseLastButtonAt = 2828, kMouseButtonAt = 2868, kMouseDownAt = 2908, kMouseReleasedAt = 2938;
constexpr int kMousePressedAt = 2968, kPointerXAt = 3026, kPointerYAt = 3030;

// The words of one line of a route (or a like text), its `#` comment left out.
std::vector<std::string> Route_Words(const std::string& line);

// The engine key code of a key name: "vk_*" names, one letter or digit, or a number; -1 unknown.
int Route_KeyCode(const std::string& name);
// The name a route gives a key code: its vk_ name, the letter or digit, else the number.
std::string Route_KeyName(int code);
// The names the key table knows (for checking it against the engine's constants).
std::vector<std::string> Route_KeyNames();

// One event of a route, at its frame.
struct RouteEvent {
    long frame;
    enum Kind { Key, Button, Pointer, End } kind;
    int code;  // key code, or mouse button 1-3
    bool down;
    int x, y;
};

// The input a route carries from frame to frame while its frames are written.
struct RouteWriter {
    uint8_t keyDown[256] = {};
    uint8_t mouseDown[3] = {};
    int lastKey = 0, currentKey = 0, mouseButton = 0, mouseLastButton = 0, x = 0, y = 0;
    uint8_t taps[256 + 3] = {};  // keys, then mouse buttons, tapped in the frame before
};
// Writes the next frame's record (kRecordSize zeroed bytes) from the events of that frame, in
// order, and the input carried from the frames before.
void Route_WriteFrame(RouteWriter& writer, const RouteEvent* events, size_t count, uint8_t* record);

// One event line of a route text: its line number, its seconds, the key or button as written
// ("" for the pointer and the end) and the event at the frame rate it was read at.
struct RouteLine {
    int line;
    double seconds;
    std::string key;
    RouteEvent event;
};
// The event lines of a route text, in file order, at fps frames a second; false with a message
// naming the line on a fault.
bool Route_Parse(const std::string& text, double fps, std::vector<RouteLine>& out, std::string& error);

// The playback bytes of a route text at fps frames a second, the input carried into its first frame
// from start (by default nothing held, the pointer at 0, 0); false with a message naming the line
// on a fault.
bool Route_Build(const std::string& text, double fps, std::vector<uint8_t>& out, std::string& error,
                 const RouteWriter& start = {});

// The route text of recorded frames (a -record file, fps frames a second), from the frame at
// `from` seconds on (its held keys and buttons pressed at 0): each change of a key, button or
// the pointer one line, then the end line. Route_Build of the text gives the same frames. False
// with a message when the bytes are no whole number of frame records.
bool Route_FromFrames(const std::vector<uint8_t>& frames, double fps, double from, std::string& text,
                      std::string& error);

}  // namespace sqroute
