// assets/background.cpp: the background record, the BGND reader, the table and run-time
// creation (files, downloads, colours, gradients, captures, copies).
#include "assets/background.h"

#include "assets/asset_table.h"
#include "assets/sprite.h"
#include "core/console.h"
#include "graphics/texture.h"
#include "io/async_map.h"
#include "io/http_request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Unregisters and frees the entry the background made.
void FreeOwnedEntry(CBackground* b)
{
    if (b->ownedEntry)
        TPE_UnregisterRange(b->ownedEntry.get());
    b->ownedEntry.reset();
}

// Releases the image, the owned entry and the texture.
void Release(CBackground* b)
{
    CBackground_FreeTexture(b);
    b->bitmap.reset();
    FreeOwnedEntry(b);
    b->pageEntry = nullptr;
}

AssetTable<CBackground> g_Backgrounds{Release};

// The event of a finished background download, and the image set up from it (flags: bit 0
// transparent, 1 smooth, 2 preload).
int BackgroundDownloaded(HTTP_REQ_CONTEXT* request, void* user, int* outMap)
{
    const AssetRequest* r = static_cast<const AssetRequest*>(user);
    const bool ok = AssetServices_DownloadEvent(request, r->index, outMap);
    CBackground* b = Background_Get(r->index);
    FrameImage image;
    if (ok && b && AssetServices_Decode(request->receive, size_t(request->received), &image)) {
        const bool transparent = r->flags & 1;
        CBackground_CreateFromBitmap(b, std::move(image), transparent, r->flags & 2, r->flags & 4, !transparent);
    } else if (ok) {
        g_OutputConsole->Output("Failed to decode data in Sprite_Add %s\n", request->url);
    }
    return 60;
}

// Starts a background download.
void RequestBackground(const char* url, int32_t index, bool transparent, bool smooth, bool preload)
{
    const uint32_t flags = uint32_t(transparent) | uint32_t(smooth) << 1 | uint32_t(preload) << 2;
    HttpGet(url, BackgroundDownloaded, AssetServices_RequestDone, new AssetRequest{index, 0, 0, 0, flags});
}

// Little-endian u32 of the image.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

// The texture of the in-memory image.
void CBackground_CreateTexture(CBackground* b)
{
    CBackground_FreeTexture(b);
    if (b->bitmap && g_AssetServices.createTexture)
        b->texture = g_AssetServices.createTexture(*b->bitmap);
}

// The background's own entry over its whole texture (a borrowed entry stays).
void CBackground_CreatePageEntry(CBackground* b)
{
    if (b->pageEntry && !b->OwnsPageEntry())
        return;
    if (!b->bitmap) {
        FreeOwnedEntry(b);
        b->pageEntry = nullptr;
        return;
    }
    const int16_t w = int16_t(b->bitmap->width), h = int16_t(b->bitmap->height);
    FreeOwnedEntry(b);
    b->ownedEntry = std::make_unique<QXTPageEntry>(QXTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(b->texture)});
    TPE_RegisterRange(b->ownedEntry.get(), 1);
    b->pageEntry = b->ownedEntry.get();
}

void CBackground_FreeTexture(CBackground* b)
{
    if (b->texture >= 0 && g_AssetServices.freeTexture)
        g_AssetServices.freeTexture(b->texture);
    b->texture = -1;
}

namespace {
// Image, texture and entry from an image taken as it is.
void Adopt(CBackground* b, FrameImage image, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    Release(b);
    b->tileWidth = b->tileHeight = b->tileBorderX = b->tileBorderY = b->tileColumns = 0;
    b->transparent = transparent;
    b->smooth = smooth;
    b->preload = preload;
    b->width = image.width;
    b->height = image.height;
    FrameImage_ConvertInPlace(&image, transparent, smooth, keepAlpha);
    b->bitmap = std::make_unique<FrameImage>(std::move(image));
    CBackground_CreateTexture(b);
    CBackground_CreatePageEntry(b);
}
}  // namespace

// Image, texture and entry from a captured or decoded image; an image larger than a texture can
// be becomes one of the largest size allowed, filled with opaque red, so that it shows.
void CBackground_CreateFromBitmap(CBackground* b, FrameImage image, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha)
{
    const int32_t most = Texture_GetMaxSize();
    if (image.width <= most && image.height <= most) {
        Adopt(b, std::move(image), transparent, smooth, preload, keepAlpha);
        return;
    }
    g_OutputConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                            most);
    Adopt(b, FrameImage_Make(std::min(image.width, most), std::min(image.height, most), 0xFF0000FFu), transparent,
          smooth, preload, keepAlpha);
}

// Reads and decodes an image file; true in every case (a missing file changes nothing). Memory
// that runs out on the way leaves the background empty, said on the output console.
bool CBackground_LoadFromFile(CBackground* b, const char* path, bool transparent, bool smooth, bool preload,
                              bool keepAlpha)
{
    FrameImage image;
    bool read = false;
    try {
        if (AssetServices_DecodeFile(path, &image, &read))
            CBackground_CreateFromBitmap(b, std::move(image), transparent, smooth, preload, keepAlpha);
        else if (read)
            g_OutputConsole->Output("Failed to decode background data in %s\n", path);
    } catch (const std::bad_alloc&) {
        Release(b);
        g_OutputConsole->Output("Not enough memory to load the background %s\n", path);
    }
    return true;
}

