// platform/gl_view.cpp: the OpenGL view: frame bracketing, presenting and the splash.
#include "platform/gl_view.h"

#include "platform/gl_utility.h"
#include "platform/window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {
bool s_requiresClear = true;
int s_renderWidth = 0, s_renderHeight = 0;
GLuint s_splash = 0;
int s_splashWidth = 0, s_splashHeight = 0;
GLRenderTarget s_target;  // the view's off-screen target; the engine draws to the window itself
void (*s_targetBegin)() = nullptr;
void (*s_targetEnd)() = nullptr;
void (*s_stateChanged)() = nullptr;

// Reads the back buffer size into the render size.
void ReadRenderSize() { Platform_Window_GetDrawableSize(&s_renderWidth, &s_renderHeight); }

// Draws the splash centred and scaled to fit, keeping its aspect ratio (fixed-function path).
void DrawSplashProportional()
{
    if (!s_splash || s_splashWidth <= 0 || s_splashHeight <= 0 || s_renderWidth <= 0 || s_renderHeight <= 0)
        return;
    const double w = s_renderWidth, h = s_renderHeight;
    double x0 = 0, y0 = 0, x1 = w, y1 = h;
    const double imageAspect = double(s_splashWidth) / s_splashHeight, viewAspect = w / h;
    if (imageAspect < viewAspect) {  // relatively taller: full height, inset horizontally
        const double scaled = h * imageAspect;
        x0 = (w - scaled) / 2;
        x1 = x0 + scaled;
    } else if (imageAspect > viewAspect) {  // relatively wider: full width, inset vertically
        const double scaled = w / imageAspect;
        y0 = (h - scaled) / 2;
        y1 = y0 + scaled;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s_splash);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);  // y down: the image's first row at the top
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2d(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2d(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2d(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2d(x0, y1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Replaces the splash texture by RGBA pixels.
void UploadSplash(const std::vector<uint8_t>& rgba, int w, int h)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    if (s_splash)
        glDeleteTextures(1, &s_splash);
    GLTextureRecord record;
    GLUtility_LoadTextureData(rgba.data(), w, h, 4, &record);
    glBindTexture(GL_TEXTURE_2D, 0);
    s_splash = record.name;
    s_splashWidth = record.width;
    s_splashHeight = record.height;
}

// Keeps the render target at the render size (made again only when the size changes).
void KeepRenderTarget()
{
    if (s_target.textureName && s_target.width == s_renderWidth && s_target.height == s_renderHeight)
        return;
    if (s_target.textureName)
        GLRenderTarget_Free(&s_target);
    if (s_renderWidth > 0 && s_renderHeight > 0)
        GLRenderTarget_Create(&s_target, s_renderWidth, s_renderHeight);
    s_requiresClear = true;
}
}  // namespace

// A clear at the next begin.
void GLView_RequireClear() { s_requiresClear = true; }

// Begins a frame.
void GLView_BeginRender(bool drawSplash)
{
    if (!Platform_Window_IsOpen())
        return;
    if (s_targetBegin)
        s_targetBegin();
    ReadRenderSize();
    KeepRenderTarget();
    glViewport(0, 0, s_renderWidth, s_renderHeight);
    glScissor(0, 0, s_renderWidth, s_renderHeight);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (s_requiresClear) {
        s_requiresClear = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (drawSplash) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSplashProportional();
    }
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (s_stateChanged)
        s_stateChanged();
}

// Ends a frame and presents it.
void GLView_EndRender(bool flip)
{
    if (!Platform_Window_IsOpen())
        return;
    if (s_targetEnd)
        s_targetEnd();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    if (flip) {
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ReadRenderSize();
        glViewport(0, 0, s_renderWidth, s_renderHeight);
        glScissor(0, 0, s_renderWidth, s_renderHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
    // The frame handed to the driver, not waited for: the swap presents it in order (a window's
    // swap waits for its pixels itself, an offscreen swap presents nothing), so a software
    // rasterizer draws it while the next frame is built. Without the flush an offscreen frame
    // would run on into the next one.
    glFlush();
    Platform_Window_Swap();
}

// Clears to opaque black.
void GLView_Clear()
{
    if (!Platform_Window_IsOpen())
        return;
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The render size.
void GLView_GetRenderSize(int* w, int* h)
{
    *w = s_renderWidth;
    *h = s_renderHeight;
}

// Decodes PNG bytes into the splash.
bool GLView_SetSplashData(const uint8_t* data, size_t size)
{
    if (!Platform_Window_IsOpen() || !data || size == 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    UploadSplash(rgba, int(image.width), int(image.height));
    return true;
}

// Reads a PNG file into the splash.
bool GLView_SetSplashFile(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return GLView_SetSplashData(bytes.data(), bytes.size());
}

// Whether a splash is loaded.
bool GLView_HasSplash() { return s_splash != 0; }

// Frees the splash texture.
void GLView_Free()
{
    if (s_splash && Platform_Window_IsOpen())
        glDeleteTextures(1, &s_splash);
    if (s_target.textureName && Platform_Window_IsOpen())
        GLRenderTarget_Free(&s_target);
    s_target = GLRenderTarget{};
    s_splash = 0;
    s_splashWidth = s_splashHeight = 0;
    s_requiresClear = true;
}

// The engine's render-target hooks.
void GLView_SetRenderTargetHooks(void (*beginRender)(), void (*endRender)())
{
    s_targetBegin = beginRender;
    s_targetEnd = endRender;
}

// The engine's note of the render state a begin sets.
void GLView_SetStateChangedHook(void (*stateChanged)()) { s_stateChanged = stateChanged; }
