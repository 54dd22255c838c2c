// core/builtin_resources.h: the images that live inside the executable rather than in the game
// data: the particle shapes, the debug text's glyph sheet and the splash image, kept as one
// table of blobs {i32 count, count x {i32 size, i32 offset from the table start}, blobs}.
#pragma once
#include <cstdint>

// Number of resources in the engine's table and the sum of their sizes.
constexpr int32_t kBuiltinResourceCount = 18;
constexpr int32_t kBuiltinResourceTotal = 492932;
// Resource numbers: 1 + n is particle shape n (pixel ... snow), 15 the glyph sheet, 17 the
// splash image.
constexpr int32_t kResourceFirstShape = 1;
constexpr int32_t kResourceGlyphSheet = 15;
constexpr int32_t kResourceSplash = 17;

// The engine's table (built once, kept for the whole process).
const uint8_t* Resources_BuiltinTable();
// Registers a table and sums the sizes of its resources.
void Resources_SetTable(const uint8_t* table);
// The start of resource n, or null when n is not below the count (or no table is set).
const uint8_t* Resources_GetData(int32_t n);
// The size of resource n, or 0.
int32_t Resources_GetSize(int32_t n);
// The sum of the registered table's resource sizes.
int64_t Resources_TotalSize();
