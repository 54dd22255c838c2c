// builtins/result_array.h: the one-row array results that many builtin families return (matrix,
// 3D, GPU-state, texture, tile and skeleton builtins), and the texture value they pass around.
#pragma once
#include <cstdint>

struct RValue;

// Makes result a new array value of one row of count number cells, given as doubles.
void ResultArrayFromReals(RValue* result, int count, ...);
// Makes result a new array value of the 16 elements of a matrix, in order.
void ResultArrayFromMatrix(RValue* result, const float* m);
// The same from count pairs of (double number, const char* text): a cell whose text is given
// holds a copy of the text as a string, else the number.
void ResultArrayFromValues(RValue* result, int count, ...);

// A texture value: a ptr naming a texture-page entry, or a texture id (a small integer, -1 for
// none). Makes result the value.
void TextureValue_Set(RValue* result, const void* pageEntryOrId);
// True when a texture value's pointer is a texture id rather than a page entry: -1, or not
// above the number of texture ids.
bool TextureValue_IsId(int64_t value, int64_t textureIdCount);

struct QXTPageEntry;
// What a texture argument names: its texture id (-1 for none) and, for a page entry, the entry.
// A pointer is taken for a page entry only when it lies in a registered entry range
// (graphics/texture_table.h); any other value names no texture.
int32_t TextureValue_Resolve(const RValue* args, int pos, const QXTPageEntry** entry);
