// runner/room_switch.h: moving the game from room to room, and starting and ending the game:
// the current room, the room-state table of kept (persistent) rooms, the carry-over list of
// persistent instances, entering a room (instantiation, carried instances, creation events and
// code, game start, room start) and leaving it (room end, game end, persistence).
#pragma once
#include <cstdint>

struct CRoom;

// The current live room and its index (null and -1 between games).
CRoom* Run_Room();
// Points the current room at another room (the room being destroyed, for the length of its
// destruction) without changing the current index or lists; returns the room it replaced.
CRoom* Run_SwapRoom(CRoom* room);
int32_t Run_RoomIndex();
// Leaves the current room and enters another ("SwitchRoom to %s").
void SwitchRoom(int32_t room);
// Enters a room (at game start: game start events too).
void StartRoom(int32_t room, bool gameStart);
// Leaves the current room (when the game ends: clean-up and game end events too).
void EndRoom(bool gameEnding);
// Starts the game in the first room of the room order; false when it cannot start.
bool Run_StartGame();
// Enters the room order's first room with the game start (nothing when it does not exist).
void Run_EnterFirstRoom();
// Ends the game: room end and game end, every room state deleted.
void Run_EndGame();
// The room-state table: kept rooms by room number (the current room among them).
int32_t Run_RoomStateCount();
CRoom* Run_RoomState(int32_t room);
// Deletes a room with no event: its instances, then the room, leaving the cameras its views
// name alone.
void Run_DeleteRoomQuietly(CRoom* room);
// A game load: every instance of the running game is deleted with no event, the room-state
// table is replaced by the given rooms (taken over) and the room of number current becomes
// the current room (its instances are not bound here).
void Run_ReplaceRoomStates(CRoom** rooms, int32_t count, int32_t current);
// Shut-down: the carried copies and the room-state table.
void Run_FreeRooms();
// Called right after the first room creation code that runs in a headless run; by default it
// ends the process with status 0 (the runner's headless contract). Tests replace it.
extern void (*g_HeadlessCreationCodeExit)();
