// builtins/vector_builtins.h: the vector-sprite shape builtins: draw_shape, draw_shape_string
// and collision_shape.
#pragma once

// Registers the three builtins (with the sprite drawing builtins).
void RegisterVectorShapeBuiltins();
