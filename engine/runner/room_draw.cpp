// runner/room_draw.cpp: Room_Draw with its stages (window, pre-draw, views, post-draw,
// application surface, GUI, cursor), one view's content, the draw-event walks, the legacy depth
// merge of instances, particle systems and tiles, and the per-frame scrolling.
#include "runner/room_draw.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/clock.h"
#include "core/error.h"
#include "graphics/camera_manager.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/surface.h"
#include "graphics/window_state.h"
#include "io/profiler.h"
#include "object/active_list.h"
#include "object/drawn_instance.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "runner/gui_space.h"
#include "runner/layer_draw.h"
#include "runner/legacy_tiles.h"
#include "runner/room.h"
#include "runner/room_particles.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"
#include "runner/views.h"

#include <algorithm>
#include <cmath>

namespace {
// Particle depths below this end the stream of the depth merge with tiles.
constexpr float kParticleStreamEnd = -1e8f;
// The deepest drawing depth given to instances, tiles and particle systems.
constexpr float kMaxItemDepth = 11000.0f;

bool s_unbalancedReported = false;

const RoomRenderer& R() { return Room_Renderer(); }
bool UsesLayers() { return g_ObjectSettings.usesLayers; }
bool HasLayers(const CRoom* room) { return room && room->layers.count > 0; }

// The 2D view of a whole rectangle: through the default camera when room layers are in use.
void WholeView(float x, float y, float w, float h)
{
    if (UsesLayers())
        R().setViewCamera(x, y, w, h, 0);
    else
        R().setView(x, y, w, h, 0);
}

// A frame number from an image index (out-of-range values pinned rather than overflowing).
int32_t FrameOf(double index)
{
    if (!(index == index))
        return 0;
    return int32_t(std::clamp(index, -2147483648.0, 2147483647.0));
}

// The drawing depth of an item at a depth.
float ItemDepth(float depth) { return std::min(depth, kMaxItemDepth); }

// Whether an instance performs a draw event of (type, subtype) in a walk.
bool Performs(CInstance* i, int32_t type, int32_t subtype)
{
    return !i->i_marked && !i->i_deactivated && i->i_visible && i->i_object && i->i_object->HasEvent(type, subtype);
}

// The pre-draw clear, taken before the first instance that performs the event.
struct WalkClear {
    bool clear = false;
    bool cleared = false;
};

// Performs the event on one instance of a walk (clearing first when that is still due).
void PerformInWalk(CInstance* i, int32_t type, int32_t subtype, WalkClear* wc)
{
    if (wc->clear && !wc->cleared) {
        R().drawClear(R().windowColour());
        wc->cleared = true;
    }
    PerformEventOnInstance(i, i, type, subtype);
}

// A layer's shader set and its begin script run; the reverse.
void EnterLayer(const CLayer* layer, int32_t type, int32_t subtype)
{
    if (layer->shader != -1)
        R().setShader(layer->shader);
    Layer_RunScript(layer->id, layer->beginScript, type, subtype);
}
void LeaveLayer(const CLayer* layer, int32_t type, int32_t subtype)
{
    Layer_RunScript(layer->id, layer->endScript, type, subtype);
    if (layer->shader != -1)
        R().resetShader();
}

// Whether an instance of an object that handles the event exists (none: no instance performs it).
// An instance changed into another object in this frame joins that object's instances only
// after the phase, so while a change waits every walk is made.
bool AnyPerformer(int32_t type, int32_t subtype)
{
    if (Frame_ObjectChangeQueue()->count > 0)
        return true;
    const ObjectList* list = Object_Lists_Get(type, subtype);
    for (int32_t k = 0; k < list->count; k++)
        if (const CGameObject* o = Object_Get(list->objects[k]); o && o->ownInstances.count > 0)
            return true;
    return false;
}

// The full walk: every visible layer from the deepest, its instance elements from the first,
// stopping at the first deactivated instance. A layer's elements are passed over while no
// instance can perform the event (asked again at each layer: a begin script may make one).
void WalkLayers(CRoom* room, int32_t type, int32_t subtype, WalkClear* wc)
{
    for (CLayer* layer = room->layers.last; layer;) {
        CLayer* prev = layer->prev;
        if (layer->visible) {
            EnterLayer(layer, type, subtype);
            const bool any = layer->instanceElementCount > 0 && AnyPerformer(type, subtype);
            for (CLayerElement* e = any ? layer->firstElement : nullptr; e;) {
                CLayerElement* next = e->next;
                if (e->kind == LAYER_ELEMENT_INSTANCE) {
                    CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
                    if (i && i->i_deactivated)
                        break;
                    if (i && Performs(i, type, subtype))
                        PerformInWalk(i, type, subtype, wc);
                }
                e = next;
            }
            LeaveLayer(layer, type, subtype);
        }
        layer = prev;
    }
}

// The walk of a room without layers: the active list from its last instance.
void WalkInstances(int32_t type, int32_t subtype, WalkClear* wc)
{
    for (CInstance* i = ActiveList_Last(); i;) {
        CInstance* prev = i->i_prev;
        if (Performs(i, type, subtype))
            PerformInWalk(i, type, subtype, wc);
        i = prev;
    }
}

// When one object with one instance handles the event, only that instance's layer is visited;
// true when the shortcut decided the whole walk.
bool SingleInstanceShortcut(CRoom* room, int32_t type, int32_t subtype)
{
    if (!AnyPerformer(type, subtype))
        return true;
    const ObjectList* list = Object_Lists_Get(type, subtype);
    if (list->count != 1)
        return false;
    const CGameObject* o = Object_Get(list->objects[0]);
    if (o->ownInstances.count != 1)
        return false;
    CInstance* i = o->ownInstances.items[0];
    CLayer* layer = Layer_FindById(&room->layers, i->i_layer);
    if (!layer || !layer->visible)
        return true;
    EnterLayer(layer, type, subtype);
    if (Performs(i, type, subtype))
        PerformEventOnInstance(i, i, type, subtype);
    LeaveLayer(layer, type, subtype);
    return true;
}

// One legacy background when visible, of the wanted plane and existing.
void DrawLegacyBackgrounds(const CRoom* room, const RoomBounds& bounds, bool foreground)
{
    for (const RoomBackground& b : room->backgrounds)
        if (b.visible && b.foreground == foreground && Background_Exists(b.index))
            R().drawBackgroundTiled(b.index, b.htiled, b.vtiled, uint32_t(b.blend), b.x, b.y, b.xscale, b.yscale,
                                    bounds, b.alpha);
}

// One legacy tile, when its background exists and it overlaps the bounds (edges included).
void DrawLegacyTile(const CRoomTile& t, const RoomBounds& b)
{
    if (!Background_Exists(t.background))
        return;
    const float x2 = t.x + float(t.width) * t.xscale, y2 = t.y + float(t.height) * t.yscale;
    const float left = std::min(t.x, x2), right = std::max(t.x, x2);
    const float top = std::min(t.y, y2), bottom = std::max(t.y, y2);
    if (right < float(b.left) || left > float(b.right) || bottom < float(b.top) || top > float(b.bottom))
        return;
    R().drawBackgroundPart(t.background, uint32_t(t.blend), float(t.left), float(t.top), float(t.width),
                           float(t.height), t.x, t.y, t.xscale, t.yscale, t.alpha);
}

// One view's port: a view surface as the target, else the port scaled to the target.
bool EnterViewPort(const RoomView& view, float sx, float sy)
{
    const RoomRenderer& r = R();
    if (view.surfaceId != -1 && r.surfaceExists(view.surfaceId)) {
        r.flush();
        const bool pushed = r.setTarget(view.surfaceId);
        int32_t w, h;
        r.surfaceSize(view.surfaceId, &w, &h);
        r.setViewPort(0, 0, w, h);
        return pushed;
    }
    r.setViewPort(int32_t(float(view.xport) * sx), int32_t(float(view.yport) * sy), int32_t(float(view.wport) * sx),
                  int32_t(float(view.hport) * sy));
    return false;
}

// Every visible view of the room.
void DrawViews(CRoom* room)
{
    const RoomRenderer& r = R();
    if (room->clearBeforeViews)
        r.drawClear(r.windowColour());
    for (int32_t v = 0; v < kRoomViews; v++) {
        g_RunState.viewCurrent = v;
        const RoomView& view = room->views[v];
        if (!view.visible)
            continue;
        float sx, sy;
        Room_GetPortScale(&sx, &sy);
        const bool onSurface = EnterViewPort(view, sx, sy);
        if (UsesLayers())
            r.cameraBegin(view.cameraId);
        else
            r.setView(view.xview, view.yview, view.wview, view.hview, view.angle);
        Room_DrawView(r.visibleBounds());
        if (onSurface)
            r.resetTarget();
        Room_SetPortScale(sx, sy);
        if (UsesLayers())
            r.cameraEnd();
    }
    r.flush();
}

// The cursor sprite at the mouse, in window pixels, without culling.
void DrawCursor(int32_t ww, int32_t wh)
{
    const int32_t cursor = g_RunState.cursorSprite;
    if (!Sprite_Get(cursor))
        return;
    float view[16];
    Matrix_Identity(view);
    view[12] = -float(ww) * 0.5f;
    view[13] = -float(wh) * 0.5f;
    view[14] = 16000.0f;
    const RoomRenderer& r = R();
    r.setMatrices(view, nullptr);
    r.setCullingOff(true);
    r.drawSpriteExt(cursor, g_RunState.frameCounter, float(GR_Window_MouseGetX()), float(GR_Window_MouseGetY()), 1, 1,
                    0, 0xFFFFFF, 1);
    r.setCullingOff(false);
}

// Copies the application surface to the window when it is drawn automatically.
void CopyApplicationSurface(int32_t ww, int32_t wh)
{
    if (g_AppSurface.drawnAutomatically && g_AppSurface.enabled)
        Room_DrawApplicationSurface(g_RunState.applicationSurface, 0, 0, ww, wh, g_GRDevice.keepAspect, true);
}
}  // namespace

