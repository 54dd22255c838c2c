// The engine's step states against recording engine and view tables and an injected clock:
// the state order, the splash timings and its pace, the render bracket, game end and restart,
// single steps and the close rule.
#include "platform/engine_steps.h"

#include "platform/application.h"
#include "platform/input_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// What the fake engine and view record and answer.
struct Fake {
    double clock = 0;
    std::vector<std::string> calls;
    bool startupOk = true, startOk = true, running = false, startPending = false, chained = false;
    bool paused = false;
    int ticksLeft = 1000;  // the game ends after this many ticks
    uint32_t flags = 0;
    bool splash = true;
    double rate = 0;  // the display's refresh rate (0: it gives none)
    bool dialog = false;  // the in-window message dialog is open
    int toggles = 0, abouts = 0, debugs = 0;
};
Fake f;

// Records a call.
void Log(const std::string& s) { f.calls.push_back(s); }

const EngineStepHooks kEngine{
    [] { Log("startup"); return f.startupOk; },
    [] { return f.flags; },
    [] { return f.splash; },
    [] {
        Log("startGame");
        f.running = f.startOk;
        return f.startOk;
    },
    [] {
        Log(f.paused ? "tick(paused)" : "tick");
        if (--f.ticksLeft <= 0)
            f.running = false;
    },
    [] { Log("endGame"); },
    [] { return f.running; },
    [] { f.running = false; },
    [] { return f.startPending; },
    [] { f.startPending = false; },
    [] { return f.chained; },
    [] { return f.paused; },
    [](bool p) { f.paused = p; },
    [] { Log("clearNotRestarted"); },
    [] { return true; },
    [] { f.toggles++; },
    [] { f.abouts++; },
    [] { return f.dialog; },
    [](EngineSteps&) { f.debugs++; },
};

const EngineStepView kView{
    [](bool splash) { Log(splash ? "begin(splash)" : "begin"); },
    [](bool flip) { Log(flip ? "end(flip)" : "end"); },
    [] { Log("events"); },
    [] { Log("show"); },
    [] { Log("clear"); },
    [] { return true; },
    [] { Log("fullscreen"); },
    [] { Log("splashImage"); },
};

class EngineStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = Fake{};
        s = EngineSteps{};
        s.engine = kEngine;
        s.view = kView;
        s.now = [] { return f.clock; };
        EngineSteps_Enter(s, kEngineInit);
    }
    // One step after the clock moved on by dt seconds; the calls it made.
    std::vector<std::string> Step(double dt = 0) { return At(f.clock + dt); }
    // One step at clock time t (seconds).
    std::vector<std::string> At(double t)
    {
        f.clock = t;
        f.calls.clear();
        EngineSteps_Step(s);
        return f.calls;
    }
    // Steps until the state is reached (at most n steps, 10 ms apart).
    void StepUntil(int32_t state, int n = 2000)
    {
        while (s.state != state && n-- > 0)
            Step(0.01);
    }
    EngineSteps s;
};
using Calls = std::vector<std::string>;
}  // namespace

TEST_F(EngineStepsTest, StatesInOrderWithSplashTimings)
{
    f.flags = kOptionSplashImage;
    EXPECT_EQ(Step(), (Calls{"startup", "splashImage"}));
    EXPECT_EQ(s.state, kEngineSplash1);
    EXPECT_EQ(At(0.19), Calls{});  // nothing shown before 0.2 s
    EXPECT_EQ(At(0.2), (Calls{"begin(splash)", "end", "show"}));  // exactly 0.2 s counts
    EXPECT_EQ(s.state, kEngineSplash2);
    EXPECT_EQ(At(0.3), (Calls{"begin(splash)", "end"}));
    EXPECT_EQ(s.state, kEngineSplash2);
    EXPECT_EQ(At(0.5), (Calls{"begin(splash)", "end"}));  // the last frame of state 7
    EXPECT_EQ(s.state, kEngineSplash3);
    EXPECT_EQ(At(3.49), (Calls{"begin(splash)", "end"}));
    EXPECT_EQ(s.state, kEngineSplash3);
    EXPECT_EQ(At(3.5), (Calls{"begin", "end"}));  // 3.0 s after state 8 began: no splash
    EXPECT_EQ(s.state, kEngineStartGame);
    EXPECT_EQ(Step(), (Calls{"begin", "clear", "end", "startGame", "end(flip)"}));
    EXPECT_EQ(s.state, kEngineRunning);
    EXPECT_EQ(Step(), (Calls{"begin", "events", "tick", "end(flip)"}));
}

