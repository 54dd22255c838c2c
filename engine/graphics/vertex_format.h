// graphics/vertex_format.h: vertex format records and their table. A user format's code has
// bit 0x1000000 set; the built-in batch formats 16, 24 and 36 (the code is the stride) have
// no record.
#pragma once
#include <cstdint>
#include <vector>

// Element types: sizes 4, 8, 12, 16 (floats), 4 (colour bytes, normalised), 4 (four bytes).
enum VertexElementType {
    kVertexFloat1 = 1,
    kVertexFloat2 = 2,
    kVertexFloat3 = 3,
    kVertexFloat4 = 4,
    kVertexColour = 5,
    kVertexUByte4 = 6,
};

// Element usages the engine interprets (custom elements may use 5 to 14).
enum VertexUsage {
    kUsagePosition = 1,
    kUsageColour = 2,
    kUsageNormal = 3,
    kUsageTexcoord = 4,
};

// The code bit of user formats.
inline constexpr int kVertexFormatUserBit = 0x1000000;

struct VertexElement {
    int offset;          // byte offset in the vertex
    int type;            // VertexElementType (other values count 0 bytes)
    int usage;           // VertexUsage or a custom usage
    uint32_t bit;        // this element's bit (1, 2, 4, ... in order of adding)
    // Device description, filled by VertexFormat_Finish.
    uint32_t glType;     // 0x1406 float or 0x1401 unsigned byte
    int components;      // 1 to 4
    bool normalised;     // colour bytes become 0..1
    int usageIndex;      // earlier elements with the same usage
};

struct VertexFormat {
    int code = 0;                      // 0x1000000 | counter once completed
    std::vector<VertexElement> elements;
    uint32_t mask = 0;                 // OR of the element bits
    int stride = 0;                    // sum of the element sizes
    uint32_t usages = 0;               // OR of 1 << usage
    VertexFormat* nextInBucket = nullptr;
};

// Byte size of an element type (0 outside 1..6).
int VertexFormat_TypeSize(int type);
// Appends an element after the ones before it.
void VertexFormat_AddElement(VertexFormat* format, int type, int usage, uint32_t bit);
// Builds the device description of every element (types, components, usage indices).
void VertexFormat_Finish(VertexFormat* format);
// Gives a new format its code, finishes it and enters it in the table; returns the code.
int VertexFormat_Complete(VertexFormat* format);
// The record of a code, or null (the last answer is cached).
VertexFormat* VertexFormat_Find(int code);
// Removes a format from the table and frees it.
void VertexFormat_Delete(VertexFormat* format);
// Frees every format (shut-down); codes are not reused afterwards.
void VertexFormat_FreeAll();
// Bytes per vertex of a code: the code itself for 16, 24 and 36, a user format's stride,
// else 0 (nothing can be drawn with it) after writing "Invalid vertex format: 0x%x\n" to the
// output console.
int VertexFormat_StrideOf(int code);
// Reverses the byte order of every 4-byte word of the elements (types 1 to 6) of count vertices
// of data from byte start on (vertex data moved between buffers of the two byte orders). With
// a data size above 0 the vertices are cut to those that fit, or with wrap every byte position
// is taken modulo the size.
void VertexFormat_SwapBytes(const VertexFormat* format, uint8_t* data, int count, int start, int dataSize, bool wrap);

// The format being built by the vertex_format_* builtins.
// Starts one; false when another is still being built.
bool VertexFormat_BuildBegin();
// Adds an element to the format being built: 0, -1 when none is being built, -2 when the
// element bit has run out after 32 elements (checked only when limited).
int VertexFormat_BuildAdd(int type, int usage, bool limited);
// Completes the format being built and returns its code; -1 when none is being built.
int VertexFormat_BuildEnd();
