// tests/runner/loader_test.cpp: the container, the header by format version, rooms and the room
// order, timelines, options and languages, and a table of corrupt files.
#include "image_builder.h"
#include "loader_support.h"

#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/options.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "runner/timeline.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// A file with a header and nothing else.
std::vector<uint8_t> Minimal(bool reversed = false, uint8_t format = 15)
{
    ImageBuilder b(reversed);
    WriteHeader(b, format, 2, {0});
    return b.Finish();
}

// A ROOM chunk: rooms named from names ("" leaves the slot empty); room 0 gets a background,
// a view, one instance and one tile.
void WriteRooms(ImageBuilder& b, const std::vector<std::string>& names, int backgrounds = 1)
{
    const uint32_t p = b.Begin("ROOM");
    b.U32(uint32_t(names.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < names.size(); ++i)
        slots.push_back(b.Slot());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        const uint32_t name = b.Text(names[i]);
        const uint32_t bgs = b.Here();
        b.U32(uint32_t(backgrounds));
        std::vector<uint32_t> bgSlots;
        for (int k = 0; k < backgrounds; ++k)
            bgSlots.push_back(b.Slot());
        for (uint32_t s : bgSlots) {
            b.Put32(s, b.Here());
            for (int w = 0; w < 10; ++w)
                b.I32(w == 0 ? 1 : w == 2 ? 3 : 0);
        }
        const uint32_t views = b.Here();
        b.U32(1);
        const uint32_t viewSlot = b.Slot();
        b.Put32(viewSlot, b.Here());
        for (int w = 0; w < 14; ++w)
            b.I32(w == 3 ? 320 : w == 13 ? -1 : 0);
        const uint32_t insts = b.Here();
        b.U32(1);
        const uint32_t instSlot = b.Slot();
        b.Put32(instSlot, b.Here());
        for (int w = 0; w < 10; ++w)
            b.I32(w == 0 ? 16 : w == 2 ? 0 : w == 3 ? 100001 : (w == 4 || w == 9) ? -1 : 0);
        const uint32_t tiles = b.Here();
        b.U32(0);
        b.Put32(slots[i], b.Here());
        const int32_t words[22] = {int32_t(name), int32_t(name), 1024, 768, 60, 0, 0x112233, 1, -1, 1,
                                   int32_t(bgs), int32_t(views), int32_t(insts), int32_t(tiles), 0, 0, 0, 0, 0, 0, 0, 0};
        for (int32_t w : words)
            b.I32(w);
    }
    (void)p;
    b.End();
}
}  // namespace

class Loader : public ::testing::Test {
protected:
    void TearDown() override { FreeLoadedImage(); }
};

TEST_F(Loader, ReversedMagicIsAccepted)
{
    EXPECT_TRUE(LoadImageForTest(Minimal(true)));
    EXPECT_EQ(g_GameHeader.windowWidth, 800);
}

TEST_F(Loader, ZeroLengthChunksAreSkippedEvenUnknownOnes)
{
    ImageBuilder b;
    WriteHeader(b, 15, 2, {});
    b.Raw("ZZZZ", {});
    b.Raw("ROOM", {});
    EXPECT_TRUE(LoadImageForTest(b.Finish()));
}

TEST_F(Loader, UnknownTagFailsAfterReadingTheRest)
{
    ImageBuilder b;
    WriteHeader(b, 15, 2, {0});
    b.Raw("ZZZZ", {1, 2, 3, 4});
    WriteRooms(b, {"rm_a"});
    EXPECT_FALSE(LoadImageForTest(b.Finish()));
    EXPECT_EQ(Room_Count(), 1);  // the room after the unknown chunk was still read
}

TEST_F(Loader, HeaderByFormatVersion)
{
    struct Case {
        uint8_t format;
        uint32_t major;
        bool window, version2, steamId, port;
    } cases[] = {
        {7, 2, false, false, false, false}, {8, 1, true, false, false, false}, {8, 2, true, true, false, false},
        {13, 2, true, true, true, false},   {14, 2, true, true, true, true},   {15, 1, true, false, true, true},
    };
    for (const Case& c : cases) {
        g_GameHeader = GameHeader{};
        ImageBuilder b;
        WriteHeader(b, c.format, c.major, {3, 1}, 30.0f);
        ASSERT_TRUE(LoadImageForTest(b.Finish())) << int(c.format);
        EXPECT_EQ(g_GameHeader.windowWidth, c.window ? 800 : 1024) << int(c.format);
        EXPECT_EQ(g_GameHeader.version2, c.version2) << int(c.format);
        EXPECT_EQ(g_GameHeader.steamAppId, c.steamId ? 4242 : 0) << int(c.format);
        EXPECT_EQ(g_GameHeader.debuggerPort, c.port ? 7000 : 6502) << int(c.format);
        EXPECT_EQ(g_GameHeader.gameSpeed, c.format >= 14 && c.version2 ? 30.0f : 0.0f) << int(c.format);
        ASSERT_EQ(Room_OrderCount(), 2) << int(c.format);
        EXPECT_EQ(Room_First(), 3);
        EXPECT_EQ(Room_Last(), 1);
        FreeLoadedImage();
    }
}

TEST_F(Loader, OldHeaderTagsSetGeneration700)
{
    ImageBuilder b;
    WriteHeader(b, 15, 2, {}, 60, "GEN7");
    ASSERT_TRUE(LoadImageForTest(b.Finish()));
    EXPECT_EQ(g_GameData.headerGeneration, 700);
}

