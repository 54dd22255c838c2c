// game/objects/obj_hidden_model/hidden_model.cpp: the collectible a level hides: a small copy of
// one of the game's models, numbered by item, turning in place with a yellow glow behind it that
// faces the camera of each view. Its models belong to the room's model set, which the loaders
// build from its item; only number 18 (a grass platform) bakes a model of its own at room start,
// freed once: when collected (destroy) or else at room end. Night fog draws it under fog preset 4.
#include "objects/obj_crystal/decor_fog.h"
#include "objects/obj_hidden_model/model_chain.h"

#include <cmath>
#include <iterator>

namespace {
constexpr double kBakedItem = 18;

// The chains of the numbers that show a model; the spin of "2D" rows is twice the direction.
constexpr ChainStep kSnowPlatform[] = {
    ChS(0.25), ChT(-2, -2, 2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_top_snow, 4),
    ChS(0.25), ChT(-2, -2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_bottom_snow, 4),
    ChDraw(gv::mod_platform_left_snow, 4), ChDraw(gv::mod_platform_side_north_snow, 4),
    ChS(0.25), ChT(2, -2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_right_snow, 4),
    ChS(0.25), ChT(-2, 2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_side_south_snow, 4)};
constexpr ChainStep kHero[] = {ChS(0.5), ChT(0, 0, -3), ChW(), ChP(), ChDrawIf(gv::mod_spory, 17, gv::mod_sporra, 4)};
constexpr ChainStep kFlower[] = {ChCull(false), ChS(0.25), ChT(0, 0, -3), ChW(), ChP(), ChDraw(gv::mod_flower_stem, 5),
                                 ChS(0.25), ChT(0, 0, 1), ChW(), ChP(), ChDrawIf(gv::mod_daisy, 4, gv::mod_red_flower, 4),
                                 ChCull(true)};
constexpr ChainStep kOrb[] = {ChS(0.7), ChRzSpin(2), ChP(), ChDraw(gv::mod_orb, 4)};
constexpr ChainStep kTree[] = {ChCull(false), ChS(0.25), ChT(0, 0, -3), ChW(), ChP(), ChDraw(gv::mod_tree_bottom, 5),
                               ChS(0.25, 0.25, 0.5), ChT(0, 0, -1), ChW(), ChP(), ChDraw(gv::mod_tree_trunk, 5),
                               ChS(0.25), ChT(0, 0, 3), ChW(), ChP(), ChDraw(gv::mod_tree_stump, 6), ChCull(true)};
constexpr ChainStep kGrassWall[] = {ChS(0.125), ChT(0, 0, -4), ChW(), ChP(), ChDraw(gv::mod_grass_wall, 4)};
constexpr ChainStep kRock[] = {ChCull(false), ChS(0.3), ChW(), ChP(), ChDraw(gv::mod_rock, 4), ChCull(true)};
constexpr ChainStep kMushroom[] = {ChCull(false), ChSetT(0, 0, -2), ChW(), ChP(), ChDraw(gv::mod_mushroom_snow, 4), ChCull(true)};
constexpr ChainStep kBlueFlower[] = {ChS(0.5), ChW(45), ChP(), ChCull(false), ChDraw(gv::mod_blue_flower, 4), ChCull(true)};
constexpr ChainStep kFallenLeaf[] = {ChS(0.5), ChRy(-90), ChRzSpin(2), ChP(2.5), ChCull(false), ChDraw(gv::mod_fallen_leaf, 4),
                                     ChCull(true)};
constexpr ChainStep kTallGrass[] = {ChCull(false), ChS(0.3), ChT(0, 0, -1), ChW(), ChP(), ChDraw(gv::mod_tall_grass, 4), ChCull(true)};
constexpr ChainStep kGrassPlatform[] = {
    ChS(0.25), ChT(-2, -2, 2), ChRzSpin(2), ChP(), ChCull(false), ChDrawBaked(4), ChCull(true),
    ChS(0.25), ChT(-2, -2, 2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_top_dirt, 5),
    ChS(3.5, 3.5, 0.25), ChT(-1.75, -1.75, 2.25), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_top, 6),
    ChS(0.25), ChT(-2, -2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_bottom, 4),
    ChDraw(gv::mod_platform_side_left, 4), ChDraw(gv::mod_platform_side_north, 4),
    ChS(0.25), ChT(2, -2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_side_right, 4),
    ChS(0.25), ChT(-2, 2, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_platform_side_south, 4)};
