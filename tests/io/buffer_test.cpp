// tests/io/buffer_test.cpp: typed writes and reads of buffers at their boundaries: fixed, grow
// and wrap kinds, alignment, texts, seeking and resizing.
#include "core/string_util.h"
#include "io/buffer.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Buffer, AlignmentRequestsRoundUpToAPowerOfTwo)
{
    // A request of 0 counts as 1, 300 passes 256 and becomes 512, and requests above 1024 are held
    // at 1024.
    struct Case {
        int32_t request, stored;
    } cases[] = {{0, 1}, {1, 1}, {3, 4}, {5, 8}, {300, 512}, {1024, 1024}, {5000, 1024}};
    for (const Case& c : cases) {
        Buffer_Standard b(8, buffer_fixed, c.request);
        EXPECT_EQ(b.m_Alignment, c.stored) << c.request;
        // The data address itself must lie on the stored alignment, not just the offsets within
        // the buffer.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pAlignedData) % uintptr_t(c.stored), 0u);
        EXPECT_EQ(b.m_UsedSize, 8);
    }
}

TEST(Buffer, FixedBufferRefusesWritesAndReadsPastItsEnd)
{
    Buffer_Standard b(4, buffer_fixed, 1);
    // This value is above the signed 32-bit range, so it is carried as a 64-bit integer.
    Val big = Val::I64(0xA1B2C3D4LL);
    EXPECT_EQ(b.Write(buffer_u32, &big.v), 0);
    EXPECT_EQ(b.m_Position, 4);
    EXPECT_EQ(b.Write(buffer_u32, &big.v), -2);
    EXPECT_EQ(b.m_pAlignedData[0], 0xD4);  // little-endian, contents left alone
    Val out;
    EXPECT_EQ(b.Read(buffer_u8, &out.v), -1);
    // A failed read for lack of room still sets the output, to -3, so callers that ignore the
    // result code see that number.
    EXPECT_EQ(out->val, -3.0);
    b.Seek(buffer_seek_start, 2);
    EXPECT_EQ(b.Read(buffer_u32, &out.v), -1);  // does not fit
    EXPECT_EQ(out->val, -3.0);
}

TEST(Buffer, GrowBufferDoublesUntilTheValueFits)
{
    Buffer_Standard b(4, buffer_grow, 1);
    Val d(1.5);
    // Writing a u8 keeps the low 8 bits: 0x1FF is stored as 0xFF.
    Val byte = Val::I32(0x1FF);
    EXPECT_EQ(b.Write(buffer_f64, &d.v), 0);
    EXPECT_EQ(b.m_Size, 8);
    EXPECT_EQ(b.Write(buffer_u8, &byte.v), 0);
    EXPECT_EQ(b.m_Size, 16);
    // Seeking beyond the end changes no size; the write after it does. It ends at 21, so 16
    // doubles to 32 and the used size becomes 21.
    b.Seek(buffer_seek_start, 20);
    EXPECT_EQ(b.Write(buffer_u8, &byte.v), 0);
    EXPECT_EQ(b.m_Size, 32);
    EXPECT_EQ(b.m_pAlignedData[20], 0xFF);
    EXPECT_EQ(b.m_UsedSize, 21);
    b.Seek(buffer_seek_start, 0);
    Val out;
    EXPECT_EQ(b.Read(buffer_f64, &out.v), 0);
    EXPECT_EQ(out->val, 1.5);

    Buffer_Standard empty;  // size 0: the first size is the end of the value
    EXPECT_EQ(empty.Write(buffer_s32, &byte.v), 0);
    EXPECT_EQ(empty.m_Size, 4);
}

TEST(Buffer, WrapBufferStraddlesTheEndAndTracksThePhase)
{
    Buffer_Standard b(6, buffer_wrap, 4);
    Val v = Val::I64(0x04030201);
    EXPECT_EQ(b.Write(buffer_u32, &v.v), 0);
    EXPECT_EQ(b.m_Position, 4);
    // Lowered by hand to show that a write running round the end, finishing at 2, leaves the used
    // size alone.
    b.m_UsedSize = 4;
    EXPECT_EQ(b.Write(buffer_u32, &v.v), 0);
    EXPECT_EQ(b.m_Position, 2);
    EXPECT_EQ(b.m_WrapPhase, 2);
    EXPECT_EQ(b.m_UsedSize, 4);
    // The first write fills bytes 0 to 3 with 1, 2, 3, 4. The second puts 1 and 2 at 4 and 5, then
    // 3 and 4 over bytes 0 and 1.
    const uint8_t expected[] = {3, 4, 3, 4, 1, 2};
    EXPECT_EQ(std::memcmp(b.m_pAlignedData, expected, 6), 0);
    EXPECT_EQ(b.Write(buffer_u8, &v.v), 0);  // the next aligned position is 2 (stream offset 8)
    EXPECT_EQ(b.m_pAlignedData[2], 1);
    // 3 - 4 = -1, which wraps to 5.
    EXPECT_EQ(b.Seek(buffer_seek_relative, -4), 5);
}

