// runner/layer.h: the layer system: a room's depth-sorted layers (CLayer) and their elements
// (CLayerElement of seven kinds), the pools they come from, the element and layer id counters,
// the three id maps of a room, copying a template room's layers into a live room, and adding,
// finding, moving, removing and destroying layers and elements. Layers and instances (binding,
// placing, depth and activation changes) and the stored forms (game data, game saves) are
// declared here too and live in layer_instances.cpp and layer_data.cpp.
#pragma once
#include <cstdint>

struct CInstance;
struct DataImage;
class IBuffer;

enum : int32_t {
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_OLDTILES = 3,
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLE = 6,
    LAYER_ELEMENT_TILE = 7,
};

// An instance id that a layer lists but that is never destroyed with the layer.
constexpr int32_t kLayerNoInstance = -14;

struct CLayer;

// The common head of every element.
struct CLayerElement {
    int32_t kind = 0;
    int32_t id = -1;
    bool bound = false;
    const char* name = nullptr;  // never freed by the element (a tilemap's saved name excepted)
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* prev = nullptr;
};

// The background record owned by a background element.
struct LayerBackground {
    bool visible = true;
    bool foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false;
    float xscale = 1, yscale = 1;
    bool stretch = false;
    int32_t blend = -1;
    float alpha = 1;
    float imageIndex = 0;
    float imageSpeed = 1;
    int32_t speedType = 0;  // 1 frames per game frame, else frames per second
};

// A run-time legacy tile (the room's tile record form).
struct CRoomTile {
    float x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
    bool visible = true;
};

// Up to 32 run-time tiles of an old tile layer.
struct LayerTileBlock {
    CRoomTile tiles[32];
    int32_t used = 0;
    LayerTileBlock* next = nullptr;
    LayerTileBlock* prev = nullptr;
};

struct CLayerBackgroundElement : CLayerElement {
    LayerBackground* background = nullptr;
    CLayerBackgroundElement() { kind = LAYER_ELEMENT_BACKGROUND; }
};

struct CLayerInstanceElement : CLayerElement {
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
    CLayerInstanceElement() { kind = LAYER_ELEMENT_INSTANCE; }
};

struct CLayerOldTilesElement : CLayerElement {
    uint8_t* tileList = nullptr;  // owned copy: {int32 count, count 48-byte records}
    int32_t tileCount = 0;
    LayerTileBlock* firstBlock = nullptr;
    LayerTileBlock* lastBlock = nullptr;
    int32_t blockCount = 0;
    CLayerOldTilesElement() { kind = LAYER_ELEMENT_OLDTILES; }
};

struct CLayerSpriteElement : CLayerElement {
    int32_t sprite = -1;
    float imageIndex = 0;
    float imageSpeed = 1;
    int32_t speedType = 0;
    float xscale = 1, yscale = 1;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float x = 0, y = 0;
    CLayerSpriteElement() { kind = LAYER_ELEMENT_SPRITE; }
};

struct CLayerTilemapElement : CLayerElement {
    int32_t tileSet = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float animationTime = 0;
    uint32_t* cells = nullptr;
    bool ownsCells = false;  // copies own their cells; templates point into the game data
    bool ownsName = false;   // a name restored from a save
    uint32_t tileMask = 0x7FFFFFFF;
    CLayerTilemapElement() { kind = LAYER_ELEMENT_TILEMAP; }
};

struct CLayerParticleElement : CLayerElement {
    int32_t systemIndex = -1;
    CLayerParticleElement() { kind = LAYER_ELEMENT_PARTICLE; }
};

struct CLayerTileElement : CLayerElement {
    bool visible = false;
    int32_t sprite = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xscale = 1, yscale = 1;
    float spare = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    int32_t left = 0, top = 0;
    CLayerTileElement() { kind = LAYER_ELEMENT_TILE; }
};

struct CLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    bool visible = true;
    bool beingDestroyed = false;
    bool dynamic = false;
    const char* name = nullptr;
    bool ownsName = false;  // false for names inside the game data
    int32_t beginScript = -1, endScript = -1;
    int32_t shader = -1;
    CLayerElement* firstElement = nullptr;
    CLayerElement* lastElement = nullptr;
    int32_t elementCount = 0;
    int32_t instanceElementCount = 0;  // the instance elements among them
    CLayer* next = nullptr;
    CLayer* prev = nullptr;
};

// An int32-keyed open-addressing map (Robin Hood) of a room: layers, elements, instance elements.
struct LayerIdMap {
    struct Slot {
        int32_t key;
        void* value;
        uint32_t hash;  // 0: empty
    };
    Slot* slots = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};

void LayerIdMap_Insert(LayerIdMap* map, int32_t key, void* value);
void* LayerIdMap_Find(const LayerIdMap* map, int32_t key);
void LayerIdMap_Remove(LayerIdMap* map, int32_t key);
// Removes every entry, keeping the capacity.
void LayerIdMap_Clear(LayerIdMap* map);
// Frees the slots.
void LayerIdMap_Free(LayerIdMap* map);

// The layer state of one room: its layers from the smallest depth, the id maps and the cache
// of the last element found by id.
struct RoomLayers {
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    int32_t count = 0;
    LayerIdMap layerMap;
    LayerIdMap elementMap;
    LayerIdMap instanceMap;
    CLayerElement* lastElement = nullptr;
};

// ---- pools, counters, the layer script instance

