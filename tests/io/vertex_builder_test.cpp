// tests/io/vertex_builder_test.cpp: the vertex builder against a recording vertex device:
// growth, the validating and fast writer forms, the element byte layouts, submission in
// batch-sized pieces, freezing and lost device buffers, and the buffer conversions.
#include "builtin_fixture.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_device.h"
#include "io/buffer.h"
#include "io/buffer_table.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared log of the device calls, in call order, which tests compare as a whole list. It is
// global, so a test clears it before each stretch it wants to look at alone.
std::vector<std::string> g_device;
// Every batch request gets this same memory, so a later piece overwrites an earlier one. The size
// is 16384 vertices of 36 bytes.
alignas(16) unsigned char g_batch[589824];
// Counted up before use, so the first device value is 1 and no buffer gets 0. The fixture doesn't
// reset it, so expectations must not depend on the exact value.
uintptr_t g_names = 0;

// Logs the primitive kind and vertex count and ignores the other arguments. The count isn't
// checked against the size of g_batch: the code under test has to keep its pieces within it.
void* Rec_BatchAlloc(int kind, void*, int, int count)
{
    g_device.push_back("batch " + std::to_string(kind) + " " + std::to_string(count));
    return g_batch;
}
void Rec_Flush() {}
bool Rec_Create(VertexBuffer* vb)
{
    vb->device = ++g_names;
    g_device.push_back("create");
    return true;
}
// Only the byte count is kept, so a test can see that an upload happened and how large it was, but
// not what it held.
void Rec_Upload(VertexBuffer*, const void*, size_t n) { g_device.push_back("upload " + std::to_string(n)); }
void Rec_Draw(VertexBuffer*, int kind, int first, int count, void*)
{
    g_device.push_back("draw " + std::to_string(kind) + " " + std::to_string(first) + " " + std::to_string(count));
}
void Rec_Delete(VertexBuffer*) { g_device.push_back("delete"); }
void* Rec_Texture(int64_t) { return nullptr; }

