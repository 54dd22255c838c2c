// sqroute/route_press.h: a route's key presses as a person makes them: every key and mouse button
// held at least kLeastHoldSeconds and not pressed again within that long of its release. The
// rule checked over a route (its first event that breaks it), and a route with some keys'
// presses made late, their releases moved with them.
#pragma once
#include <string>
#include <vector>

namespace sqroute {

// The shortest hold of a key, and the shortest time between its release and its next press.
constexpr double kLeastHoldSeconds = 0.1;

// The first event of a route that breaks the rule.
struct RoutePressFault {
    int line = 0;        // its line in the route text
    double seconds = 0;  // its time
    std::string key;     // the key or button as the route names it
    bool down = false;   // a press (else a release)
    std::string rule;    // what it breaks, as a sentence
};

// Checks a route's key and button events in the order of their times (a route's seconds are taken
// to the half millisecond): a release less than kLeastHoldSeconds after its press (a one-frame tap
// at 60 frames a second among them), a press less than that after the key's release or a press of a
// key that is down (not released since its last press) is a fault. False with
// error when the route does not read; else true, with *fault set when an event breaks the rule
// (fault->line 0 when none does).
bool Route_Lint(const std::string& text, RoutePressFault& fault, std::string& error);

// The route text with every press of the keys given (engine key codes) made `seconds` late and
// its release moved with it; the other lines as they were. The first press of `keepFirst` (a key
// code, -1 none) stays where it is: with two players Enter is player 2's jump, but its first press
// is the OK of the level-start panel. A text that does not read is given back as it is (building
// it reports the fault).
std::string Route_Late(const std::string& text, const std::vector<int>& keys, double seconds, int keepFirst = -1);

}  // namespace sqroute
