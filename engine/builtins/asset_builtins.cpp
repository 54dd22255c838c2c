// builtins/asset_builtins.cpp: the sprite and background asset builtins: queries, changes,
// creation from files, downloads, the screen, surfaces, colours and gradients, copies, merges,
// collision masks, saving, and texture prefetch and flush.
#include "builtins/asset_builtins.h"
#include "builtins/texture_builtins.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "graphics/image_codecs.h"
#include "graphics/readback.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Turns script calls on sprites and backgrounds into calls on the asset layer. A handler reads its
// arguments by position through I, Flag and S, looks the asset up by index, refuses missing or
// unsuitable ones, and hands the work on. Screen and surface captures share one path: GrabScreen
// or GrabSurface fills a FrameImage, which then becomes a new asset or another frame. Prefetch and
// flush share one path too, split only by a flag. RegisterSpriteBackgroundBuiltins at the end
// binds script names to the handlers, and the handlers keep no state between calls apart from one
// error text.
#define BUILTIN(name) \
    static void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, int, [[maybe_unused]] RValue* args)

namespace {
void Real(RValue* r, double v) { rvalue_set_real(r, v); }
int32_t I(RValue* a, int i) { return arg_int32(a, i); }
// On means greater than zero, so 2 counts as on while 0 and -1 both count as off.
bool Flag(RValue* a, int i) { return arg_int32(a, i) > 0; }
const char* S(RValue* a, int i) { return arg_string(a, i); }

// An image from a MemAlloc'd block of RGBA rows (freed here); false for none.
bool TakePixels(uint8_t* rgba, int32_t w, int32_t h, FrameImage* out)
{
    // A null block leaves the output image untouched and needs no freeing.
    if (!rgba)
        return false;
    *out = FrameImage_Make(w, h, 0);
    // The byte count comes from the new image, four bytes to a pixel, so the block must hold at
    // least w * h * 4 bytes. A 16 by 8 grab has 128 pixels and copies 512 bytes.
    std::memcpy(out->pixels.data(), rgba, out->pixels.size() * 4);
    // Ownership of the block ends here, after the copy; a caller must not free it or use it again.
    MemFree(rgba);
    return true;
}

// A rectangle of the window's back buffer (clamped to the view bounds) as an image.
bool GrabScreen(int32_t x, int32_t y, int32_t w, int32_t h, FrameImage* out)
{
    // The clamp must run first, because it rewrites all four values in place and both the read and
    // the image size use the clamped ones. When it refuses, nothing is read and the image stays as
    // it was.
    return GR_Screen_ClampGrab(&x, &y, &w, &h) && TakePixels(GR_Screen_ReadPixels(x, y, w, h), w, h, out);
}

// A rectangle of a surface as an image (clipped to the surface).
bool GrabSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, FrameImage* out)
{
    // The texture is only needed for the read further down; the surface itself must exist as well,
    // since its width and height are asked for next.
    Texture* t = GR_Texture_GetTexture(GR_Surface_GetTexture(surface));
    if (!t || !GR_Surface_Exists(surface))
        return false;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // The size is cut to what remains to the right of x and below y, so x and y must be settled
    // before this. On a surface 100 wide, x = 90 with w = 50 leaves 10, and x = 120 leaves -20,
    // which the last test turns into a failed grab.
    w = std::min(w, GR_Surface_GetWidth(surface) - x);
    h = std::min(h, GR_Surface_GetHeight(surface) - y);
    return w > 0 && h > 0 && TakePixels(GR_Surface_ReadPixels(t, x, y, w, h), w, h, out);
}

// Writes an image as a PNG file in the save area.
bool SavePNG(const char* name, const FrameImage& image)
{
    // Only a return of 1 from the encoder counts as success. The save builtins drop this result,
    // so a script is not told through them whether the write worked.
    return Graphics_SavePNG(name, reinterpret_cast<const uint8_t*>(image.pixels.data()), image.width, image.height) == 1;
}

// Refuses a vector sprite with the message; whether it was refused.
bool RefuseVector(const CSprite* s, const char* message)
{
    // The sprite is dereferenced at once, so callers test for null before they call this.
    if (s->type != SPRITE_VECTOR)
        return false;
    // Control comes back after the report, which is why the true result matters: the caller has to
    // stop by itself.
    runtime_error(message, false);
    return true;
}

// The sprite of an index; "Sprite id <index> not found" on the output console when none.
CSprite* SpriteOrSay(int32_t index)
{
    // The null is still returned after the message, so a caller must handle it as with Sprite_Get.
    CSprite* s = Sprite_Get(index);
    if (!s)
        g_OutputConsole->Output("Sprite id %d not found\n", index);
    return s;
}

// ---- queries of both kinds: -1 for a missing asset

