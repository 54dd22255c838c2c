// builtins/draw_builtins.h: the colour, draw-state and 2D primitive builtins.
#pragma once

// Registers them; version-2 data starts with a white draw colour.
void RegisterDrawBuiltins(bool version2);
