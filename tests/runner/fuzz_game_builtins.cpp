// tests/runner/fuzz_game_builtins.cpp: the fuzz entry over every builtin in a game that keeps
// running across inputs, with its window's GL context: each input calls one builtin with numbers
// a game may well give (the ends of the int32 range and just past them, the device's largest
// side, millions, 1e17), so that what one call builds (a list, a model, a surface) meets what
// the next one does, and a frame drawn now and then draws it. Nothing may crash, hang, overflow or
// take gigabytes. Built alone with -fsanitize=fuzzer (SQ_FUZZ) as fuzz_game_builtins, over the
// game's own data file, started once in an offscreen window (its game restarted when a call ends
// it); the runner tests call FuzzGameBuiltins_Run in their own game.
#include "fuzz_game_builtins.h"
#include "fuzz_builtins.h"

#include "core/builtin_table.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "runner/commands.h"
#include "runner/main_tick.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

const double kFuzzGameNumbers[] = {
    0, 1, 2, 3, 4, 7, -1, -2, 0.5, -0.5, 16, 100, 255, 256, 1000, 4096, 8192, 16383, 16384, 16385, 32767,
    32768, 65535, 65536, 1e6, 16777215, 16777216, 1e8, 1e9, 2147483646, 2147483647, 2147483648.0, 4294967295.0,
    4294967296.0, -2147483647, -2147483648.0, -2147483649.0, 1e17, -1e17, 9.2e18, 1e300, -1e300,
};

size_t FuzzGameBuiltins_NumberCount() { return sizeof kFuzzGameNumbers / sizeof kFuzzGameNumbers[0]; }

namespace {
// The instance the calls are made by: its id, so a call that destroyed it is seen.
int32_t s_selfId = -1;

// The calling instance, made again (of the first object, at a place in the room) when gone.
CInstance* Self()
{
    CInstance* self = s_selfId >= 0 ? InstanceIdMap_Find(s_selfId) : nullptr;
    if (!self || self->i_marked) {
        self = Command_InstanceCreate(0, 100, 100);
        s_selfId = self ? self->i_id : -1;
    }
    return self;
}

// The next argument: a byte picks a number of the table; past the table the next eight bytes
// are the number, made finite.
double TakeNumber(const uint8_t*& p, const uint8_t* end)
{
    if (p >= end)
        return 0;
    const size_t pick = *p++;
    if (pick < FuzzGameBuiltins_NumberCount())
        return kFuzzGameNumbers[pick];
    double d = 0;
    if (end - p >= 8) {
        std::memcpy(&d, p, 8);
        p += 8;
    }
    if (!std::isfinite(d))
        d = std::signbit(d) ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return d;
}
}  // namespace

// One call, then perhaps a frame.
int FuzzGameBuiltins_Run(const uint8_t* data, size_t size)
{
    if (size < 3 || builtin_count() == 0)
        return 0;
    const int32_t n = int32_t((data[0] | data[1] << 8) % builtin_count());
    int32_t argc = 0;
    builtin_get_info(n, nullptr, nullptr, &argc);
    if (argc < 0)
        argc = (data[2] & 0x7F) % 9;
    const bool frame = (data[2] & 0x80) != 0;
    const uint8_t *p = data + 3, *end = data + size;
    std::vector<double> numbers(size_t(argc), 0.0);
    for (double& v : numbers)
        v = TakeNumber(p, end);
    static const bool s_trace = std::getenv("SQ_FUZZ_GAME_TRACE") != nullptr;
    if (s_trace) {  // what a replayed input calls
        const char* name = nullptr;
        builtin_get_info(n, &name, nullptr, nullptr);
        std::fprintf(stderr, "call %s(", name ? name : "?");
        for (size_t k = 0; k < numbers.size(); ++k)
            std::fprintf(stderr, "%s%.17g", k ? ", " : "", numbers[k]);
        std::fprintf(stderr, ")%s\n", frame ? " and a frame" : "");
    }
    FuzzBuiltins_CallWithNumbers(n, argc, numbers.data(), Self());
    if (frame)
        MainTick();
    return 0;
}

