// sqroute/route.h: a readable input route (timed key, mouse button and pointer events) turned
// into the engine's playback file (-playback): one input record per frame at a frame rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sqroute {

// Bytes of one frame record of the playback file, and the places of its fields.
constexpr int kRecordSize = 3034;
constexpr int kLastKeyAt = 2052, kCurrentKeyAt = 2056, kKeyDownAt = 2060, kKeyReleasedAt = 2316, kKeyPressedAt = 2572;
constexpr int kMouseLastButtonAt = 2828, kMouseButtonAt = 2868, kMouseDownAt = 2908, kMouseReleasedAt = 2938;
constexpr int kMousePressedAt = 2968, kPointerXAt = 3026, kPointerYAt = 3030;

// The engine key code of a key name: "vk_*" names, one letter or digit, or a number; -1 unknown.
int Route_KeyCode(const std::string& name);
// The names the key table knows (for checking it against the engine's constants).
std::vector<std::string> Route_KeyNames();

// The playback bytes of a route text at fps frames a second; false with a message naming the
// line on a fault.
bool Route_Build(const std::string& text, double fps, std::vector<uint8_t>& out, std::string& error);

}  // namespace sqroute
