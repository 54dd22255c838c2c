// runner/main_tick.h: the main loop: entering it once (Run_Start), and one tick per platform
// timer step (MainTick): pacing the frame at the game's speed (a sleep with a margin, or the
// buffer swap when the display refresh rate is a small multiple of the speed), counting frames
// per second, running one frame between the graphics frame's begin and end, and acting on the
// pending room code afterwards. The clock (core/clock.h) and the display (display_services.h)
// are injectable, so a test drives any number of frames without waiting.
#pragma once
#include <cstdint>

struct MainLoopState {
    bool running = false;
    bool paused = false;
    int64_t frameStart = 0;
    int64_t lastFrame = 0;
    int64_t elapsed = 0;
    int64_t budget = 0;
    int64_t deadline = 0;    // the time the last paced wait waited for (0: none yet)
    int32_t fps = 0;
    int64_t frameWork = 0;   // microseconds the last frame's work took (fps_real)
    int32_t fpsFrames = 0;
    int64_t fpsSecondStart = 0;
    int32_t speedTarget = 60;
    bool frameLimit = true;
    int32_t vsync = 1;
    int32_t timingMethod = 0;
    int32_t swapInterval = 0;
    int32_t displayResetCountdown = 0;
    int64_t framesRun = 0;   // frames run since Run_Start
    int64_t frameBudget = 0; // end the game after this many frames (0: no limit; -frames)
};

extern MainLoopState g_MainLoop;

// What one tick's pacing decides.
struct FramePacing {
    int64_t budget;        // microseconds to wait
    int32_t swapInterval;  // the swap interval to present with
};

// The pacing of one tick: speed in frames per second (known: a speed to pace at), the time
// since the last frame, the display's refresh rate and whether its swap waits for it. The wait
// is left to the swap only when the swap waits and the swap interval is 1 or more; otherwise
// (headless, no vsync) the budget is slept out.
FramePacing Pacing_Compute(int32_t speed, bool speedKnown, int64_t elapsed, bool frameLimit, int32_t timingMethod,
                           int32_t vsync, double refreshRate, int32_t swapInterval, bool swapWaits);
// The time this tick's wait ends: the last wait's deadline plus one frame period, so that a
// wait that woke late is made up by the next one and the frames keep to their schedule; never
// later than the budget allows (frameStart + budget: a frame that ran late shifts the schedule
// by its lateness, with no burst of frames to catch up) and never before frameStart. Without a
// previous deadline, or with a budget of 0, the budget alone decides.
int64_t Pacing_Deadline(int64_t lastDeadline, int32_t speed, int64_t frameStart, int64_t budget);
// Enters the main loop: starts the game; false when it could not start.
bool Run_Start();
// One tick; the game speed in frames per second (60 when the game ended in this tick).
int32_t MainTick();
// Runs ticks while the game runs (a bound of 0 means none); the number of ticks run.
int64_t Run_Loop(int64_t maxTicks);
