// runner/layer_draw.cpp: the layer walk of room drawing and the drawing of background, sprite,
// old tile layer, tile, tilemap and particle system elements.
#include "runner/layer_draw.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/event_state.h"
#include "core/rvalue.h"
#include "graphics/draw_colour.h"
#include "graphics/texture_table.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/layer.h"
#include "runner/layer_target.h"
#include "runner/room.h"
#include "runner/room_draw.h"
#include "runner/room_particles.h"
#include "runner/room_switch.h"
#include "runner/tilemap.h"

#include <algorithm>
#include <cmath>

namespace {
const RoomRenderer& R() { return Room_Renderer(); }

// A frame number from an image index, truncated (out-of-range values pinned).
int32_t Truncated(float index)
{
    if (!(index == index))
        return 0;
    return int32_t(std::clamp(double(index), -2147483648.0, 2147483647.0));
}

// Whether a tile's rectangle (corners ordered) overlaps the bounds, edges included.
bool Overlaps(float x, float y, float w, float h, const RoomBounds& b)
{
    const float x2 = x + w, y2 = y + h;
    return std::max(x, x2) >= float(b.left) && std::min(x, x2) <= float(b.right) && std::max(y, y2) >= float(b.top) &&
           std::min(y, y2) <= float(b.bottom);
}

// One tile cut from a sprite's first frame, when visible, its sprite exists and it overlaps.
void DrawTile(const RoomBounds& bounds, const CLayer* layer, bool visible, int32_t sprite, float x, float y,
              int32_t left, int32_t top, int32_t width, int32_t height, float xscale, float yscale, uint32_t blend,
              float alpha)
{
    if (!visible || !Sprite_Get(sprite))
        return;
    x += layer->x;
    y += layer->y;
    if (!Overlaps(x, y, float(width) * xscale, float(height) * yscale, bounds))
        return;
    R().drawSpritePart(sprite, 0, blend, float(left), float(top), float(width), float(height), x, y, xscale, yscale,
                       alpha);
}

// A 24-byte vertex of the batch.
struct TileVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The texture coordinates of a tile's corners (top-left, top-right, bottom-right, bottom-left)
// with its mirror, flip and rotate bits.
void TileCorners(const TileUVs& uv, const CBackground* set, uint32_t tile, uint32_t cell, float* u, float* v)
{
    const uint32_t columns = uint32_t(set->tileColumns);
    float u0 = uv.left + float(tile % columns) * uv.strideU, v0 = uv.top + float(tile / columns) * uv.strideV;
    float u1 = u0 + uv.tileU, v1 = v0 + uv.tileV;
    if (cell & kTileMirror)
        std::swap(u0, u1);
    if (cell & kTileFlip)
        std::swap(v0, v1);
    if (cell & kTileRotate) {
        // A quarter turn clockwise: each corner shows the image corner before it.
        const float ru[4] = {u0, u0, u1, u1}, rv[4] = {v1, v0, v0, v1};
        std::copy(ru, ru + 4, u);
        std::copy(rv, rv + 4, v);
        return;
    }
    const float nu[4] = {u0, u1, u1, u0}, nv[4] = {v0, v0, v1, v1};
    std::copy(nu, nu + 4, u);
    std::copy(nv, nv + 4, v);
}

// Two white triangles covering one tile at (x0, y0).
void WriteTile(TileVertex* out, const TileUVs& uv, const CBackground* set, uint32_t tile, uint32_t cell, float x0,
               float y0, float depth)
{
    float u[4], v[4];
    TileCorners(uv, set, tile, cell, u, v);
    const float tw = float(set->tileWidth), th = float(set->tileHeight);
    const float px[4] = {x0, x0 + tw, x0 + tw, x0}, py[4] = {y0, y0, y0 + th, y0 + th};
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int k : kOrder)
        *out++ = TileVertex{px[k], py[k], depth, 0xFFFFFFFFu, u[k], v[k]};
}

