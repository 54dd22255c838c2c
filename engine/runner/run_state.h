// runner/run_state.h: the run state: the legacy score, lives and health with their show flags
// and captions, the transition kind, the current view, the cursor sprite, the frame counter,
// the draw-events flag, the game id and the application-surface fields. The pending room code
// lives beside it (core/pending_room.h).
#pragma once
#include <cstdint>

struct RefString;

// Handle that names no surface yet.
constexpr int32_t kNoSurface = int32_t(0xFEEEDEAD);

struct RunState {
    bool running = false;
    bool paused = false;
    bool debuggerBreak = false;
    int32_t transitionKind = 0;
    int32_t score = 0;
    bool showScore = true;
    bool captionChanged = false;
    RefString* captionScore = nullptr;
    int32_t lives = -1;
    bool showLives = false;
    RefString* captionLives = nullptr;
    double health = 100.0;
    bool showHealth = false;
    RefString* captionHealth = nullptr;
    int32_t viewCurrent = 0;
    bool fileBuiltinFlag = false;
    int32_t cursorSprite = -1;
    int32_t frameCounter = 0;
    bool drawEventsEnabled = true;
    int32_t gameId = 0;
    int32_t applicationSurface = kNoSurface;
    int32_t applicationSurfaceWidth = -1, applicationSurfaceHeight = -1;
    bool applicationSurfaceDrawn = true;
    int32_t pendingSurfaceWidth = -1, pendingSurfaceHeight = -1;
    bool pendingResize = false;
};

extern RunState g_RunState;

// Engine start-up: every field to its reset value (captions "Score: ", "Lives: ", "Health: ").
void Command_ResetRunState();
// Engine shut-down: releases the captions and resets the game id and surface fields.
void Command_FreeRunState();
