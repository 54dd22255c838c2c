// tests/io/buffer_object_test.cpp: IBuffer semantics across the kinds (one table of steps),
// offset access, the copy engine, fill, Base64, digests, zlib and raw transfers, and the use
// count that keeps a buffer's bytes in place.
#include "support/console_capture.h"
#include "support/test_values.h"
#include "core/mem.h"
#include "io/base64.h"
#include "io/buffer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One step of the kinds table: an operation and what it must leave behind.
struct Step {
    enum Op { Write, Read, Seek } op;
    int type;          // data type, or the seek base
    double value;      // value written, or seek offset
    int result;        // Write/Read result, or the position Seek returns
    double readBack;   // the number a Read yields (ignored otherwise)
    // These three are compared after the operation whether it succeeded or was refused, so a
    // refused step also proves that it moved and changed nothing.
    int position, size, used;
};

// The steps run in order on one buffer. Their expectations build on the state left by the steps
// before, so inserting or reordering one changes what the later ones must expect.
struct KindCase {
    const char* name;
    int kind, size, alignment;
    std::vector<Step> steps;
};

// Makes a buffer of a case's kind.
std::unique_ptr<IBuffer> MakeBuffer(const KindCase& c)
{
    // The fast kind has a class of its own; the fixed, grow and wrap kinds share Buffer_Standard
    // and differ by the kind passed to it.
    if (c.kind == buffer_fast)
        return std::make_unique<Buffer_Fast>(c.size, c.kind, c.alignment);
    return std::make_unique<Buffer_Standard>(c.size, c.kind, c.alignment);
}

TEST(BufferKinds, BoundaryRulesOfEveryKind)
{
    // Result 0 is success. A standard buffer answers -2 to a write without room and -1 to a read
    // that does not fit, with -3 as the value read. The fast buffer answers -2 when full and -4
    // for s8 and u16. In the grow case a write at 20 ends at 21, so the size goes from 16 to 32.
    // In the wrap case the u8 after two u32 writes lands at 2, since stream offset 8 is already a
    // multiple of 4, and seeking back 4 from 3 gives -1 + 6 = 5.
    const KindCase cases[] = {
        {"fixed: a full buffer refuses writes and reads", buffer_fixed, 4, 1,
         {{Step::Write, buffer_u32, 7, 0, 0, 4, 4, 4},
          {Step::Write, buffer_u32, 9, -2, 0, 4, 4, 4},
          {Step::Read, buffer_u8, 0, -1, -3, 4, 4, 4},
          {Step::Seek, buffer_seek_start, 2, 2, 0, 2, 4, 4},
          {Step::Read, buffer_u32, 0, -1, -3, 2, 4, 4},
          {Step::Seek, buffer_seek_relative, 40, 42, 0, 42, 4, 4},  // no upper clamp
          {Step::Seek, buffer_seek_relative, -50, 0, 0, 0, 4, 4},   // negative clamps to 0
          {Step::Read, buffer_u32, 0, 0, 7, 4, 4, 4}}},
        {"grow: the size doubles until the value fits", buffer_grow, 4, 1,
         {{Step::Write, buffer_f64, 1.5, 0, 0, 8, 8, 8},
          {Step::Write, buffer_u8, 255, 0, 0, 9, 16, 9},
          {Step::Seek, buffer_seek_start, 20, 20, 0, 20, 16, 9},
          {Step::Write, buffer_u8, 3, 0, 0, 21, 32, 21},
          {Step::Seek, buffer_seek_end, 4, 28, 0, 28, 32, 21},
          {Step::Seek, buffer_seek_start, 0, 0, 0, 0, 32, 21},
          {Step::Read, buffer_f64, 0, 0, 1.5, 8, 32, 21}}},
        {"wrap: size 6, alignment 4, values straddle the end", buffer_wrap, 6, 4,
         {{Step::Write, buffer_u32, 0x04030201, 0, 0, 4, 6, 6},
          {Step::Write, buffer_u32, 0x08070605, 0, 0, 2, 6, 6},  // bytes 4, 5, 0, 1
          {Step::Write, buffer_u8, 9, 0, 0, 3, 6, 6},            // aligned at 2 (stream offset 8)
          {Step::Seek, buffer_seek_relative, -4, 5, 0, 5, 6, 6},
          {Step::Seek, buffer_seek_start, 4, 4, 0, 4, 6, 6},
          {Step::Read, buffer_u32, 0, 0, 0x08070605, 2, 6, 6}}},
        {"fast: bytes only, fixed size", buffer_fast, 2, 1,
         {{Step::Write, buffer_s8, 1, -4, 0, 0, 2, 2},
          {Step::Write, buffer_u8, 300, 0, 0, 1, 2, 2},
          {Step::Write, buffer_u8, 5, 0, 0, 2, 2, 2},
          {Step::Write, buffer_u8, 6, -2, 0, 2, 2, 2},
          {Step::Read, buffer_u8, 0, -2, 0, 2, 2, 2},
          {Step::Seek, buffer_seek_start, 0, 0, 0, 0, 2, 2},
          {Step::Read, buffer_u8, 0, 0, 44, 1, 2, 2},
          {Step::Read, buffer_u16, 0, -4, 0, 1, 2, 2}}},
    };
    for (const KindCase& c : cases) {
        std::unique_ptr<IBuffer> b = MakeBuffer(c);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // The checks below are shared by the whole table, so a failure names its case and step
            // through this trace.
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
            if (s.op == Step::Write) {
                Val v(s.value);
                EXPECT_EQ(b->Write(s.type, &v.v), s.result);
            } else if (s.op == Step::Read) {
                // A fresh value for the read, so a number left by an earlier step can't pass for
                // this one.
                Val out;
                EXPECT_EQ(b->Read(s.type, &out.v), s.result);
                // Integer reads come back in the 64-bit or 32-bit member, others in val. The kind
                // decides which member is valid; a u32 arrives as VALUE_INT64, so reading val for
                // it would interpret the wrong bits.
                EXPECT_EQ(rvalue_kind(&out.v) == VALUE_INT64 ? double(out.v.v64)
                          : rvalue_kind(&out.v) == VALUE_INT32 ? double(out.v.v32)
                                                               : out.v.val,
                          s.readBack);
            } else {
                // A seek reuses the type field as its base and returns the new position, not a
                // status code.
                EXPECT_EQ(b->Seek(s.type, int(s.value)), s.result);
            }
            EXPECT_EQ(b->m_Position, s.position);
            EXPECT_EQ(b->m_Size, s.size);
            EXPECT_EQ(b->m_UsedSize, s.used);
        }
    }
}

