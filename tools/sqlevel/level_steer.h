// sqlevel/level_steer.h: a route made from waypoints: a hero is steered through a level, frame by
// frame, by choosing the keys that turn its camera-relative walk towards the next point, while
// the game runs; the keys chosen are written down as a route (tools/sqroute text) that
// `sqlevel play` plays back. Alone the hero is player 1's (letters and Space); with two players
// it is player 2's (arrows and Enter) while player 1's keys come from a route of their own, both
// written into the one route. The keys are pressed as a person presses them (sqroute/route_press.h):
// each held at least 0.1 s and pressed again no sooner than 0.1 s after its release, so the walk
// turns by the nearest key pair it may change to, a jump or an OK waits for its key to be free, and
// the walking keys are let go once they have been held that long. A glide under a leaf parachute,
// which turns only with the sideways keys, is steered by turning its heading towards the point.
//
// A waypoint file has one command a line (`#` starts a comment):
//   <x> <y>            walk until the hero is within 12 units of the point (30 s at most), or
//                      until a dialog comes up on the way (a hidden model's: `ok` closes it)
//   jump [<seconds>]   press the jump key (held 0.2 s unless given, 0.1 s at least) and walk on
//   wait <seconds>     stand still
//   ok                 press Enter (a dialog's OK)
// The level-start panel is closed with Enter before the first command, as a player does; with two
// players player 1's route closes it, and the commands start once it has gone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One command of a waypoint file.
struct SteerCommand {
    enum Kind { Walk, Jump, Wait, Ok } kind;
    double x = 0, y = 0, seconds = 0;
};

// The commands of a waypoint text; false with a message naming the line on a fault.
bool LevelSteer_Parse(const std::string& text, std::vector<SteerCommand>& out, std::string& error);
// Enters the room with one player, or with two when player 1's route text is given, steers the
// hero (player 2's with two) through the commands (up to the level's result dialog) and gives the
// route played, player 1's keys among them; false with a message when a point is not reached in
// time or player 1's route does not read (the route up to there is given too).
bool LevelSteer_Run(int32_t room, const std::vector<SteerCommand>& commands, std::string& route, std::string& error,
                    const std::string& playerOne = "");
