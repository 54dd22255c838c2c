// tests/runner/layer_test.cpp: the layer system: depth order of layers, the id maps, element
// order of template and live rooms, instances on their layers and dynamic layers, layer data
// read from the game data (including malformed lists) and the layer block of a game save.
#include "game_support.h"

#include "core/mem.h"
#include "io/buffer.h"
#include "object/save_io.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "object/builtin_vars.h"
#include "object/event.h"
#include "object/instance.h"
#include "runner/layer.h"
#include "runner/room.h"
#include "runner/room_instances.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"

#include <map>
#include <random>

namespace {
// Layer depths from the first layer.
std::vector<int32_t> Depths(const RoomLayers& room)
{
    std::vector<int32_t> d;
    for (CLayer* l = room.first; l; l = l->next)
        d.push_back(l->depth);
    return d;
}

// Layer ids from the first layer.
std::vector<int32_t> Ids(const RoomLayers& room)
{
    std::vector<int32_t> d;
    for (CLayer* l = room.first; l; l = l->next)
        d.push_back(l->id);
    return d;
}

// Instance ids of a layer's instance elements, from the first element.
std::vector<int32_t> LayerMembers(const CLayer* layer)
{
    // A null layer gives an empty list, so a failed lookup shows up as a mismatch in the
    // comparison instead of a crash. The kind is checked before the cast because a layer can hold
    // elements of several kinds and only instance elements have an instanceId.
    std::vector<int32_t> ids;
    for (CLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            ids.push_back(static_cast<CLayerInstanceElement*>(e)->instanceId);
    return ids;
}

// Element kinds of a layer from the first element.
std::vector<int32_t> Kinds(const CLayer* layer)
{
    std::vector<int32_t> kinds;
    // Unlike LayerMembers, this needs a layer that is not null, so callers look the layer up and
    // check it first where it could be absent.
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        kinds.push_back(e->kind);
    return kinds;
}

// A room instance record on a named layer.
datafile::RoomInstance OnLayer(int32_t id, const std::string& layer)
{
    datafile::RoomInstance i;
    // Object index 0 is enough because each test that uses this helper adds exactly one object.
    i.object = 0;
    i.id = id;
    i.layer = layer;
    return i;
}

// An instances layer.
datafile::Layer InstancesLayer(const std::string& name, int32_t depth)
{
    datafile::Layer l;
    l.name = name;
    l.type = datafile::kLayerInstances;
    l.depth = depth;
    return l;
}

// The layers of a room holding no instances, freed when done.
struct ScratchLayers {
    RoomLayers room;
    // Freeing in the destructor also covers a failed ASSERT, which returns from the test body
    // early.
    ~ScratchLayers() { Layer_FreeRoom(&room); }
};
}  // namespace

using LayerTest = GameTest;

TEST_F(LayerTest, LayersAreKeptInDepthOrderAndEqualDepthsInCreationOrder)
{
    ScratchLayers s;
    CLayer* a = Layer_Create(&s.room, 100, "a");
    Layer_Create(&s.room, -50, "b");
    CLayer* c = Layer_Create(&s.room, 100, "c");
    // The layers at depth 100 are a and c. Both sort behind b at -50, and c stays behind a because
    // it was created later.
    EXPECT_EQ(Depths(s.room), (std::vector<int32_t>{-50, 100, 100}));
    EXPECT_EQ(s.room.first->next, a);
    EXPECT_EQ(s.room.last, c);
    // The layer was created as "c", so finding it as "C" shows that the lookup ignores case.
    EXPECT_EQ(Layer_FindByName(&s.room, "C"), c);
    EXPECT_EQ(Layer_FindById(&s.room, c->id), c);
    // Positions count from 0 in depth order: b is 0, a is 1 and c is 2.
    EXPECT_EQ(Layer_GetNth(&s.room, 2), c);
    EXPECT_GT(c->id, a->id);

    // A smaller depth puts the layer before the others of that depth, a larger one after.
    CLayer* d = Layer_Create(&s.room, 0, "d");
    // Going from 0 to 100 is an increase, so d lands behind both a and c and becomes the last
    // layer.
    Layer_SetDepth(&s.room, d, 100);
    EXPECT_EQ(s.room.last, d);
    Layer_SetDepth(&s.room, d, -40);
    // Going from 100 to -50 is a decrease, so c lands in front of b, which already has that depth.
    // The list is then c, b, d, a with depths -50, -50, -40, 100.
    Layer_SetDepth(&s.room, c, -50);
    EXPECT_EQ(Depths(s.room), (std::vector<int32_t>{-50, -50, -40, 100}));
    EXPECT_EQ(s.room.first, c);

    Layer_Destroy(&s.room, a->id);
    EXPECT_EQ(Layer_Count(&s.room), 3);
    EXPECT_EQ(Layer_FindByName(&s.room, "a"), nullptr);
}

TEST_F(LayerTest, IdMapMatchesAReferenceMapUnderInsertsAndRemovals)
{
    LayerIdMap map;
    std::map<int32_t, intptr_t> reference;
    // The fixed seed makes each run perform the same operations, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; step++) {
        // Keys run from -10 to 2989, a range small enough for 20000 steps to hit the same keys
        // repeatedly. That exercises replacing a value, removing an absent key and inserting again
        // after a removal.
        const int32_t key = int32_t(rng() % 3000) - 10;
        if (rng() % 3 == 0) {
            LayerIdMap_Remove(&map, key);
            reference.erase(key);
        } else if (key != -1) {
            // The key -1 is removed and looked up but not inserted. The stored value is step + 1,
            // so it is not null even at step 0, and a null from the find can only mean that the
            // key is absent.
            LayerIdMap_Insert(&map, key, reinterpret_cast<void*>(intptr_t(step + 1)));
            reference[key] = step + 1;
        }
    }
    EXPECT_EQ(map.count, int32_t(reference.size()));
    // The loop covers exactly the range the keys were drawn from, so keys that were removed or not
    // inserted are checked as well as the present ones.
    for (int32_t key = -10; key < 2990; key++) {
        auto it = reference.find(key);
        EXPECT_EQ(reinterpret_cast<intptr_t>(LayerIdMap_Find(&map, key)), it == reference.end() ? 0 : it->second);
    }
    EXPECT_GE(map.capacity, 128);
    LayerIdMap_Free(&map);
}

