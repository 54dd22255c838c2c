// tests/tools/chunks_test.cpp: exact bytes of every chunk kind the writer lays out, against
// layouts computed by hand (offsets are absolute: a chunk written first has its payload at 16).
#include <gtest/gtest.h>

#include "expect.h"

using namespace datafile;

namespace {

// A writer that writes only the given chunks (and STRG when listed).
Writer Only(std::vector<std::string> order) {
    Writer w;
    w.chunk_order = std::move(order);
    return w;
}

TEST(DataFileChunks, WholeFileWithScriptsAndDedupedStrings) {
    Writer w = Only({"SCPT", "STRG"});
    w.AddScript(Script{"scr", 7});
    w.AddScript(std::nullopt);
    w.AddScript(Script{"scr", 8});  // the same text is stored once
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // SCPT payload at 16: count, three offsets, two entries (at 32 and 40) = 32 bytes.
    // STRG at 48, payload at 56: count 1, offset 64, "scr\0".
    const Le expect = Le()
                          .tag("FORM").u(60)
                          .tag("SCPT").u(32).us({3, 32, 0, 40, 64, 7, 64, 8})
                          .tag("STRG").u(12).us({1, 64}).text("scr");
    EXPECT_EQ(expect.v, b.bytes);
}

TEST(DataFileChunks, GlobalInitList) {
    Writer w = Only({"GLOB"});
    w.global_init = {3, 1};
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(Le().us({2, 3, 1}).v, Payload(b, "GLOB"));
}

TEST(DataFileChunks, OptionsNewerLayout) {
    Writer w = Only({"OPTN", "STRG"});
    w.AddConstant("@@SleepMargin", "3");
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    const Le expect = Le()
                          .us({0xFFFFFFFF, 2})
                          .u(static_cast<uint32_t>(kOptDefaultFlags)).u(0)
                          .us({100, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})
                          .us({Str(b, "@@SleepMargin"), Str(b, "3")});
    EXPECT_EQ(expect.v, Payload(b, "OPTN"));
}

TEST(DataFileChunks, OptionsOlderLayoutSpreadsFlagsOverWords) {
    Writer w = Only({"OPTN", "STRG"});
    w.options.layout = Layout::Old;
    w.options.flags |= kOptErrorsFatal;
    w.options.numbers = {11, 12, 13, 14, 15};
    w.options.text = "t";
    w.options.option = 1;
    w.AddConstant("VersionMajor", "2");
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    const Le expect = Le()
                          .us({0, 0, 0, 0, 1, 100, 0, 0, 0xFFFFFF, 0})  // words 0-9
                          .us({11, 12, 13, 0, 14, 1, 1, 1, 1, 1})      // words 10-19
                          .us({1, 15, 0, 1, 0, 0, Str(b, "t"), 0, 1, 1})  // words 20-29
                          .us({0, 0, 1, 0, 0})                         // words 30-34
                          .us({1, Str(b, "VersionMajor"), Str(b, "2")});
    EXPECT_EQ(expect.v, Payload(b, "OPTN"));
}

TEST(DataFileChunks, Languages) {
    Writer w = Only({"LANG", "STRG"});
    w.languages.keys = {"k0", "k1"};
    w.languages.languages = {{"English", "GB", {"Hello", "Bye"}}, {"Spanish", "ES", {"Hola", std::nullopt}}};
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    const Le expect = Le()
                          .us({1, 2, 2, Str(b, "k0"), Str(b, "k1")})
                          .us({Str(b, "English"), Str(b, "GB"), Str(b, "Hello"), Str(b, "Bye")})
                          .us({Str(b, "Spanish"), Str(b, "ES"), Str(b, "Hola"), 0});
    EXPECT_EQ(expect.v, Payload(b, "LANG"));
}

// Bytecode of two entries with a variable referenced twice and a function once.
Writer CodeWriter(uint8_t version) {
    Writer w = Only({"CODE", "VARI", "FUNC", "STRG"});
    w.header.format_version = version;
    w.AddCode("a", Le().us({0x11000000, 0xA0000000, 0x22000000, 0}).v);
    w.AddCode("b", Le().us({0x33000000, 0xF0000000}).v);
    w.AddVariable({"x", kVarInstance, std::nullopt, {{0, 0}, {1, 0}}});
    w.AddFunction({"f", {{0, 8}}});
    return w;
}

TEST(DataFileChunks, CodeVariablesFunctionsOlderLayout) {
    Built b = BuildFile(CodeWriter(14));
    ASSERT_TRUE(b.ok) << b.error;
    // Entries at 28 and 52; bytecode at 36 and 60. The variable's chain: 24 bytes from the
    // first occurrence to the second in the low 29 bits, upper bits kept; the last gets 0.
    const Le code = Le()
                        .us({2, 28, 52})
                        .us({Str(b, "a"), 16, 0x11000000, 0xA0000018, 0x22000000, 0})
                        .us({Str(b, "b"), 8, 0x33000000, 0xE0000000});
    EXPECT_EQ(code.v, Payload(b, "CODE"));
    EXPECT_EQ(Le().us({Str(b, "x"), 2, 36}).v, Payload(b, "VARI"));
    EXPECT_EQ(Le().us({Str(b, "f"), 1, 44}).v, Payload(b, "FUNC"));
    EXPECT_EQ((std::vector<uint32_t>{36, 60}), b.info.code_bytecode);
}

TEST(DataFileChunks, CodeVariablesFunctionsNewerLayoutWithSharingAndLocals) {
    Writer w = CodeWriter(15);
    w.code[0].locals = {"i", "j"};
    w.code[0].arguments = 3;
    CodeEntry shared;
    shared.name = "c";
    shared.shares = 0;
    shared.share_offset = 8;
    w.code.push_back(shared);
    w.AddVariable({"g", kVarGlobal, std::nullopt, {}});
    w.AddVariable({"l", kVarLocal, std::nullopt, {}});
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // Entries at 32, 68 and 96 ({name, length, locals, arguments, offset from +12, shared});
    // bytecode at 52 and 88; "c" shares "a" from byte 8: (52 + 8) - (96 + 12) = -48.
    const Le code = Le()
                        .us({3, 32, 68, 96})
                        .us({Str(b, "a"), 16, 2 | (3 << 16), 8, 0})
                        .us({0x11000000, 0xA0000024, 0x22000000, 0})
                        .us({Str(b, "b"), 8, 0, 8, 0, 0x33000000, 0xF0000000})
                        .us({Str(b, "c"), 8, 0, static_cast<uint32_t>(-48), 1});
    EXPECT_EQ(code.v, Payload(b, "CODE"));
    const Le vari = Le()
                        .us({1, 1, 1})
                        .us({Str(b, "x"), static_cast<uint32_t>(kVarInstance), 0, 2, 52})
                        .us({Str(b, "g"), static_cast<uint32_t>(kVarGlobal), 0, 0, 0})
                        .us({Str(b, "l"), static_cast<uint32_t>(kVarLocal), static_cast<uint32_t>(kVarLocal), 0, 0});
    EXPECT_EQ(vari.v, Payload(b, "VARI"));
    const Le func = Le().us({1, Str(b, "f"), 1, 60}).us({1, 2, Str(b, "a"), 0, Str(b, "i"), 1, Str(b, "j")});
    EXPECT_EQ(func.v, Payload(b, "FUNC"));
    EXPECT_EQ((std::vector<uint32_t>{52, 88, 60}), b.info.code_bytecode);
}

TEST(DataFileChunks, ObjectWithPhysicsAndEvents) {
    Writer w = Only({"OBJT", "STRG"});
    Object o;
    o.name = "o";
    o.sprite = 5;
    o.solid = true;
    o.depth = -10;
    o.mask = 2;
    o.physics.enabled = true;
    o.physics.points = {{1.5f, -2.0f}};
    o.events = {{kEvCreate, 0, 3}, {kEvStep, 1, 7}, {kEvStep, 0, 8}};
    w.AddObject(o);
    w.AddObject(std::nullopt);
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // Entry at 28, physics at 60, points at 108, event table at 116 (15 list offsets), lists
    // from 180: create {1 event} with its record at 188 and action at 200 (code at 232);
    // two empty lists; step {2 events} at 244, records at 256 and 304, actions at 268 and 316;
    // eleven empty lists from 352.
    Le e = Le().us({2, 28, 0});
    e.us({Str(b, "o"), 5, 1, 1, static_cast<uint32_t>(-10), 0, static_cast<uint32_t>(-1), 2});
    e.us({1, 0, 0}).f(0.5f).f(0.1f).u(0).f(0.1f).f(0.1f).u(1).f(0.2f).us({1, 0}).f(1.5f).f(-2.0f);
    e.us({15, 180, 236, 240, 244});
    for (uint32_t t = 0; t < 11; ++t) e.u(352 + 4 * t);
    e.us({1, 188}).us({0, 1, 200}).zeros(32).u(3);
    e.us({0}).us({0});
    e.us({2, 256, 304}).us({1, 1, 268}).zeros(32).u(7).us({0, 1, 316}).zeros(32).u(8);
    for (int t = 0; t < 11; ++t) e.u(0);
    EXPECT_EQ(e.v, Payload(b, "OBJT"));
}

TEST(DataFileChunks, ObjectEventTableFollowsTheFormatVersion) {
    struct Case {
        uint8_t version;
        size_t events_at;  // offset of the type count inside the entry
    };
    // Format 8: nine physics words then the two point floats; format 5: no physics block.
    for (const Case& c : {Case{15, 88}, Case{9, 88}, Case{8, 76}, Case{5, 32}}) {
        Writer w = Only({"OBJT", "STRG"});
        w.header.format_version = c.version;
        Object o;
        o.physics.points = {{1, 2}};
        w.AddObject(o);
        Built b = BuildFile(w);
        ASSERT_TRUE(b.ok) << b.error;
        const std::vector<uint8_t> p = Payload(b, "OBJT");
        EXPECT_EQ(Le().u(15).v, std::vector<uint8_t>(p.begin() + 8 + c.events_at, p.begin() + 12 + c.events_at))
            << "format " << int(c.version);
    }
}

TEST(DataFileChunks, RoomWithEveryListAndLayerKind) {
    Writer w = Only({"ROOM", "STRG"});
    Room r;
    r.name = "r";
    r.caption = "c";
    r.width = 100;
    r.height = 50;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x123456;
    r.show_colour = false;
    r.creation_code = 4;
    r.views_enabled = true;
    r.clear_display = false;
    r.physics = true;
    r.gravity_x = 1;
    r.gravity_y = 2;
    r.pixels_to_metres = 0.5f;
    r.backgrounds.push_back({true, false, 3, 10, 20, false, true, 1, 2, true});
    r.views.push_back({});
    RoomInstance inst;
    inst.object = 6;
    inst.x = 7;
    inst.y = 8;
    inst.creation_code = 5;
    inst.layer = "L";
    r.instances.push_back(inst);
    Tile tile;
    tile.background = 2;
    tile.width = tile.height = 16;
    tile.depth = 1000;
    r.tiles.push_back(tile);
    Layer instances;
    instances.name = "L";
    Layer tilemap;
    tilemap.name = "T";
    tilemap.type = kLayerTilemap;
    tilemap.depth = 10;
    tilemap.width = tilemap.height = 1;
    tilemap.cells = {7};
    Layer assets;
    assets.name = "A";
    assets.type = kLayerAssets;
    assets.sprites.push_back({"s", 9, 1, 2, 1, 1, 0xFFFFFFFF, 1, 0, 0, 0});
    Layer back;
    back.name = "B";
    back.type = kLayerBackground;
    back.background.sprite = 3;
    r.layers = {instances, tilemap, assets, back};
    w.AddRoom(r);
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;

    const uint32_t none = static_cast<uint32_t>(-1);
    Le e = Le().us({1, 24});
    // The entry at 24 (92 bytes); flags: views, display not cleared, layer format 2.
    e.us({Str(b, "r"), Str(b, "c"), 100, 50, 60, 1, 0x123456, 0, 4, 0x20005, 116, 164, 228, 276, 1, 0, 0, 0, 0});
    e.f(1).f(2).f(0.5f).u(332);
    e.us({1, 124, 1, 0, 3, 10, 20, 0, 1, 1, 2, 1});                                           // backgrounds
    e.us({1, 172, 0, 0, 0, 640, 480, 0, 0, 640, 480, 32, 32, none, none, none});              // views
    e.us({1, 236, 7, 8, 6, 100001, 5}).f(1).f(1).u(0xFFFFFFFF).f(0).u(none);                 // instances
    e.us({1, 284, 0, 0, 2, 0, 0, 16, 16, 1000, 10000001}).f(1).f(1).u(0xFFFFFFFF);            // tiles
    e.us({4, 352, 396, 448, 544});                                                            // layers
    e.us({Str(b, "L"), 1, 2, 0, 0, 0, 0, 0, 1, 1, 100001});
    e.us({Str(b, "T"), 2, 4, 10, 0, 0, 0, 0, 1, none, 1, 1, 7});
    e.us({Str(b, "A"), 3, 3, 0, 0, 0, 0, 0, 1, 0, 492, 1, 500, Str(b, "s"), 9, 1, 2}).f(1).f(1).u(0xFFFFFFFF).f(1).u(0).f(0).f(0);
    e.us({Str(b, "B"), 4, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 0, 0, 0, 0xFFFFFFFF}).f(0).f(1).u(0);
    EXPECT_EQ(e.v, Payload(b, "ROOM"));
    EXPECT_EQ(std::vector<int32_t>{100001}, b.info.instance_ids);
}

TEST(DataFileChunks, RoomWithoutLayerListIs88Bytes) {
    Writer w = Only({"ROOM", "STRG"});
    w.header.major_version = 1;
    w.AddRoom(Room{});
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    const std::vector<uint8_t> p = Payload(b, "ROOM");
    // Entry at 24; the four empty lists follow at 112, 116, 120, 124; flags word 0.
    EXPECT_EQ(Le().us({0, 112, 116, 120, 124}).v, std::vector<uint8_t>(p.begin() + 8 + 36, p.begin() + 8 + 56));
    EXPECT_EQ(8u + 88 + 16, p.size());
}

TEST(DataFileChunks, Timelines) {
    Writer w = Only({"TMLN", "STRG"});
    w.AddTimeline(Timeline{"t", {{0, 2}, {5, -1}}});
    w.AddTimeline(std::nullopt);
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // Entry at 28, the first moment's event record at 52 with its action at 64.
    const Le e = Le().us({2, 28, 0, Str(b, "t"), 2, 0, 52, 5, 0}).us({0, 1, 64}).zeros(32).u(2);
    EXPECT_EQ(e.v, Payload(b, "TMLN"));
}

TEST(DataFileChunks, TexturePageEntriesAndPagesPerMajorVersion) {
    for (uint32_t major : {1u, 2u}) {
        Writer w = Only({"TPAG", "TXTR"});
        w.header.major_version = major;
        TexturePageEntry e0;
        e0.x = 1;
        e0.y = 2;
        e0.width = 3;
        e0.height = 4;
        e0.x_offset = 5;
        e0.y_offset = 6;
        TexturePageEntry e1;
        e1.width = e1.height = 2;
        e1.target_width = 0;
        e1.page = 7;
        w.AddPageEntry(e0);
        w.AddPageEntry(e1);
        w.AddTexturePage({{1, 2, 3, 4, 5}, 1, 3});
        w.AddTexturePage({{9, 9, 9}, 0, 0});
        Built b = BuildFile(w);
        ASSERT_TRUE(b.ok) << b.error;
        // Entries at 28 and 52 (each on a 4-byte boundary); the chunk is padded to 60 bytes.
        const Le tpag = Le()
                            .us({2, 28, 52})
                            .h(1).h(2).h(3).h(4).h(5).h(6).h(3).h(4).h(3).h(4).h(0).zeros(2)
                            .h(0).h(0).h(2).h(2).h(0).h(0).h(0).h(2).h(0).h(2).h(7).zeros(2);
        EXPECT_EQ(tpag.v, Payload(b, "TPAG"));
        // TXTR payload at 84: offsets, entries, then the data, each start 4-aligned.
        Le txtr = Le().us({2, 96});
        if (major > 1)
            txtr.us({108, 1, 3, 120, 0, 0, 128});
        else
            txtr.us({104, 1, 112, 0, 120});
        const uint32_t first = major > 1 ? 120 : 112;
        txtr.v.insert(txtr.v.end(), {1, 2, 3, 4, 5, 0, 0, 0, 9, 9, 9, 0});
        EXPECT_EQ(txtr.v, Payload(b, "TXTR")) << "major " << major;
        EXPECT_EQ(1, b.bytes[first]);
    }
}

TEST(DataFileChunks, RawChunkReferencesTextsPageEntriesAndLabels) {
    Writer w = Only({"SPRT", "TPAG", "STRG"});
    w.AddPageEntry({});
    RawChunk& raw = w.AddRawChunk("SPRT");
    const Blob::Label end = raw.data.NewLabel();
    raw.data.String("spr");
    raw.data.PageEntryRef(0);
    raw.data.Ref(end);
    raw.data.U8(0xEE);
    raw.data.Mark(end);
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    // SPRT payload 13 bytes padded to 16; TPAG at 32 with its entry at 48.
    EXPECT_EQ(Le().us({Str(b, "spr"), 48, 29}).us({0xEE}).v, Payload(b, "SPRT"));
}

}  // namespace

