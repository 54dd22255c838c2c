// runner/layer.cpp: layer and element records, their pools, the id maps, the id counters, the
// layer script instance, and the operations on a room's layers and elements.
#include "runner/layer.h"

#include "core/mem.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "runner/commands.h"

#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

namespace {
// A free list of ready records of one kind: made in batches of the growth count, which doubles
// after every batch; records go back to the memory manager only at program exit.
template <class T>
struct RecordPool {
    int32_t initial;
    int32_t growth;
    std::vector<T*> free;
    std::vector<void*> batches;

    explicit RecordPool(int32_t n) : initial(n), growth(n) {}

    // Makes one batch of records.
    void Grow()
    {
        void* block = MEM_ALLOC(sizeof(T) * size_t(growth));
        batches.push_back(block);
        T* records = static_cast<T*>(block);
        for (int32_t k = growth - 1; k >= 0; k--)
            free.push_back(new (&records[k]) T());
        growth *= 2;
    }
    // A record with its defaults.
    T* Take()
    {
        if (free.empty())
            Grow();
        T* r = free.back();
        free.pop_back();
        return r;
    }
    // Back to the pool, reset.
    void Give(T* r)
    {
        *r = T();
        free.push_back(r);
    }
    // Frees every batch.
    void Release()
    {
        for (void* b : batches)
            MemFree(b);
        batches.clear();
        free.clear();
        growth = initial;
    }
};

RecordPool<CLayer> s_layers(32);
RecordPool<CLayerBackgroundElement> s_backgrounds(32);
RecordPool<CLayerInstanceElement> s_instances(256);
RecordPool<CLayerOldTilesElement> s_oldTiles(32);
RecordPool<CLayerSpriteElement> s_sprites(64);
RecordPool<CLayerTilemapElement> s_tilemaps(32);
RecordPool<CLayerParticleElement> s_particles(32);
RecordPool<CLayerTileElement> s_tiles(1024);
RecordPool<LayerTileBlock> s_tileBlocks(32);
bool s_poolsReady = false;

int32_t s_nextElementId = 0;
int32_t s_maxDataLayerId = 0;
int32_t s_lastCreatedLayerId = 0;
CInstance* s_scriptInstance = nullptr;

constexpr int32_t kMapInitialCapacity = 128;

// The hash of a key; 0 for the keys that cannot be stored (-1 and 0x7FFFFFFF).
uint32_t KeyHash(int32_t key) { return (uint32_t(key) + 1u) & 0x7FFFFFFFu; }

// The distance of the entry in slot pos from its start slot.
int32_t Distance(const LayerIdMap* map, int32_t pos)
{
    return (pos - int32_t(map->slots[pos].hash & uint32_t(map->capacity - 1))) & (map->capacity - 1);
}

// Allocates empty slots.
void MapAllocate(LayerIdMap* map, int32_t capacity)
{
    map->slots = static_cast<LayerIdMap::Slot*>(MEM_CALLOC(sizeof(LayerIdMap::Slot) * size_t(capacity)));
    map->capacity = capacity;
    map->count = 0;
}

// Places an entry known to be absent (Robin Hood displacement).
void MapPlace(LayerIdMap* map, LayerIdMap::Slot entry)
{
    const int32_t mask = map->capacity - 1;
    int32_t pos = int32_t(entry.hash) & mask;
    int32_t dist = 0;
    for (;;) {
        LayerIdMap::Slot& s = map->slots[pos];
        if (s.hash == 0) {
            s = entry;
            map->count++;
            return;
        }
        const int32_t resident = Distance(map, pos);
        if (resident < dist) {
            const LayerIdMap::Slot carried = s;
            s = entry;
            entry = carried;
            dist = resident;
        }
        pos = (pos + 1) & mask;
        dist++;
    }
}

// The slot of a key, or -1.
int32_t MapSlotOf(const LayerIdMap* map, int32_t key)
{
    const uint32_t h = KeyHash(key);
    if (!map->slots || h == 0)
        return -1;
    const int32_t mask = map->capacity - 1;
    int32_t pos = int32_t(h) & mask;
    for (int32_t dist = 0;; dist++) {
        const LayerIdMap::Slot& s = map->slots[pos];
        if (s.hash == 0 || dist > Distance(map, pos))
            return -1;
        if (s.hash == h && s.key == key)
            return pos;
        pos = (pos + 1) & mask;
    }
}

// An owned copy of a text.
char* CopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Frees a layer's owned name.
void FreeLayerName(CLayer* layer)
{
    if (layer->ownsName)
        MemFree(const_cast<char*>(layer->name));
    layer->name = nullptr;
    layer->ownsName = false;
}

// Unlinks a layer from the room's list (the count drops).
void UnlinkLayer(RoomLayers* room, CLayer* layer)
{
    (layer->prev ? layer->prev->next : room->first) = layer->next;
    (layer->next ? layer->next->prev : room->last) = layer->prev;
    layer->next = layer->prev = nullptr;
    room->count--;
}

// Links a layer after another (or first when after is null); the count grows.
void LinkLayerAfter(RoomLayers* room, CLayer* layer, CLayer* after)
{
    layer->prev = after;
    layer->next = after ? after->next : room->first;
    (layer->next ? layer->next->prev : room->last) = layer;
    (after ? after->next : room->first) = layer;
    room->count++;
}

// Returns a layer to its pool.
void FreeLayer(CLayer* layer)
{
    FreeLayerName(layer);
    s_layers.Give(layer);
}

// Returns an old tile layer's blocks to the block pool.
void ReleaseTileBlocks(CLayerOldTilesElement* e)
{
    for (LayerTileBlock* b = e->firstBlock; b;) {
        LayerTileBlock* next = b->next;
        s_tileBlocks.Give(b);
        b = next;
    }
    e->firstBlock = e->lastBlock = nullptr;
    e->blockCount = 0;
}

// A copy of an old tile layer's tile list.
uint8_t* CopyTileList(const uint8_t* list)
{
    if (!list)
        return nullptr;
    int32_t n;
    std::memcpy(&n, list, 4);
    const size_t size = 4 + size_t(n > 0 ? n : 0) * 48;
    uint8_t* copy = static_cast<uint8_t*>(MEM_ALLOC(size));
    std::memcpy(copy, list, size);
    return copy;
}

// Copies one template element into a new element of the same kind (null when skipped).
CLayerElement* CopyElement(const CLayerElement* t)
{
    CLayerElement* copy = nullptr;
    switch (t->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
        auto* src = static_cast<const CLayerBackgroundElement*>(t);
        if (!src->background)
            return nullptr;
        auto* e = Layer_NewBackgroundElement();
        e->background = static_cast<LayerBackground*>(MEM_ALLOC(sizeof(LayerBackground)));
        *e->background = *src->background;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_INSTANCE: {
        auto* e = Layer_NewInstanceElement();
        e->instanceId = static_cast<const CLayerInstanceElement*>(t)->instanceId;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_OLDTILES: {
        auto* src = static_cast<const CLayerOldTilesElement*>(t);
        if (!src->tileList && !src->firstBlock)
            return nullptr;
        auto* e = Layer_NewOldTilesElement();
        e->tileList = CopyTileList(src->tileList);
        e->tileCount = src->tileCount;
        for (const LayerTileBlock* b = src->firstBlock; b; b = b->next) {
            LayerTileBlock* nb = s_tileBlocks.Take();
            std::memcpy(nb->tiles, b->tiles, sizeof nb->tiles);
            nb->used = b->used;
            nb->prev = e->lastBlock;
            (e->lastBlock ? e->lastBlock->next : e->firstBlock) = nb;
            e->lastBlock = nb;
            e->blockCount++;
        }
        e->bound = true;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_SPRITE: {
        auto* e = Layer_NewSpriteElement();
        const CLayerElement head = *e;
        *e = *static_cast<const CLayerSpriteElement*>(t);
        e->layer = head.layer;
        e->next = head.next;
        e->prev = head.prev;
        e->bound = false;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_TILEMAP: {
        auto* src = static_cast<const CLayerTilemapElement*>(t);
        auto* e = Layer_NewTilemapElement();
        e->tileSet = src->tileSet;
        e->x = src->x;
        e->y = src->y;
        e->width = src->width;
        e->height = src->height;
        e->animationTime = src->animationTime;
        const size_t cells = size_t(src->width > 0 ? src->width : 0) * size_t(src->height > 0 ? src->height : 0);
        if (cells && src->cells) {
            e->cells = static_cast<uint32_t*>(MEM_ALLOC(cells * 4));
            std::memcpy(e->cells, src->cells, cells * 4);
            e->ownsCells = true;
        }
        e->name = src->ownsName && src->name ? CopyText(src->name) : src->name;
        e->ownsName = src->ownsName && src->name;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_PARTICLE: {
        auto* e = Layer_NewParticleElement();
        e->systemIndex = static_cast<const CLayerParticleElement*>(t)->systemIndex;
        copy = e;
        break;
    }
    case LAYER_ELEMENT_TILE: {
        auto* e = Layer_NewTileElement();
        *e = *static_cast<const CLayerTileElement*>(t);
        e->layer = nullptr;
        e->next = e->prev = nullptr;
        e->bound = false;
        copy = e;
        break;
    }
    default:
        return nullptr;
    }
    if (t->kind != LAYER_ELEMENT_TILEMAP)
        copy->name = t->name;
    copy->id = t->id;
    return copy;
}

// Registers an element in the room's maps.
void RegisterElement(RoomLayers* room, CLayerElement* e)
{
    LayerIdMap_Insert(&room->elementMap, e->id, e);
    if (e->kind == LAYER_ELEMENT_INSTANCE)
        LayerIdMap_Insert(&room->instanceMap, static_cast<CLayerInstanceElement*>(e)->instanceId, e);
}
}  // namespace

// Binds an element (instance elements find their instance; old tiles build their tiles).
void Layer_BindElement(RoomLayers* room, CLayerElement* e)
{
    if (e->bound)
        return;
    if (e->kind == LAYER_ELEMENT_INSTANCE)
        Layer_BindInstanceElement(room, static_cast<CLayerInstanceElement*>(e));
    else if (e->kind == LAYER_ELEMENT_OLDTILES)
        Layer_BuildOldTiles(static_cast<CLayerOldTilesElement*>(e));
    else if (e->kind >= LAYER_ELEMENT_BACKGROUND && e->kind <= LAYER_ELEMENT_TILE)
        e->bound = true;
}

// ---- id maps

// Inserts or replaces; the capacity doubles when the count is above 0.6 of it.
void LayerIdMap_Insert(LayerIdMap* map, int32_t key, void* value)
{
    const uint32_t h = KeyHash(key);
    if (h == 0)
        return;
    if (!map->slots)
        MapAllocate(map, kMapInitialCapacity);
    const int32_t at = MapSlotOf(map, key);
    if (at >= 0) {
        map->slots[at].value = value;
        return;
    }
    if (map->count > int32_t(0.6 * map->capacity)) {
        LayerIdMap::Slot* old = map->slots;
        const int32_t oldCapacity = map->capacity;
        MapAllocate(map, oldCapacity * 2);
        for (int32_t k = 0; k < oldCapacity; k++)
            if (old[k].hash != 0)
                MapPlace(map, old[k]);
        MemFree(old);
    }
    MapPlace(map, LayerIdMap::Slot{key, value, h});
}

// The value of a key, or null.
void* LayerIdMap_Find(const LayerIdMap* map, int32_t key)
{
    const int32_t at = MapSlotOf(map, key);
    return at >= 0 ? map->slots[at].value : nullptr;
}

// Removes a key, shifting the rest of its run back.
void LayerIdMap_Remove(LayerIdMap* map, int32_t key)
{
    int32_t pos = MapSlotOf(map, key);
    if (pos < 0)
        return;
    const int32_t mask = map->capacity - 1;
    for (int32_t next = (pos + 1) & mask; map->slots[next].hash != 0 && Distance(map, next) > 0;
         next = (next + 1) & mask) {
        map->slots[pos] = map->slots[next];
        pos = next;
    }
    map->slots[pos] = LayerIdMap::Slot{0, nullptr, 0};
    map->count--;
}

// Empties the map at its capacity.
void LayerIdMap_Clear(LayerIdMap* map)
{
    if (map->slots)
        std::memset(map->slots, 0, sizeof(LayerIdMap::Slot) * size_t(map->capacity));
    map->count = 0;
}

// Frees the slots.
void LayerIdMap_Free(LayerIdMap* map)
{
    MemFree(map->slots);
    *map = LayerIdMap{};
}

// ---- pools, counters and the script instance

// Prepares the pools once; destroys the layer script instance.
void Layer_SetupPools()
{
    Layer_DestroyScriptInstance();
    if (s_poolsReady)
        return;
    s_layers.Grow();
    s_backgrounds.Grow();
    s_instances.Grow();
    s_oldTiles.Grow();
    s_sprites.Grow();
    s_tilemaps.Grow();
    s_particles.Grow();
    s_tiles.Grow();
    s_tileBlocks.Grow();
    s_poolsReady = true;
}

// Program exit (and the end of a game that another one follows in the process): every pooled
// record goes back to the memory manager, and the id counters start again from 0, so a game
// run after another numbers its layers and elements as it does in a process of its own.
void Layer_FreePools()
{
    s_nextElementId = s_maxDataLayerId = s_lastCreatedLayerId = 0;
    Layer_DestroyScriptInstance();
    s_layers.Release();
    s_backgrounds.Release();
    s_instances.Release();
    s_oldTiles.Release();
    s_sprites.Release();
    s_tilemaps.Release();
    s_particles.Release();
    s_tiles.Release();
    s_tileBlocks.Release();
    s_poolsReady = false;
}

// Takes the next element id.
int32_t Layer_NextElementId() { return s_nextElementId++; }

// The largest layer id read from the game data.
int32_t Layer_MaxDataLayerId() { return s_maxDataLayerId; }

// Raises the largest data layer id.
void Layer_NoteDataLayerId(int32_t id)
{
    if (id > s_maxDataLayerId)
        s_maxDataLayerId = id;
}

// Raises the last created layer id to a layer id read from a save, so later layers never reuse it.
void Layer_NoteLoadedLayerId(int32_t id)
{
    if (id > s_lastCreatedLayerId)
        s_lastCreatedLayerId = id;
}

// The version-2 switch.
bool Layer_SystemOn() { return g_ObjectSettings.usesLayers; }

// The layer script instance.
CInstance* Layer_ScriptInstance() { return s_scriptInstance; }

// Makes the layer script instance when there is none.
void Layer_MakeScriptInstance()
{
    if (!s_scriptInstance)
        s_scriptInstance = CInstance::Create(0, -1, false, 0, 0);
}

// Destroys the layer script instance.
void Layer_DestroyScriptInstance()
{
    delete s_scriptInstance;
    s_scriptInstance = nullptr;
}

// ---- records

// A pooled layer.
CLayer* Layer_NewLayer() { return s_layers.Take(); }

// Shares or copies a name.
void Layer_SetName(CLayer* layer, const char* name, bool inData)
{
    FreeLayerName(layer);
    if (!name)
        return;
    layer->name = inData ? name : CopyText(name);
    layer->ownsName = !inData;
}

// A pooled background element.
CLayerBackgroundElement* Layer_NewBackgroundElement() { return s_backgrounds.Take(); }
// A pooled instance element.
CLayerInstanceElement* Layer_NewInstanceElement() { return s_instances.Take(); }
// A pooled oldTiles element.
CLayerOldTilesElement* Layer_NewOldTilesElement() { return s_oldTiles.Take(); }
// A pooled sprite element.
CLayerSpriteElement* Layer_NewSpriteElement() { return s_sprites.Take(); }
// A pooled tilemap element.
CLayerTilemapElement* Layer_NewTilemapElement() { return s_tilemaps.Take(); }
// A pooled particle element.
CLayerParticleElement* Layer_NewParticleElement() { return s_particles.Take(); }
// A pooled tile element.
CLayerTileElement* Layer_NewTileElement() { return s_tiles.Take(); }

// Frees what an element owns and returns it to its pool.
void Layer_FreeElement(CLayerElement* e)
{
    switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
        MemFree(static_cast<CLayerBackgroundElement*>(e)->background);
        s_backgrounds.Give(static_cast<CLayerBackgroundElement*>(e));
        break;
    case LAYER_ELEMENT_INSTANCE: s_instances.Give(static_cast<CLayerInstanceElement*>(e)); break;
    case LAYER_ELEMENT_OLDTILES: {
        auto* t = static_cast<CLayerOldTilesElement*>(e);
        MemFree(t->tileList);
        ReleaseTileBlocks(t);
        s_oldTiles.Give(t);
        break;
    }
    case LAYER_ELEMENT_SPRITE: s_sprites.Give(static_cast<CLayerSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: {
        auto* t = static_cast<CLayerTilemapElement*>(e);
        if (t->ownsCells)
            MemFree(t->cells);
        if (t->ownsName)
            MemFree(const_cast<char*>(t->name));
        s_tilemaps.Give(t);
        break;
    }
    case LAYER_ELEMENT_PARTICLE: s_particles.Give(static_cast<CLayerParticleElement*>(e)); break;
    case LAYER_ELEMENT_TILE: s_tiles.Give(static_cast<CLayerTileElement*>(e)); break;
    default: break;
    }
}

// ---- element lists

// Places an element first in a layer.
void Layer_PushFront(CLayer* layer, CLayerElement* e)
{
    e->prev = nullptr;
    e->next = layer->firstElement;
    (layer->firstElement ? layer->firstElement->prev : layer->lastElement) = e;
    layer->firstElement = e;
    e->layer = layer;
    layer->elementCount++;
    layer->instanceElementCount += e->kind == LAYER_ELEMENT_INSTANCE;
}

// Places an element last in a layer.
void Layer_PushBack(CLayer* layer, CLayerElement* e)
{
    e->next = nullptr;
    e->prev = layer->lastElement;
    (layer->lastElement ? layer->lastElement->next : layer->firstElement) = e;
    layer->lastElement = e;
    e->layer = layer;
    layer->elementCount++;
    layer->instanceElementCount += e->kind == LAYER_ELEMENT_INSTANCE;
}

// Takes an element out of a layer's list.
void Layer_Unlink(CLayer* layer, CLayerElement* e)
{
    (e->prev ? e->prev->next : layer->firstElement) = e->next;
    (e->next ? e->next->prev : layer->lastElement) = e->prev;
    e->next = e->prev = nullptr;
    layer->elementCount--;
    layer->instanceElementCount -= e->kind == LAYER_ELEMENT_INSTANCE;
}

// Converts the tile list into run-time tiles, 32 to a block.
void Layer_BuildOldTiles(CLayerOldTilesElement* e)
{
    ReleaseTileBlocks(e);
    int32_t n = 0;
    if (e->tileList)
        std::memcpy(&n, e->tileList, 4);
    e->tileCount = n > 0 ? n : 0;
    for (int32_t k = 0; k < e->tileCount; k++) {
        if (!e->lastBlock || e->lastBlock->used == 32) {
            LayerTileBlock* b = s_tileBlocks.Take();
            b->prev = e->lastBlock;
            (e->lastBlock ? e->lastBlock->next : e->firstBlock) = b;
            e->lastBlock = b;
            e->blockCount++;
        }
        const uint8_t* r = e->tileList + 4 + size_t(k) * 48;
        int32_t w[9];
        float scale[2];
        uint32_t colour;
        std::memcpy(w, r, 36);
        std::memcpy(scale, r + 36, 8);
        std::memcpy(&colour, r + 44, 4);
        CRoomTile& t = e->lastBlock->tiles[e->lastBlock->used++];
        t = CRoomTile{float(w[0]), float(w[1]), w[2],     w[3],     w[4], w[5], w[6], float(w[7]), w[8],
                      scale[0],    scale[1],    int32_t(colour & 0xFFFFFF), float(colour >> 24) / 255.0f, true};
    }
    e->bound = true;
}

// ---- layers

// Inserts by depth (after every layer of equal depth) and registers the layer.
void Layer_InsertByDepth(RoomLayers* room, CLayer* layer)
{
    CLayer* after = room->last;
    while (after && after->depth > layer->depth)
        after = after->prev;
    LinkLayerAfter(room, layer, after);
    LayerIdMap_Insert(&room->layerMap, layer->id, layer);
}

// Replaces the live room's layers by copies of the template's.
void Layer_CopyRoomLayers(RoomLayers* live, const RoomLayers* tmpl)
{
    Layer_ClearRoom(live);
    LayerIdMap_Clear(&live->layerMap);
    LayerIdMap_Clear(&live->elementMap);
    LayerIdMap_Clear(&live->instanceMap);
    live->lastElement = nullptr;
    for (const CLayer* t = tmpl->first; t; t = t->next) {
        CLayer* l = Layer_NewLayer();
        l->id = t->id;
        l->depth = t->depth;
        l->x = t->x;
        l->y = t->y;
        l->hspeed = t->hspeed;
        l->vspeed = t->vspeed;
        l->visible = t->visible;
        l->beginScript = t->beginScript;
        l->endScript = t->endScript;
        l->shader = t->shader;
        if ((l->beginScript != -1 || l->endScript != -1))
            Layer_MakeScriptInstance();
        Layer_SetName(l, t->name, !t->ownsName);
        for (const CLayerElement* te = t->firstElement; te; te = te->next) {
            CLayerElement* e = CopyElement(te);
            if (!e)
                continue;
            Layer_PushFront(l, e);
            RegisterElement(live, e);
        }
        LinkLayerAfter(live, l, live->last);
        LayerIdMap_Insert(&live->layerMap, l->id, l);
    }
}

// Deletes every layer and element (no instance is destroyed); the layer map's slots go.
void Layer_ClearRoom(RoomLayers* room)
{
    for (CLayer* l = room->first; l;) {
        CLayer* next = l->next;
        while (l->firstElement)
            Layer_DeleteElement(room, l, l->firstElement, false);
        UnlinkLayer(room, l);
        FreeLayer(l);
        l = next;
    }
    room->first = room->last = nullptr;
    room->count = 0;
    LayerIdMap_Free(&room->layerMap);
    room->lastElement = nullptr;
}

// Clears the layers and frees every map.
void Layer_FreeRoom(RoomLayers* room)
{
    Layer_ClearRoom(room);
    LayerIdMap_Free(&room->elementMap);
    LayerIdMap_Free(&room->instanceMap);
}

// A named layer with the next created id.
CLayer* Layer_Create(RoomLayers* room, int32_t depth, const char* name)
{
    CLayer* l = Layer_NewLayer();
    s_lastCreatedLayerId = 1 + (s_maxDataLayerId > s_lastCreatedLayerId ? s_maxDataLayerId : s_lastCreatedLayerId);
    l->id = s_lastCreatedLayerId;
    l->depth = depth;
    if (name)
        Layer_SetName(l, name, false);
    Layer_InsertByDepth(room, l);
    return l;
}

// A dynamic layer (no name).
CLayer* Layer_CreateDynamic(RoomLayers* room, int32_t depth)
{
    CLayer* l = Layer_Create(room, depth, nullptr);
    l->dynamic = true;
    return l;
}

// Destroys a layer, its elements and the active instances it lists.
void Layer_Destroy(RoomLayers* room, int32_t layerId)
{
    CLayer* l = Layer_FindById(room, layerId);
    if (!l || l->beingDestroyed)
        return;
    l->beingDestroyed = true;
    while (l->firstElement)
        Layer_DeleteElement(room, l, l->firstElement, true);
    UnlinkLayer(room, l);
    LayerIdMap_Remove(&room->layerMap, l->id);
    FreeLayer(l);
}

// Layer by id.
CLayer* Layer_FindById(const RoomLayers* room, int32_t layerId)
{
    return room ? static_cast<CLayer*>(LayerIdMap_Find(&room->layerMap, layerId)) : nullptr;
}

// First layer, from the smallest depth, named so (case-insensitive).
CLayer* Layer_FindByName(const RoomLayers* room, const char* name)
{
    if (!room || !name)
        return nullptr;
    for (CLayer* l = room->first; l; l = l->next)
        if (l->name && strcasecmp(l->name, name) == 0)
            return l;
    return nullptr;
}

// First layer of exactly that depth (dynamic when asked).
CLayer* Layer_FindAtDepth(const RoomLayers* room, int32_t depth, bool dynamicOnly)
{
    if (!room)
        return nullptr;
    for (CLayer* l = room->first; l && l->depth <= depth; l = l->next)
        if (l->depth == depth && (!dynamicOnly || l->dynamic))
            return l;
    return nullptr;
}

// Moves a layer to its place for a new depth.
void Layer_SetDepth(RoomLayers* room, CLayer* l, int32_t depth)
{
    if (!room || !l || l->depth == depth)
        return;
    const bool smaller = depth < l->depth;
    l->depth = depth;
    CLayer* after;
    if (smaller) {
        after = l->prev;
        while (after && after->depth >= depth)
            after = after->prev;
    } else {
        CLayer* before = l->next;
        while (before && before->depth <= depth)
            before = before->next;
        after = before ? before->prev : room->last;
        if (after == l)
            return;
    }
    UnlinkLayer(room, l);
    LinkLayerAfter(room, l, after);
}

// Number of layers.
int32_t Layer_Count(const RoomLayers* room) { return room ? room->count : 0; }

// Layer n from the first.
CLayer* Layer_GetNth(const RoomLayers* room, int32_t n)
{
    if (!room || n < 0)
        return nullptr;
    CLayer* l = room->first;
    while (l && n-- > 0)
        l = l->next;
    return l;
}

// ---- elements

// Adds an element at the front of a layer with the next element id.
int32_t Layer_AddElement(RoomLayers* room, CLayer* layer, CLayerElement* e, bool bindNow)
{
    if (!room || !layer || !e)
        return -1;
    e->id = Layer_NextElementId();
    Layer_PushFront(layer, e);
    RegisterElement(room, e);
    if (bindNow)
        Layer_BindElement(room, e);
    return e->id;
}

// Adds to the first layer of that depth (or to a new dynamic one when only dynamic ones count).
int32_t Layer_AddElementAtDepth(RoomLayers* room, int32_t depth, CLayerElement* e, bool bindNow, bool dynamicOnly)
{
    if (!room || !e)
        return -1;
    CLayer* l = Layer_FindAtDepth(room, depth, dynamicOnly);
    if (!l) {
        if (!dynamicOnly)
            return -1;
        l = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, l, e, bindNow);
}

// Removes an element by id; destroys its emptied dynamic layer when asked.
void Layer_RemoveElement(RoomLayers* room, int32_t elementId, bool destroyEmptiedDynamic, bool destroyInstances)
{
    if (!room)
        return;
    CLayerElement* e = room->lastElement && room->lastElement->id == elementId
                           ? room->lastElement
                           : static_cast<CLayerElement*>(LayerIdMap_Find(&room->elementMap, elementId));
    if (!e)
        return;
    room->lastElement = e;
    CLayer* l = e->layer;
    Layer_DeleteElement(room, l, e, destroyInstances);
    if (destroyEmptiedDynamic && l && l->dynamic && l->elementCount == 0)
        Layer_Destroy(room, l->id);
}

// Deletes an element of a layer (destroying its instance when asked).
void Layer_DeleteElement(RoomLayers* room, CLayer* layer, CLayerElement* e, bool destroyInstance)
{
    if (!room || !layer || !e)
        return;
    LayerIdMap_Remove(&room->elementMap, e->id);
    if (room->lastElement == e)
        room->lastElement = nullptr;
    Layer_UnbindElement(e);
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
        const int32_t id = static_cast<CLayerInstanceElement*>(e)->instanceId;
        if (LayerIdMap_Find(&room->instanceMap, id) == e)
            LayerIdMap_Remove(&room->instanceMap, id);
        if (destroyInstance && id != kLayerNoInstance)
            InstanceDestroyMatching(nullptr, nullptr, id, true);
    }
    Layer_Unlink(layer, e);
    Layer_FreeElement(e);
}

// Detaches an element from its run-time objects.
void Layer_UnbindElement(CLayerElement* e)
{
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        if (ie->instanceId >= 0)
            if (CInstance* i = InstanceIdMap_Find(ie->instanceId)) {
                i->i_onlayer = 0;
                i->i_layer = -1;
            }
        ie->instance = nullptr;
    } else if (e->kind == LAYER_ELEMENT_OLDTILES) {
        ReleaseTileBlocks(static_cast<CLayerOldTilesElement*>(e));
    }
    e->bound = false;
}

// Element by id through the one-entry cache.
CLayerElement* Layer_FindElementById(RoomLayers* room, int32_t elementId, CLayer** layerOut)
{
    if (!room)
        return nullptr;
    CLayerElement* e = room->lastElement && room->lastElement->id == elementId
                           ? room->lastElement
                           : static_cast<CLayerElement*>(LayerIdMap_Find(&room->elementMap, elementId));
    if (e)
        room->lastElement = e;
    if (layerOut)
        *layerOut = e ? e->layer : nullptr;
    return e;
}

// First element, layers and elements from the first, named so (case-insensitive).
CLayerElement* Layer_FindElementByName(const RoomLayers* room, const char* name, CLayer** layerOut)
{
    if (room && name)
        for (CLayer* l = room->first; l; l = l->next)
            if (CLayerElement* e = Layer_FindElementByNameInLayer(l, name)) {
                if (layerOut)
                    *layerOut = l;
                return e;
            }
    if (layerOut)
        *layerOut = nullptr;
    return nullptr;
}

// Element of a layer by name.
CLayerElement* Layer_FindElementByNameInLayer(const CLayer* layer, const char* name)
{
    if (!layer || !name)
        return nullptr;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->name && strcasecmp(e->name, name) == 0)
            return e;
    return nullptr;
}

// Element of a layer by id.
CLayerElement* Layer_FindElementByIdInLayer(const CLayer* layer, int32_t elementId)
{
    if (!layer)
        return nullptr;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->id == elementId)
            return e;
    return nullptr;
}

// Moves an element to the front of another layer (an instance element to its activation place).
void Layer_MoveElementToLayer(RoomLayers* room, CLayerElement* e, CLayer* target)
{
    if (!room || !e || !target || e->layer == target)
        return;
    if (e->layer)
        Layer_Unlink(e->layer, e);
    CInstance* instance = nullptr;
    if (e->kind == LAYER_ELEMENT_INSTANCE)
        if ((instance = static_cast<CLayerInstanceElement*>(e)->instance)) {
            instance->i_layer = target->id;
            instance->i_onlayer = 1;
        }
    Layer_PushFront(target, e);
    if (instance)
        Layer_UpdateInstanceActivation(room, instance);
}