// The splash swaps at the display's rate, 60 a second when the display gives none: a step that
// comes sooner sleeps out the rest of the refresh, so the loop does not spin through the splash.
TEST_F(EngineStepsTest, SplashFramesFollowTheDisplayRate)
{
    for (const double rate : {0.0, 120.0}) {
        SetUp();
        s.sleep = [](double seconds) { f.clock += seconds; };
        s.refreshRate = [] { return f.rate; };
        f.rate = rate;
        int frames = 0;
        double first = -1, last = 0;
        for (int n = 0; n < 100000 && s.state != kEngineStartGame; ++n) {
            for (const std::string& call : Step(0.001))  // the loop comes back after 1 ms
                if (call == "begin(splash)") {
                    frames++;
                    first = first < 0 ? f.clock : first;
                    last = f.clock;
                }
        }
        const double perSecond = rate > 0 ? rate : 60;
        EXPECT_NEAR((frames - 1) / (last - first), perSecond, 0.5) << rate;
        EXPECT_NEAR(last - first, 3.2, 0.05) << rate;  // 0.2 s of state 7 and 3 s of state 8
    }
}

TEST_F(EngineStepsTest, OptionsAndHeadlessStart)
{
    f.flags = kOptionStartFullscreen;
    f.splash = false;
    EXPECT_EQ(Step(), (Calls{"startup", "fullscreen"}));
    EXPECT_EQ(s.state, kEngineStartGame);  // no window: no splash states
}

TEST_F(EngineStepsTest, GameOverQuitsOrRestarts)
{
    f.ticksLeft = 2;
    StepUntil(kEngineRunning);
    Step();
    EXPECT_EQ(Step(), (Calls{"begin", "events", "tick", "endGame", "end(flip)"}));
    EXPECT_EQ(s.state, kEngineQuit);
    EXPECT_EQ(Step(), Calls{});  // 13 is final

    SetUp();
    f.ticksLeft = 1;
    StepUntil(kEngineRunning);
    f.startPending = true;  // the ending game asked for another game file
    EXPECT_EQ(Step(), (Calls{"begin", "events", "tick", "endGame", "clearNotRestarted"}));  // state 9: no bracket
    EXPECT_EQ(s.state, kEngineStartGame);
}

TEST_F(EngineStepsTest, FailedStartsQuit)
{
    f.startupOk = false;
    EXPECT_EQ(Step(), (Calls{"startup", "endGame", "end(flip)"}));  // state 13 still presents
    EXPECT_EQ(s.state, kEngineQuit);

    SetUp();
    f.startOk = false;
    StepUntil(kEngineStartGame);
    EXPECT_EQ(Step(), (Calls{"begin", "clear", "end", "startGame", "endGame", "end(flip)"}));
    EXPECT_EQ(s.state, kEngineQuit);
}

// State 3 unpacks a game package: with a game in it the start-up follows; without one there is
// nothing to fetch again here, so the machine quits without starting (and so without ending) a game.
TEST_F(EngineStepsTest, APackageIsUnpackedBeforeTheStartUp)
{
    for (const bool unpacked : {true, false}) {
        SetUp();
        static bool s_unpacked;
        s_unpacked = unpacked;
        s.engine.expandPackage = [] {
            Log("expand");
            return s_unpacked;
        };
        EngineSteps_Enter(s, kEngineExpand);
        EXPECT_EQ(Step(), unpacked ? Calls{"expand"} : (Calls{"expand", "end(flip)"}));
        EXPECT_EQ(s.state, unpacked ? kEngineInit : kEngineQuit);
        EXPECT_EQ(Step(), unpacked ? Calls{"startup"} : Calls{});
    }
}

