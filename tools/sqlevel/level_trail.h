// sqlevel/level_trail.h: the waypoints of a route: the route played in its level under the settings
// it was made with, each hero's way taken down frame by frame (its places, the frames its walking,
// jump and OK keys went down and up, the teleporters that carried it and the dialogs it opened) and
// written as the steering aid's waypoints (level_steer.h), from which `sqlevel steer` makes the
// route again, under other settings or after the level has changed. Walks become `through` points
// along the way (a jump after one is pressed where the route pressed it), a walk that a teleporter
// or a hidden model's dialog ended aims past the place it ended, a stand of the walking keys becomes
// a `wait until` the second the route walked on (a carrier keeps its time), and two players' ways
// are written one after the other, player 2's after a `player 2` line.
#pragma once
#include "sqlevel/level_run.h"

#include <cstdint>
#include <string>

// Plays a route in a level room (two players with twoPlayer) under the settings given, to the
// level's result dialog or the route's end, and gives its waypoints: the route's opening comment
// (but the steering aid's own line), a comment on where they were taken from, and the commands.
// False with a message when the route does not read.
bool LevelTrail_Waypoints(int32_t room, const std::string& route, bool twoPlayer, LevelRunSettings settings,
                          std::string& waypoints, std::string& error);
