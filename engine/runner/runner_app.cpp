// runner/runner_app.cpp: the runner over the platform's window, OpenGL view and step states.
#include "runner/runner_app.h"

#include "platform/application.h"
#include "platform/error_window.h"
#include "platform/gl_functions.h"
#include "platform/gl_view.h"
#include "platform/os_services.h"
#include "platform/window.h"

#include "assets/font.h"
#include "core/builtin_resources.h"
#include "core/console.h"
#include "core/error.h"
#include "core/vblank_wait.h"
#include "graphics/gpu_state.h"
#include "graphics/render_target.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/graphics_device.h"
#include "graphics/perf.h"
#include "graphics/window_state.h"
#include "io/save_area.h"
#include "object/game_settings.h"
#include "runner/command_line.h"
#include "runner/display_services.h"
#include "runner/gui_space.h"
#include "runner/header.h"
#include "runner/input_phase.h"
#include "runner/input_start.h"
#include "runner/game_file.h"
#include "runner/game_package.h"
#include "runner/main_tick.h"
#include "runner/message_dialog.h"
#include "runner/options.h"
#include "runner/perf_overlay_hooks.h"
#include "runner/platform_builtins.h"
#include "runner/room.h"
#include "runner/room_cameras.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/runner_boxes.h"
#include "runner/startup.h"
#include "runner/views.h"

#include <cstdio>

