// tests/support/batch_recorder.h: a vertex device whose batch keeps every textured-vertex
// allocation instead of drawing, for tests that check the quads 2D drawing writes.
#pragma once
#include "graphics/batch_vertex.h"

#include <vector>

// The vertices of each allocation since the recorder was installed, one run an allocation.
std::vector<std::vector<BatchVertexUV>>& BatchRecorder_Runs();
// Puts the recording batch over the current vertex device and forgets earlier runs (undo with
// VertexDevice_Install(nullptr)).
void BatchRecorder_Install();
