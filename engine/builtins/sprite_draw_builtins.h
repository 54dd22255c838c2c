// builtins/sprite_draw_builtins.h: draw_self, the draw_sprite and draw_background families.
#pragma once
#include <cstdint>

struct CInstance;

// The current room's size (the area of the tiled forms), installed by the rooms area.
extern void (*g_DrawRoomSize)(int32_t* width, int32_t* height);
// The instance draw_self is drawing (skeleton drawing uses its state), null otherwise.
extern CInstance* g_DrawCurrentInstance;

// Registers them; in version-2 data the background builtins draw sprites.
void RegisterSpriteDrawBuiltins(bool version2);

// Typed direct entries for compiled code: the arguments as plain numbers, the calling instance
// first; the frame is chosen, the sprite checked and drawn as by the builtins of the same name.
void draw_self_native(CInstance* self);
void draw_sprite_native(CInstance* self, double sprite, double frame, double x, double y);
void draw_sprite_ext_native(CInstance* self, double sprite, double frame, double x, double y, double xscale,
                            double yscale, double angle, double colour, double alpha);
void draw_sprite_part_native(CInstance* self, double sprite, double frame, double left, double top, double width,
                             double height, double x, double y);
