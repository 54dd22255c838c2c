// tests/runner/steam_test.cpp: the Steam layer. Off (no id, no library): every steam_* builtin is
// registered in its family's order and answers its off value without touching anything. On,
// over the fake library: the start and its failures, user ids, the overlay, persona names,
// cloud files and workshop publishing, workshop items and queries, statistics and leaderboards.
#include "loader_support.h"
#include "steam_fake.h"

#include "core/builtin_table.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/save_area.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "runner/steam.h"
#include "support/async_events.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The result a builtin gives while Steam is off.
enum class Off { Number, Int64, Text, Undefined };
// The value column is compared for Number and Int64 rows alone. Text rows expect an empty string
// and Undefined rows are checked by kind, so the 0 in those rows is filler that the test does not
// read.
struct SteamBuiltin {
    const char* name;
    int32_t argc;
    Off kind;
    double value;  // numbers and int64
};

// Every steam_* builtin in registration order, with its argument count and off value.
const SteamBuiltin kSteamBuiltins[] = {
    {"steam_initialised", 0, Off::Number, 0},
    {"steam_activate_overlay", 1, Off::Number, -1},
    {"steam_activate_overlay_browser", 1, Off::Number, 0},
    {"steam_activate_overlay_user", 2, Off::Number, 0},
    {"steam_activate_overlay_store", 1, Off::Number, 0},
    {"steam_is_overlay_enabled", 0, Off::Number, -1},
    {"steam_is_overlay_activated", 0, Off::Number, -1},
    {"steam_get_persona_name", 0, Off::Text, 0},
    {"steam_get_user_persona_name", 1, Off::Number, 0},
    {"steam_is_user_logged_on", 0, Off::Number, -1},
    {"steam_get_user_steam_id", 0, Off::Int64, -1},
    {"steam_get_user_account_id", 0, Off::Number, -1},
    {"steam_get_app_id", 0, Off::Number, -1},
    {"steam_current_game_language", 1, Off::Text, 0},
    {"steam_available_languages", 1, Off::Text, 0},
    {"steam_is_cloud_enabled_for_app", 0, Off::Number, -1},
    {"steam_is_cloud_enabled_for_account", 0, Off::Number, -1},
    {"steam_get_quota_total", 0, Off::Number, -1},
    {"steam_get_quota_free", 0, Off::Number, -1},
    {"steam_file_persisted", 1, Off::Number, -1},
    {"steam_file_exists", 1, Off::Number, -1},
    {"steam_file_size", 1, Off::Number, -1},
    {"steam_file_delete", 1, Off::Number, -1},
    {"steam_file_write", 3, Off::Number, -1},
    {"steam_file_write_file", 2, Off::Number, -1},
    {"steam_file_read", 1, Off::Text, 0},
    {"steam_file_share", 1, Off::Number, -1},
    {"steam_publish_workshop_file", 4, Off::Number, -1},
    {"steam_is_screenshot_requested", 0, Off::Number, -1},
    {"steam_send_screenshot", 3, Off::Number, -1},
    {"steam_ugc_create_item", 2, Off::Number, -1},
    {"steam_ugc_start_item_update", 2, Off::Undefined, 0},
    {"steam_ugc_set_item_title", 2, Off::Number, -1},
    {"steam_ugc_set_item_description", 2, Off::Number, -1},
    {"steam_ugc_set_item_visibility", 2, Off::Number, -1},
    {"steam_ugc_set_item_tags", 2, Off::Number, -1},
    {"steam_ugc_set_item_content", 2, Off::Number, -1},
    {"steam_ugc_set_item_preview", 2, Off::Number, -1},
    {"steam_ugc_submit_item_update", 2, Off::Number, -1},
    {"steam_ugc_get_item_update_progress", 2, Off::Number, -1},
    {"steam_ugc_subscribe_item", 1, Off::Number, -1},
    {"steam_ugc_unsubscribe_item", 1, Off::Number, -1},
    {"steam_ugc_num_subscribed_items", 0, Off::Number, -1},
    {"steam_ugc_get_subscribed_items", 1, Off::Number, -1},
    {"steam_ugc_get_item_install_info", 2, Off::Number, -1},
    {"steam_ugc_get_item_update_info", 2, Off::Number, -1},
    {"steam_ugc_request_item_details", 2, Off::Number, -1},
    {"steam_ugc_download", 2, Off::Number, -1},
    {"steam_ugc_create_query_user", 4, Off::Int64, -1},
    {"steam_ugc_create_query_user_ex", 7, Off::Int64, -1},
    {"steam_ugc_create_query_all", 3, Off::Int64, -1},
    {"steam_ugc_create_query_all_ex", 5, Off::Int64, -1},
    {"steam_ugc_query_set_cloud_filename_filter", 2, Off::Number, -1},
    {"steam_ugc_query_set_match_any_tag", 2, Off::Number, -1},
    {"steam_ugc_query_set_search_text", 2, Off::Number, -1},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, Off::Number, -1},
    {"steam_ugc_query_add_required_tag", 2, Off::Number, -1},
    {"steam_ugc_query_add_excluded_tag", 2, Off::Number, -1},
    {"steam_ugc_query_set_return_long_description", 2, Off::Number, -1},
    {"steam_ugc_query_set_return_total_only", 2, Off::Number, -1},
    {"steam_ugc_query_set_allow_cached_response", 2, Off::Number, -1},
    {"steam_ugc_send_query", 1, Off::Number, -1},
    {"steam_stats_ready", 0, Off::Number, -1},
    {"steam_set_achievement", 1, Off::Number, -1},
    {"steam_get_achievement", 1, Off::Number, -1},
    {"steam_clear_achievement", 1, Off::Number, -1},
    {"steam_set_stat_int", 2, Off::Number, -1},
    {"steam_set_stat_float", 2, Off::Number, -1},
    {"steam_set_stat_avg_rate", 3, Off::Number, -1},
    {"steam_get_stat_int", 1, Off::Number, -1},
    {"steam_get_stat_float", 1, Off::Number, -1},
    {"steam_get_stat_avg_rate", 1, Off::Number, -1},
    {"steam_reset_all_stats", 0, Off::Number, -1},
    {"steam_reset_all_stats_achievements", 0, Off::Number, -1},
    {"steam_create_leaderboard", 3, Off::Number, -1},
    {"steam_upload_score", 2, Off::Number, -1},
    {"steam_upload_score_ext", 3, Off::Number, -1},
    {"steam_upload_score_buffer", 3, Off::Number, -1},
    {"steam_upload_score_buffer_ext", 4, Off::Number, -1},
    {"steam_download_scores", 3, Off::Number, -1},
    {"steam_download_scores_around_user", 3, Off::Number, -1},
    {"steam_download_friends_scores", 1, Off::Number, -1},
};