// Window stage, pre-draw, the views, post-draw, the application surface, GUI, cursor.
void Room_Draw()
{
    ProfileSection mark(PROF_DRAW_ROOM);
    const RoomRenderer& r = R();
    CRoom* room = Run_Room();
    const bool layers = UsesLayers();
    Room_UpdateApplicationSurface();
    int32_t ww, wh;
    r.windowSize(&ww, &wh);
    const RoomBounds window{0, 0, ww, wh};

    bool mode3D = r.mode3D();
    if (layers)
        r.setMode3DFlag(false);
    r.setViewPort(0, 0, ww, wh);
    WholeView(0, 0, float(ww), float(wh));
    Room_SetPortScale(1, 1);
    const bool clear = room && room->clearDisplay && g_AppSurface.enabled;
    const bool cleared = Room_PerformPreDrawEvent(window, EV_DRAW, 76, clear);
    if (layers)
        r.setMode3DFlag(mode3D);

    const bool onAppSurface = g_AppSurface.enabled && r.setTarget(g_RunState.applicationSurface);
    Room_PrepareViews();
    if (room && !HasLayers(room))
        Room_SortLegacyTiles(room);
    if (room && room->viewsEnabled) {
        DrawViews(room);
    } else if (room) {
        g_RunState.viewCurrent = 0;
        r.flush();
        r.setViewPort(0, 0, g_RunState.applicationSurfaceWidth, g_RunState.applicationSurfaceHeight);
        WholeView(0, 0, float(room->width), float(room->height));
        Room_DrawView(r.visibleBounds());
    }
    if (onAppSurface)
        r.resetTarget();

    mode3D = r.mode3D();
    r.setMode3DFlag(false);
    r.setViewPort(0, 0, ww, wh);
    WholeView(0, 0, float(ww), float(wh));
    float sx, sy;
    Room_GetPortScale(&sx, &sy);
    Room_SetPortScale(1, 1);
    if (clear && !cleared)
        r.drawClear(r.windowColour());
    Room_PerformDrawEvent(window, EV_DRAW, 77);

    if (r.targetDepth() != 0) {
        // Reported once while it lasts; the targets a script left are popped so the stack is
        // whole again for the next frame, and this frame's GUI is skipped.
        if (!s_unbalancedReported)
            Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        s_unbalancedReported = true;
        for (int32_t n = 0; n < kSurfaceStackSize && r.targetDepth() > 0; n++)
            r.resetTarget();
        Room_SetPortScale(sx, sy);
        r.setMode3DFlag(mode3D);
        g_RunState.viewCurrent = 0;
        return;
    }
    s_unbalancedReported = false;
    Room_SetPortScale(sx, sy);
    if (layers)
        r.setDepth(0);
    CopyApplicationSurface(ww, wh);

    r.setMode3DFlag(mode3D);
    const bool perspective = r.perspective();
    r.setMode3D(false);
    if (!layers)
        r.setDepth(0);
    g_GUISize.drawingGUI = true;
    const RoomBounds gui = Room_SetupGUIProjection();
    Room_PerformDrawEvent(gui, EV_DRAW, 74);
    Room_PerformDrawEvent(gui, EV_DRAW, 64);
    Room_PerformDrawEvent(gui, EV_DRAW, 75);
    g_GUISize.drawingGUI = false;
    DrawCursor(ww, wh);
    r.setMode3D(mode3D);
    r.setPerspective(perspective);
    g_RunState.viewCurrent = 0;
}

