// tests/io/buffer_builtins_test.cpp: the buffer table through the builtins: handle reuse and
// table growth, argument errors and their texts, files, compression, and deletion of a
// buffer in use.
#include "builtin_fixture.h"
#include "io/buffer.h"
#include "io/buffer_table.h"

#include <cstring>
#include <filesystem>

namespace {

// Buffers live in a table shared by all tests, so each test empties it; several of them count on
// the first handle being 0.
class BufferBuiltins : public BuiltinTest {
protected:
    ~BufferBuiltins() override { buffer_free_all(); }
};

TEST_F(BufferBuiltins, HandlesAreReusedAndTheTableDoubles)
{
    // The exact handles below hold only if the table starts empty.
    buffer_free_all();
    EXPECT_EQ(Numeric("buffer_create", 8, buffer_fixed, 1), 0);
    // The capacity is read, not assumed, so the test still holds if the starting size is above 32.
    int capacity = buffer_table_capacity();
    EXPECT_GE(capacity, 32);
    Call("buffer_delete", 0);
    EXPECT_FALSE(Call("buffer_exists", 0).v.val);
    EXPECT_EQ(Numeric("buffer_create", 8, buffer_grow, 1), 0);  // the lowest empty slot again
    // Fills every slot that is left. With a capacity of 32 the handles run from 1 to 31, the next
    // buffer gets 32, and the table becomes 64.
    for (int i = 1; i < capacity; ++i)
        EXPECT_EQ(Numeric("buffer_create", 1, buffer_fixed, 1), i);
    EXPECT_EQ(buffer_table_capacity(), capacity);
    EXPECT_EQ(Numeric("buffer_create", 1, buffer_fixed, 1), capacity);  // one more live buffer
    EXPECT_EQ(buffer_table_capacity(), capacity * 2);
    EXPECT_EQ(errors_.count(), 0u);
}

// A refused creation returns -1 and leaves slot 0 empty, so bad arguments use up no handle.
TEST_F(BufferBuiltins, CreationErrorsLeaveTheTableAlone)
{
    struct Case {
        int size, kind, alignment;
        const char* message;
    } cases[] = {
        {8, buffer_network, 1,
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
        {0, buffer_fixed, 1, "buffer_create: Illegal size 0"},
        {8, buffer_fixed, 2048, "buffer_create: Illegal alignment size 2048"},
    };
    for (const Case& c : cases) {
        errors_.Clear();
        EXPECT_EQ(Numeric("buffer_create", c.size, c.kind, c.alignment), -1);
        EXPECT_TRUE(errors_.Contains(c.message)) << c.message;
        EXPECT_EQ(buffer_get(0), nullptr);
    }
}

// Some builtins answer a bad handle quietly and others report it; the error count of zero in the
// middle separates the two groups.
TEST_F(BufferBuiltins, QuietQueriesAndHandleErrors)
{
    int b = int(Numeric("buffer_create", 4, buffer_wrap, 4));
    Val ptr;
    // A pointer to the buffer is not accepted in place of its numeric handle, even though the
    // buffer exists.
    rvalue_set_ptr(&ptr.v, buffer_get(b), false);
    EXPECT_EQ(Numeric("buffer_get_type", ptr), -1);
    EXPECT_EQ(Numeric("buffer_get_type", b), buffer_wrap);
    EXPECT_EQ(Numeric("buffer_get_alignment", b), 4);
    EXPECT_FALSE(Call("buffer_exists", -1).v.val);
    EXPECT_TRUE(Call("buffer_exists", "0").v.val);  // a string naming the handle
    EXPECT_EQ(errors_.count(), 0u);

    EXPECT_EQ(Numeric("buffer_write", 99, buffer_u8, 1), -1);
    EXPECT_TRUE(errors_.Contains("Illegal Buffer Index 99"));
    errors_.Clear();
    // Copying within one buffer is refused by handle, whatever the ranges.
    Call("buffer_copy", b, 0, 4, b, 0);
    EXPECT_TRUE(errors_.Contains("Source and Destination buffers can't be the same"));
    Call("buffer_delete", 12345);  // silent
    EXPECT_EQ(Numeric("buffer_compress", 12345, 0, -1), -1);
    EXPECT_TRUE(errors_.Contains("Error in buffer_compress(): Illegal Buffer Index"));
}

// Two kinds of overrun differ: a read past the end reports an error and gives 0, while a peek
// gives undefined.
TEST_F(BufferBuiltins, ReadingPastTheEndIsReportedAndGivesZero)
{
    int b = int(Numeric("buffer_create", 6, buffer_fixed, 1));
    // From position 4 only two of the six bytes remain, and a u32 needs four.
    Call("buffer_seek", b, buffer_seek_start, 4);
    EXPECT_EQ(Numeric("buffer_read", b, buffer_u32), 0);
    EXPECT_TRUE(errors_.Contains("Attempting to read from outside the buffer, returning 0"));
    errors_.Clear();
    EXPECT_EQ(Numeric("buffer_read", b, buffer_f16), 0);  // refused type: silent
    EXPECT_EQ(errors_.count(), 0u);
    // A u16 at offset 5 needs bytes 5 and 6, but the last byte is 5.
    Val peek = Call("buffer_peek", b, 5, buffer_u16);
    EXPECT_EQ(peek.v.kind, VALUE_UNDEFINED);
}

// The use count guards the memory: while it is above zero, neither delete nor resize may touch the
// buffer, and both messages quote the count.
TEST_F(BufferBuiltins, InUseBuffersAreNeitherDeletedNorResized)
{
    int b = int(Numeric("buffer_create", 8, buffer_grow, 1));
    buffer_get(b)->AddUse();
    buffer_get(b)->AddUse();
    Call("buffer_delete", b);
    EXPECT_TRUE(errors_.Contains("Cannot delete buffer, it's in use by 2 others"));
    Call("buffer_resize", b, 64);
    EXPECT_TRUE(errors_.Contains("Cannot resize buffer, it's in use by 2 others"));
    ASSERT_NE(buffer_get(b), nullptr);
    EXPECT_EQ(buffer_get(b)->m_Size, 8);
    // Each AddUse needs its own ReleaseUse; after the second the count is back to zero and the
    // delete goes through.
    buffer_get(b)->ReleaseUse();
    buffer_get(b)->ReleaseUse();
    Call("buffer_delete", b);
    EXPECT_EQ(buffer_get(b), nullptr);
}

// A round trip through compression brings back the size and bytes, but the new buffer is always
// fixed with alignment 1.
TEST_F(BufferBuiltins, DecompressGivesAFixedBuffer)
{
    int src = int(Numeric("buffer_create", 100000, buffer_fixed, 1));
    Call("buffer_fill", src, 0, buffer_u8, 42, 100000);
    int packed = int(Numeric("buffer_compress", src, 0, -1));
    ASSERT_GE(packed, 0);
    int plain = int(Numeric("buffer_decompress", packed));
    ASSERT_GE(plain, 0);
    EXPECT_EQ(Numeric("buffer_get_size", plain), 100000);
    EXPECT_EQ(Numeric("buffer_get_type", plain), buffer_fixed);
    EXPECT_EQ(Numeric("buffer_get_alignment", plain), 1);
    // Equal digests stand in for comparing all 100000 bytes; MD5 as hex text is 32 characters.
    Val a = Call("buffer_md5", plain, 0, -1), b = Call("buffer_md5", src, 0, -1);
    EXPECT_EQ(StringOf(&a.v), StringOf(&b.v));
    EXPECT_EQ(StringOf(&a.v).size(), 32u);
    // A zlib header read as a big-endian 16-bit number must divide by 31. Two bytes of 42 make
    // 10794, which leaves 6, so the data is refused.
    EXPECT_EQ(Numeric("buffer_decompress", src), -1);  // not a zlib stream
}

class BufferFiles : public BuiltinTest {
protected:
    ~BufferFiles() override { buffer_free_all(); }
};

// Files are written to the save folder, and loads also find files packaged with the program.
TEST_F(BufferFiles, SaveLoadAndDecode)
{
    int b = int(Numeric("buffer_create", 4, buffer_grow, 1));
    // Forty single bytes outgrow the initial four; 64 is the first doubling of 4 that holds them
    // (8, 16, 32, 64).
    for (int i = 0; i < 40; ++i)
        Call("buffer_write", b, buffer_u8, i);
    EXPECT_EQ(Numeric("buffer_get_size", b), 64);
    Call("buffer_save", b, "dir/grown.bin");
    EXPECT_EQ(std::filesystem::file_size(Save("dir/grown.bin")), 64u);  // the whole size

    int loaded = int(Numeric("buffer_load", "dir/grown.bin"));
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Numeric("buffer_get_size", loaded), 64);
    EXPECT_EQ(Numeric("buffer_peek", loaded, 39, buffer_u8), 39);

    Put(Program("packaged.bin"), "PACK");  // found among the packaged files
    int packaged = int(Numeric("buffer_load", "packaged.bin"));
    EXPECT_EQ(Numeric("buffer_get_size", packaged), 4);

    EXPECT_EQ(Numeric("buffer_load", "missing.bin"), -1);
    EXPECT_TRUE(errors_.Contains("Cannot load buffer file missing.bin"));
    EXPECT_EQ(Numeric("buffer_load", "http://example.com/x"), -1);

    // Offset 2 and length 3 pick the bytes 2, 3 and 4, as each byte holds its own index.
    Call("buffer_save_ext", b, "part.bin", 2, 3);
    EXPECT_EQ(ReadFileText(Save("part.bin")), std::string("\x02\x03\x04", 3));
    // Reads two bytes from file offset 1, which are 3 and 4, and puts them at buffer offset 0,
    // over the old 0 and 1.
    Call("buffer_load_partial", b, "part.bin", 1, 2, 0);
    EXPECT_EQ(Numeric("buffer_peek", b, 0, buffer_u8), 3);
    EXPECT_EQ(Numeric("buffer_peek", b, 1, buffer_u8), 4);

    int decoded = int(Numeric("buffer_base64_decode", "AQID"));
    // Four base64 characters carry three bytes, yet the buffer is 7 long, so its size is not the
    // decoded length.
    EXPECT_EQ(Numeric("buffer_get_size", decoded), 7);
}

}  // namespace