// Fixture that loads a generated game through the loader and then calls builtins the way a script
// would. The test framework builds a new object for each test, so the fake starts with its default
// answers and empty records, while the Steam layer's state is global and has to be reset by hand
// in SetUp and TearDown.
class Steam : public LoaderTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        SaveArea_SetProgramDirectory(program_.path().c_str());
        // The layer remembers across tests that a start was tried and refuses a second one, so the
        // state is cleared before this test's game is loaded.
        Steam_ResetState();
        SteamFake_Install(&fake);
    }
    void TearDown() override
    {
        AsyncEvents_Stop();
        LoaderTest::TearDown();
        Steam_ResetState();
        // The fake is a member of this fixture and is destroyed after TearDown, so the layer must
        // stop pointing at it here.
        SteamFake_Install(nullptr);
    }
    // Loads a game whose header asks for Steam with id (0: not at all).
    bool LoadWithSteam(int32_t id)
    {
        datafile::Writer w = BasicGame();
        w.header.steam_app_id = id;
        // The result tells whether the game loaded, not whether Steam started: a game whose Steam
        // start fails still loads, and callers look at g_bSteamInitialised for the rest.
        return Load(w);
    }
    // Loads a game with Steam on over the fake, recording the events from then on.
    void StartSteam()
    {
        // The ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(LoadWithSteam(480));
        ASSERT_TRUE(g_bSteamInitialised) << output.Text();
        AsyncEvents_Start();
    }
    // One frame's Steam step and asynchronous phase.
    void Pump()
    {
        // The Steam step comes first because it delivers the queued callbacks and answers; the
        // events they raise are then handed out by the asynchronous phase of the same pump. In the
        // other order a test that pumps once would look for its event too early.
        Steam_Process();
        Async_ProcessRequests();
    }
    // The recorded events of one "event_type".
    std::vector<AsyncEvent> Events(const std::string& type)
    {
        std::vector<AsyncEvent> out;
        // The key is counted before it is read, since at() throws on a missing key and an event
        // without an event_type should be passed over. The order of recording is kept, which lets
        // tests compare events by position.
        for (const AsyncEvent& e : AsyncEvents())
            if (e.subtype == 69 && e.text.count("event_type") && e.text.at("event_type") == type)
                out.push_back(e);
        return out;
    }

    TempDir program_;
    SteamFake fake;
    OutputCapture output;
    ErrorCapture errors;
};

// True when a file of that name lies in the folder.
bool FileIn(const std::string& folder, const char* name) { return Platform_PathExists((folder + name).c_str()); }
}  // namespace

TEST_F(Steam, OffEveryBuiltinRegisteredInOrderAnswersItsOffValue)
{
    // An id of 0 means the game does not ask for Steam, so the installed fake must see no call at
    // all, neither during the load nor from the builtins below.
    ASSERT_TRUE(LoadWithSteam(0));
    EXPECT_FALSE(g_bSteamInitialised);
    EXPECT_TRUE(fake.calls.empty());
    // Starting at -1 lets the first builtin have index 0.
    int32_t previous = -1;
    for (const SteamBuiltin& b : kSteamBuiltins) {
        int32_t index = -1;
        ASSERT_TRUE(find_function(b.name, &index)) << b.name;
        // The index has to grow but not by exactly one, so other builtins may be registered
        // between two of these without failing the test.
        EXPECT_GT(index, previous) << b.name << " is out of order";
        previous = index;
        EXPECT_EQ(function_argc(index), b.argc) << b.name;
        std::vector<BuiltinArg> args;
        // The first argument is a text and the rest are the number 1, whatever the builtin
        // expects: steam_file_write gets (\"board\", 1, 1). The off value must come back without
        // the arguments being judged, which the check for reported errors after the loop confirms.
        for (int32_t k = 0; k < b.argc; k++)
            args.emplace_back(k == 0 ? BuiltinArg("board") : BuiltinArg(1));
        Val r = Builtin_Call(b.name, args);
        switch (b.kind) {
        case Off::Number: EXPECT_EQ(Builtin_Number(r), b.value) << b.name; break;
        case Off::Int64:
            // The kind is asserted before the 64-bit field is read, because the field means
            // something only for that kind. A plain number -1 would fail here even though it looks
            // the same to a script.
            ASSERT_EQ(rvalue_kind(&r.v), VALUE_INT64) << b.name;
            EXPECT_EQ(r.v.v64, int64_t(b.value)) << b.name;
            break;
        case Off::Text:
            EXPECT_EQ(rvalue_kind(&r.v), VALUE_STRING) << b.name;
            EXPECT_EQ(StringOf(&r.v), "") << b.name;
            break;
        case Off::Undefined: EXPECT_EQ(rvalue_kind(&r.v), VALUE_UNDEFINED) << b.name; break;
        }
    }
    EXPECT_TRUE(fake.calls.empty()) << "an off builtin reached the library";
    EXPECT_FALSE(errors.Contains("steam")) << "an off builtin reported an error";
    // The frame's step and the shut-down do nothing while off.
    output.Clear();
    // Both calls are made on a layer that was not started, and the cleared console shows that
    // neither writes a line.
    Steam_Process();
    Steam_Shutdown();
    EXPECT_TRUE(output.lines().empty()) << output.Text();
    EXPECT_TRUE(fake.calls.empty());
}

