// runner/object_room_builtins.h: reading and changing object definitions (sprite, flags, depth,
// mask, parent, events) and room definitions (size, caption, backgrounds, views, cameras,
// instance and tile records), and creating, copying and deleting both.
#pragma once

// Registers the object_* and room_* asset builtins (some only in version-2 data, some only
// outside it).
void RegisterObjectRoomBuiltins(bool version2);
