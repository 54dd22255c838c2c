// tests/runner/loader_test.cpp: the container and chunk walk, the header by format version, code
// entries with variable and function references in both layouts, options and languages,
// rooms and the room order, timelines, the link record, and a table of corrupt files. Every
// file is built by the data-file writer.
#include "loader_support.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/constant_table.h"
#include "core/stream.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "graphics/window_state.h"
#include "object/game_settings.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/event.h"
#include "runner/code_chunks.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/options.h"
#include "runner/room.h"
#include "runner/room_table.h"
#include "runner/runner_app.h"
#include "runner/startup.h"
#include "runner/timeline.h"

#include <functional>

using datafile::Writer;

namespace {
// A builtin for FUNC references to resolve to.
void LoaderTestBuiltin(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}

// A room with one background, one view, one instance (creation code gml_b) and one tile.
datafile::Room FurnishedRoom(const std::string& name)
{
    datafile::Room r;
    r.name = name;
    r.width = 1024;
    r.height = 768;
    r.speed = 60;
    r.colour = 0x112233;
    r.views_enabled = true;
    r.creation_code = 0;
    datafile::RoomBackground bg;
    bg.visible = true;
    bg.index = 3;
    bg.hspeed = 2;
    r.backgrounds.push_back(bg);
    datafile::RoomView v;
    v.visible = true;
    v.wview = 320;
    v.object = 4;
    r.views.push_back(v);
    datafile::RoomInstance inst;
    inst.x = 16;
    inst.y = 32;
    inst.id = 100001;
    inst.creation_code = 1;
    r.instances.push_back(inst);
    datafile::Tile t;
    t.x = 8;
    t.background = 2;
    t.width = t.height = 16;
    t.depth = 1000;
    t.id = 10000001;
    r.tiles.push_back(t);
    return r;
}
}  // namespace

using Loader = LoaderTest;

TEST_F(Loader, ContainerMagicEitherWayAndZeroLengthChunks)
{
    Writer w = BasicGame();
    w.form_reversed = true;
    // An empty chunk of any tag, even an unknown one, is passed over.
    w.AddRawChunk("ZZZZ").pad = false;
    w.chunk_order = {"GEN8", "ZZZZ", "CODE", "STRG"};
    EXPECT_TRUE(Load(w));
    EXPECT_EQ(g_GameHeader.windowWidth, 640);
}

// The chunks of areas that come later are kept for them until their reader is installed.
TEST_F(Loader, LaterAreasChunksAreKeptOrHandedToTheirReader)
{
    Writer w = BasicGame();
    w.AddRawChunk("EXTN").data.U32(0);
    w.AddRawChunk("AUDO").data.U32(0);
    w.chunk_order = {"GEN8", "EXTN", "AUDO", "CODE", "STRG"};
    static int s_read = 0;
    s_read = 0;
    GameData_SetChunkReader("EXTN", nullptr);  // as an area without a reader yet
    GameData_SetChunkReader("AUDO", [](ImageReader&, const GameChunk& c) { return ++s_read && c.length == 4; });
    const bool ok = Load(w);
    GameData_SetChunkReader("AUDO", nullptr);
    ASSERT_TRUE(ok);
    const GameChunk* kept = GameData_KeptChunk("EXTN");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->offset, Payload("EXTN"));
    EXPECT_EQ(s_read, 1);
    EXPECT_EQ(GameData_KeptChunk("AUDO"), nullptr);
}

// SPRT and BGND fill the sprite and background tables; a sprite chunk that does not fit its data
// fails the load with the reader's reason.
TEST_F(Loader, SpritesAndBackgroundsAreRead)
{
    Writer w = BasicGame();
    datafile::Sprite s;
    s.name = "spr_hero";
    s.width = s.height = 8;
    s.frames = {-1, -1};
    w.AddSprite(std::nullopt);
    w.AddSprite(s);
    datafile::Background b;
    b.name = "bg_sky";
    w.AddBackground(b);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(Sprite_Find("spr_hero"), 1);
    EXPECT_EQ(Sprite_Get(1)->numFrames, 2);
    EXPECT_EQ(Background_Find("bg_sky"), 0);
    EXPECT_EQ(GameData_KeptChunk("SPRT"), nullptr);
    Writer bad = BasicGame();
    bad.AddRawChunk("SPRT").data.U32(1000);  // a thousand sprites in a four-byte chunk
    ConsoleRecord record;
    EXPECT_FALSE(Load(bad));
    EXPECT_TRUE(record.Contains("Game data SPRT: the sprite count does not fit in the chunk")) << record.Text();
}

