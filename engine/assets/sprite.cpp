// assets/sprite.cpp: the sprite record, the SPRT reader and the sprite table with its names.
#include "assets/sprite.h"

#include "assets/asset_table.h"
#include "assets/skeleton_sprite.h"
#include "assets/vector_sprite.h"

#include "core/console.h"
#include "core/mem.h"
#include "graphics/image_codecs.h"
#include "graphics/texture_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {
// Textures of in-memory images through the back end's texture table, over the image's own
// pixels (a copy would double the memory of every image loaded at run time). Every owner frees
// the texture before its image changes size or goes, and nothing writes through the texture.
int32_t CreateTexture(const FrameImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return -1;
    return GR_Texture_CreateOverPixels(image.width, image.height,
                                       const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(image.pixels.data())));
}

// The pixels of a decoded image in the frame image itself: null (said) when they cannot be had.
uint8_t* AllocateFrame(void* user, int32_t w, int32_t h)
{
    auto* image = static_cast<FrameImage*>(user);
    if (!FrameImage_Allocate(image, w, h)) {
        g_OutputConsole->Output("Not enough memory for an image of %d x %d\n", w, h);
        return nullptr;
    }
    return reinterpret_cast<uint8_t*>(image->pixels.data());
}

}  // namespace

// PNG, JPEG and GIF data through the image codecs, decoded straight into the frame image.
bool AssetServices_DecodeImage(const uint8_t* data, size_t size, FrameImage* out)
{
    int32_t w = 0, h = 0;
    if (Image_DecodeInto(data, size, AllocateFrame, out, &w, &h))
        return true;
    *out = FrameImage{};
    return false;
}

AssetServices g_AssetServices{AssetServices_DecodeImage, nullptr, CreateTexture, GR_Texture_Free};