TEST_F(EngineStepsTest, SingleStepRunsOneTickWhilePaused)
{
    StepUntil(kEngineRunning);
    f.paused = true;
    s.singleStep = true;
    EXPECT_EQ(Step(), (Calls{"begin", "events", "tick", "end(flip)"}));  // the tick ran unpaused
    EXPECT_TRUE(f.paused);
    EXPECT_FALSE(s.singleStep);
}

TEST_F(EngineStepsTest, CloseRule)
{
    struct Case {
        const char* name;
        int32_t state;        // where the close arrives
        bool startPending, chained;
        int32_t after;        // the state after the next step
        Calls next;           // what that step does
    };
    const Case cases[] = {
        {"running game quits", kEngineRunning, false, false, kEngineQuit, {"begin", "endGame", "end(flip)"}},
        {"first start still pending quits", kEngineSplash2, true, false, kEngineQuit,
         {"begin", "endGame", "end(flip)"}},
        {"chained game restarts", kEngineRunning, false, true, kEngineStartGame,
         {"begin", "endGame", "clearNotRestarted"}},
        {"later pending start restarts", kEngineRunning, true, false, kEngineStartGame,
         {"begin", "endGame", "clearNotRestarted"}},
    };
    for (const Case& c : cases) {
        SetUp();
        f.startPending = true;  // set at process start
        StepUntil(c.state);
        ASSERT_EQ(s.state, c.state) << c.name;
        f.startPending = c.startPending;
        f.chained = c.chained;
        f.calls.clear();
        // The close may come from inside a builtin (a dialog's loop): it never ends the game
        // under it, it only stops the game and moves the state on.
        EngineSteps_RequestClose(s);
        EXPECT_EQ(f.calls, Calls{}) << c.name;
        EXPECT_EQ(s.state, kEngineTerminating) << c.name;
        EXPECT_FALSE(f.running) << c.name;
        EXPECT_EQ(Step(), c.next) << c.name;
        EXPECT_EQ(s.state, c.after) << c.name;
    }
}

TEST_F(EngineStepsTest, CloseDuringATickEndsTheGameAfterTheTickReturned)
{
    StepUntil(kEngineRunning);
    static EngineSteps* s_machine;
    s_machine = &s;
    s.engine.tick = [] {
        Log("tick");
        EngineSteps_RequestClose(*s_machine);  // a dialog of the step event saw the close button
        Log("event goes on");
    };
    EXPECT_EQ(Step(), (Calls{"begin", "events", "tick", "event goes on", "endGame", "end(flip)"}));
    EXPECT_EQ(s.state, kEngineQuit);
}

TEST_F(EngineStepsTest, TerminatingEndsOnceThenRestartsOrQuits)
{
    StepUntil(kEngineRunning);
    f.chained = true;
    EngineSteps_RequestClose(s);
    f.chained = false;
    f.startPending = true;  // the ended chained game hands back
    EXPECT_EQ(Step(), (Calls{"begin", "endGame", "clearNotRestarted"}));
    EXPECT_EQ(s.state, kEngineStartGame);

    s.state = kEngineTerminating;
    f.startPending = false;
    EXPECT_EQ(Step(), (Calls{"begin", "end(flip)"}));  // already ended: not a second time
    EXPECT_EQ(s.state, kEngineQuit);
}

