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

struct Texture;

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
// A render-target texture (graphics/texture.h) on colour slot 0-3 (slot 0 makes it the target);
// it is uploaded first when it lost its GL objects.
bool RenderTarget_SetSurface(int slot, Texture* texture);
// The top entry's draw buffers.
void RenderTarget_ApplyDrawBuffers();
// The current target: y direction, framebuffer and size.
int32_t RenderTarget_YDirection();
// The y direction for a drawing that binds a framebuffer itself (surface copies).
void RenderTarget_SetYDirection(int32_t ydir);
int32_t RenderTarget_CurrentFramebuffer();
void RenderTarget_CurrentSize(int32_t* width, int32_t* height);
// The top index (0: the window alone) and the top entry.
int32_t RenderTarget_Top();
const RenderTarget& RenderTarget_TopEntry();
// Back to the window entry alone, limits to be queried again (the context changed).
void RenderTarget_Reset();