#define ASSET_QUERY(name, get, expr)           \
    BUILTIN(name)                              \
    {                                          \
        const auto* a = get(I(args, 0));       \
        Real(result, a ? double(expr) : -1.0); \
    }
// The expression is evaluated only when the lookup gave an asset, so it may use a freely.
// Yes-or-no properties therefore have three answers: 1, 0, and -1 for no asset. For numbers -1 can
// be ambiguous: an x origin set to -1 reads the same as a missing sprite. The two speed queries
// look up through SpriteOrSay and so also print a message.
ASSET_QUERY(F_SpriteGetNumber, Sprite_Get, a->numFrames)
ASSET_QUERY(F_SpriteGetWidth, Sprite_Get, a->width)
ASSET_QUERY(F_SpriteGetHeight, Sprite_Get, a->height)
ASSET_QUERY(F_SpriteGetXOffset, Sprite_Get, a->xOrigin)
ASSET_QUERY(F_SpriteGetYOffset, Sprite_Get, a->yOrigin)
ASSET_QUERY(F_SpriteGetBBoxMode, Sprite_Get, a->bboxMode)
ASSET_QUERY(F_SpriteGetBBoxLeft, Sprite_Get, a->bbox.left)
ASSET_QUERY(F_SpriteGetBBoxRight, Sprite_Get, a->bbox.right)
ASSET_QUERY(F_SpriteGetBBoxTop, Sprite_Get, a->bbox.top)
ASSET_QUERY(F_SpriteGetBBoxBottom, Sprite_Get, a->bbox.bottom)
ASSET_QUERY(F_SpriteGetPrecise, Sprite_Get, a->precise ? 1 : 0)
ASSET_QUERY(F_SpriteGetTransparent, Sprite_Get, a->transparent ? 1 : 0)
ASSET_QUERY(F_SpriteGetSmooth, Sprite_Get, a->smooth ? 1 : 0)
ASSET_QUERY(F_SpriteGetPreload, Sprite_Get, a->preload ? 1 : 0)
ASSET_QUERY(F_SpriteGetSpeedType, SpriteOrSay, a->playbackSpeedType)
ASSET_QUERY(F_SpriteGetSpeed, SpriteOrSay, a->playbackSpeed)
ASSET_QUERY(F_BackgroundGetWidth, Background_Get, a->width)
ASSET_QUERY(F_BackgroundGetHeight, Background_Get, a->height)
ASSET_QUERY(F_BackgroundGetTransparent, Background_Get, a->transparent ? 1 : 0)
ASSET_QUERY(F_BackgroundGetSmooth, Background_Get, a->smooth ? 1 : 0)
ASSET_QUERY(F_BackgroundGetPreload, Background_Get, a->preload ? 1 : 0)

BUILTIN(F_SpriteExists) { Real(result, Sprite_Exists(I(args, 0)) ? 1 : 0); }
// The index is passed on without a check here, so the answer for a bad one is decided inside the
// name lookup.
BUILTIN(F_SpriteGetName) { RValue_SetString(result, Sprite_GetName(I(args, 0))); }
BUILTIN(F_BackgroundExists) { Real(result, Background_Exists(I(args, 0)) ? 1 : 0); }
BUILTIN(F_BackgroundGetName) { RValue_SetString(result, Background_GetName(I(args, 0))); }
// The texture cache of older runtimes: nothing to do here, 0.
BUILTIN(F_Zero) { Real(result, 0); }
// Shared by four script names with one or two arguments; it reads none of them, so a single body
// fits each count.
BUILTIN(F_Unsupported)
{
    g_OutputConsole->Output("unsupported function");
    Real(result, -1);
}

// ---- sprite changes