// With a size that is no multiple of the alignment, the aligned positions shift on each trip round
// the end. The phase records that shift.
TEST(BufferKinds, WrapSeekBackwardsKeepsTheAlignmentGrid)
{
    Buffer_Standard b(10, buffer_wrap, 1);
    EXPECT_EQ(b.Seek(buffer_seek_relative, -1), 9);
    Buffer_Standard w(6, buffer_wrap, 4);
    Val v(1);
    w.Write(buffer_u32, &v.v);
    w.Write(buffer_u32, &v.v);  // wrapped: phase 2
    // One trip round 6 bytes shifts the grid by 6 % 4 = 2. Position 2 plus phase 2 is 4, so the
    // buffer still counts position 2 as aligned.
    EXPECT_EQ(w.m_WrapPhase, 2);
    w.Seek(buffer_seek_relative, -4);  // back over the start: phase (2 + 4 - 6 % 4) % 4
    // 2 - 4 = -2, and adding the size 6 gives 4.
    EXPECT_EQ(w.m_Position, 4);
    EXPECT_EQ(w.m_WrapPhase, 0);
}

TEST(BufferAccess, PeekAndPokeLeaveThePosition)
{
    Buffer_Standard b(8, buffer_fixed, 1);
    Val d(1.5), s("abc"), out;
    b.Poke(0, buffer_f64, &d.v);
    EXPECT_EQ(b.m_Position, 0);
    b.Peek(0, buffer_f64, &out.v);
    EXPECT_EQ(out.v.val, 1.5);
    // A string can't be peeked: the result is the number 0, replacing the 1.5 of the previous
    // peek, and not a text made from the bytes at offset 0.
    b.Peek(0, buffer_string, &out.v);
    EXPECT_EQ(rvalue_kind(&out.v), VALUE_NUMBER);
    EXPECT_EQ(out.v.val, 0);
    // A marker value, so that an output left alone can be told from one set to 0 or to an error
    // number.
    rvalue_set_real(&out.v, 77);
    b.Peek(7, buffer_u16, &out.v);  // does not fit: untouched
    EXPECT_EQ(out.v.val, 77);
    b.Poke(6, buffer_string, &s.v);  // 4 bytes don't fit at 6: nothing
    EXPECT_EQ(b.m_pAlignedData[6], 0xF8);  // still the top bytes of 1.5
    Buffer_Standard w(4, buffer_wrap, 1);
    Val n(0x04030201);
    w.Poke(6, buffer_u32, &n.v);  // offset 2, running round the end
    // The low bytes 1 and 2 go to offsets 2 and 3, then 3 and 4 continue at offsets 0 and 1.
    const unsigned char want[] = {3, 4, 1, 2};
    EXPECT_EQ(std::memcmp(w.m_pAlignedData, want, 4), 0);
}

