// game/objects/obj_fire_fly/critter.h: what the fire fly and the butterfly share: the start of
// their flight and the steps of their drawing.
#pragma once
#include "scripts/level/level_effects.h"
#include "scripts/level/level_hold.h"

// The Create values both share: base height 0, the path (end action: restart), the bob, frame.
inline void Critter_StartFlight(QXObjectBase* self, QXObjectBase* other, double path, double speed, double absolute, double frame)
{
    Game_SetInstanceReal(self, iv::z, 0);
    Game_CallNumbers(bf::path_start, self, other, {path, speed, 1, absolute});
    Game_SetInstanceReal(self, iv::z_speed, 1);
    Game_SetInstanceReal(self, iv::z_extra, 0);
    Game_SetInstanceReal(self, iv::frame, frame);
}

// The translation to the critter's place, its bob included.
inline void Critter_ToPlace(QXObjectBase* self, QXObjectBase* other)
{
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other,
                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z) + Game_InstanceReal(self, iv::z_extra)});
}
// d3d_set_culling(on).
inline void Critter_Culling(QXObjectBase* self, QXObjectBase* other, double on) { Game_CallNumbers(bf::d3d_set_culling, self, other, {on}); }
