// graphics/render_target.h: which framebuffer receives drawing. A stack of 100 entries (entry 0
// the window's framebuffer), pushed when a surface becomes the target or a frame begins, with
// extra colour attachments on slots 1-3, the guarded framebuffer bind and the y direction of
// the current target (+1 the window, -1 a surface).
#pragma once
#include <cstdint>

struct RenderTarget {
    int32_t framebuffer = 0;
    int32_t attachment[4] = {0, 0, 0, 0};
    int32_t width = -1, height = -1;
};

inline constexpr int kRenderTargetStackSize = 100;

// A texture that can be a target: its GL texture, framebuffer (made on first use) and size.
struct GRTargetTexture {
    uint32_t glTexture = 0;
    uint32_t framebuffer = 0;
    uint32_t depthStencil = 0;
    int32_t width = 0, height = 0;
};

// The guarded bind: -1 is logged with the place of the last bind, then bound anyway.
void GL_BindFramebuffer(int32_t name, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Push a copy of the top entry (false when the stack is full).
bool RenderTarget_BeginRender();
bool RenderTarget_Push();
// Drop the top entry without binding.
void RenderTarget_EndRender();
// Back to the entry below (false at the window entry); flushes first.
bool RenderTarget_Pop();
// Makes a framebuffer the top entry's target.
void RenderTarget_Bind(int32_t framebuffer, int32_t width, int32_t height);
// A target texture on colour slot 0-3 (slot 0 makes it the target).
bool RenderTarget_SetSurface(int slot, GRTargetTexture* texture);
// The top entry's draw buffers.
void RenderTarget_ApplyDrawBuffers();
// Makes a target texture's GL texture, framebuffer and packed depth-stencil buffer; false when
// the device is not ready or the framebuffer is incomplete.
bool RenderTarget_CreateTexture(GRTargetTexture* texture, int32_t width, int32_t height);
// Frees a target texture's GL objects.
void RenderTarget_FreeTexture(GRTargetTexture* texture);
// The current target: y direction, framebuffer and size.
int32_t RenderTarget_YDirection();
int32_t RenderTarget_CurrentFramebuffer();
void RenderTarget_CurrentSize(int32_t* width, int32_t* height);
// The top index (0: the window alone).
int32_t RenderTarget_Top();
// Back to the window entry alone, limits to be queried again (the context changed).
void RenderTarget_Reset();
