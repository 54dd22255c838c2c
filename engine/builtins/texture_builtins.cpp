// builtins/texture_builtins.cpp: texture and surface builtins over the texture table, the
// surfaces and read-back of the graphics area.
#include "builtins/texture_builtins.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "graphics/readback.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/window_state.h"
#include "io/surface_access.h"

#include <algorithm>
#include <cstdio>

#define BUILTIN(name)                                                                                       \
    static void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, [[maybe_unused]] int argc, \
                     [[maybe_unused]] RValue* args)

namespace {
bool s_depth = true;
constexpr uint32_t kWhite = 0xFFFFFF;
const char* const kNoSurface = "Trying to use non-existing surface.";

// The surface of an argument, or null after the report.
Surface* SurfaceArg(RValue* args, int pos)
{
    Surface* s = GR_Surface_Find(arg_int32(args, pos));
    if (!s)
        runtime_error(kNoSurface, false);
    return s;
}
// The texture record behind a surface.
Texture* SurfaceTexture(const Surface* s) { return s ? GR_Texture_GetTexture(s->texture) : nullptr; }
}  // namespace

// ---- Textures ----
// texture_exists (texture).
BUILTIN(F_TextureExists) { rvalue_set_real(result, GR_Texture_Exists(TextureValue_Resolve(args, 0, nullptr)) ? 1 : 0); }
// texture_get_width (texture).
BUILTIN(F_TextureGetWidth) { rvalue_set_real(result, GR_Texture_GetWidth(TextureValue_Resolve(args, 0, nullptr))); }
// texture_get_height (texture).
BUILTIN(F_TextureGetHeight) { rvalue_set_real(result, GR_Texture_GetHeight(TextureValue_Resolve(args, 0, nullptr))); }
// The UV cells of a texture value (8, or 4 for fonts): the entry's place on its page, its
// offsets and its share of the untrimmed frame; 0, 0, 1, 1, 0, 0, 1, 1 without an entry.
static void SetUVs(RValue* result, const QXTPageEntry* e, int cells)
{
    const TextureEntry* t = e ? GR_Texture_GetEntry(e->texture) : nullptr;
    if (!t) {
        if (cells == 4)
            ResultArrayFromReals(result, 4, 0.0, 0.0, 1.0, 1.0);
        else
            ResultArrayFromReals(result, 8, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
        return;
    }
    const float tw = t->texelWidth, th = t->texelHeight;
    const double l = double(float(e->x) * tw), top = double(float(e->y) * th);
    const double r = double(float(e->x + e->targetWidth) * tw), b = double(float(e->y + e->targetHeight) * th);
    if (cells == 4) {
        ResultArrayFromReals(result, 4, l, top, r, b);
        return;
    }
    ResultArrayFromReals(result, 8, l, top, r, b, double(e->xOffset), double(e->yOffset),
                         e->frameWidth ? double(e->width) / e->frameWidth : 1.0,
                         e->frameHeight ? double(e->height) / e->frameHeight : 1.0);
}
// The page entry a texture value names (null for an id or none).
static const QXTPageEntry* EntryOf(const void* value)
{
    const auto v = int64_t(reinterpret_cast<intptr_t>(value));
    return TextureValue_IsId(v, GR_Texture_Count()) ? nullptr : TPE_Find(value);
}

// texture_get_uvs (texture): eight cells of the page entry, or the whole texture's.
BUILTIN(F_TextureGetUVs)
{
    const QXTPageEntry* e = nullptr;
    TextureValue_Resolve(args, 0, &e);
    SetUVs(result, e, 8);
}

namespace {
TextureAssetHooks s_assets{};
}  // namespace
// Installs the asset look-ups.
void TextureBuiltins_SetAssetHooks(const TextureAssetHooks* hooks) { s_assets = hooks ? *hooks : TextureAssetHooks{}; }

// The texture value of a sprite frame; false after the report.
static bool SpriteTexture(RValue* args, QXObjectBase* self, const void** value, int32_t* kind)
{
    if (!s_assets.spriteTexture || !s_assets.spriteTexture(arg_int32(args, 0), arg_int32(args, 1), self, value, kind)) {
        runtime_error("Trying to get texture from non-existing sprite.", false);
        return false;
    }
    return true;
}
// sprite_get_texture (sprite, frame).
static void F_SpriteGetTexture(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue* args)
{
    const void* value = nullptr;
    int32_t kind = 0;
    if (!SpriteTexture(args, self, &value, &kind))
        return;
    if (kind != 0) {
        runtime_error(kind == 1 ? "sprite_get_texture: not supported for vector sprites"
                                : "sprite_get_texture: not supported for skeleton based sprites",
                      false);
        value = reinterpret_cast<const void*>(intptr_t(-1));
    }
    TextureValue_Set(result, value);
}
// sprite_get_uvs (sprite, frame).
static void F_SpriteGetUVs(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue* args)
{
    const void* value = nullptr;
    int32_t kind = 0;
    if (!SpriteTexture(args, self, &value, &kind))
        return;
    if (kind != 0) {
        runtime_error("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    SetUVs(result, EntryOf(value), 8);
}
// The texture value of a background or font through its hook; false after the report.
static bool AssetTexture(bool (*hook)(int32_t, const void**), RValue* args, const char* missing, const void** value)
{
    if (!hook || !hook(arg_int32(args, 0), value)) {
        runtime_error(missing, false);
        return false;
    }
    return true;
}
static const char* const kNoBackground = "Trying to get texture from non-existing background.";
static const char* const kNoFont = "trying to get texture from non-existing font";
// The texture value (cells 0) or the UV cells (8 or 4) of a background or font.
static void AssetResult(RValue* result, RValue* args, bool font, int cells)
{
    const void* value = nullptr;
    if (!AssetTexture(font ? s_assets.fontTexture : s_assets.backgroundTexture, args, font ? kNoFont : kNoBackground, &value))
        return;
    if (cells == 0)
        TextureValue_Set(result, value);
    else
        SetUVs(result, EntryOf(value), cells);
}
// background_get_texture (background).
BUILTIN(F_BackgroundGetTexture) { AssetResult(result, args, false, 0); }
// background_get_uvs (background, any).
BUILTIN(F_BackgroundGetUVs) { AssetResult(result, args, false, 8); }
// font_get_texture (font).
BUILTIN(F_FontGetTexture) { AssetResult(result, args, true, 0); }
// font_get_uvs (font, any): four cells.
BUILTIN(F_FontGetUVs) { AssetResult(result, args, true, 4); }
// texture_set_interpolation (on).
BUILTIN(F_TextureSetInterpolation) { GR_Texture_SetInterpolation(arg_bool(args, 0)); }
// The _ext forms (stage, on): a stage outside 0..7 changes nothing.
void SetStage(RValue* args, void (*set)(int stage, bool on))
{
    const int32_t stage = arg_int32(args, 0);
    if (stage >= 0 && stage < 8)
        set(stage, arg_bool(args, 1));
}
// texture_set_interpolation_ext (stage, on).
BUILTIN(F_TextureSetInterpolationExt) { SetStage(args, GR_Texture_SetInterpolationExt); }
// texture_set_repeat (on).
BUILTIN(F_TextureSetRepeat) { GR_Texture_SetRepeat(arg_bool(args, 0)); }
// texture_set_repeat_ext (stage, on).
BUILTIN(F_TextureSetRepeatExt) { SetStage(args, GR_Texture_SetRepeatExt); }
// texture_set_blending (on).
BUILTIN(F_TextureSetBlending) { GR_Texture_SetBlending(arg_bool(args, 0)); }
// texture_preload (texture).
BUILTIN(F_TexturePreload) { GR_Texture_Preload(TextureValue_Resolve(args, 0, nullptr)); }
// texture_set_priority (texture, priority).
BUILTIN(F_TextureSetPriority) { GR_Texture_SetPriority(TextureValue_Resolve(args, 0, nullptr)); }
// texture_global_scale (scale): a positive power of two.
BUILTIN(F_TextureGlobalScale)
{
    const int32_t s = arg_int32(args, 0);
    if (s <= 0 || (s & (s - 1)) != 0) {
        Error_Formatted("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    g_TextureScale = s;
}
// shader_enable_corner_id (on).
BUILTIN(F_ShaderEnableCornerId) { g_CornerIds = arg_bool(args, 0); }

// ---- Surfaces ----
// Both sides within the device's; else the runtime error (some drivers end the process when
// handed a larger texture).
bool Builtin_SidesFit(const char* builtin, const char* what, int32_t w, int32_t h)
{
    const int32_t most = Texture_LargestSide();
    if (w >= 1 && h >= 1 && w <= most && h <= most)
        return true;
    char text[200];
    if (w < 1 || h < 1)
        std::snprintf(text, sizeof text, "%s() - a %s of %d x %d has a side of no pixels", builtin, what, w, h);
    else
        std::snprintf(text, sizeof text, "%s() - a %s of %d x %d is larger than the device allows (%d a side)", builtin,
                      what, w, h, most);
    runtime_error(text, false);
    return false;
}
// Creates a surface of (width, height), of the kind in argument 2 when special; -1 for a bad size.
static void CreateSurface(RValue* result, RValue* args, bool special)
{
    const int32_t w = arg_int32(args, 0), h = arg_int32(args, 1);
    if (w <= 0 || h <= 0) {
        // Reported without ending the game: a size of zero makes no surface.
        runtime_error("Can't create a surface with either a width or height of 0", false);
        rvalue_set_real(result, -1);
        return;
    }
    if (!Builtin_SidesFit(special ? "surface_create_special" : "surface_create", "surface", w, h)) {
        rvalue_set_real(result, -1);
        return;
    }
    const int32_t id = special ? GR_Surface_CreateSpecial(w, h, -1, arg_int32(args, 2)) : GR_Surface_Create(w, h, -1);
    if (Debug_EventTagsOn())
        Debug_AddEventTag(4, "Create %ix%i surface (id %i)", w, h, id);
    rvalue_set_real(result, id);
}
// surface_create (width, height).
BUILTIN(F_SurfaceCreate) { CreateSurface(result, args, false); }
// surface_create_special (width, height, kind).
BUILTIN(F_SurfaceCreateSpecial) { CreateSurface(result, args, true); }
// surface_create_ext: not supported.
BUILTIN(F_SurfaceCreateExt)
{
    runtime_error("surface_create_ext() not supported", false);
    rvalue_set_real(result, -1);
}
// surface_resize (id, width, height).
BUILTIN(F_SurfaceResize)
{
    const int32_t id = arg_int32(args, 0), w = arg_int32(args, 1), h = arg_int32(args, 2);
    const int32_t most = std::min(8192, Texture_LargestSide());
    if (w < 1 || w > most || h < 1 || h > most) {
        runtime_error("Invalid surface dimensions", false);
        return;
    }
    // The application surface changes size at the next room drawing.
    if (id == GR_Surface_Application() && GR_Surface_RequestApplicationResize(w, h)) {
        rvalue_set_real(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id)) {
        runtime_error("Surface does not exist", false);
        return;
    }
    if (GR_Surface_Resize(id, w, h)) {
        rvalue_set_real(result, 1);
        if (Debug_EventTagsOn())
            Debug_AddEventTag(4, "Resize surface to %ix%i (id %i)", w, h, id);
    }
}
// surface_free (id).
BUILTIN(F_SurfaceFree)
{
    const int32_t id = arg_int32(args, 0);
    GR_Surface_Free(id, false);
    if (Debug_EventTagsOn())
        Debug_AddEventTag(4, "Free surface (id %i)", id);
}
// surface_exists (id).
BUILTIN(F_SurfaceExists) { rvalue_set_real(result, GR_Surface_Exists(arg_int32(args, 0)) ? 1 : 0); }
// surface_get_width (id).
BUILTIN(F_SurfaceGetWidth) { rvalue_set_real(result, GR_Surface_GetWidth(arg_int32(args, 0))); }
// surface_get_height (id).
BUILTIN(F_SurfaceGetHeight) { rvalue_set_real(result, GR_Surface_GetHeight(arg_int32(args, 0))); }
// surface_get_texture (id): the texture id as a texture value.
BUILTIN(F_SurfaceGetTexture)
{
    TextureValue_Set(result, reinterpret_cast<const void*>(intptr_t(GR_Surface_GetTexture(arg_int32(args, 0)))));
}
// surface_depth_disable (disable).
BUILTIN(F_SurfaceDepthDisable) { s_depth = !arg_bool(args, 0); }
// surface_get_depth_disable ().
BUILTIN(F_SurfaceGetDepthDisable) { rvalue_set_real(result, s_depth ? 0 : 1); }
// surface_set_target (id).
BUILTIN(F_SurfaceSetTarget) { rvalue_set_real(result, surface_set_target_native(arg_int32(args, 0)) ? 1 : 0); }
// surface_set_target_ext (slot, id).
BUILTIN(F_SurfaceSetTargetExt)
{
    rvalue_set_real(result, GR_Surface_SetTarget(arg_int32(args, 0), arg_int32(args, 1)) ? 1 : 0);
}
// surface_reset_target ().
BUILTIN(F_SurfaceResetTarget) { rvalue_set_real(result, GR_Surface_ResetTarget() ? 1 : 0); }

// draw_surface (id, x, y).
BUILTIN(F_DrawSurface)
{
    if (SurfaceArg(args, 0))
        GR_Surface_Draw(arg_int32(args, 0), arg_float(args, 1), arg_float(args, 2));
}
// draw_surface_ext (id, x, y, xscale, yscale, angle, colour, alpha).
BUILTIN(F_DrawSurfaceExt)
{
    if (SurfaceArg(args, 0))
        GR_Surface_DrawExt(arg_int32(args, 0), arg_uint32(args, 6), arg_float(args, 1), arg_float(args, 2),
                           arg_float(args, 3), arg_float(args, 4), arg_float(args, 5), arg_float(args, 7));
}
// draw_surface_stretched (id, x, y, w, h).
BUILTIN(F_DrawSurfaceStretched)
{
    if (SurfaceArg(args, 0))
        GR_Surface_DrawStretched(arg_int32(args, 0), kWhite, arg_float(args, 1), arg_float(args, 2), arg_float(args, 3),
                                 arg_float(args, 4), GR_GetAlpha());
}
// draw_surface_stretched_ext (id, x, y, w, h, colour, alpha).
BUILTIN(F_DrawSurfaceStretchedExt)
{
    if (SurfaceArg(args, 0))
        GR_Surface_DrawStretched(arg_int32(args, 0), arg_uint32(args, 5), arg_float(args, 1), arg_float(args, 2),
                                 arg_float(args, 3), arg_float(args, 4), arg_float(args, 6));
}
// draw_surface_part (id, left, top, w, h, x, y).
BUILTIN(F_DrawSurfacePart)
{
    GR_Surface_DrawPart(arg_int32(args, 0), kWhite, arg_float(args, 1), arg_float(args, 2), arg_float(args, 3),
                        arg_float(args, 4), arg_float(args, 5), arg_float(args, 6), 1, 1, GR_GetAlpha());
}
// draw_surface_part_ext (id, left, top, w, h, x, y, xscale, yscale, colour, alpha).
BUILTIN(F_DrawSurfacePartExt)
{
    GR_Surface_DrawPart(arg_int32(args, 0), arg_uint32(args, 9), arg_float(args, 1), arg_float(args, 2),
                        arg_float(args, 3), arg_float(args, 4), arg_float(args, 5), arg_float(args, 6),
                        arg_float(args, 7), arg_float(args, 8), arg_float(args, 10));
}
// draw_surface_general (id, left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha).
BUILTIN(F_DrawSurfaceGeneral)
{
    if (SurfaceArg(args, 0))
        GR_Surface_DrawGeneral(arg_int32(args, 0), arg_uint32(args, 10), arg_uint32(args, 11), arg_uint32(args, 12),
                               arg_uint32(args, 13), arg_float(args, 1), arg_float(args, 2), arg_float(args, 3),
                               arg_float(args, 4), arg_float(args, 5), arg_float(args, 6), arg_float(args, 7),
                               arg_float(args, 8), arg_float(args, 9), arg_float(args, 14));
}
// The room's size for tiling (the window's drawing size without a room).
static void RoomArea(float* w, float* h)
{
    int32_t rw = GR_Window_GetScreenWidth(), rh = GR_Window_GetScreenHeight();
    if (GR_Window_RoomHooks().room)
        GR_Window_RoomHooks().room(&rw, &rh);
    *w = float(rw);
    *h = float(rh);
}
// Tiles a surface over the room from (x, y); ext reads the scales, colour and alpha too.
static void DrawSurfaceTiled(RValue* args, bool ext)
{
    if (!SurfaceArg(args, 0))
        return;
    float w, h;
    RoomArea(&w, &h);
    if (ext)
        GR_Surface_DrawTiled(arg_int32(args, 0), true, true, arg_uint32(args, 5), 0, 0, arg_float(args, 1),
                             arg_float(args, 2), arg_float(args, 3), arg_float(args, 4), 0, 0, w, h, arg_float(args, 6));
    else
        GR_Surface_DrawTiled(arg_int32(args, 0), true, true, kWhite, 0, 0, arg_float(args, 1), arg_float(args, 2), 1, 1,
                             0, 0, w, h, GR_GetAlpha());
}
// draw_surface_tiled (id, x, y).
BUILTIN(F_DrawSurfaceTiled) { DrawSurfaceTiled(args, false); }
// draw_surface_tiled_ext (id, x, y, xscale, yscale, colour, alpha).
BUILTIN(F_DrawSurfaceTiledExt) { DrawSurfaceTiled(args, true); }

// The 32-bit value of one surface pixel; false without a surface.
static bool SurfacePixel(RValue* args, uint32_t* value)
{
    Texture* t = SurfaceTexture(SurfaceArg(args, 0));
    if (!t)
        return false;
    uint8_t* p = GR_Surface_ReadPixels(t, arg_int32(args, 1), arg_int32(args, 2), 1, 1);
    *value = p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
    MemFree(p);
    return true;
}
// surface_getpixel (id, x, y): the colour without alpha; 0 for a missing surface.
BUILTIN(F_SurfaceGetPixel)
{
    uint32_t v = 0;
    SurfacePixel(args, &v);
    rvalue_set_real(result, v & 0xFFFFFF);
}
// surface_getpixel_ext (id, x, y): the whole value.
BUILTIN(F_SurfaceGetPixelExt)
{
    uint32_t v = 0;
    if (SurfacePixel(args, &v))
        rvalue_set_real(result, v);
}
// Saves a rectangle of a surface as a PNG file.
static void SaveSurface(RValue* args, bool part)
{
    Surface* s = SurfaceArg(args, 0);
    Texture* t = SurfaceTexture(s);
    const char* name = arg_string(args, 1);
    if (!t || !name)
        return;
    const int32_t x = part ? arg_int32(args, 2) : 0, y = part ? arg_int32(args, 3) : 0;
    const int32_t w = part ? arg_int32(args, 4) : s->width, h = part ? arg_int32(args, 5) : s->height;
    uint8_t* px = GR_Surface_ReadPixels(t, x, y, w, h);
    if (px)
        Graphics_SavePNG(name, px, w, h);
    MemFree(px);
}
// surface_save (id, name).
BUILTIN(F_SurfaceSave) { SaveSurface(args, false); }
// surface_save_part (id, name, x, y, w, h).
BUILTIN(F_SurfaceSavePart) { SaveSurface(args, true); }
// Copies a region of one surface into another.
static void CopySurface(RValue* args, bool part)
{
    Surface* dest = SurfaceArg(args, 0);
    if (!dest)
        return;
    Surface* src = SurfaceArg(args, 3);
    if (!src)
        return;
    const int32_t sx = part ? arg_int32(args, 4) : 0, sy = part ? arg_int32(args, 5) : 0;
    const int32_t w = part ? arg_int32(args, 6) : src->width, h = part ? arg_int32(args, 7) : src->height;
    if (!GR_Surface_SetTarget(0, dest->id))
        return;
    GPUState_Push();
    GPUState_SetState(kRSZTest, 0);
    GPUState_SetState(kRSBlendEnable, dest->id != 0 ? 1 : 0);
    GR_Surface_Copy(SurfaceTexture(dest), arg_int32(args, 1), arg_int32(args, 2), SurfaceTexture(src), sx, sy, w, h);
    GPUState_Pop();
    GR_Surface_ResetTarget();
}
// surface_copy (dest, x, y, src).
BUILTIN(F_SurfaceCopy) { CopySurface(args, false); }
// surface_copy_part (dest, x, y, src, xs, ys, ws, hs).
BUILTIN(F_SurfaceCopyPart) { CopySurface(args, true); }

// draw_getpixel (x, y): the back-buffer pixel's colour.
BUILTIN(F_DrawGetPixel)
{
    rvalue_set_real(result, GR_Screen_GetPixel(arg_int32(args, 0), arg_int32(args, 1)) & 0xFFFFFF);
}
// draw_getpixel_ext (x, y): with its alpha.
BUILTIN(F_DrawGetPixelExt) { rvalue_set_real(result, GR_Screen_GetPixel(arg_int32(args, 0), arg_int32(args, 1))); }

// ---- Surfaces for buffers ----
namespace {
// Whole-surface pixels for buffer_get_surface.
void* AccessRead(int id)
{
    Surface* s = GR_Surface_Find(id);
    return s ? GR_Surface_ReadPixels(SurfaceTexture(s), 0, 0, s->width, s->height) : nullptr;
}
// Whole-surface pixels from buffer_set_surface.
void AccessWrite(int id, const void* pixels)
{
    if (Surface* s = GR_Surface_Find(id))
        GR_Surface_WritePixels(static_cast<const uint8_t*>(pixels), SurfaceTexture(s), 0, 0, s->width, s->height);
}
const SurfaceAccess kAccess{[](int id) { return GR_Surface_Exists(id); }, [](int id) { return int(GR_Surface_GetWidth(id)); },
                            [](int id) { return int(GR_Surface_GetHeight(id)); }, AccessRead, AccessWrite};
}  // namespace

// Slot 0.
bool surface_set_target_native(int32_t id) { return GR_Surface_SetTarget(0, id); }
// The surface depth flag.
bool Surface_DepthEnabled() { return s_depth; }

// Registers the texture builtins.
void RegisterTextureBuiltins()
{
    register_builtin("texture_exists", F_TextureExists, 1);
    register_builtin("texture_get_width", F_TextureGetWidth, 1);
    register_builtin("texture_get_height", F_TextureGetHeight, 1);
    register_builtin("texture_get_uvs", F_TextureGetUVs, 1);
    register_builtin("texture_set_interpolation", F_TextureSetInterpolation, 1);
    register_builtin("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2);
    register_builtin("texture_set_repeat", F_TextureSetRepeat, 1);
    register_builtin("texture_set_repeat_ext", F_TextureSetRepeatExt, 2);
    register_builtin("texture_set_blending", F_TextureSetBlending, 1);
    register_builtin("texture_preload", F_TexturePreload, 1);
    register_builtin("texture_set_priority", F_TextureSetPriority, 2);
    register_builtin("texture_global_scale", F_TextureGlobalScale, 1);
    register_builtin("shader_enable_corner_id", F_ShaderEnableCornerId, 1);
    register_builtin("sprite_get_texture", F_SpriteGetTexture, 2);
    register_builtin("background_get_texture", F_BackgroundGetTexture, 1);
    register_builtin("font_get_texture", F_FontGetTexture, 1);
    register_builtin("sprite_get_uvs", F_SpriteGetUVs, 2);
    register_builtin("background_get_uvs", F_BackgroundGetUVs, 2);
    register_builtin("font_get_uvs", F_FontGetUVs, 2);
}

// Registers the surface builtins.
void RegisterSurfaceBuiltins()
{
    register_builtin("surface_create", F_SurfaceCreate, 2);
    register_builtin("surface_create_special", F_SurfaceCreateSpecial, 3);
    register_builtin("surface_create_ext", F_SurfaceCreateExt, 3);
    register_builtin("surface_resize", F_SurfaceResize, 3);
    register_builtin("surface_free", F_SurfaceFree, 1);
    register_builtin("surface_exists", F_SurfaceExists, 1);
    register_builtin("surface_get_width", F_SurfaceGetWidth, 1);
    register_builtin("surface_get_height", F_SurfaceGetHeight, 1);
    register_builtin("surface_get_texture", F_SurfaceGetTexture, 1);
    register_builtin("surface_depth_disable", F_SurfaceDepthDisable, 1);
    register_builtin("surface_get_depth_disable", F_SurfaceGetDepthDisable, 0);
    register_builtin("surface_set_target", F_SurfaceSetTarget, 1);
    register_builtin("surface_set_target_ext", F_SurfaceSetTargetExt, 2);
    register_builtin("surface_reset_target", F_SurfaceResetTarget, 0);
    register_builtin("draw_surface", F_DrawSurface, 3);
    register_builtin("draw_surface_ext", F_DrawSurfaceExt, 8);
    register_builtin("draw_surface_stretched", F_DrawSurfaceStretched, 5);
    register_builtin("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7);
    register_builtin("draw_surface_part", F_DrawSurfacePart, 7);
    register_builtin("draw_surface_part_ext", F_DrawSurfacePartExt, 11);
    register_builtin("draw_surface_general", F_DrawSurfaceGeneral, 15);
    register_builtin("draw_surface_tiled", F_DrawSurfaceTiled, 3);
    register_builtin("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7);
    register_builtin("surface_getpixel", F_SurfaceGetPixel, 3);
    register_builtin("surface_getpixel_ext", F_SurfaceGetPixelExt, 3);
    register_builtin("surface_save", F_SurfaceSave, 2);
    register_builtin("surface_save_part", F_SurfaceSavePart, 6);
    register_builtin("surface_copy", F_SurfaceCopy, 4);
    register_builtin("surface_copy_part", F_SurfaceCopyPart, 8);
    register_builtin("draw_getpixel", F_DrawGetPixel, 2);
    register_builtin("draw_getpixel_ext", F_DrawGetPixelExt, 2);
    SurfaceAccess_Install(&kAccess);
}
