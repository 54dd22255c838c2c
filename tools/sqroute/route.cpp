// sqroute/route.cpp: reading a route and writing its frames in the engine's input record layout.
#include "sqroute/route.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sqroute {

namespace {
// The named keys (engine key codes).
const std::map<std::string, int>& Keys()
{
    // The table is built once, on the first call, and shared from then on by the name, code and
    // listing lookups. Being a map, it lists names in alphabetical order.
    static const std::map<std::string, int> keys = [] {
        std::map<std::string, int> k = {
            {"vk_nokey", 0},      {"vk_anykey", 1},    {"vk_backspace", 8}, {"vk_tab", 9},       {"vk_enter", 13},
            {"vk_shift", 16},     {"vk_control", 17},  {"vk_alt", 18},      {"vk_pause", 19},    {"vk_escape", 27},
            {"vk_space", 32},     {"vk_pageup", 33},   {"vk_pagedown", 34}, {"vk_end", 35},      {"vk_home", 36},
            {"vk_left", 37},      {"vk_up", 38},       {"vk_right", 39},    {"vk_down", 40},     {"vk_insert", 45},
            {"vk_delete", 46},    {"vk_multiply", 106}, {"vk_add", 107},    {"vk_subtract", 109}, {"vk_decimal", 110},
            {"vk_divide", 111},
        };
        // vk_numpad0 to vk_numpad9 become 96 to 105.
        for (int i = 0; i <= 9; ++i)
            k["vk_numpad" + std::to_string(i)] = 96 + i;
        // The loop starts at 1, so vk_f1 is 112 and vk_f12 is 123.
        for (int i = 1; i <= 12; ++i)
            k["vk_f" + std::to_string(i)] = 111 + i;
        return k;
    }();
    return keys;
}

// Little-endian 32-bit write.
void Put32(uint8_t* p, int32_t v)
{
    // The cast to unsigned comes before the shift so that a negative value keeps its two's
    // complement bytes: -2 is written as FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

// Applies one event to the state and the frame's edges.
void Apply(const RouteEvent& e, RouteWriter& s, uint8_t* record)
{
    switch (e.kind) {
    case RouteEvent::Key:
        if (e.down) {
            s.keyDown[e.code] = 1;
            record[kKeyPressedAt + e.code] = 1;
            // lastKey outlives the release, while currentKey is cleared only by the release of
            // that same key. After A down, B down, A up, currentKey is still 66; B up then sets it
            // to 0 and does not fall back to an older key that is still held.
            s.lastKey = s.currentKey = e.code;
        } else {
            s.keyDown[e.code] = 0;
            record[kKeyReleasedAt + e.code] = 1;
            if (s.currentKey == e.code)
                s.currentKey = 0;
        }
        break;
    case RouteEvent::Button:
        // Button codes run from 1 to 3, the arrays from 0, hence the - 1 here and in the record
        // offset.
        s.mouseDown[e.code - 1] = e.down ? 1 : 0;
        record[(e.down ? kMousePressedAt : kMouseReleasedAt) + e.code - 1] = 1;
        if (e.down)
            s.mouseButton = s.mouseLastButton = e.code;
        else if (s.mouseButton == e.code)
            s.mouseButton = 0;
        break;
    case RouteEvent::Pointer:
        s.x = e.x;
        s.y = e.y;
        break;
    // An end event changes no input; Route_Build has already used its frame for the length of the
    // output.
    case RouteEvent::End:
        break;
    }
}

// Writes the carried state into a frame record (the edges are already in it).
void Finish(const RouteWriter& s, uint8_t* record)
{
    Put32(record + kLastKeyAt, s.lastKey);
    Put32(record + kCurrentKeyAt, s.currentKey);
    std::copy(std::begin(s.keyDown), std::end(s.keyDown), record + kKeyDownAt);
    Put32(record + kMouseLastButtonAt, s.mouseLastButton);
    Put32(record + kMouseButtonAt, s.mouseButton);
    std::copy(std::begin(s.mouseDown), std::end(s.mouseDown), record + kMouseDownAt);
    Put32(record + kPointerXAt, s.x);
    Put32(record + kPointerYAt, s.y);
}

// As the engine records a tap (down and up within one frame): pressed and held in that frame,
// the key held, and released in the next frame. taps carries the frame's taps to the next.
void Taps(uint8_t* record, uint8_t* taps)
{
    // A tap shows as both edges set with the key not held once the frame's events are applied. An
    // up followed by a down in one frame ends held, so it keeps both edges as they are.
    auto apply = [record, taps](int i, int downAt, int pressedAt, int releasedAt) {
        // The mark from the frame before is read before it is overwritten. The due release is set
        // last, so a key tapped in frames 5 and 6 shows in frame 6 as pressed, held and released
        // at once.
        const bool due = taps[i] != 0;
        taps[i] = record[pressedAt] && record[releasedAt] && !record[downAt];
        if (taps[i])
            record[downAt] = 1, record[releasedAt] = 0;
        if (due)
            record[releasedAt] = 1;
    };
    for (int k = 0; k < 255; ++k)
        apply(k, kKeyDownAt + k, kKeyPressedAt + k, kKeyReleasedAt + k);
    // The buttons use slots 256 to 258 of taps, behind the keys.
    for (int b = 0; b < 3; ++b)
        apply(256 + b, kMouseDownAt + b, kMousePressedAt + b, kMouseReleasedAt + b);
    const int32_t lastKey = int32_t(record[kLastKeyAt]) | int32_t(record[kLastKeyAt + 1]) << 8;
    // Apply cleared currentKey at the tap's up event, yet the record now shows the key held, so
    // the key is put back as current. Only the record changes: the writer's currentKey stays 0,
    // and the next frame shows no current key unless another press comes.
    const bool noCurrent = !record[kCurrentKeyAt] && !record[kCurrentKeyAt + 1];
    if (noCurrent && lastKey > 0 && lastKey < 255 && taps[lastKey])
        Put32(record + kCurrentKeyAt, lastKey);
}

// A whole number of the text, or false.
bool Whole(const std::string& t, int& v)
{
    // strtol would read an empty text as 0 and leave end at the terminator, so it must be refused
    // first.
    if (t.empty())
        return false;
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    // A leftover character such as the x in 12x fails the first test. A number too large for long
    // is clamped by strtol and so fails the range test, which also makes the cast to int lossless.
    if (*end || n < -1000000 || n > 1000000)
        return false;
    v = int(n);
    return true;
}
}  // namespace

// The forms are tried in a fixed order: table name in any case, single letter or digit, then
// number. So "a" and "A" both give 65, and "5" is the digit key 53, not code 5, while "112" gives
// the code of vk_f1.
int Route_KeyCode(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (const auto it = Keys().find(lower); it != Keys().end())
        return it->second;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    int code = 0;
    if (Whole(name, code) && code >= 0 && code <= 255)
        return code;
    return -1;
}

std::vector<std::string> Route_Words(const std::string& line)
{
    // Without a # find returns npos and substr keeps the whole line. Splitting on white space also
    // drops the carriage return of a CRLF line; a blank or comment line gives no words.
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string word; words >> word;)
        w.push_back(word);
    return w;
}