// One tile as a part of the tile set image, scaled and turned to cover the cell at (x0, y0).
void DrawTileGeneral(int32_t setIndex, const CBackground* set, uint32_t tile, uint32_t cell, float x0, float y0)
{
    const int32_t tw = set->tileWidth, th = set->tileHeight, columns = set->tileColumns;
    const float left = float(int32_t(tile) % columns * (tw + 2 * set->tileBorderX) + set->tileBorderX);
    const float top = float(int32_t(tile) / columns * (th + 2 * set->tileBorderY) + set->tileBorderY);
    const float xs = (cell & kTileMirror) ? -1.0f : 1.0f, ys = (cell & kTileFlip) ? -1.0f : 1.0f;
    const bool rotate = (cell & kTileRotate) != 0;
    // The corners of the scaled tile, turned a quarter clockwise when rotated; the tile is moved
    // so that their box starts at the cell's corner.
    float minX = 0, minY = 0;
    for (int k = 0; k < 4; k++) {
        const float dx = (k & 1) ? float(tw) * xs : 0.0f, dy = (k & 2) ? float(th) * ys : 0.0f;
        minX = std::min(minX, rotate ? -dy : dx);
        minY = std::min(minY, rotate ? dx : dy);
    }
    R().drawBackgroundGeneral(setIndex, left, top, float(tw), float(th), x0 - minX, y0 - minY, xs, ys,
                              rotate ? -90.0f : 0.0f);
}

// Whether a tile set can be drawn tile by tile.
bool Drawable(const CBackground* set)
{
    return set && set->tileWidth > 0 && set->tileHeight > 0 && set->tileColumns > 0;
}

// The visible cells through the vertex batch, reserved in chunks of at most its capacity.
void DrawTilemapFast(const RoomBounds& b, const CLayerTilemapElement* m, const CBackground* set, const TileUVs& uv,
                     float x, float y, float depth, uint32_t mask)
{
    const int32_t tw = set->tileWidth, th = set->tileHeight;
    const int32_t ix = int32_t(x), iy = int32_t(y);
    const int32_t rowFrom = std::max(0, (b.top - iy) / th), rowTo = std::min((th + b.bottom - iy) / th, m->height);
    const int32_t colFrom = std::max(0, (b.left - ix) / tw), colTo = std::min((tw + b.right - ix) / tw, m->width);
    const RoomRenderer& r = R();
    const int32_t chunk = r.maxVertices() / 6 * 6;
    TileVertex* out = nullptr;
    int32_t room = 0;
    for (int32_t row = rowFrom; row < rowTo; row++)
        for (int32_t col = colFrom; col < colTo; col++) {
            const uint32_t cell = m->cells[size_t(row) * size_t(m->width) + size_t(col)];
            const uint32_t tile = Layer_AnimatedTile(set, cell & mask & kTileIndexMask, m->animationTime);
            if (tile == 0)
                continue;
            if (room == 0) {
                out = static_cast<TileVertex*>(r.reserveVertices(uv.texture, chunk));
                if (!out)
                    return;
                room = chunk;
            }
            WriteTile(out, uv, set, tile, cell & mask, x + float(col * tw), y + float(row * th), depth);
            out += 6;
            room -= 6;
        }
    if (room > 0)
        r.unreserveVertices(room);
}

// Every cell, each tile drawn as a part of the tile set image turned to cover its cell.
void DrawTilemapSlow(const CLayerTilemapElement* m, int32_t setIndex, const CBackground* set, float x, float y,
                     uint32_t mask)
{
    const int32_t tw = set->tileWidth, th = set->tileHeight;
    for (int32_t row = 0; row < m->height; row++)
        for (int32_t col = 0; col < m->width; col++) {
            const uint32_t cell = m->cells[size_t(row) * size_t(m->width) + size_t(col)] & mask;
            const uint32_t tile = Layer_AnimatedTile(set, cell & kTileIndexMask, m->animationTime);
            if (tile == 0)
                continue;
            DrawTileGeneral(setIndex, set, tile, cell, x + float(col * tw), y + float(row * th));
        }
}
}  // namespace

