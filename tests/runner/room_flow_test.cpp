// tests/runner/room_flow_test.cpp: entering and leaving rooms in a loaded game: the order of
// creation events and code at room start, room changes from create and begin-step events,
// persistent instances and rooms, restarting the game, and what starting and ending a game set.
#include "game_support.h"

#include "core/constant_table.h"
#include "core/pending_room.h"
#include "core/rvalue.h"
#include "graphics/draw_colour.h"
#include "graphics/window_state.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/commands.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "support/builtin_calls.h"

#include <algorithm>

namespace {
// How many times a code ran.
int32_t FlowCount(const std::vector<int32_t>& codes, int32_t code)
{
    return int32_t(std::count(codes.begin(), codes.end(), code));
}

// A room with the given instances.
datafile::Room MakeRoom(const std::string& name, std::vector<datafile::RoomInstance> instances = {},
                        int32_t creationCode = -1, bool persistent = false)
{
    datafile::Room r;
    r.name = name;
    r.instances = std::move(instances);
    // A creation code of -1 means the room has none: rooms made with the default add nothing to
    // the recorded codes.
    r.creation_code = creationCode;
    r.persistent = persistent;
    return r;
}

// A mono 16-bit WAV of n silent samples.
std::vector<uint8_t> FlowWav(uint32_t n)
{
    std::vector<uint8_t> b;
    // Appends the low bytes of v, least significant first, which is the byte order a RIFF file
    // uses: put(16, 4) gives 10 00 00 00 in hex.
    auto put = [&b](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b.push_back(uint8_t(v >> (8 * k)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight-byte header: 4 bytes for WAVE, 24 for the fmt chunk,
    // 8 for the data header and 2 per sample. For n = 2205 that is 36 + 4410 = 4446.
    put(36 + 2 * n, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt chunk: 16 bytes long, format 1 (PCM), one channel, 22050 samples a second, 44100
    // bytes a second, 2 bytes a frame and 16 bits a sample. The two rates must agree: 22050 * 2 =
    // 44100.
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(2 * n, 4);
    // Zero is silence for signed 16-bit samples, so growing the vector with zeros writes the whole
    // data chunk.
    b.resize(b.size() + 2 * n, 0);
    return b;
}

// An instance record of an object.
datafile::RoomInstance Record(int32_t object, int32_t id, int32_t creation = -1, int32_t preCreation = -1)
{
    datafile::RoomInstance i;
    i.object = object;
    i.id = id;
    // The parameters take the creation code before the pre-creation code, although the
    // pre-creation code runs first.
    i.creation_code = creation;
    i.pre_creation_code = preCreation;
    return i;
}
}  // namespace

// Gives each code its own number and compares the whole list of runs, so a missing, extra or
// misplaced run fails. Both instances share the object's event codes but have record codes of
// their own, which shows whose turn it is.
TEST_F(GameTest, RoomStartRunsCreationEventsAndCodeInRecordOrder)
{
    const int32_t pre = Code("a_pre"), create = Code("a_create"), gameStart = Code("a_game_start"),
                  roomStart = Code("a_room_start"), roomCode = Code("rm_code");
    const int32_t i1Pre = Code("i1_pre"), i1Code = Code("i1_code"), i2Pre = Code("i2_pre"), i2Code = Code("i2_code");
    w.AddObject(GameObject("obj_a", {{datafile::kEvPreCreate, 0, pre},
                                     {datafile::kEvCreate, 0, create},
                                     {datafile::kEvOther, 2, gameStart},
                                     {datafile::kEvOther, 4, roomStart}}));
    w.AddRoom(MakeRoom("rm", {Record(0, 100001, i1Code, i1Pre), Record(0, 100002, i2Code, i2Pre)}, roomCode));
    ASSERT_TRUE(StartGame());

    // The first record goes through pre-create, its pre-creation code, create and its creation
    // code before the second record starts. Game start then runs for both instances, the room code
    // once, and room start for both.
    const std::vector<int32_t> expected = {pre,  i1Pre,     create,    i1Code,   pre,      i2Pre,    create,
                                           i2Code, gameStart, gameStart, roomCode, roomStart, roomStart};
    EXPECT_EQ(Codes(), expected);
    // Instance events and code run with the instance as self and other; the room code does not.
    EXPECT_EQ(Runs()[1].self, 100001);
    // The indices below point into the expected list: 1 is i1Pre, 6 the second instance's create
    // event and 10 the room code. They must move if the list changes.
    EXPECT_EQ(Runs()[1].other, 100001);
    EXPECT_EQ(Runs()[6].self, 100002);
    EXPECT_EQ(Runs()[10].self, 0);  // the temporary instance of the room creation code
    EXPECT_TRUE(Instance(100001)->i_createdone);
}

// An object index of -1 skips the record, and the next record is still created. An index that is
// merely unknown, such as 7 in a game with one object, does give an instance, as a later test
// shows.
TEST_F(GameTest, RecordWithNegativeObjectMakesNoInstance)
{
    const int32_t create = Code("a_create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    datafile::RoomInstance bad = Record(0, 100005);
    bad.object = -1;
    w.AddRoom(MakeRoom("rm", {bad, Record(0, 100006)}));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Instance(100005), nullptr);
    ASSERT_NE(Instance(100006), nullptr);
    EXPECT_EQ(FlowCount(Codes(), create), 1);
}

// A room change asked for in begin step cuts the frame short: step, end step and the flip are all
// skipped, and the new room is entered before Frames returns.
TEST_F(GameTest, RoomChangeInBeginStepStopsTheFrameUnflipped)
{
    const int32_t begin = Code("begin"), step = Code("step"), end = Code("end"), other = Code("room_start");
    w.AddObject(GameObject("obj_a", {{datafile::kEvStep, 1, begin},
                                     {datafile::kEvStep, 0, step},
                                     {datafile::kEvStep, 2, end}}));
    w.AddObject(GameObject("obj_b", {{datafile::kEvOther, 4, other}}));
    w.AddRoom(MakeRoom("rm_first", {Record(0, 100001)}));
    w.AddRoom(MakeRoom("rm_second", {Record(1, 100002)}));
    // Room indices follow the order of the AddRoom calls, so 1 is rm_second.
    TestCode_On(begin, [](QXObjectBase*, QXObjectBase*) { Command_RoomGoto(1); });
    ASSERT_TRUE(StartGame());
    // Drops the runs recorded while the game started, so the counts below cover only the frames.
    ClearRuns();

    Frames(1);
    EXPECT_EQ(FlowCount(Codes(), begin), 1);
    EXPECT_EQ(FlowCount(Codes(), step), 0);
    EXPECT_EQ(FlowCount(Codes(), end), 0);
    ASSERT_EQ(s_frames.size(), 1u);
    EXPECT_FALSE(s_frames[0].flip);
    // The switch happens after the frame: the second room has started.
    EXPECT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(FlowCount(Codes(), other), 1);

    Frames(1);  // a frame without a pending room change is shown
    ASSERT_EQ(s_frames.size(), 2u);
    EXPECT_TRUE(s_frames[1].flip);
}

// Drawing is no event phase: a room change asked for in a draw event still lets the legacy
// backgrounds scroll and the frame count before the switch.
TEST_F(GameTest, RoomChangeInADrawEventStillScrollsAndCountsTheFrame)
{
    const int32_t draw = Code("draw");
    w.AddObject(GameObject("obj_a", {{datafile::kEvDraw, 0, draw}}));
    // The room is persistent so that its state outlives the switch and the scrolled background can
    // still be inspected through Run_RoomState(0).
    datafile::Room first = MakeRoom("rm_first", {Record(0, 100001)}, -1, true);
    first.backgrounds.resize(1);
    first.backgrounds[0].hspeed = 3;
    w.AddRoom(first);
    w.AddRoom(MakeRoom("rm_second"));
    TestCode_On(draw, [](QXObjectBase*, QXObjectBase*) { Command_RoomGoto(1); });
    ASSERT_TRUE(StartGame());
    // Taken after the start, so the difference of 1 below belongs to the single frame run here.
    const int32_t frames = g_RunState.frameCounter;
    Frames(1);
    EXPECT_EQ(FlowCount(Codes(), draw), 1);
    EXPECT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(g_RunState.frameCounter, frames + 1);
    ASSERT_NE(Run_RoomState(0), nullptr);  // kept: its backgrounds can be read
    EXPECT_FLOAT_EQ(Run_RoomState(0)->backgrounds[0].x, 3.f);
}

// A change asked for while the first room is being set up is carried out inside StartGame: no
// frame is run here, yet the second room is already current when it returns.
TEST_F(GameTest, RoomGotoInFirstCreateEventSwitchesRightAfterTheFirstRoomStarts)
{
    const int32_t create = Code("create"), roomStart = Code("room_start"), roomEnd = Code("room_end"),
                  secondCode = Code("second_code");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create},
                                     {datafile::kEvOther, 4, roomStart},
                                     {datafile::kEvOther, 5, roomEnd}}));
    w.AddRoom(MakeRoom("rm_first", {Record(0, 100001)}));
    w.AddRoom(MakeRoom("rm_second", {}, secondCode));
    TestCode_On(create, [](QXObjectBase*, QXObjectBase*) { Command_RoomGoto(1); });
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Run_RoomIndex(), 1);
    // Room start is skipped while the change is pending; room end still runs on leaving.
    const std::vector<int32_t> expected = {create, roomEnd, secondCode};
    EXPECT_EQ(Codes(), expected);
    // The request has been used up, so a following frame would not switch again.
    EXPECT_EQ(Run_GetPendingRoom(), kPendingNone);
}

