// graphics/perf.cpp: timing markers, the performance overlay (timing bar, fps line, information
// panel with its tap sequences and menu, audio panels) and the debug text printer over the
// built-in glyph sheet.
#include "graphics/perf.h"

#include "core/builtin_resources.h"
#include "core/clock.h"
#include "graphics/d3d_mode.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Records timed spans of a frame, turns the whole-frame span into fps figures and draws the debug
// overlay with text from a glyph sheet. Reset opens a frame and its "Total" marker, Push and Pop
// nest spans inside it, and EndFrame closes it, computes fps, reads the mouse and draws whatever
// the flags below switch on. The markers, the tap progress, the font and the saved render state
// share one static object without locking. What belongs to the game comes in through optional
// hooks, so both the hook table and its members are tested before use. BeginOverlay and EndOverlay
// must come as a pair, because the second restores what the first saved.
uint32_t g_PerfOverlayFlags = 0;

namespace {
// One timed span, in the microsecond units of Time_Now. The name is kept as a bare pointer, so the
// text must live as long as the marker can be read; string literals do.
struct Marker {
    int64_t start = 0, end = 0;
    uint32_t colour = 0;
    const char* name = "";
};
constexpr int kMaxMarkers = 1024;
constexpr float kTimingScale = 66666.664f;  // microseconds across the screen (1/15 s)

struct PerfState {
    Marker markers[kMaxMarkers];
    // Indices into markers of the spans still open, innermost last. Depth grows only together with
    // count, so the limit on markers keeps this array within bounds too.
    int stack[kMaxMarkers];
    int count = 0, depth = 0;
    // True between Reset and EndFrame. A Push outside that span starts a frame by itself, while an
    // earlier marker is dropped.
    bool started = false;
    int64_t frameStart = 0;
    int64_t drawCallsAtReset = 0;
    int32_t frame = 0;
    double realFps = 0;
    int32_t shownFps = 0;
    int32_t mouseX = 0, mouseY = 0;
    // Steps done of the current tap sequence. The panel and menu sequences share it, as only one
    // of them is listened to at a time.
    int32_t tapProgress = 0;
    int32_t debugTexture = -1;
    Texture* debugImage = nullptr;
    // Noted by BeginOverlay.
    int32_t zTest = 0, cull = 0, lighting = 0, fog = 0;
    // Matrices and projection record in force before the overlay, put back by EndOverlay.
    float view[16], projection[16], world[16];
    GRProjectionState projectionState;
};
PerfState s_perf;
const PerfOverlayHooks* s_hooks = nullptr;

// The tap sequences (column, row, tolerance per step) that open the panel and its menu.
constexpr uint32_t Step(uint32_t column, uint32_t row, uint32_t tolerance) { return column | row << 8 | tolerance << 16; }
// The four corners clockwise from the top left, then the first three again: seven taps.
const uint32_t kOpenPanel[7] = {Step(0, 0, 1), Step(9, 0, 1), Step(9, 9, 1), Step(0, 9, 1),
                                Step(0, 0, 1), Step(9, 0, 1), Step(9, 9, 1)};
// Both diagonals, one cell in from the corners, gone through twice: eight taps.
const uint32_t kOpenMenu[8] = {Step(1, 1, 1), Step(8, 8, 1), Step(1, 8, 1), Step(8, 1, 1),
                               Step(1, 1, 1), Step(8, 8, 1), Step(1, 8, 1), Step(8, 1, 1)};

// The vertex layout of this printer and its panels: 12 bytes of position, 4 of colour and 8 of
// texture coordinates. They make the 24 passed to VertexBatch_Alloc, so a new field must change
// that number as well.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The glyph table: one {x, y, w, h} record per character 32..136 on the sheet of 16 x 8 cells
// of 16 x 16 texels (characters past 127 take the blank cell of code 0).
struct GlyphTable {
    uint8_t records[4 * (kDebugLastChar - kDebugFirstChar + 1)];
    GlyphTable()
    {
        for (int c = kDebugFirstChar; c <= kDebugLastChar; ++c) {
            uint8_t* r = records + 4 * (c - kDebugFirstChar);
            const int cell = c < 128 ? c : 0;
            // The offsets step inside the 16-texel cell. 'A' is 65, column 1 and row 4, so its
            // record is x 18, y 65, w 12, h 14.
            r[0] = uint8_t((cell % 16) * 16 + 2);
            r[1] = uint8_t((cell / 16) * 16 + 1);
            // The width is also the pen's advance, so letters are 12 apart and a space moves 8.
            r[2] = c == ' ' ? 8 : 12;
            r[3] = 14;
        }
    }
};
const GlyphTable s_glyphs;

// Has no range check: callers must first make sure that c lies in 32..136.
const uint8_t* Glyph(unsigned char c) { return s_glyphs.records + 4 * (c - kDebugFirstChar); }

// The screen width used by the overlay.
float ScreenWidth() { return float(GR_Window_GetScreenWidth()); }

// An untextured quad of a marker or a panel as a triangle list at depth z.
void FlatQuad(uint32_t colour, float x0, float y0, float x1, float y1, float z)
{
    auto* v = static_cast<V24*>(VertexBatch_Alloc(4, nullptr, 24, 6));
    if (!v)
        return;
    // Two triangles, top left, top right, bottom right and then bottom right, bottom left, top
    // left; the shared corners are repeated because a list has no indices.
    const float xs[6] = {x0, x1, x1, x1, x0, x0}, ys[6] = {y0, y0, y1, y1, y1, y0};
    for (int i = 0; i < 6; ++i)
        v[i] = V24{xs[i], ys[i], z, colour, 0, 0};
}

// One marker bar per marker, then five white ticks at quarters of 1/15 s.
void DrawTimingBars()
{
    // A paused debugger hides only the bars; the fps line is printed by EndFrame regardless.
    if (s_hooks && s_hooks->debuggerPaused && s_hooks->debuggerPaused())
        return;
    // Pixels per microsecond. On a 1280-pixel screen a span of 16,667 microseconds is about 320
    // pixels long, a quarter of the width.
    const float w = ScreenWidth(), s = w / kTimingScale;
    for (int i = 0; i < s_perf.count; ++i) {
        const Marker& m = s_perf.markers[i];
        FlatQuad(m.colour, float(m.start - s_perf.frameStart) * s, 10, float(m.end - s_perf.frameStart) * s, 20, 0.5f);
    }
    auto* v = static_cast<V24*>(VertexBatch_Alloc(2, nullptr, 24, 10));
    if (!v)
        return;
    // Whole pixels, so the last tick can fall just short of the edge: a width of 1366 gives steps
    // of 341 and a last tick at 1364.
    const int32_t q = int32_t(w) / 4;
    for (int i = 0; i < 5; ++i) {
        // Ticks begin 2 pixels above the bars, which span 10 to 20, so they stay visible over a
        // full row.
        v[2 * i] = V24{float(q * i), 8, 0.4f, 0xFFFFFFFFu, 0, 0};
        v[2 * i + 1] = V24{float(q * i), 20, 0.4f, 0xFFFFFFFFu, 0, 0};
    }
}

// The band with the runner and game lines, CLOSE and the menu.
void DrawOverlay()
{
    const float w = ScreenWidth();
    auto* v = static_cast<V24*>(VertexBatch_Alloc(5, nullptr, 24, 4));
    if (v) {
        // Strip order, bottom left, top left, bottom right, top right. The colour is black at
        // alpha 0xC0, about 75%, and shows the frame through it only because BeginOverlay turned
        // blending on.
        const float xs[4] = {0, 0, w, w}, ys[4] = {100, 0, 100, 0};
        for (int i = 0; i < 4; ++i)
            v[i] = V24{xs[i], ys[i], 0, 0xC0000000u, 0, 0};
    }
    const bool marker = s_hooks && s_hooks->loaderMarker && s_hooks->loaderMarker();
    GR_Debug_PrintAligned(0xFFFFFFFFu, 40, w, "Tavo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 9999, "r45024",
                          marker ? '*' : ' ');
    int32_t major = 0, minor = 0;
    // A null name leaves out the whole line; the versions are filled in by the same call.
    if (const char* name = s_hooks && s_hooks->gameName ? s_hooks->gameName(&major, &minor) : nullptr)
        GR_Debug_PrintAligned(0xFFFFFFFFu, 54, w, "Game : %s v%d.%d", name, major, minor);
    // The place of this word, and of the menu lines below, is matched by fixed hit boxes in
    // GR_Perf_UpdateOverlayInput; move them together.
    GR_Debug_Print(0xFFFFFFFFu, w - 80, 80, "CLOSE");
    if (g_PerfOverlayFlags & kPerfMenu) {
        GR_Debug_Print(0xFFFFFFFFu, 10, 10, "%s", (g_PerfOverlayFlags & kPerfTiming) ? "FPS : ON" : "FPS : OFF");
        GR_Debug_Print(0xFFFFFFFFu, 10, 30, "%s", (g_PerfOverlayFlags & kPerfAudio) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

// printf into the 2048-byte buffer (longer texts are cut).
void Format(char (&buf)[2048], const char* format, va_list args) { std::vsnprintf(buf, sizeof buf, format, args); }
}  // namespace

void GR_Perf_SetHooks(const PerfOverlayHooks* hooks) { s_hooks = hooks; }

// Graphics start-up.
void GR_Perf_Init()
{
    s_perf.depth = 0;
    s_perf.started = false;
    GR_Debug_FontTexture();
}

// Frame start.
void GR_Perf_Reset()
{
    s_perf.depth = 0;
    s_perf.count = 0;
    // Must be set before the Push below, which would otherwise call Reset again without end.
    s_perf.started = true;
    s_perf.frameStart = Time_Now();
    // The batch's counter is not zeroed here, so the overlay shows its difference from this value.
    s_perf.drawCallsAtReset = g_VertexBatch.drawCalls;
    g_TextureSwitches = 0;
    // Being the first push after count is cleared, "Total" gets index 0, where EndFrame looks for
    // the frame's time.
    GR_Perf_Push(0xFF000080u, "Total");
}

// Opens a marker (ignored past 1024 in a frame).
void GR_Perf_Push(uint32_t colour, const char* name)
{
    if (!s_perf.started)
        GR_Perf_Reset();
    if (s_perf.count >= kMaxMarkers)
        return;
    Marker& m = s_perf.markers[s_perf.count];
    // Start and end are equal until Pop, so a marker still open has no length.
    m.start = m.end = Time_Now();
    m.colour = colour;
    m.name = name;
    s_perf.stack[s_perf.depth++] = s_perf.count++;
}

// Closes the innermost open marker.
void GR_Perf_Pop()
{
    if (s_perf.depth > 0)
        s_perf.markers[s_perf.stack[--s_perf.depth]].end = Time_Now();
}

// Kept closed, ahead of the frame's own markers in time.
void GR_Perf_AddEarlierMarker(uint32_t colour, const char* name, int64_t start, int64_t end)
{
    if (!s_perf.started || s_perf.count >= kMaxMarkers)
        return;
    // Goes into the list but not on the stack, so no Pop can alter its end.
    s_perf.markers[s_perf.count++] = Marker{start, end, colour, name};
    // Moves the origin of the bar back so that no offset turns negative. The fps is unaffected,
    // since it is taken from "Total" alone.
    s_perf.frameStart = std::min(s_perf.frameStart, start);
}

// Frame end: fps, then the overlay over the finished frame.
void GR_Perf_EndFrame()
{
    if (!s_perf.started)
        GR_Perf_Reset();
    // Closes only the innermost open marker. Pushes and pops must balance within the frame for
    // that one to be "Total".
    if (s_perf.depth > 0)
        s_perf.markers[s_perf.stack[s_perf.depth - 1]].end = Time_Now();
    s_perf.depth = 0;
    // At least 1 microsecond, so that the divisions below cannot be by zero.
    const int64_t t = std::max<int64_t>(s_perf.markers[0].end - s_perf.markers[0].start, 1);
    // The shown figure counts the flip time, the real one does not. With 8,000 microseconds of
    // work and 8,667 of flip, the overlay shows 59 while realFps is 125.
    s_perf.shownFps = int32_t(1000000 / (t + std::max<int64_t>(g_GRDevice.flipTime, 0)));
    s_perf.realFps = 1000000.0 / double(t);
    s_perf.frame++;
    // Without a ready device only the drawing and input are skipped; the fps and frame number have
    // already moved on.
    if (g_GRDevice.ready) {
        // Input is handled before drawing, so a click that opens or closes something shows in this
        // same frame.
        GR_Perf_UpdateOverlayInput();
        GR_Perf_BeginOverlay();
        if (g_PerfOverlayFlags & kPerfTiming) {
            DrawTimingBars();
            GR_Debug_PrintOutlined(0xFF000000u, 0xFFFFFFFFu, 0, 0, "%dfps\t\t(%d)(%d)", s_perf.shownFps,
                                   g_TextureSwitches, int32_t(g_VertexBatch.drawCalls - s_perf.drawCallsAtReset));
        }
        if (g_PerfOverlayFlags & kPerfPanel)
            DrawOverlay();
        if ((g_PerfOverlayFlags & kPerfAudio) && s_hooks && s_hooks->audioSources)
            s_hooks->audioSources();
        if ((g_PerfOverlayFlags & kPerfAudioSync) && s_hooks && s_hooks->audioSync)
            s_hooks->audioSync();
        GR_Perf_EndOverlay();
    }
    // The markers themselves stay readable until the next Reset clears count.
    s_perf.started = false;
}

int32_t GR_Perf_FrameNumber() { return s_perf.frame; }
double GR_Perf_RealFps() { return s_perf.realFps; }
int32_t GR_Perf_ShownFps() { return s_perf.shownFps; }
int32_t GR_Perf_MarkerCount() { return s_perf.count; }
// Marker i, its times counted from the frame start.
bool GR_Perf_GetMarker(int32_t i, const char** name, uint32_t* colour, int64_t* start, int64_t* end)
{
    // On false the output arguments are left untouched.
    if (i < 0 || i >= s_perf.count)
        return false;
    const Marker& m = s_perf.markers[i];
    *name = m.name;
    *colour = m.colour;
    *start = m.start - s_perf.frameStart;
    *end = m.end - s_perf.frameStart;
    return true;
}

// The overlay's drawing state: GPU state pushed, screen-pixel matrices, no depth, cull, light, fog.
void GR_Perf_BeginOverlay()
{
    GPUState_Push();
    s_perf.zTest = GPUState_GetState(kRSZTest);
    s_perf.cull = GPUState_GetState(kRSCullMode);
    s_perf.lighting = GPUState_GetState(kRSLighting);
    s_perf.fog = GPUState_GetState(kRSFogEnable);
    // At least 1, as both are divided by below.
    const int32_t w = std::max(g_GRDevice.renderWidth, 1), h = std::max(g_GRDevice.renderHeight, 1);
    GR_D3D_GetMatrix(kMatrixProjection, s_perf.projection);
    GR_D3D_GetMatrix(kMatrixView, s_perf.view);
    GR_D3D_GetMatrix(kMatrixWorld, s_perf.world);
    s_perf.projectionState = g_GRProjection;
    float world[16], view[16], projection[16];
    Matrix_Identity(world);
    Matrix_Identity(view);
    // Moves the origin from the centre of the view to the top left corner: at width 1280, x 0
    // lands at -640, give or take a tiny fraction of a pixel.
    view[12] = -float(w / 2) - 1.0f / float(w);
    view[13] = -float(h / 2) + 1.0f / float(h);
    // Puts the overlay's small z values, 0 to 0.7, well inside the 1 to 32000 depth range.
    view[14] = 16000;
    // The negative height makes y grow downwards, as the text and panel coordinates expect.
    Matrix_BuildOrtho(projection, float(w), -float(h), 1, 32000);
    GR_D3D_SetMatrices(world, view, projection);
    g_GRProjection.isOrtho = true;
    g_GRProjection.znear = 1;
    g_GRProjection.zfar = 32000;
    GPUState_SetState(kRSCullMode, 0);
    GPUState_SetState(kRSZTest, 0);
    GPUState_SetState(kRSLighting, 0);
    GPUState_SetState(kRSFogEnable, 0);
    GPUState_SetState(kRSBlendEnable, 1);
}

// Undoes GR_Perf_BeginOverlay.
void GR_Perf_EndOverlay()
{
    // Must come first: vertices still waiting in the batch have to be drawn with the overlay's
    // state and matrices, not the restored ones.
    VertexBatch_Flush();
    GPUState_SetState(kRSCullMode, s_perf.cull);
    GPUState_SetState(kRSZTest, s_perf.zTest);
    GPUState_SetState(kRSLighting, s_perf.lighting);
    GPUState_SetState(kRSFogEnable, s_perf.fog);
    GPUState_SetState(kRSBlendEnable, 1);
    GR_D3D_SetMatrices(s_perf.world, s_perf.view, s_perf.projection);
    g_GRProjection = s_perf.projectionState;
    GPUState_Pop();
}

// The overlay mouse in room (or view 0 port) units; clicks feed the tap sequences and the menu.
void GR_Perf_UpdateOverlayInput()
{
    int32_t x = 0, y = 0;
    const bool clicked = s_hooks && s_hooks->mouse && s_hooks->mouse(&x, &y);
    const int32_t rw = std::max(g_GRDevice.renderWidth, 1), rh = std::max(g_GRDevice.renderHeight, 1);
    int32_t pw = rw, ph = rh;
    // A hook that reports no room may have changed the sizes, so they are set back to the render
    // size.
    if (s_hooks && s_hooks->roomSize && !s_hooks->roomSize(&pw, &ph))
        pw = rw, ph = rh;
    // Scaled in 64 bits so the product cannot overflow. With a render width of 1280 and a room 640
    // wide, x 1000 becomes 500.
    s_perf.mouseX = int32_t(int64_t(pw) * x / rw);
    s_perf.mouseY = int32_t(int64_t(ph) * y / rh);
    if (!clicked)
        return;
    const int32_t w = int32_t(ScreenWidth()), mx = s_perf.mouseX, my = s_perf.mouseY;
    if (!(g_PerfOverlayFlags & kPerfPanel)) {
        if (GR_Perf_OverlayButtonHit(&s_perf.tapProgress, kOpenPanel, 7))
            g_PerfOverlayFlags |= kPerfPanel;
        return;
    }
    // Tested before the menu sequence, so a tap on CLOSE never counts as a step. Timing and audio
    // flags keep their values when the panel closes.
    if (mx > w - 80 && mx < w - 16 && my >= 81 && my <= 95) {
        g_PerfOverlayFlags &= ~(kPerfPanel | kPerfMenu);
        return;
    }
    if (!(g_PerfOverlayFlags & kPerfMenu)) {
        if (GR_Perf_OverlayButtonHit(&s_perf.tapProgress, kOpenMenu, 8))
            g_PerfOverlayFlags |= kPerfMenu;
    } else if (mx >= 11 && mx <= 73) {
        if (my >= 11 && my <= 25)
            g_PerfOverlayFlags ^= kPerfTiming;
        else if (my >= 31 && my <= 45)
            g_PerfOverlayFlags ^= kPerfAudio;
    }
}

void GR_Perf_SetOverlayMouse(int32_t x, int32_t y)
{
    s_perf.mouseX = x;
    s_perf.mouseY = y;
}

// One tap of a sequence on the 10 x 10 grid.
bool GR_Perf_OverlayButtonHit(int32_t* progress, const uint32_t* sequence, int32_t steps)
{
    const float w = std::max(ScreenWidth(), 1.0f), h = std::max(float(GR_Window_GetScreenHeight()), 1.0f);
    // A position of 1200 on a width of 1280 gives column 9. A position equal to the width gives 10
    // and is refused without losing progress.
    const int32_t gx = int32_t(float(s_perf.mouseX) / w * 10), gy = int32_t(float(s_perf.mouseY) / h * 10);
    if (gx < 0 || gx > 9 || gy < 0 || gy > 9)
        return false;
    const uint32_t step = sequence[std::clamp(*progress, 0, steps - 1)];
    const int32_t column = int32_t(step & 255), row = int32_t((step >> 8) & 255), tolerance = int32_t((step >> 16) & 255);
    // With tolerance 1, a step at column 9, row 0 accepts columns 8 and 9 and rows 0 and 1. A tap
    // elsewhere on the grid restarts the sequence and is not itself tried as a first step.
    if (std::abs(gx - column) <= tolerance && std::abs(gy - row) <= tolerance) {
        if (++*progress >= steps) {
            *progress = 0;
            return true;
        }
        return false;
    }
    *progress = 0;
    return false;
}

// ---- Debug text ----

// The sheet's texture, made once.
int32_t GR_Debug_FontTexture()
{
    if (s_perf.debugTexture < 0) {
        // The built-in table is installed only when the present one has no glyph sheet, so a table
        // that supplies one is kept.
        if (!Resources_GetData(kResourceGlyphSheet))
            Resources_SetTable(Resources_BuiltinTable());
        s_perf.debugImage = Resources_LoadImage(kResourceGlyphSheet);
        // After a failed load the id stays -1, so the next call tries again.
        if (s_perf.debugImage)
            s_perf.debugTexture = GR_Texture_AddExisting(s_perf.debugImage, 256, 128);
    }
    return s_perf.debugTexture;
}

const uint8_t* GR_Debug_GlyphTable() { return s_glyphs.records; }

// Drops the sheet's texture.
void GR_Debug_FreeFont()
{
    if (s_perf.debugTexture >= 0)
        GR_Texture_Free(s_perf.debugTexture);
    // Back to -1 so that a later print makes the texture anew.
    s_perf.debugTexture = -1;
    s_perf.debugImage = nullptr;
}

// The height of '@' plus 2.
int32_t GR_Debug_LineHeight() { return Glyph('@')[3] + 2; }

int32_t GR_Debug_Print(uint32_t colour, float x, float y, const char* format, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, format);
    Format(buf, format, args);
    va_end(args);
    return GR_Debug_DrawText(colour, buf, -1, x, y, 1, 1);
}

// Centred in width.
int32_t GR_Debug_PrintAligned(uint32_t colour, float y, float width, const char* format, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, format);
    Format(buf, format, args);
    va_end(args);
    // The width is measured first. For "CLOSE", 60 wide, in a width of 640, x is 290.5, which
    // DrawText cuts to 290.
    const float x = (width + 1 - float(GR_Debug_TextWidth(buf, -1))) / 2;
    return GR_Debug_DrawText(colour, buf, -1, x, y, 1, 1);
}

// Four outline copies, then the text.
int32_t GR_Debug_PrintOutlined(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, format);
    Format(buf, format, args);
    va_end(args);
    // The bits of i choose the four diagonal offsets of one pixel. The text goes last to lie on
    // top, and the 2 added to the result covers the outline on both sides.
    for (int i = 0; i < 4; ++i)
        GR_Debug_DrawText(outline, buf, -1, x + ((i & 1) ? 1.0f : -1.0f), y + ((i & 2) ? 1.0f : -1.0f), 1, 1);
    return GR_Debug_DrawText(colour, buf, -1, x, y, 1, 1) + 2;
}

