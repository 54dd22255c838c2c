// graphics/vertex_builder.h: script vertex buffers: the entry table, the builder state, freezing,
// submission to the vertex batch or the device, and the typed native entries that compiled
// code calls with plain arguments.
#pragma once
#include <cstdint>
#include <vector>

struct VertexFormat;
struct VertexBuffer;

struct VertexBufferEntry {
    unsigned char* data = nullptr;   // vertex bytes (memory manager), none once frozen
    uint32_t capacity = 0;           // bytes in data
    uint32_t writeOffset = 0;        // where the next write goes
    uint32_t elementCounter = 0;     // elements of the current vertex written by the fast writers
    uint32_t elementCount = 0;       // elements in the format being built
    uint32_t writtenMask = 0;        // element bits of the current vertex written by the validating writers
    int32_t vertexCount = 0;         // complete vertices
    bool frozen = false;
    int buildingFormat = -1;         // format given to vertex_begin, -1 when not building
    int contentsFormat = -1;         // format of the finished contents, -1 when none
    VertexFormat* format = nullptr;  // the record being built, null when not building
    VertexBuffer* gpu = nullptr;     // device-side copy made by freezing
    bool bounded = false;            // frozen with float positions: low and high hold their box
    bool opaqueColours = false;      // frozen with every vertex colour's alpha 255 (or no colour)
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

// Default and smallest sizes of a new entry.
inline constexpr uint32_t kVertexBufferDefaultSize = 32768;
inline constexpr uint32_t kVertexBufferMinSize = 256;
// The largest size vertex_create_buffer_ext accepts (larger ones are refused, not allocated).
inline constexpr uint32_t kVertexBufferMaxSize = 256u << 20;

// The entry of a handle or null.
VertexBufferEntry* vertex_buffer_get(int handle);
// A new zero-filled entry of capacity bytes in the lowest empty slot; -1 when memory fails.
int vertex_buffer_new(uint32_t capacity);
// Frees an entry with its data and device copy; false when the handle names none.
bool vertex_buffer_delete(int handle);
// Slots in the entry table.
int vertex_buffer_table_capacity();

// vertex_begin: checks (reported through Error_Formatted) and starts a build.
void VertexBuilder_Begin(int handle, int format);
// vertex_end: checks (reported through Error_Formatted) and finishes a build.
void VertexBuilder_End(int handle);
// The positions of an entry's complete vertices, three floats each (z 0 for two-float positions),
// read from its bytes or, once frozen, from its device-side copy's; false when its format has no
// float position.
bool VertexBufferEntry_Positions(const VertexBufferEntry* entry, std::vector<float>& xyz);
// Uploads an ended entry to the device; on success the entry is frozen and its bytes move
// to the device-side copy.
void VertexBufferEntry_Freeze(VertexBufferEntry* entry);
// Draws an entry: frozen ones from the device, others copied into the batch (lists split
// into pieces that fit). Reports a missing contents format.
void VertexBuilder_Submit(VertexBufferEntry* entry, int kind, int64_t textureArgument);
// True when a submit of the entry draws nothing for lying outside the view: frozen triangles
// in a known box, under a program that places them by the matrices, the box outside the clip volume.
bool VertexBuilder_OutsideView(const VertexBufferEntry* entry, int kind);
// Grows an entry's data to capacity + capacity / 2 + extra bytes; false when memory fails.
bool VertexBuilder_Grow(VertexBufferEntry* entry, uint32_t extra);
// Where the next fast element of n bytes goes (advancing the builder), or null when the
// entry is not building or can't grow.
unsigned char* VertexBuilder_FastSlot(VertexBufferEntry* entry, uint32_t n);
// Deletes the device buffers of every entry (graphics shut-down); frozen entries keep their
// bytes on the device-side copy and are uploaded again when next submitted.
void ReleaseVertexUploads();
// Deletes every entry (shut-down).
void VertexBuilder_FreeAll();

// Typed native entries of compiled code.
void vertex_begin_native(int handle, int format);
void vertex_end_native(int handle);
void vertex_position_native(int handle, float x, float y);
void vertex_position_3d_native(int handle, float x, float y, float z);
void vertex_colour_native(int handle, int32_t colour, float alpha);
void vertex_argb_native(int handle, uint32_t argb);
void vertex_texcoord_native(int handle, float u, float v);
void vertex_normal_native(int handle, float x, float y, float z);
void vertex_float1_native(int handle, float a);
void vertex_float2_native(int handle, float a, float b);
void vertex_float3_native(int handle, float a, float b, float c);
void vertex_float4_native(int handle, float a, float b, float c, float d);
void vertex_ubyte4_native(int handle, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// The stored colour element: the low 24 bits of colour (red lowest) and alpha x 255 in the top byte.
uint32_t VertexBuilder_Colour(uint32_t colour, float alpha);
// The stored argb element: 0xAARRGGBB becomes 0xAABBGGRR.
inline uint32_t VertexBuilder_Argb(uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}