TEST_F(Loader, UnknownTagFailsAfterReadingTheRest)
{
    Writer w = BasicGame();
    w.AddRawChunk("ZZZZ").data.U32(7);
    w.AddRoom(FurnishedRoom("rm_after"));
    w.chunk_order = {"GEN8", "ZZZZ", "CODE", "ROOM", "STRG"};
    ConsoleRecord record;
    EXPECT_FALSE(Load(w));
    EXPECT_TRUE(record.Contains("unknown Chunk ZZZZ:")) << record.Text();
    EXPECT_EQ(Room_FindByName("rm_after"), 0);  // the chunk after it was still read
}

TEST_F(Loader, HeaderByFormatAndMajorVersion)
{
    struct Case {
        uint8_t format;
        uint32_t major;
        bool window, version2, steamId, port, speed;
    } cases[] = {
        {7, 2, false, false, false, false, false}, {8, 1, true, false, false, false, false},
        {8, 2, true, true, false, false, false},   {13, 2, true, true, true, false, false},
        {14, 2, true, true, true, true, true},     {15, 1, true, false, true, true, false},
        {15, 2, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Writer w = BasicGame(c.format);
        w.header.major_version = c.major;
        w.header.window_width = 800;
        w.header.steam_app_id = 4242;
        w.header.debugger_port = 7000;
        w.header.game_speed = 30;
        w.header.room_order = std::vector<int32_t>{3, 1};
        ASSERT_TRUE(Load(w)) << int(c.format);
        const std::string at = "format " + std::to_string(c.format) + " major " + std::to_string(c.major);
        EXPECT_EQ(g_GameHeader.formatVersion, c.format) << at;
        EXPECT_EQ(g_GameHeader.windowWidth, c.window ? 800 : 1024) << at;
        EXPECT_EQ(g_GameHeader.version2, c.version2) << at;
        EXPECT_EQ(g_GameHeader.newBytecode, c.format > 14) << at;
        EXPECT_EQ(g_GameHeader.steamAppId, c.steamId ? 4242 : 0) << at;
        EXPECT_EQ(g_GameHeader.debuggerPort, c.port ? 7000 : 6502) << at;
        EXPECT_EQ(g_GameTiming.rate, c.speed ? 30.0 : 0.0) << at;
        ASSERT_EQ(Room_OrderCount(), 2) << at;
        EXPECT_EQ(Room_First(), 3) << at;
        EXPECT_EQ(Room_Last(), 1) << at;
        Restart();
    }
}

TEST_F(Loader, OldHeaderTagsSetGeneration700)
{
    for (const char* tag : {"GEN7", "GENL"}) {
        Writer w = BasicGame();
        w.header.tag = tag;
        ASSERT_TRUE(Load(w)) << tag;
        EXPECT_EQ(g_GameData.headerGeneration, 700) << tag;
        Restart();
    }
    ASSERT_TRUE(Load(BasicGame()));
    EXPECT_EQ(g_GameData.headerGeneration, 800);
}

TEST_F(Loader, ASecondHeaderChunkIsRefusedBeforeAnythingIsRegisteredTwice)
{
    ASSERT_TRUE(Load(BasicGame()));
    const int32_t builtins = builtin_count();
    for (const char* second : {"GEN8", "GEN7"}) {
        Restart();
        Writer w = BasicGame();
        w.chunk_order = {"GEN8", second, "CODE", "STRG"};
        // The second header is a later format: read after the first, it would change the layouts.
        ConsoleRecord record;
        std::vector<uint8_t> file;
        std::string error;
        datafile::BuildInfo built;
        ASSERT_TRUE(w.Build(file, error, &built)) << error;
        file[built.chunks[1].offset + 8 + 1] = 14;
        EXPECT_FALSE(LoadBytes(file)) << second;
        EXPECT_TRUE(record.Contains("a second header chunk")) << record.Text();
        EXPECT_EQ(builtin_count(), builtins) << second;
        EXPECT_EQ(g_GameHeader.formatVersion, 15) << second;
    }
}

// A second chunk of a tag would be read over the first's records: a second SOND whose count
// runs past its chunk once freed every sound and left the freed records in the tables for AUDO
// and the shut-down. Any repeated chunk is refused before anything is read.
TEST_F(Loader, ASecondChunkOfATagIsRefused)
{
    for (const char* tag : {"SOND", "AUDO"}) {
        Restart();
        Writer w = BasicGame();
        datafile::Sound sound;
        sound.name = "snd";
        sound.audio_index = w.AddAudio(std::vector<uint8_t>(64, 0));
        w.AddSound(sound);
        std::vector<uint8_t> file;
        std::string error;
        datafile::BuildInfo built;
        ASSERT_TRUE(w.Build(file, error, &built)) << error;
        w.chunk_order.clear();
        for (const datafile::ChunkInfo& c : built.chunks)
            w.chunk_order.push_back(c.tag);
        w.chunk_order.push_back(tag);
        ASSERT_TRUE(w.Build(file, error, &built)) << error;
        const datafile::ChunkInfo& second = built.chunks.back();
        ASSERT_EQ(second.tag, tag);
        PutWord(file, second.offset + 8, 0x40000000u);  // a count that runs far past the chunk
        ConsoleRecord record;
        EXPECT_FALSE(LoadBytes(file)) << tag;
        EXPECT_TRUE(record.Contains(std::string("a second ") + tag + " chunk")) << record.Text();
    }
}

TEST_F(Loader, StringTableEntriesMustBeTextsInsideTheFile)
{
    Writer w = BasicGame();
    w.strings = {"first", "second"};
    ASSERT_TRUE(Load(w));
    const std::vector<uint8_t> good = bytes;
    const uint32_t table = Payload("STRG") + 4;
    const uint32_t size = uint32_t(good.size());
    struct Case {
        const char* what;
        uint32_t entry;    // the new first entry
        bool unterminated; // the file's last bytes made non-zero
        bool loads;
    } cases[] = {
        {"no string", 0, false, true},
        {"the last byte of the file, a zero", size - 1, false, true},
        {"past the end", size, false, false},
        {"far past the end", 0xFFFFFFF0u, false, false},
        {"a text running off the end", size - 4, true, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        PutWord(file, table, c.entry);
        if (c.unterminated)
            for (uint32_t at = size - 4; at < size; ++at)
                file[at] = 'x';
        Restart();
        ConsoleRecord record;
        EXPECT_EQ(LoadBytes(file), c.loads) << c.what << ": " << record.Text();
        if (!c.loads) {
            EXPECT_TRUE(record.Contains("Game data STRG: string 0 at offset")) << c.what << ": " << record.Text();
        }
    }
}

TEST_F(Loader, StartUpLetsStreamsLoadSavedAndPackagedFiles)
{
    TempDir program;
    SaveArea_SetProgramDirectory(program.path().c_str());
    ASSERT_TRUE(WriteFileText(program.file("packaged.bin"), "head-packaged"));
    ASSERT_TRUE(WriteSaveFile("levels/saved.bin", "skip-kept", 9));
    CStream s(0);
    s.LoadFromFile("levels/saved.bin", 5);
    ASSERT_EQ(s.GetSize(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetBuffer()), 4), "kept");
    s.LoadFromFile("packaged.bin", 5);
    ASSERT_EQ(s.GetSize(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetBuffer()), 8), "packaged");
    s.LoadFromFile("levels/none.bin", 0);
    EXPECT_EQ(s.GetSize(), 0);
}