TEST(DataFileChunks, SpritesWithPackedMasksAndBackgroundsWithTileSets) {
    Writer w = Only({"SPRT", "BGND"});
    Sprite s;
    s.width = 9;
    s.height = 2;
    s.bbox_right = 8;
    s.bbox_bottom = 1;
    s.frames = {-1};
    std::vector<uint8_t> mask(18, 0);
    mask[0] = mask[8] = mask[9] = mask[17] = 1;  // the first and last column of both rows
    s.masks = {mask};
    w.AddSprite(s);
    w.AddSprite(std::nullopt);
    Background b;
    b.frames_per_tile = 2;
    b.tile_count = 1;
    b.tile_ids = {5, 6};
    w.AddBackground(b);
    Built built = BuildFile(w);
    ASSERT_TRUE(built.ok) << built.error;
    // Entry at 28: name, size, box (left, right, bottom, top), flags, mode, kind, origin, one null
    // frame, one mask of two rows of two bytes (first pixel in the top bit).
    Le sprt = Le().us({2, 28, 0, 0, 9, 2, 0, 8, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1});
    sprt.v.insert(sprt.v.end(), {0x80, 0x80, 0x80, 0x80});
    EXPECT_EQ(sprt.v, Payload(built, "SPRT"));
    // BGND payload at 108: flags, no entry, then the version-2 tile set and its table.
    EXPECT_EQ(Le().us({1, 116, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 5, 6}).v, Payload(built, "BGND"));
}