std::string Route_KeyName(int code)
{
    // The table is keyed by name, so a code needs a scan; no two names share a code, so at most
    // one can match.
    for (const auto& [name, c] : Keys())
        if (c == code && name != "vk_anykey" && name != "vk_nokey")
            return name;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, char(code));
    return std::to_string(code);
}

std::vector<std::string> Route_KeyNames()
{
    std::vector<std::string> names;
    for (const auto& [name, code] : Keys())
        names.push_back(name);
    return names;
}

// On a fault, out keeps the lines read before it. Callers must go by the return value.
bool Route_Parse(const std::string& text, double fps, std::vector<RouteLine>& out, std::string& error)
{
    out.clear();
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(fps > 0 && fps <= 1000)) {
        error = "the frame rate must lie above 0 and at most 1000";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> w = Route_Words(line);
        if (w.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        char* end = nullptr;
        const double seconds = std::strtod(w[0].c_str(), &end);
        if (*end || !(seconds >= 0 && seconds <= 86400)) {
            error = where + "\"" + w[0] + "\" is no time in seconds (0 to 86400)";
            return false;
        }
        // The time goes to the nearest frame: at 60 frames a second, 0.01 is 0.6 and lands on
        // frame 1.
        RouteEvent e{std::lround(seconds * fps), RouteEvent::Key, 0, false, 0, 0};
        if (w.size() == 2 && w[1] == "end") {
            e.kind = RouteEvent::End;
        } else if (w.size() == 4 && w[1] == "mouse") {
            e.kind = RouteEvent::Pointer;
            if (!Whole(w[2], e.x) || !Whole(w[3], e.y)) {
                error = where + "the pointer needs two whole numbers";
                return false;
            }
        } else if (w.size() == 3 && (w[2] == "down" || w[2] == "up")) {
            e.down = w[2] == "down";
            // 0 means the word is no mouse button, and it is then looked up as a key.
            const int button = w[1] == "mb_left" ? 1 : w[1] == "mb_right" ? 2 : w[1] == "mb_middle" ? 3 : 0;
            if (button) {
                e.kind = RouteEvent::Button;
                e.code = button;
            } else if ((e.code = Route_KeyCode(w[1])) < 0) {
                error = where + "unknown key \"" + w[1] + "\"";
                return false;
            }
        } else {
            error = where + "expected \"<seconds> <key> down|up\", \"<seconds> mouse <x> <y>\" or \"<seconds> end\"";
            return false;
        }
        out.push_back({number, seconds, w.size() == 3 ? w[1] : "", e});
    }
    return true;
}