TEST(BufferCopy, CopyFromMemoryRules)
{
    // Values 1 to 6 stand at offsets 0 to 5, so the expected bytes show which source offset each
    // came from; a 0 is a destination byte that was not written.
    const unsigned char src[] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        int kind, size;
        // A count of -1 takes the rest of the source. Negative offsets count back from the end
        // when that side wraps: source offset -2 of 6 starts at value 5 and runs on to 6, 1, 2,
        // and destination offset -1 of 4 is byte 3.
        int srcOffset, count, dstOffset;
        bool grow, wrapDst, wrapSrc;
        // The destination offset after the last byte copied, or -1 when the start lies past the
        // end. Three bytes from offset 3 of a wrapping buffer of 4 end at 2.
        int result;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut at the destination's end", buffer_fixed, 4, 0, -1, 2, false, false, false, 4, {0, 0, 1, 2}},
        {"destination offset past the end", buffer_fixed, 4, 0, 2, 4, false, false, false, -1, {0, 0, 0, 0}},
        {"grow to exactly the end", buffer_grow, 2, 4, -1, 3, true, false, false, 5, {0, 0, 0, 5, 6}},
        {"wrapping destination", buffer_wrap, 4, 0, 3, -1, false, true, false, 2, {2, 3, 0, 1}},
        {"wrapping source", buffer_fixed, 4, -2, 4, 0, false, false, true, 4, {5, 6, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer_Standard b(c.size, c.kind, 1);
        b.m_UsedSize = 0;
        EXPECT_EQ(b.CopyFromMemory(src, 6, c.srcOffset, c.count, c.dstOffset, c.grow, c.wrapDst, c.wrapSrc),
                  c.result);
        // Growing for a copy stops at the end of the data: two bytes at offset 3 make the size 5,
        // where doubling from 2 would give 8.
        ASSERT_EQ(b.m_Size, int(c.bytes.size()));
        EXPECT_EQ(std::vector<unsigned char>(b.m_pAlignedData, b.m_pAlignedData + b.m_Size), c.bytes);
    }
}

TEST(BufferCopy, BufferInUseKeepsItsSize)
{
    Buffer_Standard b(2, buffer_grow, 1);
    // While this use is held the grow buffer acts like a fixed one: Resize answers false, a copy
    // is cut at the end, and a typed write without room gets -2.
    b.AddUse();
    const unsigned char src[] = {1, 2, 3, 4};
    EXPECT_FALSE(b.Resize(8));
    EXPECT_EQ(b.CopyFromMemory(src, 4, 0, 4, 0, true, false, false), 2);  // cut, not grown
    Val big(1.0);
    b.Seek(buffer_seek_start, 2);
    EXPECT_EQ(b.Write(buffer_u32, &big.v), -2);
    EXPECT_EQ(b.m_Size, 2);
    // This was the one use taken, so giving it back makes resizing possible again.
    b.ReleaseUse();
    EXPECT_TRUE(b.Resize(8));
}

TEST(BufferFill, ElementsByAlignmentOrStride)
{
    struct Case {
        const char* name;
        // A fill size of -1 runs to the end of the buffer, and a stride of 0 spaces the elements
        // by the alignment. With size 8, alignment 4 and offset 2, bytes 0 and 1 lie before the
        // range and keep their 9, bytes 2 and 3 are zeroed, and the element goes to 4. Stride 3
        // over 7 bytes gives elements at 0, 3 and 6.
        int size, alignment, offset, fillSize, type, stride;
        double value;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"u16 over the whole size", 6, 1, 0, -1, buffer_u16, 0, 0x0102, {2, 1, 2, 1, 2, 1}},
        {"aligned 4: gaps zeroed", 8, 4, 0, -1, buffer_u8, 0, 7, {7, 0, 0, 0, 7, 0, 0, 0}},
        {"unaligned start skips to the grid", 8, 4, 2, -1, buffer_u8, 0, 7, {9, 9, 0, 0, 7, 0, 0, 0}},
        {"tail shorter than an element is zeroed", 5, 1, 0, -1, buffer_u32, 0, 0x01010101, {1, 1, 1, 1, 0}},
        {"stride 3", 7, 1, 0, -1, buffer_u8, 3, 5, {5, 0, 0, 5, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer_Standard b(c.size, buffer_fixed, c.alignment);
        // No case writes a 9, so a 9 in the result is a byte the fill left alone and a 0 is one it
        // cleared.
        std::memset(b.m_pAlignedData, 9, size_t(c.size));
        Val v(c.value);
        b.Fill(c.offset, c.fillSize, c.type, &v.v, c.stride, true);
        EXPECT_EQ(std::vector<unsigned char>(b.m_pAlignedData, b.m_pAlignedData + c.size), c.bytes);
    }
    Buffer_Standard empty(4, buffer_fixed, 1);
    Val text("");
    empty.Fill(0, -1, buffer_text, &text.v, 0, true);  // an empty text ends the fill
    EXPECT_EQ(empty.m_pAlignedData[0], 0);
}

TEST(BufferBase64, CodecAndBufferDecode)
{
    char out[16];
    Base64Encode("a", 1, out);
    EXPECT_STREQ(out, "YQ==");
    Base64Encode("ab", 2, out);
    EXPECT_STREQ(out, "YWI=");
    unsigned char bytes[8] = {};
    EXPECT_EQ(Base64Decode("YWJj YWJj", sizeof bytes, bytes, true), 3u);  // stops at the blank
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "abc");
    // Filled with a nonzero byte, so the 0 checked at index 2 must have been written by the
    // decoder as the terminator.
    std::memset(bytes, 0x55, sizeof bytes);
    EXPECT_EQ(Base64Decode("YWJj", 3, bytes, true), 2u);  // capacity 3: two bytes and the terminator
    EXPECT_EQ(bytes[2], 0);
    // Skipping: blanks, line breaks, padding and zero bytes are passed over to the end of the
    // length; stopping ends at the first of them, a zero byte included.
    const char spaced[] = "YW\r\nJj=\0YW I=";
    std::memset(bytes, 0x55, sizeof bytes);
    // The explicit length drops the literal's own terminator but keeps the zero byte in its
    // middle, where a length taken by strlen would end. The letters passed on are YWJjYWI, which
    // make 5 bytes.
    EXPECT_EQ(Base64Decode(spaced, sizeof spaced - 1, sizeof bytes, bytes, true, Base64Others::Skip), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "abcab");
    // Stopping at the line break leaves YW: 12 bits, of which one whole byte comes out.
    EXPECT_EQ(Base64Decode(spaced, sizeof spaced - 1, sizeof bytes, bytes, true, Base64Others::Stop), 1u);
    EXPECT_EQ(Base64Decode("YWJjYQ", 2, sizeof bytes, bytes, true, Base64Others::Skip), 1u);  // only the length is read

    Buffer_Standard b;  // empty grow buffer
    EXPECT_TRUE(b.DecodeBase64("AQID", 0, -1));
    // The buffer grows beyond the 3 decoded bytes, and the 4 spare ones are zero.
    ASSERT_EQ(b.m_Size, 7);
    const unsigned char want[] = {1, 2, 3, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b.m_pAlignedData, want, 7), 0);
    EXPECT_FALSE(b.DecodeBase64(nullptr, 0, -1));
    Val text;
    b.EncodeBase64(&text.v, 0, 3);
    EXPECT_EQ(StringOf(&text.v), "AQID");
}

