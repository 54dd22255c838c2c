// core/pending_room.h: the pending room code, set by builtins and the error reporter and
// acted on by the main tick after the frame: -1 none, -100 end the game, -200 restart,
// -300 load the pending saved game, -400 end the game (fatal error, or another game file to
// run), 0 and up the room to go to.
#pragma once

constexpr int kPendingNone = -1;
constexpr int kPendingEndGame = -100;
constexpr int kPendingRestart = -200;
constexpr int kPendingLoadGame = -300;
constexpr int kPendingAbort = -400;

// The pending room code (-1 at start); read inline, as every event performed tests it.
extern int g_PendingRoom;
inline int Run_GetPendingRoom() { return g_PendingRoom; }
// Sets the pending room code.
inline void Run_SetPendingRoom(int code) { g_PendingRoom = code; }
