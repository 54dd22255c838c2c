// tests/runner/resource_builtins_test.cpp: the legacy sound asset, script, timeline and
// asset-lookup builtins on a loaded game: queries of good and bad indices, the deletions'
// messages, sounds added from a file and the audio system's takeover, script_execute's argument
// limit and result, timeline editing (also from a moment of the timeline being edited), and
// names resolved to indices and kinds.
#include "game_support.h"

#include "audio/sound_table.h"
#include "core/error.h"
#include "io/save_area.h"
#include "object/code.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/timeline.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using ResourceBuiltins = GameTest;

// A builtin's number, text and whether it left the result undefined.
double ResNum(const char* name, std::vector<BuiltinArg> args) { return Builtin_Number(Builtin_Call(name, std::move(args))); }
// Keeps the builtin's result in a local so that it is still alive while its text is read.
std::string ResText(const char* name, std::vector<BuiltinArg> args)
{
    const Val v = Builtin_Call(name, std::move(args));
    return StringOf(&v.v);
}
// Checks the kind of the result rather than its number, so a call that left no result is told
// apart from one that returned 0 or -1.
bool ResUndefined(const char* name, std::vector<BuiltinArg> args)
{
    const Val v = Builtin_Call(name, std::move(args));
    return rvalue_kind(&v.v) == VALUE_UNDEFINED;
}

// A mono 16-bit WAV of n silent samples.
std::vector<uint8_t> Wav(uint32_t n)
{
    std::vector<uint8_t> b;
    // Appends the low bytes of v, least significant first, as WAV fields are little-endian:
    // put(22050, 4) writes 22 56 00 00 in hex.
    auto put = [&b](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b.push_back(uint8_t(v >> (8 * k)));
    };
    const char* riff = "RIFF";
    b.insert(b.end(), riff, riff + 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk,
    // 8 of the data chunk's header and two per sample. For n = 64 that is 164, in a file of 172
    // bytes.
    put(36 + 2 * n, 4);
    // The space after "fmt" belongs to the four-character chunk name, so 8 bytes are copied.
    const char* fmt = "WAVEfmt ";
    b.insert(b.end(), fmt, fmt + 8);
    // Chunk length 16, PCM, one channel, 22050 samples a second, 44100 bytes a second (22050 * 2),
    // 2 bytes a sample frame, 16 bits a sample.
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(2 * n, 4);
    b.resize(b.size() + 2 * n, 0);
    return b;
}
}  // namespace

TEST_F(ResourceBuiltins, LegacySoundQueriesDeletionsAndFiles)
{
    datafile::Sound jump;
    jump.name = "snd_jump";
    jump.flags = 0;
    w.AddSound(jump);
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(ResNum("sound_exists", {0}), 1);
    EXPECT_EQ(ResNum("sound_exists", {5}), 0);
    EXPECT_EQ(ResText("sound_get_name", {0}), "snd_jump");
    EXPECT_EQ(ResText("sound_name", {-1}), "<undefined>");
    EXPECT_EQ(ResNum("sound_get_kind", {9}), -1);
    EXPECT_EQ(ResNum("sound_get_preload", {9}), 0);

    // An ofstream creates no directories, so the save directory has to exist before the file is
    // written.
    std::filesystem::create_directories(SaveArea_SaveDirectory());
    const std::string file = SaveArea_SaveDirectory() + "boom.wav";
    const std::vector<uint8_t> wav = Wav(64);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before sound_add opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    // The game loaded one sound, so the added one gets index 1. The arguments after the file are
    // the kind and the preload flag, read back by the next two checks.
    EXPECT_EQ(ResNum("sound_add", {file, 2, 0}), 1);
    EXPECT_EQ(ResNum("sound_get_kind", {1}), 2);
    EXPECT_EQ(ResNum("sound_get_preload", {1}), 0);
    Builtin_Call("sound_restore", {1});
    Builtin_Call("sound_discard", {1});
    EXPECT_EQ(ResNum("sound_replace", {1, file, 0, 1}), 1);
    EXPECT_EQ(ResNum("sound_get_preload", {1}), 1);
    // A bad index makes sound_replace return 0, while a file that can't be found makes sound_add
    // return -1.
    EXPECT_EQ(ResNum("sound_replace", {7, file, 0, 1}), 0);
    EXPECT_EQ(ResNum("sound_add", {"missing.wav", 0, 0}), -1);

    ErrorCapture errors;
    EXPECT_EQ(ResNum("sound_delete", {12}), 0);
    EXPECT_TRUE(errors.Contains("Trying to delete non-existing sound."));
    EXPECT_EQ(ResNum("audio_delete", {1}), 1);
    EXPECT_EQ(ResNum("sound_exists", {1}), 0);
    EXPECT_EQ(ResNum("sound_delete", {0}), 1);

    // With the audio system in use the legacy table is left alone.
    g_SoundSettings.newAudio = true;
    // Taken after the deletions above, so the later comparison sees only what the two calls under
    // the new setting do.
    const int32_t before = Sound_Count();
    EXPECT_TRUE(ResUndefined("sound_add", {file, 0, 0}));
    // Index 2 was never handed out. The legacy path answers such a deletion with 0, as for index
    // 12 above, so an undefined result shows that path was not taken.
    EXPECT_TRUE(ResUndefined("sound_delete", {2}));
    EXPECT_EQ(Sound_Count(), before);
    EXPECT_EQ(ResNum("sound_exists", {0}), 0);  // the audio system has no sounds
    g_SoundSettings.newAudio = false;
}

