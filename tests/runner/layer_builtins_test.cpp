// tests/runner/layer_builtins_test.cpp: the layer, element, tilemap and tile builtins called as
// compiled code calls them: their registration order, layer lookups, background and sprite
// elements, activation by layer, instances on layers, tilemap cells with their flag bits,
// pixel lookups and resizing, the tile datum builtins and the argument-count reports.
#include "game_support.h"

#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/value_getters.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/layer.h"
#include "runner/layer_target.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/tilemap.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// The numbers of a one-row array result.
std::vector<double> Numbers(const Val& v)
{
    // Stays empty when the result is no array, so a builtin that returned a plain number fails the
    // caller's comparison instead of having its value read as an array pointer.
    std::vector<double> out;
    if (rvalue_kind(&v.v) != VALUE_ARRAY || !v.v.pArr || v.v.pArr->row_count < 1)
        return out;
    // Later rows are ignored, as the builtins tested here answer with one row. A row holding a
    // single -1 is how layer_get_id_at_depth says "none".
    ArrayRow& row = v.v.pArr->rows[0];
    for (int32_t k = 0; k < row.length; k++)
        out.push_back(rvalue_real(&row.cells[k]));
    return out;
}

// Element ids of a layer from the first element.
std::vector<int32_t> ElementIds(const CLayer* layer)
{
    // The order is part of the result: tests use it to check that new and moved elements go to the
    // front of the list.
    std::vector<int32_t> ids;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        ids.push_back(e->id);
    return ids;
}

// Instance ids of a layer's instance elements from the first element.
std::vector<int32_t> Members(const CLayer* layer)
{
    std::vector<int32_t> ids;
    // The kind is tested before the cast because one layer can hold several kinds of element.
    // "Tiles", for example, has its tilemap and, in one test, an instance too.
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            ids.push_back(static_cast<CLayerInstanceElement*>(e)->instanceId);
    return ids;
}

// A room with a tile set of 16 x 8 tiles (10 of them) and the layers the tests use:
// "Tiles" (a 4 x 3 tilemap at depth 100, moved by (8, 4)), "Assets" (a named sprite),
// "Sky" (a background), "Actors" (instances 100001 and 100002 at depth 0), and the empty
// instances layers "Deco" and "deco" at depths 5 and -10.
class LayerBuiltinTest : public GameTest, public BuiltinCaller {
protected:
    // The data has to be complete before StartGame(), which comes last. The order of adding also
    // sets the indexes the tests use: the tile set is background 0, obj_a and obj_b are objects 0
    // and 1, and "rm" and "rm_other" are rooms 0 and 1.
    void SetUp() override
    {
        GameTest::SetUp();
        datafile::Background ts;
        ts.name = "ts";
        ts.tile_width = 16;
        ts.tile_height = 8;
        ts.tile_columns = 5;
        ts.frames_per_tile = 1;
        ts.tile_count = 10;
        // One id for each tile, since each has a single frame. Valid tile indexes therefore run
        // from 0 to 9, and 10 is the first one refused.
        ts.tile_ids = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        w.AddBackground(ts);
        w.AddObject(GameObject("obj_a", {}));
        w.AddObject(GameObject("obj_b", {}));
        datafile::Room r;
        r.name = "rm";
        datafile::Layer tiles;
        tiles.name = "Tiles";
        tiles.type = datafile::kLayerTilemap;
        tiles.depth = 100;
        tiles.x = 8;
        tiles.y = 4;
        tiles.tileset = 0;
        tiles.width = 4;
        tiles.height = 3;
        // Stored row by row, so cell (x, y) is entry y * 4 + x. Cell (1, 2) is entry 9, which
        // holds 1, and cell (1, 1) is entry 5, which holds 6. The tests rely on these values.
        tiles.cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
        datafile::Layer assets;
        assets.name = "Assets";
        assets.type = datafile::kLayerAssets;
        assets.depth = 50;
        datafile::LayerSprite tree;
        tree.name = "tree";
        tree.sprite = 0;
        assets.sprites = {tree};
        datafile::Layer sky;
        sky.name = "Sky";
        sky.type = datafile::kLayerBackground;
        sky.depth = 200;
        // The top byte is set on purpose: the blend getter has to leave it out and give 0x204080.
        sky.background.colour = 0xFF204080;
        datafile::Layer inst;
        inst.name = "Actors";
        inst.type = datafile::kLayerInstances;
        // "Deco" and "deco" differ only in case and depth, so a lookup that ignores case finds two
        // candidates and has to choose by depth.
        datafile::Layer deco = inst;
        deco.name = "Deco";
        deco.depth = 5;
        datafile::Layer lower = inst;
        lower.name = "deco";
        lower.depth = -10;
        r.layers = {tiles, assets, sky, inst, deco, lower};
        // The ids are fixed here so that the tests can name both instances by number. Both are of
        // object 0, which lets layer_has_instance be asked by object as well.
        for (int32_t id : {100001, 100002}) {
            datafile::RoomInstance i;
            i.object = 0;
            i.id = id;
            i.layer = "Actors";
            r.instances.push_back(i);
        }
        w.AddRoom(r);
        // Its only layer has a name that "rm" doesn't use, so finding "Far" or "Tiles" tells which
        // room a builtin acted on.
        datafile::Room other;
        other.name = "rm_other";
        datafile::Layer otherLayer;
        otherLayer.name = "Far";
        other.layers = {otherLayer};
        w.AddRoom(other);
        ASSERT_TRUE(StartGame());
    }
    // The target room and the global tile mask are set through free functions, not through the
    // fixture, so they are put back here even when a test stops early at a failed ASSERT. The mask
    // 0x7FFFFFFF lets bits 0 to 30 through.
    void TearDown() override
    {
        Layer_SetTargetRoomIndex(-1);
        Tilemap_SetGlobalMask(0x7FFFFFFF);
        GameTest::TearDown();
    }
    // This is the running room's list whatever the target room is. A test that targets another
    // room has to reach its layers through Room_Get().
    RoomLayers& Layers() { return Run_Room()->layers; }
    // The id of the data tilemap.
    double MapId() { return Num("layer_tilemap_get_id", "Tiles"); }