#ifdef SQ_FUZZ_GAME_BUILTINS_ENTRY
#include "core/clock.h"
#include "core/error.h"
#include "core/pending_room.h"
#include "graphics/graphics_device.h"
#include "runner/code_chunks.h"
#include "runner/link_record.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/startup.h"

#include <fstream>
#include <string>

namespace {
// The clock the game runs on: sleeping moves it on at once, so frames are never paced (RunnerStartup
// sets the sleep margin only when the command line gives one), and each reading by 10 µs, so that
// a wait that spins (a sleep margin a call set) ends too.
int64_t s_clock = 1000000;
int64_t FuzzNow() { return s_clock += 10; }
void FuzzSleep(int64_t micros) { s_clock += micros; }

// The game's start-up in its window, both passes, its reports without error windows (which wait
// for a person; the data file's options turn them on); false when it can't start.
bool StartGame()
{
    static const std::vector<std::string> args = {"-game", SQ_FUZZ_GAME_DATA};
    s_selfId = -1;
    const bool started = RunnerStartup(args) && RunnerStartGame() && g_MainLoop.running;
    Error_SetErrorWindows(false);
    return started;
}

// The environment of the first start: an offscreen window, no sound device, a save area of the
// build's own; the code table of the compiled game.
bool FirstStart()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_DATA_HOME", SQ_FUZZ_WORK_DIR "/fuzz_game_builtins_save", 1);
    Time_SetSource(FuzzNow, FuzzSleep);
    Time_SetSleepMargin(0);  // no spin at the end of a wait: this clock moves only when slept on
    Code_SetLinkInit(InitCompiledCodeLink);
    return StartGame();
}

// The game's end and the device's at the process's end, as the runner's, before the leak check
// looks at what is still held.
void EndAtExit()
{
    RunnerEndGame();
    GR_D3D_Finish();
}

// One input in the game, which goes on after it: a game a call or a frame ended (most often a
// fatal report of the game's own code on what a call left) goes on in its room, its reports open
// again; one without a room left is started again.
void RunInGame(const uint8_t* data, size_t size)
{
    FuzzGameBuiltins_Run(data, size);
    if (g_MainLoop.running)
        return;
    if (Run_Room()) {
        Run_SetPendingRoom(kPendingNone);
        Error_SetReportsSuppressed(false);
        g_MainLoop.running = g_RunState.running = true;
    } else {
        RunnerEndGame();
        if (!StartGame())
            std::abort();
    }
}

// An input as a line of hexadecimal digits, and back.
std::string ToHex(const uint8_t* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string line;
    for (size_t k = 0; k < size; ++k)
        line += {kDigits[data[k] >> 4], kDigits[data[k] & 15]};
    return line;
}
std::vector<uint8_t> FromHex(const std::string& line)
{
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k + 1 < line.size(); k += 2)
        bytes.push_back(uint8_t(std::stoi(line.substr(k, 2), nullptr, 16)));
    return bytes;
}

// The state a saved input met is the work of every input before it: SQ_FUZZ_GAME_HISTORY names a
// file that each input run is added to (a line of hexadecimal digits), and SQ_FUZZ_GAME_REPLAY one
// whose inputs are run, in order, before the first input (so a crash is found again by running
// its input after the history of the run that found it).
void Replay()
{
    const char* path = std::getenv("SQ_FUZZ_GAME_REPLAY");
    std::ifstream in(path ? path : "");
    for (std::string line; std::getline(in, line);) {
        const std::vector<uint8_t> input = FromHex(line);
        RunInGame(input.data(), input.size());
    }
}
FILE* History()
{
    static FILE* s_history = std::getenv("SQ_FUZZ_GAME_HISTORY") ? std::fopen(std::getenv("SQ_FUZZ_GAME_HISTORY"), "a")
                                                                   : nullptr;
    return s_history;
}
}  // namespace

// The fuzz target's entry: the game starts with the first input (after the replayed ones) and
// runs on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_started = FirstStart() && std::atexit(EndAtExit) == 0 && (Replay(), true);
    if (!s_started)
        std::abort();  // no window or no game: nothing to fuzz
    if (FILE* history = History()) {
        std::fprintf(history, "%s\n", ToHex(data, size).c_str());
        std::fflush(history);
    }
    RunInGame(data, size);
    return 0;
}
#endif