// Variables and functions in the older (format 14) and newer (format 15) layouts: names
// resolved, occurrences patched in place, the local "arguments" an instance variable, and a
// second chunk pass that changes nothing.
TEST_F(Loader, VariableAndFunctionReferencesInBothLayouts)
{
    for (uint8_t format : {14, 15}) {
        register_builtin("sq_test_builtin", LoaderTestBuiltin, 0);
        int32_t builtin = -1;
        ASSERT_TRUE(find_function("sq_test_builtin", &builtin));
        Writer w = BasicGame(format);
        // Every instruction's following word carries high bits the patch must keep.
        for (datafile::CodeEntry& e : w.code) {
            e.bytecode = {0, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0xA0};
            e.locals = {"arguments"};
        }
        w.AddVariable({"sq_total", datafile::kVarGlobal, 0, {{0, 0}, {1, 0}}});
        w.AddVariable({"x", datafile::kVarInstance, 0, {{0, 8}}});
        w.AddVariable({"arguments", datafile::kVarLocal, std::nullopt, {{1, 8}}});
        w.AddFunction({"sq_test_builtin", {}});
        ASSERT_TRUE(Load(w)) << int(format);
        const uint32_t a = info.code_bytecode[0], b = info.code_bytecode[1];
        if (format > 14) {
            EXPECT_EQ(ImageWord(a + 4), 0xA0000000u | 100000u);
            EXPECT_EQ(ImageWord(b + 4), 0xA0000000u | 100000u);
            EXPECT_EQ(ImageWord(a + 12), 0xA0000000u | 100000u);  // instance slot 0
            EXPECT_EQ(ImageWord(b + 12), 0xA0000000u | 10100000u);  // "arguments"
        } else {
            // The older layout numbers names through the builtin registry and the name list.
            EXPECT_EQ(ImageWord(a + 4) & 0x0FFFFFFF, ImageWord(b + 4) & 0x0FFFFFFF);
            EXPECT_EQ(ImageWord(a + 12), 0xA0000000u | uint32_t(BuiltinName_Find("x")));
        }
        Restart();

        // A function occurrence's whole word becomes the builtin's number, once.
        register_builtin("sq_test_builtin", LoaderTestBuiltin, 0);
        Writer f = BasicGame(format);
        f.AddFunction({"sq_test_builtin", {{0, 0}, {1, 8}}});
        ASSERT_TRUE(Load(f)) << int(format);
        EXPECT_EQ(ImageWord(info.code_bytecode[0] + 4), uint32_t(builtin));
        EXPECT_EQ(ImageWord(info.code_bytecode[1] + 12), uint32_t(builtin));
        const std::vector<uint8_t> once(g_GameData.image, g_GameData.image + g_GameData.size);
        ASSERT_TRUE(LoadGameData());
        EXPECT_EQ(std::vector<uint8_t>(g_GameData.image, g_GameData.image + g_GameData.size), once);
        Restart();

        // A builtin the engine lacks fails the load; nothing calls through the reference.
        Writer missing = BasicGame(format);
        missing.AddFunction({"no_such_builtin", {{0, 0}}});
        ConsoleRecord record;
        EXPECT_FALSE(Load(missing)) << int(format);
        EXPECT_TRUE(record.Contains("Unable to find function no_such_builtin")) << record.Text();
        Restart();
    }
}