namespace {
// Header bits of the window options.
constexpr uint32_t kOptionVsync = 0x2, kOptionShowCursor = 0x20, kOptionResizable = 0x40;

std::vector<std::string> s_args;
bool s_relaunch = false;   // the next start runs the start-up again with the relaunch command
int s_status = 0;

// ---- The display seam over the window ----
// The display's refresh rate; 60 Hz when the display gives none (Xvfb reports 0), so that no
// wait for its blanks can stand still.
double WindowRefreshRate()
{
    const double rate = Platform_Display_RefreshRate();
    return rate > 0 ? rate : 60;
}
// The counted vertical blanks follow the display's rate (set again only when it changes: each
// setting starts the count's fraction of a blank anew).
void FollowDisplayRate()
{
    const double rate = WindowRefreshRate();
    if (float(rate) != VBlank_Rate())
        VBlank_SetRate(rate);
}
// Presenting waits for the display: the swap itself with vsync, otherwise the counted blanks.
bool WindowPresentWaits() { return Platform_Window_IsOpen(); }
// What the window last was: full screen, and its size.
bool s_wasFullscreen = false;
int s_lastWidth = 0, s_lastHeight = 0;

// A full-screen switch or a resize made outside the engine (the window manager's keys, menus
// or edges) becomes the engine's state, so that window_get_fullscreen tells the truth and the
// next device reset keeps the switch; a switch the engine asked for and has not applied yet is
// the device reset's to make. Both changes are logged.
void FollowWindow()
{
    if (!Platform_Window_IsOpen())
        return;
    const bool fullscreen = Platform_Window_IsFullscreen();
    if (fullscreen != s_wasFullscreen) {
        if (fullscreen) {
            int dw, dh;
            Platform_Display_GetSize(&dw, &dh);
            g_DebugConsole->Output("window will enter setting glView frame to width %d height %d\n", dw, dh);
            g_DebugConsole->Output("windowDidEnterFullScreen\n");
        } else {
            g_DebugConsole->Output("windowDidExitFullScreen\n");
        }
        s_wasFullscreen = fullscreen;
    }
    if (!g_GRWindow.resetRequest)
        g_GRWindow.fullscreenWanted = fullscreen;
    int w, h;
    Platform_Window_GetSize(&w, &h);
    if (w != s_lastWidth || h != s_lastHeight) {
        g_DebugConsole->Output("window width = %f, window height = %f\n", double(w), double(h));
        s_lastWidth = w;
        s_lastHeight = h;
    }
}

// Takes the window's and display's sizes, acts on a device-reset request, opens the scene.
void WindowBeginFrame()
{
    FollowDisplayRate();
    FollowWindow();
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    GR_Window_SetDrawableSize(w, h);
    GR_Window_SetRenderSize(w, h);
    Platform_Display_GetSize(&w, &h);
    GR_Display_SetSize(w, h);
    if (GR_Window_TakeReset())
        GR_D3D_ResetDevice();
    // The mouse phase fires nothing while the window is not shown (before the splash shows it).
    Input_SetWindowVisible(Platform_Window_Shown());
    GR_D3D_StartFrame();
}
// Closes the scene (raising the flip request) and sets the interval of the coming swap. A frame
// to be shown whose swap does not wait for the display (no vsync, or a driver that presents
// nothing) is held back until the main tick's number of blanks has passed; a swap that waits is
// the blank wait itself, and the count, kept from the clock, is not locked to the display.
void WindowEndFrame(bool flip, int32_t swapInterval)
{
    GR_D3D_EndFrame(flip);
    Platform_Window_SetSwapInterval(swapInterval);
    const MainLoopState& m = g_MainLoop;
    if (flip && m.frameLimit && m.timingMethod == 0 && !Platform_Window_SwapWaits())
        WaitForVsyncCount(swapInterval);
}
// The render size.
void WindowScreenSize(int32_t* w, int32_t* h) { GR_D3D_GetScreenSize(w, h); }
// A new render size.
void WindowSetScreenSize(int32_t w, int32_t h) { GR_D3D_SetScreenSize(w, h); }
// The display's size.
void WindowDisplaySize(int32_t* w, int32_t* h)
{
    int dw, dh;
    Platform_Display_GetSize(&dw, &dh);
    *w = dw > 0 ? dw : 16384;
    *h = dh > 0 ? dh : 16384;
}

// ---- The room side of the window mapping ----
// The application surface's size and whether it is drawn this frame.
bool AppSurface(int32_t* w, int32_t* h)
{
    *w = g_RunState.applicationSurfaceWidth;
    *h = g_RunState.applicationSurfaceHeight;
    return g_AppSurface.enabled && g_RunState.applicationSurface >= 0;
}
// The current room's size.
bool CurrentRoom(int32_t* w, int32_t* h)
{
    const CRoom* room = Run_Room();
    if (!room)
        return false;
    *w = room->width;
    *h = room->height;
    return true;
}
// Whether the current room's view of a slot is visible.
bool ViewVisible(int32_t slot)
{
    const CRoom* room = Run_Room();
    return room && slot >= 0 && slot < kRoomViews && room->viewsEnabled && room->views[slot].visible;
}
// Version-2 data maps through cameras.
bool CamerasEnabled() { return g_ObjectSettings.usesLayers; }

// ---- The step states' engine side ----
// State 3: the package -game names unpacked; its game file becomes the -game value. Without one
// there is nothing to run (this platform fetches no package): status 1.
bool StepExpand()
{
    RunnerApplyCommandLine(s_args);
    const std::string archive = g_RunnerSettings.gameFile;
    const int at = CommandLine_GameValueIndex(s_args);  // state 3 is entered when it names the package
    std::string game, why;
    if (GamePackage_Expand(archive, &game, &why)) {
        s_args[size_t(at)] = game;
        return true;
    }
    Runner_ReportStartFailure(("The game package " + archive + " can't be run: " + why + ".").c_str());
    s_status = 1;
    return false;
}
// State 5: start-up and the first pass.
bool StepStartup()
{
    const bool ok = RunnerStartup(s_args);
    if (!ok)
        s_status = 1;
    return ok;
}
// The header's option flags.
uint32_t OptionFlags() { return g_GameHeader.infoFlags; }
// The splash needs a window.
bool ShowSplash() { return !g_RunnerSettings.headless && Platform_Window_IsOpen(); }
// State 9: (after a relaunch, the start-up again with the new command line) the second pass.
bool StepStartGame()
{
    if (s_relaunch) {
        s_relaunch = false;
        if (!RunnerStartup(g_RunnerRelaunch.arguments)) {
            s_status = 1;
            return false;
        }
    }
    const bool ok = RunnerStartGame() && g_MainLoop.running;
    if (!ok)
        s_status = 1;
    return ok;
}
// One main tick.
void StepTick() { MainTick(); }
// The game's end and the areas freed; a game that ended on a fatal error or the loss of its
// display makes the status 1.
void StepEndGame()
{
    if (Error_GetReportsSuppressed() || Platform_Window_DisplayLost())
        s_status = 1;
    RunnerBoxes_Close();
    RunnerEndGame();
}
// The main loop runs.
bool Running() { return g_MainLoop.running; }
// Stops the main loop.
void StopRunning() { g_MainLoop.running = g_RunState.running = false; }
// Another game file is to be run.
bool StartPending() { return g_RunnerRelaunch.restartRequested; }
// Taken by state 9, which then starts the new command line.
void ClearStartPending()
{
    s_relaunch = g_RunnerRelaunch.restartRequested;
    g_RunnerRelaunch.restartRequested = false;
}
// A game run by another one that hands back to its -exit game.
bool ChainedGame() { return g_RunnerRelaunch.relaunched && !g_RunnerSettings.exitFile.empty(); }
// The paused flag of the main loop.
bool Paused() { return g_MainLoop.paused; }
// Sets it.
void SetPaused(bool on) { g_MainLoop.paused = on; }
// The marker qxg_player_restarted reads.
void ClearNotRestarted() { PlatformServices_NoteRestarted(); }
// The flip request of the frame just run.
bool FlipRequested() { return GR_D3D_FlipRequested(); }
// Option 0x1: full screen before the splash, and the engine's state says so.
void StartFullscreen()
{
    g_GRWindow.fullscreenWanted = true;
    Platform_Window_SetFullscreen(true);
}
// The full-screen key: the engine's own switch, made at the next frame's device reset.
void ToggleFullscreen() { GR_Window_SetFullscreen(!GR_Window_GetFullscreen()); }
// The About box in the window (not without one).
void ShowAbout() { RunnerBoxes_ToggleAbout(); }
// The Debug box in the window.
void ShowDebugWindow(EngineSteps& steps) { RunnerBoxes_ToggleDebug(steps); }

// The in-window message dialog is open.
bool DialogOpen() { return g_MessageWindow.isInMessageMode; }
// Option 0x10000: the built-in splash image.
void UseBuiltinSplash()
{
    GLView_SetSplashData(Resources_GetData(kResourceSplash), size_t(Resources_GetSize(kResourceSplash)));
}
}  // namespace

