// builtins/result_array.h: the one-row array results that many builtin families return (matrix,
// 3D, GPU-state, texture, tile and skeleton builtins), and the texture value they pass around.
#pragma once
#include <cstdint>

struct RValue;

// Makes result a new array value of one row of count number cells, given as doubles.
void ResultArrayFromReals(RValue* result, int count, ...);
// The same from count pairs of (double number, const char* text): a cell whose text is given
// holds a copy of the text as a string, else the number.
void ResultArrayFromValues(RValue* result, int count, ...);

// A texture value: a ptr naming a texture-page entry, or a texture id (a small integer, -1 for
// none). Makes result the value.
void TextureValue_Set(RValue* result, const void* pageEntryOrId);
// True when a texture value's pointer is a texture id rather than a page entry: -1, or not
// above the number of texture ids.
bool TextureValue_IsId(int64_t value, int64_t textureIdCount);