// Changes the sprite of the first argument, then refreshes its instances; nothing when missing.
template <class Change>
void ChangeSprite(RValue* args, Change change)
{
    if (CSprite* s = Sprite_Get(I(args, 0))) {
        // The change comes before the refresh so that the refresh works from the new values. The
        // script result is not written on this path.
        change(s);
        AssetServices_Refresh(I(args, 0));
    }
}
BUILTIN(F_SpriteSetOffset)
{
    // Both coordinates are set inside one change, so the instances are refreshed once and not with
    // a half-moved origin.
    ChangeSprite(args, [&](CSprite* s) {
        s->xOrigin = I(args, 1);
        s->yOrigin = I(args, 2);
    });
}
BUILTIN(F_SpriteSetBBoxMode) { ChangeSprite(args, [&](CSprite* s) { CSprite_SetBBoxMode(s, I(args, 1)); }); }
BUILTIN(F_SpriteSetBBox)
{
    // Arguments 1 to 4 fill the rectangle in the order its members are declared, so that order is
    // part of the script interface.
    ChangeSprite(args,
                 [&](CSprite* s) { CSprite_SetBBox(s, tagQXRECT{I(args, 1), I(args, 2), I(args, 3), I(args, 4)}); });
}
// Written out instead of using ChangeSprite, because a refusal must leave without changing or
// refreshing anything.
BUILTIN(F_SpriteSetPrecise)
{
    CSprite* s = Sprite_Get(I(args, 0));
    if (!s)
        return;
    const bool precise = Flag(args, 1);
    // Only switching precision on can be refused. The test covers each type other than a bitmap
    // sprite, and passes once masks have been built; switching it off needs no masks.
    if (precise && s->type != SPRITE_BITMAP && !s->masksBuilt) {
        runtime_error("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
                      false);
        return;
    }
    CSprite_SetPrecise(s, precise);
    AssetServices_Refresh(I(args, 0));
}
BUILTIN(F_SpriteSetAlphaFromSprite)
{
    CSprite* d = Sprite_Get(I(args, 0));
    const CSprite* s = Sprite_Get(I(args, 1));
    const char* refusal = "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to ";
    // The null tests come first because RefuseVector dereferences its sprite. The joined message
    // is a temporary that lives until the whole condition has been evaluated, so its c_str() stays
    // valid during the call. The destination is checked first, and the source is not examined once
    // the destination was refused.
    if (!d || !s || RefuseVector(d, (std::string(refusal) + "change is a vector sprite").c_str()) ||
        RefuseVector(s, (std::string(refusal) + "derive transparency from is a vector sprite").c_str()))
        return;
    CSprite_SetAlphaFromSprite(d, s);
}
BUILTIN(F_SpriteCollisionMask)
{
    CSprite* s = Sprite_Get(I(args, 0));
    // A sprite without frames is turned away silently; only a vector sprite gets a message.
    if (!s || s->numFrames <= 0 || RefuseVector(s, "sprite_collision_mask: not supported for vector sprites"))
        return;
    // Argument 7 selects the kind of mask, and kind 0 alone makes the sprite precise. The flag is
    // set before the mask call, which receives the same sprite, and the refresh follows once both
    // are done.
    s->precise = I(args, 7) == 0;
    CSprite_CollisionMask(s, Flag(args, 1), I(args, 2), tagQXRECT{I(args, 3), I(args, 4), I(args, 5), I(args, 6)},
                          I(args, 7), arg_uint32(args, 8));
    AssetServices_Refresh(I(args, 0));
}
BUILTIN(F_SpriteSetSpeed)
{
    if (CSprite* s = SpriteOrSay(I(args, 0))) {
        // The speed and its type are stored together, as the type says how the number is to be
        // read. Neither is range-checked here, and unlike the shape changes above no refresh
        // follows.
        s->playbackSpeed = arg_float(args, 1);
        s->playbackSpeedType = I(args, 2);
    }
}

// ---- sprite creation