// Clear, draw begin, the content, draw end.
void Room_DrawView(const RoomBounds& bounds)
{
    ProfileSection mark(PROF_DRAW_THE_ROOM);
    const RoomRenderer& r = R();
    CRoom* room = Run_Room();
    if (!room)
        return;
    r.setVisibleBounds(bounds);
    if (room->showColour)
        r.clear(0xFF000000u | (uint32_t(room->colour) & 0xFFFFFFu), 7);
    else if (UsesLayers() || r.mode3D())
        r.clear(0, 6);
    Room_PerformDrawEvent(bounds, EV_DRAW, 72);
    if (HasLayers(room)) {
        Layer_DrawElements(room, bounds);
    } else {
        r.setDepth(12000);
        DrawLegacyBackgrounds(room, bounds, false);
        const bool tiles = room->tileCount > 0;
        const bool particles = Room_Particles().highestDepth() > kNoParticleDepth;
        const bool instances = ActiveList_Count() > 0;
        if (!tiles && particles && instances)
            Room_DrawByDepth();
        else if (!tiles && !particles && instances)
            Room_DrawInstances();
        else
            Room_DrawByDepthWithBackgrounds(bounds);
        r.setDepth(-12000);
        DrawLegacyBackgrounds(room, bounds, true);
        r.setDepth(-13000);
    }
    Room_PerformDrawEvent(bounds, EV_DRAW, 73);
}

