// platform/gl_utility.h: small OpenGL helpers of the view: turning pixel bytes into a texture
// (the splash), and the off-screen render target (a colour texture with a depth-stencil buffer
// behind a framebuffer) the view keeps at its render size.
#pragma once
#include <cstdint>

// A texture made by the loader.
struct GLTextureRecord {
    int32_t width = 0, height = 0;
    uint32_t name = 0;
};

// Uploads width x height pixels of bpp bytes each (1 luminance, 2 luminance-alpha, 3 RGB, 4
// RGBA, any other value read as RGB) as a new 4-component texture with linear filters, bound
// when done; fills the record. True.
bool GLUtility_LoadTextureData(const uint8_t* pixels, int32_t width, int32_t height, int32_t bpp,
                               GLTextureRecord* record);

// The off-screen target: colour texture, depth-stencil renderbuffer, framebuffer.
struct GLRenderTarget {
    double width = 0, height = 0;
    uint32_t textureName = 0, depthTextureName = 0, renderBuffer = 0;
    bool ok = false;  // the framebuffer is complete
};
// Makes the GL objects at the size; false (with the status printed) when the framebuffer is
// not complete. The window's framebuffer is bound again afterwards.
bool GLRenderTarget_Create(GLRenderTarget* target, double width, double height);
// Deletes the three GL objects.
void GLRenderTarget_Free(GLRenderTarget* target);