// The keeper walks through two frames, one in each room. Its position adds up across the switch,
// which tells a carried instance from one newly made under the same id.
TEST_F(GameTest, PersistentInstanceIsCarriedOverWithItsIdAndNoNewCreate)
{
    const int32_t create = Code("create"), step = Code("step");
    w.AddObject(GameObject("obj_keeper", {{datafile::kEvCreate, 0, create}, {datafile::kEvStep, 0, step}}, true));
    w.AddRoom(MakeRoom("rm_first", {Record(0, 100001)}));
    w.AddRoom(MakeRoom("rm_second"));
    // The first frame moves x from 0 to 5 and asks for room 1. The second moves it from 5 to 10
    // there, and the room check keeps it from asking again.
    TestCode_On(step, [](QXObjectBase* self, QXObjectBase*) {
        CInstance* i = static_cast<CInstance*>(self);
        i->i_x += 5;
        if (Run_RoomIndex() == 0)
            Command_RoomGoto(1);
    });
    ASSERT_TRUE(StartGame());
    CInstance* before = Instance(100001);
    ASSERT_NE(before, nullptr);

    Frames(2);
    EXPECT_EQ(Run_RoomIndex(), 1);
    CInstance* after = Instance(100001);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(FlowCount(Codes(), create), 1);
    EXPECT_EQ(FlowCount(Codes(), step), 2);
    EXPECT_FLOAT_EQ(after->i_x, 10.f);  // the whole state came along
    // The second room has no records of its own, so the one active instance is the keeper.
    EXPECT_EQ(Run_Room()->instances.activeCount, 1);
}