// Quads of the debug glyphs from (trunc x, trunc y); tabs to multiples of 64; the width drawn.
int32_t GR_Debug_DrawText(uint32_t colour, const char* text, int32_t maxChars, float x, float y, float xscale,
                          float yscale)
{
    const int32_t len = int32_t(std::strlen(text ? text : ""));
    // A negative maxChars means the whole text; a null text counts as empty and draws nothing.
    const int32_t n = maxChars < 0 ? len : std::min(len, maxChars);
    float pen = std::trunc(x);
    const float top = std::trunc(y);
    Texture* tex = GR_Texture_GetTexture(GR_Debug_FontTexture());
    // Reserved in runs the batch can hold; unused vertices go back.
    for (int32_t at = 0; at < n;) {
        const int32_t run = std::min(n - at, 1024);
        auto* v = static_cast<V24*>(VertexBatch_Alloc(4, tex, 24, 6 * run));
        if (!v)
            break;
        int32_t used = 0;
        for (int32_t i = 0; i < run; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[at + i]);
            if (c == '\t') {
                // Tab stops are absolute screen positions, not relative to x: a pen at 70 goes to
                // 128, while one already at 64 stays there.
                pen = std::trunc((pen + 63) / 64) * 64;
                continue;
            }
            // Newlines and bytes above 136 are skipped without moving the pen, so a text always
            // stays on one line.
            if (c < kDebugFirstChar || c > kDebugLastChar)
                continue;
            const uint8_t* g = Glyph(c);
            const float gw = float(g[2]) * xscale;
            if (c != ' ') {
                const float x0 = pen, x1 = pen + gw, y0 = top, y1 = top + float(g[3]) * yscale;
                const float u0 = float(g[0]) / 256, v0 = float(g[1]) / 128;
                const float u1 = float(g[0] + g[2]) / 256, v1 = float(g[1] + g[3]) / 128;
                V24* q = v + 6 * used++;
                q[0] = V24{x0, y0, 0.7f, colour, u0, v0};
                q[1] = V24{x1, y0, 0.7f, colour, u1, v0};
                q[2] = V24{x1, y1, 0.7f, colour, u1, v1};
                q[3] = q[2];
                q[4] = V24{x0, y1, 0.7f, colour, u0, v1};
                q[5] = q[0];
            }
            pen += gw;
        }
        // Spaces, tabs and skipped characters used no quad. For "a b", 18 vertices were reserved
        // and 12 written, so 6 go back before the next run is reserved.
        VertexBatch_Unreserve(6 * (run - used));
        at += run;
    }
    // Measured from the uncut x: one letter at 10.5 ends at 22 and returns 11.
    return int32_t(pen - x);
}

// Sum of the glyph widths.
int32_t GR_Debug_TextWidth(const char* text, int32_t maxChars)
{
    int32_t w = 0;
    for (int32_t i = 0; text && text[i] && (maxChars < 0 || i < maxChars); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Widths are unscaled, and a tab adds nothing here.
        if (c >= kDebugFirstChar && c <= kDebugLastChar)
            w += Glyph(c)[2];
    }
    return w;
}

// An untextured rectangle (triangle strip).
void GR_Debug_FillRect(uint32_t colour, float x, float y, float w, float h)
{
    auto* v = static_cast<V24*>(VertexBatch_Alloc(5, nullptr, 24, 4));
    if (!v)
        return;
    // Strip order as in the overlay's band: bottom left, top left, bottom right, top right.
    v[0] = V24{x, y + h, 0, colour, 0, 0};
    v[1] = V24{x, y, 0, colour, 0, 0};
    v[2] = V24{x + w, y + h, 0, colour, 0, 0};
    v[3] = V24{x + w, y, 0, colour, 0, 0};
}