TEST_F(LayerTest, TemplateHoldsElementsReversedAndLiveRoomsInDataOrder)
{
    const int32_t create = Code("create");
    w.AddObject(GameObject("obj_a", {{datafile::kEvCreate, 0, create}}));
    datafile::Room r;
    r.name = "rm";
    r.layers = {InstancesLayer("Front", -10), InstancesLayer("Back", 10)};
    r.instances = {OnLayer(100001, "Back"), OnLayer(100002, "Back"), OnLayer(100003, "Back")};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());

    const RoomLayers& tmpl = Room_Get(0)->layers;
    // Back has the larger depth, 10 against -10, so it is the last layer although both rooms also
    // hold Front. Its template elements are in the reverse of the order in the room data.
    EXPECT_EQ(LayerMembers(tmpl.last), (std::vector<int32_t>{100003, 100002, 100001}));
    const RoomLayers& live = Run_Room()->layers;
    // The live room's layers keep the ids of the template's layers, so an id taken from one also
    // names the matching layer in the other.
    EXPECT_EQ(Ids(live), Ids(tmpl));
    EXPECT_EQ(LayerMembers(live.last), (std::vector<int32_t>{100001, 100002, 100003}));
    CInstance* i = Instance(100002);
    EXPECT_TRUE(i->i_onlayer);
    EXPECT_EQ(i->i_layer, live.last->id);
    // The room record sets no depth for the instance; the value comes from the layer it was placed
    // on.
    EXPECT_FLOAT_EQ(i->i_depth, 10.f);
}

