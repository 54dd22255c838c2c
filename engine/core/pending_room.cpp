// core/pending_room.cpp: the pending room code.
#include "core/pending_room.h"

int g_PendingRoom = kPendingNone;