    // Collects error reports for the whole test, so a test calls Clear() before it looks for a
    // text that an earlier call could have reported. Messages to the output console are caught by
    // a separate OutputCapture.
    ErrorCapture errors_;
};

// The registration order of every layer builtin, with argument counts.
const std::pair<const char*, int> kOrder[] = {
    {"layer_get_id", 1}, {"layer_get_id_at_depth", 1}, {"layer_get_depth", 1}, {"layer_create", 2},
    {"layer_destroy", 1}, {"layer_destroy_instances", 1}, {"layer_add_instance", 2}, {"layer_has_instance", 2},
    {"layer_set_visible", 2}, {"layer_get_visible", 1}, {"layer_exists", 1}, {"layer_x", 2}, {"layer_y", 2},
    {"layer_get_x", 1}, {"layer_get_y", 1}, {"layer_hspeed", 2}, {"layer_vspeed", 2}, {"layer_get_hspeed", 1},
    {"layer_get_vspeed", 1}, {"layer_script_begin", 2}, {"layer_script_end", 2}, {"layer_shader", 2},
    {"layer_get_script_begin", 1}, {"layer_get_script_end", 1}, {"layer_get_shader", 1},
    {"layer_set_target_room", 1}, {"layer_get_target_room", 0}, {"layer_reset_target_room", 0},
    {"layer_get_all", 0}, {"layer_get_all_elements", 1}, {"layer_get_name", 1}, {"layer_depth", 2},
    {"layer_get_element_layer", 1}, {"layer_get_element_type", 1}, {"layer_element_move", 2},
    {"layer_force_draw_depth", 2}, {"layer_is_draw_depth_forced", 0}, {"layer_get_forced_depth", 0},
    {"layer_background_get_id", 1}, {"layer_background_exists", 2}, {"layer_background_create", 2},
    {"layer_background_destroy", 1}, {"layer_background_visible", 2}, {"layer_background_htiled", 2},
    {"layer_background_vtiled", 2}, {"layer_background_xscale", 2}, {"layer_background_yscale", 2},
    {"layer_background_stretch", 2}, {"layer_background_blend", 2}, {"layer_background_alpha", 2},
    {"layer_background_index", 2}, {"layer_background_speed", 2}, {"layer_background_sprite", 2},
    {"layer_background_change", 2}, {"layer_background_get_visible", 1}, {"layer_background_get_sprite", 1},
    {"layer_background_get_htiled", 1}, {"layer_background_get_vtiled", 1}, {"layer_background_get_xscale", 1},
    {"layer_background_get_yscale", 1}, {"layer_background_get_stretch", 1}, {"layer_background_get_blend", 1},
    {"layer_background_get_alpha", 1}, {"layer_background_get_index", 1}, {"layer_background_get_speed", 1},
    {"layer_sprite_get_id", 2}, {"layer_sprite_exists", 2}, {"layer_sprite_create", 4}, {"layer_sprite_destroy", 1},
    {"layer_sprite_change", 2}, {"layer_sprite_index", 2}, {"layer_sprite_speed", 2}, {"layer_sprite_xscale", 2},
    {"layer_sprite_yscale", 2}, {"layer_sprite_angle", 2}, {"layer_sprite_blend", 2}, {"layer_sprite_alpha", 2},
    {"layer_sprite_x", 2}, {"layer_sprite_y", 2}, {"layer_sprite_get_sprite", 1}, {"layer_sprite_get_index", 1},
    {"layer_sprite_get_speed", 1}, {"layer_sprite_get_xscale", 1}, {"layer_sprite_get_yscale", 1},
    {"layer_sprite_get_angle", 1}, {"layer_sprite_get_blend", 1}, {"layer_sprite_get_alpha", 1},
    {"layer_sprite_get_x", 1}, {"layer_sprite_get_y", 1}, {"instance_activate_layer", 1},
    {"instance_deactivate_layer", 1}, {"layer_tilemap_get_id", 1}, {"layer_tilemap_exists", 2},
    {"layer_tilemap_create", 6}, {"layer_tilemap_destroy", 1}, {"tilemap_tileset", 2}, {"tilemap_x", 2},
    {"tilemap_y", 2}, {"tilemap_set", 4}, {"tilemap_set_at_pixel", 4}, {"tilemap_get_tileset", 1},
    {"tilemap_get_tile_width", 1}, {"tilemap_get_tile_height", 1}, {"tilemap_get_width", 1},
    {"tilemap_get_height", 1}, {"tilemap_set_width", 2}, {"tilemap_set_height", 2}, {"tilemap_get_x", 1},
    {"tilemap_get_y", 1}, {"tilemap_get", 3}, {"tilemap_get_at_pixel", 3}, {"tilemap_get_cell_x_at_pixel", 3},
    {"tilemap_get_cell_y_at_pixel", 3}, {"tilemap_clear", 2}, {"draw_tilemap", 3}, {"draw_tile", 5},
    {"tilemap_set_global_mask", 1}, {"tilemap_get_global_mask", 0}, {"tilemap_set_mask", 2},
    {"tilemap_get_mask", 1}, {"tilemap_get_frame", 1}, {"tile_set_empty", 1}, {"tile_set_index", 2},
    {"tile_set_flip", 2}, {"tile_set_mirror", 2}, {"tile_set_rotate", 2}, {"tile_get_empty", 1},
    {"tile_get_index", 1}, {"tile_get_flip", 1}, {"tile_get_mirror", 1}, {"tile_get_rotate", 1},
    {"layer_tile_exists", 2}, {"layer_tile_create", 8}, {"layer_tile_destroy", 1}, {"layer_tile_change", 2},
    {"layer_tile_xscale", 2}, {"layer_tile_yscale", 2}, {"layer_tile_blend", 2}, {"layer_tile_alpha", 2},
    {"layer_tile_x", 2}, {"layer_tile_y", 2}, {"layer_tile_region", 5}, {"layer_tile_visible", 2},
    {"layer_tile_get_sprite", 1}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
    {"layer_tile_get_blend", 1}, {"layer_tile_get_alpha", 1}, {"layer_tile_get_x", 1}, {"layer_tile_get_y", 1},
    {"layer_tile_get_region", 1}, {"layer_tile_get_visible", 1}, {"layer_instance_get_instance", 1},
};
}  // namespace