// An id without a library (the shipped build): the start fails once, is never tried again, and
// nothing is written beside the executable, the game or in the save area.
TEST_F(Steam, WithoutTheLibrarySteamStaysOffAndWritesNothing)
{
    SteamFake_Install(nullptr);  // the platform's loader: no libsteam_api.so in the library folder
    ASSERT_TRUE(LoadWithSteam(480));
    EXPECT_FALSE(g_bSteamInitialised);
    EXPECT_TRUE(output.Contains("Steam being initialised with appId 480"));
    EXPECT_TRUE(output.Contains("SteamInit failed: Error loading libsteam_api.so"));
    // The current directory gets a slash added because FileIn joins folder and name without one.
    for (const std::string& folder : {Platform_ExecutableDirectory(), SaveArea_ProgramDirectory(),
                                      SaveArea_SaveDirectory(), Platform_CurrentDirectory() + "/"})
        EXPECT_FALSE(FileIn(folder, "steam_appid.txt")) << folder;
    output.Clear();
    // A failed attempt counts as an attempt: the second call reports that Steam is already
    // initialised although it is off, and does not look for the library again.
    Steam_Init();
    EXPECT_TRUE(output.Contains("Steam already initialised"));
    EXPECT_EQ(Num("steam_initialised"), 0);
}

TEST_F(Steam, PlatformIdStartsSteamOnceAndBlocksTheHeadersStart)
{
    // The platform's id arrives as text and starts Steam at once, before any game is loaded, so
    // the header's id comes second.
    Steam_SetPlatformAppId("480");
    EXPECT_TRUE(output.Contains("MacAppSteamInit 480"));
    EXPECT_TRUE(output.Contains("Steam being initialised with appId 480"));
    EXPECT_TRUE(output.Contains("LoadSteamLib and _steamInit both ok"));
    EXPECT_TRUE(output.Contains("fake library warning"));  // the library's warnings reach the console
    ASSERT_TRUE(g_bSteamInitialised);
    // An id that came from the platform is kept negated, while one from the header is kept as it
    // is, as the next test shows with 480. The log line above still prints it without the sign.
    EXPECT_EQ(g_SteamState.appId, -480);
    // The utils interface is asked with the pipe only; the others with user and pipe.
    EXPECT_EQ(fake.Count("GetUtilsInterface 2 SteamUtils007"), 1u);
    // The fake's user is 1 and its pipe is 2. One interface is taken off the count because the
    // utils interface is asked for through its own entry point, checked just above.
    EXPECT_EQ(fake.Count("GetInterface 1 2 "), size_t(kSteamInterfaceCount - 1));
    EXPECT_EQ(fake.Count("RequestCurrentStats"), 1u);
    EXPECT_EQ(fake.Count("HookScreenshots on"), 1u);
    output.Clear();
    ASSERT_TRUE(LoadWithSteam(999));
    EXPECT_TRUE(output.Contains("Steam already initialised"));
    // Still one start in total: loading the game with 999 in its header stopped at the earlier
    // attempt and did not reach the library.
    EXPECT_EQ(fake.Count("SteamAPI_InitSafe"), 1u);
    EXPECT_EQ(Num("steam_initialised"), 1);
    // The answer is the id of the first start, which is also the fake's default, and not the 999
    // of the game loaded later.
    EXPECT_EQ(Num("steam_get_app_id"), 480);
}

TEST_F(Steam, PlatformIdZeroLeavesTheStartToTheHeader)
{
    // An id of 0 is logged but is not counted as a start attempt; if it were, the header's start
    // below would be refused.
    Steam_SetPlatformAppId("0");
    EXPECT_TRUE(output.Contains("MacAppSteamInit 0"));
    EXPECT_FALSE(g_bSteamInitialised);
    ASSERT_TRUE(LoadWithSteam(480));
    EXPECT_TRUE(g_bSteamInitialised);
    EXPECT_EQ(g_SteamState.appId, 480);
}

// Any 32-bit id in the header, the lowest too, is logged whole.
TEST_F(Steam, TheLowestIdIsLoggedWhole)
{
    // INT32_MIN is -2147483648, and its magnitude 2147483648 is one more than an int32_t can hold.
    // The logged text therefore has to come from a wider or unsigned value, since negating in 32
    // bits would overflow.
    ASSERT_TRUE(LoadWithSteam(INT32_MIN));
    EXPECT_TRUE(output.Contains("Steam being initialised with appId 2147483648")) << output.Text();
}

// A failed start is logged, leaves Steam off and is not tried again; a missing entry point fails
// the load before anything of the library is called.
TEST_F(Steam, FailedStartsLeaveSteamOff)
{
    // One way to make the start fail. The spoil functions capture nothing, so they convert to
    // plain function pointers, and line is the console text that this failure must leave.
    struct Case {
        const char* what;
        void (*spoil)(SteamFake&);
        const char* line;
    };
    const Case cases[] = {
        {"no library", [](SteamFake& f) { f.opens = false; }, "SteamInit failed: Error loading libsteam_api.so"},
        {"missing entry point", [](SteamFake& f) { f.missingSymbols = {"SteamAPI_RegisterCallResult"}; },
         "ERROR: Failed to find function SteamAPI_RegisterCallResult"},
        {"start refused", [](SteamFake& f) { f.initOk = false; }, "SteamAPI_InitSafe() failed"},
    };
    for (const Case& c : cases) {
        // Without the reset, the second and third cases would be refused as already initialised by
        // the attempt of the case before.
        Steam_ResetState();
        // Assigning a new value keeps the object at the same address, so the pointer that SetUp
        // installed stays good while the answers and records start afresh.
        fake = SteamFake{};
        c.spoil(fake);
        output.Clear();
        // Steam_Init takes the id from the state, so setting it here stands in for loading a game.
        // It must come after the reset.
        g_SteamState.appId = 480;
        Steam_Init();
        EXPECT_FALSE(g_bSteamInitialised) << c.what;
        EXPECT_TRUE(output.Contains(c.line)) << c.what << ": " << output.Text();
        EXPECT_TRUE(g_SteamState.initAttempted) << c.what;
        Steam_Init();
        EXPECT_TRUE(output.Contains("Steam already initialised")) << c.what;
    }
    // The missing entry point: nothing was called and the library was let go.
    Steam_ResetState();
    // A fresh fake also empties the recorded calls, so the counts below belong to this one start.
    fake = SteamFake{};
    fake.missingSymbols = {"SteamClient"};
    g_SteamState.appId = 480;
    Steam_Init();
    EXPECT_EQ(fake.Count("SteamAPI_InitSafe"), 0u);
    // The library had been opened when the missing entry point was noticed, so it is closed once,
    // although its start function was not called.
    EXPECT_EQ(fake.Count("close"), 1u);
    EXPECT_TRUE(output.Contains("SteamInit failed: libsteam_api.so lacks the entry point SteamClient"));
}

