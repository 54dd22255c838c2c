// assets/sprite_create.cpp: sprites made and changed at run time: from files and downloads,
// cut into strips, from captured images, appended, merged, copied and assigned.
#include "assets/sprite.h"

#include "assets/skeleton_sprite.h"
#include "assets/vector_sprite.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "graphics/readback.h"
#include "graphics/texture_table.h"
#include "io/async_map.h"
#include "io/http_request.h"
#include "io/whole_file.h"
#include "platform/os_services.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace {
void ClearKeepingSlot(CSprite* s);

// CSprite_SetupImage, or, when memory runs out on the way, the sprite cleared and false.
bool SetupOrClear(CSprite* s, FrameImage image, int32_t frames, bool precise, bool transparent, bool smooth,
                  int32_t xo, int32_t yo, bool keepAlpha)
{
    try {
        CSprite_SetupImage(s, std::move(image), frames, precise, transparent, smooth, xo, yo, keepAlpha);
        return true;
    } catch (const std::bad_alloc&) {
        ClearKeepingSlot(s);
        return false;
    }
}

// The asynchronous event of a finished download, and the sprite set up from its data (flags:
// bit 0 precise, 1 transparent, 2 smooth, 3 preload).
int SpriteDownloaded(HTTP_REQ_CONTEXT* request, void* user, int* outMap)
{
    const AssetRequest* r = static_cast<const AssetRequest*>(user);
    const bool ok = AssetServices_DownloadEvent(request, r->index, outMap);
    CSprite* s = Sprite_Get(r->index);
    if (!ok || !s)
        return 60;
    FrameImage image;
    if (AssetServices_Decode(request->receive, size_t(request->received), &image)) {
        const bool transparent = r->flags & 2;
        if (!SetupOrClear(s, std::move(image), r->frames, r->flags & 1, transparent, r->flags & 4, r->xOrigin,
                          r->yOrigin, !transparent))
            g_OutputConsole->Output("Not enough memory to load the sprite %s\n", request->url);
    } else {
        g_OutputConsole->Output("Failed to decode data in Sprite_Add %s\n", request->url);
    }
    s->index = r->index;
    s->name = Sprite_GetName(r->index);
    AssetServices_Refresh(r->index);
    return 60;
}

// Starts the download of a sprite image.
void RequestSprite(const char* url, int32_t index, int32_t frames, bool precise, bool transparent, bool smooth,
                   bool preload, int32_t xo, int32_t yo)
{
    const uint32_t flags = uint32_t(precise) | uint32_t(transparent) << 1 | uint32_t(smooth) << 2 |
                           uint32_t(preload) << 3;
    HttpGet(url, SpriteDownloaded, AssetServices_RequestDone, new AssetRequest{index, frames, xo, yo, flags});
}

// Whether a name ends in a suffix, ignoring case.
bool EndsWith(const char* name, const char* suffix)
{
    const size_t n = std::strlen(name), k = std::strlen(suffix);
    return n > k && strcasecmp(name + n - k, suffix) == 0;
}

// Drops a packed or owned entry list before the frames change.
void DropEntries(CSprite* s)
{
    s->pageEntries.clear();
    CSprite_FreeOwnedEntries(s);
    s->ownsPageEntries = false;
}

// Textures and owned entries of the frames held in memory.
void MakeTextures(CSprite* s)
{
    CSprite_CreateTextures(s);
    CSprite_CreatePageEntries(s);
}

// Textures, entries, box and masks after a change of frames.
void Rebuild(CSprite* s)
{
    MakeTextures(s);
    CSprite_ComputeBBox(s);
    CSprite_BuildMasks(s);
}

// Clears a sprite; it keeps its slot's index and name.
void ClearKeepingSlot(CSprite* s)
{
    const char* name = s->name;
    const int32_t index = s->index;
    CSprite_Clear(s);
    s->name = name;
    s->index = index;
}

// Appends frames stretched to the sprite's size; its packed or owned entries are dropped.
void AppendFrames(CSprite* s, const std::vector<FrameImage>& frames)
{
    for (const FrameImage& f : frames)
        s->bitmaps.push_back(FrameImage_Stretch(f, s->width, s->height));
    s->numFrames += int32_t(frames.size());
    DropEntries(s);
    Rebuild(s);
}