// Pins both the order of the builtins and their place at the end of the table, so adding, dropping
// or moving a layer builtin means changing kOrder too.
TEST_F(LayerBuiltinTest, EveryLayerBuiltinIsRegisteredInOrderLastOfAll)
{
    const int32_t n = int32_t(sizeof kOrder / sizeof kOrder[0]);
    // The end check below can't notice a row missing from the start of kOrder: first would go up
    // by one while n went down by one, leaving the sum the same. The fixed count does notice it.
    EXPECT_EQ(n, 153);
    const int32_t first = Builtin_ExpectRegisteredInOrder(kOrder);
    ASSERT_GE(first, 0);
    // Nothing may be registered after the layer builtins: the index just past the last of them is
    // the size of the whole table.
    EXPECT_EQ(first + n, builtin_count());
    // layer_background_sprite and layer_background_change are two names for one function, so their
    // table entries differ but their function pointers must be equal.
    int32_t sprite = -1, change = -1;
    ASSERT_TRUE(find_function("layer_background_sprite", &sprite));
    ASSERT_TRUE(find_function("layer_background_change", &change));
    TBuiltinFunction spriteFn = nullptr, changeFn = nullptr;
    builtin_get_info(sprite, nullptr, &spriteFn, nullptr);
    builtin_get_info(change, nullptr, &changeFn, nullptr);
    EXPECT_EQ(spriteFn, changeFn);
}

// The counts in kOrder don't settle what a builtin accepts. layer_create is listed with 2 but asks
// for at least 1, and layer_tile_exists takes one or two, so each one checks its own arguments.
TEST_F(LayerBuiltinTest, WrongArgumentCountsAreReportedInEachBuiltinsWords)
{
    // The result on a wrong count differs too: -1 for many, 0 for some and -4 for
    // layer_instance_get_instance. The texts are matched as they stand, including the quotes round
    // layer_tile_x and the longer name that tile_get_flip reports.
    const struct {
        const char* name;
        int argc;
        double result;
        const char* text;
    } cases[] = {
        {"layer_x", 1, -1, "layer_x() - wrong number of arguments"},
        {"layer_get_visible", 0, 0, "layer_get_visible() - wrong number of arguments"},
        {"layer_create", 0, -1, "layer_create() - must have at least 1 argument"},
        {"layer_destroy_instances", 2, -1, "layer_destroy_instances() - takes one argument"},
        {"layer_get_all", 1, -1, "layer_get_all() - doesn't take any arguments"},
        {"layer_get_name", 2, -1, "layer_get_name() - takes a layer name or ID"},
        {"layer_depth", 1, -1, "layer_depth() - wrong number of parameters"},
        {"layer_element_move", 1, -1, "layer_element_move() - takes two parameters"},
        {"layer_background_get_visible", 2, -1, "layer_background_get_visible() - wrong number of arguments"},
        {"layer_tile_exists", 3, 0, "layer_tile_exists() - takes one or two parameters"},
        {"layer_tile_x", 1, -1, "\"layer_tile_x\"() - wrong number of arguments"},
        {"layer_tile_region", 2, -1, "layer_tile_region() - wrong number of arguments"},
        {"layer_instance_get_instance", 0, -4, "layer_instance_get_instance() - wrong number of arguments"},
        {"tilemap_set", 2, 0, "tilemap_set() - wrong number of arguments\n"},
        {"tile_get_flip", 2, -1, "tilemap_tile_get_flip() - wrong number of arguments"},
    };
    for (const auto& c : cases) {
        // Without this, a text left by an earlier case could satisfy the check of a later one.
        errors_.Clear();
        std::vector<BuiltinArg> args;
        for (int k = 0; k < c.argc; k++)
            args.emplace_back(0);
        // Read through Builtin_Numeric because not every result is a plain number: tilemap_set,
        // one of the cases, answers with a VALUE_BOOL.
        EXPECT_EQ(Builtin_Numeric(Builtin_Call(c.name, args)), c.result) << c.name;
        EXPECT_TRUE(errors_.Contains(c.text)) << c.name;
    }
    errors_.Clear();
    // Kept out of the table because this builtin answers with an array even on a wrong count,
    // which the table's comparison of single numbers doesn't cover.
    EXPECT_EQ(Numbers(Call("layer_get_id_at_depth")), std::vector<double>{-1});
    EXPECT_TRUE(errors_.Contains("layer_get_id_at_depth() - takes a single argument"));
}

