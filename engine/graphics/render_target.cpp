// graphics/render_target.cpp: the render-target stack and framebuffer binds.
#include "graphics/render_target.h"

#include "graphics/graphics_device.h"
#include "graphics/opaque_draws.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"

#include "core/console.h"
#include "platform/gl_functions.h"

namespace {
// Tracks where drawing goes: a stack of target entries with s_top as its index, beside a separate
// record of the framebuffer and size last bound. A push only copies the top entry, so drawing
// stays on the same target until a surface put on slot 0 rebinds that copy; a pop binds the entry
// below again. Push before setting a surface, or the entry the caller meant to return to is
// overwritten. The first push, pop, bind or surface call fills entry 0 from the window and
// registers TargetQuery with the device.
RenderTarget s_stack[kRenderTargetStackSize];
int32_t s_top = 0;
// These follow binds, not s_top: dropping an entry without binding leaves them describing the old
// target.
int32_t s_currentFramebuffer = 0, s_currentW = -1, s_currentH = -1;
int32_t s_attachLimit = 1;
int32_t s_defaultDrawBuffer = int32_t(gl::kBack);
bool s_limitsKnown = false;
const char* s_bindFile = "";
int s_bindLine = 0;
int32_t s_ydir = 1;

// The drawing target as the device sees it.
void TargetQuery(int32_t* ydir, int32_t* w, int32_t* h)
{
    *ydir = s_ydir;
    // The window's size is asked for afresh, because entry 0 keeps the size read when the limits
    // were queried.
    if (s_currentFramebuffer == 0 || s_currentW < 0) {
        GR_Window_GetDrawableSize(w, h);
        return;
    }
    *w = s_currentW;
    *h = s_currentH;
}

// The limits, once.
void QueryLimits()
{
    if (s_limitsKnown)
        return;
    s_limitsKnown = true;
    s_top = 0;
    int32_t w, h;
    GR_Window_GetDrawableSize(&w, &h);
    s_stack[0] = RenderTarget{0, {0, 0, 0, 0}, w, h};
    s_currentFramebuffer = 0;
    s_currentW = w;
    s_currentH = h;
    s_attachLimit = 1;
    if (g_GRDevice.ready) {
        g_GRDevice.gl->GetIntegerv(gl::kMaxColorAttachments, &s_attachLimit);
        // GL answers for the framebuffer bound at this moment, so the first query belongs while
        // the window's is bound.
        g_GRDevice.gl->GetIntegerv(gl::kDrawBuffer, &s_defaultDrawBuffer);
    }
    if (s_attachLimit < 1)
        s_attachLimit = 1;
    // The attachment array and the draw buffer list hold four elements; a driver reporting 8 is
    // cut to 4, leaving slots 1 to 3 as extras.
    if (s_attachLimit > 4)
        s_attachLimit = 4;
    GR_SetTargetQuery(TargetQuery);
}

// Detaches the extra colour slots of an entry.
void DetachExtras(RenderTarget& e)
{
    // Works on whichever framebuffer is bound, so callers run it before binding the next one.
    for (int slot = 1; slot < s_attachLimit; slot++)
        if (e.attachment[slot] != 0) {
            if (g_GRDevice.ready)
                g_GRDevice.gl->FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0 + uint32_t(slot),
                                                    gl::kTexture2D, 0, 0);
            e.attachment[slot] = 0;
        }
}
}  // namespace

// The guarded bind.
void GL_BindFramebuffer(int32_t name, const char* file, int line)
{
    OpaqueDraws_Flush();  // the held draws go to the target bound now
    if (name == -1)
        g_OutputConsole->Output("File: %s\n, Line: %d\n\n", s_bindFile, s_bindLine);
    // Stored after the log above, which must still show the previous caller.
    s_bindFile = file;
    s_bindLine = line;
    if (g_GRDevice.ready)
        g_GRDevice.gl->BindFramebuffer(gl::kFramebuffer, uint32_t(name));
}

// Pushes a copy of the top.
bool RenderTarget_BeginRender()
{
    QueryLimits();
    // The last usable index is 99. A caller that gets false has pushed nothing and must not pop.
    if (s_top >= kRenderTargetStackSize - 1)
        return false;
    s_stack[s_top + 1] = s_stack[s_top];
    s_top++;
    return true;
}

// The surface push.
bool RenderTarget_Push() { return RenderTarget_BeginRender(); }

// Drops the top.
void RenderTarget_EndRender()
{
    if (s_top > 0)
        s_top--;
}

