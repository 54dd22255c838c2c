// sqroute/route_press.h: a route's key presses as a person makes them: every key and mouse button
// held at least kLeastHoldSeconds and not pressed again within that long of its release.
#pragma once

namespace sqroute {

// The shortest hold of a key, and the shortest time between its release and its next press.
constexpr double kLeastHoldSeconds = 0.1;

}  // namespace sqroute
