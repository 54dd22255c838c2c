// runner/main_tick.cpp: Run_Start, MainTick and the frame pacing.
#include "runner/main_tick.h"


#include "audio/sound_services.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/pending_room.h"
#include "graphics/graphics_device.h"
#include "graphics/perf.h"
#include "input/gamepad.h"
#include "input/io_state.h"
#include "io/profiler.h"
#include "object/game_settings.h"
#include "runner/command_line.h"
#include "runner/debugger.h"
#include "runner/display_services.h"
#include "runner/frame.h"
#include "runner/game_save.h"
#include "runner/header.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/runner_boxes.h"

#include <cmath>

// The state every tick shares. This code only reads frameLimit, vsync, timingMethod and
// frameBudget; running is copied to g_RunState.running wherever it changes, and the message dialog
// sets paused while it is open.
MainLoopState g_MainLoop;

namespace {
// The speed to pace at: the game speed (version-2 data) or the room's (raised to 1).
int32_t CurrentSpeed(bool* known)
{
    *known = true;
    // Two sources of speed: one rate for the whole game, or the speed of the current room.
    if (g_ObjectSettings.usesLayers) {
        if (g_GameTiming.rate > 0)  // a game speed from the file may be any u32
            return g_GameTiming.rate < 1000000 ? int32_t(g_GameTiming.rate) : 1000000;
        *known = false;
        // With known false the 60 is only a number to report: Pacing_Compute then leaves the
        // budget at 0 and nothing is slept.
        return 60;
    }
    CRoom* room = Run_Room();
    // known stays true here, so a game without a room is still paced at 60.
    if (!room)
        return 60;
    // The correction is written into the room, not just returned, and keeps the divisions by speed
    // away from zero.
    if (room->speed <= 0)
        room->speed = 1;
    return room->speed;
}
}  // namespace

// Budget and swap interval of one tick.
FramePacing Pacing_Compute(int32_t speed, bool known, int64_t elapsed, bool frameLimit, int32_t timingMethod,
                           int32_t vsync, double refreshRate, int32_t swapInterval, bool swapWaits)
{
    // The incoming swap interval is kept unless the frame limit is on and timingMethod is 0.
    FramePacing p{0, swapInterval};
    if (known && speed > 0) {
        // What remains of the frame's period after the work done. At speed 60 with 4000 elapsed,
        // 16666 - 4000 leaves 12666 microseconds; with 20000 elapsed the result is negative and
        // becomes 0. The upper cap matters when elapsed is negative.
        const float b = 1000000.0f / float(speed) - float(elapsed);
        p.budget = b <= 0 ? 0 : b >= 1000000.0f ? 1000000 : int64_t(b);
    }
    if (frameLimit && timingMethod == 0) {
        p.swapInterval = vsync;
        if (known && speed > 0) {
            // Display refreshes per game frame, rounded to the nearest whole number n. 60 Hz at
            // speed 30 gives 2, so each frame is held for two refreshes. 144 Hz at speed 60 gives
            // 2.4, too far from 2, so the sleep does the pacing.
            const double r = refreshRate / double(speed);
            const double f = r - std::floor(r);
            const double n = f <= 1 - f ? std::floor(r) : std::ceil(r);
            if (std::fabs(r - n) < 0.1 && n <= 4) {
                // vsync acts as a minimum. n is 0 when the speed is far above the refresh rate; if
                // vsync is 0 as well, the interval is 0 and the budget must stay.
                p.swapInterval = vsync > int32_t(n) ? vsync : int32_t(n);
                // The swap paces the frame only when it really waits for the display.
                if (swapWaits && p.swapInterval > 0)
                    p.budget = 0;
            }
        }
    }
    return p;
}

