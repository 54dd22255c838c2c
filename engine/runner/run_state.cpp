// runner/run_state.cpp: the run state record, its reset and its release.
#include "runner/run_state.h"

#include "core/rvalue.h"

RunState g_RunState;

namespace {
// Replaces a caption by a new shared text.
void SetCaption(RefString** caption, const char* text)
{
    if (*caption)
        RefString::Release(*caption);
    *caption = text ? RefString::Create(text) : nullptr;
}
}  // namespace

// Every field to its reset value.
void Command_ResetRunState()
{
    RefString* score = g_RunState.captionScore;
    RefString* lives = g_RunState.captionLives;
    RefString* health = g_RunState.captionHealth;
    g_RunState = RunState{};
    g_RunState.captionScore = score;
    g_RunState.captionLives = lives;
    g_RunState.captionHealth = health;
    SetCaption(&g_RunState.captionScore, "Score: ");
    SetCaption(&g_RunState.captionLives, "Lives: ");
    SetCaption(&g_RunState.captionHealth, "Health: ");
}

// Releases the captions; the game id and the surface fields go back to their reset values.
void Command_FreeRunState()
{
    SetCaption(&g_RunState.captionScore, nullptr);
    SetCaption(&g_RunState.captionLives, nullptr);
    SetCaption(&g_RunState.captionHealth, nullptr);
    g_RunState.gameId = 0;
    g_RunState.applicationSurface = kNoSurface;
    g_RunState.applicationSurfaceWidth = g_RunState.applicationSurfaceHeight = -1;
    g_RunState.applicationSurfaceDrawn = true;
    g_RunState.pendingSurfaceWidth = g_RunState.pendingSurfaceHeight = -1;
    g_RunState.pendingResize = false;
}