class VertexBuilder : public BuiltinTest {
protected:
    VertexBuilder()
    {
        // Static because the table's address is handed to the installer and is used long after
        // this constructor has returned.
        static const VertexDevice device = {Rec_BatchAlloc, Rec_Flush,  Rec_Create, Rec_Upload,
                                            Rec_Draw,       Rec_Delete, Rec_Texture};
        VertexDevice_Install(&device);
        g_device.clear();
    }
    ~VertexBuilder() override
    {
        // The writer mode outlives a test, and FastFormsNeverWritePastTheirData ends with the fast
        // forms still on, so it is put back here for the next one.
        SetVertexWriterMode(true);
        // Entries are freed before the device is taken away, so a device call made while freeing
        // still reaches the recorder.
        VertexBuilder_FreeAll();
        VertexDevice_Install(nullptr);
        buffer_free_all();
    }
    // A new format from the given vertex_format_add_* builtins.
    int Format(std::initializer_list<const char*> adds)
    {
        // A format is built up between begin and end with no id of its own to pass, so two can't
        // be built interleaved. The order of the list sets the order of the elements in a vertex.
        Call("vertex_format_begin");
        for (const char* add : adds)
            Call(add);
        return int(Numeric("vertex_format_end"));
    }
    // Position 12 bytes, colour 4, texture coordinate 8: the colour lies at offset 12 and the
    // coordinate at 16.
    int Format24() { return Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_textcoord"}); }
    int Format36()
    {
        // Position 12 bytes, normal 12, colour 4, texture coordinate 8, 36 in all. The growth and
        // batch figures in the tests rest on this stride.
        return Format({"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_colour",
                       "vertex_format_add_textcoord"});
    }
    // One whole vertex of Format36 through the validating writers.
    void Vertex36(int vb)
    {
        Call("vertex_position_3d", vb, 1, 2, 3);
        Call("vertex_normal", vb, 0, 0, 1);
        Call("vertex_colour", vb, 0xFFFFFF, 1);
        Call("vertex_texcoord", vb, 0.5, 0.5);
    }
    // Looked up afresh on each use: a deleted id gives null, and the data pointer changes when a
    // buffer is frozen.
    VertexBufferEntry* Entry(int vb) { return vertex_buffer_get(vb); }
};

TEST_F(VertexBuilder, DataGrowsByHalfPlusOneVertex)
{
    int f = Format36();
    // Ten bytes are asked for, but the buffer reports 256, so small requests are raised to that
    // minimum.
    int vb = int(Numeric("vertex_create_buffer_ext", 10));
    EXPECT_EQ(Numeric("vertex_get_buffer_size", vb), 256);
    EXPECT_EQ(Numeric("vertex_get_number", vb), 0);
    Call("vertex_begin", vb, f);
    // Seven vertices take 7 * 36 = 252 bytes, which still fit in 256.
    for (int i = 0; i < 7; ++i)
        Vertex36(vb);
    EXPECT_EQ(Numeric("vertex_get_buffer_size", vb), 256);
    Vertex36(vb);  // write offset 252
    // The eighth vertex would end at 288, so the data grows by half its size plus one stride, to
    // 420.
    EXPECT_EQ(Numeric("vertex_get_buffer_size", vb), 256 + 128 + 36);
    Call("vertex_end", vb);
    EXPECT_EQ(Numeric("vertex_get_number", vb), 8);
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(VertexBuilder, ValidatingWritersPlaceElementsInAnyOrder)
{
    int f = Format24();
    int vb = int(Numeric("vertex_create_buffer"));
    Call("vertex_begin", vb, f);
    // The last element of the format is written first. It must land at its own offset, 16, and not
    // at the start of the vertex.
    EXPECT_EQ(Numeric("vertex_texcoord", vb, 0.25, 0.75), 0);
    Call("vertex_colour", vb, 0x0000FF, 1);
    Call("vertex_position_3d", vb, 1, 2, 3);
    // The vertex counts as soon as its third and last element is in, before vertex_end.
    EXPECT_EQ(Numeric("vertex_get_number", vb), 1);
    const unsigned char* d = Entry(vb)->data;
    float pos[3], uv[2];
    std::memcpy(pos, d, 12);
    std::memcpy(uv, d + 16, 8);
    EXPECT_EQ(pos[2], 3.0f);
    EXPECT_EQ(uv[1], 0.75f);
    // Colours carry red in the low byte, so 0x0000FF is stored as red, green, blue, alpha.
    const unsigned char red[] = {0xFF, 0x00, 0x00, 0xFF};
    EXPECT_EQ(std::memcmp(d + 12, red, 4), 0);

    // The first of these opens the second vertex. The next one is refused because that vertex
    // still lacks its position and coordinate.
    Call("vertex_colour", vb, 0, 1);
    Call("vertex_colour", vb, 0, 1);
    EXPECT_TRUE(errors_.Contains("VERTEX BUILDER: element already written, must write the whole vertex first"));
    errors_.Clear();
    Call("vertex_normal", vb, 0, 0, 1);
    EXPECT_TRUE(errors_.Contains("VERTEX BUILDER: Vertex format does not contain selected type."));
    errors_.Clear();
    Call("vertex_end", vb);  // the second vertex has only its colour
    EXPECT_TRUE(errors_.Contains("Must finish writing vertex before end."));
    EXPECT_EQ(Entry(vb)->buildingFormat, f);  // still building
    // The refused vertex_end lost nothing: supplying the two missing elements completes the
    // vertex, and the second vertex_end then succeeds.
    Call("vertex_position_3d", vb, 0, 0, 0);
    Call("vertex_texcoord", vb, 0, 0);
    Call("vertex_end", vb);
    EXPECT_EQ(Entry(vb)->contentsFormat, f);
    EXPECT_EQ(Numeric("vertex_get_number", vb), 2);
}

TEST_F(VertexBuilder, ColourAndArgbByteLayouts)
{
    int f = Format({"vertex_format_add_colour"});
    int vb = int(Numeric("vertex_create_buffer"));
    Call("vertex_begin", vb, f);
    Call("vertex_colour", vb, 0x0000FF, 1.5);  // alpha clamped to 255
    Call("vertex_colour", vb, 0x00FF00, -0.2);  // and to 0
    // The packed form has alpha in its top byte and red below it, so 0x80FF0000 is stored as FF 00
    // 00 80.
    Call("vertex_argb", vb, double(0x80FF0000u));
    vertex_colour_native(vb, 0xFF0000, 0.5f);
    // Four vertices of four bytes each. In the last, 0xFF0000 is blue, and alpha 0.5 * 255 = 127.5
    // is cut to 127, not rounded up.
    const unsigned char want[] = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0x80, 0, 0, 0xFF, 127};
    EXPECT_EQ(std::memcmp(Entry(vb)->data, want, sizeof want), 0);
}

TEST_F(VertexBuilder, LargeListsAreSubmittedInPieces)
{
    int f = Format36();
    int vb = int(Numeric("vertex_create_buffer"));
    vertex_begin_native(vb, f);
    for (int i = 0; i < 20000; ++i) {
        // The x coordinate carries the vertex's index, so the batch memory can show which vertex a
        // piece begins with.
        vertex_position_3d_native(vb, float(i), 0, 0);
        vertex_normal_native(vb, 0, 0, 1);
        vertex_colour_native(vb, 0xFFFFFF, 1);
        vertex_texcoord_native(vb, 0, 0);
    }
    vertex_end_native(vb);
    EXPECT_EQ(Numeric("vertex_get_number", vb), 20000);
    EXPECT_EQ(Numeric("vertex_submit", vb, 4, -1), -1);
    // 16384 vertices would just fill the batch, but that is no multiple of three. Pieces stop at
    // 16383 so that no triangle is cut in two, and 20000 - 16383 leaves 3617.
    EXPECT_EQ(g_device, (std::vector<std::string>{"batch 4 16383", "batch 4 3617"}));
    float x;
    // Both pieces went to the same memory, so what is left at its start is the first vertex of the
    // second piece.
    std::memcpy(&x, g_batch, 4);
    EXPECT_EQ(x, 16383.0f);  // the second piece starts where the first ended
    g_device.clear();
    // The strip is too long for one batch, so nothing is sent, and no error is raised either.
    Call("vertex_submit", vb, 5, -1);  // strips can't be split
    EXPECT_TRUE(g_device.empty());
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(VertexBuilder, FreezeAndLostDeviceBuffers)
{
    int f = Format24();
    int vb = int(Numeric("vertex_create_buffer"));
    Call("vertex_begin", vb, f);
    Call("vertex_position_3d", vb, 0, 0, 0);
    Call("vertex_colour", vb, 0, 1);
    Call("vertex_texcoord", vb, 0, 0);
    Call("vertex_freeze", vb);
    EXPECT_TRUE(errors_.Contains("vertex_freeze: must end the vertex builder first"));
    Call("vertex_end", vb);
    // After the freeze the entry's own data pointer is null, so later tests of the contents have
    // to go through the device log.
    EXPECT_EQ(Numeric("vertex_freeze", vb), -1);
    EXPECT_TRUE(Entry(vb)->frozen);
    EXPECT_EQ(Entry(vb)->data, nullptr);
    Call("vertex_submit", vb, 4, -1);
    EXPECT_EQ(g_device, (std::vector<std::string>{"create", "upload 24", "draw 4 0 1"}));
    errors_.Clear();
    // Kind 6 is refused with an error, while kind 4 was drawn from the same frozen buffer.
    Call("vertex_submit", vb, 6, -1);
    EXPECT_TRUE(errors_.Contains("vertex_submit: Primitive type error."));

    g_device.clear();
    // Drops the device buffer but not the entry. The next submit has to create and upload again
    // before it can draw, which is the order the log must show.
    ReleaseVertexUploads();
    Call("vertex_submit", vb, 4, -1);  // made again from the kept bytes
    EXPECT_EQ(g_device, (std::vector<std::string>{"delete", "create", "upload 24", "draw 4 0 1"}));
    EXPECT_EQ(Numeric("vertex_delete_buffer", vb), -1);
    EXPECT_EQ(Entry(vb), nullptr);

    VertexDevice_Install(nullptr);  // no device buffers: the entry stays unfrozen
    int other = int(Numeric("vertex_create_buffer"));
    Call("vertex_begin", other, f);
    Call("vertex_end", other);
    Call("vertex_freeze", other);
    EXPECT_FALSE(Entry(other)->frozen);
}

// A frozen buffer's colours count as opaque only when every vertex's alpha is 255; a format
// without a colour counts as opaque (the attribute's alpha is 1).
TEST_F(VertexBuilder, FrozenColoursOpaqueOnlyWhenEveryAlphaIsWhole)
{
    const struct {
        int format;
        // Alpha of the second vertex; the first is always 1, so this one alone decides the result.
        // 0.999 * 255 is about 254.7, cut to 254, the nearest miss.
        double secondAlpha;
        bool opaque;
    } cases[] = {{Format24(), 1, true}, {Format24(), 0.999, false}, {Format({"vertex_format_add_position_3d"}), 1, true}};
    for (const auto& c : cases) {
        const int vb = int(Numeric("vertex_create_buffer"));
        Call("vertex_begin", vb, c.format);
        for (double alpha : {1.0, c.secondAlpha}) {
            Call("vertex_position_3d", vb, alpha, 0, 0);
            // The third format has only a position, and the validating writers raise an error for
            // an element the format lacks.
            if (c.format != cases[2].format) {
                Call("vertex_colour", vb, 0xFFFFFF, alpha);
                Call("vertex_texcoord", vb, 0, 0);
            }
        }
        Call("vertex_end", vb);
        Call("vertex_freeze", vb);
        ASSERT_TRUE(Entry(vb)->frozen);
        EXPECT_EQ(Entry(vb)->opaqueColours, c.opaque) << c.secondAlpha;
    }
}

TEST_F(VertexBuilder, ReleaseModeSwapsInTheFastForms)
{
    int f = Format24();
    int vb = int(Numeric("vertex_create_buffer"));
    SetVertexWriterMode(false);
    Call("vertex_begin", vb, f);
    // Fast forms append at the write offset without looking at the format: two coordinates of 8
    // bytes give 16, though the vertex is 24 bytes and starts with a position.
    Call("vertex_texcoord", vb, 1, 1);  // call order, not format order
    // The validating form returns 0 here and the fast one undefined, which shows which of them the
    // name now reaches.
    EXPECT_EQ(Call("vertex_texcoord", vb, 1, 1).v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(Entry(vb)->writeOffset, 16u);
    Call("vertex_submit", vb, 4, -1);  // never ended
    EXPECT_TRUE(errors_.Contains("vertex_submit: vertex format invalid"));
    SetVertexWriterMode(true);
    errors_.Clear();
    // The same unended buffer is submitted again; only the mode differs, and with it the error
    // given.
    Call("vertex_submit", vb, 4, -1);
    EXPECT_TRUE(errors_.Contains("vertex_submit: Must finish with vertex_end() before submitting."));
}

TEST_F(VertexBuilder, FastFormsNeverWritePastTheirData)
{
    int f = Format({"vertex_format_add_position"});  // 8-byte vertices
    int vb = int(Numeric("vertex_create_buffer_ext", 0));
    SetVertexWriterMode(false);
    Call("vertex_begin", vb, f);
    // Growth has to follow the bytes really written, 100 * 16 = 1600, since allowing for one
    // 8-byte stride per call would fall short.
    for (int i = 0; i < 100; ++i)
        Call("vertex_float4", vb, 1, 2, 3, 4);  // 16 bytes each, twice the stride
    EXPECT_GE(Entry(vb)->capacity, Entry(vb)->writeOffset);
    EXPECT_EQ(Entry(vb)->writeOffset, 1600u);
    Call("vertex_end", vb);
    Call("vertex_float4", vb, 1, 2, 3, 4);  // not building: nothing
    vertex_float4_native(vb, 1, 2, 3, 4);
    EXPECT_EQ(Entry(vb)->writeOffset, 1600u);
    int empty = int(Numeric("vertex_create_buffer"));
    Call("vertex_delete_buffer", empty);
    vertex_position_native(empty, 1, 2);  // an empty slot
    vertex_position_native(-5, 1, 2);     // outside the table
    Call("vertex_freeze", vb);            // fast freeze, then writes into the frozen entry
    vertex_position_native(vb, 1, 2);
    // Ids without a buffer are passed over silently in fast mode, as the error count below
    // confirms.
    Call("vertex_freeze", 999);
    Call("vertex_submit", 999, 4, -1);
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(VertexBuilder, FastFormsWriteTheValidatingFormsBytes)
{
    // Every writer in format order, with plain numbers (the straight path, edge values included)
    // and with other kinds the argument readers convert (int32, int64, bool).
    RValue i32 = {{0.0}, 0, VALUE_INT32}, i64 = {{0.0}, 0, VALUE_INT64}, yes = {{1.0}, 0, VALUE_BOOL};
    i32.v32 = -7;
    // Wider than 32 bits, so the writers that take it have to narrow it, and both forms must do so
    // alike.
    i64.v64 = 0x1FF00FF80LL;
    // Writes the same two vertices in the given mode and returns a copy of the bytes. The mode is
    // set before vertex_begin and put back before returning, so the two runs don't affect each
    // other.
    auto write = [&](bool validating) {
        const int fmt = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_normal",
                                "vertex_format_add_textcoord"});
        const int vb = int(Numeric("vertex_create_buffer"));
        SetVertexWriterMode(validating);
        Call("vertex_begin", vb, fmt);
        // 1e300 is beyond the range of a float; like the NaN, the negative zero and the large
        // coordinate below, it checks that both forms convert edge values the same way.
        Call("vertex_position_3d", vb, 1.5, -2.25, 1e300);
        Call("vertex_colour", vb, 0x123456, 0.5);
        Call("vertex_normal", vb, std::nan(""), -0.0, 3);
        Call("vertex_texcoord", vb, 0.25, 4294967296.5);
        Call("vertex_position_3d", vb, i32, i64, yes);
        Call("vertex_argb", vb, i64);
        Call("vertex_normal", vb, i64, i32, yes);
        Call("vertex_texcoord", vb, yes, i32);
        Call("vertex_end", vb);
        SetVertexWriterMode(true);
        const VertexBufferEntry* e = Entry(vb);
        return std::vector<unsigned char>(e->data, e->data + e->writeOffset);
    };
    const std::vector<unsigned char> checked = write(true), fast = write(false);
    EXPECT_EQ(checked.size(), 2u * 36u);
    // Compared as bytes, not floats: a NaN never equals itself, and -0.0 would pass for 0.0.
    EXPECT_EQ(fast, checked);
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(VertexBuilder, ConversionsToAndFromBuffers)
{
    int f = Format24();
    int vb = int(Numeric("vertex_create_buffer"));
    Call("vertex_begin", vb, f);
    for (int i = 0; i < 3; ++i) {
        Call("vertex_position_3d", vb, i, 0, 0);
        Call("vertex_colour", vb, 0, 1);
        Call("vertex_texcoord", vb, 0, 0);
    }
    Call("vertex_end", vb);
    // Ten vertices are asked for from vertex 1, but only two are left, so the count is cut down to
    // 2 * 24 = 48 bytes without an error.
    int b = int(Numeric("buffer_create_from_vertex_buffer_ext", vb, buffer_grow, 1, 1, 10));
    ASSERT_GE(b, 0);
    EXPECT_EQ(Numeric("buffer_get_size", b), 48);  // vertices 1 and 2
    EXPECT_EQ(Numeric("buffer_peek", b, 0, buffer_f32), 1.0);
    int back = int(Numeric("vertex_create_buffer_from_buffer", b, f));
    EXPECT_EQ(Numeric("vertex_get_number", back), 2);
    EXPECT_EQ(Numeric("vertex_get_buffer_size", back), 256);
    int dst = int(Numeric("buffer_create", 8, buffer_grow, 1));
    // Only vertex 2 remains of the five asked for. Its 24 bytes go in at offset 4, so the 8-byte
    // buffer grows to 28.
    Call("buffer_copy_from_vertex_buffer", vb, 2, 5, dst, 4);
    EXPECT_EQ(Numeric("buffer_get_size", dst), 28);
    EXPECT_EQ(Numeric("buffer_peek", dst, 4, buffer_f32), 2.0);
    EXPECT_EQ(errors_.count(), 0u);

    struct Case {
        int start, count;
        const char* message;
    } cases[] = {
        {0, 0, "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {3, 1, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
    };
    for (const Case& c : cases) {
        errors_.Clear();
        EXPECT_EQ(Numeric("buffer_create_from_vertex_buffer_ext", vb, buffer_grow, 1, c.start, c.count), -1);
        EXPECT_TRUE(errors_.Contains(c.message)) << c.message;
    }
    errors_.Clear();
    EXPECT_EQ(Numeric("buffer_create_from_vertex_buffer", 999, buffer_grow, 1), -1);
    EXPECT_TRUE(errors_.Contains("buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."));
    errors_.Clear();
    EXPECT_EQ(Numeric("vertex_create_buffer_from_buffer", 999, f), -1);
    EXPECT_TRUE(errors_.Contains("vertex_create_buffer_from_buffer: specified buffer doesn't exists"));
}

}  // namespace

// A size beyond what any vertex data needs (or a negative one) is refused, not allocated.
TEST_F(VertexBuilder, HugeOrNegativeSizesAreRefused)
{
    // 268435457 is one byte over the limit, and 4294967295 would turn into -1 if it were squeezed
    // into 32 signed bits. Each must give -1 and the message with the allowed range.
    for (const double size : {4294967295.0, 1e12, -1.0, 268435457.0}) {
        errors_.Clear();
        EXPECT_EQ(Numeric("vertex_create_buffer_ext", size), -1) << size;
        EXPECT_TRUE(errors_.Contains("vertex_create_buffer_ext: size must be 0 to 268435456 bytes")) << size;
    }
}