constexpr ChainStep kMovingPlatform[] = {ChS(0.3), ChT(-2.5, -2.5, 0), ChRzSpin(2), ChP(2.5), ChDraw(gv::mod_moving_platform, 4)};
constexpr ChainStep kIce[] = {ChS(0.3), ChT(-2.5, -2.5, -2.5), ChW(), ChP(), ChDraw(gv::mod_ice, 4), ChDraw(gv::mod_ice_south, 6),
                              ChDraw(gv::mod_ice_north, 6), ChDraw(gv::mod_ice_west, 6), ChDraw(gv::mod_ice_east, 5)};
constexpr ChainStep kSnowWall[] = {ChS(0.2), ChRzSpin(2), ChP(1.5), ChDraw(gv::mod_snow_wall, 4)};
constexpr ChainStep kPushable[] = {ChS(0.3), ChRzSpin(2), ChP(2.5), ChDraw(gv::mod_pushable_block, 4)};
constexpr ChainStep kCrystal[] = {ChS(0.5), ChT(0, 0, -4), ChW(), ChP(), ChDraw(gv::mod_crystal, 4)};
constexpr ChainStep kBlackBranch[] = {ChS(0.25), ChT(0, 0, -4.5), ChW(), ChP(), ChDraw(gv::mod_black_branch, 4)};
constexpr ChainStep kTeleporter[] = {ChAlpha(0.5), ChS(0.25), ChW(), ChP(), ChDraw(gv::mod_teleporter_effect, 4),
                                     ChColour(14236572), ChDrawLegacy(gv::mod_teleporter), ChColour(16777215), ChAlpha(1)};
constexpr ChainStep kFloatingLeaf[] = {ChS(0.4), ChT(0, 0, 3.5), ChW(), ChP(), ChDraw(gv::mod_leaf_floating, 4)};
constexpr ChainStep kTreeBranch[] = {ChCull(false), ChS(0.2), ChRy(50), ChT(0, 0, -5), ChRzSpin(2), ChP(),
                                     ChDraw(gv::mod_tree_branch, 4), ChCull(true)};
constexpr ChainStep kBigRock[] = {ChCull(false), ChS(0.3), ChT(0, 0, -2), ChRzSpin(2), ChP(), ChDraw(gv::mod_big_rock, 4), ChCull(true)};
constexpr ChainStep kBigLeafPlant[] = {ChCull(false), ChS(0.3), ChT(-3, 0, -3.5), ChRzSpin(2), ChP(),
                                       ChDraw(gv::mod_big_leaf_plant, 4), ChCull(true)};
constexpr ChainStep kBush[] = {ChS(0.8), ChRzSpin(2), ChP(3), ChDraw(gv::mod_bush, 4)};
constexpr ChainStep kBlueBerry[] = {ChSetRzSpin(2), ChP(), ChDraw(gv::mod_blue_berry, 4)};
constexpr ChainStep kPine[] = {ChCull(false), ChS(0.3), ChT(0, 0, -3.5), ChRzSpin(2), ChP(), ChDraw(gv::mod_pine_tree_snow, 4), ChCull(true)};
constexpr ChainStep kFireFly[] = {ChCull(false), ChS(0.7), ChT(-2, 0, 0), ChRzSpin(2), ChP(), ChDraw(gv::mod_fire_fly_1, 4),
                                  ChCull(true), ChDraw(gv::mod_fire_fly_butt, 4)};
constexpr ChainStep kButterfly[] = {ChCull(false), ChS(0.15), ChRy(90), ChRzSpin(2), ChP(), ChDraw(gv::mod_butterfly_wing_left, 4),
                                    ChDraw(gv::mod_butterfly_wing_right, 4), ChCull(true), ChDraw(gv::mod_butterfly, 4)};
constexpr ChainStep kCrumblingRock[] = {ChS(0.25), ChT(-3, -3, 0), ChRzSpin(2), ChP(3), ChDraw(gv::mod_crumbling_rock, 4)};
constexpr ChainStep kStick[] = {ChS(0.5), ChT(0, -0.75, 0), ChRy(80), ChRzSpin(2), ChP(4.5), ChDraw(gv::mod_stick, 4),
                                ChS(0.5), ChT(4.5, 0, 0), ChRy(80), ChRzSpin(2), ChP(4.5), ChDraw(gv::mod_stick_stub, 4)};