// Prepares the pools once (and destroys the layer script instance).
void Layer_SetupPools();
// Gives every pooled record back to the memory manager (program exit).
void Layer_FreePools();
// The element id counter (never reset while the program runs).
int32_t Layer_NextElementId();
// The largest layer id read from the game data, and the last id given to a created layer.
int32_t Layer_MaxDataLayerId();
void Layer_NoteDataLayerId(int32_t id);
// Raises the created-layer counter past a layer id read from a save.
void Layer_NoteLoadedLayerId(int32_t id);
// Whether the version-2 layer system is on (the game data's switch).
bool Layer_SystemOn();
// The one instance layer scripts run in (made on demand), or null.
CInstance* Layer_ScriptInstance();
void Layer_MakeScriptInstance();
void Layer_DestroyScriptInstance();

// ---- layers and elements

void Layer_CopyRoomLayers(RoomLayers* live, const RoomLayers* tmpl);
void Layer_ClearRoom(RoomLayers* room);
// Clears the room's layers and frees its maps (a room being deleted).
void Layer_FreeRoom(RoomLayers* room);
CLayer* Layer_Create(RoomLayers* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(RoomLayers* room, int32_t depth);
void Layer_Destroy(RoomLayers* room, int32_t layerId);
CLayer* Layer_FindById(const RoomLayers* room, int32_t layerId);
CLayer* Layer_FindByName(const RoomLayers* room, const char* name);
CLayer* Layer_FindAtDepth(const RoomLayers* room, int32_t depth, bool dynamicOnly);
void Layer_SetDepth(RoomLayers* room, CLayer* layer, int32_t depth);
int32_t Layer_Count(const RoomLayers* room);
CLayer* Layer_GetNth(const RoomLayers* room, int32_t n);
// Inserts a layer before the first one of greater depth and registers it.
void Layer_InsertByDepth(RoomLayers* room, CLayer* layer);
// A pooled layer with its defaults.
CLayer* Layer_NewLayer();
// Sets a layer's name: shared when inData, else an owned copy (null: none).
void Layer_SetName(CLayer* layer, const char* name, bool inData);

CLayerBackgroundElement* Layer_NewBackgroundElement();
CLayerInstanceElement* Layer_NewInstanceElement();
CLayerOldTilesElement* Layer_NewOldTilesElement();
CLayerSpriteElement* Layer_NewSpriteElement();
CLayerTilemapElement* Layer_NewTilemapElement();
CLayerParticleElement* Layer_NewParticleElement();
CLayerTileElement* Layer_NewTileElement();
// Resets an element to its kind's defaults and returns it to its pool.
void Layer_FreeElement(CLayerElement* element);

int32_t Layer_AddElement(RoomLayers* room, CLayer* layer, CLayerElement* element, bool bindNow);
int32_t Layer_AddElementAtDepth(RoomLayers* room, int32_t depth, CLayerElement* element, bool bindNow,
                                bool dynamicOnly);
void Layer_RemoveElement(RoomLayers* room, int32_t elementId, bool destroyEmptiedDynamic, bool destroyInstances);
void Layer_DeleteElement(RoomLayers* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_BindElement(RoomLayers* room, CLayerElement* element);
void Layer_UnbindElement(CLayerElement* element);
CLayerElement* Layer_FindElementById(RoomLayers* room, int32_t elementId, CLayer** layerOut);
CLayerElement* Layer_FindElementByName(const RoomLayers* room, const char* name, CLayer** layerOut);
CLayerElement* Layer_FindElementByNameInLayer(const CLayer* layer, const char* name);
CLayerElement* Layer_FindElementByIdInLayer(const CLayer* layer, int32_t elementId);
void Layer_MoveElementToLayer(RoomLayers* room, CLayerElement* element, CLayer* target);
// Element list plumbing: front, end, unlink (the layer's count follows).
void Layer_PushFront(CLayer* layer, CLayerElement* element);
void Layer_PushBack(CLayer* layer, CLayerElement* element);
void Layer_Unlink(CLayer* layer, CLayerElement* element);
// Builds an old tile layer's run-time tiles from its tile list.
void Layer_BuildOldTiles(CLayerOldTilesElement* element);

// ---- layers and instances (layer_instances.cpp)

void Layer_BindInstanceElement(RoomLayers* room, CLayerInstanceElement* element);
void Layer_AddInstance(RoomLayers* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstance(RoomLayers* room, CInstance* instance);
void Layer_RemoveInstanceFromLayer(RoomLayers* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstanceIdFromLayer(RoomLayers* room, CLayer* layer, int32_t instanceId);
void Layer_InstanceEnteredRoom(RoomLayers* room, CInstance* instance);
void Layer_MoveInstance(RoomLayers* room, CInstance* instance);
void Layer_UpdateInstanceActivation(RoomLayers* room, CInstance* instance);
int32_t Layer_GetInstanceLayerId(const RoomLayers* room, int32_t instanceId);
void Layer_RoomStart(RoomLayers* room);
void Layer_RoomEnd(RoomLayers* room);

// ---- stored forms (layer_data.cpp)

// Reads a room's layer list (at listOffset of the image) into template layers; false with the
// image's failure text on malformed data (the layers read so far stay).
bool Layer_LoadFromData(RoomLayers* room, DataImage* image, uint32_t listOffset);
// Writes the layer count and one block per layer (a game save's layer part).
void Layer_WriteRoomToSave(const RoomLayers* room, IBuffer* buffer);
// Reads one layer block and adds the layer and its elements; bindNow for the current room.
void Layer_ReadFromSave(RoomLayers* room, IBuffer* buffer, bool bindNow);
void Layer_ReadBackgroundFromSave(LayerBackground* background, IBuffer* buffer);