// Leaves a persistent room and comes back. Create and the room code stay at one run each, while
// room start runs on both entries.
TEST_F(GameTest, PersistentRoomIsReenteredWithoutCreateOrCreationCode)
{
    const int32_t create = Code("create"), roomStart = Code("room_start"), roomCode = Code("room_code");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}, {datafile::kEvOther, 4, roomStart}}));
    w.AddRoom(MakeRoom("rm_kept", {Record(0, 100001)}, roomCode, true));
    w.AddRoom(MakeRoom("rm_other"));
    ASSERT_TRUE(StartGame());
    CInstance* kept = Instance(100001);

    // The command only records the request; the frame that follows carries it out.
    Command_RoomGoto(1);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(Instance(100001), nullptr);  // off the id map while its room is not current

    Command_RoomGoto(0);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 0);
    // The very same object returns, not a copy: a persistent room keeps its instances allocated
    // while another room is current.
    EXPECT_EQ(Instance(100001), kept);
    EXPECT_EQ(FlowCount(Codes(), create), 1);
    EXPECT_EQ(FlowCount(Codes(), roomCode), 1);
    EXPECT_EQ(FlowCount(Codes(), roomStart), 2);
}

// Both the room and the object are persistent, which in a plain room change would hold back create
// and the room code. Their second runs show that a restart discards what was kept.
TEST_F(GameTest, RestartDropsPersistentRoomsAndInstances)
{
    const int32_t create = Code("create"), gameEnd = Code("game_end"), roomCode = Code("room_code");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}, {datafile::kEvOther, 3, gameEnd}}, true));
    w.AddRoom(MakeRoom("rm_kept", {Record(0, 100001)}, roomCode, true));
    ASSERT_TRUE(StartGame());

    Command_GameRestart();
    Frames(1);
    EXPECT_TRUE(g_MainLoop.running);
    EXPECT_EQ(FlowCount(Codes(), gameEnd), 1);
    EXPECT_EQ(FlowCount(Codes(), create), 2);
    EXPECT_EQ(FlowCount(Codes(), roomCode), 2);
    // Had the old persistent instance been carried over, it would stand beside the newly created
    // one and the count would be 2.
    EXPECT_EQ(Run_Room()->instances.activeCount, 1);
}