// The end of this tick's wait.
int64_t Pacing_Deadline(int64_t lastDeadline, int32_t speed, int64_t frameStart, int64_t budget)
{
    // The latest time allowed, and the answer when there is no schedule to follow.
    const int64_t byBudget = frameStart + (budget > 0 ? budget : 0);
    if (budget <= 0 || lastDeadline <= 0 || speed <= 0)
        return byBudget;
    // At speed 50 the period is 20000. If the last deadline was 100000 but the wait woke at
    // 100300, 5000 of work leaves a budget of 15000 and byBudget is 120300; next is 120000, which
    // wins and recovers the 300.
    const int64_t next = lastDeadline + int64_t(1000000.0 / double(speed));
    return next < frameStart ? frameStart : next < byBudget ? next : byBudget;
}

// Enters the main loop.
bool Run_Start()
{
    MainLoopState& m = g_MainLoop;
    if (g_GameHeader.debugDisabled == 0)
        Profiler_Init(g_RunnerSettings.profileDumpFile.c_str(),
                      g_RunnerSettings.profileDumpFile.empty() ? 0 : g_RunnerSettings.profileDumpInterval,
                      g_GameHeader.majorVersion);
    // A second call while running does not start the game again, but still resets the timing
    // below. running is set before Run_StartGame because Message_Show refuses to show anything
    // while it is false.
    if (!m.running) {
        m.running = true;
        if (!Run_StartGame())
            m.running = false;
    }
    g_RunState.running = m.running;
    m.paused = false;
    if (Debug_WaitingForDebugger()) {
        m.paused = true;
        g_ErrorConsole->Output("...Waiting for debugger to connect...\n");
    }
    // Taken after the game has started, so start-up time does not count as elapsed in the first
    // tick.
    m.lastFrame = m.fpsSecondStart = Time_Now();
    m.deadline = 0;
    m.fps = 0;
    m.fpsFrames = 0;
    m.framesRun = 0;
    g_DebugConsole->Output("**********************************.\n");
    g_DebugConsole->Output("Entering main loop.\n");
    g_DebugConsole->Output("**********************************.\n");
    MemMainLoopHook();
    m.frameStart = Time_Now();
    Run_SetFrameStart(m.frameStart);
    return m.running;
}

