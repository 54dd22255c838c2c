// platform/engine_steps.cpp: the step state machine.
#include "platform/engine_steps.h"

namespace {
// Ends the game once since the last start (nothing to end before start-up ran).
void EndGame(EngineSteps& s)
{
    if (s.startedUp && !s.ended) {
        s.engine.endGame();
        s.ended = true;
    }
}

// After the game ended: start again when another start is pending, else quit (always after a
// close that asked to quit).
void AfterEnd(EngineSteps& s)
{
    if (!s.quitAfterEnd && (s.engine.chainedGame() || s.engine.startPending())) {
        EngineSteps_Enter(s, kEngineStartGame);
        s.engine.clearNotRestarted();
    } else {
        EngineSteps_Enter(s, kEngineQuit);
    }
}

// Holds a splash frame back until one refresh of the display (60 Hz when it gives no rate) has
// passed since the previous one: nothing else paces the splash's swaps.
void PaceSplash(EngineSteps& s)
{
    const double rate = s.refreshRate ? s.refreshRate() : 0;
    const double interval = 1.0 / (rate > 0 ? rate : 60.0);
    if (s.sleep && s.lastSplashFrame >= 0) {
        const double wait = s.lastSplashFrame + interval - s.now();
        if (wait > 0)
            s.sleep(wait > interval ? interval : wait);
    }
    s.lastSplashFrame = s.now();
}

// One splash frame: the splash drawn or not, never flipped.
void SplashFrame(EngineSteps& s, bool splash)
{
    PaceSplash(s);
    s.view.beginRender(splash);
    s.view.endRender(false);
}

// State 5: start-up, then the header's window options.
void StepInit(EngineSteps& s)
{
    s.startedUp = true;
    s.ended = false;
    if (!s.engine.startup()) {
        EndGame(s);
        EngineSteps_Enter(s, kEngineQuit);
        return;
    }
    const uint32_t flags = s.engine.optionFlags();
    if (flags & kOptionSplashImage)
        s.view.useSplashImage();
    if (flags & kOptionStartFullscreen)
        s.view.startFullscreen();
    EngineSteps_Enter(s, s.engine.showSplash() ? kEngineSplash1 : kEngineStartGame);
}

// State 9: the second start-up pass and the game start.
void StepStartGame(EngineSteps& s)
{
    s.engine.clearStartPending();
    EngineSteps_Enter(s, kEngineRunning);
    s.view.beginRender(false);
    s.view.clear();
    s.view.endRender(false);
    s.firstStartDone = true;
    s.ended = false;
    if (!s.engine.startGame()) {
        EndGame(s);
        EngineSteps_Enter(s, kEngineQuit);
    }
}

// State 11: one tick (exactly one while single-stepping a paused game).
void StepRunning(EngineSteps& s)
{
    s.flip = false;
    const bool wasPaused = s.engine.paused();
    const bool single = s.singleStep;
    if (single)
        s.engine.setPaused(false);
    s.view.updateEvents();
    s.engine.tick();
    s.flip = s.engine.flipRequested();
    if (!s.engine.running()) {
        EndGame(s);
        AfterEnd(s);
    }
    if (single) {
        s.singleStep = false;
        s.engine.setPaused(wasPaused);
    }
}
}  // namespace

// Enters a state.
void EngineSteps_Enter(EngineSteps& s, int32_t state)
{
    s.state = state;
    s.stateEntered = s.now();
}

// Time in the state.
bool EngineSteps_BeenInStateFor(const EngineSteps& s, double seconds) { return !(seconds > s.now() - s.stateEntered); }

// One step.
void EngineSteps_Step(EngineSteps& s)
{
    if (s.state == kEngineQuit)
        return;
    if (s.state >= 10) {
        s.flip = true;
        s.view.beginRender(false);
    }
    switch (s.state) {
    case kEngineExpand:  // no package to fetch again on this platform: without a game, quit
        EngineSteps_Enter(s, s.engine.expandPackage && s.engine.expandPackage() ? kEngineInit : kEngineQuit);
        break;
    case kEngineInit:
        StepInit(s);
        break;
    case kEngineSplash1:
        if (EngineSteps_BeenInStateFor(s, 0.2)) {
            SplashFrame(s, true);
            s.view.show();
            EngineSteps_Enter(s, kEngineSplash2);
        }
        break;
    case kEngineSplash2:
        SplashFrame(s, true);
        if (EngineSteps_BeenInStateFor(s, 0.2))
            EngineSteps_Enter(s, kEngineSplash3);
        break;
    case kEngineSplash3:
        if (EngineSteps_BeenInStateFor(s, 3.0)) {
            SplashFrame(s, false);
            EngineSteps_Enter(s, kEngineStartGame);
        } else {
            SplashFrame(s, true);
        }
        break;
    case kEngineStartGame:
        StepStartGame(s);
        break;
    case kEngineRunning:
        StepRunning(s);
        break;
    case kEngineTerminating:
        EndGame(s);
        AfterEnd(s);
        break;
    default:  // 10: nothing but the bracket
        break;
    }
    if (s.state >= 10 && s.view.contextCreated())
        s.view.endRender(s.flip);
}

// A close or quit request.
void EngineSteps_RequestClose(EngineSteps& s)
{
    if (s.state == kEngineQuit)
        return;
    const bool restart = s.engine.chainedGame() || (s.firstStartDone && s.engine.startPending());
    if (restart || (s.startedUp && !s.ended))
        s.engine.stopRunning();
    s.quitAfterEnd = s.quitAfterEnd || !restart;
    s.state = kEngineTerminating;
}