// Ending the game has two stages: the request stops the loop after the current frame, and
// Run_EndGame then closes the game.
TEST_F(GameTest, GameEndStopsTheLoopAndRunsGameEndOnShutdown)
{
    const int32_t gameEnd = Code("game_end"), roomEnd = Code("room_end");
    w.AddObject(GameObject("obj_a", {{datafile::kEvOther, 3, gameEnd}, {datafile::kEvOther, 5, roomEnd}}));
    w.AddRoom(MakeRoom("rm", {Record(0, 100001)}));
    ASSERT_TRUE(StartGame());
    Command_GameEnd();
    // Five frames are asked for, but the loop stops after the first, so framesRun below is 1.
    Frames(5);
    EXPECT_FALSE(g_MainLoop.running);
    EXPECT_EQ(g_MainLoop.framesRun, 1);
    ASSERT_EQ(s_frames.size(), 1u);
    EXPECT_TRUE(s_frames[0].flip);  // a negative code still shows the frame
    Run_EndGame();
    // Room end comes before game end when the game is closed.
    const std::vector<int32_t> expected = {roomEnd, gameEnd};
    EXPECT_EQ(Codes(), expected);
}

TEST_F(GameTest, MissingRoomIsFatalAndLeavesTheAbortCode)
{
    w.AddRoom(MakeRoom("rm"));
    ASSERT_TRUE(StartGame());
    // Only room 0 exists, so the command reports failure and puts the abort code in the pending
    // slot. The next frame finds it there and stops the loop.
    EXPECT_FALSE(Command_RoomGoto(7));
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
    Frames(1);
    EXPECT_FALSE(g_MainLoop.running);
}

TEST_F(GameTest, GoingNextToARoomTheOrderNamesButTheDataLacksEndsTheGame)
{
    w.AddRoom(MakeRoom("rm"));
    // The order has a second entry, so there is a next room to go to, but the game data holds only
    // room 0.
    w.header.room_order = std::vector<int32_t>{0, 5};
    ASSERT_TRUE(StartGame());
    // Made after the start and before the command, so it is in place when the message is written.
    ConsoleRecord record;
    Command_RoomGotoNext();
    EXPECT_TRUE(record.Contains("Unexisting room number: 5")) << record.Text();
    EXPECT_EQ(Run_GetPendingRoom(), kPendingAbort);
    Frames(3);
    EXPECT_FALSE(g_MainLoop.running);
    EXPECT_EQ(g_MainLoop.framesRun, 1);
    // The failed change does not unload anything: room 0 stays current until Run_EndGame, after
    // which there is no current room.
    EXPECT_EQ(Run_RoomIndex(), 0);
    Run_EndGame();
    EXPECT_EQ(Run_Room(), nullptr);
}