TEST_F(Steam, UserIdsKeepEveryBitAndTheOverlayFollowsItsCallback)
{
    // The low word 0x87654321 is 2271560481, which turns negative in a signed 32-bit integer. The
    // whole id is odd and above 2^53, so a double cannot hold it exactly either; that is why the
    // id must come back as an int64.
    fake.steamId = 0x0110000187654321ull;  // the low word above 2^31
    StartSteam();
    Val id = Call("steam_get_user_steam_id");
    ASSERT_EQ(rvalue_kind(&id.v), VALUE_INT64);
    EXPECT_EQ(uint64_t(id.v.v64), fake.steamId);
    // The account id is the low 32 bits of the user id, read as unsigned.
    EXPECT_EQ(Num("steam_get_user_account_id"), double(0x87654321u));
    EXPECT_EQ(Num("steam_is_user_logged_on"), 1);
    EXPECT_EQ(Str("steam_get_persona_name"), "Player");
    EXPECT_EQ(Str("steam_current_game_language", 0), "english");
    // Overlay pages by number: 0..5 only.
    EXPECT_EQ(Num("steam_activate_overlay", 5), 1);
    // A page out of range answers 0. The value -1 is kept for Steam being off, so a script can
    // tell the two apart.
    EXPECT_EQ(Num("steam_activate_overlay", -1), 0);
    EXPECT_EQ(Num("steam_activate_overlay", 6), 0);
    // Comparing the whole list shows that page 5 was the one call made and that neither refused
    // page reached the library.
    EXPECT_EQ(fake.Calls("ActivateGameOverlay "), std::vector<std::string>{"ActivateGameOverlay Achievements"});
    EXPECT_EQ(Num("steam_activate_overlay_store", 730), 1);
    EXPECT_EQ(fake.Count("ActivateGameOverlayToStore 730 0"), 1u);
    // The overlay's state only changes with its callback, which runs in the frame's step.
    EXPECT_EQ(Num("steam_is_overlay_activated"), 0);
    // Fire puts the callback in the fake's queue and runs nothing, so the state read right after
    // it must still be the old one.
    fake.Fire(GameOverlayActivated_t{1});
    EXPECT_EQ(Num("steam_is_overlay_activated"), 0);
    Pump();
    EXPECT_EQ(Num("steam_is_overlay_activated"), 1);
    EXPECT_TRUE(output.Contains("Steam overlay now active"));
}

TEST_F(Steam, PersonaNamesAnswerWithEventsOnlyWhenKnown)
{
    StartSteam();
    fake.friendNames[42] = "Quon";
    // For user 43 the fake says that the name still has to be fetched. The builtin returns a
    // request id all the same, but no event follows in this pump.
    fake.unknownNames = {43};
    const double first = Num("steam_get_user_persona_name", Val::I64(42));
    const double second = Num("steam_get_user_persona_name", Val::I64(42));
    const double unknown = Num("steam_get_user_persona_name", Val::I64(43));
    // Two requests for the same user are two requests: each gets its own id and later its own
    // event.
    EXPECT_NE(first, second);
    EXPECT_NE(second, unknown);
    Pump();
    const std::vector<AsyncEvent> events = Events("user_persona_name");
    // Three requests but two events: the one for user 43 is missing, and the two for user 42 come
    // in the order they were asked.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].num.at("id"), first);
    EXPECT_EQ(events[1].num.at("id"), second);
    EXPECT_EQ(events[0].text.at("persona_name"), "Quon");
    EXPECT_EQ(events[0].i64.at("steamid"), 42);
}

TEST_F(Steam, CloudFilesWriteAtMostTheirTextAndReadBack)
{
    StartSteam();
    // The length is capped at the text's own: 300 is asked for, but \"hello\" has 5 bytes, so 5
    // are written and nothing past the end of the string is read.
    EXPECT_EQ(Num("steam_file_write", "save.txt", "hello", 300), 1);
    EXPECT_EQ(fake.Calls("FileWrite"), std::vector<std::string>{"FileWrite save.txt 5"});
    EXPECT_EQ(fake.Count("FileForget save.txt"), 1u);
    // 4294967295 is 2^32 - 1, every bit of the platform mask set, recorded as unsigned.
    EXPECT_EQ(fake.Count("SetSyncPlatforms save.txt 4294967295"), 1u);
    // A shorter length cuts the text: 2 of the 5 bytes are stored, which the read below returns as
    // \"he\".
    EXPECT_EQ(Num("steam_file_write", "part.txt", "hello", 2), 1);
    EXPECT_EQ(Str("steam_file_read", "part.txt"), "he");
    EXPECT_EQ(Str("steam_file_read", "save.txt"), "hello");
    EXPECT_EQ(Num("steam_file_size", "save.txt"), 5);
    // An empty file and a missing one both read as an empty text, so the returned value does not
    // tell a script which it was.
    fake.cloud["empty.txt"] = "";
    EXPECT_EQ(Str("steam_file_read", "empty.txt"), "");
    EXPECT_EQ(Str("steam_file_read", "none.txt"), "");
    EXPECT_TRUE(output.Contains("File read failed: file does not exist"));
    EXPECT_EQ(Num("steam_get_quota_total"), 1000000);
    EXPECT_EQ(Num("steam_get_quota_free"), 250000);
    // Each quota builtin asks the library for itself; the total is not kept for the second one.
    EXPECT_EQ(fake.Count("GetQuota"), 2u);
    // A local file: the save area first; a missing one is refused.
    ASSERT_TRUE(Platform_WriteFileAtomic((SaveArea_SaveDirectory() + "local.bin").c_str(), "abc", 3));
    EXPECT_EQ(Num("steam_file_write_file", "copy.bin", "local.bin"), 1);
    EXPECT_EQ(fake.cloud["copy.bin"], "abc");
    EXPECT_EQ(Num("steam_file_write_file", "copy.bin", "missing.bin"), 0);
    EXPECT_TRUE(output.Contains("Failed to find local file missing.bin"));
}