TEST_F(LayerBuiltinTest, LayerNamesIgnoreCaseAndTheSmallerDepthWins)
{
    // Goes through the builtin for the id and then through Layer_FindById, so that the depth is
    // read from the layer itself and not from another builtin.
    const CLayer* lower = Layer_FindById(&Layers(), int32_t(Num("layer_get_id", "DECO")));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->depth, -10);  // "deco" at -10 comes before "Deco" at 5
    EXPECT_EQ(Num("layer_get_depth", "dEcO"), -10);
    // The name comes back as the layer spells it, not as the caller wrote it.
    EXPECT_EQ(Str("layer_get_name", "DECO"), "deco");
    EXPECT_EQ(Num("layer_get_id", "nothing"), -1);

    // A number given to layer_get_id is a name; a nameless layer is never found by name.
    const double five = Num("layer_create", 7, "5");
    // The number 5 is turned into the text "5" and matches the layer just created. Other builtins
    // take a number as a layer id, as the next calls do with the nameless layer.
    EXPECT_EQ(Num("layer_get_id", 5), five);
    const double nameless = Num("layer_create", 7);
    EXPECT_EQ(Str("layer_get_name", nameless), "");
    // Layers of equal depth are listed in the order they were created.
    EXPECT_EQ(Numbers(Call("layer_get_id_at_depth", 7)), (std::vector<double>{five, nameless}));

    // Only a dynamic layer at a depth: none.
    Layer_CreateDynamic(&Layers(), 33);
    EXPECT_EQ(Numbers(Call("layer_get_id_at_depth", 33)), std::vector<double>{-1});
    // Eight is the six layers of the room's data plus the two created above at depth 7.
    EXPECT_EQ(Numbers(Call("layer_get_all")).size(), 8u);  // the dynamic layer is left out

    // A missing layer is a console message here, not an error report, so errors_ wouldn't show it.
    // The capture starts only now and sees just the calls below.
    OutputCapture out;
    EXPECT_EQ(Num("layer_get_depth", 9999), -1);
    EXPECT_TRUE(out.Contains("layer_get_depth() - layer not found in current room\n"));
    EXPECT_EQ(Num("layer_x", "Missing", 3), -1);  // silently
    EXPECT_EQ(Num("layer_get_hspeed", "Missing"), 0);
}

TEST_F(LayerBuiltinTest, LayerFieldsDepthAndTargetRoom)
{
    // Values are set by "Tiles" and read back by "tiles", so each pair also checks that setters
    // and getters resolve names in the same way.
    Call("layer_x", "Tiles", 12.5);
    Call("layer_vspeed", "Tiles", -2);
    Call("layer_set_visible", "Tiles", 0);
    Call("layer_shader", "Tiles", 3);
    EXPECT_EQ(Num("layer_get_x", "tiles"), 12.5);
    EXPECT_EQ(Num("layer_get_vspeed", "tiles"), -2);
    EXPECT_EQ(Num("layer_get_visible", "tiles"), 0);
    EXPECT_EQ(Num("layer_get_shader", "tiles"), 3);
    Call("layer_script_begin", "Tiles", 1);
    // Giving one layer a begin script is enough for the shared script instance to exist.
    EXPECT_NE(Layer_ScriptInstance(), nullptr);

    // A new depth moves the layer and queues the instances on it.
    CInstance* a = Instance(100001);
    // Emptied by hand so that the counts below come from the layer_depth calls alone and not from
    // starting the game.
    Frame_DepthChangeQueue()->count = 0;
    Call("layer_depth", "Actors", 0);  // unchanged: nothing queued
    EXPECT_EQ(Frame_DepthChangeQueue()->count, 0);
    Call("layer_depth", "Actors", 300);
    // The list runs from the smallest depth to the greatest. The deepest layer so far was "Sky" at
    // 200, so 300 puts "Actors" at the end.
    EXPECT_EQ(Layers().last->depth, 300);
    // The instance's own depth changes at once, while its place in the lists waits in the queue.
    // Both instances of the layer are queued, hence the count of 2.
    EXPECT_FLOAT_EQ(a->i_depth, 300.f);
    EXPECT_EQ(Frame_DepthChangeQueue()->count, 2);
    Frame_ApplyDepthChanges();

    // Another room as target; an index naming no room acts on the current room.
    Call("layer_set_target_room", 1);
    EXPECT_EQ(Num("layer_get_target_room"), 1);
    // Only the sign is checked, since the id given to the layer is of no interest. A name that
    // isn't found would give -1.
    EXPECT_GE(Num("layer_get_id", "Far"), 0);
    EXPECT_EQ(Num("layer_get_id", "Tiles"), -1);
    Call("layer_set_target_room", 57);
    EXPECT_GE(Num("layer_get_id", "Tiles"), 0);
    Call("layer_reset_target_room");
    EXPECT_EQ(Num("layer_get_target_room"), -1);

    Call("layer_force_draw_depth", 1, -40);
    EXPECT_EQ(Num("layer_is_draw_depth_forced"), 1);
    EXPECT_EQ(Num("layer_get_forced_depth"), -40);
    // TearDown() above puts back the target room and the tile mask but not the forced depth, so it
    // is switched off here.
    Call("layer_force_draw_depth", 0, 0);
}