struct HiddenRow {
    int32_t item;
    std::span<const ChainStep> chain;
};
constexpr HiddenRow kHidden[] = {
    {0, kSnowPlatform}, {1, kHero},     {4, kFlower},       {5, kFlower},         {6, kOrb},          {7, kTree},
    {10, kGrassWall},   {12, kRock},    {13, kMushroom},    {14, kBlueFlower},    {15, kFallenLeaf},  {16, kTallGrass},
    {17, kHero},        {18, kGrassPlatform}, {19, kMovingPlatform}, {21, kIce},   {23, kSnowWall},    {25, kPushable},
    {27, kCrystal},     {28, kBlackBranch}, {29, kTeleporter}, {30, kFloatingLeaf}, {31, kTreeBranch}, {32, kBigRock},
    {33, kBigLeafPlant}, {34, kBush},   {36, kBlueBerry},   {37, kPine},          {38, kFireFly},     {39, kButterfly},
    {41, kCrumblingRock}, {42, kStick}};
static_assert(std::size(kHidden) == 32, "32 hidden-model numbers show a model");

// The chain of a number (truncated toward zero); empty for a number without a model.
std::span<const ChainStep> HiddenChain(double item)
{
    const double whole = std::trunc(item);
    for (const HiddenRow& row : kHidden)
        if (whole == row.item)
            return row.chain;
    return {};
}

bool IsBaked(QXObjectBase* self) { return Game_Equal(Game_InstanceReal(self, iv::item), kBakedItem); }

// Frees number 18's baked model (destroy and room end share it).
void FreeBaked(QXObjectBase* self, QXObjectBase* other)
{
    if (IsBaked(self))
        Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Instance(self, iv::baked_model)});
}

// The glow: spun by direction, tilted by the eye's elevation and turned to its bearing, both
// seen from 2.5 units on the -x side of the model.
void DrawGlow(QXObjectBase* self, QXObjectBase* other, double x, double y, double z, double d)
{
    const double cx = Level_Camera(iv::cam_x), cy = Level_Camera(iv::cam_y), cz = Level_Camera(iv::cam_z);
    const double h = Game_CallNumbers(bf::point_distance, self, other, {x - 2.5, y, cx, cy});
    const double e = Game_NativeReal(bn::point_direction, self, other, {0, z, h, cz});
    const double a = Game_NativeReal(bn::point_direction, self, other, {x - 2.5, y, cx, cy});
    Game_CallNumbers(bf::d3d_transform_set_rotation_z, self, other, {d});
    Game_CallNumbers(bf::d3d_transform_add_rotation_y, self, other, {90 - e});
    Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {a});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {x, y, z});
    Level_Draw(self, other, Game_Global(gv::mod_shine), 6);
}
}  // namespace

// Create: at height 0, shown in view 0 (and view 1 in two-player games), number 17.
void cll_Object_obj_hidden_model_Create_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Level_ShowInViews(self);
    Game_SetInstanceReal(self, iv::item, 17);
}

// Destroy: number 18's baked model freed.
void cll_Object_obj_hidden_model_Destroy_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Destroy_0", 0);
    FreeBaked(self, other);
}

// Step: one degree of spin per step at 30 frames per second, none while paused.
void cll_Object_obj_hidden_model_Step_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Step_0", 0);
    if (Game_True(Game_Global(gv::pause)))
        return;
    Game_SetBuiltinReal(self, bv::direction, Game_BuiltinReal(self, bv::direction) + Game_GlobalReal(gv::lag));
}

// Room End: number 18's baked model freed when it was not collected.
void cll_Object_obj_hidden_model_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Other_5", 0);
    FreeBaked(self, other);
}

// Room Start: number 18 bakes the four pieces of a platform's grass top into baked_model.
void cll_Object_obj_hidden_model_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Other_4", 0);
    if (IsBaked(self))
        Chain_BakeGrassTop(self, other);
}

// Draw: in the views that see it, the glow and the model of its number, with alpha blending,
// under fog preset 4 at night in the fog.
void cll_Object_obj_hidden_model_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hidden_model_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Decor_AllowAlpha(self, other, true);
    if (Decor_NightFog())
        Decor_FogPreset4(self, other);
    ChainPlace place;
    place.spin = Game_BuiltinReal(self, bv::direction);
    place.x = Game_BuiltinReal(self, bv::x);
    place.y = Game_BuiltinReal(self, bv::y);
    place.z = Game_InstanceReal(self, iv::z);
    place.number = Game_InstanceReal(self, iv::item);
    DrawGlow(self, other, place.x, place.y, place.z, place.spin);
    Chain_Run(self, other, HiddenChain(place.number), place);
    Decor_AllowAlpha(self, other, false);
    if (Decor_NightFog())
        Game_Script(cll_Script_scr_fog_setup, self, other);
}
