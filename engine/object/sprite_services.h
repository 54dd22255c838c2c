// object/sprite_services.h: what instances need of sprites until the graphic-assets area
// provides them: a sprite table that can be filled (frames, size, bounding box, origin,
// collision kind) and the per-frame mask tests, which treat every mask as solid.
#pragma once
#include <cstdint>

enum : int32_t { SPRITE_COLLISION_BOX = 0, SPRITE_COLLISION_PRECISE = 1, SPRITE_COLLISION_ROTATED = 2 };

struct CSprite {
    int32_t frames = 1;
    int32_t width = 0, height = 0;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive edges
    int32_t originX = 0, originY = 0;
    int32_t collisionKind = SPRITE_COLLISION_BOX;
    int32_t kind = 0;  // 2 = skeleton sprite

    bool Precise() const { return collisionKind == SPRITE_COLLISION_PRECISE; }
    bool RotatedRect() const { return collisionKind == SPRITE_COLLISION_ROTATED; }
};

// Appends a sprite; its index.
int32_t Sprite_Add(const CSprite& sprite);
// Empties the table.
void Sprite_Clear();
bool Sprite_Exists(int32_t index);
CSprite* Sprite_Get(int32_t index);
// Mask tests of one frame against a shape in whole numbers (all masks solid).
bool Sprite_PointCollision(CSprite* sprite, int32_t image, const int32_t box[4], int32_t x, int32_t y, int32_t px,
                           int32_t py, float xscale, float yscale, float angle);
bool Sprite_RectangleCollision(CSprite* sprite, int32_t image, const int32_t box[4], int32_t x, int32_t y,
                               int32_t l, int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle);
bool Sprite_EllipseCollision(CSprite* sprite, int32_t image, const int32_t box[4], int32_t x, int32_t y, int32_t l,
                             int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle);
bool Sprite_LineCollision(CSprite* sprite, int32_t image, const int32_t box[4], int32_t x, int32_t y, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2, float xscale, float yscale, float angle);
bool Sprite_PreciseCollision(CSprite* a, int32_t imageA, const int32_t boxA[4], int32_t xa, int32_t ya, CSprite* b,
                             int32_t imageB, const int32_t boxB[4], int32_t xb, int32_t yb);
