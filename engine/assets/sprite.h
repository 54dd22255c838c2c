// assets/sprite.h: sprites. The record (frames held packed on texture pages, as images made at
// run time, or as vector and skeleton payloads), the SPRT reader, bounding boxes and collision
// masks with the precise tests, the sprite table with its name look-up, and run-time creation.
// Drawing is in assets/sprite_draw.h.
#pragma once
#include "assets/frame_image.h"
#include "graphics/texture_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
inline constexpr int32_t kSkeletonFrames = 0x7FFFFFFF;

struct CSprite {
    int32_t bboxMode = 0;  // 0 automatic, 1 full image, 2 manual
    tagQXRECT bbox;        // inclusive
    int32_t numFrames = 0;
    int32_t width = 1, height = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    int32_t boundingRadius = 0;
    bool precise = true;
    bool rotatedRect = false;
    bool masksBuilt = false;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool separateMasks = true;
    bool ownsPageEntries = false;
    std::vector<std::vector<uint8_t>> masks;        // width x height bytes each, 1 = solid
    std::vector<FrameImage> bitmaps;                // frames held in memory
    std::vector<int32_t> textures;                  // one texture id per bitmap frame (-1 freed)
    std::vector<QXTPageEntry*> pageEntries;         // one per frame (null entries allowed)
    std::vector<std::unique_ptr<QXTPageEntry>> ownedEntries;
    const char* name = nullptr;                     // the table's text
    int32_t index = 0;
    int32_t storedMaskCount = 0;
    const uint8_t* storedMasks = nullptr;           // packed masks in the game data
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    int32_t type = SPRITE_BITMAP;
    bool vectorLoaded = false;
    const uint8_t* payload = nullptr;               // vector or skeleton payload in the game data
    std::shared_ptr<struct VectorData> vector;      // the records of a vector sprite
    std::shared_ptr<class CSkeletonSprite> skeleton;  // the skeleton of a skeleton sprite

    // Frames held packed on texture pages (entries not made by the sprite).
    bool Packed() const { return !pageEntries.empty() && !ownsPageEntries; }
    bool Precise() const { return precise; }
    bool RotatedRect() const { return rotatedRect; }
};

// Record.
void CSprite_Clear(CSprite* s);
// The bounding radius from the size and origin.
int32_t CSprite_BoundingRadius(int32_t width, int32_t height, int32_t xOrigin, int32_t yOrigin);
// Frame numbers wrap: -1 is the last frame; -1 for a sprite without frames.
int32_t CSprite_WrapFrame(const CSprite* s, int32_t frame);
// Textures and owned page entries of bitmap frames.
void CSprite_CreateTextures(CSprite* s);
void CSprite_CreatePageEntries(CSprite* s);
void CSprite_FreeTextures(CSprite* s);
// Frees the entries the sprite made (they stop being texture values scripts may pass).
void CSprite_FreeOwnedEntries(CSprite* s);
// The texture value of a frame: its page entry (packed frames) as an address, else its
// texture id; -1 for a vector sprite or one without frames.
int64_t CSprite_GetTexture(const CSprite* s, int32_t frame, bool* isEntry);
tagQXRECT CSprite_GetFrameBounds(const CSprite* s, int32_t frame);
// A copy of one frame image, or false.
bool CSprite_Save(const CSprite* s, int32_t frame, FrameImage* out);
// Float modulo used for skeleton frames.
float WrapFloat(float value, float range);

// Boxes and masks.
void CSprite_SetBBox(CSprite* s, const tagQXRECT& box);
void CSprite_SetBBoxMode(CSprite* s, int32_t mode);
void CSprite_ComputeBBox(CSprite* s);
void CSprite_SetPrecise(CSprite* s, bool precise);
void CSprite_BuildMasks(CSprite* s);
void CSprite_CollisionMask(CSprite* s, bool separate, int32_t mode, const tagQXRECT& rect, int32_t kind,
                           uint32_t tolerance);
void CSprite_UnpackMasks(CSprite* s);

// The precise tests. Boxes are the instance boxes in room pixels {left, top, right, bottom},
// positions whole numbers, angles in degrees.
bool Sprite_PreciseCollision(CSprite* s1, int32_t frame1, const int32_t box1[4], int32_t x1, int32_t y1, CSprite* s2,
                             float xscale1, float yscale1, float angle1, float xscale2, float yscale2, float angle2,
                             int32_t frame2, const int32_t box2[4], int32_t x2, int32_t y2);
bool Sprite_PointCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t px,
                           int32_t py, float xscale, float yscale, float angle);
bool Sprite_RectangleCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t l,
                               int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle);
bool Sprite_EllipseCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t l,
                             int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle);
