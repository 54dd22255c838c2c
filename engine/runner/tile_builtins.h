// runner/tile_builtins.h: adding, finding, changing and deleting the legacy tiles of the current
// room, one by id or every tile of a depth.
#pragma once

// Registers the tile_* and tile_layer_* builtins.
void RegisterTileBuiltins();