bool Route_Build(const std::string& text, double fps, std::vector<uint8_t>& out, std::string& error,
                 const RouteWriter& start)
{
    std::vector<RouteLine> lines;
    if (!Route_Parse(text, fps, lines, error))
        return false;
    std::vector<RouteEvent> events;
    // -1 stands for none seen yet, since real frames start at 0.
    long lastFrame = -1, endFrame = -1;
    for (const RouteLine& l : lines) {
        if (l.event.kind == RouteEvent::End)
            endFrame = std::max(endFrame, l.event.frame);
        lastFrame = std::max(lastFrame, l.event.frame);
        events.push_back(l.event);
    }
    // Events of one frame keep the file's order.
    std::stable_sort(events.begin(), events.end(), [](const RouteEvent& a, const RouteEvent& b) { return a.frame < b.frame; });
    // With an end line, its frame is the last one written, and later events are dropped. Without
    // one, a frame is added after the last event, which gives a tap there its release: a last
    // event at frame 60 makes 62 frames, 0 to 61. A route with no events gives one frame.
    const long frames = endFrame >= 0 ? endFrame + 1 : lastFrame + 2;
    // The records must start zeroed, because only the edges that occur are written into them.
    out.assign(size_t(std::max(frames, 0L)) * kRecordSize, 0);
    RouteWriter writer = start;
    size_t next = 0;
    for (long f = 0; f < frames; ++f) {
        const size_t first = next;
        // The events are sorted and no frame is negative, so one forward pass hands each frame its
        // run. A frame without events gets a count of 0 and repeats the carried input.
        while (next < events.size() && events[next].frame == f)
            ++next;
        Route_WriteFrame(writer, events.data() + first, next - first, out.data() + size_t(f) * kRecordSize);
    }
    return true;
}

// The order matters: Apply sets the edges, Finish copies the held state, and Taps then reads both
// from the record. Taps leaves the writer's held flags alone, so a tapped key is already up when
// the next frame is written.
void Route_WriteFrame(RouteWriter& writer, const RouteEvent* events, size_t count, uint8_t* record)
{
    for (size_t k = 0; k < count; ++k)
        Apply(events[k], writer, record);
    Finish(writer, record);
    Taps(record, writer.taps);
}

bool Route_FromFrames(const std::vector<uint8_t>& frames, double fps, double from, std::string& text,
                      std::string& error)
{
    if (frames.size() % kRecordSize != 0) {
        error = "the recording's " + std::to_string(frames.size()) + " bytes are no whole number of " +
                std::to_string(kRecordSize) + "-byte frames";
        return false;
    }
    if (!(fps > 0 && fps <= 1000)) {
        error = "the frame rate must lie above 0 and at most 1000";
        return false;
    }
    // A negative start time counts as frame 0.
    const long count = long(frames.size() / kRecordSize), first = std::max(0L, std::lround(from * fps));
    // Starting from nothing held and the pointer at 0, 0 makes whatever the first frame holds come
    // out as changes at time 0.
    uint8_t keys[256] = {}, buttons[3] = {};
    int32_t x = 0, y = 0;
    const char* const kButtons[3] = {"mb_left", "mb_right", "mb_middle"};
    std::ostringstream out;
    auto line = [&out, fps, first](long f, const std::string& what) {
        char at[32];
        // Times count from the first frame taken. Four decimals are enough to round back to the
        // same frame: frame 1 at 60 is written 0.0167, which gives 1.002 and so 1 again.
        std::snprintf(at, sizeof at, "%.4f", double(f - first) / fps);
        out << at << " " << what << "\n";
    };
    auto word = [](const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); };
    for (long f = first; f < count; ++f) {
        const uint8_t* r = frames.data() + size_t(f) * kRecordSize;
        // Only the held flags are compared; the pressed and released edges are not read, as Apply
        // sets them again from the down and up lines.
        for (int k = 0; k < 256; ++k)
            if ((r[kKeyDownAt + k] != 0) != (keys[k] != 0)) {
                keys[k] = r[kKeyDownAt + k] != 0;
                line(f, Route_KeyName(k) + (keys[k] ? " down" : " up"));
            }
        for (int b = 0; b < 3; ++b)
            if ((r[kMouseDownAt + b] != 0) != (buttons[b] != 0)) {
                buttons[b] = r[kMouseDownAt + b] != 0;
                line(f, std::string(kButtons[b]) + (buttons[b] ? " down" : " up"));
            }
        if (word(r + kPointerXAt) != x || word(r + kPointerYAt) != y) {
            x = word(r + kPointerXAt);
            y = word(r + kPointerYAt);
            line(f, "mouse " + std::to_string(x) + " " + std::to_string(y));
        }
    }
    // The end line keeps trailing frames without changes: 100 frames taken from frame 40 end at
    // frame 59, which builds 60 frames. If the start lies past the recording, max keeps the time
    // at 0 and the end line is the whole text.
    line(std::max(count - 1, first), "end");
    text = out.str();
    return true;
}

}  // namespace sqroute