// The frames of a strip, frames of width w from the left, cut over the decoded pixels without a
// second copy of them: the frames are taken from the right end, a sixteenth of them at a time;
// after each group the columns left are moved to the start of their rows and the memory past
// them is given back, so the pixels held never pass the image and one group.
std::vector<FrameImage> SplitStrip(FrameImage image, int32_t frames, int32_t w)
{
    std::vector<FrameImage> out(static_cast<size_t>(frames));
    const size_t h = size_t(image.height);
    const int32_t group = std::max(frames / 16, 1);
    size_t stride = size_t(image.width);
    for (int32_t left = frames; left > 0;) {
        const int32_t first = std::max(left - group, 0);
        for (int32_t f = first; f < left; ++f) {
            out[size_t(f)].width = w;
            out[size_t(f)].height = image.height;
            out[size_t(f)].pixels.resize(size_t(w) * h);
        }
        for (size_t r = 0; r < h; ++r) {  // row by row: the source is read in order
            const uint32_t* row = image.pixels.data() + r * stride;
            for (int32_t f = first; f < left; ++f)
                std::copy_n(row + size_t(f) * size_t(w), size_t(w), out[size_t(f)].pixels.data() + r * size_t(w));
        }
        left = first;
        const size_t kept = size_t(left) * size_t(w);
        for (size_t r = 1; r < h && kept > 0; ++r)
            std::memmove(image.pixels.data() + r * kept, image.pixels.data() + r * stride, kept * 4);
        Platform_ReleasePages(image.pixels.data() + h * kept, (image.pixels.size() - h * kept) * 4);
        image.pixels.resize(h * kept);
        stride = kept;
    }
    return out;
}

// The end of an add: a slot filled (ok) keeps its name in the look-up and gives its index; a
// failed one is given up again (-1).
int32_t KeepOrDrop(int32_t index, bool ok)
{
    if (!ok) {
        Sprite_DropLast();
        return -1;
    }
    Sprite_NameSlot(index, Sprite_GetName(index));
    return index;
}
}  // namespace

// Cuts an image into frames of equal width; one frame is the image itself. A frame count above
// the image's width (frames of no pixels) is cut to the width, said on the output console.
void CSprite_LoadStrip(CSprite* s, FrameImage image, bool transparent, bool smooth, int32_t frames, bool keepAlpha)
{
    ClearKeepingSlot(s);
    s->transparent = transparent;
    s->smooth = smooth;
    s->numFrames = frames;
    if (image.width <= 0 || image.height <= 0) {
        g_OutputConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    if (frames < 1)
        frames = 1;
    if (frames > image.width) {
        g_OutputConsole->Output("CSprite::LoadStrip :: %d frames asked of an image %d pixels wide: %d made\n", frames,
                                image.width, image.width);
        frames = image.width;
    }
    s->numFrames = frames;
    s->width = image.width / frames;
    s->height = image.height;
    FrameImage_ConvertInPlace(&image, transparent, smooth, keepAlpha);
    if (frames == 1) {
        s->bitmaps.push_back(std::move(image));
        return;
    }
    s->bitmaps = SplitStrip(std::move(image), frames, s->width);
}

// The common set-up of a decoded image.
void CSprite_SetupImage(CSprite* s, FrameImage image, int32_t frames, bool precise, bool transparent, bool smooth,
                        int32_t xo, int32_t yo, bool keepAlpha)
{
    CSprite_LoadStrip(s, std::move(image), transparent, smooth, frames, keepAlpha);
    s->bboxMode = 0;
    s->preload = true;
    s->precise = precise;
    s->xOrigin = xo;
    s->yOrigin = yo;
    Rebuild(s);
}

// Loads an image file into a sprite.
bool CSprite_LoadFromFile(CSprite* s, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                          int32_t xo, int32_t yo, bool keepAlpha)
{
    FrameImage image;
    bool read = false;
    if (!AssetServices_DecodeFile(path, &image, &read))
        return false;
    if (SetupOrClear(s, std::move(image), frames, precise, transparent, smooth, xo, yo, keepAlpha))
        return true;
    g_OutputConsole->Output("Not enough memory to load the sprite %s\n", path);
    return false;
}

// A new sprite from a file or a web address.
int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xo, int32_t yo)
{
    if (!name)
        return -1;
    if (Http_IsWebUrl(name)) {
        const int32_t index = Sprite_AddEmpty();
        RequestSprite(name, index, frames, precise, transparent, smooth, preload, xo, yo);
        return index;
    }
    if (!AssetServices_FileExists(name))
        return -1;
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    if (EndsWith(name, ".json")) {
        auto skeleton = std::make_shared<CSkeletonSprite>(name);
        if (!skeleton->IsValid())
            return KeepOrDrop(index, false);
        s->skeleton = std::move(skeleton);
        s->type = SPRITE_SKELETON;
        Sprite_NoteSkeleton();
        s->numFrames = kSkeletonFrames;
        s->xOrigin = xo, s->yOrigin = yo;
        return KeepOrDrop(index, true);
    }
    if (EndsWith(name, ".qxs")) {
        const bool ok = Sprite_LoadSWFFile(s, name, xo, yo);
        if (!ok)
            g_OutputConsole->Output("Sprite_Add: %s is not a valid vector sprite\n", name);
        return KeepOrDrop(index, ok);
    }
    return KeepOrDrop(index, CSprite_LoadFromFile(s, name, frames, precise, transparent, smooth, xo, yo, !transparent));
}