namespace {
AssetTable<CSprite> g_Sprites{CSprite_Clear};
std::unordered_map<std::string, int32_t> g_SpriteIndex;  // by name; the text is compared, not only its hash

// Little-endian reads over the image; each checks its range first.
struct ChunkView {
    const uint8_t* image;
    uint32_t size;
    std::string* why;
    bool Has(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
    bool Fail(const char* text)
    {
        if (why && why->empty())
            *why = text;
        return false;
    }
    uint32_t U32(uint64_t at) const
    {
        const uint8_t* p = image + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
    // A page entry at an absolute offset: null for 0; false for one outside the image.
    bool Entry(uint32_t at, QXTPageEntry** out)
    {
        *out = nullptr;
        if (at == 0)
            return true;
        if (!Has(at, sizeof(QXTPageEntry)) || (at & 1))
            return Fail("a frame's texture-page entry lies outside the file");
        *out = reinterpret_cast<QXTPageEntry*>(const_cast<uint8_t*>(image + at));
        return true;
    }
};

// Reads the frame data of a bitmap sprite at d: (count,) entry offsets, masks.
bool ReadFrames(ChunkView& v, CSprite* s, uint64_t d, int32_t frames, bool newer)
{
    if (newer && frames == 0) {
        if (!v.Has(d, 4))
            return v.Fail("a sprite's frame count lies outside the file");
        frames = v.I32(d);
        d += 4;
    }
    if (frames < 0 || !v.Has(d, uint64_t(frames) * 4 + 4))
        return v.Fail("a sprite's frame list does not fit in the file");
    s->numFrames = frames;
    s->pageEntries.assign(size_t(frames), nullptr);
    for (int32_t i = 0; i < frames; ++i)
        if (!v.Entry(v.U32(d + uint64_t(i) * 4), &s->pageEntries[size_t(i)]))
            return false;
    d += uint64_t(frames) * 4;
    const int32_t m = v.I32(d);
    s->storedMaskCount = m > 0 ? m : 0;
    if (m >= 1) {
        if (s->width < 0 || s->height < 0)
            return v.Fail("a sprite with masks has a negative size");
        const uint64_t bytes = uint64_t(m) * uint64_t(s->height) * ((uint64_t(s->width) + 7) / 8);
        if (!v.Has(d + 4, bytes))
            return v.Fail("a sprite's collision masks do not fit in the file");
        s->storedMasks = v.image + d + 4;
        s->separateMasks = (m == frames);
    }
    s->boundingRadius = CSprite_BoundingRadius(s->width, s->height, s->xOrigin, s->yOrigin);
    return true;
}

// Reads one SPRT entry.
bool LoadFromChunk(ChunkView& v, CSprite* s, uint32_t e, bool newer)
{
    CSprite_Clear(s);
    if (!v.Has(e, 60))
        return v.Fail("a sprite entry lies outside the file");
    s->width = v.I32(e + 4);
    s->height = v.I32(e + 8);
    s->bbox.left = v.I32(e + 12);
    s->bbox.right = v.I32(e + 16);
    s->bbox.bottom = v.I32(e + 20);
    s->bbox.top = v.I32(e + 24);
    s->transparent = v.U32(e + 28) != 0;
    s->smooth = v.U32(e + 32) != 0;
    s->preload = v.U32(e + 36) != 0;
    s->bboxMode = v.I32(e + 40);
    const int32_t kind = v.I32(e + 44);
    s->precise = kind == 1;
    s->rotatedRect = kind == 2;
    s->xOrigin = v.I32(e + 48);
    s->yOrigin = v.I32(e + 52);
    const int32_t f = v.I32(e + 56);
    s->numFrames = f;
    if (f != -1) {
        s->type = SPRITE_BITMAP;
        return ReadFrames(v, s, e + 60, f, newer);
    }
    uint64_t d = e + 68;
    if (!v.Has(e, newer ? 76 : 68))
        return v.Fail("a sprite entry lies outside the file");
    s->type = v.I32(e + 64);
    if (s->type == SPRITE_SKELETON)
        Sprite_NoteSkeleton();
    s->numFrames = 0;
    if (newer) {
        const uint32_t bits = v.U32(e + 68);
        std::memcpy(&s->playbackSpeed, &bits, 4);
        s->playbackSpeedType = v.I32(e + 72);
        d = e + 76;
    }
    switch (s->type) {
    case SPRITE_BITMAP:
        return ReadFrames(v, s, d, 0, newer);
    case SPRITE_VECTOR: {
        if (!v.Has(d, 4))
            return v.Fail("a vector sprite lies outside the file");
        uint64_t at = d + 4;
        if (v.U32(d) > 7) {
            if (!v.Has(d + 4, 4))
                return v.Fail("a vector sprite lies outside the file");
            const uint32_t n = v.U32(d + 4);
            if (!v.Has(d + 8, uint64_t(n) * 4))
                return v.Fail("a vector sprite's image list does not fit in the file");
            s->pageEntries.assign(n, nullptr);
            for (uint32_t i = 0; i < n; ++i)
                if (!v.Entry(v.U32(d + 8 + uint64_t(i) * 4), &s->pageEntries[i]))
                    return false;
            at = d + 8 + uint64_t(n) * 4;
        }
        s->vectorLoaded = true;
        s->payload = v.image + at;
        std::string bad;
        if (!CSprite_LoadSWF(s, s->payload, size_t(v.size - at), s->xOrigin, s->yOrigin, &bad)) {
            bad = "a vector sprite's data is malformed: " + bad;
            return v.Fail(bad.c_str());
        }
        return true;
    }
    case SPRITE_SKELETON: {
        if (!v.Has(d, 24))
            return v.Fail("a skeleton sprite lies outside the file");
        s->payload = v.image + d;
        s->numFrames = kSkeletonFrames;
        const uint64_t j = v.U32(d + 4), a = v.U32(d + 8), t = v.U32(d + 12);
        if (!v.Has(d + 24, j + a + t))
            return v.Fail("a skeleton sprite's data does not fit in the file");
        s->skeleton = std::make_shared<CSkeletonSprite>(v.image + d + 24, uint32_t(j), uint32_t(a), uint32_t(t),
                                                        v.I32(d + 16), v.I32(d + 20));
        return true;
    }
    default:
        return true;
    }
}
}  // namespace

// Releases everything and sets the defaults (the mask layout, stored masks and playback fields
// stay).
void CSprite_Clear(CSprite* s)
{
    CSprite_FreeTextures(s);
    s->pageEntries.clear();
    CSprite_FreeOwnedEntries(s);
    s->bitmaps.clear();
    s->textures.clear();
    s->masks.clear();
    s->masksBuilt = false;
    s->ownsPageEntries = false;
    s->payload = nullptr;
    s->vector.reset();
    s->skeleton.reset();
    s->vectorLoaded = false;
    s->width = s->height = 1;
    s->xOrigin = s->yOrigin = 0;
    s->bbox = tagQXRECT{};
    s->bboxMode = 0;
    s->precise = true;
    s->transparent = true;
    s->smooth = false;
    s->preload = true;
    s->numFrames = 0;
    s->type = SPRITE_BITMAP;
    s->name = nullptr;
    s->index = 0;
}

// Largest rounded-up distance from the origin to a corner.
int32_t CSprite_BoundingRadius(int32_t w, int32_t h, int32_t ox, int32_t oy)
{
    auto corner = [](int64_t dx, int64_t dy) { return int32_t(std::ceil(std::sqrt(float(dx * dx + dy * dy)))); };
    const int64_t rx = int64_t(w) - ox, by = int64_t(h) - oy;
    int32_t r = corner(ox, oy);
    r = std::max(r, corner(rx, oy));
    r = std::max(r, corner(ox, by));
    return std::max(r, corner(rx, by));
}

// C remainder with negative results wrapped.
int32_t CSprite_WrapFrame(const CSprite* s, int32_t frame)
{
    if (s->numFrames <= 0)
        return -1;
    int32_t f = frame % s->numFrames;
    return f < 0 ? f + s->numFrames : f;
}

// Unregisters and frees the owned entries.
void CSprite_FreeOwnedEntries(CSprite* s)
{
    for (const auto& e : s->ownedEntries)
        TPE_UnregisterRange(e.get());
    s->ownedEntries.clear();
}

// Frees the texture ids.
void CSprite_FreeTextures(CSprite* s)
{
    for (int32_t& t : s->textures)
        if (t >= 0) {
            if (g_AssetServices.freeTexture)
                g_AssetServices.freeTexture(t);
            t = -1;
        }
}

// One texture per in-memory frame.
void CSprite_CreateTextures(CSprite* s)
{
    CSprite_FreeTextures(s);
    if (s->Packed())
        return;
    s->textures.assign(s->bitmaps.size(), -1);
    for (size_t i = 0; i < s->bitmaps.size(); ++i)
        s->textures[i] = g_AssetServices.createTexture ? g_AssetServices.createTexture(s->bitmaps[i]) : -1;
}

// One owned entry per in-memory frame covering its whole texture.
void CSprite_CreatePageEntries(CSprite* s)
{
    if (!s->pageEntries.empty() && !s->ownsPageEntries)
        return;
    s->pageEntries.clear();
    CSprite_FreeOwnedEntries(s);
    for (size_t i = 0; i < s->bitmaps.size(); ++i) {
        const FrameImage& b = s->bitmaps[i];
        auto e = std::make_unique<QXTPageEntry>();
        const int16_t w = int16_t(b.width), h = int16_t(b.height);
        *e = QXTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(i < s->textures.size() ? s->textures[i] : -1)};
        s->pageEntries.push_back(e.get());
        TPE_RegisterRange(e.get(), 1);
        s->ownedEntries.push_back(std::move(e));
    }
    s->ownsPageEntries = true;
}

// The texture value of a frame.
int64_t CSprite_GetTexture(const CSprite* s, int32_t frame, bool* isEntry)
{
    *isEntry = false;
    if (s->type == SPRITE_VECTOR || s->numFrames <= 0)
        return -1;
    const size_t f = size_t(CSprite_WrapFrame(s, frame));
    if (s->pageEntries.empty() || s->ownsPageEntries)
        return f < s->textures.size() ? s->textures[f] : -1;
    if (f >= s->pageEntries.size() || !s->pageEntries[f])
        return -1;
    *isEntry = true;
    return int64_t(reinterpret_cast<intptr_t>(s->pageEntries[f]));
}

// The drawn bounds of a frame.
tagQXRECT CSprite_GetFrameBounds(const CSprite* s, int32_t frame)
{
    tagQXRECT r;
    if (frame < 0 || frame >= s->numFrames || s->type != SPRITE_BITMAP)
        return r;
    if (s->pageEntries.empty()) {
        if (size_t(frame) < s->bitmaps.size())
            FrameImage_OpaqueBounds(s->bitmaps[size_t(frame)], &r);
        return r;
    }
    if (size_t(frame) >= s->pageEntries.size() || !s->pageEntries[size_t(frame)])
        return r;
    const QXTPageEntry* e = s->pageEntries[size_t(frame)];
    return tagQXRECT{e->xOffset, e->yOffset, e->xOffset + e->width, e->yOffset + e->height};
}

// A copy of one frame image.
bool CSprite_Save(const CSprite* s, int32_t frame, FrameImage* out)
{
    if (s->type != SPRITE_BITMAP || frame < 0 || size_t(frame) >= s->bitmaps.size())
        return false;
    *out = s->bitmaps[size_t(frame)];
    return true;
}

// Float modulo.
float WrapFloat(float value, float range)
{
    if (range <= 0)
        return value;
    return (value / range - std::floor(value / range)) * range;
}

// Empties the table before the data is read.
void Sprite_Init() { Sprite_Free(); }

// The SPRT reader.
bool Sprite_Load(const uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, bool newer,
                 std::string* why)
{
    ChunkView v{image, imageSize, why};
    if (length < 4 || !v.Has(payload, length))
        return v.Fail("the sprite chunk is too short");
    const uint32_t n = v.U32(payload);
    if (uint64_t(n) * 4 > length - 4)
        return v.Fail("the sprite count does not fit in the chunk");
    g_Sprites.Reset(n);
    g_SpriteIndex.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t e = v.U32(payload + 4 + uint64_t(i) * 4);
        if (e == 0)
            continue;
        auto* s = new CSprite;
        g_Sprites.slots[i] = s;
        const bool ok = LoadFromChunk(v, s, e, newer);
        const char* name = nullptr;
        const uint32_t nameAt = v.Has(e, 4) ? v.U32(e) : 0;
        if (nameAt && v.Has(nameAt, 1) && std::memchr(image + nameAt, 0, imageSize - nameAt))
            name = reinterpret_cast<const char*>(image + nameAt);
        else if (nameAt)
            return v.Fail("a sprite's name lies outside the file");
        g_Sprites.SetName(int32_t(i), name ? name : "");
        g_SpriteIndex.emplace(*g_Sprites.names[i], int32_t(i));
        s->index = int32_t(i);
        s->name = g_Sprites.names[i]->c_str();
        if (!ok)
            return false;
    }
    return true;
}

