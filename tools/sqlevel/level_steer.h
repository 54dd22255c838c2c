// sqlevel/level_steer.h: a route made from waypoints: a hero is steered through a level, frame by
// frame, by choosing the keys that turn its camera-relative walk towards the next point, while
// the game runs; the keys chosen are written down as a route (tools/sqroute text) that
// `sqlevel play` plays back. Alone the hero is player 1's (letters and Space); with two players
// both heroes can be steered at once (player 2 on the arrows and Enter), or player 2's alone while
// player 1's keys come from a route of their own, all written into the one route. The keys are
// pressed as a person presses them (sqroute/route_press.h): each held at least 0.1 s and pressed
// again no sooner than 0.1 s after its release, so the walk turns by the nearest key pair it may
// change to, a jump or an OK waits for its key to be free, and the walking keys are let go once
// they have been held that long. A glide under a leaf parachute, which turns only with the
// sideways keys, is steered by turning its heading towards the point.
//
// A waypoint file has one command a line (`#` starts a comment):
//   <x> <y>              walk until the hero is within 12 units of the point (30 s at most), or
//                        until a dialog comes up on the way (a hidden model's: `ok` closes it) or a
//                        teleporter carries the hero off (the next command goes on from where it
//                        arrived)
//   through <x> <y> [slow]
//                        a point of a way (through points in a row, jumps between them): the walk
//                        keeps to the way, aiming 12 ahead along it (but straight on to a point a
//                        jump is pressed at or the way turns back at), and goes on to the next point
//                        once the hero has passed this one (come within 2 of it, or crossed the
//                        line through it across the way); a jump after it is pressed there; under a
//                        leaf parachute forward is held, but with `slow`
//   jump [<seconds>] [landed]
//                        press the jump key (held 0.2 s unless given, 0.1 s at least) and walk on;
//                        with `landed` the press waits while the hero is in the air (0.5 s at most),
//                        a jump from a floor
//   wait <seconds>       stand still
//   wait until <seconds> stand still until that second of the route (a carrier's time to come); a
//                        walk there less than half the least hold early walks on
//   ok                   press Enter, a dialog's OK, once one has been open 0.5 s (the walk goes on
//                        until it comes, 30 s at most)
//   ahead <units>        the walks through points after it (up to a `player 2` line) aim that far
//                        ahead along their way, not 12
//   early <frames>       and pass each point that many frames' travel before its line (a jump there
//                        pressed so much earlier), not on it
//   player 2             the commands after it are player 2's: both heroes are steered in a
//                        two-player game, each through its own commands at the same time
// The level-start panel is closed with Enter before the first command, as a player does (with
// player 1's route given, that route closes it), and the commands start once it has gone. The
// comment lines at the top of the file are the route's opening comment.
#pragma once
#include "sqlevel/level_run.h"

#include <cstdint>
#include <string>
#include <vector>

// One command of a waypoint file.
struct SteerCommand {
    enum Kind { Walk, Through, Jump, Wait, WaitUntil, Ok } kind;
    double x = 0, y = 0, seconds = 0;
    bool landed = false;  // a jump from a floor
    bool slow = false;    // a glide through the point without the forward key
    double ahead = 0;     // how far ahead a walk through the point aims
    double early = 0;     // how many frames' travel before the line through it it counts as passed
};

// A waypoint file read: each player's commands (player 2's empty unless the file has a `player 2`
// line) and its opening comment lines.
struct SteerPlan {
    std::vector<SteerCommand> players[2];
    bool two = false;
    std::string header;
};

// The commands of a waypoint text; false with a message naming the line on a fault.
bool LevelSteer_Parse(const std::string& text, SteerPlan& out, std::string& error);
// Enters the room with one player, or with two for a two-player plan or when player 1's route text
// is given (the plan's commands then player 2's), under the settings asked for; steers the heroes
// through their commands (up to the level's result dialog) and gives the route played, player 1's
// given keys among them, opened by the plan's opening comment and a line on how it was made (with,
// when playedBack is given, the figures of its keys played back under the same settings, which go
// there too); false with a message when a point is not reached in time or player 1's route does not
// read (the route up to there is given too).
bool LevelSteer_Run(int32_t room, const SteerPlan& plan, std::string& route, std::string& error,
                    const std::string& playerOne = "", LevelRunSettings settings = LevelRunSettings::NewSave,
                    LevelRunFigures* playedBack = nullptr);
