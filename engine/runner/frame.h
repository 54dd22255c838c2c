// runner/frame.h: one frame of the game: the per-frame work and every event phase in order
// over the current room, the deferred changes applied after each phase, the stop when a room
// change is asked for, drawing and the frame counter; and one frame of image animation.
#pragma once
#include <cstdint>

struct CInstance;

// One frame (called by the main tick).
void RunFrame();
// Applies the queued re-activations, object changes and depth changes of the current room.
void Run_ApplyDeferredChanges();
// One frame of an instance's image animation (animation end at either end of the frames).
void Run_AdvanceAnimation(CInstance* instance);
// Microseconds between the starts of this frame and the previous one (delta_time).
int64_t Run_DeltaTime();
// Sets the frame start the first frame's delta_time counts from (the main loop's entry).
void Run_SetFrameStart(int64_t now);