TEST_F(Steam, WorkshopPublishSharesThenPublishesOnce)
{
    StartSteam();
    fake.cloud["level.dat"] = "data";
    fake.cloud["shot.png"] = "png";
    // The file has to be in remote storage already. This refusal comes before any share is made,
    // so the two shares counted below both belong to the next call.
    EXPECT_EQ(Num("steam_publish_workshop_file", "missing.dat", "", "Title", "Text"), 0);
    EXPECT_TRUE(output.Contains("Write file \"missing.dat\" to remote storage first"));
    ASSERT_EQ(Num("steam_publish_workshop_file", "level.dat", "shot.png", "Title", "Text"), 1);
    EXPECT_EQ(fake.Count("FileShare"), 2u);
    output.Clear();
    EXPECT_EQ(Num("steam_publish_workshop_file", "level.dat", "", "Again", "Text"), 0);
    EXPECT_TRUE(output.Contains("Workshop publish already in progress..."));
    // Both shares answer: then the publish call, public, community file, for this game.
    const SteamCallHandle previewShare = fake.LastHandle("FileShare");
    // The fake counts its handles up and the level was shared just before the preview, so the
    // level's handle is one less than the last one. One answer of two must not publish yet.
    fake.Answer(previewShare - 1, RemoteStorageFileShareResult_t{1, 5});
    Pump();
    EXPECT_EQ(fake.Count("PublishWorkshopFile"), 0u);
    fake.Answer(previewShare, RemoteStorageFileShareResult_t{1, 6});
    Pump();
    EXPECT_EQ(fake.Calls("PublishWorkshopFile"),
              std::vector<std::string>{"PublishWorkshopFile level.dat shot.png 480 Title Text 0 0"});
    // This answer ends the publish. Without it the next steam_publish_workshop_file would be
    // refused as still in progress.
    fake.Answer(fake.LastHandle("PublishWorkshopFile"), RemoteStoragePublishFileResult_t{1, 99, 0});
    Pump();
    EXPECT_TRUE(output.Contains("workshop publish success"));
    // One failed share of two: no publish.
    ASSERT_EQ(Num("steam_publish_workshop_file", "level.dat", "shot.png", "T", "D"), 1);
    // The level's share fails with 2 and the preview's succeeds. Both answers have to be in before
    // the layer can give up on the publish.
    fake.Answer(fake.LastHandle("FileShare") - 1, RemoteStorageFileShareResult_t{2, 0});
    fake.Answer(fake.LastHandle("FileShare"), RemoteStorageFileShareResult_t{1, 0});
    Pump();
    // The one publish counted is the earlier, successful one.
    EXPECT_EQ(fake.Count("PublishWorkshopFile"), 1u);
    EXPECT_TRUE(output.Contains("File share failed with error: 2"));
    // A share the library did not make counts as failed, so the publish never stays in progress.
    fake.callsMade = false;
    EXPECT_EQ(Num("steam_publish_workshop_file", "level.dat", "", "T", "D"), 1);
    // The same call is accepted a second time, which shows that the first one did not leave a
    // publish in progress.
    EXPECT_EQ(Num("steam_publish_workshop_file", "level.dat", "", "T", "D"), 1);
    EXPECT_EQ(fake.Count("PublishWorkshopFile"), 1u);
}

TEST_F(Steam, ScreenshotRequestsAreSeenOnce)
{
    StartSteam();
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 0);
    fake.Fire(ScreenshotRequested_t{0});
    Pump();
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 1);
    // Reading the request clears it: the same builtin gave 1 just before and gives 0 now, so a
    // script that polls it sees each request once.
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 0);
    EXPECT_EQ(Num("steam_send_screenshot", "shot.png", 64, 32), -1);
    EXPECT_TRUE(output.Contains("steam_send_screenshot: failed to find file shot.png"));
    ASSERT_TRUE(Platform_WriteFileAtomic((SaveArea_SaveDirectory() + "shot.png").c_str(), "png", 3));
    EXPECT_EQ(Num("steam_send_screenshot", "shot.png", 64, 32), 77);
    // The library gets the full path in the save area and no thumbnail, and the 77 above is the
    // handle it answered, passed on to the script.
    EXPECT_EQ(fake.Count("AddScreenshotToLibrary " + SaveArea_SaveDirectory() + "shot.png <null> 64x32"), 1u);
}