TEST_F(LayerBuiltinTest, BackgroundBlendIsSignedWhereSpriteBlendIsUnsigned)
{
    // Both elements go on "Assets", which already holds "tree". That puts a background and two
    // sprites side by side on one layer for the checks of kind below.
    const double bg = Num("layer_background_create", "Assets", 2);
    const double sp = Num("layer_sprite_create", "Assets", 10, 20, 1);
    // Neither blend has been set, and both hold the same 32 bits, 0xFFFFFFFF. Read as signed they
    // are -1, read as unsigned 4294967295.
    EXPECT_EQ(Num("layer_background_get_blend", bg), -1);
    EXPECT_EQ(Num("layer_sprite_get_blend", sp), 4294967295.0);
    // A background read from the data gives its 24-bit colour.
    const double sky = Num("layer_background_get_id", "Sky");
    EXPECT_EQ(Num("layer_background_get_blend", sky), double(0x204080));
    // A run-time element has no name; new elements go first on their layer.
    EXPECT_EQ(Num("layer_sprite_get_id", "Assets", "tree"), double(Layer_FindByName(&Layers(), "Assets")->lastElement->id));
    // The background was created first and the sprite after it, so the list now reads sprite,
    // background, "tree". The data's element has moved to the end, where the check above finds it.
    EXPECT_EQ(ElementIds(Layer_FindByName(&Layers(), "Assets")).front(), int32_t(sp));

    // Setters and getters act on their own kind only.
    Call("layer_background_change", bg, 7);
    Call("layer_background_index", bg, 3);
    Call("layer_background_sprite", sp, 9);  // a sprite element: nothing
    EXPECT_EQ(Num("layer_background_get_sprite", bg), 7);
    EXPECT_EQ(Num("layer_background_get_index", bg), 3);  // the frame stays with a new sprite
    // Still the sprite given to layer_sprite_create, so the call made with the wrong kind of
    // element changed nothing.
    EXPECT_EQ(Num("layer_sprite_get_sprite", sp), 1);
    Call("layer_sprite_blend", sp, 0x123456);
    Call("layer_sprite_x", sp, 4.5);
    EXPECT_EQ(Num("layer_sprite_get_blend", sp), double(0x123456));
    EXPECT_EQ(Num("layer_sprite_get_x", sp), 4.5);
    EXPECT_EQ(Num("layer_background_exists", "Assets", bg), 1);
    // The id does name an element of this layer, but a background, and the exists builtins also
    // compare the kind.
    EXPECT_EQ(Num("layer_sprite_exists", "Assets", bg), 0);

    // Defaults for an id naming nothing; either destroy takes any kind.
    EXPECT_EQ(Num("layer_background_get_visible", 99999), 1);
    // Getters fall back to a value that suits their field, not to one common error value: 1 for
    // visibility and scale, -1 for the frame index.
    EXPECT_EQ(Num("layer_sprite_get_xscale", 99999), 1);
    EXPECT_EQ(Num("layer_sprite_get_index", 99999), -1);
    Call("layer_sprite_destroy", bg);
    EXPECT_EQ(Num("layer_background_exists", "Assets", bg), 0);
    OutputCapture out;
    EXPECT_EQ(Num("layer_sprite_create", "Missing", 0, 0, 0), -1);
    EXPECT_TRUE(out.Contains("layer_sprite_create() - could not find specified layer in current room\n"));
}

TEST_F(LayerBuiltinTest, ActivationByLayerKeepsActiveElementsFirst)
{
    // The pointer is kept for the whole test, as the layer itself stays in place while its
    // elements are reordered.
    const CLayer* inst = Layer_FindByName(&Layers(), "Actors");
    EXPECT_EQ(Members(inst), (std::vector<int32_t>{100001, 100002}));
    EXPECT_EQ(Num("instance_deactivate_layer", "Actors"), 0);
    // The flags change during the call itself. Only the move between the instance lists is left to
    // the activation queue.
    EXPECT_TRUE(Instance(100001)->i_deactivated);
    EXPECT_TRUE(Instance(100002)->i_deactivated);
    EXPECT_EQ(Members(inst), (std::vector<int32_t>{100001, 100002}));
    // At least 2, not exactly 2, because the queue wasn't emptied first and may hold entries from
    // before.
    EXPECT_GE(Frame_ActivationQueue()->count, 2);
    Call("instance_deactivate_layer", "Actors");  // all deactivated already: nothing changes
    EXPECT_EQ(Members(inst), (std::vector<int32_t>{100001, 100002}));

    // Activated from the last element back: each goes to the front.
    Call("instance_activate_layer", "Actors");
    EXPECT_FALSE(Instance(100001)->i_deactivated);
    // Starting from 100001, 100002, the walk moves 100002 to the front and then 100001, which
    // restores the order. A walk from the front would end with 100002, 100001.
    EXPECT_EQ(Members(inst), (std::vector<int32_t>{100001, 100002}));
    // Carries out the queued list changes before the layer is asked about its instances.
    Frame_ApplyDeferredChanges();
    // The second argument may be an instance id or an object index. The answer for "not there" is
    // -1, not 0, so a caller can't use the result as a plain truth value.
    EXPECT_EQ(Num("layer_has_instance", "Actors", 100002), 1);
    EXPECT_EQ(Num("layer_has_instance", "Actors", 0), 1);   // obj_a
    EXPECT_EQ(Num("layer_has_instance", "Actors", 1), -1);  // obj_b
    EXPECT_EQ(Num("layer_has_instance", "Tiles", 100002), -1);
}