TEST_F(LayerTest, DepthChangesMoveInstancesBetweenDynamicLayers)
{
    w.AddObject(GameObject("obj_a", {}));
    datafile::Room r;
    r.name = "rm";
    // The record names no layer, which is why the room starts with a dynamic layer instead of one
    // from the data.
    datafile::RoomInstance inst;
    inst.object = 0;
    inst.id = 100001;
    r.instances = {inst};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    RoomLayers& layers = Run_Room()->layers;
    CInstance* i = Instance(100001);
    ASSERT_EQ(Layer_Count(&layers), 1);  // the dynamic layer of depth 0
    EXPECT_TRUE(layers.first->dynamic);

    // Changing i_depth alone does not move the instance; Layer_MoveInstance then finds or makes
    // the layer for the new depth. Here -1.5 becomes -1, which is also written back to the
    // instance, and the layer of depth 0 disappears once it is empty.
    i->i_depth = -1.5f;
    Layer_MoveInstance(&layers, i);
    EXPECT_EQ(Depths(layers), std::vector<int32_t>{-1});  // truncated toward zero; the old one is gone
    EXPECT_FLOAT_EQ(i->i_depth, -1.f);
    i->i_depth = 0;
    Layer_MoveInstance(&layers, i);
    EXPECT_EQ(Depths(layers), std::vector<int32_t>{0});
    EXPECT_EQ(Layer_GetInstanceLayerId(&layers, 100001), layers.first->id);
}

TEST_F(LayerTest, AddingAnInstanceTwiceIsRefused)
{
    w.AddObject(GameObject("obj_a", {}));
    datafile::Room r;
    r.name = "rm";
    r.layers = {InstancesLayer("Inst", 0)};
    r.instances = {OnLayer(100001, "Inst")};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    RoomLayers& layers = Run_Room()->layers;
    CInstance* i = Instance(100001);
    Layer_AddInstance(&layers, layers.first, i);  // already on the layer: nothing
    EXPECT_EQ(layers.first->elementCount, 1);

    // The record starts after the first add, so the message looked for below can only come from
    // the second one.
    ConsoleRecord console;
    i->i_onlayer = 0;  // the instance believes it is on no layer while an element still holds it
    Layer_AddInstance(&layers, layers.first, i);
    EXPECT_TRUE(console.Contains("Attempting to add instance 100001 multiple times to a layer")) << console.Text();
    EXPECT_EQ(layers.first->elementCount, 1);
}

TEST_F(LayerTest, DestroyingALayerDestroysItsActiveInstancesOnly)
{
    const int32_t destroy = Code("destroy");
    w.AddObject(GameObject("obj_a", {{datafile::kEvDestroy, 0, destroy}}));
    datafile::Room r;
    r.name = "rm";
    r.layers = {InstancesLayer("Inst", 0)};
    r.instances = {OnLayer(100001, "Inst"), OnLayer(100002, "Inst")};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    RoomLayers& layers = Run_Room()->layers;
    CInstance* sleeper = Instance(100002);
    // The sleeper is deactivated before the layer goes, so the layer holds one active and one
    // deactivated instance when it is destroyed.
    CInstance::SetDeactivated(sleeper, true);
    EXPECT_EQ(LayerMembers(layers.first), (std::vector<int32_t>{100001, 100002}));  // deactivated go last

    Layer_Destroy(&layers, layers.first->id);
    EXPECT_EQ(Layer_Count(&layers), 0);
    // A destroyed instance is only marked at this point and can still be found by id. The
    // deactivated one stays unmarked but is taken off the layer, so it keeps no id of a layer that
    // is gone.
    EXPECT_TRUE(Instance(100001)->i_marked);
    EXPECT_FALSE(sleeper->i_marked);
    EXPECT_FALSE(sleeper->i_onlayer);
    EXPECT_EQ(sleeper->i_layer, -1);
    // One entry means that the destroy event ran for 100001 and not for the deactivated instance.
    EXPECT_EQ(Codes(), std::vector<int32_t>{destroy});
}