// The failure on the console and on standard error (where a launcher or a script sees it),
// then in a box until the player closes it or a terminate or interrupt signal does.
void Runner_ReportStartFailure(const char* text)
{
    g_ErrorConsole->Output("%s\n", text);
    std::fprintf(stderr, "%s\n", text);
    if (!g_RunnerSettings.headless && Error_GetErrorWindows())
        Platform_ShowErrorWindow("Error", text);
}

// Opens the window.
bool Runner_CreateWindow()
{
    const int32_t w = g_GameHeader.windowWidth > 0 ? g_GameHeader.windowWidth : 640;
    const int32_t h = g_GameHeader.windowHeight > 0 ? g_GameHeader.windowHeight : 480;
    GR_Window_Init(w, h);
    Runner_InstallWindowHooks();
    if (g_RunnerSettings.headless)
        return true;
    const char* name = g_GameHeader.displayName && *g_GameHeader.displayName ? g_GameHeader.displayName : "Game";
    const uint32_t flags = g_GameHeader.infoFlags;
    const char* why = "";
    if (!Platform_Window_IsOpen() && !Platform_Window_Open(name, w, h, (flags & kOptionResizable) != 0, &why)) {
        const std::string text = std::string("Unable to open the game window: ") + (why ? why : "") +
                                 "\nRun with -headless, or without a display set SDL_VIDEODRIVER=offscreen.";
        Runner_ReportStartFailure(text.c_str());
        return false;
    }
    Platform_Window_SetTitle(name);
    Error_SetWindowTitle(name);
    GR_Window_ApplySize();  // a window larger than the display is fitted to it
    Platform_Window_SetResizable((flags & kOptionResizable) != 0);  // from the flag, never toggled
    Platform_Window_Center(g_GRWindow.requestedWidth, g_GRWindow.requestedHeight);
    GR_Window_SetCursor((flags & kOptionShowCursor) ? 0 : -1);
    GR_Display_SetVSync((flags & kOptionVsync) != 0);
    int dw, dh;
    Platform_Display_GetSize(&dw, &dh);
    GR_Display_SetSize(dw, dh);
    Platform_Window_GetDrawableSize(&dw, &dh);
    GR_Window_SetDrawableSize(dw, dh);
    GR_Window_SetRenderSize(dw, dh);
    FollowDisplayRate();
    // A splash.png beside the game file stands in for the bundle's.
    const std::string splash = SaveArea_ProgramDirectory() + "splash.png";
    if (GLView_SetSplashFile(splash.c_str()))
        g_DebugConsole->Output("Splash image %s\n", splash.c_str());
    Runner_UseWindowDisplay();
    s_wasFullscreen = Platform_Window_IsFullscreen();
    Platform_Window_GetSize(&s_lastWidth, &s_lastHeight);
    return true;
}

