// game/scripts/level/model_set_rows.cpp: the rows of the summer and winter model sets: what a
// level room gets built at its start, by the objects it holds and its hidden model, and the
// order in which the rows are freed again.
#include "scripts/level/model_set_rows.h"

#include "framework/game_assets.h"

namespace {
// Objects the rows test.
enum : int32_t {
    // Exists passes these numbers to instance_exists as object indices, so each must equal the
    // game's own number for that object; a wrong one makes the row follow another object without
    // any error.
    kMushroom = 17, kBlueFlower = 18, kTallGrass = 19, kFallenLeaf = 20, kDirt = 21, kSnowFall = 26, kCrystal = 28,
    kBlackBranch = 29, kTreeBranch = 30, kBigLeafPlant = 31, kBush = 32, kFireFly = 33, kButterfly = 34, kVine = 35,
    kBlueBerry = 36, kPineTreeSnow = 37, kBigRock = 38, kTeleporter = 43, kLeafParachute = 44, kIce = 49,
    // The entries taken from kObj constants follow the shared definitions; the literal ones have
    // to be kept in step by hand.
    kPushableBlock = 50, kMovingPlatform = kObjMovingPlatform, kCrumblingRock = 52, kBigTree = kObjBigTree,
    // The suffix Object keeps this enumerator apart from the model list kGrassWall, which lives in
    // the same namespace.
    kStick = kObjStick, kGrassWallObject = 59,
};

// A model built by its own script into the global of its name.
#define M(name) SetModel{cll_Script_scr_##name, gv::name}
// The pick is tested per model, after the row's own condition holds, so a row can hold and still
// leave some of its models out. Alpha stays NaN, so the script stores into its global and Build
// reads the handle back from there.
#define PICK(name, pick) SetModel{cll_Script_scr_##name, gv::name, SetPick::pick}
// Any and NAN are only the defaults written out, because positional initialisers must pass them to
// reach the last field. The flag changes nothing in the load; it makes Free call d3d_model_destroy
// instead of the script d3d_model_destroy_2.
#define LEGACY(name) SetModel{cll_Script_scr_##name, gv::name, SetPick::Any, NAN, true}
// Rows: ALWAYS(models), PRESENT(object, item, models) (-1 for none), and the special conditions.
#define ROW(when, o1, o2, i1, i2, list) SetRow{SetWhen::when, {o1, o2}, {i1, i2}, list}

// HiddenStep builds only the first entry, so a second model added here would never be loaded.
// Without a hidden-model instance in the room nothing is built and mod_shine becomes -1.
constexpr SetModel kShine[] = {M(mod_shine)};
// Used by both sets under different conditions: the summer set builds it for each room, the winter
// set only where an instance of object 59 exists.
constexpr SetModel kGrassWall[] = {M(mod_grass_wall)};
constexpr SetModel kMovingPlatformModel[] = {M(mod_moving_platform)};
// Within a row the models are built in list order, and Destroy walks the same list, so reordering
// entries changes the freeing order too.
constexpr SetModel kGrassCore[] = {M(mod_mushroom), M(mod_spory), M(mod_orb), M(mod_orb_2), M(mod_orb_3),
                                   M(mod_platform_bottom), M(mod_platform_side_left), M(mod_platform_side_north),
                                   M(mod_platform_side_right), M(mod_platform_side_south), M(mod_platform_top),
                                   M(mod_platform_top_dirt), M(mod_rock), M(mod_tall_grass)};
// Loaded directly after kGrassCore but kept as a row of its own, because a freeing order names
// whole rows: index 23 (the big tree) can be freed between the two only while they are separate.
constexpr SetModel kGrassCoreLate[] = {M(mod_tree_wall), M(mod_shadow)};
// A number in the alpha field makes Build pass it as the script's one argument and store the
// returned model in the slot. Each script thus runs twice, with 1 and with 0.25, and fills two
// globals. Destroy matches records by slot and not by script, so both copies are freed.
constexpr SetModel kFlowerPairs[] = {
    {cll_Script_scr_mod_red_flower, gv::mod_red_flower, SetPick::RedFlower, 1},
    {cll_Script_scr_mod_red_flower, gv::mod_red_flower_transparent, SetPick::RedFlower, 0.25},
    {cll_Script_scr_mod_daisy, gv::mod_daisy, SetPick::Daisy, 1},
    {cll_Script_scr_mod_daisy, gv::mod_daisy_transparent, SetPick::Daisy, 0.25}};
// The leaf and the stem come with any flower. With daisies present, no bouncy flower and a hidden
// model other than 5, the row builds four models: leaf, stem and the two daisies.
constexpr SetModel kGrassFlowers[] = {M(mod_leaf), M(mod_flower_stem), kFlowerPairs[0], kFlowerPairs[1],
                                      kFlowerPairs[2], kFlowerPairs[3]};
// The same six models as kGrassFlowers with the stem ahead of the leaf; the lists are separate
// because the order here is the order of loading and freeing.
constexpr SetModel kSnowFlowers[] = {M(mod_flower_stem), M(mod_leaf), kFlowerPairs[0], kFlowerPairs[1],
                                     kFlowerPairs[2], kFlowerPairs[3]};
constexpr SetModel kSporra[] = {M(mod_sporra), M(mod_sporra_blink_1), M(mod_sporra_blink_2)};
constexpr SetModel kStopWatchShaded[] = {M(mod_stop_watch_shaded)};
constexpr SetModel kDirtModels[] = {M(mod_dirt), M(mod_dirt_round)};
constexpr SetModel kOutlines[] = {M(mod_orb_outline), M(mod_stop_watch_outline)};
constexpr SetModel kPushable[] = {M(mod_pushable_block)};
constexpr SetModel kCrystalModel[] = {M(mod_crystal)};
constexpr SetModel kFireFlies[] = {M(mod_fire_fly_butt), M(mod_fire_fly_1), M(mod_fire_fly_2), M(mod_fire_fly_glow)};
// The legacy mark belongs to the single model, so one row can mix both kinds and each is still
// freed by the call that fits it.
constexpr SetModel kTeleporters[] = {LEGACY(mod_teleporter), M(mod_teleporter_effect)};
constexpr SetModel kIceModels[] = {M(mod_ice), M(mod_ice_west), M(mod_ice_east), M(mod_ice_north), M(mod_ice_south)};
constexpr SetModel kLeaves[] = {M(mod_leaf_floating), M(mod_leaf_parachute)};
// Built in each summer room beside one of the two larger floors; the winter set instead makes this
// model one of three alternatives.
constexpr SetModel kFloor1000[] = {M(mod_floor_1000)};
// The two picks are opposites, so exactly one floor is built. A room 1200 by 900 has the extent
// 1200 + 512 = 1712, below 1800, and gets the 1500 floor; one 1400 wide has 1912 and gets the 2500
// floor.
constexpr SetModel kGrassFloor[] = {PICK(mod_floor_1500, SmallRoom), PICK(mod_floor_2500, LargeRoom)};
constexpr SetModel kSporyBlinks[] = {M(mod_spory_blink_1), M(mod_spory_blink_2)};
constexpr SetModel kTreeBranchModel[] = {M(mod_tree_branch)};
constexpr SetModel kBigRockModel[] = {M(mod_big_rock)};
constexpr SetModel kBigLeafPlantModel[] = {M(mod_big_leaf_plant)};
constexpr SetModel kBushModel[] = {M(mod_bush)};
constexpr SetModel kBigTreeModels[] = {M(mod_tree_trunk_gray), M(mod_tree_bottom_gray), M(mod_tree_stump_gray),
                                       M(mod_tree_bottom),     M(mod_tree_stump),       M(mod_tree_trunk)};
constexpr SetModel kVines[] = {M(mod_vine_1), M(mod_vine_2), M(mod_vine_3)};
constexpr SetModel kButterflies[] = {M(mod_butterfly), M(mod_butterfly_wing_left), M(mod_butterfly_wing_right)};
constexpr SetModel kBlueBerryModel[] = {M(mod_blue_berry)};
constexpr SetModel kBlackBranchModel[] = {M(mod_black_branch)};
constexpr SetModel kPineModel[] = {M(mod_pine_tree_snow)};
// In the summer set only hidden model 23 asks for this, as its row names no object; the winter set
// builds the same model always, through kSnowWalls.
constexpr SetModel kSnowWallModel[] = {M(mod_snow_wall)};
constexpr SetModel kBlueFlowerModel[] = {M(mod_blue_flower)};
constexpr SetModel kCrumbling[] = {M(mod_crumbling_rock), M(mod_rock_chunk)};
constexpr SetModel kFallenLeafModel[] = {M(mod_fallen_leaf)};
constexpr SetModel kSticks[] = {M(mod_stick), M(mod_stick_stub)};
constexpr SetModel kRain[] = {M(mod_rain_drop), M(mod_rain_puddle), M(mod_rain_drop_splat)};

// The Hidden row must stay first: HiddenStep replaces a hidden_model of -2 by the instance's item
// or by -1, and the later rows compare their items with the result. The number 4 stands on two
// rows, so from row 5 on the number equals the index, while row 1 is index 0. A new row also needs
// its index in kGrassFreeOrder, since Destroy empties the record first and then frees only models
// of the listed rows.
constexpr SetRow kGrassRows[] = {
    ROW(Hidden, -1, -1, -1, -1, kShine),                                    // 1
    ROW(Always, -1, -1, -1, -1, kGrassWall),                                // 2
    ROW(Present, kMovingPlatform, -1, 19, -1, kMovingPlatformModel),       // 3
    ROW(Always, -1, -1, -1, -1, kGrassCore),                                // 4
    ROW(Always, -1, -1, -1, -1, kGrassCoreLate),                            // 4, freed after 23
    ROW(Flowers, -1, -1, -1, -1, kGrassFlowers),                            // 5
    ROW(TwoPlayers, -1, -1, 1, -1, kSporra),                                // 6
    ROW(Always, -1, -1, -1, -1, kStopWatchShaded),                          // 7
    ROW(Present, kDirt, -1, -1, -1, kDirtModels),                           // 8
    ROW(Always, -1, -1, -1, -1, kOutlines),                                 // 9
    ROW(Present, kPushableBlock, -1, 25, -1, kPushable),                    // 10
    ROW(Present, kCrystal, -1, 27, -1, kCrystalModel),                      // 11
    ROW(Present, kFireFly, -1, 38, -1, kFireFlies),                         // 12
    ROW(Present, kTeleporter, -1, 29, -1, kTeleporters),                    // 13
    ROW(Present, kIce, -1, 21, -1, kIceModels),                             // 14
    ROW(Present, kLeafParachute, -1, 30, -1, kLeaves),                      // 15
    ROW(Always, -1, -1, -1, -1, kFloor1000),                                // 16
    ROW(Always, -1, -1, -1, -1, kGrassFloor),                               // 17
    ROW(Always, -1, -1, -1, -1, kSporyBlinks),                              // 18
    ROW(Present, kTreeBranch, -1, 31, -1, kTreeBranchModel),                // 19
    ROW(Present, kBigRock, -1, 32, -1, kBigRockModel),                      // 20
    ROW(Present, kBigLeafPlant, -1, 33, -1, kBigLeafPlantModel),            // 21
    ROW(Present, kBush, -1, 34, -1, kBushModel),                            // 22
    ROW(Present, kBigTree, -1, 7, -1, kBigTreeModels),                      // 23
    ROW(Present, kVine, -1, -1, -1, kVines),                                // 24
    ROW(Present, kButterfly, -1, 39, -1, kButterflies),                     // 25
    ROW(Present, kBlueBerry, -1, 36, -1, kBlueBerryModel),                  // 26
    ROW(Present, kBlackBranch, -1, 28, -1, kBlackBranchModel),              // 27
    ROW(Present, kPineTreeSnow, -1, 37, -1, kPineModel),                    // 28
    ROW(Present, -1, -1, 23, -1, kSnowWallModel),                           // 29
    ROW(Present, kBlueFlower, -1, 14, -1, kBlueFlowerModel),                // 30
    ROW(Present, kCrumblingRock, -1, 41, -1, kCrumbling),                   // 31
    ROW(Present, kFallenLeaf, -1, 15, -1, kFallenLeafModel),                // 32
    ROW(Present, kStick, -1, 42, -1, kSticks),                              // 33
    ROW(Rain, -1, -1, -1, -1, kRain),                                       // 34
};
// Rows 2, 3, 4 (but the tree wall and shadow), 23, the tree wall and shadow, 5 to 15, 17 to 22,
// 24 to 27, 16, 1, 28 to 34 (indices into kGrassRows).
constexpr uint8_t kGrassFreeOrder[] = {1,  2,  3,  23, 4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                                       19, 20, 21, 22, 24, 25, 26, 27, 16, 0,  28, 29, 30, 31, 32, 33, 34};

constexpr SetModel kSnowCore[] = {M(mod_spory), M(mod_orb), M(mod_orb_2), M(mod_orb_3), M(mod_rock)};
// The same global is filled by the summer set's kGrassCoreLate. The records are kept per set, and
// Free resets a global only while it still holds the freed handle.
constexpr SetModel kShadow[] = {M(mod_shadow)};
constexpr SetModel kSnowPlatforms[] = {M(mod_stop_watch_shaded),        M(mod_platform_top_snow),
                                       M(mod_platform_bottom_snow),     M(mod_platform_left_snow),
                                       M(mod_platform_right_snow),      M(mod_platform_side_north_snow),
                                       M(mod_platform_side_south_snow)};
constexpr SetModel kSnowFlake[] = {M(mod_snow_flake)};
constexpr SetModel kSnowWalls[] = {M(mod_snow_wall), M(mod_snow_wall_big)};
// The first mushroom decides for the whole room, so exactly one of the two models is built even
// where snowy and plain ones stand together. The picks read a variable of that instance, so the
// row names no item: it must hold only when a mushroom exists.
constexpr SetModel kMushrooms[] = {PICK(mod_mushroom_snow, SnowyFirst), PICK(mod_mushroom, PlainFirst)};
// Decided like the mushrooms, by the first instance of the row's first object; that object must
// therefore stay in the first object column.
constexpr SetModel kTallGrasses[] = {PICK(mod_tall_grass_snow, SnowyFirst), PICK(mod_tall_grass, PlainFirst)};
// Only the snow track is a legacy model here; the outlines before it are freed by the newer
// script.
constexpr SetModel kSnowOutlines[] = {M(mod_orb_outline), M(mod_stop_watch_outline), LEGACY(mod_snow_track)};
// Exactly one of the three is built. With fog 0 and snow 1 it is the 1000 floor whatever the
// room's size. Otherwise the extent decides, also where there is no fog but level_snow is below 1:
// a larger side of 1200 gives 1712 and the 1500 floor, 1600 gives 2112 and the 2500 floor.
constexpr SetModel kSnowFloor[] = {PICK(mod_floor_1000, ClearSnow), PICK(mod_floor_1500, FoggySmall),
                                   PICK(mod_floor_2500, FoggyLarge)};

// Each row's index is its number less 1, so the last entry of kSnowFreeOrder, 27, is row 28, the
// blue flower. The Hidden row leads here for the same reason as in summer. A -1 in an item column
// never matches, even when hidden_model is itself -1, because Item rejects negative numbers first.
constexpr SetRow kSnowRows[] = {
    ROW(Hidden, -1, -1, -1, -1, kShine),                                    // 1
    ROW(Present, kMovingPlatform, -1, 19, -1, kMovingPlatformModel),       // 2
    ROW(Always, -1, -1, -1, -1, kSnowCore),                                 // 3
    ROW(Present, kBigTree, -1, 7, -1, kBigTreeModels),                      // 4
    ROW(Always, -1, -1, -1, -1, kShadow),                                   // 5
    ROW(TwoPlayers, -1, -1, 1, -1, kSporra),                                // 6
    ROW(Always, -1, -1, -1, -1, kSnowPlatforms),                            // 7
    ROW(Present, kSnowFall, -1, -1, -1, kSnowFlake),                        // 8
    ROW(Always, -1, -1, -1, -1, kSnowWalls),                                // 9
    ROW(Present, kMushroom, -1, -1, -1, kMushrooms),                        // 10
    ROW(Present, kTallGrass, -1, -1, -1, kTallGrasses),                     // 11
    ROW(Always, -1, -1, -1, -1, kSnowOutlines),                             // 12
    ROW(Present, kPushableBlock, -1, 25, -1, kPushable),                    // 13
    ROW(Present, kIce, -1, 21, -1, kIceModels),                             // 14
    ROW(Flowers, -1, -1, -1, -1, kSnowFlowers),                             // 15
    ROW(Present, kDirt, -1, -1, -1, kDirtModels),                           // 16
    ROW(Present, kGrassWallObject, -1, -1, -1, kGrassWall),                       // 17
    ROW(Present, kCrystal, -1, 27, -1, kCrystalModel),                      // 18
    ROW(Present, kLeafParachute, -1, 30, -1, kLeaves),                      // 19
    ROW(Always, -1, -1, -1, -1, kSnowFloor),                                // 20
    ROW(Always, -1, -1, -1, -1, kSporyBlinks),                              // 21
    ROW(Present, kTeleporter, -1, 29, -1, kTeleporters),                    // 22
    ROW(Present, kBlackBranch, -1, 28, -1, kBlackBranchModel),              // 23
    ROW(Present, kPineTreeSnow, -1, 37, -1, kPineModel),                    // 24
    ROW(Present, kBigRock, -1, 32, -1, kBigRockModel),                      // 25
    ROW(Present, kTreeBranch, -1, 31, -1, kTreeBranchModel),                // 26
    ROW(Present, kCrumblingRock, -1, 41, -1, kCrumbling),                   // 27
    ROW(Present, kBlueFlower, -1, 14, -1, kBlueFlowerModel),                // 28
    ROW(Present, kFallenLeaf, -1, 15, -1, kFallenLeafModel),                // 29
    ROW(Present, kStick, -1, 42, -1, kSticks),                              // 30
};
// Rows 2 to 25, 1, 26, 27, 29, 30, 28.
constexpr uint8_t kSnowFreeOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 0,  25, 26, 28, 29, 27};
#undef M
#undef PICK
#undef LEGACY
#undef ROW
}  // namespace

// Built tells the sets apart by the address of this object, which selects record 0. Load and
// Destroy must be given the object itself: a copy would be taken for the winter set and use its
// record.
const ModelSet kGrassModelSet = {"grass", kGrassRows, kGrassFreeOrder};
// Any set that is not kGrassModelSet gets record 1, so a third set would share this one's record
// until s_built and Built are extended.
const ModelSet kSnowModelSet = {"snow", kSnowRows, kSnowFreeOrder};