TEST_F(LayerTest, LayerKindsAreReadFromTheData)
{
    datafile::Room r{};
    r.name = "rm";
    datafile::Layer bg;
    bg.name = "Sky";
    bg.type = datafile::kLayerBackground;
    bg.depth = 100;
    bg.background.sprite = 3;
    // The top byte is the alpha and the lower 24 bits are the blend colour: 0x80 gives 128 / 255,
    // about 0.5, and the rest gives 0xFF0000.
    bg.background.colour = 0x80FF0000;
    datafile::Layer assets;
    assets.name = "Assets";
    assets.type = datafile::kLayerAssets;
    assets.depth = 50;
    datafile::LayerSprite sprite;
    sprite.name = "tree";
    sprite.sprite = 2;
    sprite.x = 7;
    assets.sprites = {sprite, sprite};
    datafile::Layer tiles;
    tiles.name = "Tiles";
    tiles.type = datafile::kLayerTilemap;
    tiles.tileset = 1;
    tiles.width = 3;
    tiles.height = 2;
    // Three columns by two rows need six cells, so index 5, checked below, is the last one.
    tiles.cells = {1, 2, 3, 4, 5, 6};
    datafile::Layer odd;
    odd.name = "Odd";
    // This type yields a layer without elements: it must still load, be found by name and leave
    // the layers around it intact.
    odd.type = 9;
    r.layers = {bg, assets, tiles, odd};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());

    const RoomLayers& live = Run_Room()->layers;
    const CLayer* sky = Layer_FindByName(&live, "sky");
    ASSERT_NE(sky, nullptr);
    auto* b = static_cast<const CLayerBackgroundElement*>(sky->firstElement);
    ASSERT_EQ(b->kind, LAYER_ELEMENT_BACKGROUND);
    EXPECT_EQ(b->background->sprite, 3);
    EXPECT_EQ(b->background->blend, 0xFF0000);
    EXPECT_FLOAT_EQ(b->background->alpha, 128.f / 255.f);
    EXPECT_STREQ(b->name, "Sky");

    const CLayer* a = Layer_FindByName(&live, "Assets");
    EXPECT_EQ(Kinds(a), (std::vector<int32_t>{LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_SPRITE}));  // no tile list
    EXPECT_FLOAT_EQ(static_cast<const CLayerSpriteElement*>(a->firstElement)->x, 7.f);

    const CLayer* t = Layer_FindByName(&live, "Tiles");
    auto* map = static_cast<const CLayerTilemapElement*>(t->firstElement);
    EXPECT_TRUE(map->ownsCells);  // the live copy owns its cells; the template's stay in the data
    EXPECT_FALSE(static_cast<const CLayerTilemapElement*>(Layer_FindByName(&Room_Get(0)->layers, "Tiles")->firstElement)->ownsCells);
    EXPECT_EQ(map->cells[5], 6u);
    EXPECT_EQ(Layer_FindByName(&live, "Odd")->elementCount, 0);
}

