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

const DisplayServices kHeadless{HeadlessRefreshRate,   HeadlessBeginFrame,    HeadlessEndFrame,
                                HeadlessGetScreenSize, HeadlessSetScreenSize, HeadlessGetDisplaySize};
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
    if (!s_services.getScreenSize)
        s_services.getScreenSize = kHeadless.getScreenSize;
    if (!s_services.setScreenSize)
        s_services.setScreenSize = kHeadless.setScreenSize;
    if (!s_services.getDisplaySize)
        s_services.getDisplaySize = kHeadless.getDisplaySize;
}

// The table in force.
const DisplayServices& Display_Services() { return s_services; }
