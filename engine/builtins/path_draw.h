// builtins/path_draw.h: a path drawn as one line strip in the draw colour, stepping along it
// every four pixels of its length.
#pragma once

struct CPath;

// With absolute set the path is drawn where it lies, offset by (x, y); otherwise its start lands
// on (x, y). A path shorter than two pixels draws nothing.
void DrawPath(const CPath* path, bool absolute, float x, float y);