namespace {
// A key-down event (or an auto-repeat of one) with modifiers.
SDL_Event StepsKey(SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
}  // namespace

// The application's own keys: F11 and Alt+Enter switch full screen only when the header allows
// it (otherwise the game gets them), Ctrl+Shift+F1 shows the About box, Ctrl+Shift+F12 is the
// debug window's; F1 and Shift+F12 alone, auto-repeats, releases and other modifiers are the game's.
TEST_F(EngineStepsTest, ApplicationKeys)
{
    struct Case {
        const char* what;
        SDL_Event event;
        PlatformAppKey key;
    };
    SDL_Event release = StepsKey(SDL_SCANCODE_F11);
    release.type = SDL_KEYUP;
    const Case cases[] = {
        {"F11", StepsKey(SDL_SCANCODE_F11), kAppKeyFullscreen},
        {"Shift+F11", StepsKey(SDL_SCANCODE_F11, KMOD_LSHIFT), kAppKeyFullscreen},
        {"Alt+Enter", StepsKey(SDL_SCANCODE_RETURN, KMOD_LALT), kAppKeyFullscreen},
        {"Alt+keypad Enter", StepsKey(SDL_SCANCODE_KP_ENTER, KMOD_RALT), kAppKeyFullscreen},
        {"Enter", StepsKey(SDL_SCANCODE_RETURN), kAppKeyNone},
        {"Ctrl+F11", StepsKey(SDL_SCANCODE_F11, KMOD_LCTRL), kAppKeyNone},
        {"Ctrl+Alt+Enter", StepsKey(SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL), kAppKeyNone},
        {"F11 repeating", StepsKey(SDL_SCANCODE_F11, KMOD_NONE, true), kAppKeyNone},
        {"F11 released", release, kAppKeyNone},
        {"Ctrl+Shift+F1", StepsKey(SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_RSHIFT), kAppKeyAbout},
        {"F1", StepsKey(SDL_SCANCODE_F1), kAppKeyNone},
        {"Shift+F1", StepsKey(SDL_SCANCODE_F1, KMOD_LSHIFT), kAppKeyNone},
        {"Ctrl+Alt+Shift+F1", StepsKey(SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT), kAppKeyNone},
        {"Ctrl+Shift+F12", StepsKey(SDL_SCANCODE_F12, KMOD_RCTRL | KMOD_LSHIFT), kAppKeyDebugWindow},
        {"Shift+F12", StepsKey(SDL_SCANCODE_F12, KMOD_RSHIFT), kAppKeyNone},
        {"F12", StepsKey(SDL_SCANCODE_F12), kAppKeyNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Platform_Input_ApplicationKey(&c.event), c.key);
        for (uint32_t flags : {0u, uint32_t(kOptionAllowFullscreen)}) {
            f.flags = flags;
            f.toggles = f.abouts = f.debugs = 0;
            const bool taken = Platform_HandleApplicationKey(s, &c.event);
            const bool toggles = c.key == kAppKeyFullscreen && flags != 0;
            EXPECT_EQ(f.toggles, toggles ? 1 : 0) << flags;
            EXPECT_EQ(f.abouts, c.key == kAppKeyAbout ? 1 : 0);
            EXPECT_EQ(f.debugs, c.key == kAppKeyDebugWindow ? 1 : 0);
            EXPECT_EQ(taken, toggles || c.key == kAppKeyAbout || c.key == kAppKeyDebugWindow)
                << "a key that does nothing goes to the game";
        }
    }
}

// The debug window's buttons: run, pause, single step (a pause with one frame to run, as
// SingleStepRunsOneTickWhilePaused runs it), stop
// (the close rule, never a bare quit that skips the game's end), close; pausing is refused while
// the in-window message dialog is open.
TEST_F(EngineStepsTest, DebugWindowButtons)
{
    struct Case {
        const char* what;
        bool paused, dialog;
        int button;
        bool pausedAfter, single, closing;
    };
    const Case cases[] = {
        {"run", true, false, 0, false, false, false},
        {"pause", false, false, 1, true, false, false},
        {"pause in a dialog", false, true, 1, false, false, false},
        {"single step", false, false, 2, true, true, false},
        {"single step in a dialog", false, true, 2, false, false, false},
        {"stop", false, false, 3, false, false, true},
        {"close", true, false, 4, true, false, false},
        {"no box shown", true, false, -1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.paused = c.paused;
        f.dialog = c.dialog;
        s.singleStep = false;
        s.state = kEngineRunning;
        Platform_DebugWindowAction(s, c.button);
        EXPECT_EQ(f.paused, c.pausedAfter);
        EXPECT_EQ(s.singleStep, c.single);
        EXPECT_EQ(s.state == kEngineTerminating, c.closing);
    }
}
