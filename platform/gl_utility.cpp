// platform/gl_utility.cpp: texture loading and the render target.
#include "platform/gl_utility.h"

// Builds and frees GL objects by direct calls, so a context must be current throughout. The
// texture loader leaves its texture bound, while creating a target ends with the bindings it used
// reset to 0. GLRenderTarget_Free takes what GLRenderTarget_Create filled in, also after a failed
// create. The macro must precede glext.h, which declares the newer functions only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

// Uploads the pixels as a texture.
bool GLUtility_LoadTextureData(const uint8_t* pixels, int32_t width, int32_t height, int32_t bpp,
                               GLTextureRecord* record)
{
    record->width = width;
    record->height = height;
    record->name = 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLenum format = bpp == 1 ? GL_LUMINANCE : bpp == 2 ? GL_LUMINANCE_ALPHA : bpp == 4 ? GL_RGBA : GL_RGB;
    // Rows are tightly packed: 5 RGB pixels are 15 bytes, and the default alignment of 4 would
    // step 16 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL's default minification filter expects mipmaps; with only level 0 uploaded the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    record->name = name;
    return true;
}

// Colour texture, depth-stencil renderbuffer and framebuffer.
bool GLRenderTarget_Create(GLRenderTarget* t, double width, double height)
{
    // Kept even if creation fails, so the view's size check finds a match and does not retry each
    // frame.
    t->width = width;
    t->height = height;
    const GLsizei w = GLsizei(width), h = GLsizei(height);
    glGenTextures(1, &t->textureName);
    glBindTexture(GL_TEXTURE_2D, t->textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &t->depthTextureName);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depthTextureName);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t->renderBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->renderBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->textureName, 0);
    // Checked with colour alone first, so the printed text tells which attachment failed; the
    // second check decides the result.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    t->ok = status == GL_FRAMEBUFFER_COMPLETE;
    if (!t->ok)
        std::printf("Frame buffer error prior to depth generation 0x%04x (%d)\n", status, int(status));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthTextureName);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    t->ok = status == GL_FRAMEBUFFER_COMPLETE;
    if (!t->ok)
        std::printf("Ooops frame buffer Kaput 0x%04x (%d)\n", status, int(status));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // On false the names stay set, and GLRenderTarget_Free must still release them.
    return t->ok;
}

// Deletes the GL objects.
void GLRenderTarget_Free(GLRenderTarget* t)
{
    // GL ignores name 0 in these deletes, so a second call deletes nothing.
    glDeleteFramebuffers(1, &t->renderBuffer);
    glDeleteTextures(1, &t->textureName);
    glDeleteRenderbuffers(1, &t->depthTextureName);
    // A zero textureName is how the view knows no target exists.
    t->renderBuffer = t->textureName = t->depthTextureName = 0;
    t->ok = false;
}
