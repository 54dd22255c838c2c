// platform/gl_functions.cpp: the table of OpenGL 2.1 entry points, filled from the system's GL
// library (each entry adapts the GL types to the table's plain ones).
#include "platform/gl_functions.h"

#include <GL/gl.h>

namespace {
const PlatformGL kTable{
    [](uint32_t name) -> const uint8_t* { return glGetString(name); },
    [](uint32_t name, int32_t* v) { glGetIntegerv(name, v); },
    [](uint32_t name, float* v) { glGetFloatv(name, v); },
    [](uint32_t name, uint8_t* v) { glGetBooleanv(name, v); },
    []() -> uint32_t { return glGetError(); },
    [](uint32_t c) { glEnable(c); },
    [](uint32_t c) { glDisable(c); },
    [](int32_t x, int32_t y, int32_t w, int32_t h) { glViewport(x, y, w, h); },
    [](int32_t x, int32_t y, int32_t w, int32_t h) { glScissor(x, y, w, h); },
    [](float r, float g, float b, float a) { glClearColor(r, g, b, a); },
    [](double d) { glClearDepth(d); },
    [](int32_t s) { glClearStencil(s); },
    [](uint32_t m) { glClear(m); },
    [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColorMask(r, g, b, a); },
    [](uint8_t on) { glDepthMask(on); },
    [](uint32_t m) { glStencilMask(m); },
    [](double n, double f) { glDepthRange(n, f); },
    [](uint32_t f) { glDepthFunc(f); },
    [](uint32_t t, uint32_t n, float v) { glTexParameterf(t, n, v); },
    [](uint32_t b) { glDrawBuffer(b); },
    []() { glFinish(); },
    [](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t f, uint32_t t, void* p) { glReadPixels(x, y, w, h, f, t, p); },
};
}  // namespace

// The system GL's table.
const PlatformGL* Platform_GL() { return &kTable; }
