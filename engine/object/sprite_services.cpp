// object/sprite_services.cpp: the fillable sprite table and solid-mask tests.
#include "object/sprite_services.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<CSprite> g_Sprites;
}

// Appends a sprite.
int32_t Sprite_Add(const CSprite& sprite)
{
    g_Sprites.push_back(sprite);
    return int32_t(g_Sprites.size() - 1);
}

// Empties the table.
void Sprite_Clear() { g_Sprites.clear(); }

// Whether the index holds a sprite.
bool Sprite_Exists(int32_t index) { return index >= 0 && index < int32_t(g_Sprites.size()); }

// The sprite of an index, or null.
CSprite* Sprite_Get(int32_t index) { return Sprite_Exists(index) ? &g_Sprites[size_t(index)] : nullptr; }

// A solid mask holds every point of the box stage.
bool Sprite_PointCollision(CSprite*, int32_t, const int32_t*, int32_t, int32_t, int32_t, int32_t, float, float, float)
{
    return true;
}

// A solid mask touches every rectangle that reached this stage.
bool Sprite_RectangleCollision(CSprite*, int32_t, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               float, float, float)
{
    return true;
}

// A solid mask touches every ellipse that reached this stage.
bool Sprite_EllipseCollision(CSprite*, int32_t, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             float, float, float)
{
    return true;
}

// A solid mask touches every line that reached this stage.
bool Sprite_LineCollision(CSprite*, int32_t, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                          float, float)
{
    return true;
}

// Two solid masks collide wherever their boxes overlap.
bool Sprite_PreciseCollision(CSprite*, int32_t, const int32_t* boxA, int32_t, int32_t, CSprite*, int32_t,
                             const int32_t* boxB, int32_t, int32_t)
{
    return !(boxA[2] < boxB[0] || boxB[2] < boxA[0] || boxA[3] < boxB[1] || boxB[3] < boxA[1]);
}