// The first entry of the room order decides alone. With {3, 0} the start fails even though room 0
// exists; it does not move on to the next entry.
TEST_F(GameTest, AGameWhoseFirstRoomIsMissingRefusesToStartSayingWhy)
{
    struct Case {
        std::vector<int32_t> order;
        const char* message;
    } cases[] = {
        {{3, 0}, "the first room of its room order, room 3, does not exist"},
        {{-1}, "the first room of its room order, room -1, does not exist"},
        {{}, "its room order is empty"},
    };
    for (const Case& c : cases) {
        // Every case begins from a fresh state and fresh game data. Without the new data, AddRoom
        // would pile up rooms from one case to the next.
        Restart();
        w = BasicGame();
        w.AddRoom(MakeRoom("rm"));
        w.header.room_order = c.order;
        ConsoleRecord record;
        EXPECT_FALSE(StartGame());
        EXPECT_TRUE(record.Contains(c.message)) << record.Text();
        EXPECT_FALSE(g_MainLoop.running);
        EXPECT_EQ(Run_Room(), nullptr);
    }
}

TEST_F(GameTest, RecordOfAMissingObjectMakesAnUnboundInstanceWithoutEvents)
{
    const int32_t create = Code("create"), step = Code("step"), roomStart = Code("room_start");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create},
                                     {datafile::kEvStep, 0, step},
                                     {datafile::kEvOther, 4, roomStart}}));
    // Object 7 does not exist, but the index is not negative, so the record still makes an
    // instance that counts as active and can be found by its id.
    w.AddRoom(MakeRoom("rm", {Record(7, 100003), Record(0, 100004)}));
    ASSERT_TRUE(StartGame());
    CInstance* unbound = Instance(100003);
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->i_object, nullptr);
    EXPECT_EQ(Run_Room()->instances.activeCount, 2);
    Frames(2);
    // Only the bound instance ran events: one create, one room start, two steps.
    EXPECT_EQ(FlowCount(Codes(), create), 1);
    EXPECT_EQ(FlowCount(Codes(), roomStart), 1);
    EXPECT_EQ(FlowCount(Codes(), step), 2);
    for (const CodeRun& r : Runs())
        EXPECT_EQ(r.self, 100004);
    // The unbound instance also survives the frames; having no object does not get it removed.
    EXPECT_EQ(Instance(100003), unbound);
}

TEST_F(GameTest, FrameLimitEndsAGameWithoutCreationCode)
{
    w.AddRoom(MakeRoom("rm"));
    ASSERT_TRUE(StartGame());
    // The budget wins over the 100 frames asked for below: the loop stops once framesRun reaches
    // 3.
    g_MainLoop.frameBudget = 3;
    Frames(100);
    EXPECT_FALSE(g_MainLoop.running);
    EXPECT_EQ(g_MainLoop.framesRun, 3);
}

// Clean-up runs while the old room is still current, so code in it reads that room's size and
// creates instances in that room, not in the one being entered.
TEST_F(GameTest, CleanUpEventsOfTheRoomBeingLeftSeeItAsTheCurrentRoom)
{
    // The callback captures nothing, so it hands its results out through statics. They keep their
    // values between runs of the test and are therefore reset here.
    static int32_t seenWidth, madeId;
    seenWidth = madeId = -1;
    const int32_t cleanup = Code("cleanup");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCleanUp, 0, cleanup}}));
    datafile::Room first = MakeRoom("rm_first", {Record(0, 100001)});
    // A distinctive width: reading 800 in the callback proves that Run_Room() still gave the first
    // room.
    first.width = 800;
    w.AddRoom(first);
    w.AddRoom(MakeRoom("rm_second"));
    TestCode_On(cleanup, [](QXObjectBase*, QXObjectBase*) {
        CRoom* room = Run_Room();
        seenWidth = room ? room->width : -1;
        CInstance* made = Command_InstanceCreate(0, 0, 0);
        madeId = made ? made->i_id : -1;
    });
    ASSERT_TRUE(StartGame());
    Command_RoomGoto(1);
    Frames(1);
    EXPECT_EQ(Run_RoomIndex(), 1);
    EXPECT_EQ(seenWidth, 800);
    // The new id lies above the one used by the room record, so creation worked and did not reuse
    // that id.
    EXPECT_GT(madeId, 100001);
    EXPECT_EQ(Instance(madeId), nullptr);  // made in the room being destroyed, gone with it
}