// One colour.
void CBackground_CreateColour(CBackground* b, int32_t width, int32_t height, uint32_t colour, bool preload)
{
    Adopt(b, FrameImage_Make(width, height, (colour & 0xFFFFFFu) | 0xFF000000u), false, false, preload, true);
}

// A gradient between two colours.
void CBackground_CreateGradient(CBackground* b, int32_t width, int32_t height, uint32_t colour1, uint32_t colour2,
                                int32_t kind, bool preload)
{
    FrameImage f = FrameImage_Make(width, height, 0);
    auto mix = [&](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 24; k += 8) {
            const float c = float((colour1 >> k) & 255) * (1 - t) + float((colour2 >> k) & 255) * t;
            out |= uint32_t(std::lrint(c)) << k;
        }
        return out;
    };
    const float w = float(std::max<int64_t>(int64_t(width) - 1, 1)), h = float(std::max<int64_t>(int64_t(height) - 1, 1));
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const float fx = float(x) / w, fy = float(y) / h;
            float t;
            switch (kind) {
            case 1: t = fy; break;
            case 2: t = std::max(std::fabs(fx - 0.5f), std::fabs(fy - 0.5f)) * 2; break;
            case 3: t = std::sqrt((fx - 0.5f) * (fx - 0.5f) + (fy - 0.5f) * (fy - 0.5f)) * 2; break;
            case 4: t = std::fabs(fx - 0.5f) * 2; break;
            case 5: t = std::fabs(fy - 0.5f) * 2; break;
            default: t = fx; break;
            }
            f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = mix(t);
        }
    Adopt(b, std::move(f), false, false, preload, true);
}

// Alpha from another background's brightness (both must hold images).
void CBackground_SetAlphaFromBackground(CBackground* b, const CBackground* source)
{
    if (!b->bitmap || !source->bitmap) {
        g_OutputConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    FrameImage_SetAlphaFrom(b->bitmap.get(), *source->bitmap);
    CBackground_CreateTexture(b);
    FreeOwnedEntry(b);
    b->pageEntry = nullptr;
    CBackground_CreatePageEntry(b);
}

// A copy (a borrowed entry is lent again; images are copied).
void CBackground_Assign(CBackground* b, const CBackground* source)
{
    if (b == source)
        return;
    Release(b);
    b->width = source->width;
    b->height = source->height;
    b->transparent = source->transparent;
    b->smooth = source->smooth;
    b->preload = source->preload;
    if (source->pageEntry && !source->OwnsPageEntry())
        b->pageEntry = source->pageEntry;
    if (source->bitmap)
        b->bitmap = std::make_unique<FrameImage>(*source->bitmap);
    CBackground_CreateTexture(b);
    CBackground_CreatePageEntry(b);
}

// The texture value.
int64_t CBackground_GetTexture(const CBackground* b, bool* isEntry)
{
    *isEntry = b->pageEntry != nullptr;
    return b->pageEntry ? int64_t(reinterpret_cast<intptr_t>(b->pageEntry)) : b->texture;
}

void Background_Init() { Background_Free(); }

// The BGND reader.
bool Background_Load(const uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, bool newer,
                     std::string* why)
{
    auto has = [&](uint64_t at, uint64_t n) { return at <= imageSize && n <= imageSize - at; };
    auto fail = [&](const char* text) {
        if (why && why->empty())
            *why = text;
        return false;
    };
    if (length < 4 || !has(payload, length))
        return fail("the background chunk is too short");
    const uint32_t n = U32(image + payload);
    if (uint64_t(n) * 4 > length - 4)
        return fail("the background count does not fit in the chunk");
    g_Backgrounds.Reset(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = U32(image + payload + 4 + uint64_t(i) * 4);
        if (e == 0)
            continue;
        if (!has(e, 20))
            return fail("a background entry lies outside the file");
        auto* b = new CBackground;
        g_Backgrounds.slots[i] = b;
        const uint32_t nameAt = U32(image + e);
        if (nameAt && (!has(nameAt, 1) || !std::memchr(image + nameAt, 0, imageSize - nameAt)))
            return fail("a background's name lies outside the file");
        g_Backgrounds.SetName(int32_t(i), nameAt ? reinterpret_cast<const char*>(image + nameAt) : "");
        b->transparent = U32(image + e + 4) != 0;
        b->smooth = U32(image + e + 8) != 0;
        b->preload = U32(image + e + 12) != 0;
        if (const uint32_t at = U32(image + e + 16)) {
            if (!has(at, sizeof(QXTPageEntry)) || (at & 1))
                return fail("a background's texture-page entry lies outside the file");
            b->pageEntry = reinterpret_cast<QXTPageEntry*>(const_cast<uint8_t*>(image + at));
            b->width = b->pageEntry->frameWidth;
            b->height = b->pageEntry->frameHeight;
        }
        if (!newer || !has(e, 24) || U32(image + e + 20) < 2)
            continue;
        if (!has(e, 64))
            return fail("a background's tile set lies outside the file");
        b->tileWidth = int32_t(U32(image + e + 24));
        b->tileHeight = int32_t(U32(image + e + 28));
        b->tileBorderX = int32_t(U32(image + e + 32));
        b->tileBorderY = int32_t(U32(image + e + 36));
        b->tileColumns = int32_t(U32(image + e + 40));
        b->framesPerTile = int32_t(U32(image + e + 44));
        b->tileCount = int32_t(U32(image + e + 48));
        b->frameTime = int64_t(uint64_t(U32(image + e + 56)) | uint64_t(U32(image + e + 60)) << 32);
        const uint64_t tiles = uint64_t(uint32_t(std::max(b->framesPerTile, 0))) * uint32_t(std::max(b->tileCount, 0));
        if (!has(e + 64, tiles * 4))
            return fail("a background's tile table does not fit in the file");
        b->tileIds = reinterpret_cast<const uint32_t*>(image + e + 64);
    }
    return true;
}

// Textures and entries of every in-memory background.
void Background_InitTextures()
{
    for (CBackground* b : g_Backgrounds.slots)
        if (b) {
            CBackground_CreateTexture(b);
            CBackground_CreatePageEntry(b);
        }
}

void Background_Free() { g_Backgrounds.Reset(0); }

int32_t Background_Count() { return g_Backgrounds.Count(); }
bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }
CBackground* Background_Get(int32_t index) { return g_Backgrounds.Get(index); }
// The name, or "<undefined>".
const char* Background_GetName(int32_t index) { return g_Backgrounds.Name(index); }

