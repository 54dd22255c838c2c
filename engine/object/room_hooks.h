// object/room_hooks.h: what instances need of the room they are in and of the frame, which
// the rooms area installs (when a room becomes current and when a frame starts). Until then,
// and while no room is current, instances are on no layer and delta_time is 0.
#pragma once
#include <cstdint>

struct CInstance;

struct ObjectRoomHooks {
    // Re-files an instance whose depth changed on the current room's layers.
    void (*depth_changed)(CInstance* instance);
    // The id of the current room's layer the instance is on when that layer was not made for
    // its depth, else -1.
    int32_t (*layer_id)(const CInstance* instance);
    // Takes the instance off its layer of the current room.
    void (*leave_layer)(CInstance* instance);
    // Puts the instance on the current room's layer of id i_layer, when the room has it.
    void (*join_layer)(CInstance* instance);
    // Follows an instance's activation change on the current room's layers.
    void (*activation_changed)(CInstance* instance);
    // Microseconds between the starts of this frame and the previous one.
    int64_t (*delta_time)();
};

// The installed hooks; a null entry does nothing (layer_id -1, delta_time 0).
extern ObjectRoomHooks g_ObjectRoomHooks;
