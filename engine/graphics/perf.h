// graphics/perf.h: the per-frame timing markers, the performance overlay drawn over the
// finished frame (timing bar with an fps line, an information panel opened by a tap sequence,
// the audio panels), and the debug text printer with its built-in glyph sheet, used by the
// overlays and by other areas' debug displays. Colours are full 0xAABBGGRR words.
#pragma once
#include <cstdint>

// Overlay flag bits.
enum : uint32_t {
    kPerfPanel = 1u << 0,       // information panel
    kPerfTiming = 1u << 1,      // timing bar and fps line
    kPerfMenu = 1u << 3,        // the panel's menu
    kPerfAudio = 1u << 4,       // audio sources panel
    kPerfAudioSync = 1u << 5,   // audio sync-group panel
};
extern uint32_t g_PerfOverlayFlags;

// What the overlay needs of the areas above the back end (installed by the runner; a null
// member stands for "none": no room, no header, no mouse, no audio panel).
struct PerfOverlayHooks {
    // The mouse in window pixels; true when button 1 of device 0 was released this frame.
    bool (*mouse)(int32_t* x, int32_t* y);
    // The current room's size, or view 0's port size when the room shows views (false: no room).
    bool (*roomSize)(int32_t* width, int32_t* height);
    // The game's name when the data file's header is loaded (else null), and its version.
    const char* (*gameName)(int32_t* major, int32_t* minor);
    // The object loader's marker flag.
    bool (*loaderMarker)();
    // True while the debugger holds the game paused.
    bool (*debuggerPaused)();
    void (*audioSources)();
    void (*audioSync)();
};
void GR_Perf_SetHooks(const PerfOverlayHooks* hooks);

// ---- Markers ----
void GR_Perf_Init();
// Frame start: markers emptied, counters zeroed, "Total" pushed.
void GR_Perf_Reset();
void GR_Perf_Push(uint32_t colour, const char* name);
void GR_Perf_Pop();
// A closed marker of work done before this frame's scene began (the wait that paced the frame):
// the timing bar then starts at its start. Nothing while no frame is started.
void GR_Perf_AddEarlierMarker(uint32_t colour, const char* name, int64_t start, int64_t end);
// A marker open for the life of a scope.
class PerfBar {
public:
    PerfBar(uint32_t colour, const char* name) { GR_Perf_Push(colour, name); }
    ~PerfBar() { GR_Perf_Pop(); }
    PerfBar(const PerfBar&) = delete;
    PerfBar& operator=(const PerfBar&) = delete;
};
// Frame end: "Total" closed, fps computed, the overlay drawn.
void GR_Perf_EndFrame();
// The render frame counter (incremented by each frame end).
int32_t GR_Perf_FrameNumber();
// 1,000,000 / the last frame's time.
double GR_Perf_RealFps();
// The fps the overlay shows.
int32_t GR_Perf_ShownFps();
// Markers of the current frame (tests): their number, and marker i's name, colour and place
// on the timing bar in microseconds from the frame start (false outside the markers).
int32_t GR_Perf_MarkerCount();
bool GR_Perf_GetMarker(int32_t i, const char** name, uint32_t* colour, int64_t* start, int64_t* end);

// ---- Overlay ----
void GR_Perf_BeginOverlay();
void GR_Perf_EndOverlay();
void GR_Perf_UpdateOverlayInput();
// A tap at the overlay mouse position fed into a sequence (steps: byte 0 column, byte 1 row,
// byte 2 tolerance of a 10 x 10 grid); true when it completes.
bool GR_Perf_OverlayButtonHit(int32_t* progress, const uint32_t* sequence, int32_t steps);
// The overlay mouse position (tests set it through the input update).
void GR_Perf_SetOverlayMouse(int32_t x, int32_t y);

// ---- Debug text ----
// The debug font: its texture id (made on first need; -1 without a sheet) and its glyph table
// of 4-byte {x, y, w, h} records for characters 32..136 on the 256 x 128 sheet.
int32_t GR_Debug_FontTexture();
const uint8_t* GR_Debug_GlyphTable();
inline constexpr int32_t kDebugFirstChar = 32, kDebugLastChar = 136;
// Drops the debug font texture (game end).
void GR_Debug_FreeFont();
int32_t GR_Debug_LineHeight();
int32_t GR_Debug_Print(uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t GR_Debug_PrintAligned(uint32_t colour, float y, float width, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t GR_Debug_PrintOutlined(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int32_t GR_Debug_DrawText(uint32_t colour, const char* text, int32_t maxChars, float x, float y, float xscale,
                          float yscale);
int32_t GR_Debug_TextWidth(const char* text, int32_t maxChars);
void GR_Debug_FillRect(uint32_t colour, float x, float y, float w, float h);