BUILTIN(F_SpriteAdd)
{
    // The two fixed false values sit between script arguments, so script positions and parameter
    // positions drift apart: script argument 2 is the fourth parameter, and arguments 4 and 5 are
    // the last two.
    Real(result, Sprite_Add(S(args, 0), I(args, 1), false, Flag(args, 2), Flag(args, 3), false, I(args, 4), I(args, 5)));
}
BUILTIN(F_SpriteReplace)
{
    const int32_t index = I(args, 0);
    // Three outcomes are kept apart: -1 when the index names no sprite, 0 when the replacement
    // failed, 1 when it worked.
    if (!Sprite_Exists(index)) {
        Real(result, -1);
        return;
    }
    // Both fixed values are true here, where sprite_add passes false in the matching places.
    Real(result, Sprite_Replace(index, S(args, 1), I(args, 2), true, Flag(args, 3), Flag(args, 4), true, I(args, 5),
                                I(args, 6))
                     ? 1
                     : 0);
}
// A new sprite from a captured image (the index also when the capture failed); flags: remove
// back, smooth, x and y origin.
void CreateFromCapture(RValue* result, bool ok, const FrameImage& image, RValue* flags, bool preload)
{
    // The slot is taken before the capture result is looked at, so a failed capture still uses up
    // an index and leaves an empty sprite there.
    const int32_t index = Sprite_AddEmpty();
    if (ok) {
        // The last parameter is the opposite of the first flag, so exactly one of the two is on.
        // The flags pointer is already moved past the rectangle, so flags[0] is script argument 4
        // for the screen form and 5 for the surface form.
        const bool removeBack = Flag(flags, 0);
        CSprite_CreateFromBitmap(Sprite_Get(index), image, true, removeBack, Flag(flags, 1), preload, I(flags, 2),
                                 I(flags, 3), !removeBack);
    }
    Real(result, index);
}
// A captured image appended as a frame; flags: remove back, smooth.
void AddCapture(CSprite* s, bool ok, const FrameImage& image, RValue* flags)
{
    // After a failed grab the sprite keeps its frames as they were, with no message.
    if (ok)
        CSprite_AddFromBitmap(s, image, Flag(flags, 0), Flag(flags, 1), !Flag(flags, 0));
}
BUILTIN(F_SpriteCreateFromScreen)
{
    FrameImage image;
    const bool ok = GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3), &image);
    // Four rectangle values come first, so the flags begin at args + 4. Preload is on for the
    // screen form and off for the surface form.
    CreateFromCapture(result, ok, image, args + 4, true);
}
BUILTIN(F_SpriteCreateFromSurface)
{
    FrameImage image;
    const bool ok = GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), &image);
    CreateFromCapture(result, ok, image, args + 5, false);
}
BUILTIN(F_SpriteAddFromScreen)
{
    CSprite* s = Sprite_Get(I(args, 0));
    // The sprite is checked before the grab, so a refused call does not pay for reading pixels
    // back.
    if (!s || RefuseVector(s, "sprite_add_from_screen: not supported with vector sprites"))
        return;
    FrameImage image;
    const bool ok = GrabScreen(I(args, 1), I(args, 2), I(args, 3), I(args, 4), &image);
    AddCapture(s, ok, image, args + 5);
}
BUILTIN(F_SpriteAddFromSurface)
{
    CSprite* s = Sprite_Get(I(args, 0));
    if (!s || RefuseVector(s, "sprite_add_from_surface: not supported with vector sprites"))
        return;
    // Frames are counted but no images are held in memory, so there is no list that a new image
    // could join. A sprite with no frames at all passes, since its image list is complete at zero.
    if (s->numFrames > 0 && s->bitmaps.empty()) {
        runtime_error("sprite_add_from_surface() requires the destination sprite to have been duplicated", false);
        return;
    }
    FrameImage image;
    const bool ok = GrabSurface(I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), &image);
    // Argument 0 is the sprite, 1 the surface and 2 to 5 the rectangle, which puts the two flags
    // at 6 and 7.
    AddCapture(s, ok, image, args + 6);
}
BUILTIN(F_SpriteDuplicate)
{
    const CSprite* s = Sprite_Get(I(args, 0));
    if (!s) {
        Real(result, -1);
        return;
    }
    // Only a missing sprite is answered with -1; the skeleton and vector refusals report an error
    // and leave the result unwritten.
    if (s->type == SPRITE_SKELETON)
        runtime_error("sprite_duplicate: not supported for skeleton based sprites", false);
    else if (!RefuseVector(s, "sprite_duplicate: not supported for vector sprites"))
        Real(result, Sprite_Duplicate(I(args, 0)));
}
// The first refusal of sprite_assign and sprite_merge, or null.
const char* PairRefusal(const CSprite* d, const CSprite* s, const char* op, const char* missing)
{
    // Static so that the pointer returned stays valid after the function ends. The next refusal
    // overwrites the text, so a caller should use it at once and not keep it.
    static std::string text;
    // Must come before the loop, which dereferences both sprites.
    if (!d || !s)
        return missing;
    const char* what[2] = {"destination", "source"};
    const CSprite* both[2] = {d, s};
    // The kind is the outer loop, so a vector sprite on either side is reported before a skeleton
    // on either side. With a skeleton destination and a vector source, the message names the
    // source as a vector sprite.
    for (int kind : {SPRITE_VECTOR, SPRITE_SKELETON})
        for (int k = 0; k < 2; ++k)
            if (both[k]->type == kind) {
                text = std::string(op) +
                       (kind == SPRITE_VECTOR ? ": not supported for vector sprites - " : ": not supported for skeleton based sprites - ") +
                       what[k] + (kind == SPRITE_VECTOR ? " sprite is a vector sprite" : " sprite is a skeleton sprite");
                return text.c_str();
            }
    return nullptr;
}
BUILTIN(F_SpriteAssign)
{
    const int32_t d = I(args, 0), s = I(args, 1);
    if (const char* why = PairRefusal(Sprite_Get(d), Sprite_Get(s), "sprite_assign", "Cannot assign to or from non-existing sprite")) {
        runtime_error(why, false);
        return;
    }
    // The sprites were fetched only for the checks; the assignment itself works on the two indices
    // and can still fail by itself.
    if (!Sprite_Assign(d, s))
        runtime_error("Error assigning a sprite.", false);
}
BUILTIN(F_SpriteMerge)
{
    CSprite* d = Sprite_Get(I(args, 0));
    const CSprite* s = Sprite_Get(I(args, 1));
    if (const char* why = PairRefusal(d, s, "sprite_merge", "Cannot merge to or from non-existing sprite")) {
        runtime_error(why, false);
        return;
    }
    // Merging changes the destination in place and takes the source as const; the result is not
    // written.
    CSprite_Merge(d, s);
}
BUILTIN(F_SpriteDelete)
{
    const int32_t index = I(args, 0);
    // An index outside the table gives -1, one inside gives 1 or 0 for the deletion. With a count
    // of 5, index 5 gives -1 while index 4 reaches Sprite_Delete.
    Real(result, index < 0 || index >= Sprite_Count() ? -1 : (Sprite_Delete(index) ? 1 : 0));
}

