// tests/support/scene_support.h: what the 3D scene tests on a real context share: the camera at
// z -100 looking at the origin, a frozen quad of one colour, and the SHDR chunk of a data file
// the writer builds, read into the shader table.
#pragma once
#include "datafile/writer.h"

#include <cstdint>
#include <vector>

// A camera at z -100 looking at the origin (y up), 60 degrees high, near 1, far 1000, applied.
void Scene_LookAtOrigin(float aspect);
// A frozen vertex buffer of one quad from (x1, y1) to (x2, y2) at depth z in a colour (alpha 1),
// of a position, colour and texture-coordinate format (the coordinates 0.5, 0.5); its handle.
int Scene_FrozenQuad(float x1, float y1, float x2, float y2, float z, int colour);
// Builds the writer's data file into file (kept by the caller while shaders use it) and reads its
// SHDR chunk; false when the build fails.
bool Scene_LoadShaders(datafile::Writer& w, std::vector<uint8_t>& file);
