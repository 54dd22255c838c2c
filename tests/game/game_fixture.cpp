// tests/game/game_fixture.cpp: loading the compiled game for its tests, the recording builtins
// and the platform the game's builtin-variable records read.
#include "game_fixture.h"

#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/vblank_wait.h"
#include "framework/game_assets.h"
#include "io/base64.h"
#include "framework/game_code.h"
#include "runner/command_line.h"
#include "runner/main_tick.h"
#include "runner/room_switch.h"
#include "runner/startup.h"
#include "input/io_state.h"
#include "sqlevel/level_run.h"
#include "core/value_getters.h"
#include "io/save_area.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "scripts/level/model_set_rows.h"

#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {
// NaN in s_room means that no test has named a room, since plain numbers such as 0 may be room
// indices. The default delta of 33333 microseconds is one frame at 30 frames a second (1e6 / 30).
double s_osType = 1, s_osVersion = 167796745, s_deltaTime = 33333, s_room = NAN;
int64_t s_clock = 1000000;

// The injected clock; sleeping advances it at once.
int64_t FakeNow() { return s_clock; }
// A zero or negative wait leaves the clock where it is, so sleeping can never turn time back.
void FakeSleep(int64_t micros) { s_clock += micros > 0 ? micros : 0; }

// A builtin no area provides yet: records its name and arguments, answers Answer().
void Recorder(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    // One Recorder stands behind many names, so the name has to come from the builtin being run.
    RecordedCall call{CurrentBuiltin ? CurrentBuiltin->name : "?", {}};
    for (int i = 0; i < argc; ++i)
        call.args.push_back(ValueText(&args[i]));
    // The arguments are kept as text taken at call time, so a later change to the values does not
    // alter the log.
    GameTest::Calls().push_back(call);
    rvalue_set_real(result, GameTest::Answer());
}

// The platform code and version as the test sets them.
bool GetOsType(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_osType);
    return true;
}
bool GetOsVersion(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_osVersion);
    return true;
}
// The room index follows the running room until SetRoom names one; the named room then holds until
// the next SetUp puts NaN back.
bool GetRoom(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, std::isnan(s_room) ? Run_RoomIndex() : s_room);
    return true;
}
bool GetDeltaTime(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_deltaTime);
    return true;
}

// Builtin variables that no area provides yet, kept by the test per array index (no index is 0);
// the ports hold whole numbers (halves to even) as the views do.
struct TestVariable {
    const char* name;
    int32_t bv;
    // When true, a write is rounded to a whole number before it is stored.
    bool whole;
};
constexpr TestVariable kTestVariables[] = {
    {"view_wport", bv::view_wport, true},   {"view_hport", bv::view_hport, true}, {"view_xport", bv::view_xport, true},
    {"view_wview", bv::view_wview, false},  {"view_hview", bv::view_hview, false}, {"room_width", bv::room_width, false},
    {"room_height", bv::room_height, false}, {"room_speed", bv::room_speed, false},
};
// One map per row of kTestVariables, keyed by array index. Reading an index that was never written
// adds it with the value 0.
std::map<int32_t, double> s_testValues[std::size(kTestVariables)];

// The accessor signature carries no hint of which variable is meant, so the row number K is built
// into a separate function for each variable.
template <size_t K>
bool TestGet(QXObjectBase*, int32_t index, RValue* result)
{
    rvalue_set_real(result, s_testValues[K][index < 0 ? 0 : index]);
    return true;
}
template <size_t K>
bool TestSet(QXObjectBase*, int32_t index, RValue* value)
{
    const double v = rvalue_real(value);
    // A negative index means the variable was used without one and shares cell 0. With the default
    // rounding mode a port set to 2.5 stores 2 and one set to 3.5 stores 4.
    s_testValues[K][index < 0 ? 0 : index] = kTestVariables[K].whole ? std::nearbyint(v) : v;
    return true;
}
// The fold expands to one registration per row, pairing the prefixed name with that row's own
// getter and setter.
template <size_t... K>
void RegisterTestVariables(std::index_sequence<K...>)
{
    (Variable_RegisterBuiltin((std::string("sq_test_") + kTestVariables[K].name).c_str(), TestGet<K>, TestSet<K>), ...);
}

// The game's own record: the engine binds it; the test then points os_type and os_version at
// the test's variables.
void Link(CompiledCodeLink* record) { InitCompiledCodeLink(record); }
}  // namespace

