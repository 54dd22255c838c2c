// tests/io/rvalue_serial_test.cpp: values written to a buffer and read back, and truncated or
// crafted buffers refused without unbounded allocation or recursion.
#include "core/refarray.h"
#include "io/buffer.h"
#include "io/rvalue_serial.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Writes v into a new grow buffer and returns its bytes.
std::vector<uint8_t> Serialise(const RValue* v)
{
    Buffer_Standard b(16, buffer_grow, 1);
    rvalue_write_to_buffer(v, &b);
    return std::vector<uint8_t>(b.m_pAlignedData, b.m_pAlignedData + b.m_Position);
}

// Reads a value from bytes; the value read is stored in out.
bool Deserialise(const std::vector<uint8_t>& bytes, Val& out)
{
    Buffer_Standard b(int32_t(bytes.size()), buffer_fixed, 1);
    if (!bytes.empty())
        std::memcpy(b.m_pAlignedData, bytes.data(), bytes.size());
    return rvalue_read_from_buffer(&out.v, &b);
}

// Little-endian bytes of a 32-bit integer.
void Put32(std::vector<uint8_t>& out, int32_t n)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(uint8_t(uint32_t(n) >> (8 * k)));
}

// A two-row array holding a string, an int64, a nested array and a bool.
Val SampleArray()
{
    Val a;
    Val s("cell text");
    Val l = Val::I64(-5000000000LL);
    Val b = Val::Bool(true);
    Val inner;
    Val half(0.5);
    Array_SetElement(&inner.v, &half.v, 1);
    Array_SetElement(&a.v, &s.v, 0);
    Array_SetElement(&a.v, &l.v, 1);
    Array_SetElement(&a.v, &inner.v, 32000);
    Array_SetElement(&a.v, &b.v, 32001);
    return a;
}

TEST(RValueSerial, RoundTripKeepsKindAndPayload)
{
    Val cases[] = {
        Val(3.25), Val::Bool(true), Val("hello"), Val(""), Val::I32(-7), Val::I64(INT64_MIN),
        Val(), Val::Kind(VALUE_NULL), Val::Kind(VALUE_UNSET), SampleArray(),
    };
    for (Val& c : cases) {
        std::vector<uint8_t> bytes = Serialise(&c.v);
        Val back;
        ASSERT_TRUE(Deserialise(bytes, back)) << TextOf(&c.v);
        EXPECT_EQ(back->kind, c->kind);
        if (c->kind != VALUE_UNSET) {
            EXPECT_EQ(TextOf(&back.v), TextOf(&c.v));
        }
        if (c->kind == VALUE_ARRAY) {
            EXPECT_EQ(back->pArr->owner, &back.v);
            EXPECT_EQ(back->pArr->rows[1].cells[1].kind, VALUE_BOOL);
            EXPECT_EQ(back->pArr->rows[0].cells[1].kind, VALUE_INT64);
        }
    }
    Val undefined;
    EXPECT_EQ(Serialise(&undefined.v).size(), 4u);  // the kind word alone
}

TEST(RValueSerial, PointersComeBackUnownedAndTextlessStringsAsEmptyText)
{
    Val p;
    rvalue_set_ptr(&p.v, reinterpret_cast<void*>(0x1234), false);
    Val back;
    back->flags = VALUE_FLAG_OWNED;  // a flag left in the target must not make the pointer owned
    ASSERT_TRUE(Deserialise(Serialise(&p.v), back));
    EXPECT_EQ(back->kind, VALUE_PTR);
    EXPECT_EQ(back->ptr, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(back->flags & VALUE_FLAG_OWNED, 0u);
    rvalue_set_undefined(&back.v);

    Val none(static_cast<const char*>(nullptr));
    Val after(1.5);
    Buffer_Standard b(8, buffer_grow, 1);
    rvalue_write_to_buffer(&none.v, &b);
    rvalue_write_to_buffer(&after.v, &b);
    b.Seek(buffer_seek_start, 0);
    Val s, n;
    ASSERT_TRUE(rvalue_read_from_buffer(&s.v, &b));
    ASSERT_TRUE(rvalue_read_from_buffer(&n.v, &b));  // the stream stays in step
    EXPECT_EQ(StringOf(&s.v), "");
    EXPECT_EQ(n->val, 1.5);
}

TEST(RValueSerial, SelfContainingArrayIsWrittenWithAnEmptyInnerArray)
{
    Val a;
    Val one(1.0);
    Array_SetElement(&a.v, &one.v, 0);
    Array_SetElement(&a.v, &a.v, 1);
    ASSERT_EQ(a->pArr->rows[0].cells[1].pArr, a->pArr);
    Val back;
    ASSERT_TRUE(Deserialise(Serialise(&a.v), back));
    EXPECT_EQ(TextOf(&back.v), "{ { 1,{  } },  }");
    rvalue_set_undefined(&a->pArr->rows[0].cells[1]);
}

TEST(RValueSerial, EveryTruncationIsRefused)
{
    Val a = SampleArray();
    std::vector<uint8_t> bytes = Serialise(&a.v);
    for (size_t n = 0; n < bytes.size(); ++n) {
        Val back;
        EXPECT_FALSE(Deserialise(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), back)) << n;
        EXPECT_EQ(back->kind, VALUE_UNDEFINED);
    }
}

TEST(RValueSerial, CraftedCountsAndNestingAreRefused)
{
    std::vector<uint8_t> hugeRows;
    Put32(hugeRows, VALUE_ARRAY);
    Put32(hugeRows, INT32_MAX);
    std::vector<uint8_t> negativeRows;
    Put32(negativeRows, VALUE_ARRAY);
    Put32(negativeRows, -1);
    std::vector<uint8_t> hugeCells;
    Put32(hugeCells, VALUE_ARRAY);
    Put32(hugeCells, 1);
    Put32(hugeCells, 0x3FFFFFFF);
    hugeCells.resize(hugeCells.size() + 64, 0);
    // Arrays nested far deeper than the reader accepts, each claiming one row of one cell.
    std::vector<uint8_t> deep;
    for (int k = 0; k < 5000; ++k) {
        Put32(deep, VALUE_ARRAY);
        Put32(deep, 1);
        Put32(deep, 1);
    }
    Put32(deep, VALUE_UNDEFINED);
    for (const std::vector<uint8_t>* bytes : {&hugeRows, &negativeRows, &hugeCells, &deep}) {
        Val back;
        EXPECT_FALSE(Deserialise(*bytes, back));
        EXPECT_EQ(back->kind, VALUE_UNDEFINED);
    }
}

}  // namespace