TEST_F(Steam, UgcRequestsAnswerWithEventsAndShareTheRequestCounter)
{
    StartSteam();
    const double create = Num("steam_ugc_create_item", 480, 0);
    // Taking an id between the two calls proves that Steam requests draw from the common counter:
    // the ids must rise in the order create, other, subscribe. With counters of their own, a
    // script could mistake one request's event for another's.
    const int32_t other = Async_TakeId();  // what an HTTP request would take
    // The item id is odd and above 2^53, so it has to travel as an int64; as a double its last
    // digit would be lost.
    const double subscribe = Num("steam_ugc_subscribe_item", Val::I64(0x1000000000000005ll));
    EXPECT_LT(create, other);
    EXPECT_LT(other, subscribe);
    EXPECT_EQ(fake.Count("CreateItem 480 0"), 1u);
    fake.Answer(fake.LastHandle("CreateItem"), CreateItemResult_t{1, 0x1000000000000007ull, 1});
    // The last argument marks the call as failed in transport. The 9 in the answer is then not to
    // be trusted, and the event carries the result 0 instead.
    fake.Answer(fake.LastHandle("SubscribeItem"), RemoteStorageSubscribePublishedFileResult_t{9, 5}, true);
    Pump();
    const std::vector<AsyncEvent> created = Events("ugc_create_item");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].num.at("id"), create);
    EXPECT_EQ(created[0].num.at("result"), 1);
    EXPECT_EQ(created[0].num.at("legal_agreement_required"), 1);
    EXPECT_EQ(created[0].i64.at("published_file_id"), 0x1000000000000007ll);
    const std::vector<AsyncEvent> subscribed = Events("ugc_subscribe_item");
    ASSERT_EQ(subscribed.size(), 1u);
    EXPECT_EQ(subscribed[0].num.at("result"), 0);  // an I/O failure
    // Tags: only texts of the array; none at all is refused without a call.
    Val update = Call("steam_ugc_start_item_update", 480, Val::I64(5));
    ASSERT_EQ(rvalue_kind(&update.v), VALUE_INT64);
    // An array of two numbers, both 7: it holds no text, so no tag is left to send and the call is
    // refused, just as with the plain number 3.
    Val numbers = Call("array_create", 2, 7);
    EXPECT_EQ(Num("steam_ugc_set_item_tags", update, numbers), 0);
    EXPECT_EQ(Num("steam_ugc_set_item_tags", update, 3), 0);
    EXPECT_EQ(fake.Count("SetItemTags"), 0u);
    // A download goes to the destination's place in the save area; a way out of it is refused.
    EXPECT_GE(Num("steam_ugc_download", Val::I64(77), "maps/level.dat"), 0);
    EXPECT_EQ(fake.Count("UGCDownloadToLocation 77 " + SaveArea_SaveDirectory() + "maps/level.dat 0"), 1u);
    // Two steps up would leave the save area, so the download is refused with -1 and the count
    // below stays at one.
    EXPECT_EQ(Num("steam_ugc_download", Val::I64(77), "../../outside.dat"), -1);
    EXPECT_EQ(fake.Count("UGCDownloadToLocation"), 1u);
}

TEST_F(Steam, WorkshopQueriesReleaseTheirHandleAndListOnlyReadableResults)
{
    StartSteam();
    // The function passed as the event performer captures nothing, so the sizes are kept in a
    // static. They are cleared because a static outlives the test when it is repeated in one
    // process.
    static std::vector<int32_t> s_listSizes;
    s_listSizes.clear();
    // The list is looked up while the event is being performed, through the event's current map.
    // An event without a results_list is noted as -1, which differs from an empty list's 0.
    Async_SetEventPerformer([](int) {
        CDS_Map* m = GetDsMap(Async_CurrentMap());
        Val key("results_list");
        DsMapNode* n = m ? m->Find(&key.v) : nullptr;
        CDS_List* list = n ? GetDsList(int32_t(n->value.val)) : nullptr;
        s_listSizes.push_back(list ? list->Size() : -1);
    });
    Val query = Call("steam_ugc_create_query_all", 0, 0, 1);
    ASSERT_EQ(rvalue_kind(&query.v), VALUE_INT64);
    // The script gave 0, 0 and 1. Between the second and the third the layer adds 0 and the game's
    // own id 480.
    EXPECT_EQ(fake.Count("CreateQueryAllUGCRequest 0 0 0 480 1"), 1u);
    // Three results of which the middle one cannot be read; then an empty answer.
    fake.queryResults.resize(3);
    for (SteamUGCDetails_t& d : fake.queryResults)
        d.result = 1;
    fake.queryResults[1].result = 2;
    Num("steam_ugc_send_query", query);
    // The first answer is queued before the second send, because LastHandle would name the second
    // call afterwards. Both answers are then delivered by the one pump below.
    fake.Answer(fake.LastHandle("SendQueryUGCRequest"), SteamUGCQueryCompleted_t{uint64_t(query.v.v64), 1, 3, 3, 0});
    Num("steam_ugc_send_query", query);
    fake.Answer(fake.LastHandle("SendQueryUGCRequest"), SteamUGCQueryCompleted_t{uint64_t(query.v.v64), 1, 0, 0, 0});
    Pump();
    // The first event lists 2 of the 3 results, as the middle one's result is not 1. The second,
    // with nothing found, has no list at all.
    EXPECT_EQ(s_listSizes, (std::vector<int32_t>{2, -1}));
    // The handle is released once for each answer, the empty one included.
    EXPECT_EQ(fake.Count("ReleaseQueryUGCRequest"), 2u);
}

// An item's folder is opened to the file builtins only for the item a script asks about, and
// closed again when that item is unsubscribed.
TEST_F(Steam, WorkshopFoldersOpenOnlyForTheItemAsked)
{
    // The subscriptions are set before the start, because the layer asks for them while starting
    // and logs how many it found.
    fake.subscribed = {11, 12};
    fake.installFolder = "/srv/workshop/11";
    StartSteam();
    EXPECT_TRUE(output.Contains("Found 2 subscribed items"));
    // Being subscribed does not open a folder; neither does the installed callback further down.
    EXPECT_FALSE(FileAccessList_Contains(&g_FileReadList, "/srv/workshop/11/a.txt"));
    fake.Fire(ItemInstalled_t{480, 11});
    // The callback names game 999, so it raises no event: the count below is 1, not 2.
    fake.Fire(ItemInstalled_t{999, 12});  // another game's item
    Pump();
    EXPECT_EQ(Events("ugc_item_installed").size(), 1u);
    EXPECT_FALSE(FileAccessList_Contains(&g_FileReadList, "/srv/workshop/11/a.txt"));
    const int map = int(Num("ds_map_create"));
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", Val::I64(11), map), 1);
    EXPECT_EQ(Str("ds_map_find_value", map, "folder"), "/srv/workshop/11");
    EXPECT_EQ(Num("ds_map_find_value", map, "size_on_disk"), 4096);
    // Asking for the install info is what opens the folder, and everything in it, to the file
    // builtins.
    EXPECT_TRUE(FileAccessList_Contains(&g_FileReadList, "/srv/workshop/11/a.txt"));
    fake.Fire(RemoteStoragePublishedFileUnsubscribed_t{11, 480});
    Pump();
    EXPECT_EQ(Events("ugc_item_unsubscribed").size(), 1u);
    EXPECT_FALSE(FileAccessList_Contains(&g_FileReadList, "/srv/workshop/11/a.txt"));
    // A legacy item names a file: its folder is opened, the text given as it is.
    fake.itemState = 2 | 4;
    // For a legacy item the library answers with the path of a file. The layer cuts it back to
    // /srv/legacy for the access list, so other.bin beside item.bin becomes readable, while the
    // map still gets the whole path.
    fake.installFolder = "/srv/legacy/item.bin";
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", Val::I64(12), map), 1);
    EXPECT_EQ(Str("ds_map_find_value", map, "folder"), "/srv/legacy/item.bin");
    EXPECT_EQ(Num("ds_map_find_value", map, "legacy_item"), 1);
    EXPECT_TRUE(FileAccessList_Contains(&g_FileReadList, "/srv/legacy/other.bin"));
    // Shutting down closes the folders that are still open, here that of item 12, which was not
    // unsubscribed.
    Steam_Shutdown();
    EXPECT_FALSE(FileAccessList_Contains(&g_FileReadList, "/srv/legacy/other.bin"));
}

