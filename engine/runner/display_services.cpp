// runner/display_services.cpp: the display seam and its headless defaults.
#include "runner/display_services.h"

namespace {
int32_t s_screenWidth = 640;
int32_t s_screenHeight = 480;

// Headless refresh rate.
double HeadlessRefreshRate() { return 60.0; }
// Nothing to begin.
void HeadlessBeginFrame() {}
// Nothing to present.
void HeadlessEndFrame(bool, int32_t) {}
// Nothing is presented, so nothing waits for the display.
bool HeadlessSwapWaits() { return false; }
// The remembered render size.
void HeadlessGetScreenSize(int32_t* w, int32_t* h)
{
    *w = s_screenWidth;
    *h = s_screenHeight;
}
// Remembers a render size.
void HeadlessSetScreenSize(int32_t w, int32_t h)
{
    s_screenWidth = w;
    s_screenHeight = h;
}
// A display large enough for any render size.
void HeadlessGetDisplaySize(int32_t* w, int32_t* h)
{
    *w = 16384;
    *h = 16384;
}

int32_t s_surface = -1;
// A surface record without pixels (one at a time: the application surface).
int32_t HeadlessCreateSurface(int32_t, int32_t) { return s_surface = 1; }
// Whether the surface record exists.
bool HeadlessSurfaceExists(int32_t surface) { return surface >= 0 && surface == s_surface; }
// Nothing to resize.
void HeadlessResizeSurface(int32_t, int32_t, int32_t) {}
// Forgets the surface record.
void HeadlessFreeSurface(int32_t surface)
{
    if (surface == s_surface)
        s_surface = -1;
}

const DisplayServices kHeadless{HeadlessRefreshRate,   HeadlessBeginFrame,     HeadlessEndFrame,
                                HeadlessSwapWaits,     HeadlessGetScreenSize,  HeadlessSetScreenSize,
                                HeadlessGetDisplaySize, HeadlessCreateSurface, HeadlessSurfaceExists,
                                HeadlessResizeSurface, HeadlessFreeSurface};
DisplayServices s_services = kHeadless;
}  // namespace

// Installs a table, filling its gaps with the headless entries.
void Display_SetServices(const DisplayServices* services)
{
    s_services = services ? *services : kHeadless;
    if (!s_services.refreshRate)
        s_services.refreshRate = kHeadless.refreshRate;
    if (!s_services.beginFrame)
        s_services.beginFrame = kHeadless.beginFrame;
    if (!s_services.endFrame)
        s_services.endFrame = kHeadless.endFrame;
    if (!s_services.swapWaits)
        s_services.swapWaits = kHeadless.swapWaits;
    if (!s_services.getScreenSize)
        s_services.getScreenSize = kHeadless.getScreenSize;
    if (!s_services.setScreenSize)
        s_services.setScreenSize = kHeadless.setScreenSize;
    if (!s_services.getDisplaySize)
        s_services.getDisplaySize = kHeadless.getDisplaySize;
    if (!s_services.createSurface || !s_services.surfaceExists || !s_services.resizeSurface ||
        !s_services.freeSurface) {
        s_services.createSurface = kHeadless.createSurface;
        s_services.surfaceExists = kHeadless.surfaceExists;
        s_services.resizeSurface = kHeadless.resizeSurface;
        s_services.freeSurface = kHeadless.freeSurface;
    }
}

// The table in force.
const DisplayServices& Display_Services() { return s_services; }