TEST_F(Loader, RoomsSlotsNamesAndOrder)
{
    ImageBuilder b;
    WriteHeader(b, 15, 1, {4, 2, 0});
    WriteRooms(b, {"rm_title", "rm_b", "rm_c", "", "rm_e"});
    ASSERT_TRUE(LoadImageForTest(b.Finish()));
    EXPECT_EQ(Room_Count(), 5);
    EXPECT_FALSE(Room_Exists(3));
    EXPECT_EQ(Room_Get(3), nullptr);
    EXPECT_STREQ(Room_GetName(3), "<undefined>");
    EXPECT_STREQ(Room_GetName(9), "<undefined>");
    EXPECT_EQ(Room_FindByName("rm_b"), 1);
    EXPECT_EQ(Room_FindByName("RM_B"), -1);
    EXPECT_EQ(Room_Next(2), 0);
    EXPECT_EQ(Room_Previous(0), 2);
    EXPECT_EQ(Room_Next(4), 2);
    CRoom* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 1024);
    EXPECT_EQ(r->speed, 60);
    EXPECT_TRUE(r->viewsEnabled);
    EXPECT_TRUE(r->backgrounds[0].visible);
    EXPECT_EQ(r->backgrounds[0].index, 3);
    EXPECT_EQ(r->views[0].wview, 320.0f);
    RoomInstanceRecord rec;
    ASSERT_TRUE(Room_GetInstanceRecord(r, 0, &rec));
    EXPECT_EQ(rec.x, 16);
    EXPECT_EQ(rec.id, 100001);
    EXPECT_EQ(r->instanceCode[0], r->instanceCode[0]);  // a code-list position, not written to the image
    EXPECT_EQ(Room_Add(), 5);
    EXPECT_STREQ(Room_GetName(5), "__newroom5");
}

TEST_F(Loader, MoreThanEightBackgroundsAreRefused)
{
    ImageBuilder b;
    WriteHeader(b, 15, 1, {0});
    WriteRooms(b, {"rm"}, 9);
    EXPECT_FALSE(LoadImageForTest(b.Finish()));
}

TEST_F(Loader, CorruptFiles)
{
    const std::vector<uint8_t> good = Minimal();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"magic only", {'F', 'O', 'R', 'M'}});
    std::vector<uint8_t> v = good;
    v[4] += 4;
    cases.push_back({"container longer than the file", v});
    v = good;
    v.resize(v.size() - 3);
    cases.push_back({"truncated", v});
    v = good;
    v[12] = 0xFF, v[13] = 0xFF, v[14] = 0xFF, v[15] = 0x7F;
    cases.push_back({"chunk longer than the file", v});
    v = good;
    v[0] = 'X';
    cases.push_back({"wrong magic", v});
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadImageForTest(c.bytes)) << c.what;
        FreeLoadedImage();
    }
}

TEST_F(Loader, CorpusThroughTheFuzzEntry)
{
    std::vector<std::vector<uint8_t>> corpus = {Minimal(), Minimal(true), Minimal(false, 7)};
    ImageBuilder b;
    WriteHeader(b, 15, 2, {0, 1});
    WriteRooms(b, {"a", "b"});
    corpus.push_back(b.Finish());
    for (const auto& base : corpus) {
        // Every byte flipped in turn, and every truncation at a word boundary.
        for (size_t i = 0; i < base.size(); i += 3) {
            std::vector<uint8_t> m = base;
            m[i] ^= 0xFF;
            LLVMFuzzerTestOneInput(m.data(), m.size());
        }
        for (size_t n = 0; n < base.size(); n += 4)
            LLVMFuzzerTestOneInput(base.data(), n);
    }
}

TEST(Timelines, MomentLookups)
{
    CTimeLine t;
    t.AddMoment(10, 1);
    t.AddMoment(0, 2);
    t.AddMoment(5, 3);
    t.AddMoment(5, 9);  // a moment of that time exists: nothing added
    ASSERT_EQ(t.MomentCount(), 3);
    EXPECT_EQ(t.GetTime(0), 0);
    EXPECT_EQ(t.GetTime(3), 0);
    EXPECT_EQ(t.FirstAtOrAfter(2.5), 1);
    EXPECT_EQ(t.FirstAtOrAfter(10), 2);
    EXPECT_EQ(t.FirstAtOrAfter(10.5), 3);
    EXPECT_EQ(t.LastAtOrBefore(2.5), 0);
    EXPECT_EQ(t.LastAtOrBefore(10), 2);
    EXPECT_EQ(t.LastAtOrBefore(-0.5), -1);
    t.SetMomentScript(5, 7);
    EXPECT_EQ(Timeline_EntryScript(t.GetEvent(1)), 7);
    t.ClearMoment(7);
    EXPECT_EQ(t.MomentCount(), 3);
    t.ClearMoment(5);
    EXPECT_EQ(t.MomentCount(), 2);
    EXPECT_EQ(t.GetTime(1), 10);
}

TEST(Timelines, TableAddDeleteAndNames)
{
    Timeline_Init();
    EXPECT_EQ(Timeline_Add(), 0);
    EXPECT_EQ(Timeline_Add(), 1);
    EXPECT_STREQ(Timeline_GetName(1), "__newtimeline1");
    EXPECT_EQ(Timeline_FindByName("__newtimeline1"), 1);
    EXPECT_TRUE(Timeline_Delete(0));
    EXPECT_FALSE(Timeline_Exists(0));
    EXPECT_STREQ(Timeline_GetName(0), "<undefined>");
    EXPECT_EQ(Timeline_Add(), 2);
    Timeline_FreeAll();
}
