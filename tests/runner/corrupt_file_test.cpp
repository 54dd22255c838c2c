// tests/runner/corrupt_file_test.cpp: crafted and damaged data files: each fails the load with a
// message, never a crash, a hang or a write outside the image; and the fuzz entry over a corpus
// of writer-built files with every other word damaged in turn.
#include "fuzz_builtins.h"
#include "fuzz_particles.h"
#include "loader_support.h"

#include "core/error.h"
#include "runner/builtin_areas.h"
#include "runner/game_data.h"
#include "runner/room_table.h"
#include "runner/startup.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// A game with something in every chunk the loader reads itself.
datafile::Writer RichGame(uint8_t format = 15)
{
    datafile::Writer w = BasicGame(format);
    for (datafile::CodeEntry& e : w.code)
        e.locals = {"arguments"};
    w.AddVariable({"sq_total", datafile::kVarGlobal, 0, {{0, 0}, {1, 0}}});
    w.AddVariable({"arguments", datafile::kVarLocal, std::nullopt, {{0, 8}}});
    w.AddConstant("GAME_CONSTANT", "1");
    w.languages.keys = {"k"};
    w.languages.languages = {{"English", "GB", {"text"}}};
    w.global_init = {0};
    datafile::Object parent;
    parent.name = "obj_parent";
    parent.events = {{datafile::kEvCreate, 0, 1}};
    datafile::Object child = parent;
    child.name = "obj_child";
    child.parent = 0;
    w.AddObject(parent);
    w.AddObject(child);
    datafile::Room r;
    r.name = "rm_a";
    r.creation_code = 0;
    r.backgrounds.resize(2);
    r.views.resize(1);
    datafile::RoomInstance inst;
    inst.creation_code = 1;
    r.instances = {inst, inst};
    r.tiles.resize(2);
    w.AddRoom(r);
    w.AddRoom(r);
    datafile::Timeline t;
    t.name = "tml";
    t.moments = {{0, 0}, {4, 1}};
    w.AddTimeline(t);
    datafile::TexturePage page;
    page.data = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    w.AddTexturePage(page);
    w.AddPageEntry({});
    datafile::ExtensionFunction fn;
    fn.name = "ext_fn";
    fn.id = 1;
    fn.external_name = "f_RT";
    fn.argument_types = {2, 1};
    datafile::ExtensionFile file;
    file.file_name = "ext.dll";
    file.functions = {fn, std::nullopt};
    w.extensions.push_back(datafile::Extension{"Pkg", "", "", {file}});
    return w;
}
}  // namespace

using CorruptFile = LoaderTest;

TEST_F(CorruptFile, TheRichGameLoads)
{
    ConsoleRecord record;
    ASSERT_TRUE(Load(RichGame())) << record.Text();
    EXPECT_EQ(Room_Count(), 2);
}