TEST_F(LayerBuiltinTest, AddingInstancesToLayers)
{
    CLayer* inst = Layer_FindByName(&Layers(), "Actors");
    // This is the id of 100002's element, the second on the layer. New elements get higher ids, so
    // the comparison below tells a new element from an old one that was only relinked.
    const int32_t before = inst->firstElement->next->id;
    // Already on the layer: taken off and put back at the front with a new element id.
    Call("layer_add_instance", "Actors", 100002);
    EXPECT_EQ(Members(inst), (std::vector<int32_t>{100002, 100001}));
    EXPECT_GT(inst->firstElement->id, before);

    // Alone on a dynamic layer and added to it again: the layer survives.
    CInstance* b = Instance(100002);
    // No layer lies at depth 77, so moving the instance there makes a dynamic layer with this
    // instance as its only member.
    b->i_depth = 77;
    Layer_MoveInstance(&Layers(), b);
    CLayer* dynamic = Layer_FindById(&Layers(), b->i_layer);
    ASSERT_NE(dynamic, nullptr);
    ASSERT_TRUE(dynamic->dynamic);
    // Taking the instance off first leaves the layer empty for a moment, and an empty dynamic
    // layer is removed, as the move to "Tiles" below shows. The removal must not happen between
    // taking off and putting back, or the instance would be added to a layer that is gone.
    Call("layer_add_instance", double(dynamic->id), 100002);
    EXPECT_EQ(Layer_FindById(&Layers(), b->i_layer), dynamic);
    EXPECT_EQ(Members(dynamic), std::vector<int32_t>{100002});

    Call("layer_add_instance", "Tiles", 100002);
    EXPECT_EQ(Layer_FindAtDepth(&Layers(), 77, true), nullptr);  // the emptied dynamic layer is gone
    // The instance takes on the depth of its new layer, 100 for "Tiles". A tilemap layer accepts
    // instances like any other.
    EXPECT_FLOAT_EQ(b->i_depth, 100.f);
    EXPECT_EQ(Num("layer_has_instance", "Tiles", 100002), 1);
    // The new instance element was put in front of the tilemap, so the first element is the one to
    // ask about.
    EXPECT_EQ(Num("layer_instance_get_instance", double(Layer_FindByName(&Layers(), "Tiles")->firstElement->id)), 100002);

    errors_.Clear();
    Call("layer_add_instance", "Actors", 123456);
    EXPECT_TRUE(errors_.Contains("layer_add_instance() - could not find specified instance"));

    // Another room: the id is listed without looking for an instance.
    Call("layer_set_target_room", 1);
    Call("layer_add_instance", "Far", 555555);
    // Looked up through Room_Get(1) because Layers() still gives the running room. The made-up id
    // 555555 is accepted here, while an unknown id in the current room was reported just above.
    const CLayer* far = Layer_FindByName(&Room_Get(1)->layers, "Far");
    EXPECT_EQ(Members(far), std::vector<int32_t>{555555});

    // layer_destroy_instances destroys them and leaves the layer with its other elements.
    Call("layer_reset_target_room");
    Call("layer_destroy_instances", "Actors");
    // Both outcomes count as destroyed: the instance may be gone already, or only marked and
    // waiting to be removed.
    EXPECT_TRUE(Instance(100001) == nullptr || Instance(100001)->i_marked);
    EXPECT_EQ(Num("layer_exists", "Actors"), 1);
}

TEST_F(LayerBuiltinTest, TilemapCellsKeepTheirFlagBitsAndIndexZeroClears)
{
    const double map = MapId();
    ASSERT_GE(map, 0);
    // Cell (1, 2) is entry 2 * 4 + 1 = 9 of the data, which holds 1. Column and row swapped would
    // not give this cell.
    EXPECT_EQ(Num("tilemap_get", map, 1, 2), 1);
    EXPECT_EQ(Num("tilemap_get_width", map), 4);
    EXPECT_EQ(Num("tilemap_get_tile_width", map), 16);

    // Mirror, flip and rotate come back unchanged; the result is unsigned.
    double data = Num("tile_set_index", 0, 7);
    // Each call takes the datum made so far and returns it with one more bit set, so the steps
    // build up 7, then 0x10000007, 0x30000007 and 0x70000007.
    data = Num("tile_set_mirror", data, 1);
    data = Num("tile_set_flip", data, 1);
    // The argument is a truth value, not an angle: 0.75 counts as true and sets the single rotate
    // bit, which reads back as 1.
    data = Num("tile_set_rotate", data, 0.75);
    EXPECT_EQ(data, double(0x70000007));
    EXPECT_EQ(Numeric("tilemap_set", map, data, 3, 2), 1);
    // The kind is checked apart from the value, as a plain number 1 would pass the check above. It
    // is also why tilemap_set is read with Numeric in this file.
    EXPECT_EQ(Call("tilemap_set", map, data, 3, 2).v.kind, VALUE_BOOL);
    EXPECT_EQ(Num("tilemap_get", map, 3, 2), double(0x70000007));
    EXPECT_EQ(Num("tile_get_rotate", Num("tilemap_get", map, 3, 2)), 1);
    EXPECT_EQ(Num("tile_get_index", data), 7);
    const double withBit31 = Num("tile_set_index", -1, 3);  // signed where set
    // The index takes up the low 19 bits. In -1 all 32 bits are set, so replacing those 19 by 3
    // leaves 0xFFF80003, which is -524285 when signed.
    EXPECT_EQ(withBit31, double(int32_t(0xFFF80003)));
    EXPECT_EQ(Numeric("tilemap_set", map, withBit31, 0, 0), 1);
    // The same 32 bits come back from the map as unsigned: 4294443011 instead of -524285.
    EXPECT_EQ(Num("tilemap_get", map, 0, 0), double(0xFFF80003u));

    // Index 0 clears; outside the map and past the tile count nothing is stored.
    EXPECT_EQ(Numeric("tilemap_set", map, Num("tile_set_empty", data), 3, 2), 1);
    EXPECT_EQ(Num("tile_get_empty", Num("tilemap_get", map, 3, 2)), 1);
    // The map is 4 cells wide, so column 4 is the first one outside it.
    EXPECT_EQ(Numeric("tilemap_set", map, 1, 4, 0), 0);
    EXPECT_EQ(Num("tilemap_get", map, 4, 0), -1);
    OutputCapture out;
    EXPECT_EQ(Numeric("tilemap_set", map, 10, 1, 1), 0);
    EXPECT_TRUE(out.Contains("tilemap_set() - tile index outside tile set size\n"));
    // The refused call left the cell with its value from the data.
    EXPECT_EQ(Num("tilemap_get", map, 1, 1), 6);
    // The masks take part in the index test: 10 & 7 lies in the tile set.
    Call("tilemap_set_mask", map, 7);
    EXPECT_EQ(Num("tilemap_get_mask", map), 7);
    // The index test sees 10 & 7 = 2, which is below the tile count of 10, so the datum refused a
    // moment ago is now accepted.
    EXPECT_EQ(Numeric("tilemap_set", map, 10, 1, 1), 1);
    EXPECT_EQ(Num("tilemap_get", map, 1, 1), 10);  // the whole datum is stored

    // tile_set_index does not mask: a large index reaches the flag bits.
    EXPECT_EQ(Num("tile_set_index", 0, 0x80001), double(0x80001));
    EXPECT_EQ(Num("tile_get_mirror", Num("tile_set_index", 0, 0x10000001)), 1);
    // Left set at the end of the test. TearDown() puts the mask back for the next one.
    Call("tilemap_set_global_mask", 0xFF);
    EXPECT_EQ(Num("tilemap_get_global_mask"), 0xFF);
}