// Textures and entries of every in-memory sprite.
void Sprite_InitTextures()
{
    for (CSprite* s : g_Sprites.slots)
        if (s) {
            CSprite_CreateTextures(s);
            CSprite_CreatePageEntries(s);
        }
}

// Game end hook: nothing to do.
void Sprite_End() {}

// Frees every sprite and name.
void Sprite_Free()
{
    g_Sprites.Reset(0);
    g_SpriteIndex.clear();
}

int32_t Sprite_Count() { return g_Sprites.Count(); }

bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

// The sprite of an index, or null.
CSprite* Sprite_Get(int32_t index) { return g_Sprites.Get(index); }

namespace {
bool s_skeletonsSeen = false;
}

// Whether any sprite has been a skeleton sprite (never cleared: a deleted one may be remade).
bool Sprite_SkeletonsSeen() { return s_skeletonsSeen; }

// Records a skeleton sprite.
void Sprite_NoteSkeleton() { s_skeletonsSeen = true; }

// The name, or "<undefined>".
const char* Sprite_GetName(int32_t index) { return g_Sprites.Name(index); }

// The index of a name; -1 when no sprite has it.
int32_t Sprite_Find(const char* name)
{
    if (!name)
        return -1;
    auto it = g_SpriteIndex.find(name);
    return it != g_SpriteIndex.end() && Sprite_Exists(it->second) ? it->second : -1;
}