// Back to the entry below.
bool RenderTarget_Pop()
{
    // Batched vertices belong to the target being left, so they are drawn before the bind changes.
    VertexBatch_Flush();
    QueryLimits();
    if (s_top == 0)
        return false;
    DetachExtras(s_stack[s_top]);
    const RenderTarget& below = s_stack[s_top - 1];
    GL_BindFramebuffer(below.framebuffer);
    s_currentFramebuffer = below.framebuffer;
    s_currentW = below.width;
    s_currentH = below.height;
    s_top--;
    // Entries 0 and 1 count as upright: popping from 2 to 1 restores +1, while popping from 3 to 2
    // keeps the direction.
    if (s_top < 2)
        s_ydir = 1;
    // Reads the top entry, so s_top has to be lowered first.
    RenderTarget_ApplyDrawBuffers();
    return true;
}

// A framebuffer for the top entry.
void RenderTarget_Bind(int32_t framebuffer, int32_t width, int32_t height)
{
    // Neither flushes the vertex batch nor sets the y direction; RenderTarget_SetSurface does both
    // around this call.
    QueryLimits();
    RenderTarget& top = s_stack[s_top];
    if (top.framebuffer != 0)
        DetachExtras(top);
    GL_BindFramebuffer(framebuffer);
    top.framebuffer = framebuffer;
    top.width = width;
    top.height = height;
    s_currentFramebuffer = framebuffer;
    s_currentW = width;
    s_currentH = height;
    RenderTarget_ApplyDrawBuffers();
}

// Draw buffers of the top entry.
void RenderTarget_ApplyDrawBuffers()
{
    if (!g_GRDevice.ready)
        return;
    const RenderTarget& top = s_stack[s_top];
    if (top.framebuffer == 0) {
        g_GRDevice.gl->DrawBuffer(uint32_t(s_defaultDrawBuffer));
        return;
    }
    uint32_t list[4] = {gl::kColorAttachment0, 0, 0, 0};
    int32_t n = 1;
    // Filled slots are packed: with 1 and 3 set, n is 3 and the list names attachments 0, 1 and 3.
    for (int slot = 1; slot < s_attachLimit; slot++)
        if (top.attachment[slot] != 0)
            list[n++] = gl::kColorAttachment0 + uint32_t(slot);
    g_GRDevice.gl->DrawBuffers(n, list);
}

// A texture on a colour slot.
bool RenderTarget_SetSurface(int slot, Texture* t)
{
    VertexBatch_Flush();
    QueryLimits();
    if (slot < 0 || slot >= s_attachLimit || !t)
        return false;
    Texture_EnsureUploaded(t, true, -1);
    if (slot == 0) {
        if (t->framebuffer != -1) {
            RenderTarget_Bind(t->framebuffer, t->width, t->height);
            s_ydir = -1;
        }
        return true;
    }
    RenderTarget& top = s_stack[s_top];
    // Extra slots need a surface already on slot 0, since the window's framebuffer takes no
    // attachments.
    if (top.framebuffer != 0 && top.framebuffer != -1 && g_GRDevice.ready && t->glTexture != -1) {
        g_GRDevice.gl->FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0 + uint32_t(slot), gl::kTexture2D,
                                            uint32_t(t->glTexture), 0);
        top.attachment[slot] = t->glTexture;
        RenderTarget_ApplyDrawBuffers();
    }
    return true;
}

// Current y direction.
int32_t RenderTarget_YDirection() { return s_ydir; }
// Sets the y direction.
void RenderTarget_SetYDirection(int32_t ydir) { s_ydir = ydir; }
// Current framebuffer.
int32_t RenderTarget_CurrentFramebuffer() { return s_currentFramebuffer; }
// Current size.
void RenderTarget_CurrentSize(int32_t* w, int32_t* h)
{
    *w = s_currentW;
    *h = s_currentH;
}
// Top index.
int32_t RenderTarget_Top() { return s_top; }
// Top entry.
const RenderTarget& RenderTarget_TopEntry() { return s_stack[s_top]; }

// Window entry alone.
void RenderTarget_Reset()
{
    for (auto& e : s_stack)
        e = RenderTarget{};
    s_top = 0;
    s_ydir = 1;
    s_currentFramebuffer = 0;
    // Makes the next QueryLimits rebuild entry 0 and register the target query again.
    s_limitsKnown = false;
    GR_SetTargetQuery(nullptr);
}
