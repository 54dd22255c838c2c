// core/pending_room.cpp: the pending room code.
#include "core/pending_room.h"

namespace {
int s_pendingRoom = kPendingNone;
}

// Reads the code.
int Run_GetPendingRoom() { return s_pendingRoom; }

// Writes the code.
void Run_SetPendingRoom(int code) { s_pendingRoom = code; }
