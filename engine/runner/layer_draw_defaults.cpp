// runner/layer_draw_defaults.cpp: the values layer drawing reads until the layer and tilemap
// builtins keep them: no forced draw depth, and the global tile mask at its start value.
#include "runner/layer_draw.h"

// No forced depth.
bool Layer_IsDrawDepthForced() { return false; }
int32_t Layer_GetForcedDepth() { return 0; }
// The start value.
uint32_t Tilemap_GetGlobalMask() { return 0x7FFFFFFF; }
