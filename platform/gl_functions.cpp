// platform/gl_functions.cpp: the table of OpenGL 2.1 entry points, filled from the system's GL
// library (each entry adapts the GL types to the table's plain ones).
#include "platform/gl_functions.h"

// Has to stand before both GL headers: it makes them declare the functions added after the early
// GL versions, such as glCreateShader, which the entries below call by name. Without it those
// calls have no declaration and don't compile. The names are bound when the program is linked and
// loaded, so nothing is looked up at run time.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {
// The entries are matched to the table's members by position alone. Keep both in the same order:
// two neighbours of one signature, such as glEnable and glDisable, would still compile when
// swapped. The lambdas capture nothing, so each converts to a plain function pointer. They check
// nothing themselves: a GL context must be current on the calling thread, and errors wait in
// glGetError. The glShaderSource entry passes one string with no length, so its text must end in a
// NUL.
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
    [](uint32_t s, uint32_t d) { glBlendFunc(s, d); },
    [](uint32_t m) { glFrontFace(m); },
    [](uint32_t f, uint32_t df, uint32_t p) { glStencilOp(f, df, p); },
    [](uint32_t f, int32_t r, uint32_t m) { glStencilFunc(f, r, m); },
    [](uint32_t stage) -> uint32_t { return glCreateShader(stage); },
    [](uint32_t s, const char* text) { glShaderSource(s, 1, &text, nullptr); },
    [](uint32_t s) { glCompileShader(s); },
    [](uint32_t s, uint32_t n, int32_t* v) { glGetShaderiv(s, n, v); },
    [](uint32_t s, int32_t n, int32_t* len, char* log) { glGetShaderInfoLog(s, n, len, log); },
    [](uint32_t s) { glDeleteShader(s); },
    []() -> uint32_t { return glCreateProgram(); },
    [](uint32_t p, uint32_t s) { glAttachShader(p, s); },
    [](uint32_t p) { glLinkProgram(p); },
    [](uint32_t p, uint32_t n, int32_t* v) { glGetProgramiv(p, n, v); },
    [](uint32_t p, int32_t n, int32_t* len, char* log) { glGetProgramInfoLog(p, n, len, log); },
    [](uint32_t p) { glDeleteProgram(p); },
    [](uint32_t p) { glUseProgram(p); },
    [](uint32_t p, const char* n) -> int32_t { return glGetAttribLocation(p, n); },
    [](uint32_t p, const char* n) -> int32_t { return glGetUniformLocation(p, n); },
    [](uint32_t p, uint32_t i, int32_t n, int32_t* len, int32_t* size, uint32_t* type, char* name) {
        // n is the room in name, its final NUL included, and len may be null. size counts array
        // elements, not bytes: a fully used "vec4 c[3]" reports size 3 and is listed once, as
        // "c[0]".
        glGetActiveUniform(p, i, n, len, size, type, name);
    },
    [](int32_t l, int32_t c, int32_t n, const int32_t* v) {
        // c is the number of components and n the number of array elements, so v must hold c * n
        // values: c = 3 with n = 2 reads 6. Any c other than 1 to 3 is sent as four components.
        // Sampler uniforms are set through this entry, with c = 1 and the texture unit as the
        // value.
        switch (c) {
        case 1: glUniform1iv(l, n, v); break;
        case 2: glUniform2iv(l, n, v); break;
        case 3: glUniform3iv(l, n, v); break;
        default: glUniform4iv(l, n, v); break;
        }
    },
    [](int32_t l, int32_t c, int32_t n, const float* v) {
        // The same choice for floats. The component count has to fit the uniform's type in the
        // shader, or GL records GL_INVALID_OPERATION and leaves the value as it was. A location of
        // -1, as returned for an unknown name, is silently ignored.
        switch (c) {
        case 1: glUniform1fv(l, n, v); break;
        case 2: glUniform2fv(l, n, v); break;
        case 3: glUniform3fv(l, n, v); break;
        default: glUniform4fv(l, n, v); break;
        }
    },
    [](int32_t l, int32_t d, int32_t n, const float* v) {
        // d is the side of a square matrix, and anything but 2 or 3 is sent as 4x4; v holds d * d
        // * n floats, so d = 3 with n = 2 reads 18. GL_FALSE means no transposing: the values are
        // taken column by column, which puts a 4x4 matrix's translation in v[12] to v[14].
        switch (d) {
        case 2: glUniformMatrix2fv(l, n, GL_FALSE, v); break;
        case 3: glUniformMatrix3fv(l, n, GL_FALSE, v); break;
        default: glUniformMatrix4fv(l, n, GL_FALSE, v); break;
        }
    },
    [](uint32_t i) { glEnableVertexAttribArray(i); },
    [](uint32_t i) { glDisableVertexAttribArray(i); },
    [](uint32_t i, int32_t c, uint32_t t, uint8_t n, int32_t s, const void* p) { glVertexAttribPointer(i, c, t, n, s, p); },
    [](uint32_t m, int32_t f, int32_t n) { glDrawArrays(m, f, n); },
    [](uint32_t u) { glActiveTexture(u); },
    [](int32_t n, uint32_t* t) { glGenTextures(n, t); },
    [](int32_t n, const uint32_t* t) { glDeleteTextures(n, t); },
    [](uint32_t t, uint32_t n) { glBindTexture(t, n); },
    [](uint32_t t, int32_t l, int32_t i, int32_t w, int32_t h, uint32_t f, uint32_t ty, const void* p) {
        // The fixed 0 is the border width. i is the format GL stores, while f and ty describe the
        // caller's pixels. With no unpack buffer bound, a null p reserves the level without
        // filling it, as a render target needs.
        glTexImage2D(t, l, i, w, h, 0, f, ty, p);
    },
    [](uint32_t t, uint32_t n, int32_t v) { glTexParameteri(t, n, v); },
    [](int32_t n, uint32_t* f) { glGenFramebuffers(n, f); },
    [](int32_t n, const uint32_t* f) { glDeleteFramebuffers(n, f); },
    [](uint32_t t, uint32_t f) { glBindFramebuffer(t, f); },
    [](uint32_t t, uint32_t a, uint32_t tt, uint32_t tex, int32_t l) { glFramebufferTexture2D(t, a, tt, tex, l); },
    [](int32_t n, uint32_t* r) { glGenRenderbuffers(n, r); },
    [](int32_t n, const uint32_t* r) { glDeleteRenderbuffers(n, r); },
    [](uint32_t t, uint32_t r) { glBindRenderbuffer(t, r); },
    [](uint32_t t, uint32_t f, int32_t w, int32_t h) { glRenderbufferStorage(t, f, w, h); },
    [](uint32_t t, uint32_t a, uint32_t rt, uint32_t r) { glFramebufferRenderbuffer(t, a, rt, r); },
    [](uint32_t t) -> uint32_t { return glCheckFramebufferStatus(t); },
    [](int32_t n, const uint32_t* b) { glDrawBuffers(n, b); },
    [](uint32_t t, int32_t l, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t f, uint32_t ty, const void* p) {
        // Overwrites a rectangle of a level that already has storage, so glTexImage2D must have
        // run for it first; a rectangle reaching outside the level is an error. Rows follow the
        // unpack alignment set through glPixelStorei, 4 by default: three RGB byte pixels take 9
        // bytes, but the next row starts at 12.
        glTexSubImage2D(t, l, x, y, w, h, f, ty, p);
    },
    [](uint32_t n, int32_t v) { glPixelStorei(n, v); },
    []() { glFlush(); },
    [](int32_t n, uint32_t* b) { glGenBuffers(n, b); },
    [](int32_t n, const uint32_t* b) { glDeleteBuffers(n, b); },
    [](uint32_t t, uint32_t b) { glBindBuffer(t, b); },
    [](uint32_t t, intptr_t n, const void* d, uint32_t u) { glBufferData(t, n, d, u); },
    [](int32_t n, uint32_t* q) { glGenQueries(n, q); },
    [](int32_t n, const uint32_t* q) { glDeleteQueries(n, q); },
    [](uint32_t t, uint32_t q) { glBeginQuery(t, q); },
    [](uint32_t t) { glEndQuery(t); },
    [](uint32_t q, uint32_t n, uint32_t* v) { glGetQueryObjectuiv(q, n, v); },
};
}  // namespace

// The system GL's table.
const PlatformGL* Platform_GL() { return &kTable; }