// Each visible layer from the deepest: depth, shader, begin script, elements, end script.
void Layer_DrawElements(CRoom* room, const RoomBounds& bounds)
{
    const RoomRenderer& r = R();
    for (CLayer* layer = room->layers.last; layer;) {
        CLayer* prev = layer->prev;
        if (!layer->visible) {
            layer = prev;
            continue;
        }
        r.setDepth(float(Layer_IsDrawDepthForced() ? Layer_GetForcedDepth() : layer->depth));
        if (layer->shader != -1)
            r.setShader(layer->shader);
        Layer_RunScript(layer->id, layer->beginScript, 8, 0);
        // A layer of instances alone is passed over while no instance can draw (asked after
        // the begin script, which may change that).
        const bool skip = layer->instanceElementCount == layer->elementCount && !Room_InstancesMayDraw();
        for (CLayerElement* e = skip ? nullptr : layer->firstElement; e;) {
            CLayerElement* next = e->next;
            if (next && next->kind == LAYER_ELEMENT_INSTANCE)  // its instance loads while this one draws
                if (const CInstance* ahead = static_cast<CLayerInstanceElement*>(next)->instance)
                    __builtin_prefetch(&ahead->i_createstamp);
            if (e->kind == LAYER_ELEMENT_BACKGROUND) {
                Layer_DrawBackground(bounds, layer, static_cast<CLayerBackgroundElement*>(e));
            } else if (e->kind == LAYER_ELEMENT_INSTANCE) {
                CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
                if (i && i->i_deactivated)
                    break;
                if (i)
                    Room_DrawInstance(i, false);
            } else if (e->kind == LAYER_ELEMENT_OLDTILES) {
                Layer_DrawOldTiles(bounds, layer, static_cast<CLayerOldTilesElement*>(e));
            } else if (e->kind == LAYER_ELEMENT_SPRITE) {
                const auto* s = static_cast<CLayerSpriteElement*>(e);
                if (Sprite_Get(s->sprite))
                    r.drawSpriteExt(s->sprite, Truncated(s->imageIndex), layer->x + s->x, layer->y + s->y, s->xscale,
                                    s->yscale, s->angle, s->blend, s->alpha);
            } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
                Layer_DrawTilemap(bounds, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
            } else if (e->kind == LAYER_ELEMENT_PARTICLE) {
                Room_Particles().drawSystem(static_cast<CLayerParticleElement*>(e)->systemIndex);
            } else if (e->kind == LAYER_ELEMENT_TILE) {
                Layer_DrawTileElement(bounds, layer, static_cast<CLayerTileElement*>(e));
            }
            e = next;
        }
        Layer_RunScript(layer->id, layer->endScript, 8, 0);
        if (layer->shader != -1)
            r.resetShader();
        layer = prev;
    }
}

// The script with the layer's event state, its result freed.
void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subtype)
{
    if (script == -1)
        return;
    QXObjectBase* self = g_ObjectSettings.collectorSwitch ? Variable_GlobalObject() : Layer_ScriptInstance();
    if (!self)
        return;
    const EventState saved = g_CurrentEvent;
    g_CurrentEvent.type = type;
    g_CurrentEvent.number = subtype;
    g_CurrentEvent.objectIndex = layerId;
    RValue result{};
    Script_Execute(script, self, self, 0, &result, nullptr);
    rvalue_free(&result);
    g_CurrentEvent = saved;
}

// Tiled sprite over the bounds, or the whole target filled with the blend colour.
void Layer_DrawBackground(const RoomBounds& bounds, const CLayer* layer, const CLayerBackgroundElement* element)
{
    const LayerBackground* b = element->background;
    if (!b || !b->visible)
        return;
    if (const CSprite* s = Sprite_Get(b->sprite)) {
        float xs = b->xscale, ys = b->yscale;
        const CRoom* room = Run_Room();
        if (b->stretch && room && s->width > 0 && s->height > 0) {
            xs = float(room->width) / float(s->width);
            ys = float(room->height) / float(s->height);
        }
        R().drawSpriteTiled(b->sprite, Truncated(b->imageIndex), b->htiled, b->vtiled, uint32_t(b->blend), layer->x,
                            layer->y, xs, ys, bounds, b->alpha);
        return;
    }
    const uint32_t alpha = uint32_t(std::clamp(b->alpha * 255.0f, 0.0f, 255.0f));
    R().fillTarget((uint32_t(b->blend) & 0xFFFFFFu) | alpha << 24);
}

// Every tile of every block, in order.
void Layer_DrawOldTiles(const RoomBounds& bounds, const CLayer* layer, const CLayerOldTilesElement* element)
{
    for (const LayerTileBlock* block = element->firstBlock; block; block = block->next)
        for (int32_t k = 0; k < block->used; k++) {
            const CRoomTile& t = block->tiles[k];
            DrawTile(bounds, layer, t.visible, t.background, t.x, t.y, t.left, t.top, t.width, t.height, t.xscale,
                     t.yscale, uint32_t(t.blend), t.alpha);
        }
}

// The single tile.
void Layer_DrawTileElement(const RoomBounds& bounds, const CLayer* layer, const CLayerTileElement* t)
{
    DrawTile(bounds, layer, t->visible, t->sprite, t->x, t->y, t->left, t->top, t->width, t->height, t->xscale,
             t->yscale, t->blend, t->alpha);
}