TEST_F(Steam, StatisticsWaitForTheLibraryAndStoreInTheFrameStep)
{
    StartSteam();
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    // The answer is 0 rather than -1: Steam is on, but its statistics have not arrived, so the
    // library is not asked.
    EXPECT_EQ(Num("steam_set_achievement", "ACH_WON"), 0);
    EXPECT_EQ(fake.Count("SetAchievement"), 0u);
    fake.Fire(UserStatsReceived_t{999, 1, 0});  // another game's statistics
    Pump();
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    fake.Fire(UserStatsReceived_t{480, 1, 0});
    Pump();
    EXPECT_EQ(Num("steam_stats_ready"), 1);
    EXPECT_EQ(Num("steam_set_achievement", "ACH_WON"), 1);
    EXPECT_EQ(Num("steam_get_achievement", "ACH_WON"), 1);
    EXPECT_EQ(Num("steam_get_achievement", "ACH_OTHER"), 0);
    EXPECT_EQ(Num("steam_set_stat_int", "jumps", 12), 1);
    EXPECT_EQ(Num("steam_get_stat_int", "jumps"), 12);
    EXPECT_EQ(Num("steam_get_stat_int", "unknown"), 0);
    // Setting marks the statistics as changed and does not store them. The achievement and the
    // number set above then go out together, in the single StoreStats of the next frame step.
    EXPECT_EQ(fake.Count("StoreStats"), 0u);
    Pump();
    EXPECT_EQ(fake.Count("StoreStats"), 1u);
    Pump();
    EXPECT_EQ(fake.Count("StoreStats"), 1u);  // nothing pending any more
}

TEST_F(Steam, UploadsToAnUnknownBoardFindItOnceAndSendTheNewestFirst)
{
    StartSteam();
    // The board's handle is not known yet, so both scores wait behind one find and are sent when
    // it answers.
    const double first = Num("steam_upload_score", "lb", 10);
    const double second = Num("steam_upload_score_ext", "lb", 20, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(fake.Calls("FindLeaderboard"), std::vector<std::string>{"FindLeaderboard lb"});
    EXPECT_EQ(fake.Count("UploadLeaderboardScore"), 0u);
    fake.boardNames[555] = "lb";
    fake.Answer(fake.LastHandle("FindLeaderboard"), LeaderboardFindResult_t{555, 1});
    Pump();
    // Queued uploads keep best (method 1), newest first.
    EXPECT_EQ(fake.Calls("UploadLeaderboardScore"),
              (std::vector<std::string>{"UploadLeaderboardScore 555 1 20 0", "UploadLeaderboardScore 555 1 10 0"}));
    // The newest score is sent first, so the last upload made is the one with 10, the first that
    // was posted. Its event must carry the id of that first request.
    fake.Answer(fake.LastHandle("UploadLeaderboardScore"), LeaderboardScoreUploaded_t{1, 555, 10, 1, 3, 4});
    Pump();
    const std::vector<AsyncEvent> uploaded = Events("leaderboard_upload");
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded[0].num.at("post_id"), first);
    EXPECT_EQ(uploaded[0].num.at("success"), 1);
    EXPECT_EQ(uploaded[0].num.at("updated"), 1);
    EXPECT_EQ(uploaded[0].text.at("lb_name"), "lb");
    // The board is known now: a forced upload goes at once.
    Num("steam_upload_score_ext", "lb", 30, 1);
    // Method 2 forces the score and method 1 keeps the best. The second upload above asked to
    // force as well, but went out with method 1 because it had been queued.
    EXPECT_EQ(fake.Count("UploadLeaderboardScore 555 2 30"), 1u);
    EXPECT_EQ(fake.Count("FindLeaderboard"), 1u);
    fake.loggedOn = false;
    EXPECT_EQ(Num("steam_upload_score", "lb", 1), -1);
    EXPECT_TRUE(output.Contains("Upload score failed: must be logged on"));
}

TEST_F(Steam, ABoardThatDoesNotExistFailsItsDownloadsAndDropsItsUploads)
{
    StartSteam();
    // The download and the upload wait on the same find, and its failure ends them differently:
    // the download gets an event, the upload is dropped without one.
    const double download = Num("steam_download_scores", "nope", 1, 10);
    Num("steam_upload_score", "nope", 5);
    fake.Answer(fake.LastHandle("FindLeaderboard"), LeaderboardFindResult_t{0, 0});
    Pump();
    EXPECT_TRUE(output.Contains("Failed to find leaderboard \"nope\""));
    const std::vector<AsyncEvent> events = Events("leaderboard_download");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].num.at("id"), download);
    EXPECT_EQ(events[0].num.at("status"), -1);
    // In a failed download the name and the entries are the number 0, where a successful one gives
    // texts, so a script should look at the status first.
    EXPECT_EQ(events[0].num.at("lb_name"), 0);
    EXPECT_EQ(events[0].num.at("entries"), 0);
    EXPECT_TRUE(Events("leaderboard_upload").empty());
    EXPECT_EQ(fake.Count("UploadLeaderboardScore"), 0u);
    // The record went: a new request starts a new find.
    Num("steam_download_friends_scores", "nope");
    EXPECT_EQ(fake.Count("FindLeaderboard nope"), 2u);
}