// Indices count separately for each kind of asset, so the script and the timeline are both 0
// although two objects were added before them.
TEST_F(GameTest, AssetNamesResolveToTheirIndices)
{
    w.AddObject(GameObject("obj_first", {}));
    w.AddObject(GameObject("obj_second", {}));
    w.AddScript(datafile::Script{"scr_jump", Code("gml_Script_scr_jump")});
    datafile::Timeline t;
    t.name = "tl_intro";
    w.AddTimeline(t);
    w.AddRoom(MakeRoom("rm_first"));
    w.AddRoom(MakeRoom("rm_second"));
    ASSERT_TRUE(StartGame());
    const struct {
        const char* name;
        double index;
    } cases[] = {{"obj_second", 1}, {"scr_jump", 0}, {"tl_intro", 0}, {"rm_second", 1}, {"nothing", -1}};
    for (const auto& c : cases) {
        RValue v{};
        rvalue_set_undefined(&v);
        // An unknown name returns false and leaves -1 in the value, so the sign of the expected
        // index also gives the expected result.
        EXPECT_EQ(resolve_name(c.name, &v), c.index >= 0) << c.name;
        EXPECT_EQ(v.val, c.index) << c.name;
    }
}

// A restart stops every sound and starts the game again as the first start did: the cursor as
// the options show or hide it and, with version-2 data, the options' draw colour. Ending the
// game shows the cursor.
TEST_F(GameTest, StartAndEndSetTheCursorSoundsAndDrawColour)
{
    // Hides the cursor, unlike the state checked after the game has ended, so that both the start
    // and the end have a visible effect.
    w.options.flags = (datafile::kOptDefaultFlags | datafile::kOptNewAudio) & ~datafile::kOptShowCursor;
    w.options.constants.push_back({"@@DrawColour", "0x123456"});
    datafile::Sound loop;
    loop.name = "snd_loop";
    // 2205 samples at 22050 a second last a tenth of a second. The sound is played looping below,
    // so silence after the restart cannot come from it running out.
    loop.audio_index = w.AddAudio(FlowWav(2205));
    w.AddSound(loop);
    w.AddRoom(MakeRoom("rm"));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(GR_Window_GetCursor(), -1);
    // The mask compares only the 24 colour bits and ignores the top byte.
    EXPECT_EQ(GR_GetColour() & 0xFFFFFFu, 0x123456u);
    Builtin_Call("audio_play_sound", {0, 1, true});
    EXPECT_EQ(Builtin_Numeric(Builtin_Call("audio_is_playing", {0})), 1);
    // Changes the colour and the cursor away from the options, so the checks after the restart
    // pass only if it sets them again.
    GR_SetColour(0xFF);
    GR_Window_SetCursor(0);

    Command_GameRestart();
    Frames(1);
    ASSERT_TRUE(g_MainLoop.running);
    EXPECT_EQ(Builtin_Numeric(Builtin_Call("audio_is_playing", {0})), 0);
    EXPECT_EQ(GR_Window_GetCursor(), -1);
    EXPECT_EQ(GR_GetColour() & 0xFFFFFFu, 0x123456u);

    Command_GameEnd();
    Frames(1);
    Run_EndGame();
    EXPECT_EQ(GR_Window_GetCursor(), 0);
}
