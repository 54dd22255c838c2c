// runner/frame.cpp: RunFrame, the deferred changes between phases and image animation.
#include "runner/frame.h"
#include "core/value_convert.h"

#include "core/clock.h"
#include "core/pending_room.h"
#include "graphics/perf.h"
#include "io/profiler.h"
#include "net/network.h"
#include "object/active_list.h"
#include "object/collector.h"
#include "object/event.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "assets/sprite.h"
#include "particles/particle_system.h"
#include "runner/collision_pass.h"
#include "runner/event_phases.h"
#include "runner/game_save.h"
#include "runner/input_phase.h"
#include "input/io_state.h"
#include "runner/object_hooks.h"
#include "runner/platform_builtins.h"
#include "runner/room_draw.h"
#include "runner/room_instances.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/steam.h"

#include <cmath>

namespace {
int64_t s_frameStart = 0;
int64_t s_delta = 0;

// After a phase: deferred changes, then whether the frame goes on.
bool PhaseDone()
{
    Run_ApplyDeferredChanges();
    return Run_GetPendingRoom() == kPendingNone;
}
}  // namespace

// The queues of the frame.
void Run_ApplyDeferredChanges()
{
    ProfileSection mark(PROF_UPDATE_ACTIVE_LISTS);
    Frame_ApplyDeferredChanges();
}

// delta_time.
int64_t Run_DeltaTime() { return s_delta; }

// The frame start the next delta_time counts from.
void Run_SetFrameStart(int64_t now)
{
    s_frameStart = now;
    s_delta = 0;
}

namespace {
// One frame of an instance's image index; true when it passed either end of the frames.
inline bool AdvanceImage(CInstance* i)
{
    const CSprite* s = i->i_spriteindex < 0 ? nullptr : Sprite_Get(i->i_spriteindex);
    if (!s) {
        // No frames: the index runs on by the image speed and every step ends the animation
        // (the general rule below with a frame count of 0, for an index within the int range).
        i->i_imageindex += i->i_imagespeed;
        if (std::fabs(i->i_imageindex) < 2147483648.0f)
            return true;
    } else if (g_ObjectSettings.usesLayers) {
        if (s->playbackSpeedType == 1)
            i->i_imageindex += s->playbackSpeed * i->i_imagespeed;
        else if (g_GameTiming.rate != 0)
            i->i_imageindex += s->playbackSpeed / float(g_GameTiming.rate) * i->i_imagespeed;
    } else {
        i->i_imageindex += i->i_imagespeed;
    }
    const int32_t n = CInstance::GetImageNumber(i, s);
    if (Value_DoubleToInt32(i->i_imageindex) >= n) {
        i->i_imageindex -= float(n);
        return true;
    }
    if (i->i_imageindex < 0) {
        i->i_imageindex += float(n);
        return true;
    }
    return false;
}

// How many instances ahead the array walk before the step loads.
constexpr int32_t kPreStepAhead = 16;

// Asks for the line of an instance the walk before the step reads and writes.
inline void PrefetchPreStep(const CInstance* i) { __builtin_prefetch(&i->i_createstamp, 1); }

// The previous position and path position of the step about to start.
inline void PreStep(CInstance* i)
{
    i->i_xprevious = i->i_x;
    i->i_yprevious = i->i_y;
    i->i_pathpositionprevious = i->i_pathposition;
}

// Whether any object handles animation end.
bool AnimationEndHandled() { return Object_Lists_Get(EV_OTHER, 7)->count > 0; }
}  // namespace

// One frame of animation.
void Run_AdvanceAnimation(CInstance* i)
{
    // No dispatch at all when no object handles animation end (the common case).
    if (AdvanceImage(i) && AnimationEndHandled())
        PerformEventOnInstance(i, i, EV_OTHER, 7);
}