namespace {
// Starts at -1 so that a script that never ran differs from one called with no arguments.
int s_seenArgs = -1;
double s_lastArg = 0;
// A script that records its argument count and last argument and answers their sum.
RValue* SumScript(QXObjectBase*, QXObjectBase*, RValue* result, int argc, RValue** args)
{
    s_seenArgs = argc;
    double sum = 0;
    for (int k = 0; k < argc; ++k)
        sum += args[k]->val;
    // With no arguments there is no last element to read, so 0 is recorded.
    s_lastArg = argc > 0 ? args[argc - 1]->val : 0;
    rvalue_set_real(result, sum);
    return result;
}
// Has static storage because the script keeps a pointer to it after the test sets its compiled
// field.
const CompiledCodeEntry kSumEntry{"gml_Script_scr_sum", nullptr, SumScript};
}  // namespace

TEST_F(ResourceBuiltins, ScriptsByIndexWithAtMostFifteenArguments)
{
    w.AddScript(datafile::Script{"scr_sum", Code("gml_Script_scr_sum")});
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    // Done after StartGame, since the script table is filled by loading the game. From here
    // script_execute on index 0 reaches SumScript.
    Script_Get(0)->compiled = &kSumEntry;
    EXPECT_EQ(ResNum("script_exists", {0}), 1);
    EXPECT_EQ(ResNum("script_exists", {3}), 0);
    EXPECT_EQ(ResText("script_get_name", {0}), "scr_sum");
    EXPECT_EQ(ResText("script_get_name", {3}), "<undefined>");
    EXPECT_EQ(ResText("script_get_text", {3}), "");

    // The first value is the script's index and is not passed on: the script sees 1, 2 and 3, so
    // its count is 3 and its sum 6.
    EXPECT_EQ(ResNum("script_execute", {0, 1, 2, 3}), 6);
    EXPECT_EQ(s_seenArgs, 3);
    // The script index followed by 1 to 20. Arguments 16 to 20 are dropped without an error, which
    // the last argument seen, 15, confirms.
    std::vector<BuiltinArg> twenty = {0};
    for (int k = 1; k <= 20; ++k)
        twenty.push_back(k);
    EXPECT_EQ(ResNum("script_execute", twenty), 120);  // 1 + ... + 15
    EXPECT_EQ(s_seenArgs, 15);
    EXPECT_EQ(s_lastArg, 15);

    ErrorCapture errors;
    EXPECT_TRUE(ResUndefined("script_execute", {4, 1}));
    EXPECT_TRUE(errors.Contains("Trying to execute non-existing script."));
}

