// runner/layer_builtins.h: registration of the layer, element, tilemap and tile builtins.
#pragma once

// Registers the 153 layer builtins in their fixed order (the last run of the "Tavo.." area).
void RegisterLayerBuiltins();