TEST_F(CorruptFile, EachDamageFailsWithAMessage)
{
    ASSERT_TRUE(Load(RichGame()));
    const std::vector<uint8_t> good = bytes;
    // Absolute offsets inside the good file.
    const uint32_t room = Payload("ROOM"), code = Payload("CODE"), vari = Payload("VARI"),
                   func = Payload("FUNC"), tmln = Payload("TMLN"), objt = Payload("OBJT"),
                   optn = Payload("OPTN"), lang = Payload("LANG"), glob = Payload("GLOB"),
                   txtr = Payload("TXTR"), gen8 = Payload("GEN8");
    const uint32_t roomEntry = WordAt(good, room + 4);
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* what;
        Damage damage;
    } cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"magic only", [](auto& b) { b.resize(4); }},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"container longer than the file", [](auto& b) { PutWord(b, 4, WordAt(b, 4) + 4); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 3); }},
        {"chunk longer than the file", [&](auto& b) { PutWord(b, room - 4, 0x7FFFFFFF); }},
        {"header shorter than its fields", [&](auto& b) { PutWord(b, gen8 - 4, 40); }},
        {"room count beyond the chunk", [&](auto& b) { PutWord(b, room, 0x40000000); }},
        {"room entry beyond the file", [&](auto& b) { PutWord(b, room + 4, uint32_t(b.size()) - 8); }},
        {"room name beyond the file", [&](auto& b) { PutWord(b, roomEntry, uint32_t(b.size()) + 100); }},
        {"nine backgrounds", [&](auto& b) { PutWord(b, WordAt(b, roomEntry + 40), 9); }},
        {"nine views", [&](auto& b) { PutWord(b, WordAt(b, roomEntry + 44), 9); }},
        {"instance list beyond the file", [&](auto& b) { PutWord(b, roomEntry + 48, 0xFFFFFFF0); }},
        {"instance code not an entry", [&](auto& b) {
             const uint32_t list = WordAt(b, roomEntry + 48);
             PutWord(b, WordAt(b, list + 4) + 16, 99);
         }},
        {"room creation code not an entry", [&](auto& b) { PutWord(b, roomEntry + 32, 7); }},
        {"rooms sharing one huge list", [&](auto& b) {
             const uint32_t list = WordAt(b, roomEntry + 52);
             PutWord(b, list, uint32_t(b.size() / 4 - list / 4 - 1));
             for (uint32_t at = list + 4; at + 4 <= b.size(); at += 4)
                 PutWord(b, at, 0);
         }},
        {"code count beyond the chunk", [&](auto& b) { PutWord(b, code, 0x20000000); }},
        {"code entry beyond the file", [&](auto& b) { PutWord(b, code + 4, 0xFFFFFF00); }},
        {"bytecode length beyond the file", [&](auto& b) { PutWord(b, WordAt(b, code + 4) + 4, 0x7FFFFFF0); }},
        {"variable counts out of range", [&](auto& b) { PutWord(b, vari, 0x7FFFFFFF); }},
        {"variable occurrence outside the code", [&](auto& b) { PutWord(b, vari + 12 + 16, 8); }},
        {"variable occurrence count beyond the code", [&](auto& b) { PutWord(b, vari + 12 + 12, 0x10000000); }},
        {"variable slot negative", [&](auto& b) { PutWord(b, vari + 12 + 8, 0xFFFF0000); }},
        {"function count beyond the chunk", [&](auto& b) { PutWord(b, func, 0x10000000); }},
        {"timeline moments beyond the file", [&](auto& b) { PutWord(b, WordAt(b, tmln + 4) + 4, 0x10000000); }},
        {"timeline moment code not an entry", [&](auto& b) {
             const uint32_t event = WordAt(b, WordAt(b, tmln + 4) + 12);
             PutWord(b, WordAt(b, event + 8) + 32, 55);
         }},
        {"object parents in a cycle", [&](auto& b) { PutWord(b, WordAt(b, objt + 4) + 24, 1); }},
        {"object event code not an entry", [&](auto& b) {
             const uint32_t events = WordAt(b, objt + 4) + 80;  // format 15, no physics points
             const uint32_t create = WordAt(b, WordAt(b, events + 4) + 4);
             PutWord(b, WordAt(b, create + 8) + 32, 77);
         }},
        {"option constants beyond the chunk", [&](auto& b) { PutWord(b, optn + 60, 0x10000000); }},
        {"languages beyond the chunk", [&](auto& b) {
             PutWord(b, lang + 4, 0x7FFFFFFF);
             PutWord(b, lang + 8, 0x7FFFFFFF);
         }},
        {"global code not an entry", [&](auto& b) { PutWord(b, glob + 4, 9); }},
        {"texture data beyond the file", [&](auto& b) { PutWord(b, WordAt(b, txtr + 4) + 8, 0xFFFFFFF0); }},
        {"string table beyond the chunk", [&](auto& b) { PutWord(b, Payload("STRG"), 0x30000000); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        ASSERT_NE(damaged, good) << c.what;
        Restart();
        ConsoleRecord record;
        EXPECT_FALSE(LoadBytes(damaged)) << c.what;
        EXPECT_FALSE(record.Text().empty()) << c.what << ": no message";
    }
}

