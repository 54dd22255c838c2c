// input/io_draw.cpp: the shown virtual buttons drawn over the finished frame, as opaque white
// rectangles in the window-sized overlay.
#include "input/io_state.h"

#include "graphics/graphics_device.h"
#include "graphics/perf.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

namespace {
struct ButtonVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
}  // namespace

// Draws the shown virtual buttons (nothing when none is shown or no frame is drawn).
void IO_DrawVirtualButtons()
{
    if (!g_GRDevice.ready)
        return;
    const IoVirtualButton* buttons = IO_VirtualButtons();
    int32_t shown = 0;
    for (int32_t i = 0; buttons && i < kIoVirtualButtons; i++)
        shown += (buttons[i].flags & 2) ? 1 : 0;
    if (shown == 0)
        return;
    int32_t gw = -1, gh = -1, ox = 0, oy = 0;
    if (g_IoHooks.guiSize)
        g_IoHooks.guiSize(&gw, &gh);
    GR_Window_GetLetterbox(&ox, &oy);
    float xy[kIoVirtualButtons * 12];
    const int32_t n = IO_VirtualButtonTriangles(xy, kIoVirtualButtons * 6, g_GRDevice.renderWidth,
                                                g_GRDevice.renderHeight, ox, oy, gw, gh);
    if (n == 0)
        return;
    GR_Perf_BeginOverlay();
    if (auto* v = static_cast<ButtonVertex*>(VertexBatch_Alloc(4, nullptr, 24, n)))
        for (int32_t i = 0; i < n; i++)
            v[i] = ButtonVertex{xy[2 * i], xy[2 * i + 1], 0.5f, 0xFFFFFFFFu, 0, 0};
    GR_Perf_EndOverlay();
}