// Numbers go through %g, which keeps six significant digits: 450.0 gives "450", 1.5 gives "1.5"
// and 1234567 gives "1.23457e+06". Expected arguments passed to Called must be written in the same
// form.
std::string ValueText(RValue* v)
{
    if (rvalue_kind(v) == VALUE_STRING)
        return v->pStr && v->pStr->m_text ? v->pStr->m_text : "";
    if (rvalue_kind(v) == VALUE_UNDEFINED)
        return "undefined";
    char text[64];
    std::snprintf(text, sizeof text, "%g", rvalue_real(v));
    return text;
}

// The log is one static shared by all tests in the process, which is why SetUp empties it. A test
// that checks several phases has to clear it between them.
std::vector<RecordedCall>& GameTest::Calls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

double& GameTest::Answer()
{
    static double answer = 0;
    return answer;
}

// Every static that a test can change is put back here, because statics outlive the fixture
// object. The clock value is reset before the fake source is installed, so the first reading is
// 1000000.
void GameTest::SetUp()
{
    LoaderTest::SetUp();
    Calls().clear();
    Answer() = 0;
    s_osType = 1;
    s_osVersion = 167796745;
    s_deltaTime = 33333;
    s_room = NAN;
    s_clock = 1000000;
    Time_SetSource(FakeNow, FakeSleep);
    VBlank_Reset();  // the blank count follows the clock, which starts again here
    Time_SetSleepMargin(0);
    g_RunnerSettings = RunnerSettings{};
}

// The base teardown runs while the fake clock is still installed; only then is the source handed
// back and the sleep margin set to 10.
void GameTest::TearDown()
{
    LoaderTest::TearDown();
    Time_SetSource(nullptr, nullptr);
    Time_SetSleepMargin(10);
}

int64_t& GameTest::Clock() { return s_clock; }

void GameTest::SetDeltaTime(double micros) { s_deltaTime = micros; }

// Sets the frame delta to match the game's own max_fps, for example 60 gives about 16667
// microseconds, and returns that rate. The global must already hold a nonzero number, so call this
// once the game has set it.
double GameTest::AtGamePace()
{
    const double fps = rvalue_real(Game_Global(gv::max_fps));
    SetDeltaTime(1e6 / fps);
    return fps;
}

void GameTest::SetRoom(double room) { s_room = room; }

void GameTest::Stand(const char* name, void (*fn)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*))
{
    // A name found below FUNCTION_SCRIPT_BASE is an existing builtin and is swapped in place. A
    // name that is unknown, or that resolves to a script number, gets a new registration instead.
    int32_t n = -1;
    if (find_function(name, &n) && n >= 0 && n < FUNCTION_SCRIPT_BASE)
        replace_builtin(name, fn);
    else
        register_builtin(name, fn, -1);
}

void GameTest::Record(const char* name) { Stand(name, Recorder); }

// The dialog's pause lifted and the dialog hidden.
CInstance* GameTest::Placed(int32_t n) { return InstanceIdMap_Find(kFirstInstanceId + n); }

// The id is a full instance id, not the offset from kFirstInstanceId that Placed takes. The
// instance stays in the room and is only made invisible.
void GameTest::SetRoomDialogAside(int32_t dialogId)
{
    for (int32_t slot : {gv::pause, gv::pause_for_dialog, gv::dialog_exists, gv::pause_for_transition, gv::key_nav})
        rvalue_set_real(Game_Global(slot), 0);
    Game_SetBuiltinReal(InstanceIdMap_Find(dialogId), bv::visible, 0);
}

namespace {
void HudStandIn(QXObjectBase*, QXObjectBase*) {}
const CompiledCodeEntry kHudStandIn = {"obj_hud stand-in", HudStandIn, nullptr};
}  // namespace

// Swaps the compiled code of the listed HUD events for an empty function, so the object and its
// events still exist but do nothing. It needs a loaded game, and only events run after the call
// are affected.
void GameTest::StandInHud()
{
    CGameObject* hud = Object_Get(kObjHud);
    if (!hud)
        return;
    for (auto [type, subtype] : {std::pair{EV_CREATE, 0}, {EV_ALARM, 0}, {EV_ALARM, 1}, {EV_STEP, 0}, {EV_STEP, 1},
                                 {EV_OTHER, 4}, {EV_OTHER, 10}, {EV_DRAW, 0}})
        if (CEvent* e = hud->FindEvent(type, subtype); e && e->code)
            e->code->compiled = &kHudStandIn;
}

namespace {
void GameFixtureNo(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }
}  // namespace

