// platform/engine_steps.h: the engine's step states, one step per pass of the application loop:
// a game package unpacked (3, when -game names one), start-up (5), the splash (6, 7, 8: shown after 0.2 s, for 0.2 s, then until 3.0 s after state
// 8 began; one splash frame per refresh of the display, 60 a second when it gives no rate), the
// second start-up pass (9), running (11: one main tick a step), ending with a restart or not (12)
// and quit (13). From state 10 on each step is bracketed by the view's begin and end of render. The engine, the view and the clock are tables of functions, so the
// machine runs the same against the real runner and window and against a test's recorders.
#pragma once
#include <cstdint>

enum EngineStateNumber : int32_t {
    kEngineExpand = 3,
    kEngineInit = 5,
    kEngineSplash1 = 6,
    kEngineSplash2 = 7,
    kEngineSplash3 = 8,
    kEngineStartGame = 9,
    kEngineRunning = 11,
    kEngineTerminating = 12,
    kEngineQuit = 13,
};

// Header option flags the start-up state acts on.
constexpr uint32_t kOptionStartFullscreen = 0x1, kOptionAllowFullscreen = 0x80, kOptionSplashImage = 0x10000;

struct EngineSteps;

// What the states ask of the engine (the runner fills it).
struct EngineStepHooks {
    bool (*startup)();               // first start-up pass (reads the game file); false: cannot start
    uint32_t (*optionFlags)();       // the game data's header option flags
    bool (*showSplash)();            // false (headless, no window): on to state 9 at once
    bool (*startGame)();             // second pass and game start; whether the game now runs
    void (*tick)();                  // one main tick
    void (*endGame)();               // ends the game and frees the engine's areas
    bool (*running)();               // the game-running flag
    void (*stopRunning)();           // clears it
    bool (*startPending)();          // another start is asked for (set at process start too)
    void (*clearStartPending)();
    bool (*chainedGame)();           // this game was started by another and hands back at its end
    bool (*paused)();
    void (*setPaused)(bool paused);
    void (*clearNotRestarted)();     // the marker qxg_player_restarted reads
    bool (*flipRequested)();         // the frame just run asked to be shown
    // The application's own keys (null: the key does nothing).
    void (*toggleFullscreen)();      // through the engine's full-screen call (header bit 0x80 only)
    void (*showAbout)();             // the About box
    bool (*dialogOpen)();            // the in-window message dialog is open (the game is not paused then)
    void (*showDebugWindow)(EngineSteps& steps) = nullptr;  // the debug window, driving these steps' game
    bool (*expandPackage)() = nullptr;  // state 3: unpacks the game package; false: no game in it
};

// What the states ask of the view and the window (the platform's window fills it).
struct EngineStepView {
    void (*beginRender)(bool drawSplash);
    void (*endRender)(bool flip);
    void (*updateEvents)();          // the view's input of this step
    void (*show)();                  // unhides the view (first splash frame)
    void (*clear)();                 // clears colour and depth to opaque black
    bool (*contextCreated)();
    void (*startFullscreen)();       // option 0x1
    void (*useSplashImage)();        // option 0x10000: the built-in resources' splash image
};

struct EngineSteps {
    EngineStepHooks engine{};
    EngineStepView view{};
    double (*now)() = nullptr;       // seconds, any origin
    void (*sleep)(double seconds) = nullptr;  // paces the splash frames (null: not paced)
    double (*refreshRate)() = nullptr;        // the display's rate in Hz, 0 or less unknown
    int32_t state = kEngineInit;
    double stateEntered = 0;
    bool flip = true;                // the frame is to be shown (raised by the engine)
    bool singleStep = false;         // run exactly one tick while paused
    bool startedUp = false;          // state 5 has run RunnerStartup (the engine has areas to free)
    bool firstStartDone = false;     // state 9 has run once
    bool ended = false;              // the engine's game end has run since the last start
    double lastSplashFrame = -1;     // when the previous splash frame was shown (-1: none yet)
    bool quitAfterEnd = false;       // a close asked to quit once the game has ended
};

// Sets the state and the time it was entered.
void EngineSteps_Enter(EngineSteps& s, int32_t state);
// Whether the state has lasted seconds (exactly that long counts).
bool EngineSteps_BeenInStateFor(const EngineSteps& s, double seconds);
// One step of the machine.
void EngineSteps_Step(EngineSteps& s);
// The window's close button or a quit request. It only stops the game and moves the machine on:
// the game is ended by the next step (state 12, or the end of the running step it came in), never
// under the caller, which may be a builtin still running an event's code (a dialog's loop). A
// chained game, or another game asked for after the first start, is then started again;
// otherwise the machine quits (also while the first start is still pending: there is nothing to
// restart).
void EngineSteps_RequestClose(EngineSteps& s);