bool Sprite_LineCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2, float xscale, float yscale, float angle);

// The SPRT reader over the game-data image; newer: the data's major version is above 1.
// Counts, offsets and packed masks are checked against the image; false with *why set on a
// malformed chunk (the table then holds what was read before the fault).
bool Sprite_Load(const uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, bool newer,
                 std::string* why);
void Sprite_Init();
void Sprite_InitTextures();
void Sprite_End();
void Sprite_Free();

// Table.
int32_t Sprite_Count();
bool Sprite_Exists(int32_t index);
CSprite* Sprite_Get(int32_t index);
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Find(const char* name);
int32_t Sprite_AddEmpty();
bool Sprite_Delete(int32_t index);
int32_t Sprite_Duplicate(int32_t index);
bool Sprite_Assign(int32_t destination, int32_t source);
// Whether a skeleton sprite was ever read or made (the motion phase walks instances only when
// one may need posing).
bool Sprite_SkeletonsSeen();
// Records that a sprite became a skeleton sprite.
void Sprite_NoteSkeleton();
// Table internals of the creation code: names a slot (entering the name into the look-up),
// gives up the last slot, puts a new sprite into an empty slot.
void Sprite_NameSlot(int32_t index, const char* name);
void Sprite_DropLast();
CSprite* Sprite_EnsureSlot(int32_t index);

// Run-time creation.
int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin);
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin);
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, int32_t xOrigin, int32_t yOrigin);
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, int32_t xOrigin,
                         int32_t yOrigin);
bool CSprite_LoadFromFile(CSprite* s, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                          int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
// Cuts an image into a strip of frames (a single frame keeps the image's own pixels).
void CSprite_LoadStrip(CSprite* s, FrameImage image, bool transparent, bool smooth, int32_t frames, bool keepAlpha);
// The common set-up of a decoded image (file or download); an image moved in is used in place.
void CSprite_SetupImage(CSprite* s, FrameImage image, int32_t frames, bool precise, bool transparent, bool smooth,
                        int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
void CSprite_CreateFromBitmap(CSprite* s, const FrameImage& image, bool precise, bool transparent, bool smooth,
                              bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
void CSprite_AddFromBitmap(CSprite* s, const FrameImage& image, bool transparent, bool smooth, bool keepAlpha);
void CSprite_Merge(CSprite* destination, const CSprite* source);
void CSprite_SetAlphaFromSprite(CSprite* destination, const CSprite* source);
void CSprite_Assign(CSprite* destination, const CSprite* source);

// What the asset area needs from areas above it or not built yet, installed by them: image
// decoding, the instance refresh after a sprite changed, and textures for in-memory images.
// Unset entries make the operation fail quietly (no decoder: images cannot be loaded; no
// texture maker: in-memory frames get texture -1 and draw nothing).
struct AssetServices {
    // Decodes PNG, JPEG or GIF data into an image; false when it cannot.
    bool (*decode)(const uint8_t* data, size_t size, FrameImage* out) = nullptr;
    // Every instance using the sprite gets its bounding box recomputed.
    void (*refreshInstances)(int32_t sprite) = nullptr;
    // A texture id for an image (-1 when none can be made) and its release.
    int32_t (*createTexture)(const FrameImage& image) = nullptr;
    void (*freeTexture)(int32_t id) = nullptr;
};
extern AssetServices g_AssetServices;
// The engine's own decoder, the decode service from the start: PNG, JPEG or GIF data decoded
// straight into the image's pixels (the image left empty when it does not decode).
bool AssetServices_DecodeImage(const uint8_t* data, size_t size, FrameImage* out);
// Refreshes the instances of a sprite through the installed hook (nothing without one).
void AssetServices_Refresh(int32_t sprite);
// Decodes image data through the installed decoder; false without one or without data.
bool AssetServices_Decode(const uint8_t* data, size_t size, FrameImage* out);
// Reads (from the save area or the packaged files) and decodes an image file; *read tells
// whether the file could be read.
bool AssetServices_DecodeFile(const char* path, FrameImage* out, bool* read);
// Whether a file is there to read: in the save area or among the packaged files.
bool AssetServices_FileExists(const char* name);
// The asynchronous event map of a finished image download for asset index (filename, id,
// http_status, status); true when the download succeeded.
struct HTTP_REQ_CONTEXT;
bool AssetServices_DownloadEvent(const HTTP_REQ_CONTEXT* request, int32_t index, int* outMap);
// What an image download remembers until it completes (flags: each kind's own bits), and its
// release when the request ends.
struct AssetRequest {
    int32_t index, frames, xOrigin, yOrigin;
    uint32_t flags;
};
void AssetServices_RequestDone(HTTP_REQ_CONTEXT* request);