bool GameTest::LoadLevelTestRoom()
{
    const std::vector<uint8_t> file = ReadFileBytes(SQ_LEVEL_ROOMS);
    if (file.empty()) {
        ADD_FAILURE() << "no level rooms at " << SQ_LEVEL_ROOMS;
        return false;
    }
    if (!LoadGameBytes(file))
        return false;
    // These come after the load because PrepareLink, which runs inside it, may have put Recorder
    // under the same names. Both builtins now answer 0 without being logged.
    Stand("shaders_are_supported", GameFixtureNo);
    Stand("os_is_paused", GameFixtureNo);
    for (int32_t slot : {gv::two_player, gv::level_fog, gv::level_snow, gv::level_rain, gv::pause})
        SetGlobal(slot, 0);
    SetGlobal(gv::lag, 1);
    SetGlobal(gv::txt_grass, -1);
    SetGlobal(gv::txt_snow, -1);
    return true;
}

// The global slots are set up before the resources are prepared, and the game is started only if
// that preparation succeeds.
bool GameTest::StartGame()
{
    Variable_InitGlobalSlots();
    if (!Resources_Prepare())
        return false;
    return Run_Start();
}

void GameTest::Frames(int n) { Run_Loop(n); }

// Works in two passes: a throwaway load shows which builtins the engine lacks, then after a
// restart Recorder is put under those names. The caller must load the real data afterwards, as
// UseLink has to be in place by then. The name given as skip gets no recorder, so a test can see
// how the game behaves without it.
void GameTest::PrepareLink(const std::string& skip)
{
    // A first load finds the references no area registers.
    EXPECT_TRUE(Load(BasicGame()));
    missing.clear();
    for (int32_t i = 0; i < bf::kCount; ++i) {
        int32_t n = -1;
        const char* name = g_GameBuiltins[i].name;
        // The audio builtins are recorded too: the game's audio wrappers are checked by their calls.
        if (!find_function(name, &n) || std::strncmp(name, "audio_", 6) == 0)
            missing.push_back(name);
    }
    for (int32_t i = 0; i < bn::kCount; ++i) {
        int32_t n = -1;
        if (!find_function(Game_NativeName(i), &n))
            missing.push_back(Game_NativeName(i));
    }
    Restart();
    for (const std::string& name : missing)
        if (name != skip) {
            int32_t n = -1;
            // The audio names are listed even when the engine has them, so a listed name can
            // already be registered and then needs replacing.
            if (find_function(name.c_str(), &n))
                replace_builtin(name.c_str(), Recorder);
            else
                register_builtin(name.c_str(), Recorder, -1);
        }
    Variable_RegisterBuiltin("sq_test_os_type", GetOsType, nullptr);
    Variable_RegisterBuiltin("sq_test_os_version", GetOsVersion, nullptr);
    Variable_RegisterBuiltin("sq_test_delta_time", GetDeltaTime, nullptr);
    Variable_RegisterBuiltin("sq_test_room", GetRoom, nullptr);
    // The stored values are static and would otherwise carry over from the previous test.
    for (auto& values : s_testValues)
        values.clear();
    RegisterTestVariables(std::make_index_sequence<std::size(kTestVariables)>());
    UseLink(Link);
}

// Runs after a successful load and redirects entries of the game's variable table by id. Builtin
// variables follow the game's own slots there, hence the kGameSlotCount offset.
void GameTest::BindTestVariables()
{
    g_GameVariables[kGameSlotCount + bv::os_type].id = BuiltinName_Find("sq_test_os_type");
    g_GameVariables[kGameSlotCount + bv::os_version].id = BuiltinName_Find("sq_test_os_version");
    g_GameVariables[kGameSlotCount + bv::delta_time].id = BuiltinName_Find("sq_test_delta_time");
    // room reads the running room, or the room a test names.
    g_GameVariables[kGameSlotCount + bv::room].id = BuiltinName_Find("sq_test_room");
    // The other stand-ins only where no area provides the variable.
    for (const TestVariable& t : kTestVariables) {
        int32_t& id = g_GameVariables[kGameSlotCount + t.bv].id;
        const BuiltinVarRecord* r = Variable_BuiltinRecord(id);
        // A variable with a working getter keeps the engine's record, so the values in
        // s_testValues are not used for it.
        if (!r || r->getter == BuiltinVar_NotAvailable)
            id = BuiltinName_Find((std::string("sq_test_") + t.name).c_str());
    }
    self = Variable_GlobalObject();
    SaveArea_SetProgramDirectory(program_.path().c_str());
}