// The display seam over the window.
void Runner_UseWindowDisplay()
{
    DisplayServices display{};
    display.refreshRate = WindowRefreshRate;
    display.beginFrame = WindowBeginFrame;
    display.endFrame = WindowEndFrame;
    display.getScreenSize = WindowScreenSize;
    display.setScreenSize = WindowSetScreenSize;
    display.getDisplaySize = WindowDisplaySize;
    display.swapWaits = WindowPresentWaits;
    display.createSurface = [](int32_t w, int32_t h) { return GR_Surface_Create(w, h, -1); };
    display.surfaceExists = GR_Surface_Exists;
    display.resizeSurface = [](int32_t id, int32_t w, int32_t h) { GR_Surface_Resize(id, w, h); };
    display.freeSurface = [](int32_t id) { GR_Surface_Free(id, true); };
    Display_SetServices(&display);
}

// The device over the window's context.
void Runner_InitGraphics()
{
    // The display mode is never changed here, so resetting it is the device reset that
    // display_reset asks for, taken at the first frame.
    if (g_GameOptions.displayReset)
        GR_Window_RequestReset();
    g_DebugConsole->Output("GR_D3D_Init()\n");
    const PlatformGL* gl = Platform_Window_IsOpen() ? Platform_GL() : nullptr;
    g_GRDevice.drawToClear = g_RunnerSettings.intelClear;
    GR_D3D_Init(gl, g_GRWindow.screenWidth, g_GRWindow.screenHeight, g_GameHeader.infoFlags);
    GR_Perf_Init();
    g_DebugConsole->Output("Background_InitTextures()\n");
    g_DebugConsole->Output("Sprite_InitTextures()\n");
    g_DebugConsole->Output("Font_InitTextures()\n");
    Font_InitTextures();
}

// The room hooks.
void Runner_InstallWindowHooks()
{
    WindowRoomHooks hooks{};
    hooks.appSurface = AppSurface;
    hooks.portScale = Room_GetPortScale;
    hooks.room = CurrentRoom;
    hooks.viewVisible = ViewVisible;
    hooks.camerasEnabled = CamerasEnabled;
    hooks.mouse = Input_DeviceMouse;
    GR_Window_SetRoomHooks(&hooks);
    PerfOverlay_Install();
    SurfaceRoomHooks surfaces{};
    surfaces.appSurface = [] { return g_RunState.applicationSurface; };
    surfaces.setAppSurfaceSize = [](int32_t w, int32_t h) {
        g_RunState.applicationSurfaceWidth = w;
        g_RunState.applicationSurfaceHeight = h;
    };
    surfaces.setAppSurface = [](int32_t id) { g_RunState.applicationSurface = id; };
    surfaces.newDataFormat = [] { return g_ObjectSettings.usesLayers; };
    surfaces.requestAppSurfaceResize = [](int32_t w, int32_t h) {
        g_AppSurface.resizeWidth = w;
        g_AppSurface.resizeHeight = h;
        g_AppSurface.resizeRequested = true;
    };
    surfaces.drawingGUI = [] { return g_GUISize.drawingGUI; };
    surfaces.setupViewCamera = Room_SetupViewCamera;
    surfaces.setupGUIProjection = [] { Room_SetupGUIProjection(); };
    GR_Surface_SetRoomHooks(&surfaces);
    GLView_SetRenderTargetHooks(Runner_BeginFrameTarget, Runner_EndFrameTarget);
    GLView_SetStateChangedHook(Runner_ViewStateChanged);
}