// The lowest index holding a background of that name.
int32_t Background_Find(const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < g_Backgrounds.slots.size(); ++i)
        if (g_Backgrounds.slots[i] && g_Backgrounds.names[i] && *g_Backgrounds.names[i] == name)
            return int32_t(i);
    return -1;
}

// A new slot "__newbackground<index>".
int32_t Background_AddEmpty()
{
    char name[40];
    std::snprintf(name, sizeof name, "__newbackground%d", Background_Count());
    return g_Backgrounds.Append(name);
}

namespace {
// Loads a file into the new last slot: its index when the file decoded, else the slot is given
// up again and the result is -1 (a file that is no image makes no background).
int32_t KeepDecoded(int32_t index, const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    CBackground* b = Background_Get(index);
    CBackground_LoadFromFile(b, name, transparent, smooth, preload, keepAlpha);
    if (b->bitmap)
        return index;
    g_Backgrounds.DropLast();
    return -1;
}
}  // namespace

// A new background from a file or an address.
int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload)
{
    if (!name)
        return -1;
    if (Http_IsWebUrl(name)) {
        const int32_t index = Background_AddEmpty();
        RequestBackground(name, index, transparent, smooth, preload);
        return index;
    }
    if (!AssetServices_FileExists(name))
        return -1;
    return KeepDecoded(Background_AddEmpty(), name, transparent, smooth, preload, !transparent);
}

// Reloads a slot.
bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload)
{
    if (index < 0 || index >= Background_Count() || !name)
        return false;
    if (Http_IsWebUrl(name)) {
        g_Backgrounds.Ensure(index);
        RequestBackground(name, index, transparent, smooth, preload);
        return false;
    }
    if (!AssetServices_FileExists(name))
        return false;
    return CBackground_LoadFromFile(g_Backgrounds.Ensure(index), name, transparent, smooth, preload, !transparent);
}

int32_t Background_AddAlpha(const char* name, bool preload)
{
    if (!name || !AssetServices_FileExists(name))
        return -1;
    return KeepDecoded(Background_AddEmpty(), name, true, false, preload, true);
}

bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload)
{
    if (index < 0 || index >= Background_Count() || !name || !AssetServices_FileExists(name))
        return false;
    return CBackground_LoadFromFile(g_Backgrounds.Ensure(index), name, true, false, preload, true);
}

bool Background_Delete(int32_t index)
{
    if (!Background_Exists(index))
        return false;
    g_Backgrounds.FreeSlot(size_t(index));
    return true;
}

// A copy in a new slot (an image of the data stays on its page: the copy borrows the entry).
int32_t Background_Duplicate(int32_t index)
{
    const CBackground* source = Background_Get(index);
    if (!source)
        return -1;
    const int32_t copy = Background_AddEmpty();
    CBackground_Assign(Background_Get(copy), Background_Get(index));
    return copy;
}

bool Background_Assign(int32_t destination, int32_t source)
{
    const CBackground* s = Background_Get(source);
    if (!s || destination < 0 || destination >= Background_Count())
        return false;
    CBackground_Assign(g_Backgrounds.Ensure(destination), s);
    return true;
}