// The fast path when the tile set lies untrimmed on its texture, else every cell.
void Layer_DrawTilemap(const RoomBounds& bounds, const CLayer* layer, const CLayerTilemapElement* m, float x, float y,
                       float depth)
{
    const CBackground* set = Background_Get(m->tileSet);
    TileUVs uv;
    if (!Drawable(set) || !m->cells || m->width <= 0 || m->height <= 0 || !Layer_TileUVs(set, &uv))
        return;
    if (layer) {
        x = layer->x + m->x;
        y = layer->y + m->y;
        depth = GR_Depth;
    }
    const uint32_t mask = m->tileMask & Tilemap_GetGlobalMask();
    if (uv.fast)
        DrawTilemapFast(bounds, m, set, uv, x, y, depth, mask);
    else
        DrawTilemapSlow(m, m->tileSet, set, x, y, mask);
}

// An own texture, an untrimmed page entry, or (no fast path) any other page entry.
bool Layer_TileUVs(const CBackground* set, TileUVs* out)
{
    *out = TileUVs{};
    const QXTPageEntry* e = set->pageEntry;
    const TextureEntry* slot = GR_Texture_GetEntry(e ? e->texture : set->texture);
    if (!slot || !slot->texture)
        return false;
    out->texture = slot->texture;
    const float tw = float(set->tileWidth), th = float(set->tileHeight);
    const float bx = float(set->tileBorderX), by = float(set->tileBorderY);
    float x0 = 0, y0 = 0;
    if (e) {
        if (e->targetWidth > 0 && e->targetHeight > 0) {
            out->scaleX = float(e->width) / float(e->targetWidth);
            out->scaleY = float(e->height) / float(e->targetHeight);
        }
        if (e->xOffset != 0 || e->yOffset != 0 || e->targetWidth != e->frameWidth || e->targetHeight != e->frameHeight)
            return true;
        x0 = float(e->x);
        y0 = float(e->y);
    }
    const float su = out->scaleX * slot->texelWidth, sv = out->scaleY * slot->texelHeight;
    out->left = x0 * slot->texelWidth + bx * su;
    out->top = y0 * slot->texelHeight + by * sv;
    out->tileU = tw * su;
    out->tileV = th * sv;
    out->strideU = (tw + 2 * bx) * su;
    out->strideV = (th + 2 * by) * sv;
    out->fast = true;
    return true;
}

// Entry (int) time + index x frames of the animation table; the index itself without a table.
uint32_t Layer_AnimatedTile(const CBackground* set, uint32_t index, float time)
{
    if (index == 0)
        return 0;
    const int32_t frames = set->framesPerTile;
    if (!set->tileIds || frames <= 0)
        return index;
    const int64_t at = int64_t(Truncated(time)) + int64_t(index) * frames;
    if (at < 0 || at >= int64_t(set->tileCount) * frames)
        return 0;
    return set->tileIds[at];
}

// The animation table's entry for the frame (mod the frames per tile); through the vertex
// batch when the tile set lies untrimmed, else as a part of its image (masked first).
void Layer_DrawTile(int32_t setIndex, uint32_t data, int32_t frame, float x, float y, float depth)
{
    const CBackground* set = Background_Get(setIndex);
    TileUVs uv;
    if (!Drawable(set) || !Layer_TileUVs(set, &uv))
        return;
    if (!uv.fast)
        data &= Tilemap_GetGlobalMask();
    const int32_t frames = set->framesPerTile;
    const float time = frames > 0 ? float((frame % frames + frames) % frames) : 0.0f;
    const uint32_t tile = Layer_AnimatedTile(set, data & kTileIndexMask, time);
    if (tile == 0)
        return;
    if (!uv.fast) {
        DrawTileGeneral(setIndex, set, tile, data, x, y);
        return;
    }
    if (auto* out = static_cast<TileVertex*>(R().reserveVertices(uv.texture, 6)))
        WriteTile(out, uv, set, tile, data, x, y, depth);
}

// draw_tilemap within the bounds of the view being drawn, and draw_tile.
void LayerDraw_Install()
{
    g_TilemapDrawHooks.drawTilemap = [](CLayerTilemapElement* map, float x, float y, float depth) {
        Layer_DrawTilemap(R().visibleBounds(), nullptr, map, x, y, depth);
    };
    g_TilemapDrawHooks.drawTile = Layer_DrawTile;
}