namespace {
// Takes a slot's name out of the look-up when it leads there.
void ForgetName(int32_t index)
{
    auto it = g_SpriteIndex.find(*g_Sprites.names[size_t(index)]);
    if (it != g_SpriteIndex.end() && it->second == index)
        g_SpriteIndex.erase(it);
}
}  // namespace

// Names a slot and enters it into the map.
void Sprite_NameSlot(int32_t index, const char* name)
{
    g_Sprites.SetName(index, name);
    const std::string& text = *g_Sprites.names[size_t(index)];
    g_SpriteIndex[text] = index;
    if (CSprite* s = g_Sprites.Get(index)) {
        s->index = index;
        s->name = text.c_str();
    }
}

// Grows the table by one slot holding a new sprite named "__newsprite<index>".
int32_t Sprite_AddEmpty()
{
    char name[32];
    std::snprintf(name, sizeof name, "__newsprite%d", Sprite_Count());
    const int32_t index = g_Sprites.Append(name);
    Sprite_NameSlot(index, name);  // enters it into the look-up
    return index;
}

// Gives up the last slot (a failed add).
void Sprite_DropLast()
{
    const int32_t last = Sprite_Count() - 1;
    if (last >= 0 && g_Sprites.names[size_t(last)])
        ForgetName(last);
    g_Sprites.DropLast();
}

// Puts a new sprite in an empty slot inside the table.
CSprite* Sprite_EnsureSlot(int32_t index)
{
    if (CSprite* s = Sprite_Get(index))
        return s;
    CSprite* s = g_Sprites.Ensure(index);  // an empty slot has no name
    s->index = index;
    return s;
}

// Deletes a sprite; its slot stays empty for good.
bool Sprite_Delete(int32_t index)
{
    if (!Sprite_Exists(index))
        return false;
    if (g_Sprites.names[size_t(index)])
        ForgetName(index);
    g_Sprites.FreeSlot(size_t(index));
    return true;
}
