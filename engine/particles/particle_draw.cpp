// particles/particle_draw.cpp: the shape tables (embedded images, built-in textures), the
// drawing of a system's particles through the sprite, page-entry or vertex-batch paths, and
// the depth queries of the room drawing.
#include "particles/particle_draw.h"

#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "core/builtin_resources.h"
#include "graphics/batch_quad.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "particles/particle_system.h"
#include "particles/particle_type.h"

#include <cmath>

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The constant names the embedded images are found by, in shape order.
const char* const kShapeNames[PT_SHAPE_COUNT] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square",    "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere",    "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow",
};

const QXTPageEntry* s_embedded[PT_SHAPE_COUNT] = {};
Texture* s_textures[PT_SHAPE_COUNT] = {};

// -1 up to 1 and back over v in [0, 4).
inline float Triangle(float v) { return (v > 2 ? 4 - v : v) - 1; }

// Additive blending switched on or off only when it changes.
struct BlendSwitch {
    bool additive = false;
    void Set(bool on)
    {
        if (on != additive) {
            GR_SetBlendMode(on ? 1 : 0);
            additive = on;
        }
    }
};

// The built-in texture of a shape, made when missing.
Texture* ShapeTexture(int32_t shape)
{
    if (!s_textures[shape])
        s_textures[shape] = Resources_LoadImage(kResourceFirstShape + shape);
    return s_textures[shape];
}

// One particle of a built-in shape: a 64 x 64 quad scaled and turned about its whole-pixel
// centre.
void DrawShapeQuad(int32_t shape, float x, float y, float xscale, float yscale, float degrees, uint32_t colour)
{
    const float hx = 32 * xscale, hy = 32 * yscale;
    const BatchQuadTurn turn = std::fabs(degrees) >= 0.0001f ? BatchQuad_Turn(degrees * kDegToRad) : BatchQuadTurn{};
    auto* v = static_cast<BatchVertexUV*>(VertexBatch_Alloc(4, ShapeTexture(shape), 24, 6));
    BatchQuad_Write(v, std::trunc(x), std::trunc(y), GR_Depth, {-hx, -hy, hx, hy, 0, 0, 1, 1}, turn, colour);
}
}  // namespace

// The first embedded image whose name holds each shape's constant name.
void Particle_InitShapes()
{
    for (int32_t k = 0; k < PT_SHAPE_COUNT; ++k) {
        const EmbeddedImage* e = EmbeddedImages_Find(kShapeNames[k], true);
        s_embedded[k] = e ? e->entry : nullptr;
    }
}

// No embedded shapes.
void Particle_ResetShapes()
{
    for (const QXTPageEntry*& e : s_embedded)
        e = nullptr;
}

// Built-in resources 1 .. 14.
void Particle_CreateShapeTextures()
{
    for (int32_t k = 0; k < PT_SHAPE_COUNT; ++k)
        ShapeTexture(k);
}

// Every built-in shape texture.
void Particle_FreeShapeTextures()
{
    for (Texture*& t : s_textures) {
        if (t)
            Texture_Free(t);
        t = nullptr;
    }
}

// Drawn by the room when it draws itself.
void ParticleSystem_Draw(int32_t index)
{
    const ParticleSystem* s = ParticleSystem_Get(index);
    if (s && s->autoDraw)
        ParticleSystem_DrawIt(index);
}

// Oldest or newest first.
void ParticleSystem_DrawIt(int32_t index)
{
    const ParticleSystem* s = ParticleSystem_Get(index);
    if (!s)
        return;
    const int32_t n = int32_t(s->particles.size());
    if (s->oldToNew)
        ParticleSystem_DrawRange(s, 0, n, 1);
    else
        ParticleSystem_DrawRange(s, n - 1, -1, -1);
}

// A particle not yet stepped (life below 1), a sprite without frames or a shape outside 0..13
// ends the system's drawing; blending is normal again afterwards.
void ParticleSystem_DrawRange(const ParticleSystem* s, int32_t first, int32_t stop, int32_t step)
{
    BlendSwitch blend;
    const int32_t n = int32_t(s->particles.size());
    for (int32_t i = first; i != stop && i >= 0 && i < n; i += step) {
        const Particle& p = s->particles[size_t(i)];
        if (p.life < 1)
            break;
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t)
            continue;
        CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
        int32_t frame = 0;
        if (sprite) {
            if (sprite->numFrames <= 0)
                break;
            int64_t f = p.frameOffset;
            if (t->animate)
                f += t->stretch ? int64_t(p.age) * sprite->numFrames / p.life : p.age;
            frame = int32_t(f % sprite->numFrames);
        } else if (t->shape < 0 || t->shape >= PT_SHAPE_COUNT) {
            break;
        }
        const int64_t age = p.age, seed = p.seed;
        const float size = p.size + Triangle(float((age + seed) % 16) * 0.25f) * t->sizeWiggle;
        const float angle = p.angle + (t->orientationRelative ? p.direction : 0) +
                            Triangle(float((age + 2 * seed) % 16) * 0.25f) * t->orientationWiggle;
        blend.Set(t->additive);
        const float x = p.x + s->xoffset, y = p.y + s->yoffset;
        const float xscale = t->xscale * size, yscale = t->yscale * size;
        if (sprite) {
            CSprite_DrawExt(sprite, frame, uint32_t(p.colour), x, y, xscale, yscale, angle, p.alpha);
        } else if (const QXTPageEntry* e = s_embedded[t->shape]) {
            // Page entries of the game data are fixed up in place when drawn, as sprites' are.
            GR_TPE_DrawExt(const_cast<QXTPageEntry*>(e), uint32_t(p.colour), 32, 32, x, y, xscale, yscale,
                           angle * kDegToRad, p.alpha);
        } else {
            DrawShapeQuad(t->shape, x, y, xscale, yscale, angle,
                          Colour_WithAlpha(uint32_t(p.colour), Colour_AlphaToByte(p.alpha)));
        }
    }
    GR_SetBlendMode(0);
}

// The greatest drawn depth.
float ParticleSystem_MaxDepth()
{
    float best = kParticleNoDepth;
    for (int32_t k = 0; k < ParticleSystem_Count(); ++k) {
        const ParticleSystem* s = ParticleSystem_Get(k);
        if (s && s->autoDraw && s->depth > best)
            best = s->depth;
    }
    return best;
}

// The greatest drawn depth below one.
float ParticleSystem_NextDepth(float depth)
{
    float best = kParticleNoDepth;
    for (int32_t k = 0; k < ParticleSystem_Count(); ++k) {
        const ParticleSystem* s = ParticleSystem_Get(k);
        if (s && s->autoDraw && s->depth < depth && s->depth > best)
            best = s->depth;
    }
    return best;
}

// The systems of one depth.
void ParticleSystem_DrawAtDepth(float depth)
{
    for (int32_t k = 0; k < ParticleSystem_Count(); ++k) {
        const ParticleSystem* s = ParticleSystem_Get(k);
        if (s && s->autoDraw && std::fabs(s->depth - depth) < 0.01f)
            ParticleSystem_DrawIt(k);
    }
}
