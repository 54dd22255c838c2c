// assets/vector_sprite.h: vector sprites: frames that are display lists of pre-triangulated
// shapes. The records read from a vector payload (dictionary of shapes and bitmaps, one
// timeline of frames of display objects, packed collision masks), the loader (from the game
// data or a ".qxs" file), and the drawing, tiling, script display list and shape collision.
//
// The payload is read with every count and length checked against its end: a payload that
// ends early is refused as a whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CSprite;

struct SWF_GradientStop {
    int32_t ratio;
    uint32_t colour;
};

// A fill style: 1 solid, 2 gradient, 3 bitmap.
struct SWF_FillStyle {
    int32_t kind = 0;
    uint32_t colour = 0;          // solid
    int32_t gradientKind = 0;     // gradient: 0 linear, 1 radial
    int32_t pageEntry = -1;       // gradient: texture-page entry index (-1 none)
    std::vector<SWF_GradientStop> stops;
    int32_t textureId = -1;       // gradient: its own texture, made on first draw
    int32_t bitmapKind = 0;       // bitmap fill: 0..3
    int32_t bitmapId = 0;
    int32_t dictionaryIndex = -1; // bitmap fill: the bitmap item
    float matrix[16] = {};        // x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13
};

struct SWF_SubShape {
    uint32_t unused = 0;
    int32_t fillStyle = -1, lineStyle = -1;
    std::vector<float> points, linePoints, aaVectors, lineAAVectors;  // pairs
    std::vector<uint16_t> edges, triangles, lineTriangles, aaEdges, lineAAEdges;
    // The stored counts (points, edges, triangles, line points, line triangles, aa edges, aa
    // vectors, line aa edges, line aa vectors).
    uint32_t counts[9] = {};
};

struct SWF_StyleGroup {
    std::vector<std::unique_ptr<SWF_FillStyle>> fills;  // null: an empty slot
    std::vector<uint32_t> lineColours;
    std::vector<SWF_SubShape> subshapes;
};

enum : int32_t { SWF_ITEM_SHAPE = 1, SWF_ITEM_BITMAP = 2 };

struct SWF_DictionaryItem {
    int32_t kind = 0, id = 0;
    // Shape.
    std::vector<SWF_StyleGroup> groups;
    uint32_t stored[4] = {};
    // Bitmap: the decoded image (RGBA bytes) until its texture is made, then the texture.
    int32_t textureId = -1;
    int32_t pageEntry = -1;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

struct SWF_FrameObject {
    int32_t kind = 0, dictionaryIndex = 0, depth = 0, clipDepth = 0;
    int32_t multiplier[4] = {256, 256, 256, 256};
    int32_t addend[4] = {};
    int32_t fringeAddend[4] = {};
    float bounds[4] = {};
    float matrix[16] = {};
};

struct SWF_Frame {
    std::vector<SWF_FrameObject> objects;
    float bounds[4] = {};  // pixels: min x, max x, min y, max y
};

struct SWF_Timeline {
    uint32_t unused = 0;
    std::vector<SWF_Frame> frames;
    float bounds[4] = {};
};

struct VectorData {
    int32_t version = 4;
    std::vector<SWF_DictionaryItem> dictionary;
    SWF_Timeline timeline;
    bool texturesMade = false;
};

// Reads a payload of size bytes into the sprite; false (the sprite unchanged, the reason in
// *why) for a null or malformed payload.
bool CSprite_LoadSWF(CSprite* s, const uint8_t* payload, size_t size, int32_t xOrigin, int32_t yOrigin,
                     std::string* why);
// A ".qxs" file from the save area or the bundle; false when it is missing or malformed.
bool Sprite_LoadSWFFile(CSprite* s, const char* path, int32_t xOrigin, int32_t yOrigin);
// Gradient sampling at a ratio 0..255.
uint32_t SWF_SampleGradient(const SWF_FillStyle& fill, int32_t ratio);
// The texels of a gradient's texture (256 x 1 linear, 64 x 64 radial; empty for other kinds).
std::vector<uint32_t> SWF_GradientTexels(const SWF_FillStyle& fill, int32_t* width, int32_t* height);

// Drawing (sprite_draw calls these for sprites of the vector kind).
void CSprite_DrawSWF(CSprite* s, int32_t frame, uint32_t colour, float xOrigin, float yOrigin, float x, float y,
                     float xscale, float yscale, float angle, float alpha);
void CSprite_DrawTiledSWF(CSprite* s, int32_t frame, bool tileX, bool tileY, uint32_t colour, float x, float y,
                          float xscale, float yscale, float viewX, float viewY, float viewW, float viewH,
                          float alpha);
// draw_shape: shape -1 begins a display list, -2 ends it.
void CSprite_DrawShape(CSprite* s, int32_t shape, int32_t depth, int32_t clipDepth, uint32_t fill, uint32_t second,
                       float x, float y, float xscale, float yscale, float angle, float alpha);
// collision_shape: a point against a shape's fill triangles.
bool CSprite_CollisionShape(CSprite* s, int32_t shape, float x, float y, float angle, float xscale, float yscale,
                            float px, float py);
// The anti-aliasing switch and level of vector drawing.
void SWF_SetAntiAlias(bool on);
bool SWF_GetAntiAlias();
void SWF_SetAntiAliasLevel(float level);
float SWF_GetAntiAliasLevel();
