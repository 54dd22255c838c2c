// sqroute/route_press.cpp: a route's presses checked against a person's hold and re-press times,
// and presses made late.
#include "sqroute/route_press.h"

#include "sqroute/route.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace sqroute {

namespace {
// Times closer than this are the same time: route texts write them to the millisecond or finer.
constexpr double kSameTime = 0.0005;

// A duration as text, in seconds to the millisecond.
std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}
}  // namespace

bool Route_Lint(const std::string& text, RoutePressFault& fault, std::string& error)
{
    fault = RoutePressFault{};
    std::vector<RouteLine> lines;
    if (!Route_Parse(text, 60, lines, error))
        return false;
    std::stable_sort(lines.begin(), lines.end(), [](const RouteLine& a, const RouteLine& b) { return a.seconds < b.seconds; });
    // Each key's (or button's, 256 on) last press and release, while it has them.
    struct Times {
        bool held = false;
        double down = 0, up = -1;
    };
    std::map<int, Times> keys;
    for (const RouteLine& l : lines) {
        const RouteEvent& e = l.event;
        if (e.kind != RouteEvent::Key && e.kind != RouteEvent::Button)
            continue;
        Times& t = keys[e.kind == RouteEvent::Button ? 256 + e.code : e.code];
        std::string rule;
        if (e.down && t.held)
            rule = "pressed again while it is down (since " + Seconds(t.down) +
                   "): a key that is down is released before it is pressed again";
        else if (e.down && !t.held && t.up >= 0 && l.seconds - t.up < kLeastHoldSeconds - kSameTime)
            rule = "pressed again " + Seconds(l.seconds - t.up) + " after its release: a key rests at least " +
                   Seconds(kLeastHoldSeconds) + " between presses";
        else if (!e.down && t.held && l.seconds - t.down < kLeastHoldSeconds - kSameTime)
            rule = "held " + Seconds(l.seconds - t.down) +
                   (e.frame - std::lround(t.down * 60) <= 1 ? " (a one-frame tap)" : "") + ": a key is held at least " +
                   Seconds(kLeastHoldSeconds);
        if (!rule.empty()) {
            fault = {l.line, l.seconds, l.key, e.down, rule};
            return true;
        }
        if (e.down && !t.held)
            t.down = l.seconds;
        if (!e.down && t.held)
            t.up = l.seconds;
        t.held = e.down;
    }
    return true;
}

std::string Route_Late(const std::string& text, const std::vector<int>& keys, double seconds, int keepFirst)
{
    std::vector<RouteLine> lines;
    std::string error;
    if (!Route_Parse(text, 60, lines, error))
        return text;
    std::map<int, double> moved;  // line number -> its new time
    bool kept = false;            // the first press of keepFirst has gone up again
    for (const RouteLine& l : lines) {
        if (l.event.kind != RouteEvent::Key || std::find(keys.begin(), keys.end(), l.event.code) == keys.end())
            continue;
        if (l.event.code == keepFirst && !kept) {
            kept = !l.event.down;
            continue;
        }
        moved[l.line] = l.seconds + seconds;
    }
    std::istringstream in(text);
    std::string out, line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto it = moved.find(number); it != moved.end()) {
            // The time is the line's first word: the rest is kept as written.
            const size_t start = line.find_first_not_of(" \t");
            const size_t end = line.find_first_of(" \t", start);
            char at[32];
            std::snprintf(at, sizeof at, "%.6f", it->second);
            line = line.substr(0, start) + at + line.substr(end);
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace sqroute