TEST_F(Steam, ScoreDetailsComeFromTheBufferUpToItsPosition)
{
    StartSteam();
    fake.boardNames[7] = "lb";
    Num("steam_create_leaderboard", "lb", 1, 0);
    EXPECT_EQ(fake.Count("FindOrCreateLeaderboard lb 1 0"), 1u);
    fake.Answer(fake.LastHandle("FindOrCreateLeaderboard"), LeaderboardFindResult_t{7, 1});
    Pump();
    const int buffer = int(Num("buffer_create", 300, 0, 1));
    // The seek moves the position to 300 without writing anything. The position, not the buffer's
    // size, says how many bytes are uploaded.
    Call("buffer_seek", buffer, 0, 300);
    Num("steam_upload_score_buffer", "lb", 1, buffer);
    EXPECT_TRUE(output.Contains(
        "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes"));
    // Back at the start, five one-byte writes leave the position at 5, so the next upload takes 5
    // bytes although the buffer holds 300.
    Call("buffer_seek", buffer, 0, 0);
    for (int k = 0; k < 5; k++)
        Call("buffer_write", buffer, 1, 0x11 * (k + 1));
    Num("steam_upload_score_buffer_ext", "lb", 2, buffer, 0);
    // A buffer that does not exist does not stop the score: the upload is made with no details,
    // which is why three uploads are expected below.
    Num("steam_upload_score_buffer", "lb", 3, 999);
    EXPECT_TRUE(output.Contains("buffer index 999 does not exist - no data will be uploaded"));
    ASSERT_EQ(fake.uploadedDetails.size(), 3u);
    // The limit of 256 bytes makes 64 details of 4 bytes each.
    EXPECT_EQ(fake.uploadedDetails[0].size(), 64u);
    // The bytes are packed four to a detail with the lowest first: 11 22 33 44 gives 0x44332211,
    // and the leftover 55 is filled up with zero bytes to 0x55.
    EXPECT_EQ(fake.uploadedDetails[1], (std::vector<int32_t>{0x44332211, 0x55}));
    EXPECT_TRUE(fake.uploadedDetails[2].empty());
}

TEST_F(Steam, DownloadsDeliverAtMostAHundredEntriesAsEscapedJson)
{
    StartSteam();
    fake.boardNames[9] = "lb";
    const double id = Num("steam_download_scores_around_user", "lb", -2, 2);
    fake.Answer(fake.LastHandle("FindLeaderboard"), LeaderboardFindResult_t{9, 1});
    Pump();
    // The download waited for the find as well; now that the board is known as 9, it goes out with
    // its range of -2 to 2 unchanged.
    EXPECT_EQ(fake.Count("DownloadLeaderboardEntries 9 1 -2 2"), 1u);
    // Entry k belongs to user 100 + k with rank k + 1 and score 1000 - k, so the first is rank 1
    // with 1000 and the hundredth, k = 99, is rank 100 with 901.
    fake.entries.resize(150);
    for (size_t k = 0; k < fake.entries.size(); k++)
        fake.entries[k] = LeaderboardEntry_t{100 + k, int32_t(k + 1), int32_t(1000 - k), 0, 0};
    fake.entries[0].details = 2;
    // With the lowest byte first, the two details are the 8 bytes \"abcd\", \"e\" and three zeros.
    // In base64 that is YWJj, ZGUA and AAA=, the data text expected below.
    fake.entryDetails = {{0x64636261, 0x65}};
    fake.friendNames[100] = "Sam \"The\" \\Best";
    fake.Answer(fake.LastHandle("DownloadLeaderboardEntries"), LeaderboardScoresDownloaded_t{9, 123, 150});
    Pump();
    const std::vector<AsyncEvent> events = Events("leaderboard_download");
    ASSERT_EQ(events.size(), 1u);
    const AsyncEvent& e = events[0];
    EXPECT_EQ(e.num.at("id"), id);
    EXPECT_EQ(e.num.at("status"), 0);
    EXPECT_EQ(e.num.at("num_entries"), 100);
    EXPECT_EQ(e.text.at("lb_name"), "lb");
    const std::string& text = e.text.at("entries");
    // Searching backwards from position 0 can match at the very start alone, so this checks the
    // beginning of the text. The quotes and backslashes in the name must come out escaped, or the
    // JSON would break.
    EXPECT_EQ(text.rfind("{\n\"entries\": [\n{ \"name\":\"Sam \\\"The\\\" \\\\Best\" , \"score\":1000 , \"rank\":1, "
                         "\"data\":\"YWJjZGUAAAA=\" },\n",
                         0),
              0u)
        << text;
    // The last entry has no known name and no details, so its name is empty and the data field is
    // left out; no comma follows it before the list closes.
    EXPECT_NE(text.find("{ \"name\":\"\" , \"score\":901 , \"rank\":100 }\n]}"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"rank\":101"), std::string::npos);
}

TEST_F(Steam, ShutdownLetsEveryHandlerGoAndTurnsTheBuiltinsOff)
{
    StartSteam();
    Num("steam_upload_score", "lb", 1);       // a find waiting for its answer
    Num("steam_ugc_create_item", 480, 0);     // a request waiting for its answer
    Steam_Shutdown();
    EXPECT_TRUE(fake.shutDown);
    EXPECT_TRUE(fake.callResults.empty());
    // A callback id may stay in the map after its handlers are gone, so each list is checked
    // instead of the map.
    for (const auto& [id, handlers] : fake.callbacks)
        EXPECT_TRUE(handlers.empty()) << "callback " << id << " still registered";
    EXPECT_FALSE(g_bSteamInitialised);
    // The answer is -1, the off value from the table, and not the 1 that a running layer gives for
    // a valid page.
    EXPECT_EQ(Num("steam_activate_overlay", 1), -1);
    EXPECT_EQ(fake.Count("ActivateGameOverlay"), 0u);
}