// Builds a small data file with one code entry per row of g_GameCodeTable. The prepare callback
// can add to it before it is loaded.
bool GameTest::LoadGame(const std::string& skip, const std::function<void(datafile::Writer&)>& prepare)
{
    PrepareLink(skip);
    datafile::Writer w;
    w.header.format_version = 15;
    w.header.major_version = 2;
    for (int32_t i = 0; i < kGameCodeEntryCount; ++i)
        w.AddCode(g_GameCodeTable[i].name);
    if (prepare)
        prepare(w);
    if (!Load(w))
        return false;
    BindTestVariables();
    return true;
}

bool GameTest::LoadGameBytes(const std::vector<uint8_t>& file, const std::string& skip)
{
    PrepareLink(skip);
    if (!LoadBytes(file))
        return false;
    BindTestVariables();
    return true;
}

void GameTest::SetPlatform(double osType, double osVersion)
{
    s_osType = osType;
    s_osVersion = osVersion;
}

// Matches the name and the whole argument list exactly, anywhere in the log; neither the order nor
// the number of calls is checked.
bool GameTest::Called(const std::string& name, const std::vector<std::string>& args) const
{
    for (const RecordedCall& c : Calls())
        if (c.name == name && c.args == args)
            return true;
    return false;
}

std::string GameTest::CallText(CompiledScriptFn script, std::vector<std::string> args)
{
    // The vector gets its full size at once, since growing it later would move the values and
    // leave the collected pointers dangling.
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        RValue_InitString(&values[i], args[i].c_str());
        pointers.push_back(&values[i]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    script(self, self, &result, int32_t(args.size()), pointers.data());
    // The text is copied out before the result is freed, because a string result owns the
    // characters being read.
    std::string text = ValueText(&result);
    rvalue_free(&result);
    for (RValue& v : values)
        rvalue_free(&v);
    return text;
}

double GameTest::CallReal(CompiledScriptFn script, std::vector<double> args)
{
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        values[i] = {};
        rvalue_set_real(&values[i], args[i]);
        pointers.push_back(&values[i]);
    }
    RValue result{};
    rvalue_set_undefined(&result);
    script(self, self, &result, int32_t(args.size()), pointers.data());
    const double d = rvalue_real(&result);
    // The arguments are plain numbers here, so unlike in CallText only the result is released.
    rvalue_free(&result);
    return d;
}

// A global that holds no string gives "", the same answer as an empty string, so a number is never
// turned into text.
std::string GameTest::GlobalText(int32_t slot)
{
    RValue* v = Variable_GlobalObject()->SlotCell(slot);
    return rvalue_kind(v) == VALUE_STRING ? ValueText(v) : "";
}

void GameTest::WriteSaveFile(const std::string& name, const std::string& ini) const { LevelRun_WriteSave(name, ini); }

std::string GameTest::ReadSaveFile(const std::string& name) const { return LevelRun_ReadSave(name); }

// The name is appended directly, with no separator added in between.
std::string GameTest::SavePath(const std::string& name) const { return SaveArea_SaveDirectory() + name; }

// A global set to the number v.
void GameTest::SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }

// Both level model sets' globals to -1.
void GameTest::ClearLevelModelGlobals()
{
    for (const ModelSet* set : {&kGrassModelSet, &kSnowModelSet})
        for (const SetRow& row : set->rows)
            for (const SetModel& m : row.models)
                SetGlobal(m.slot, -1);
}

// The order matters: the recorder is installed after the load, which rebuilds the builtins, and
// the language save is written before beforeStart so that the callback can overwrite it.
// Everything is in place before the game starts.
bool GameTest::StartOwnGame(const std::function<void()>& beforeStart, const std::string& dataFile)
{
    if (!LoadGameBytes(ReadFileBytes(dataFile)))
        return false;
    Record("surface_resize");
    WriteSaveFile("Spory_Quon_Temp", "[Main]\nLang=0\n");
    if (beforeStart)
        beforeStart();
    return StartGame();
}

std::vector<int32_t> GameTest::PlayRoute(const std::string& route, std::string& error,
                                         const std::function<void()>& eachFrame, double fps, bool atRest)
{
    return LevelRun_PlayRoute(
        route, fps, error,
        [&eachFrame] {
            // Calling an empty std::function would throw, so a route played without a callback
            // skips it.
            if (eachFrame)
                eachFrame();
            return true;
        },
        nullptr, atRest);
}
