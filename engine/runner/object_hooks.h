// runner/object_hooks.h: installs the room and frame services the objects area calls through
// its hook table (layers of the current room, delta_time).
#pragma once

// Fills g_ObjectRoomHooks (idempotent; called when a room becomes current and each frame).
void Run_InstallObjectHooks();