TEST_F(ResourceBuiltins, TimelinesMadeAndEditedByScripts)
{
    datafile::Timeline intro;
    intro.name = "tl_intro";
    intro.moments = {{0, -1}, {30, -1}};
    w.AddTimeline(intro);
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(ResNum("timeline_exists", {0}), 1);
    EXPECT_EQ(ResText("timeline_get_name", {0}), "tl_intro");
    EXPECT_EQ(ResNum("timeline_size", {0}), 2);
    // The time of the latest moment, not the number of moments.
    EXPECT_EQ(ResNum("timeline_max_moment", {0}), 30);

    const double made = ResNum("timeline_add", {});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ResText("timeline_name", {made}), "__newtimeline1");
    EXPECT_EQ(ResNum("timeline_max_moment", {made}), 0);  // no moments yet
    // Added out of time order and with 10 twice. The timeline keeps its moments sorted by time,
    // one for each time, so the result is 5 (script 2) and then 10 (script 7, in place of 4).
    Builtin_Call("timeline_moment_add_script", {made, 10, 4});
    Builtin_Call("timeline_moment_add_script", {made, 5, 2});
    Builtin_Call("timeline_moment_add_script", {made, 10, 7});  // the moment at 10 runs 7 now
    CTimeLine* t = Timeline_Get(1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->MomentCount(), 2);
    EXPECT_EQ(t->GetTime(0), 5);
    EXPECT_EQ(Timeline_EntryScript(t->GetEvent(1)), 7);
    EXPECT_EQ(ResNum("timeline_max_moment", {made}), 10);
    // The 5 is a time, not a position; the moment at 10 stays.
    Builtin_Call("timeline_moment_clear", {made, 5});
    EXPECT_EQ(ResNum("timeline_size", {made}), 1);
    // Clearing removes the moments but keeps the timeline, so its size is 0. A deleted timeline
    // answers -1, as checked at the end.
    Builtin_Call("timeline_clear", {0});
    EXPECT_EQ(ResNum("timeline_size", {0}), 0);

    OutputCapture output;
    // The deprecated builtin only prints its notice: no moment appears at time 3 and the size
    // stays 1.
    Builtin_Call("timeline_moment_add", {made, 3, "x"});
    EXPECT_TRUE(output.Text().find("timeline_moment_add :: deprecated function\n") != std::string::npos);
    EXPECT_EQ(ResNum("timeline_size", {made}), 1);

    ErrorCapture errors;
    EXPECT_EQ(ResNum("timeline_delete", {9}), 0);
    EXPECT_TRUE(errors.Contains("Trying to delete non-existing timeline."));
    EXPECT_EQ(ResNum("timeline_delete", {made}), 1);
    EXPECT_EQ(ResNum("timeline_exists", {made}), 0);
    EXPECT_EQ(ResNum("timeline_size", {made}), -1);
    EXPECT_EQ(ResNum("timeline_max_moment", {made}), -1);
}

// A moment whose code clears and then deletes its own timeline: the running moment's event and
// the timeline outlive the code, and the instance's timeline stops.
TEST_F(ResourceBuiltins, AMomentDeletingItsOwnTimeline)
{
    const int32_t create = Code("gml_Object_obj_a_Create_0");
    const int32_t moment = Code("gml_Timeline_tl_a_0");
    static int runs = 0;
    // The static keeps its value if the test is repeated in one process, so it is reset here.
    runs = 0;
    // Starts timeline 0 on the new instance at one time unit a step and looping, so without the
    // deletion its moments would keep coming round.
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) {
        auto* i = static_cast<CInstance*>(self);
        i->i_timelineindex = 0;
        i->i_timelinerunning = 1;
        i->i_timelinespeed = 1;
        i->i_timelineloop = 1;
    });
    TestCode_On(moment, [](QXObjectBase*, QXObjectBase*) {
        ++runs;
        Builtin_Call("timeline_clear", {0});
        Builtin_Call("timeline_delete", {0});
    });
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    datafile::Timeline t;
    t.name = "tl_a";
    // Both moments share the code, so if the one at time 1 still ran after the deletion, runs
    // would go past 1 within the three frames.
    t.moments = {{0, moment}, {1, moment}};
    w.AddTimeline(t);
    w.AddRoom(RoomWith({{0, 0, 0}}));
    ASSERT_TRUE(StartGame());
    Frames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Timeline_Exists(0));
}

TEST_F(ResourceBuiltins, AssetNamesToIndicesAndKinds)
{
    UseBoxSprite(w, "spr_hero");
    w.AddObject(GameObject("obj_hero", {}));
    w.AddScript(datafile::Script{"scr_both", Code("gml_Script_scr_both")});
    w.AddRoom(RoomWith({}));
    datafile::Room both = RoomWith({});
    // Shares its name with the script. This room has index 1 and kind 3, so the expected 0 and 6
    // show that the script is found before the room.
    both.name = "scr_both";
    w.AddRoom(both);
    datafile::Sound sound;
    sound.name = "snd_hit";
    w.AddSound(sound);
    datafile::Timeline t;
    t.name = "tl_hero";
    w.AddTimeline(t);
    ASSERT_TRUE(StartGame());
    // For "c_red" the index lookup also resolves a built-in constant, giving its value 255, yet
    // its type is -1 because it is no asset. An unknown name gives -1 for both.
    const struct {
        const char* name;
        double index, type;
    } cases[] = {{"spr_hero", 0, 1},  {"obj_hero", 0, 0}, {"snd_hit", 0, 2},      {"tl_hero", 0, 8},
                 {"scr_both", 0, 6},  {"rm", 0, 3},       {"c_red", 255, -1}, {"nothing", -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResNum("asset_get_index", {c.name}), c.index) << c.name;
        EXPECT_EQ(ResNum("asset_get_type", {c.name}), c.type) << c.name;
    }
}
