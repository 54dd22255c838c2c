// platform/gl_functions.h: the OpenGL entry points the engine draws with, as a table of plain
// function pointers with plain types (no GL header needed to use it). The platform fills it
// with the context's real functions; tests may hand the engine a table of their own (a call
// counter, say). Constants the engine passes are OpenGL's own numbers, named here.
#pragma once
#include <cstdint>

struct PlatformGL {
    const uint8_t* (*GetString)(uint32_t name);
    void (*GetIntegerv)(uint32_t name, int32_t* values);
    void (*GetFloatv)(uint32_t name, float* values);
    void (*GetBooleanv)(uint32_t name, uint8_t* values);
    uint32_t (*GetError)();
    void (*Enable)(uint32_t capability);
    void (*Disable)(uint32_t capability);
    void (*Viewport)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*Scissor)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*ClearColor)(float red, float green, float blue, float alpha);
    void (*ClearDepth)(double depth);
    void (*ClearStencil)(int32_t stencil);
    void (*Clear)(uint32_t mask);
    void (*ColorMask)(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    void (*DepthMask)(uint8_t on);
    void (*StencilMask)(uint32_t mask);
    void (*DepthRange)(double nearValue, double farValue);
    void (*DepthFunc)(uint32_t function);
    void (*TexParameterf)(uint32_t target, uint32_t name, float value);
    void (*DrawBuffer)(uint32_t buffer);
    void (*Finish)();
    void (*ReadPixels)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format, uint32_t type,
                       void* pixels);
};

// OpenGL's numbers for what the engine asks of it.
namespace gl {
constexpr uint32_t kDepthBufferBit = 0x100, kStencilBufferBit = 0x400, kColorBufferBit = 0x4000;
constexpr uint32_t kVendor = 0x1F00, kRenderer = 0x1F01, kVersion = 0x1F02, kExtensions = 0x1F03;
constexpr uint32_t kShadingLanguageVersion = 0x8B8C;
constexpr uint32_t kMaxTextureSize = 0x0D33, kColorWritemask = 0x0C23, kViewport = 0x0BA2;
constexpr uint32_t kScissorTest = 0x0C11, kBlend = 0x0BE2, kCullFace = 0x0B44, kStencilTest = 0x0B90;
constexpr uint32_t kDither = 0x0BD0, kDepthTest = 0x0B71, kLequal = 0x0203;
constexpr uint32_t kTexture2D = 0x0DE1, kTextureMaxAnisotropy = 0x84FE, kMaxTextureMaxAnisotropy = 0x84FF;
constexpr uint32_t kBack = 0x0405, kRgba = 0x1908, kUnsignedByte = 0x1401, kNoError = 0;
}  // namespace gl

// The table of the current context's functions (every entry set; usable once a context is
// current, see platform/window.h).
const PlatformGL* Platform_GL();
