// graphics/texture_table.cpp: the texture-id table, the registered page-entry ranges that
// script texture values are checked against, and the embedded images of the EMBI chunk.
#include "graphics/texture_table.h"

#include "graphics/bitmap32.h"
#include "graphics/graphics_device.h"
#include "graphics/surface.h"
#include "graphics/texture.h"

#include "core/mem.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

bool g_CornerIds = false;

namespace {
TextureEntry** s_entries = nullptr;
int32_t s_count = 0;
int32_t s_capacity = 0;  // slots the array has room for (it doubles: a sprite of thousands of
                         // frames made a table grown one slot at a time copy it thousands of times)
int64_t s_made = 0;  // ids filled so far

std::map<uintptr_t, int32_t> s_ranges;  // first entry's address -> entry count
std::vector<EmbeddedImage> s_embedded;

// The first free slot, grown by one when there is none.
int32_t AllocSlot()
{
    for (int32_t i = 0; i < s_count; i++)
        if (!s_entries[i]->inUse)
            return i;
    if (s_count == s_capacity) {
        s_capacity = std::max(2 * s_capacity, 64);
        MemReallocPtr(reinterpret_cast<void**>(&s_entries), sizeof(TextureEntry*) * size_t(s_capacity), __FILE__, __LINE__);
    }
    s_entries[s_count] = static_cast<TextureEntry*>(MemAlloc(sizeof(TextureEntry), __FILE__, __LINE__, true));
    *s_entries[s_count] = TextureEntry{};
    return s_count++;
}

// Fills a slot.
int32_t Fill(Texture* t, int32_t usedW, int32_t usedH)
{
    const int32_t id = AllocSlot();
    s_made++;
    TextureEntry& e = *s_entries[id];
    e.texture = t;
    e.inUse = true;
    e.usedWidth = int16_t(usedW);
    e.usedHeight = int16_t(usedH);
    e.texelWidth = t && t->width > 0 ? 1.0f / float(t->width) : 1.0f;
    e.texelHeight = t && t->height > 0 ? 1.0f / float(t->height) : 1.0f;
    return id;
}
}  // namespace

// Textures made so far.
int64_t GR_Texture_MadeCount() { return s_made; }

// A texture of a size.
int32_t GR_Texture_Create(int32_t width, int32_t height, bool renderTarget, int32_t, int32_t kind)
{
    // A target smaller than asked would be drawn and read at the wrong size: none at all.
    if (renderTarget && (width > Texture_LargestSide() || height > Texture_LargestSide()))
        return -1;
    // Every target gets a depth buffer: the depth flags change nothing.
    const int32_t format = kind == 1 ? 12 : kind == 2 ? 13 : kTexFormatRGBA;
    Texture* t = Texture_Create(width, height, 1, renderTarget ? kTexKeepFullSize : 0u, format);
    if (renderTarget && width > 0 && height > 0 && g_GRDevice.ready && t->framebuffer == -1) {
        // No GL target could be made (an incomplete framebuffer, say).
        Texture_Free(t);
        return -1;
    }
    return Fill(t, width, height);
}

// A texture page.
int32_t GR_Texture_CreateFromPage(const uint8_t* blob, int32_t size, bool, bool scalable)
{
    TextureInfo info;
    Texture* t = Texture_CreateFromData(blob, size, &info, kTexFormatRGBA, scalable);
    return Fill(t, info.width, info.height);
}

// Pixels or a blob.
int32_t GR_Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* pixels, int32_t byteCount)
{
    Texture* t;
    if (int64_t(byteCount) == int64_t(width) * height * 4) {
        TextureInfo info;
        t = Texture_CreateFromPixels(pixels, width, height, &info);
    } else {
        TextureInfo info;
        t = Texture_CreateFromData(pixels, byteCount, &info, kTexFormatRGBA, false);
    }
    return Fill(t, width, height);
}

// The caller's pixels, not copied where the device takes their sides.
int32_t GR_Texture_CreateOverPixels(int32_t width, int32_t height, uint8_t* pixels)
{
    return Fill(Texture_CreateOverPixels(pixels, width, height), width, height);
}

// A bitmap's pixels.
int32_t GR_Texture_CreateFromBitmap(const CBitmap32* b)
{
    if (!b)
        return -1;
    int32_t size = 0;
    const uint8_t* data = b->GetData(&size);
    return GR_Texture_CreateFromPixels(b->GetWidth(), b->GetHeight(), data, b->GetWidth() * b->GetHeight() * 4);
}

// White with the alpha of each byte.
int32_t GR_Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* alpha)
{
    if (width <= 0 || height <= 0 || !alpha)
        return -1;
    const size_t n = size_t(width) * size_t(height);
    auto* px = static_cast<uint32_t*>(MemAlloc(n * 4, __FILE__, __LINE__, false));
    for (size_t i = 0; i < n; i++)
        px[i] = uint32_t(alpha[i]) << 24 | 0xFFFFFFu;
    const int32_t id = GR_Texture_Create(width, height, false, 0, 4);
    Texture_SetPixels(GR_Texture_GetTexture(id), width, height, reinterpret_cast<const uint8_t*>(px));
    MemFree(px);
    return id;
}