TEST_F(Loader, OlderBytecodeIsConvertedOnce)
{
    Writer w = BasicGame(14);
    // Old opcode 19 (a comparison) becomes opcode 21 with comparison kind 3.
    w.code[0].bytecode = {0, 0, 0, 19, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(ImageWord(info.code_bytecode[0]), 21u << 24 | 3u << 8);
    EXPECT_EQ(ImageWord(info.code_bytecode[0] + 4), 5u << 24);  // old 1 becomes 5
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(ImageWord(info.code_bytecode[0]), 21u << 24 | 3u << 8);
}

TEST_F(Loader, OptionsInBothLayoutsAndTheirConstants)
{
    for (datafile::Layout layout : {datafile::Layout::New, datafile::Layout::Old}) {
        Writer w = BasicGame(15);
        w.header.major_version = 1;
        w.options.layout = layout;
        w.options.flags = datafile::kOptDefaultFlags | datafile::kOptErrorsFatal | datafile::kOptSpatialCollisions |
                          datafile::kOptUnsetMarker;
        w.options.window_colour = 0x123456;
        w.AddConstant("@@SleepMargin", "3");
        w.AddConstant("@@DrawColour", "0x10");
        w.AddConstant("VersionMajor", "4");
        w.AddConstant("GAME_CONSTANT", "7");
        Time_SetSleepMargin(12);
        ASSERT_TRUE(Load(w));
        const bool newer = layout == datafile::Layout::New;
        EXPECT_EQ(Time_GetSleepMargin(), 3);
        EXPECT_EQ(g_GameOptions.drawColour, 16u);
        EXPECT_EQ(g_GameOptions.versionMajor, 4);
        EXPECT_TRUE(g_GameOptions.errorsFatal);
        EXPECT_TRUE(g_ObjectSettings.unsetMarker);
        EXPECT_EQ(g_GameOptions.windowColour, 0x123456u);
        EXPECT_EQ(GR_Window_GetColour(), 0x123456u);  // handed to the window as it is read
        // The older layout has no collision flags: they keep their defaults.
        EXPECT_EQ(g_GameOptions.spatialCollisions, newer);
        ASSERT_EQ(g_GameOptions.constantCount, 2);  // the two "@@" constants are consumed
        EXPECT_STREQ(g_GameOptions.constantNames[1], "GAME_CONSTANT");
        ASSERT_TRUE(Resources_Prepare());
        const RValue* c = find_constant("game_constant");
        ASSERT_NE(c, nullptr);
        Restart();
    }
    // Layout version 1 of the newer layout is ignored; version-2 data forces both collision
    // options on.
    Writer w = BasicGame(15);
    w.options.layout_version = 1;
    w.options.flags = datafile::kOptErrorsFatal;
    ASSERT_TRUE(Load(w));
    EXPECT_FALSE(g_GameOptions.errorsFatal);
    EXPECT_TRUE(g_GameOptions.showCursor);
    EXPECT_TRUE(g_GameOptions.spatialCollisions);
    EXPECT_TRUE(g_GameOptions.rotatedBoxes);
}

// The display-reset option asks for a device reset when graphics start (the next start after
// the data was read), which the first frame carries out.
TEST_F(Loader, DisplayResetOptionResetsTheDeviceAtGraphicsStart)
{
    for (bool reset : {false, true}) {
        Writer w = BasicGame();
        w.options.flags = datafile::kOptDefaultFlags | (reset ? uint64_t(datafile::kOptDisplayReset) : 0);
        ASSERT_TRUE(Load(w));
        GR_Window_TakeReset();
        Runner_InitGraphics();
        EXPECT_EQ(GR_Window_TakeReset(), reset);
        Restart();
    }
}

TEST_F(Loader, AnInvalidConstantNameStopsThePreparation)
{
    Writer w = BasicGame();
    w.AddConstant("2fast", "1");
    ConsoleRecord record;
    ASSERT_TRUE(Load(w));
    EXPECT_FALSE(Resources_Prepare());
    EXPECT_TRUE(record.Contains("Constant name 2fast  is not valid.")) << record.Text();
    EXPECT_TRUE(record.Contains("Failed to define the constants.")) << record.Text();
}

TEST_F(Loader, Languages)
{
    Writer w = BasicGame();
    w.languages.keys = {"hello", "bye"};
    w.languages.languages = {{"English", "GB", {"Hello", "Bye"}}, {"Spanish", "ES", {"Hola", "Adios"}}};
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(g_Languages.current, 0);
    EXPECT_STREQ(g_Languages.names[1], "Spanish");
    EXPECT_STREQ(Language_Find("bye"), "Bye");
    Restart();
    Writer none = BasicGame();
    none.languages.languages = {{"English", "GB", {}}, {"Spanish", "ES", {}}};
    none.chunk_order = {"GEN8", "LANG", "CODE", "STRG"};
    ASSERT_TRUE(Load(none));
    EXPECT_EQ(g_Languages.current, -1);
    EXPECT_EQ(g_Languages.keys, nullptr);
}

TEST_F(Loader, RoomsSlotsNamesRecordsAndOrder)
{
    Writer w = BasicGame();
    for (int i = 0; i < 8; ++i)
        w.AddRoom(i == 3 ? std::nullopt : std::optional<datafile::Room>(FurnishedRoom("rm_" + std::to_string(i))));
    w.header.room_order = std::vector<int32_t>{4, 2, 7};
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(Room_Count(), 8);
    EXPECT_FALSE(Room_Exists(3));
    EXPECT_EQ(Room_Get(3), nullptr);
    EXPECT_STREQ(Room_GetName(3), "<undefined>");
    EXPECT_STREQ(Room_GetName(99), "<undefined>");
    EXPECT_EQ(Room_FindByName("rm_2"), 2);
    EXPECT_EQ(Room_FindByName("RM_2"), -1);
    EXPECT_EQ(Room_Next(2), 7);
    EXPECT_EQ(Room_Previous(7), 2);
    EXPECT_EQ(Room_Next(4), 2);

    CRoom* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 1024);
    EXPECT_EQ(r->speed, 60);
    EXPECT_EQ(r->colour, 0x112233);
    EXPECT_TRUE(r->viewsEnabled);
    EXPECT_TRUE(r->clearDisplay);
    ASSERT_NE(r->creationCode, nullptr);
    EXPECT_EQ(r->creationCode->index, 0);
    EXPECT_TRUE(r->backgrounds[0].visible);
    EXPECT_EQ(r->backgrounds[0].index, 3);
    EXPECT_EQ(r->backgrounds[0].hspeed, 2.0f);
    EXPECT_EQ(r->backgrounds[1].index, -1);
    EXPECT_EQ(r->views[0].wview, 320.0f);
    EXPECT_EQ(r->views[0].object, 4);
    RoomInstanceRecord rec;
    ASSERT_TRUE(Room_GetInstanceRecord(r, 0, &rec));
    EXPECT_EQ(rec.x, 16);
    EXPECT_EQ(rec.id, 100001);
    EXPECT_EQ(rec.creationCode, 1);  // the image keeps the code entry
    CCode* create = Code_GetByIndex(r->instanceCode[0]);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->index, 1);
    EXPECT_EQ(Code_GetByIndex(r->instanceCode[1]), nullptr);  // no pre-creation code
    RoomTileRecord tile;
    ASSERT_TRUE(Room_GetTileRecord(r, 0, &tile));
    EXPECT_EQ(tile.depth, 1000);
    EXPECT_EQ(tile.id, 10000001);

    // A second chunk pass reads the same rooms without translating anything twice.
    const std::vector<uint8_t> once(g_GameData.image, g_GameData.image + g_GameData.size);
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(std::vector<uint8_t>(g_GameData.image, g_GameData.image + g_GameData.size), once);
    EXPECT_EQ(Code_GetByIndex(Room_Get(0)->instanceCode[0])->index, 1);

    // Rooms made at run time are named from their number.
    EXPECT_EQ(Room_Add(), 8);
    EXPECT_STREQ(Room_GetName(8), "__newroom8");
    EXPECT_EQ(Room_FindByName("__newroom8"), 8);

    // A duplicate owns copies of the records: adding to it leaves the source as it was.
    EXPECT_EQ(Room_Duplicate(3), -1);
    EXPECT_EQ(Room_Duplicate(99), -1);
    ASSERT_EQ(Room_Duplicate(0), 9);
    r = Room_Get(0);  // the second pass made new template rooms
    CRoom* dup = Room_Get(9);
    EXPECT_STREQ(Room_GetName(9), "__newroom9");
    EXPECT_EQ(dup->width, 1024);
    EXPECT_EQ(dup->views[0].object, 4);
    EXPECT_EQ(dup->creationCode, r->creationCode);
    ASSERT_TRUE(Room_GetInstanceRecord(dup, 0, &rec));
    EXPECT_EQ(rec.id, 100001);
    EXPECT_EQ(Code_GetByIndex(dup->instanceCode[0])->index, 1);
    ASSERT_TRUE(Room_GetTileRecord(dup, 0, &tile));
    EXPECT_EQ(tile.id, 10000001);
    const int32_t before = r->instanceRecords.count;
    dup->AddInstanceRecord(0, 5, 5);
    EXPECT_EQ(dup->instanceRecords.count, before + 1);
    EXPECT_EQ(r->instanceRecords.count, before);

    // Assignment gives the target the source's definition under its own name.
    EXPECT_FALSE(Room_Assign(3, 0));
    EXPECT_FALSE(Room_Assign(1, 3));
    ASSERT_TRUE(Room_Assign(1, 9));
    CRoom* assigned = Room_Get(1);
    EXPECT_STREQ(Room_GetName(1), "rm_1");
    EXPECT_STREQ(assigned->name, "rm_1");
    EXPECT_EQ(assigned->instanceRecords.count, before + 1);
    EXPECT_EQ(assigned->instances.activeFirst, nullptr);  // no instances until it is entered
    dup->AddInstanceRecord(0, 6, 6);
    EXPECT_EQ(assigned->instanceRecords.count, before + 1);
}

