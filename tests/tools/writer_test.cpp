// tests/tools/writer_test.cpp: the writer's header versions, chunk selection and order, string
// interning, corruption hooks, refused inputs and the PNG helper.
#include <gtest/gtest.h>
#include <png.h>

#include "datafile/png.h"
#include "expect.h"

using namespace datafile;

namespace {

// Reads a u32 of the built file.
uint32_t At(const Built& b, size_t offset) {
    // The bytes are joined little-endian. The top one is cast to uint32_t before its shift,
    // because 0x80 or more moved up by 24 would not fit an int. Nothing checks the range, so
    // offset + 3 must lie inside the file.
    return b.bytes[offset] | b.bytes[offset + 1] << 8 | b.bytes[offset + 2] << 16 |
           static_cast<uint32_t>(b.bytes[offset + 3]) << 24;
}

TEST(DataFileWriter, HeaderFieldsFollowTheFormatVersion) {
    struct Case {
        uint8_t version;
        uint32_t major;
        size_t order;    // room order count offset in the payload
        bool window;     // window size at 60
        bool display;    // display name at 100
        bool speed;      // game speed after the order
    };
    // Format 14 is listed with major 1 and with major 2 because the game speed part depends on
    // both numbers: 14 with 1 ends after the room order, 14 with 2 goes on.
    const Case cases[] = {
        {7, 1, 44, false, false, false},  {8, 2, 100, true, false, false},
        {13, 2, 124, true, true, false},  {14, 1, 128, true, true, false},
        {14, 2, 128, true, true, true},   {15, 2, 128, true, true, true},
    };
    for (const Case& c : cases) {
        Writer w;
        w.chunk_order = {"GEN8", "STRG"};
        w.header.format_version = c.version;
        w.header.major_version = c.major;
        w.header.window_width = 320;
        w.header.display_name = "Shown";
        w.header.room_order = std::vector<int32_t>{4, 2};
        w.header.game_speed = 50;
        Built b = BuildFile(w);
        ASSERT_TRUE(b.ok) << b.error;
        const std::vector<uint8_t> p = Payload(b, "GEN8");
        // The order takes 12 bytes, a count and two entries, and the speed part 44 more. Format 7
        // thus gives 44 + 12 = 56 bytes and format 15 gives 128 + 12 + 44 = 184.
        const size_t expected = c.order + 12 + (c.speed ? 44 : 0);
        EXPECT_EQ(expected, p.size()) << "format " << int(c.version);
        // Payload offsets become file offsets by adding 16: 8 bytes of form header and 8 of chunk
        // header. This holds because GEN8 stands first in chunk_order.
        auto word = [&](size_t at) { return At(b, 16 + at); };
        EXPECT_EQ(c.version, p[1]);
        EXPECT_EQ((std::vector<uint32_t>{2, 4, 2}), (std::vector<uint32_t>{word(c.order), word(c.order + 4), word(c.order + 8)}));
        // In format 7 offset 44 already holds the room order count, so there is no major version
        // word to check.
        if (c.version >= 8) {
            EXPECT_EQ(c.major, word(44));
        }
        if (c.window) {
            EXPECT_EQ(320u, word(60));
        }
        if (c.display) {
            EXPECT_EQ(Str(b, "Shown"), word(100));
        }
        if (c.speed) {
            float speed;
            // The float lies 40 bytes into the 44-byte part, so it is the last word of the
            // payload: bytes 180 to 183 in formats 14 and 15.
            std::memcpy(&speed, p.data() + c.order + 12 + 40, 4);
            EXPECT_EQ(50.0f, speed);
        }
        if (c.version >= 14) {
            EXPECT_EQ(6502u, word(124));
        }
        EXPECT_EQ(b.bytes.size() - 8, At(b, 4));
    }
}

TEST(DataFileWriter, StandardOrderWritesChunksWithContent) {
    Writer w;
    EXPECT_EQ((std::vector<std::string>{"GEN8", "OPTN", "STRG"}),
              [&] {
                  Built b = BuildFile(w);
                  std::vector<std::string> tags;
                  for (const auto& c : b.info.chunks) tags.push_back(c.tag);
                  return tags;
              }());
    w.header.tag = "GENL";
    w.AddRoom(Room{});
    w.AddCode("c");
    w.AddRawChunk("ZZZZ");  // unknown tags go last
    // SOND is added after ZZZZ yet comes out between OPTN and ROOM: a known raw tag takes its
    // standard place, whatever the order of the calls.
    w.AddRawChunk("SOND");
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    std::vector<std::string> tags;
    for (const auto& c : b.info.chunks) tags.push_back(c.tag);
    EXPECT_EQ((std::vector<std::string>{"GENL", "OPTN", "SOND", "ROOM", "CODE", "STRG", "ZZZZ"}), tags);
    EXPECT_EQ(0u, b.info.chunks.back().length);  // a zero-length chunk
}

TEST(DataFileWriter, ExplicitOrderAndRawReplacement) {
    Writer w;
    w.chunk_order = {"STRG", "OBJT", "GEN8", "OBJT"};  // listed chunks are written even when empty
    w.AddRawChunk("GEN8").data.U32(0xDEADBEEF);  // a raw chunk replaces the built-in one
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(4u, b.info.chunks.size());
    EXPECT_EQ(Le().u(0).v, Payload(b, "OBJT"));
    EXPECT_EQ(Le().u(0xDEADBEEF).v, Payload(b, "GEN8"));
    EXPECT_EQ("OBJT", b.info.chunks[3].tag);
}

TEST(DataFileWriter, StringsAreInternedOnceInFirstUseOrder) {
    Writer w;
    w.chunk_order = {"SCPT", "TMLN", "STRG"};
    // Texts given here are placed before those met while the chunks are built. SCPT then adds "b"
    // and "a", and TMLN finds "a" already there and adds no second copy.
    w.strings = {"first"};
    w.AddScript(Script{"b", 0});
    w.AddScript(Script{"a", 1});
    w.AddTimeline(Timeline{"a", {}});
    w.AddTimeline(Timeline{"", {}});
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    std::vector<std::string> order;
    for (const auto& [text, at] : b.info.strings) order.push_back(text);
    EXPECT_EQ((std::vector<std::string>{"first", "b", "a", ""}), order);
    EXPECT_EQ(4u, At(b, b.info.chunks[2].offset + 8));
    // The chunk starts with 8 bytes of tag and length and has its count at 8, so the table of
    // string offsets begins at 12, with 4 bytes an entry.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b.info.strings[i].second, At(b, b.info.chunks[2].offset + 12 + 4 * i));
    // The payload of SCPT starts at 16: 4 bytes of count, two 4-byte offsets and one 8-byte entry
    // lead to 36, the name word of script "a".
    EXPECT_EQ(Str(b, "a"), At(b, 16 + 4 + 4 * 2 + 8));  // second script entry's name
}

TEST(DataFileWriter, CorruptionHooks) {
    Writer w;
    w.chunk_order = {"GLOB", "STRG"};
    w.global_init = {1};
    w.form_reversed = true;
    w.corruption.chunk_lengths = {{"GLOB", 1000}};
    w.corruption.form_length = 3;
    // Patch offsets count from the start of the file, so 16 is the first payload byte of GLOB. Two
    // bytes are replaced and the upper two of that word stay zero, so it reads back as 0xBBAA.
    w.corruption.patches = {{16, {0xAA, 0xBB}}};
    w.corruption.trailing = {1, 2, 3};
    Built b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(0, std::memcmp(b.bytes.data(), "MROF", 4));
    EXPECT_EQ(3u, At(b, 4));
    EXPECT_EQ(1000u, At(b, 12));
    EXPECT_EQ(0xBBAAu, At(b, 16));
    EXPECT_EQ(36u + 3, b.bytes.size());
    EXPECT_EQ(3, b.bytes.back());

    // The trailing bytes are still set, so a size of 10, not 13, shows that nothing is appended
    // after the cut.
    w.corruption.truncate = 10;
    b = BuildFile(w);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(10u, b.bytes.size());
}

TEST(DataFileWriter, RefusesInconsistentInput) {
    struct Case {
        const char* what;
        void (*setup)(Writer&);
        const char* message;
    };
    const Case cases[] = {
        {"strings without STRG", [](Writer& w) { w.chunk_order = {"SCPT"}; w.AddScript(Script{"s", 0}); },
         "chunk SCPT: refers to strings, but no STRG chunk is written"},
        {"page entry without TPAG", [](Writer& w) { w.AddRawChunk("SPRT").data.PageEntryRef(0); },
         "chunk SPRT: refers to texture-page entries, but no TPAG chunk is written"},
        {"bad raw tag", [](Writer& w) { w.AddRawChunk("TOOLONG"); }, "raw chunk tag 'TOOLONG' is not 4 characters"},
        {"unknown order tag", [](Writer& w) { w.chunk_order = {"NOPE"}; },
         "chunk order names NOPE, which is neither built in nor a raw chunk"},
        {"raw chunk outside the order", [](Writer& w) { w.chunk_order = {"GEN8"}; w.AddRawChunk("EXTN"); },
         "raw chunk EXTN is missing from the chunk order"},
        {"unplaced label", [](Writer& w) { Blob& d = w.AddRawChunk("EXTN").data; d.Ref(d.NewLabel()); },
         "chunk EXTN: a label is referred to but never placed"},
        {"occurrence past the bytecode",
         [](Writer& w) { w.AddCode("c", std::vector<uint8_t>(8)); w.AddVariable({"v", kVarInstance, std::nullopt, {{0, 4}}}); },
         "variables[0] 'v' occurrence 0: offset 4 is not an instruction followed by a word inside the bytecode of 8 bytes"},
        {"a word patched twice",
         [](Writer& w) {
             // Eight bytes hold one instruction and the word after it. The variable claims that
             // word at offset 0, and the function then claims it again. Offset 4, as in the case
             // before, has no following word left.
             w.AddCode("c", std::vector<uint8_t>(8));
             w.AddVariable({"v", kVarInstance, std::nullopt, {{0, 0}}});
             w.AddFunction({"f", {{0, 0}}});
         },
         "functions[0] 'f' occurrence 0: the word after that instruction is patched twice"},
        {"sharing in the older layout",
         [](Writer& w) { w.header.format_version = 14; w.AddCode("a"); w.AddCode("b"); w.code[1].shares = 0; },
         "code[1] 'b' shares bytecode, which the older CODE layout cannot express"},
        {"nine backgrounds", [](Writer& w) { Room r; r.backgrounds.resize(9); w.AddRoom(r); }, "rooms[0]: more than 8 backgrounds"},
        {"missing instances layer",
         [](Writer& w) { Room r; r.name = "r"; r.instances.push_back({}); r.instances[0].layer = "X"; w.AddRoom(r); },
         "rooms[0] 'r': instance 0 names layer 'X', which is not an instances layer of the room"},
        {"too many cells",
         [](Writer& w) { Room r; Layer l; l.type = kLayerTilemap; l.width = 1; l.height = 1; l.cells = {1, 2}; r.layers = {l}; w.AddRoom(r); },
         "rooms[0]: layer 0 has 2 cells for 1 x 1"},
        {"language short of texts",
         [](Writer& w) { w.languages.keys = {"k"}; w.languages.languages.push_back({"English", "GB", {}}); },
         "languages[0] 'English' has 0 texts for 1 keys"},
        {"patch past the end", [](Writer& w) { w.corruption.patches = {{100000, {1}}}; },
         "patch at 100000 runs past the end of the file"},
    };
    for (const Case& c : cases) {
        Writer w;
        c.setup(w);
        Built b = BuildFile(w);
        EXPECT_FALSE(b.ok) << c.what;
        // A find result of 0 means that the error begins with the message; more text may follow
        // it.
        EXPECT_EQ(0u, b.error.find(c.message)) << c.what << ": " << b.error;
        EXPECT_TRUE(b.bytes.empty()) << c.what;
    }
}

TEST(DataFileWriter, PngHelpersDecode) {
    const std::vector<uint8_t> png = Png_Checker(6, 4, 2, 0xFF000080, 0x00FF00FF);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Set between the two reading calls: the begin call fills in the format found in the file, and
    // PNG_IMAGE_SIZE and the finish call work from the value set here. The buffer becomes 6 * 4 *
    // 4 = 96 bytes.
    image.format = PNG_FORMAT_RGBA;
    EXPECT_EQ(6u, image.width);
    EXPECT_EQ(4u, image.height);
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(&pixels[(y * 6 + x) * 4], &pixels[(y * 6 + x) * 4 + 4]); };
    // The colours are RRGGBBAA words in cells of 2 pixels. Pixel (1, 1) lies in cell (0, 0) and
    // has the first colour; (2, 1) in cell (1, 0) and (0, 3) in cell (0, 1) have the second.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0, 0, 0x80}), pixel(1, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0xFF, 0, 0xFF}), pixel(2, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0xFF, 0, 0xFF}), pixel(0, 3));
    EXPECT_EQ(Png_Solid(3, 3, 0x11223344).size() > 8, true);
}

}  // namespace