TEST(Buffer, DataTypesReadBackAsTheirValueKinds)
{
    Buffer_Standard b(64, buffer_fixed, 1);
    Val u32max(4294967295.0);
    Val t = Val::Bool(true);
    Val s("abc");
    Val l = Val::I64(-2);
    Val f(0.1);
    EXPECT_EQ(b.Write(buffer_u32, &u32max.v), 0);
    EXPECT_EQ(b.Write(buffer_s32, &u32max.v), 0);
    EXPECT_EQ(b.Write(buffer_bool, &t.v), 0);
    EXPECT_EQ(b.Write(buffer_string, &s.v), 0);
    // 4 + 4 + 1 bytes, then 4 for the string with its terminator. The text written next adds 3,
    // having none.
    EXPECT_EQ(b.m_Position, 13);
    EXPECT_EQ(b.Write(buffer_text, &s.v), 0);
    EXPECT_EQ(b.m_Position, 16);
    EXPECT_EQ(b.Write(buffer_u64, &l.v), 0);
    EXPECT_EQ(b.Write(buffer_f32, &f.v), 0);
    // f16 is refused with -1 just like an unknown type number, on writing and on reading.
    EXPECT_EQ(b.Write(buffer_f16, &f.v), -1);
    EXPECT_EQ(b.Write(99, &f.v), -1);

    b.Seek(buffer_seek_start, 0);
    Val out;
    ASSERT_EQ(b.Read(buffer_u32, &out.v), 0);
    // 4294967295 does not fit a signed 32-bit value, so u32 comes back as 64-bit. The same bits
    // read as s32 give -1.
    EXPECT_EQ(out->kind, VALUE_INT64);
    EXPECT_EQ(out->v64, 4294967295LL);
    ASSERT_EQ(b.Read(buffer_s32, &out.v), 0);
    EXPECT_EQ(out->kind, VALUE_INT32);
    EXPECT_EQ(out->v32, -1);
    ASSERT_EQ(b.Read(buffer_bool, &out.v), 0);
    EXPECT_EQ(out->v32, 1);
    ASSERT_EQ(b.Read(buffer_string, &out.v), 0);
    EXPECT_EQ(StringOf(&out.v), "abc");
    EXPECT_EQ(b.m_Position, 13);
    // Steps over the text, which has no terminator: reading it would run on to the used size, here
    // the whole 64 bytes.
    b.Seek(buffer_seek_start, 16);
    ASSERT_EQ(b.Read(buffer_u64, &out.v), 0);
    EXPECT_EQ(out->v64, -2);
    ASSERT_EQ(b.Read(buffer_f32, &out.v), 0);
    // 0.1 was rounded to a float when written, so it no longer equals the double 0.1.
    EXPECT_EQ(out->val, double(0.1f));
    EXPECT_EQ(b.Read(buffer_f16, &out.v), -1);
    EXPECT_EQ(out->val, 0.0);
}

TEST(Buffer, TextRunsToTheUsedSize)
{
    Buffer_Standard b(8, buffer_grow, 1);
    // Cleared so that it afterwards counts the text's bytes alone; it is what marks the end of a
    // text when reading.
    b.m_UsedSize = 0;
    Val s("abc");
    b.Write(buffer_text, &s.v);
    EXPECT_EQ(b.m_UsedSize, 3);
    b.Seek(buffer_seek_start, 0);
    Val out;
    ASSERT_EQ(b.Read(buffer_text, &out.v), 0);
    EXPECT_EQ(StringOf(&out.v), "abc");
    EXPECT_EQ(b.m_Position, 4);  // one byte beyond the used size
}

TEST(Buffer, WriteStringAndReadString)
{
    Buffer_Standard b(4, buffer_grow, 1);
    EXPECT_EQ(b.WriteString("name"), 0);
    EXPECT_EQ(b.WriteString(nullptr), 0);  // the one character of code 4
    b.Seek(buffer_seek_start, 0);
    char* first = b.ReadString();
    char* second = b.ReadString();
    EXPECT_STREQ(first, "name");
    EXPECT_STREQ(second, "\x04");
    // ReadString hands its caller a block to be released with Code_Free.
    Code_Free(first);
    Code_Free(second);
    // The strings took 5 + 2 = 7 bytes of a buffer doubled to 8, so the position is 7: past the
    // used bytes but still inside.
    char* empty = b.ReadString();  // between the used size and the end: an empty text
    EXPECT_STREQ(empty, "");
    Code_Free(empty);
    b.Seek(buffer_seek_end, 0);
    EXPECT_EQ(b.ReadString(), nullptr);  // past the end: not a string
    EXPECT_EQ(b.m_Scratch.kind, VALUE_UNDEFINED);
}

TEST(Buffer, SeekAndResize)
{
    Buffer_Standard fixed(10, buffer_fixed, 1);
    EXPECT_EQ(fixed.Seek(buffer_seek_relative, -1), 0);
    EXPECT_EQ(fixed.Seek(buffer_seek_end, 3), 7);
    EXPECT_EQ(fixed.Seek(buffer_seek_start, -5), 0);
    EXPECT_EQ(fixed.Seek(7, 3), 0);  // unknown base: unchanged
    Buffer_Standard wrap(10, buffer_wrap, 1);
    // The same step that a fixed buffer clamps to 0 comes round to the last byte here.
    EXPECT_EQ(wrap.Seek(buffer_seek_relative, -1), 9);

    Buffer_Standard r(10, buffer_fixed, 1);
    r.m_pAlignedData[3] = 7;
    // Position 8 would lie outside the shrunken buffer; after Resize it is back at 0.
    r.Seek(buffer_seek_start, 8);
    r.Resize(5);
    EXPECT_EQ(r.m_Position, 0);
    EXPECT_EQ(r.m_WrapPhase, 0);
    EXPECT_EQ(r.m_UsedSize, 5);
    EXPECT_EQ(r.m_pAlignedData[3], 7);
    r.Resize(12);
    // Bytes added by growing are zero, while those inside both sizes keep their contents.
    EXPECT_EQ(r.m_pAlignedData[11], 0);
}

}  // namespace