TEST_F(LayerBuiltinTest, PixelLookupsRespectTheLayerOffsetAndExcludeTheFarEdges)
{
    const double map = MapId();
    // The map covers (8, 4) to (8 + 64, 4 + 24).
    const struct {
        // The expected cell and its datum, or -1 for all three when the point lies outside the
        // map.
        float x, y;
        double cx, cy, datum;
    } points[] = {
        {8, 4, 0, 0, 1},
        {8 + 16, 4 + 8, 1, 1, 6},
        {71.9f, 27.9f, 3, 2, 3},
        {72, 10, -1, -1, -1},  // the right edge
        {10, 28, -1, -1, -1},  // the bottom edge
        {7.9f, 10, -1, -1, -1},
    };
    // The layer's offset is taken off before dividing by the tile size. (24, 12) gives 16 / 16 = 1
    // and 8 / 8 = 1, the cell holding 6. (71.9, 27.9) gives 63.9 / 16 and 23.9 / 8, both rounded
    // down, so cell (3, 2).
    for (const auto& p : points) {
        EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", map, p.x, p.y), p.cx) << p.x << "," << p.y;
        EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", map, p.x, p.y), p.cy) << p.x << "," << p.y;
        EXPECT_EQ(Num("tilemap_get_at_pixel", map, p.x, p.y), p.datum) << p.x << "," << p.y;
    }
    EXPECT_EQ(Numeric("tilemap_set_at_pixel", map, 9, 72, 10), 0);
    // One pixel left of the edge the write succeeds: (71 - 8) / 16 rounds down to column 3 and (10
    // - 4) / 8 to row 0, the cell read back next.
    EXPECT_EQ(Numeric("tilemap_set_at_pixel", map, 9, 71, 10), 1);
    EXPECT_EQ(Num("tilemap_get", map, 3, 0), 9);

    // A map on no layer is not found by the pixel builtins; no tile set is an error.
    Call("tilemap_tileset", map, 42);
    errors_.Clear();
    // The point (10, 10) lies inside the map, so the -1 comes from the tile set that can't be
    // found and not from the position.
    EXPECT_EQ(Num("tilemap_get_at_pixel", map, 10, 10), -1);
    EXPECT_TRUE(errors_.Contains("tilemap_get_at_pixel() - could not find tileset for this map"));
}