// Both layouts hold the bytes of "abc", so the wrapped ranges must give the same lower-case hex
// digests as the straight one.
TEST(BufferDigest, RangesAndWrapRanges)
{
    Buffer_Standard b(10, buffer_fixed, 1);
    std::memcpy(b.m_pAlignedData, "xxabcxxxxx", 10);
    Val md5, sha1;
    b.MD5(&md5.v, 2, 3);
    b.SHA1(&sha1.v, 2, 3);
    EXPECT_EQ(StringOf(&md5.v), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(StringOf(&sha1.v), "a9993e364706816aba3e25717850c26c9cd0d89d");

    Buffer_Standard w(10, buffer_wrap, 1);
    std::memcpy(w.m_pAlignedData, "bcxxxxxxxa", 10);
    w.MD5(&md5.v, 9, 3);  // bytes 9, 0, 1
    // In a wrap buffer offset -1 means byte 9, the same range as above.
    w.SHA1(&sha1.v, -1, 3);
    EXPECT_EQ(StringOf(&md5.v), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(StringOf(&sha1.v), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(BufferZlib, CompressRoundTripAndRefusedInput)
{
    Buffer_Standard b(100000, buffer_fixed, 1);
    for (int i = 0; i < 100000; ++i)
        b.m_pAlignedData[i] = static_cast<unsigned char>(i % 251);
    int packedLength = 0;
    void* packed = b.Compress(0, -1, &packedLength);
    ASSERT_NE(packed, nullptr);
    Buffer_Standard z(packed, packedLength, buffer_fixed, 1, true);
    int length = 0;
    void* unpacked = z.Decompress(&length);
    // Fatal on a mismatch, because the comparison below reads 100000 bytes from the unpacked
    // block.
    ASSERT_EQ(length, 100000);
    EXPECT_EQ(std::memcmp(unpacked, b.m_pAlignedData, 100000), 0);
    // The unpacked block belongs to the caller and goes back through MemFree, like the one-byte
    // result below.
    MemFree(unpacked);

    int tiny = 0;
    // Compressed output for a single byte is longer than the input, so the output block can't be
    // sized by the input alone.
    void* one = b.Compress(5, 1, &tiny);  // a one-byte range still fits its output block
    EXPECT_NE(one, nullptr);
    MemFree(one);

    // Capturing starts after the successful calls, so the list compared at the end belongs to the
    // two refusals.
    OutputCapture out;
    Buffer_Standard junk(16, buffer_fixed, 1);
    std::memset(junk.m_pAlignedData, 'x', 16);
    EXPECT_EQ(junk.Decompress(&length), nullptr);
    // The used size bounds the input of Decompress. Input that runs out before the stream ends
    // gives null, not the part unpacked so far.
    z.m_UsedSize = packedLength / 2;  // a stream cut in half
    EXPECT_EQ(z.Decompress(&length), nullptr);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"inflate failed with error:{0}\n", "inflate failed with error:{0}\n"}));
}

TEST(BufferRaw, BlockTransfersByKind)
{
    Buffer_Standard grow(2, buffer_grow, 1);
    // The arguments are element size and count, but the result is in bytes: 2 * 3 = 6.
    EXPECT_EQ(grow.WriteRaw("abcdef", 2, 3), 6);
    // A raw write grows to exactly its end, unlike a typed write, which would double 2 to 4 and
    // then 8.
    EXPECT_EQ(grow.m_Size, 6);
    Buffer_Standard wrap(4, buffer_wrap, 1);
    wrap.Seek(buffer_seek_start, 3);
    EXPECT_EQ(wrap.WriteRaw("xyz", 1, 3), 3);
    // x goes to byte 3, y and z to bytes 0 and 1; byte 2 was never written. The explicit length
    // keeps that zero in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(wrap.m_pAlignedData), 4), std::string("yz\0x", 4));
    EXPECT_EQ(wrap.m_Position, 2);
    char back[4] = {};
    wrap.Seek(buffer_seek_start, 3);
    EXPECT_EQ(wrap.ReadRaw(back, 1, 3), 3);
    EXPECT_EQ(std::string(back, 3), "xyz");
    Buffer_Standard fixed(4, buffer_fixed, 1);
    fixed.Seek(buffer_seek_start, 2);
    // A fixed buffer moves what fits and returns the short count, 2 of 4. At the end a read
    // returns 0, not a negative code.
    EXPECT_EQ(fixed.WriteRaw("abcd", 1, 4), 2);
    EXPECT_EQ(fixed.ReadRaw(back, 1, 4), 0);
}

}  // namespace