// ---- sprite files

BUILTIN(F_SpriteSave)
{
    const CSprite* s = Sprite_Get(I(args, 0));
    if (!s || RefuseVector(s, "sprite_save: not supported for vector sprites"))
        return;
    FrameImage image;
    const char* name = S(args, 2);
    // The frame is fetched even when no name was given, so the message about absent bitmap data
    // does not depend on the name.
    if (!CSprite_Save(s, I(args, 1), &image)) {
        g_OutputConsole->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    if (name)
        SavePNG(name, image);
}
BUILTIN(F_SpriteSaveStrip)
{
    const CSprite* s = Sprite_Get(I(args, 0));
    const char* name = S(args, 1);
    if (!s || !name || s->numFrames <= 0 || RefuseVector(s, "sprite_save_strip: not supported for vector sprites"))
        return;
    // The frames lie side by side, so 4 frames of 32 by 32 make a strip of 128 by 32. Pixels that
    // no frame image covers keep the fill value.
    FrameImage strip = FrameImage_Make(s->numFrames * s->width, s->height, 0xFF000000u);
    for (int32_t f = 0; f < s->numFrames; ++f) {
        // One frame without an image abandons the whole strip. The PNG is written only after the
        // loop, so no partial file results.
        if (size_t(f) >= s->bitmaps.size()) {
            g_OutputConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        const FrameImage& b = s->bitmaps[size_t(f)];
        // A frame image may differ in size from the sprite: a smaller one sits at the top left of
        // its cell and a larger one is cropped, which keeps it out of the next cell. In a strip of
        // four 32-wide frames, pixel (5, 1) of frame 2 lands at 1 * 128 + 2 * 32 + 5 = 197.
        for (int32_t y = 0; y < std::min(b.height, s->height); ++y)
            for (int32_t x = 0; x < std::min(b.width, s->width); ++x)
                strip.pixels[size_t(y) * size_t(strip.width) + size_t(f * s->width + x)] =
                    b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
    }
    SavePNG(name, strip);
}

// ---- texture prefetch and flush

// Uploads a texture (prefetch) or releases its GL objects (flush); its data stays.
void PrefetchOrRelease(int32_t id, bool prefetch)
{
    Texture* t = GR_Texture_GetTexture(id);
    // An id without a texture is skipped quietly, so a caller can pass ids on unchecked.
    if (!t)
        return;
    if (prefetch)
        Texture_Prefetch(t);
    else
        Texture_ReleaseGL(t);
}
// A sprite's frame textures (its pages' textures, or those of its images held in memory);
// false, said on the output console, for a missing or vector sprite (*vector set for the latter).
bool SpriteTextures(const char* op, int32_t index, bool prefetch, bool* vector)
{
    const CSprite* s = Sprite_Get(index);
    *vector = s && s->type == SPRITE_VECTOR;
    // The vector flag has been written by now on both outcomes, so a caller can tell a vector
    // sprite from a missing one after a false result.
    if (!s) {
        g_OutputConsole->Output("%s: Sprite id %d not found\n", op, index);
        return false;
    }
    if (*vector) {
        g_OutputConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", op, index);
        return false;
    }
    // Packed sprites reach their textures through page entries, which may be null and are then
    // skipped. Duplicates are not filtered: when several frames lie on one page, its texture is
    // handled once for each frame.
    if (s->Packed()) {
        for (const QXTPageEntry* e : s->pageEntries)
            if (e)
                PrefetchOrRelease(e->texture, prefetch);
    } else {
        for (int32_t id : s->textures)
            PrefetchOrRelease(id, prefetch);
    }
    return true;
}
// A background's one texture; "Background id <index> not found" when missing.
void BackgroundTextures(const char* op, int32_t index, bool prefetch)
{
    // A page entry takes precedence; the background's own texture id is used only when there is
    // none.
    if (const CBackground* b = Background_Get(index))
        PrefetchOrRelease(b->pageEntry ? b->pageEntry->texture : b->texture, prefetch);
    else
        g_OutputConsole->Output("%s: Background id %d not found\n", op, index);
}
// The one-asset forms: a sprite gives -1 until its textures were handled, then 0; a
// background 0 in every case.
void PrefetchOrFlush(RValue* result, RValue* args, const char* op, bool sprite, bool prefetch)
{
    bool vector = false;
    if (sprite) {
        // The vector flag is required by the call but not used here, because for a single sprite
        // missing and vector both come out as -1.
        Real(result, SpriteTextures(op, I(args, 0), prefetch, &vector) ? 0 : -1);
        return;
    }
    BackgroundTextures(op, I(args, 0), prefetch);
    Real(result, 0);
}
// The array rule of the _multi builtins; sprites when sprite, else backgrounds.
void Multi(RValue* result, RValue* args, const char* op, bool sprite, bool prefetch)
{
    // Set in advance so that each early return below leaves -1; only reaching the end turns it
    // into 0.
    Real(result, -1);
    if (rvalue_kind(&args[0]) != VALUE_ARRAY) {
        g_OutputConsole->Output("%s: parameter should be array of sprite indices\n", op);
        return;
    }
    const RefArray* a = args[0].pArr;
    // Exactly one row is accepted, which makes it a one-dimensional array. An empty row passes and
    // gives 0.
    if (!a || a->row_count != 1) {
        g_OutputConsole->Output("%s: array parameter invalid\n", op);
        return;
    }
    const ArrayRow& row = a->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
        const RValue* v = &row.cells[i];
        const uint32_t k = rvalue_kind(v);
        // The kind is tested before the cell is read as an index. A cell of another kind is
        // reported and skipped, and does not affect the result.
        if (k != VALUE_NUMBER && k != VALUE_INT32 && k != VALUE_INT64) {
            g_OutputConsole->Output("%s: array entry %d has wrong type\n", op, i);
            continue;
        }
        bool vector = false;
        // A missing sprite is reported and the loop goes on, but a vector sprite ends the call
        // with -1. For [3, 99, 7] with 99 missing, 3 and 7 are handled and the result is 0; with
        // 99 a vector sprite, 3 is handled and 7 is not.
        if (!sprite)
            BackgroundTextures(op, arg_int32(v, 0), prefetch);
        else if (!SpriteTextures(op, arg_int32(v, 0), prefetch, &vector) && vector)
            return;
    }
    Real(result, 0);
}
// The builtins of the four forms; the flush forms first flush the batch drawn so far.
BUILTIN(F_SpritePrefetch) { PrefetchOrFlush(result, args, "sprite_prefetch", true, true); }
BUILTIN(F_BackgroundPrefetch) { PrefetchOrFlush(result, args, "background_prefetch", false, true); }
BUILTIN(F_SpritePrefetchMulti) { Multi(result, args, "sprite_prefetch_multi", true, true); }
BUILTIN(F_BackgroundPrefetchMulti) { Multi(result, args, "background_prefetch_multi", false, true); }
BUILTIN(F_SpriteFlush)
{
    // Vertices still waiting in the batch may use the texture about to be released, so they have
    // to be drawn first.
    VertexBatch_Flush();
    PrefetchOrFlush(result, args, "sprite_flush", true, false);
}
BUILTIN(F_BackgroundFlush)
{
    VertexBatch_Flush();
    PrefetchOrFlush(result, args, "background_flush", false, false);
}
BUILTIN(F_SpriteFlushMulti)
{
    // The batch is drawn before the argument is examined, so this happens even when the array is
    // then rejected.
    VertexBatch_Flush();
    Multi(result, args, "sprite_flush_multi", true, false);
}
BUILTIN(F_BackgroundFlushMulti)
{
    VertexBatch_Flush();
    Multi(result, args, "background_flush_multi", false, false);
}

// ---- background creation and changes

// A new background made by make; its index.
template <class Make>
void CreateBackground(RValue* result, Make make)
{
    // The slot exists before make runs and its index is returned whatever make does, so a failed
    // capture leaves an empty background behind.
    const int32_t index = Background_AddEmpty();
    make(Background_Get(index));
    Real(result, index);
}
BUILTIN(F_BackgroundCreateColour)
{
    // The sides are checked before a slot is taken, so a refused size returns -1 without leaving
    // an empty background.
    if (!Builtin_SidesFit("background_create_colour", "background", I(args, 0), I(args, 1))) {
        Real(result, -1);
        return;
    }
    CreateBackground(result, [&](CBackground* b) {
        CBackground_CreateColour(b, I(args, 0), I(args, 1), arg_uint32(args, 2), true);
    });
}
BUILTIN(F_BackgroundCreateGradient)
{
    if (!Builtin_SidesFit("background_create_gradient", "background", I(args, 0), I(args, 1))) {
        Real(result, -1);
        return;
    }
    // The lambda captures by reference, which is fine because CreateBackground runs it before
    // returning. Arguments 2 and 3 are read as unsigned 32-bit colours.
    CreateBackground(result, [&](CBackground* b) {
        CBackground_CreateGradient(b, I(args, 0), I(args, 1), arg_uint32(args, 2), arg_uint32(args, 3), I(args, 4),
                                   true);
    });
}
BUILTIN(F_BackgroundCreateFromScreen)
{
    // The grab happens inside make, after the slot was taken. This is the reverse of the sprite
    // forms, which capture first.
    CreateBackground(result, [&](CBackground* b) {
        FrameImage image;
        if (GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3), &image))
            CBackground_CreateFromBitmap(b, image, Flag(args, 4), Flag(args, 5), false, !Flag(args, 4));
    });
}
BUILTIN(F_BackgroundCreateFromSurface)
{
    CreateBackground(result, [&](CBackground* b) {
        FrameImage image;
        // Read with arg_bool where the screen form uses Flag, so what counts as on follows
        // arg_bool's rule. Its opposite goes in as the last parameter, as for sprites.
        const bool removeBack = arg_bool(args, 5);
        if (GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), &image))
            CBackground_CreateFromBitmap(b, image, removeBack, arg_bool(args, 6), true, !removeBack);
    });
}
BUILTIN(F_BackgroundAdd) { Real(result, Background_Add(S(args, 0), arg_bool(args, 1), arg_bool(args, 2), true)); }
// Whether the background of the first argument exists; else "Trying to <verb> non-existing
// background." and the result none.
bool BackgroundOrRefuse(RValue* result, RValue* args, const char* verb, double none)
{
    // The result is written only on refusal; after true the caller must write it.
    if (Background_Exists(I(args, 0)))
        return true;
    runtime_error(("Trying to " + std::string(verb) + " non-existing background.").c_str(), false);
    Real(result, none);
    return false;
}
BUILTIN(F_BackgroundReplace)
{
    if (BackgroundOrRefuse(result, args, "replace", 0))
        Real(result, Background_Replace(I(args, 0), S(args, 1), Flag(args, 2), Flag(args, 3), true) ? 1 : 0);
}
BUILTIN(F_BackgroundDelete)
{
    if (BackgroundOrRefuse(result, args, "delete", 0))
        Real(result, Background_Delete(I(args, 0)) ? 1 : 0);
}
BUILTIN(F_BackgroundDuplicate)
{
    // Refusal gives -1 here where replace and delete give 0, because a successful call returns an
    // index and not a yes or no.
    if (BackgroundOrRefuse(result, args, "duplicate", -1))
        Real(result, Background_Duplicate(I(args, 0)));
}
BUILTIN(F_BackgroundAssign)
{
    // Existence is not checked beforehand, so the single message stands for whatever made the
    // assignment fail.
    if (!Background_Assign(I(args, 0), I(args, 1)))
        runtime_error("Error assigning a background.", false);
}
BUILTIN(F_BackgroundSetAlphaFromBackground)
{
    CBackground* d = Background_Get(I(args, 0));
    const CBackground* s = Background_Get(I(args, 1));
    // A missing background on either side makes the call do nothing, without a message.
    if (d && s)
        CBackground_SetAlphaFromBackground(d, s);
}
BUILTIN(F_BackgroundSave)
{
    const CBackground* b = Background_Get(I(args, 0));
    const char* name = S(args, 1);
    // A null file name and a missing background share this error, while a background without
    // pixels only prints to the console below.
    if (!b || !name) {
        runtime_error("Trying to save non-existing background bitmap.", false);
        return;
    }
    if (!b->bitmap) {
        g_OutputConsole->Output("background_save() failed - no bitmap data available\n");
        return;
    }
    SavePNG(name, *b->bitmap);
}
}  // namespace