// The draw event, else the sprite.
void Room_DrawInstance(CInstance* i, bool truncate)
{
    if (i->i_marked || i->i_deactivated || !i->i_visible)
        return;
    CInstance* const previous = g_InstanceBeingDrawn;
    g_InstanceBeingDrawn = i;
    if (i->i_object && i->i_object->HasEvent(EV_DRAW, 0)) {
        PerformEventOnInstance(i, i, EV_DRAW, 0);
    } else if (Sprite_Get(i->i_spriteindex)) {
        const double index = i->i_imageindex;
        if (i->i_imagescalex == 1 && i->i_imagescaley == 1 && i->i_imageangle == 0 &&
            (i->i_imageblend & 0xFFFFFFu) == 0xFFFFFFu && i->i_imagealpha == 1)
            R().drawSprite(i->i_spriteindex, FrameOf(truncate ? std::trunc(index) : std::floor(index)), i->i_x, i->i_y);
        else
            R().drawSpriteExt(i->i_spriteindex, FrameOf(std::trunc(index)), i->i_x, i->i_y, i->i_imagescalex,
                              i->i_imagescaley, i->i_imageangle, i->i_imageblend, i->i_imagealpha);
    }
    g_InstanceBeingDrawn = previous;
}

void Room_InstallDrawTags()
{
    OpaqueDraws_SetTagHooks([]() -> void* { return g_InstanceBeingDrawn; },
                            [](void* tag) { g_InstanceBeingDrawn = static_cast<CInstance*>(tag); });
}

// Any sprite, or any instance performing the draw event.
bool Room_InstancesMayDraw() { return g_InstanceSpritePending || AnyPerformer(EV_DRAW, 0); }

// Every instance from the deepest (the depth set only in 3D mode).
void Room_DrawInstances()
{
    for (CInstance* i = ActiveList_Last(); i;) {
        CInstance* prev = i->i_prev;
        if (R().mode3D())
            R().setDepth(ItemDepth(i->i_depth));
        Room_DrawInstance(i, true);
        i = prev;
    }
}

// Instances merged with particle systems; at equal depths the instance first.
void Room_DrawByDepth()
{
    const RoomParticles& p = Room_Particles();
    float depth = p.highestDepth();
    auto drawSystems = [&] {
        if (R().mode3D())
            R().setDepth(ItemDepth(depth));
        p.drawAtDepth(depth);
        depth = p.nextDepth(depth);
    };
    for (CInstance* i = ActiveList_Last(); i;) {
        CInstance* prev = i->i_prev;
        while (depth > kNoParticleDepth && depth > i->i_depth)
            drawSystems();
        if (R().mode3D())
            R().setDepth(ItemDepth(i->i_depth));
        Room_DrawInstance(i, false);
        i = prev;
    }
    while (depth > kNoParticleDepth)
        drawSystems();
}