// A slot for a record.
int32_t GR_Texture_AddExisting(Texture* t, int32_t width, int32_t height)
{
    const int32_t id = Fill(t, width, height);
    s_entries[id]->texelWidth = width > 0 ? 1.0f / float(width) : 1.0f;
    s_entries[id]->texelHeight = height > 0 ? 1.0f / float(height) : 1.0f;
    return id;
}

// Frees a slot.
void GR_Texture_Free(int32_t id)
{
    if (!GR_Texture_Exists(id))
        return;
    TextureEntry& e = *s_entries[id];
    Texture_Free(e.texture);
    e.texture = nullptr;
    e.inUse = false;
}

// Whether an id is in use.
bool GR_Texture_Exists(int32_t id) { return id >= 0 && id < s_count && s_entries[id]->inUse; }
// The record of an id.
Texture* GR_Texture_GetTexture(int32_t id) { return GR_Texture_Exists(id) ? s_entries[id]->texture : nullptr; }
// The slot of an id.
const TextureEntry* GR_Texture_GetEntry(int32_t id) { return GR_Texture_Exists(id) ? s_entries[id] : nullptr; }
// Slots.
int32_t GR_Texture_Count() { return s_count; }

// Used fraction across.
float GR_Texture_GetWidth(int32_t id)
{
    const TextureEntry* e = GR_Texture_GetEntry(id);
    return e ? float(e->usedWidth) * e->texelWidth : 1.0f;
}
// Used fraction down.
float GR_Texture_GetHeight(int32_t id)
{
    const TextureEntry* e = GR_Texture_GetEntry(id);
    return e ? float(e->usedHeight) * e->texelHeight : 1.0f;
}
// Validates only.
void GR_Texture_Preload(int32_t id)
{
    if (GR_Texture_Exists(id))
        Texture_Preload(s_entries[id]->texture);
}
// Validates only.
void GR_Texture_SetPriority(int32_t id)
{
    if (GR_Texture_Exists(id))
        Texture_SetPriority(s_entries[id]->texture);
}

// Releases GL textures.
void GR_Texture_FlushAll(bool forced)
{
    for (Texture* t = Texture_First(); t; t = t->next)
        if (forced || !(t->flags & kTexFromPixels))
            Texture_ReleaseGL(t);
}

// Empties the table.
void GR_Texture_ResetAll()
{
    for (int32_t i = 0; i < s_count; i++)
        MemFree(s_entries[i]);
    MemFree(s_entries);
    s_entries = nullptr;
    s_count = 0;
    s_capacity = 0;
}

// Frees every texture.
void GR_Texture_FreeAllTextures()
{
    for (int32_t i = 0; i < s_count; i++)
        if (s_entries[i]->inUse)
            GR_Texture_Free(i);
    GR_Texture_ResetAll();
    GR_Surface_RemoveAll();
}

// ---- Page-entry ranges ----
void TPE_RegisterRange(const QXTPageEntry* first, int32_t count)
{
    if (first && count > 0)
        s_ranges[reinterpret_cast<uintptr_t>(first)] = count;
}
void TPE_UnregisterRange(const QXTPageEntry* first) { s_ranges.erase(reinterpret_cast<uintptr_t>(first)); }
void TPE_ClearRanges() { s_ranges.clear(); }
// An entry inside a range, at an entry boundary.
const QXTPageEntry* TPE_Find(const void* address)
{
    const auto a = reinterpret_cast<uintptr_t>(address);
    auto it = s_ranges.upper_bound(a);
    if (it == s_ranges.begin())
        return nullptr;
    --it;
    const uintptr_t b = it->first;
    if (a < b + sizeof(QXTPageEntry) * size_t(it->second) && (a - b) % sizeof(QXTPageEntry) == 0)
        return static_cast<const QXTPageEntry*>(address);
    return nullptr;
}

// ---- Embedded images ----
bool EmbeddedImages_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* payload, uint32_t payloadSize)
{
    auto u32 = [](const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    if (payloadSize < 8 || u32(payload) != 1)
        return false;
    const uint32_t n = u32(payload + 4);
    if (uint64_t(n) * 8 > payloadSize - 8)
        return false;
    s_embedded.clear();
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t nameAt = u32(payload + 8 + 8 * i), entryAt = u32(payload + 12 + 8 * i);
        EmbeddedImage e{nullptr, nullptr};
        if (nameAt && nameAt < imageSize && std::memchr(image + nameAt, 0, imageSize - nameAt))
            e.name = reinterpret_cast<const char*>(image + nameAt);
        if (entryAt && uint64_t(entryAt) + sizeof(QXTPageEntry) <= imageSize)
            e.entry = reinterpret_cast<const QXTPageEntry*>(image + entryAt);
        s_embedded.push_back(e);
    }
    return true;
}

// The first match.
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool substring)
{
    if (!name)
        return nullptr;
    for (const EmbeddedImage& e : s_embedded)
        if (e.name && (substring ? std::strstr(e.name, name) != nullptr : std::strcmp(e.name, name) == 0))
            return &e;
    return nullptr;
}