// The sprite and background asset builtins, in the resource registrar's order.
void RegisterSpriteBackgroundBuiltins(bool version2)
{
    // The last number is the argument count. Handlers here do not receive it under a name and so
    // cannot check it, which means it has to cover the highest position they read.
    register_builtin("sprite_exists", F_SpriteExists, 1);
    register_builtin("sprite_get_name", F_SpriteGetName, 1);
    register_builtin("sprite_name", F_SpriteGetName, 1);
    register_builtin("sprite_get_number", F_SpriteGetNumber, 1);
    register_builtin("sprite_get_width", F_SpriteGetWidth, 1);
    register_builtin("sprite_get_height", F_SpriteGetHeight, 1);
    register_builtin("sprite_get_xoffset", F_SpriteGetXOffset, 1);
    register_builtin("sprite_get_yoffset", F_SpriteGetYOffset, 1);
    register_builtin("sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1);
    register_builtin("sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1);
    register_builtin("sprite_get_bbox_right", F_SpriteGetBBoxRight, 1);
    register_builtin("sprite_get_bbox_top", F_SpriteGetBBoxTop, 1);
    register_builtin("sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1);
    register_builtin("sprite_get_precise", F_SpriteGetPrecise, 1);
    register_builtin("sprite_get_transparent", F_SpriteGetTransparent, 1);
    register_builtin("sprite_get_smooth", F_SpriteGetSmooth, 1);
    register_builtin("sprite_get_preload", F_SpriteGetPreload, 1);
    // The speed builtins exist only for version-2 data; the other names below and above are
    // registered either way.
    if (version2) {
        register_builtin("sprite_set_speed", F_SpriteSetSpeed, 3);
        register_builtin("sprite_get_speed_type", F_SpriteGetSpeedType, 1);
        register_builtin("sprite_get_speed", F_SpriteGetSpeed, 1);
    }
    // Kept as callable names that do nothing, like the two cache-size setters below, so scripts
    // using them still run and get 0.
    register_builtin("sprite_get_tpe", F_Zero, 2);
    register_builtin("sprite_set_offset", F_SpriteSetOffset, 3);
    register_builtin("sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2);
    register_builtin("sprite_set_bbox", F_SpriteSetBBox, 5);
    register_builtin("sprite_set_precise", F_SpriteSetPrecise, 2);
    register_builtin("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2);
    // The handler reads up to args[8], hence nine arguments.
    register_builtin("sprite_collision_mask", F_SpriteCollisionMask, 9);
    register_builtin("sprite_set_cache_size", F_Zero, 2);
    register_builtin("sprite_set_cache_size_ext", F_Zero, 3);
    register_builtin("sprite_add", F_SpriteAdd, 6);
    register_builtin("sprite_replace", F_SpriteReplace, 7);
    register_builtin("sprite_create_from_screen", F_SpriteCreateFromScreen, 8);
    register_builtin("sprite_create_from_surface", F_SpriteCreateFromSurface, 9);
    register_builtin("sprite_add_from_screen", F_SpriteAddFromScreen, 7);
    register_builtin("sprite_add_from_surface", F_SpriteAddFromSurface, 8);
    register_builtin("sprite_add_sprite", F_Unsupported, 1);
    register_builtin("sprite_replace_sprite", F_Unsupported, 2);
    register_builtin("sprite_duplicate", F_SpriteDuplicate, 1);
    register_builtin("sprite_assign", F_SpriteAssign, 2);
    register_builtin("sprite_merge", F_SpriteMerge, 2);
    register_builtin("sprite_delete", F_SpriteDelete, 1);
    register_builtin("sprite_save", F_SpriteSave, 3);
    register_builtin("sprite_save_strip", F_SpriteSaveStrip, 2);
    register_builtin("sprite_prefetch", F_SpritePrefetch, 1);
    register_builtin("sprite_flush", F_SpriteFlush, 1);
    register_builtin("sprite_prefetch_multi", F_SpritePrefetchMulti, 1);
    register_builtin("sprite_flush_multi", F_SpriteFlushMulti, 1);

    register_builtin("background_exists", F_BackgroundExists, 1);
    register_builtin("background_get_name", F_BackgroundGetName, 1);
    register_builtin("background_name", F_BackgroundGetName, 1);
    register_builtin("background_get_width", F_BackgroundGetWidth, 1);
    register_builtin("background_get_height", F_BackgroundGetHeight, 1);
    register_builtin("background_get_transparent", F_BackgroundGetTransparent, 1);
    register_builtin("background_get_smooth", F_BackgroundGetSmooth, 1);
    register_builtin("background_get_preload", F_BackgroundGetPreload, 1);
    // Both spellings bind to one handler, so a change to it reaches both.
    register_builtin("background_create_color", F_BackgroundCreateColour, 3);
    register_builtin("background_create_colour", F_BackgroundCreateColour, 3);
    register_builtin("background_create_gradient", F_BackgroundCreateGradient, 5);
    register_builtin("background_create_from_screen", F_BackgroundCreateFromScreen, 6);
    register_builtin("background_create_from_surface", F_BackgroundCreateFromSurface, 7);
    register_builtin("background_add", F_BackgroundAdd, 3);
    register_builtin("background_replace", F_BackgroundReplace, 4);
    register_builtin("background_delete", F_BackgroundDelete, 1);
    register_builtin("background_duplicate", F_BackgroundDuplicate, 1);
    register_builtin("background_assign", F_BackgroundAssign, 2);
    register_builtin("background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2);
    register_builtin("background_save", F_BackgroundSave, 2);
    register_builtin("background_prefetch", F_BackgroundPrefetch, 1);
    register_builtin("background_flush", F_BackgroundFlush, 1);
    register_builtin("background_prefetch_multi", F_BackgroundPrefetchMulti, 1);
    register_builtin("background_flush_multi", F_BackgroundFlushMulti, 1);
    register_builtin("background_add_background", F_Unsupported, 1);
    register_builtin("background_replace_background", F_Unsupported, 2);
}