// The corpus: writer-built files, each whole, with every other word replaced in turn by three
// values (all bits, the sign bit alone, one) and cut short every 16 bytes. Its inputs are dealt
// round the shards, so a failure names the quarter of the corpus it came from.
constexpr int kCorpusShards = 4;

class FuzzCorpus : public ::testing::TestWithParam<int> {};

TEST_P(FuzzCorpus, EveryWordDamaged)
{
    TempDir save;
    ScopedEnv env("XDG_DATA_HOME", save.path().c_str());
    std::vector<datafile::Writer> writers = {RichGame(15), RichGame(14), RichGame(7), BasicGame(8), BasicGame()};
    writers[0].form_reversed = true;
    datafile::Room nanGravity;  // gravity that no integer holds
    nanGravity.name = "rm_nan_gravity";
    nanGravity.physics = true;
    nanGravity.gravity_x = std::numeric_limits<float>::quiet_NaN();
    nanGravity.gravity_y = std::numeric_limits<float>::infinity();
    writers[4].AddRoom(nanGravity);
    size_t input = 0;
    // Runs data through the entry when this shard deals with the next input.
    auto run = [&](const uint8_t* data, size_t size) {
        if (input++ % kCorpusShards == size_t(GetParam()))
            LLVMFuzzerTestOneInput(data, size);
    };
    for (const datafile::Writer& w : writers) {
        std::vector<uint8_t> base;
        std::string error;
        ASSERT_TRUE(w.Build(base, error)) << error;
        run(base.data(), base.size());
        std::vector<uint8_t> m = base;
        for (size_t i = 0; i + 4 <= base.size(); i += 8) {
            for (uint32_t value : {0xFFFFFFFFu, 0x80000000u, 0x00000001u}) {
                PutWord(m, uint32_t(i), value);
                run(m.data(), m.size());
            }
            PutWord(m, uint32_t(i), WordAt(base, uint32_t(i)));
        }
        for (size_t n = 0; n < base.size(); n += 16)
            run(base.data(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(FuzzEntry, FuzzCorpus, ::testing::Range(0, kCorpusShards),
                         [](const ::testing::TestParamInfo<int>& info) { return "Shard" + std::to_string(info.param); });

// The game's own data file, as the loader's fuzz target has it in its corpus: whole (it loads
// with the game's link record), and cut short at a half and at three quarters.
TEST(FuzzEntry, TheGamesDataFile)
{
    TempDir save;
    ScopedEnv env("XDG_DATA_HOME", save.path().c_str());
    std::ifstream file(SQ_GAME_DATA, std::ios::binary);
    const std::vector<uint8_t> game((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(game.size(), 1000u) << SQ_GAME_DATA;
    for (const size_t size : {game.size(), game.size() / 2, game.size() / 4 * 3})
        LLVMFuzzerTestOneInput(game.data(), size);
}

// Every call of the builtins' fuzz entry (each first byte: the shape tests' instance at each of
// its places) with numbers no count, size or index holds (NaN, infinities, beyond 2^63, at and
// just beyond 2^31, sides beyond any texture's, frame counts beyond a strip's width) and with
// hostile texts.
TEST(FuzzEntry, BuiltinsWithHostileNumbersAndTexts)
{
    TempDir save;
    ScopedEnv env("XDG_DATA_HOME", save.path().c_str());
    const bool headless = Error_GetHeadless();
    Error_SetHeadless(true);  // the builtins' reports without windows
    ASSERT_TRUE(InitRunnerSubsystems());
    RegisterBuiltinAreas();
    const double numbers[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300, -1e300, 9.3e18, 2147483648.0,
                              2147483647.0, -2147483649.0, 4294967296.5, -0.5, 1e10, 16385, 8192};
    const char* const texts[] = {"", "*:", "[1,2", "{\"a\":1e999}", "0000000000000000FFFFFFFF7FFFFFFF", "[sec]\nk=1e400"};
    for (size_t call = 0; call < 0x80; call++)
        for (const double n : numbers)
            for (const char* text : texts) {
                std::vector<uint8_t> input = {uint8_t(call)};
                for (int k = 0; k < 6; k++)
                    input.insert(input.end(), reinterpret_cast<const uint8_t*>(&n),
                                 reinterpret_cast<const uint8_t*>(&n) + sizeof n);
                input.insert(input.end(), text, text + std::strlen(text));
                FuzzBuiltins_Run(input.data(), input.size());
            }
    RunnerFreeAreas();
    Error_SetHeadless(headless);
}

// The particle fuzz entry with hostile radii, sizes, counts and flags: each radius (NaN,
// infinities, huge, tiny, negative, ordinary) with a group of each shape of each hostile size
// and every flag and group flag, single particles in runs, joins, flag changes and steps; the
// world's update speed and iterations at the ends of their ranges.
TEST(FuzzEntry, ParticlesWithHostileCountsRadiiAndFlags)
{
    TempDir save;
    ScopedEnv env("XDG_DATA_HOME", save.path().c_str());
    const bool headless = Error_GetHeadless();
    Error_SetHeadless(true);  // the builtins' reports without windows
    ASSERT_TRUE(InitRunnerSubsystems());
    RegisterBuiltinAreas();
    const double radii[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                            1e-30, 1e-3, -4, 4};
    const double sizes[] = {std::numeric_limits<double>::quiet_NaN(), -1e300, 1e9, 30};
    const uint32_t flags[] = {0xFFFFFFFFu, 0x3FFEu & ~2u, 1u << 3 | 1u << 4 | 1u << 12};
    auto number = [](std::vector<uint8_t>& in, double v) {
        in.insert(in.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 8);
    };
    auto word = [](std::vector<uint8_t>& in, uint32_t v) {
        in.insert(in.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 4);
    };
    for (const double radius : radii)
        for (const double size : sizes)
            for (const uint32_t f : flags) {
                std::vector<uint8_t> in = {0};
                number(in, radius);
                in.push_back(3);  // begin: flags, group flags, x, y, angle, speeds, strength
                word(in, f);
                word(in, f & 3);
                for (const double v : {100.0, 100.0, 30.0, 5.0, -5.0, 90.0, size})
                    number(in, v);
                for (const uint8_t shape : {4, 5}) {  // circle, then box
                    in.push_back(shape);
                    number(in, size);
                    number(in, size);
                    in.push_back(7);
                }
                in.push_back(6);  // a polygon of three points, then end
                in.push_back(3);
                for (const double v : {0.0, 0.0, size, 0.0, 0.0, size})
                    number(in, v);
                in.push_back(7);
                in.push_back(2);  // a run of 300 single particles
                in.push_back(300 & 0xFF);
                in.push_back(300 >> 8);
                word(in, f);
                for (const double v : {size, 50.0, size})
                    number(in, v);
                in.push_back(15);  // frames
                in.push_back(3);
                in.push_back(10);  // join 0 and 1, flags of group 0 and particle 3, frames
                number(in, 0);
                number(in, 1);
                in.push_back(9);
                number(in, 0);
                word(in, f);
                in.push_back(8);
                number(in, 3);
                word(in, f);
                in.push_back(15);
                in.push_back(3);
                FuzzParticles_Run(in.data(), in.size());
            }
    // The world's update speed and iterations at the ends of their ranges, then frames (a speed of
    // 2^31 - 1 froze the first one).
    for (const double v : {2147483647.0, 2147483520.0, -2147483648.0, 1e300, std::numeric_limits<double>::quiet_NaN()})
        for (const uint8_t setter : {3, 4}) {
            std::vector<uint8_t> in = {14, setter};
            number(in, v);
            in.push_back(15);
            in.push_back(3);
            FuzzParticles_Run(in.data(), in.size());
        }
    RunnerFreeAreas();
    Error_SetHeadless(headless);
}