TEST_F(LayerBuiltinTest, ResizingKeepsTheOverlapAndRefusesBadSizes)
{
    const double map = MapId();
    Call("tilemap_set_width", map, 0);
    // A width of 0 is raised to 1, while a negative width is refused further down.
    EXPECT_EQ(Num("tilemap_get_width", map), 1);
    EXPECT_EQ(Num("tilemap_get_height", map), 3);
    // The value 5 was entry 4 while rows were four cells long and is entry 1 now that they hold
    // one. The resize has to copy row by row; keeping the first cells of the block would leave 2
    // here.
    EXPECT_EQ(Num("tilemap_get", map, 0, 1), 5);  // the first column stays
    Call("tilemap_set_width", map, 3);
    Call("tilemap_set_height", map, 4);
    EXPECT_EQ(Num("tilemap_get", map, 0, 2), 9);
    // This cell held 1 before the map was narrowed. Widening it again doesn't bring lost columns
    // back: new cells start at 0.
    EXPECT_EQ(Num("tilemap_get", map, 1, 2), 0);
    EXPECT_EQ(Num("tilemap_get", map, 0, 3), 0);

    errors_.Clear();
    Call("tilemap_set_width", map, -2);
    EXPECT_TRUE(errors_.Contains("tilemap_set_width() - width -2 is negative or too large"));
    Call("tilemap_set_height", map, 0x7FFFFFFF);
    EXPECT_TRUE(errors_.Contains("tilemap_set_height() - height 2147483647 is negative or too large"));
    // A refused size leaves the map as it was, 3 by 4 from the calls above.
    EXPECT_EQ(Num("tilemap_get_width", map), 3);
    EXPECT_EQ(Num("tilemap_get_height", map), 4);

    // The last two pairs have positive sides but too many cells: 65536 x 65536 is 2^32, which
    // wraps to 0 in 32 bits, and 0x7FFFFFFF x 2 would read as -2. A check of each side for its
    // sign alone would let them through.
    const struct {
        int32_t w, h;
    } refused[] = {{-1, 4}, {4, -1}, {65536, 65536}, {0x7FFFFFFF, 2}};
    for (const auto& s : refused) {
        errors_.Clear();
        EXPECT_EQ(Num("layer_tilemap_create", "Tiles", 0, 0, 0, s.w, s.h), -1) << s.w << "x" << s.h;
        EXPECT_TRUE(errors_.Contains("layer_tilemap_create() - tilemap size")) << s.w << "x" << s.h;
    }
    const double made = Num("layer_tilemap_create", "Tiles", 0, 0, 0, 2, 2);
    ASSERT_GE(made, 0);
    // "Tiles" now has two tilemaps, and a lookup by layer still finds the one from the data.
    EXPECT_NE(MapId(), made);  // a created map has no name
    EXPECT_EQ(Num("layer_tilemap_exists", "Tiles", made), 1);
    EXPECT_EQ(Num("tilemap_get", made, 1, 1), 0);
    // Clearing fills the cells with the given datum, mirror bit included, and doesn't just set
    // them to 0.
    Call("tilemap_clear", made, 0x10000002);
    EXPECT_EQ(Num("tilemap_get", made, 1, 1), double(0x10000002));

    // A 0 by 0 map stores nothing.
    const double empty = Num("layer_tilemap_create", "Tiles", 0, 0, 0, 0, 0);
    OutputCapture out;
    EXPECT_EQ(Numeric("tilemap_set", empty, 1, 0, 0), 0);
    EXPECT_TRUE(out.Contains("tilemap_set() - tilemap is 0 by 0, not setting anything\n"));
    Call("layer_tilemap_destroy", made);
    EXPECT_EQ(Num("layer_tilemap_exists", "Tiles", made), 0);
}

TEST_F(LayerBuiltinTest, TileElementsAndElementQueries)
{
    const double tile = Num("layer_tile_create", "Assets", 5, 6, 2, 1, 2, 3, 4);
    ASSERT_GE(tile, 0);
    // The last four arguments of layer_tile_create come back as one array, in the same order.
    EXPECT_EQ(Numbers(Call("layer_tile_get_region", tile)), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Num("layer_tile_get_visible", tile), 1);
    Call("layer_tile_visible", tile, 0);
    EXPECT_EQ(Num("layer_tile_get_visible", tile), 0);
    // Any fraction above 0 has to count as visible. Cut or rounded to a whole number, 0.25 would
    // be 0 and hide the tile.
    Call("layer_tile_visible", tile, 0.25);
    EXPECT_EQ(Num("layer_tile_get_visible", tile), 1);
    Call("layer_tile_blend", tile, 0x00FF00);
    EXPECT_EQ(Num("layer_tile_get_blend", tile), double(0x00FF00));
    EXPECT_EQ(Num("layer_tile_get_blend", MapId()), -1);  // not a tile

    const double sprite = Num("layer_sprite_get_id", "Assets", "tree");
    // With one argument the builtin asks only whether the element exists. With a layer as first
    // argument it also checks the kind and the layer, so the same sprite then gives 0.
    EXPECT_EQ(Num("layer_tile_exists", sprite), 1);            // any kind in the room
    EXPECT_EQ(Num("layer_tile_exists", "Assets", sprite), 0);  // a tile of the layer only
    EXPECT_EQ(Num("layer_tile_exists", "Assets", tile), 1);
    EXPECT_EQ(Num("layer_get_element_type", tile), LAYER_ELEMENT_TILE);
    EXPECT_EQ(Num("layer_get_element_type", MapId()), LAYER_ELEMENT_TILEMAP);
    // The tile was created after the data was loaded and so stands before "tree".
    EXPECT_EQ(Numbers(Call("layer_get_all_elements", "Assets")), (std::vector<double>{tile, sprite}));

    // Moving an element puts it first on the target layer.
    const double tilesLayer = Num("layer_get_id", "Tiles");
    Call("layer_element_move", tile, tilesLayer);
    EXPECT_EQ(Num("layer_get_element_layer", tile), tilesLayer);
    EXPECT_EQ(Numbers(Call("layer_get_all_elements", "Tiles")).front(), tile);
    OutputCapture out;
    // The target layer is looked up by id, and one that doesn't exist gives -1 and a console
    // message.
    EXPECT_EQ(Num("layer_element_move", tile, 424242), -1);
    EXPECT_TRUE(out.Contains("layer_element_move() - can't find target layer\n"));
    EXPECT_EQ(Num("layer_get_element_layer", 987654), -1);
    EXPECT_TRUE(out.Contains("layer_get_element_layer() - can't find specified element\n"));
    Call("layer_tile_destroy", tile);
    EXPECT_EQ(Num("layer_tile_exists", tile), 0);
}
