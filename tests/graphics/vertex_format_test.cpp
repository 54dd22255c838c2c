// Vertex format records: layout, device description, codes, the table and the builder limits.
#include "graphics/vertex_format.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_format_builtins.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds a format from (type, usage) pairs through the builder; returns its code.
int Build(std::initializer_list<std::pair<int, int>> elements)
{
    EXPECT_TRUE(VertexFormat_BuildBegin());
    for (auto [type, usage] : elements)
        EXPECT_EQ(VertexFormat_BuildAdd(type, usage, true), 0);
    return VertexFormat_BuildEnd();
}

TEST(VertexFormat, PositionColourTexcoordLayout)
{
    int code = Build({{kVertexFloat3, kUsagePosition}, {kVertexColour, kUsageColour}, {kVertexFloat2, kUsageTexcoord}});
    ASSERT_NE(code, -1);
    EXPECT_EQ(code & kVertexFormatUserBit, kVertexFormatUserBit);
    const VertexFormat* f = VertexFormat_Find(code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 24);
    EXPECT_EQ(f->mask, 7u);
    ASSERT_EQ(f->elements.size(), 3u);
    const int offsets[] = {0, 12, 16};
    const uint32_t bits[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->elements[i].offset, offsets[i]);
        EXPECT_EQ(f->elements[i].bit, bits[i]);
        EXPECT_EQ(f->elements[i].usageIndex, 0);
    }
    EXPECT_EQ(f->elements[1].glType, 0x1401u);
    EXPECT_TRUE(f->elements[1].normalised);
    EXPECT_EQ(f->elements[2].components, 2);
    EXPECT_EQ(VertexFormat_StrideOf(code), 24);
}

TEST(VertexFormat, CodesGrowAndRepeatedUsagesAreIndexed)
{
    int a = Build({{kVertexFloat2, kUsageTexcoord}, {kVertexFloat2, kUsageTexcoord}, {kVertexUByte4, 7}});
    int b = Build({{kVertexFloat1, kUsagePosition}});
    EXPECT_EQ(b, a + 1);
    const VertexFormat* f = VertexFormat_Find(a);
    EXPECT_EQ(f->elements[0].usageIndex, 0);
    EXPECT_EQ(f->elements[1].usageIndex, 1);
    EXPECT_FALSE(f->elements[2].normalised);
    EXPECT_EQ(f->stride, 20);
    VertexFormat_Delete(VertexFormat_Find(a));
    EXPECT_EQ(VertexFormat_Find(a), nullptr);
    EXPECT_NE(VertexFormat_Find(b), nullptr);
}

TEST(VertexFormat, BuilderStatesAndElementLimit)
{
    EXPECT_EQ(VertexFormat_BuildEnd(), -1);
    EXPECT_EQ(VertexFormat_BuildAdd(kVertexFloat3, kUsageNormal, true), -1);
    ASSERT_TRUE(VertexFormat_BuildBegin());
    EXPECT_FALSE(VertexFormat_BuildBegin());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(VertexFormat_BuildAdd(kVertexFloat3, kUsageNormal, true), 0);
    EXPECT_EQ(VertexFormat_BuildAdd(kVertexFloat3, kUsageNormal, true), -2);  // the 33rd
    EXPECT_EQ(VertexFormat_BuildAdd(kVertexFloat1, 9, false), 0);             // custom: no limit
    int code = VertexFormat_BuildEnd();
    EXPECT_EQ(VertexFormat_Find(code)->elements.size(), 33u);
}

TEST(VertexFormat, BuiltInAndUnknownStrides)
{
    EXPECT_EQ(VertexFormat_StrideOf(16), 16);
    EXPECT_EQ(VertexFormat_StrideOf(24), 24);
    EXPECT_EQ(VertexFormat_StrideOf(36), 36);
    // An unknown user format has no size: the batch hands out room it never draws.
    EXPECT_EQ(VertexFormat_StrideOf(kVertexFormatUserBit | 0xFFFF), 0);
    EXPECT_EQ(VertexFormat_Find(16), nullptr);
    const int before = g_VertexBatch.count;
    void* room = VertexBatch_Reserve(4, nullptr, kVertexFormatUserBit | 0xFFFF, 3);
    ASSERT_NE(room, nullptr);
    std::memset(room, 0xAB, 3 * 36);
    EXPECT_EQ(g_VertexBatch.count, before);
}

// The builtins report through the runtime error reporter; the custom element shares the limit.
TEST(VertexFormat, CustomElementsShareTheLimit)
{
    static const bool registered = (VertexFormat_Register(), true);
    (void)registered;
    ErrorCapture errors;
    BuiltinCaller c;
    c.Call("vertex_format_begin");
    for (int i = 0; i < 33; ++i)
        c.Call("vertex_format_add_custom", kVertexFloat1, 9);
    const int code = int(c.Num("vertex_format_end"));
    ASSERT_EQ(errors.count(), 1u);
    EXPECT_TRUE(errors.Contains("vertex_format_add_custom(): Too many elements"));
    ASSERT_NE(VertexFormat_Find(code), nullptr);
    EXPECT_EQ(VertexFormat_Find(code)->elements.size(), 32u);
}

// Byte swapping for data of the other byte order, on a 48-byte buffer of 12-byte vertices
// (position x, y and a colour): the words each call reverses, a call cut to the data that
// fits, and wrapped positions (a word may run past the end and go on at the start).
TEST(VertexFormat, SwapBytesReversesTheWordsOfTheVerticesAsked)
{
    VertexFormat f;
    VertexFormat_AddElement(&f, kVertexFloat2, kUsagePosition, 1);
    VertexFormat_AddElement(&f, kVertexColour, kUsageColour, 2);
    VertexFormat_AddElement(&f, 9, 5, 4);  // an unknown type counts no bytes and swaps nothing
    ASSERT_EQ(f.stride, 12);
    struct Case {
        int start, count, dataSize;
        bool wrap;
        std::vector<int> words;  // first byte of each reversed word (taken modulo 48)
    };
    const Case cases[] = {
        {12, 2, 0, false, {12, 16, 20, 24, 28, 32}},
        {0, 4, 30, false, {0, 4, 8, 12, 16, 20}},   // two vertices fit in 30 bytes
        {48, 1, 48, false, {}},
        {36, 2, 48, true, {36, 40, 44, 0, 4, 8}},
        {42, 1, 48, true, {42, 46, 2}},             // the word at 46 is bytes 46, 47, 0, 1
        {0, 0, 48, true, {}},
    };
    for (const Case& c : cases) {
        uint8_t data[48], expected[48];
        for (int i = 0; i < 48; ++i)
            data[i] = expected[i] = uint8_t(i);
        for (int w : c.words)
            for (int b = 0; b < 4; ++b)
                expected[(w + b) % 48] = uint8_t((w + 3 - b) % 48);
        VertexFormat_SwapBytes(&f, data, c.count, c.start, c.dataSize, c.wrap);
        EXPECT_EQ(std::vector<uint8_t>(data, data + 48), std::vector<uint8_t>(expected, expected + 48))
            << "start " << c.start << " count " << c.count << " size " << c.dataSize;
        VertexFormat_SwapBytes(&f, data, c.count, c.start, c.dataSize, c.wrap);  // twice: as it was
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(data[i], i) << "start " << c.start;
    }
}

}  // namespace