namespace {
// One tick's work between the profiler's frame begin and end.
int32_t Tick()
{
    MainLoopState& m = g_MainLoop;
    MemNextFrame();
    m.frameStart = Time_Now();
    // Without this, elapsed would be negative and the old deadline could lie far in the future.
    if (m.frameStart < m.lastFrame) {
        m.lastFrame = m.frameStart;
        m.deadline = 0;  // the clock was set back: the schedule starts again
    }
    // Comes before CurrentSpeed, which reads the rate from the same g_GameTiming.
    if (g_ObjectSettings.usesLayers)
        Timing_Update(&g_GameTiming);
    bool known;
    const int32_t speed = CurrentSpeed(&known);
    m.speedTarget = speed;
    // lastFrame is stamped after the previous wait, so this measures work alone, without the
    // sleep.
    m.elapsed = m.frameStart - m.lastFrame;
    if (Profiler_Running)  // the profiler's own cost is not frame time
        m.elapsed -= int64_t(Profiler_PrevOverhead);
    const FramePacing pacing = Pacing_Compute(speed, known, m.elapsed, m.frameLimit, m.timingMethod, m.vsync,
                                              Display_Services().refreshRate(), m.swapInterval,
                                              Display_Services().swapWaits());
    m.budget = pacing.budget;
    m.swapInterval = pacing.swapInterval;
    int64_t waitStart = 0, waitEnd = 0;
    if (m.frameLimit) {
        ProfileSection sync(PROF_ROOM_SPEED_SYNC);
        waitStart = Time_Now();
        // Stored because the next tick builds its own deadline on it.
        m.deadline = Pacing_Deadline(m.deadline, speed, m.frameStart, m.budget);
        Time_SleepUntil(m.deadline);
        waitEnd = Time_Now();
    } else {
        // Forgets the schedule, so turning the limit on again does not start from an old deadline.
        m.deadline = 0;
    }

    const int64_t now = Time_Now();
    m.lastFrame = now;
    if (now < m.fpsSecondStart)
        m.fpsSecondStart = now;
    // Compares whole clock seconds, not a span of one second: from 1900000 to 2000000 already
    // closes a second. The present tick is the first of the new one, hence the 1. Paused ticks are
    // counted as well.
    if (now / 1000000 > m.fpsSecondStart / 1000000) {
        m.fps = m.fpsFrames;
        m.fpsFrames = 1;
        m.fpsSecondStart = now;
    } else {
        m.fpsFrames++;
    }
    SoundTick();
    if (!m.paused) {
        if (m.displayResetCountdown > 0)
            m.displayResetCountdown--;
        // Starts after the pacing wait, so frameWork leaves out that sleep but includes endFrame.
        const int64_t workStart = Time_Now();
        Display_Services().beginFrame();
        // The wait's bar: recorded once the frame has begun (the frame start empties the bars).
        if (m.frameLimit)
            GR_Perf_AddEarlierMarker(0xFF804040u, "TimingWait", waitStart, waitEnd);
        if (Profiler_Running)
            Profiler_BeginStep();
        RunFrame();
        IO_DrawVirtualButtons();
        RunnerBoxes_Draw(true);
        if (Profiler_Running)
            Profiler_EndStep();
        // The first argument is false when a room switch is pending or draw events are off.
        Display_Services().endFrame(Run_GetPendingRoom() < 0 && g_RunState.drawEventsEnabled, m.swapInterval);
        m.frameWork = Time_Now() - workStart;
        m.framesRun++;
        // Read after the frame has ended, so the room or game is never replaced in the middle of a
        // frame. One code is acted on per tick.
        const int pending = Run_GetPendingRoom();
        if (pending == kPendingEndGame || pending == kPendingAbort) {
            m.running = g_RunState.running = false;
            return 60;
        }
        // The old game is ended before the new one starts; a failed start stops the loop just as
        // an ended game does.
        if (pending == kPendingRestart) {
            Run_EndGame();
            GamePadRestart();
            if (!Run_StartGame()) {
                m.running = g_RunState.running = false;
                return 60;
            }
        } else if (pending == kPendingLoadGame) {
            // Cleared before loading, so the request is not repeated next tick and a code set
            // during the load survives.
            Run_SetPendingRoom(kPendingNone);
            IO_Clear();
            GameLoad_ApplyPending();
        } else if (pending >= 0) {
            SwitchRoom(pending);
        }
        // Checked after the pending action. Paused ticks do not raise framesRun, so they use up
        // none of the limit.
        if (m.frameBudget > 0 && m.framesRun >= m.frameBudget) {
            m.running = g_RunState.running = false;
            return 60;
        }
    } else if (RunnerBoxes_Open() != kRunnerBoxNone && GR_D3D_StartFrame()) {
        RunnerBoxes_Draw(false);  // a paused game: the box over the frame it kept
        GR_D3D_EndFrame(true);
    }
    // Runs on paused ticks too, including those spent waiting for a debugger.
    Debug_Tick();
    bool ignored;
    // Asked again because the frame may have changed the room or its speed.
    return CurrentSpeed(&ignored);
}
}  // namespace

// One tick, profiled when profiling is on (the tick that ends the game leaves its frame open).
int32_t MainTick()
{
    Profiler_FrameBegin();
    const int32_t speed = Tick();
    if (g_MainLoop.running)
        Profiler_FrameEnd();
    return speed;
}

// Ticks while the game runs.
int64_t Run_Loop(int64_t maxTicks)
{
    int64_t ticks = 0;
    // The count includes paused ticks and the tick in which the game ends.
    while (g_MainLoop.running && (maxTicks <= 0 || ticks < maxTicks)) {
        MainTick();
        ticks++;
    }
    return ticks;
}