// Reloads a slot from a file or a web address.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xo, int32_t yo)
{
    if (index < 0 || index >= Sprite_Count() || !name)
        return false;
    if (Http_IsWebUrl(name)) {
        Sprite_EnsureSlot(index);
        RequestSprite(name, index, frames, precise, transparent, smooth, preload, xo, yo);
        return false;
    }
    if (!AssetServices_FileExists(name))
        return false;
    CSprite* s = Sprite_EnsureSlot(index);
    const bool ok = CSprite_LoadFromFile(s, name, frames, precise, transparent, smooth, xo, yo, !transparent);
    Sprite_NameSlot(index, Sprite_GetName(index));
    AssetServices_Refresh(index);
    return ok;
}

// A new sprite from a file whose alpha is kept.
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, int32_t xo, int32_t yo)
{
    if (!name || !AssetServices_FileExists(name))
        return -1;
    const int32_t index = Sprite_AddEmpty();
    return KeepOrDrop(index, CSprite_LoadFromFile(Sprite_Get(index), name, frames, precise, true, false, xo, yo, true));
}

// Reloads a slot from a file whose alpha is kept.
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, int32_t xo, int32_t yo)
{
    if (index < 0 || index >= Sprite_Count() || !name || !AssetServices_FileExists(name))
        return false;
    CSprite* s = Sprite_EnsureSlot(index);
    const bool ok = CSprite_LoadFromFile(s, name, frames, precise, true, false, xo, yo, true);
    Sprite_NameSlot(index, Sprite_GetName(index));
    return ok;
}

// One frame from a captured image.
void CSprite_CreateFromBitmap(CSprite* s, const FrameImage& image, bool precise, bool transparent, bool smooth,
                              bool preload, int32_t xo, int32_t yo, bool keepAlpha)
{
    CSprite_SetupImage(s, image, 1, precise, transparent, smooth, xo, yo, keepAlpha);
    s->preload = preload;
}

// Appends a captured image as a frame, stretched to the sprite's size.
void CSprite_AddFromBitmap(CSprite* s, const FrameImage& image, bool transparent, bool smooth, bool keepAlpha)
{
    if (s->numFrames <= 0) {
        s->width = image.width;
        s->height = image.height;
    }
    AppendFrames(s, {FrameImage_Convert(image, transparent, smooth, keepAlpha)});
}

