// builtins/draw_builtins.h: the colour, draw-state and 2D primitive builtins.
#pragma once
#include <cstdint>

// Registers them; version-2 data starts with a white draw colour.
void RegisterDrawBuiltins(bool version2);

// Typed direct entries that compiled code calls without the dispatcher: the component getters
// (remainder and quotient truncating toward zero) and draw_set_blend_mode.
int32_t colour_get_red(int32_t colour);
int32_t colour_get_green(int32_t colour);
int32_t colour_get_blue(int32_t colour);
void draw_set_blend_mode_native(int32_t mode);