// Three streams by descending depth: particle systems, legacy tiles, instances.
void Room_DrawByDepthWithBackgrounds(const RoomBounds& bounds)
{
    const RoomRenderer& r = R();
    const RoomParticles& p = Room_Particles();
    CRoom* room = Run_Room();
    float depth = p.highestDepth();
    int32_t t = 0;
    CInstance* i = ActiveList_Last();
    for (;;) {
        // Read afresh each step: a draw event may add or delete tiles.
        const CRoomTile* tiles = room ? room->tiles : nullptr;
        const int32_t count = room ? room->tileCount : 0;
        while (t < count && !tiles[t].visible)
            t++;
        const bool hasSystems = depth > kParticleStreamEnd, hasTile = t < count, hasInstance = i != nullptr;
        if (!hasSystems && !hasTile && !hasInstance)
            break;
        if (hasSystems && (!hasInstance || depth > i->i_depth) && (!hasTile || depth >= tiles[t].depth)) {
            r.setDepth(ItemDepth(depth));
            p.drawAtDepth(depth);
            depth = p.nextDepth(depth);
        } else if (hasTile && (!hasInstance || tiles[t].depth > i->i_depth)) {
            r.setDepth(ItemDepth(tiles[t].depth));
            DrawLegacyTile(tiles[t], bounds);
            t++;
        } else {
            CInstance* prev = i->i_prev;
            r.setDepth(ItemDepth(i->i_depth));
            Room_DrawInstance(i, false);
            i = prev;
        }
    }
    r.flush();
}

// The instances of the room, or layer by layer.
void Room_PerformDrawEvent(const RoomBounds& bounds, int32_t type, int32_t subtype)
{
    R().setVisibleBounds(bounds);
    CRoom* room = Run_Room();
    WalkClear none;
    if (!HasLayers(room)) {
        WalkInstances(type, subtype, &none);
        return;
    }
    if (!Layer_ScriptInstance() && SingleInstanceShortcut(room, type, subtype))
        return;
    WalkLayers(room, type, subtype, &none);
}

// The full walk with the clear before the first performer.
bool Room_PerformPreDrawEvent(const RoomBounds& bounds, int32_t type, int32_t subtype, bool clear)
{
    R().setVisibleBounds(bounds);
    CRoom* room = Run_Room();
    WalkClear wc;
    wc.clear = clear;
    if (HasLayers(room))
        WalkLayers(room, type, subtype, &wc);
    else
        WalkInstances(type, subtype, &wc);
    return wc.cleared;
}

// Layer offsets by their speeds, element animation by the game's frame rate.
void Room_ScrollLayers()
{
    CRoom* room = Run_Room();
    if (!room || !UsesLayers())
        return;
    const float fps = float(g_GameTiming.rate);
    // One image index step: frames per game frame (speed type 1), else frames per second.
    auto advance = [fps](float* index, float speed, int32_t type, int32_t sprite) {
        if (type == 1)
            *index += speed;
        else if (fps != 0)
            *index += speed / fps;
        const CSprite* s = Sprite_Get(sprite);
        const float n = !s ? 0.0f : s->type == SPRITE_SKELETON ? 1.0f : float(s->numFrames);
        if (*index >= n)
            *index -= n;
        else if (*index < 0)
            *index += n;
    };
    for (CLayer* layer = room->layers.first; layer; layer = layer->next) {
        layer->x += layer->hspeed;
        layer->y += layer->vspeed;
        if (layer->instanceElementCount == layer->elementCount)
            continue;  // instance elements do not scroll
        for (CLayerElement* e = layer->firstElement; e; e = e->next) {
            if (e->kind == LAYER_ELEMENT_BACKGROUND) {
                LayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->background;
                if (b)
                    advance(&b->imageIndex, b->imageSpeed, b->speedType, b->sprite);
            } else if (e->kind == LAYER_ELEMENT_SPRITE) {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                advance(&s->imageIndex, s->imageSpeed, s->speedType, s->sprite);
            } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
                auto* m = static_cast<CLayerTilemapElement*>(e);
                const CBackground* set = Background_Get(m->tileSet);
                const double step = set ? double(set->frameTime) * fps : 0.0;
                if (set && step > 0 && set->framesPerTile > 0)
                    m->animationTime = std::fmod(float(double(m->animationTime) + 1000000.0 / step),
                                                 float(set->framesPerTile));
            } else if (e->kind == LAYER_ELEMENT_INSTANCE) {
                const CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
                if (i && i->i_deactivated)
                    break;
            }
        }
    }
}

// Every legacy background moves, visible or not.
void Room_ScrollBackgrounds()
{
    CRoom* room = Run_Room();
    if (!room)
        return;
    for (RoomBackground& b : room->backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