// Appends copies of the source's frames.
void CSprite_Merge(CSprite* d, const CSprite* src)
{
    if (d->numFrames <= 0) {
        d->width = src->width;
        d->height = src->height;
    }
    if (d->numFrames > 0 && d->bitmaps.empty()) {
        runtime_error("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (src->bitmaps.empty()) {
        runtime_error("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    AppendFrames(d, std::vector<FrameImage>(src->bitmaps));  // a copy: the source may be the destination
}

// Alpha of each frame from the brightness of the source's frames.
void CSprite_SetAlphaFromSprite(CSprite* d, const CSprite* src)
{
    if (src->numFrames <= 0)
        return;
    if (d->Packed()) {
        runtime_error("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (src->Packed() || src->bitmaps.empty()) {
        runtime_error("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
        return;
    }
    for (size_t i = 0; i < d->bitmaps.size(); ++i)
        FrameImage_SetAlphaFrom(&d->bitmaps[i], src->bitmaps[i % src->bitmaps.size()]);
    MakeTextures(d);
    // Entries made before hold the old texture ids.
    for (size_t i = 0; i < d->pageEntries.size() && i < d->textures.size(); ++i)
        d->pageEntries[i]->texture = int16_t(d->textures[i]);
}

// A copy of a bitmap sprite (packed frames are borrowed).
void CSprite_Assign(CSprite* d, const CSprite* src)
{
    if (src->type != SPRITE_BITMAP || d == src)
        return;
    ClearKeepingSlot(d);
    d->width = src->width;
    d->height = src->height;
    d->bbox = src->bbox;
    d->transparent = src->transparent;
    d->smooth = src->smooth;
    d->preload = src->preload;
    d->bboxMode = src->bboxMode;
    d->precise = src->precise;
    d->xOrigin = src->xOrigin;
    d->yOrigin = src->yOrigin;
    d->numFrames = src->numFrames;
    d->boundingRadius = src->boundingRadius;
    d->storedMaskCount = 0;
    d->storedMasks = nullptr;
    if (src->Packed())
        d->pageEntries = src->pageEntries;
    d->bitmaps = src->bitmaps;
    MakeTextures(d);
    CSprite_BuildMasks(d);
}

namespace {
// The image of a page entry read back from its page: the untrimmed frame (divided by the
// entry's scale k) with the stored part at its offsets; false when the page cannot be read.
bool ReadEntry(const QXTPageEntry* e, FrameImage* out, int32_t* k)
{
    Texture* t = e ? GR_Texture_GetTexture(e->texture) : nullptr;
    if (!t || e->width <= 0 || e->height <= 0)
        return false;
    uint8_t* rgba = GR_Texture_ReadPixels(t, e->x, e->y, e->width, e->height);
    if (!rgba)
        return false;
    *k = std::max(e->targetWidth / e->width, 1);
    *out = FrameImage_Make(e->frameWidth / *k, e->frameHeight / *k, 0);
    const int32_t ox = e->xOffset / *k, oy = e->yOffset / *k;
    for (int32_t y = 0; y < e->height; ++y)
        for (int32_t x = 0; x < e->width; ++x)
            if (x + ox >= 0 && y + oy >= 0 && x + ox < out->width && y + oy < out->height)
                std::memcpy(&out->pixels[size_t(y + oy) * size_t(out->width) + size_t(x + ox)],
                            rgba + (size_t(y) * size_t(e->width) + size_t(x)) * 4, 4);
    MemFree(rgba);
    return true;
}

// Packed frames read back into images held by the sprite, drawn at their old size.
bool ConvertToBitmaps(CSprite* s)
{
    std::vector<FrameImage> images(s->pageEntries.size());
    std::vector<int32_t> scales(s->pageEntries.size(), 1);
    for (size_t i = 0; i < s->pageEntries.size(); ++i)
        if (!ReadEntry(s->pageEntries[i], &images[i], &scales[i]))
            return false;
    s->bitmaps = std::move(images);
    DropEntries(s);
    MakeTextures(s);
    for (size_t i = 0; i < s->pageEntries.size(); ++i) {
        QXTPageEntry* e = s->pageEntries[i];
        e->targetWidth = e->frameWidth = int16_t(e->targetWidth * scales[i]);
        e->targetHeight = e->frameHeight = int16_t(e->targetHeight * scales[i]);
    }
    CSprite_BuildMasks(s);
    return true;
}
}  // namespace

// A copy in a new slot; packed frames are read back from their pages into images of the copy
// (when the pages cannot be read, the copy borrows the source's entries and masks).
int32_t Sprite_Duplicate(int32_t index)
{
    if (!Sprite_Get(index))
        return -1;
    const int32_t copy = Sprite_AddEmpty();
    CSprite* d = Sprite_Get(copy);
    CSprite* s = Sprite_Get(index);
    CSprite_Assign(d, s);
    if (d->Packed() && !ConvertToBitmaps(d)) {
        CSprite_UnpackMasks(s);
        d->masks = s->masks;
        d->masksBuilt = s->masksBuilt;
    }
    return copy;
}

// Copies one sprite over another slot.
bool Sprite_Assign(int32_t destination, int32_t source)
{
    const CSprite* src = Sprite_Get(source);
    if (!src || destination < 0 || destination >= Sprite_Count())
        return false;
    CSprite* d = Sprite_EnsureSlot(destination);
    CSprite_Assign(d, src);
    return true;
}

// Through the installed refresh.
void AssetServices_Refresh(int32_t sprite)
{
    if (g_AssetServices.refreshInstances)
        g_AssetServices.refreshInstances(sprite);
}

// Through the installed decoder.
bool AssetServices_Decode(const uint8_t* data, size_t size, FrameImage* out)
{
    return g_AssetServices.decode && data && size > 0 && g_AssetServices.decode(data, size, out);
}

// Reads the file, then decodes its data.
bool AssetServices_DecodeFile(const char* path, FrameImage* out, bool* read)
{
    int length = 0;
    void* data = ReadSaveOrBundleFile(path, &length);
    *read = data != nullptr;
    if (!data)
        return false;
    const bool decoded = AssetServices_Decode(static_cast<const uint8_t*>(data), size_t(length), out);
    MemFree(data);
    return decoded;
}

// The save area first, then the packaged files.
bool AssetServices_FileExists(const char* name) { return SaveFileExists(name) || BundleFileExists(name); }

// Frees the download's record.
void AssetServices_RequestDone(HTTP_REQ_CONTEXT* request)
{
    delete static_cast<AssetRequest*>(request->userData);
    request->userData = nullptr;
}

// The download's event map; its success.
bool AssetServices_DownloadEvent(const HTTP_REQ_CONTEXT* request, int32_t index, int* outMap)
{
    const bool ok = request->httpStatus == 200 && request->received > 0 && !request->failed;
    const int map = AsyncMap_New();
    AsyncMap_AddText(map, "filename", request->url, std::strlen(request->url));
    AsyncMap_AddReal(map, "id", index);
    AsyncMap_AddReal(map, "http_status", request->httpStatus);
    AsyncMap_AddReal(map, "status", ok ? 0 : -1);
    *outMap = map;
    return ok;
}
