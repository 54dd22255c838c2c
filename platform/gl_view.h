// platform/gl_view.h: the OpenGL view of the game window: the render size read from the window
// each frame, the begin and end of a frame's rendering (viewport, clears, the splash drawn
// letter-boxed, the buffer presented), the off-screen render target kept at the render size,
// and the splash image (a PNG file or PNG bytes).
#pragma once
#include <cstddef>
#include <cstdint>

// Clear colour and depth at the next begin (after a resize, say).
void GLView_RequireClear();
// Prepares a frame: viewport and scissor over the back buffer, the pending clear, and with
// drawSplash the splash drawn over a black clear.
void GLView_BeginRender(bool drawSplash);
// Ends a frame: with flip the viewport and scissor cover the back buffer again; the frame is
// presented in any case.
void GLView_EndRender(bool flip);
// Clears colour (opaque black) and depth.
void GLView_Clear();
// The render (back buffer) size read by the last begin.
void GLView_GetRenderSize(int* width, int* height);
// Replaces the splash by a PNG image held in memory, or read from a file; false (no splash)
// when the bytes are no readable PNG.
bool GLView_SetSplashData(const uint8_t* data, size_t size);
bool GLView_SetSplashFile(const char* path);
// Whether a splash image is loaded.
bool GLView_HasSplash();
// Deletes the splash texture (before the context goes).
void GLView_Free();
// The engine's render-target stack, pushed when a frame begins and popped (the window
// framebuffer bound again) when it ends; the engine installs both (null: none).
void GLView_SetRenderTargetHooks(void (*beginRender)(), void (*endRender)());
// Called at the end of every begin, which sets depth test, depth writes, blending and the scissor
// test on GL itself (and, with the splash pass, binds and unbinds a texture): the engine's
// render-state and texture records learn that GL no longer holds what they applied (null: none).
void GLView_SetStateChangedHook(void (*stateChanged)());
