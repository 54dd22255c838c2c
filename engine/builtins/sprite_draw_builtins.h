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