TEST_F(LayerTest, MalformedLayerListsFailTheLoadWithAMessage)
{
    datafile::Room r{};
    r.name = "rm";
    datafile::Layer tiles;
    tiles.name = "Tiles";
    tiles.type = datafile::kLayerTilemap;
    tiles.width = 2;
    tiles.height = 2;
    r.layers = {tiles};
    w.AddRoom(r);
    // This test builds the data itself instead of calling StartGame, because the bytes have to be
    // changed between building and loading.
    while (w.code.size() < size_t(kTestCodeCount))
        w.AddCode("gml_test_code_" + std::to_string(w.code.size()));
    std::vector<uint8_t> out;
    std::string error;
    datafile::BuildInfo built;
    ASSERT_TRUE(w.Build(out, error, &built));
    // Find the tilemap record (its name's offset, id, type 4) and give it a huge height.
    const std::string name = "Tiles";
    uint32_t nameAt = 0;
    for (const auto& s : built.strings)
        if (s.first == name)
            nameAt = s.second;
    ASSERT_NE(nameAt, 0u);
    uint32_t record = 0;
    // Records are searched on 4-byte boundaries, and at + 12 keeps the three words of the pattern
    // inside the data. The id at offset 4 is not compared. Since 0 stands for not found, the scan
    // stops at the first match.
    for (uint32_t at = 0; at + 12 <= out.size() && !record; at += 4)
        if (WordAt(out, at) == nameAt && WordAt(out, at + 8) == 4)
            record = at;
    ASSERT_NE(record, 0u);
    // With a width of 2 this height asks for 0x80000000 cells, which no longer fits a signed
    // 32-bit integer. At four bytes a cell the size is 2^33, which would wrap to 0 in 32 bits, so
    // the loader has to reject the list before relying on such a product.
    PutWord(out, record + 44, 0x40000000);
    ConsoleRecord console;
    EXPECT_FALSE(LoadBytes(out));
    EXPECT_TRUE(console.Contains("tilemap")) << console.Text();
}

TEST_F(LayerTest, SaveBlockRestoresLayersWithNewElementIds)
{
    ScratchLayers s;
    CLayer* l = Layer_Create(&s.room, 5, "Mixed");
    auto* bg = Layer_NewBackgroundElement();
    // The whole structure is set to its defaults before the sprite is changed, so the save does
    // not write fields that were left unset.
    bg->background = static_cast<LayerBackground*>(MemAlloc(sizeof(LayerBackground), __FILE__, __LINE__, false));
    *bg->background = LayerBackground{};
    bg->background->sprite = 9;
    Layer_AddElement(&s.room, l, bg, false);
    auto* tile = Layer_NewTileElement();
    tile->sprite = 4;
    tile->left = 16;
    Layer_AddElement(&s.room, l, tile, false);
    auto* map = Layer_NewTilemapElement();
    map->width = 2;
    map->height = 1;
    // The element only points at this array, and static storage keeps it alive until the scratch
    // room is freed at the end of the test.
    static uint32_t cells[2] = {11, 12};
    map->cells = cells;
    Layer_AddElement(&s.room, l, map, false);
    auto* sprite = Layer_NewSpriteElement();
    sprite->sprite = 6;
    sprite->imageIndex = 2;
    Layer_AddElement(&s.room, l, sprite, false);
    Layer_CreateDynamic(&s.room, -3);

    Buffer_Standard buffer(16, buffer_grow, 1);
    Layer_WriteRoomToSave(&s.room, &buffer);
    // Writing leaves the position at the end of the data, so it has to go back to the start before
    // reading.
    buffer.Seek(buffer_seek_start, 0);
    ScratchLayers back;
    // The block starts with the layer count. It must be read first, and then Layer_ReadFromSave is
    // called once for each layer, as each call takes up one layer's data.
    ASSERT_EQ(SaveIO_ReadS32(&buffer), 2);
    Layer_ReadFromSave(&back.room, &buffer, false);
    Layer_ReadFromSave(&back.room, &buffer, false);

    EXPECT_EQ(Ids(back.room), Ids(s.room));
    const CLayer* mixed = Layer_FindByName(&back.room, "Mixed");
    ASSERT_NE(mixed, nullptr);
    // The elements were added as background, tile, tilemap, sprite, but they come back in a
    // different order. The casts below rely on this restored order: tile first, sprite second,
    // tilemap third.
    EXPECT_EQ(Kinds(mixed), (std::vector<int32_t>{LAYER_ELEMENT_TILE, LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_TILEMAP,
                                                  LAYER_ELEMENT_BACKGROUND}));
    auto* restoredSprite = static_cast<const CLayerSpriteElement*>(mixed->firstElement->next);
    EXPECT_EQ(restoredSprite->sprite, 6);
    EXPECT_FLOAT_EQ(restoredSprite->imageIndex, 0.f);  // sprite elements restart at frame 0
    EXPECT_GT(restoredSprite->id, sprite->id);           // new element ids
    auto* restoredMap = static_cast<const CLayerTilemapElement*>(mixed->firstElement->next->next);
    EXPECT_EQ(restoredMap->cells[1], 12u);
    EXPECT_EQ(static_cast<const CLayerTileElement*>(mixed->firstElement)->left, 16);
    // Depth -3 sorts before the 5 of Mixed, so the dynamic layer is the first one.
    const CLayer* dynamic = back.room.first;
    EXPECT_TRUE(dynamic->dynamic);
    EXPECT_STREQ(dynamic->name, "\x04");
}