TEST_F(Loader, RoomEntryEdges)
{
    Writer w = BasicGame(5);  // below format 6 rooms have no physics world
    datafile::Room r = FurnishedRoom("rm_plain");
    r.creation_code = -1;
    r.instances.clear();
    r.physics = true;
    r.gravity_y = 9.8f;
    w.AddRoom(r);
    ASSERT_TRUE(Load(w));
    CRoom* room = Room_Get(0);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->creationCode, nullptr);
    EXPECT_FALSE(room->physicsWorld);
    EXPECT_EQ(room->instanceRecords.count, 0);
    Restart();
    w.header.format_version = 15;
    ASSERT_TRUE(Load(w));
    EXPECT_TRUE(Room_Get(0)->physicsWorld);
    EXPECT_EQ(Room_Get(0)->gravityY, 9);  // truncated
}

TEST_F(Loader, TimelinesFromTheData)
{
    Writer w = BasicGame();
    datafile::Timeline t;
    t.name = "tml_bounce";
    t.moments = {{0, 0}, {5, -1}, {10, 1}};
    w.AddTimeline(std::nullopt);
    w.AddTimeline(t);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(Timeline_Count(), 2);
    EXPECT_FALSE(Timeline_Exists(0));
    EXPECT_EQ(Timeline_FindByName("tml_bounce"), 1);
    CTimeLine* tl = Timeline_Get(1);
    ASSERT_NE(tl, nullptr);
    ASSERT_EQ(tl->MomentCount(), 3);
    EXPECT_EQ(tl->GetTime(2), 10);
    ASSERT_NE(Timeline_EntryEvent(tl->GetEvent(2)), nullptr);
    EXPECT_EQ(Timeline_EntryEvent(tl->GetEvent(2))->code->index, 1);
    EXPECT_EQ(Timeline_EntryEvent(tl->GetEvent(1)), nullptr);
    EXPECT_EQ(tl->FirstAtOrAfter(2.5), 1);
    EXPECT_TRUE(TimeLine_Prepare());
    EXPECT_EQ(Timeline_Add(), 2);
    EXPECT_STREQ(Timeline_GetName(2), "__newtimeline2");
    Restart();
    t.moments = {{10, 0}, {5, 1}};  // moments must ascend
    Writer bad = BasicGame();
    bad.AddTimeline(t);
    EXPECT_FALSE(Load(bad));
}

TEST(Timelines, MomentEditing)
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
    CTimeLine empty;
    EXPECT_EQ(empty.FirstAtOrAfter(3), 0);
}

TEST(Timelines, TableAddDeleteAndNames)
{
    Timeline_Init();
    EXPECT_EQ(Timeline_Add(), 0);
    EXPECT_EQ(Timeline_Add(), 1);
    EXPECT_STREQ(Timeline_GetName(1), "__newtimeline1");
    EXPECT_EQ(Timeline_FindByName("__newtimeline1"), 1);
    EXPECT_TRUE(Timeline_Delete(0));
    EXPECT_FALSE(Timeline_Delete(0));
    EXPECT_FALSE(Timeline_Exists(0));
    EXPECT_STREQ(Timeline_GetName(0), "<undefined>");
    EXPECT_EQ(Timeline_Add(), 2);
    Timeline_FreeAll();
}
