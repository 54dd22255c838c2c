// The byte stream: the growth rule, typed items and their byte layout, reads near the end,
// strings and sub-streams with lengths from the data, views and copies, zlib items, hexadecimal
// text and whole-file loading.
#include "core/mem.h"
#include "core/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// The bytes of a stream from 0 to n.
std::vector<uint8_t> Bytes(const CStream& s, int64_t n) { return std::vector<uint8_t>(s.data, s.data + n); }

// A stream holding the given bytes, at position 0.
std::unique_ptr<CStream> Holding(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<CStream>(0);
    s->WriteBytes(bytes.data(), int64_t(bytes.size()));
    s->SetPosition(0);
    return s;
}

// A text handed back by the stream, freed after the copy.
std::string Take(char* text)
{
    std::string s = text ? text : "<null>";
    MemFree(text);
    return s;
}
}  // namespace

TEST(Stream, GrowthRuleAndItemLayout)
{
    CStream s(0);
    EXPECT_EQ(s.GetSize(), 0);
    s.WriteInteger(1);
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_EQ(Bytes(s, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    s.WriteInt64(-2);
    EXPECT_EQ(s.GetSize(), 12);
    const uint8_t one = 7;
    EXPECT_EQ(s.WriteBytes(&one, 1), 1);
    EXPECT_EQ(s.GetSize(), 24);
    EXPECT_EQ(s.GetPosition(), 13);
    EXPECT_EQ(s.data[23], 0);  // the room past the writes is zero

    CStream typed(0);
    typed.WriteBoolean(true);
    typed.WriteReal(1.5);
    typed.WriteString("abc");
    typed.WriteString(nullptr);
    const int64_t end = typed.GetPosition();
    EXPECT_EQ(Bytes(typed, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(Bytes(typed, end).size(), size_t(4 + 8 + 7 + 4));
    EXPECT_EQ(std::vector<uint8_t>(typed.data + 12, typed.data + 19),
              (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
    typed.SetPosition(0);
    EXPECT_TRUE(typed.ReadBoolean());
    EXPECT_EQ(typed.ReadReal(), 1.5);
    EXPECT_EQ(Take(typed.ReadStringNew()), "abc");
    EXPECT_EQ(Take(typed.ReadStringNew()), "<null>");  // a zero length is no text
    typed.SetPosition(typed.GetSize());
    EXPECT_EQ(Take(typed.ReadStringNew()), "");  // nothing left: an empty text

    // Nothing to write, or an external buffer without room, writes nothing.
    EXPECT_EQ(s.WriteBytes(nullptr, 4), 0);
    EXPECT_EQ(s.WriteBytes(&one, 0), 0);
    uint8_t fixed[4] = {};
    CStream view(1000);  // its own buffer is freed when it attaches another
    view.Attach(fixed, 4);
    view.external = true;
    view.WriteInteger(9);
    EXPECT_EQ(view.WriteBytes(&one, 1), 0);
    EXPECT_EQ(fixed[0], 9);
}

TEST(Stream, ReadsNeverPassTheEnd)
{
    // Fewer bytes left than an item's width: 0 and the position stays.
    auto s = Holding({1, 2, 3, 4, 5, 6});
    s->SetPosition(4);
    EXPECT_EQ(s->ReadInteger(), 0);
    EXPECT_EQ(s->ReadInt64(), 0);
    EXPECT_FALSE(s->ReadBoolean());
    EXPECT_EQ(s->GetPosition(), 4);
    s->SetPosition(6);
    EXPECT_EQ(s->ReadInteger(), 0);
    EXPECT_EQ(s->GetPosition(), 6);
    s->SetPosition(100);  // a seek past the end
    uint8_t out[4];
    EXPECT_EQ(s->ReadBytes(out, 4), 0);
    EXPECT_EQ(s->ReadInteger(), 0);
    s->SetPosition(2);
    EXPECT_EQ(s->ReadBytes(out, 10), 4);  // what remains
    EXPECT_EQ(s->Seek(-3, 2), 3);
    EXPECT_EQ(s->Seek(1, 1), 4);
    EXPECT_EQ(s->Seek(5, 7), 4);

    // Lengths from the data are bounded by the bytes present.
    auto text = Holding({0xFF, 0xFF, 0xFF, 0x7F, 'h', 'i'});
    EXPECT_EQ(Take(text->ReadStringNew()), "hi");
    EXPECT_EQ(text->GetPosition(), 6);
    auto nested = Holding({0xF0, 0xFF, 0xFF, 0xFF, 9, 8});
    std::unique_ptr<CStream> sub(nested->ReadStream());
    EXPECT_EQ(sub->GetPosition(), 0);
    ASSERT_GE(sub->GetSize(), 2);
    EXPECT_EQ(Bytes(*sub, 2), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(nested->GetPosition(), 6);
    auto empty = Holding({0, 0, 0, 0, 1});
    std::unique_ptr<CStream> none(empty->ReadStream());
    EXPECT_EQ(none->GetSize(), 0);
    EXPECT_EQ(empty->GetPosition(), 4);
}

TEST(Stream, ViewsAndCopies)
{
    auto source = Holding({1, 2, 3, 4, 5});
    source->SetPosition(1);
    CStream view(0);
    EXPECT_EQ(view.CopyFrom(source.get(), 10, true), 4);
    EXPECT_TRUE(view.external);
    EXPECT_EQ(view.GetPosition(), 4);
    EXPECT_EQ(view.data, source->data + 1);
    EXPECT_EQ(source->GetPosition(), 5);

    CStream copy(0);
    source->SetPosition(3);
    EXPECT_EQ(copy.CopyFrom(source.get(), 1, false), 1);
    EXPECT_EQ(copy.CopyFrom(source.get(), 0, true), 5);  // n 0: the whole source, always copied
    EXPECT_FALSE(copy.external);
    EXPECT_EQ(Bytes(copy, 6), (std::vector<uint8_t>{4, 1, 2, 3, 4, 5}));
    EXPECT_EQ(source->GetPosition(), source->GetSize());
}

TEST(Stream, CompressedItemsRoundTripAndDamageGivesNone)
{
    // Larger than one 16384-byte window both ways.
    CStream plain(0);
    for (int i = 0; i < 30000; ++i)
        plain.WriteInteger(i * 7919);
    plain.SetPosition(5);
    CStream packed(0);
    packed.WriteInteger(77);
    packed.WriteCompressed(&plain);
    EXPECT_EQ(plain.GetPosition(), 5);
    const int64_t written = packed.GetPosition();

    packed.SetPosition(0);
    EXPECT_EQ(packed.ReadInteger(), 77);
    std::unique_ptr<CStream> back(CStream::ZDecompressStream(&packed));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPosition(), 0);
    ASSERT_GE(back->GetSize(), plain.GetSize());
    EXPECT_EQ(std::memcmp(back->data, plain.data, size_t(plain.GetSize())), 0);
    EXPECT_EQ(packed.GetPosition(), written);

    // Truncated, corrupted, and zero-length items give none.
    CStream cut(0);
    cut.WriteBytes(packed.data + 4, (written - 4) / 2);
    cut.SetPosition(0);
    EXPECT_EQ(CStream::ZDecompressStream(&cut), nullptr);
    CStream bad(0);
    bad.WriteBytes(packed.data + 4, written - 4);
    bad.data[6] ^= 0xFF;
    bad.data[7] ^= 0xFF;
    bad.SetPosition(0);
    EXPECT_EQ(CStream::ZDecompressStream(&bad), nullptr);
    auto zero = Holding({0, 0, 0, 0});
    EXPECT_EQ(CStream::ZDecompressStream(zero.get()), nullptr);
    EXPECT_EQ(zero->GetPosition(), 4);

    // An empty source compresses to a stream that inflates to nothing.
    CStream nothing(0), item(0);
    item.WriteCompressed(&nothing);
    item.SetPosition(0);
    std::unique_ptr<CStream> empty(CStream::ZDecompressStream(&item));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0);
}

TEST(Stream, HexText)
{
    CStream s(0);
    char* text = nullptr;
    s.ToHex(&text);
    EXPECT_EQ(text, nullptr);  // position 0
    s.WriteInteger(0x00AB12FF);
    s.ToHex(&text);
    EXPECT_EQ(Take(text), "FF12AB00");
    s.SetPosition(1000);  // past the buffer: only the bytes that exist
    s.ToHex(&text);
    EXPECT_EQ(Take(text).size(), size_t(2 * s.GetSize()));

    struct Case {
        const char* text;
        bool accepted;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"ff12aB0", true, {0xFF, 0x12, 0xAB}},  // either case; a last lone character is ignored
        {"0g", false, {}},
        {"00 1", false, {}},
        {"0011zz", false, {}},
    };
    for (const Case& c : cases) {
        auto r = Holding({9, 9});
        EXPECT_EQ(r->FromHex(c.text), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(r->GetSize(), int64_t(c.bytes.size())) << c.text;
            EXPECT_EQ(Bytes(*r, r->GetSize()), c.bytes) << c.text;
        } else {
            EXPECT_EQ(Bytes(*r, 2), (std::vector<uint8_t>{9, 9})) << c.text;  // unchanged
        }
    }
    auto kept = Holding({9});
    EXPECT_TRUE(kept->FromHex(""));
    EXPECT_EQ(kept->GetSize(), 1);
}

TEST(Stream, LoadFromFileSkipsAndEmptiesWhenMissing)
{
    Stream_SetFileReader([](const char* name, int* length) -> void* {
        if (std::strcmp(name, "found.bin") != 0)
            return nullptr;
        void* block = MemAlloc(5, __FILE__, __LINE__, false);
        std::memcpy(block, "HEADx", 5);
        *length = 5;
        return block;
    });
    CStream s(8);
    s.SetPosition(3);
    s.LoadFromFile("found.bin", 4);
    EXPECT_EQ(s.GetSize(), 1);
    EXPECT_EQ(s.data[0], 'x');
    EXPECT_EQ(s.GetPosition(), 3);
    s.LoadFromFile("missing.bin", 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    Stream_SetFileReader(nullptr);
}