// A save made by another run may hold layer ids this run never gave: a layer created after
// loading it must not take one of them.
TEST_F(LayerTest, LayersCreatedAfterALoadTakeIdsAboveTheLoadedOnes)
{
    ScratchLayers s;
    // The id is overwritten by hand to stand for one given out by another run.
    Layer_Create(&s.room, 5, "Saved")->id = 500;
    Buffer_Standard buffer(16, buffer_grow, 1);
    Layer_WriteRoomToSave(&s.room, &buffer);
    buffer.Seek(buffer_seek_start, 0);
    ScratchLayers back;
    ASSERT_EQ(SaveIO_ReadS32(&buffer), 1);
    Layer_ReadFromSave(&back.room, &buffer, false);
    // The highest loaded id is 500, so the next layer gets 501.
    EXPECT_EQ(Layer_Create(&back.room, 0, "After")->id, 501);
}

TEST_F(LayerTest, LayerVariableNamesNamedLayersOnly)
{
    w.AddObject(GameObject("obj_a", {}));
    datafile::Room r;
    r.name = "rm";
    r.layers = {InstancesLayer("Inst", 20)};
    // This instance names no layer and so ends up on a dynamic one, while 100001 is on a named
    // layer.
    datafile::RoomInstance loose;
    loose.object = 0;
    loose.id = 100002;
    r.instances = {OnLayer(100001, "Inst"), loose};
    w.AddRoom(r);
    ASSERT_TRUE(StartGame());
    const int32_t var = BuiltinName_Find("layer");
    ASSERT_GE(var, 0);
    // Inst at depth 20 is the last layer, behind the dynamic layer that holds the other instance.
    const int32_t named = Run_Room()->layers.last->id;
    RValue value{};
    ASSERT_TRUE(Variable_GetSelf(Instance(100001), var, ARRAY_INDEX_WHOLE, &value));
    EXPECT_EQ(value.val, double(named));
    ASSERT_TRUE(Variable_GetSelf(Instance(100002), var, ARRAY_INDEX_WHOLE, &value));
    EXPECT_EQ(value.val, -1.0);  // on the dynamic layer of its depth

    rvalue_set_real(&value, double(named));
    ASSERT_TRUE(Variable_SetSelf(Instance(100002), var, ARRAY_INDEX_WHOLE, &value));
    // Writing the variable moves the instance to the front of the new layer's elements, ahead of
    // 100001, and gives it that layer's depth of 20.
    EXPECT_EQ(LayerMembers(Run_Room()->layers.last), (std::vector<int32_t>{100002, 100001}));
    EXPECT_FLOAT_EQ(Instance(100002)->i_depth, 20.f);
    rvalue_set_real(&value, 999);  // no such layer: on no layer, the id kept
    ASSERT_TRUE(Variable_SetSelf(Instance(100002), var, ARRAY_INDEX_WHOLE, &value));
    EXPECT_FALSE(Instance(100002)->i_onlayer);
    EXPECT_EQ(Instance(100002)->i_layer, 999);
}