namespace {
// The update phases: animation, then every event phase in order; false when a room change
// stopped the frame.
bool UpdatePhases()
{
    bool anyTimeline = false, anyPath = false, anySprite = false;
    // Only an animation end event can change the handler lists or the active list during the walk.
    bool animationEnd = AnimationEndHandled();
    if (!animationEnd) {
        // No code runs: the list stays as it is, so it is walked as an array, loading ahead.
        int32_t count;
        CInstance* const* all = ActiveList_Array(&count);
        for (int32_t k = 0; k < count; k++) {
            if (k + kPreStepAhead < count)
                PrefetchPreStep(all[k + kPreStepAhead]);
            CInstance* i = all[k];
            anySprite = anySprite || i->i_spriteindex >= 0;
            if (!i->i_marked) {
                PreStep(i);
                AdvanceImage(i);
                anyTimeline = anyTimeline || (i->i_timelinerunning && i->i_timelineindex >= 0);
                anyPath = anyPath || i->i_pathindex >= 0;
            }
        }
        if (!anySprite)
            g_InstanceSpritePending = false;
    }
    for (CInstance* i = animationEnd ? ActiveList_First() : nullptr; i;) {
        CInstance* next = i->i_next;
        if (next) {  // the next instance loads while this one is done
            PrefetchPreStep(next);
            __builtin_prefetch(&next->i_next);
        }
        if (!i->i_marked) {
            PreStep(i);
            if (AdvanceImage(i) && animationEnd) {
                PerformEventOnInstance(i, i, EV_OTHER, 7);
                animationEnd = AnimationEndHandled();
            }
            anyTimeline = anyTimeline || (i->i_timelinerunning && i->i_timelineindex >= 0);
            anyPath = anyPath || i->i_pathindex >= 0;
        }
        i = next;
    }
    Room_ScrollLayers();

    Run_StepEvents(1);
    if (!PhaseDone())
        return false;
    Steam_Process();
    Network_Tick();
    if (!PhaseDone())
        return false;
    if (anyTimeline) {
        Run_Timelines();
        if (!PhaseDone())
            return false;
    }
    Run_AlarmEvents();
    if (!PhaseDone())
        return false;
    HandleKeyboard();
    if (!PhaseDone())
        return false;
    HandleMouse();
    if (!PhaseDone())
        return false;
    Run_StepEvents(0);
    if (!PhaseDone())
        return false;
    const bool physicsStepped = Run_Motion(anyPath);
    if (!PhaseDone())
        return false;
    Run_OtherEvents();
    if (!PhaseDone())
        return false;
    Run_AsyncQueue();
    if (!PhaseDone())
        return false;
    if (!physicsStepped) {
        Run_CollisionEvents();
        if (!PhaseDone())
            return false;
    }
    Run_StepEvents(2);
    if (!PhaseDone())
        return false;
    ParticleSystem_UpdateAll();
    return true;
}
}  // namespace

// One frame: every phase in order under its timing bar, stopping when a room change is asked
// for.
void RunFrame()
{
    {
        PerfBar bar(0xFF808080u, "Garbage Collector");
        GC_Collect(nullptr);
    }
    Run_InstallObjectHooks();
    GameLoad_ApplyPending();
    const int64_t now = Time_Now();
    s_delta = now - s_frameStart;
    s_frameStart = now;
    {
        PerfBar bar(0xFF00FF00u, "IO&Tavo");
        IO_Update();
        PauseEvent_Update();
    }
    {
        PerfBar bar(0xFF0000FFu, "Update");
        if (!UpdatePhases())
            return;
    }

    // Drawing is not an event phase: a room change asked for in a draw event still lets the
    // backgrounds scroll and the frame count.
    {
        PerfBar bar(0xFF00FFFFu, "Draw");
        Room_SweepDestroyed(Run_Room());
        if (g_RunState.drawEventsEnabled) {
            Room_Draw();
            Run_ApplyDeferredChanges();
        }
    }
    PerfBar bar(0xFF008080u, "Scroll");
    Room_ScrollBackgrounds();
    Run_ApplyDeferredChanges();
    g_RunState.frameCounter++;
}