// The frame's own render-target entry.
void Runner_BeginFrameTarget() { RenderTarget_BeginRender(); }

// The view's frame begin switched depth test, depth writes and blending on behind the state
// record, and its splash pass bound and unbound a texture behind the texture module: the record's
// wanted values go to GL again with the next draw, and each stage's texture is bound again. (The
// scissor test, which it also leaves on, is on throughout for the device and not in the record.)
void Runner_ViewStateChanged()
{
    for (int state : {kRSZTest, kRSZWrite, kRSBlendEnable})
        GPUState_Disturb(state);
    Texture_ForgetBindings();
}

// The frame's entry dropped, the window's framebuffer bound.
void Runner_EndFrameTarget()
{
    RenderTarget_EndRender();
    RenderTarget_Bind(0, -1, -1);
}

// The engine side of the step states.
EngineStepHooks Runner_EngineHooks()
{
    return EngineStepHooks{StepStartup,   OptionFlags,       ShowSplash,       StepStartGame,     StepTick,
                           StepEndGame,   Running,           StopRunning,      StartPending,      ClearStartPending,
                           ChainedGame,   Paused,            SetPaused,        ClearNotRestarted, FlipRequested,
                           ToggleFullscreen, ShowAbout,      DialogOpen,       ShowDebugWindow};
}

// The boxes first, then the game's input.
void Runner_HandleInputEvent(const void* event)
{
    if (!RunnerBoxes_TakeEvent(event))
        Input_HandlePlatformEvent(event);
}

// The options' display name, else the header's, else "Game".
const char* Runner_GameName()
{
    if (g_GameIni.displayName[0])
        return g_GameIni.displayName;
    return g_GameHeader.displayName && *g_GameHeader.displayName ? g_GameHeader.displayName : "Game";
}

// Name, version and notice, a line each.
std::string Runner_AboutText()
{
    char version[64];
    std::snprintf(version, sizeof version, "Version %d.%d.%d", g_GameIni.majorVersion, g_GameIni.minorVersion,
                  g_GameIni.buildVersion);
    return std::string(Runner_GameName()) + "\n" + version + "\n" +
           (g_GameIni.copyright[0] ? g_GameIni.copyright : "Made with the Tavo Games runner.");
}

// The application.
int Runner_RunApplication(const std::vector<std::string>& args)
{
    s_args = args;
    s_status = 0;
    s_relaunch = false;
    EngineSteps steps;
    steps.engine = Runner_EngineHooks();
    steps.view = Platform_WindowView();
    steps.view.useSplashImage = UseBuiltinSplash;
    steps.view.startFullscreen = StartFullscreen;
    steps.now = Platform_Seconds;
    steps.sleep = Platform_Sleep;
    steps.refreshRate = Platform_Display_RefreshRate;
    steps.engine.expandPackage = StepExpand;
    Platform_SetInputHandler(Runner_HandleInputEvent);
    const int game = CommandLine_GameValueIndex(args);
    EngineSteps_Enter(steps, game >= 0 && GamePackage_IsPackage(args[size_t(game)]) ? kEngineExpand : kEngineInit);
    Platform_RunApplication(steps);
    GR_D3D_Finish();
    Display_SetServices(nullptr);
    Input_SetWindowVisible(true);
    return s_status;
}
