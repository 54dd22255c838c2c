// game/objects/obj_model_viewer/model_viewer.cpp: the model viewer room's showcase. It builds the
// models of the entry global.viewed_model names at room start and frees them at room end, and
// draws them at the origin seen from an eye that circles it at distance 15 and height 4.5. The
// player turns the eye with either stick of any gamepad, by dragging with the mouse or a finger,
// or through the in-game controls' camera turns; a one-line hint at the top left says how.
#include "objects/obj_crystal/decor_fog.h"
#include "objects/obj_hidden_model/model_chain.h"

#include <cmath>
#include <span>

namespace {
constexpr double kPi = 3.14159265358979;
// Both are compared strictly, so a stick resting at exactly 0.35 does nothing. kStickTurn is in
// degrees per unit of global.lag, before the player's settings scale it.
constexpr double kStickDeadZone = 0.35, kStickTurn = 5;
constexpr double kMbLeft = 1, kFaLeft = 0, kFaTop = 0;
constexpr double kGrey = 8947848, kWhite = 16777215;

// How a model of an entry is built and freed.
enum class ViewerHow : uint8_t {
    Global,    // scr_mod_x() fills global.mod_x; freed with d3d_model_destroy_2
    Returned,  // global.mod_x := scr_mod_x(1); freed with d3d_model_destroy_2
    Legacy,    // scr_mod_x() fills global.mod_x with the legacy builtins; freed with d3d_model_destroy
};

// Ties a build script to the global that holds its model. The slot is what the draw chains name
// and what FreeModel reads, so script and slot have to belong together.
struct ViewerModel {
    CompiledScriptFn build;
    int32_t slot;
    ViewerHow how = ViewerHow::Global;
};

// The spans only view the constexpr arrays below and own nothing. Rows fill the fields by
// position, so a new flag goes at the end or the true and false values in kViewer shift.
struct ViewerEntry {
    int32_t number;
    std::span<const ViewerModel> built;
    std::span<const ChainStep> drawn;
    // Also makes Room End free the instance's baked_model, which is not part of built.
    bool baked = false;         // bakes the four grass-top pieces first (the grass platform)
    bool grey = false;          // the room's background turns grey
    bool freeReversed = false;  // freed in the reverse order of building
};

// Pastes one name into both the script and the global slot, so the two cannot drift apart; how
// stays Global. A model built or freed another way is written out in braces instead.
#define SQ_VM(name) ViewerModel{cll_Script_scr_mod_##name, gv::mod_##name}
constexpr ViewerModel kBuiltSnowPlatform[] = {SQ_VM(platform_top_snow),  SQ_VM(platform_bottom_snow),
                                              SQ_VM(platform_left_snow), SQ_VM(platform_side_north_snow),
                                              SQ_VM(platform_right_snow), SQ_VM(platform_side_south_snow)};
constexpr ViewerModel kBuiltSporra[] = {SQ_VM(sporra)};
constexpr ViewerModel kBuiltSpory[] = {SQ_VM(spory)};
// The stem and leaf are the same as in the red flower's list. Only the last model differs, which
// is why both entries can share kDrawFlower.
constexpr ViewerModel kBuiltDaisy[] = {SQ_VM(flower_stem), SQ_VM(leaf),
                                       {cll_Script_scr_mod_daisy, gv::mod_daisy, ViewerHow::Returned}};
constexpr ViewerModel kBuiltRedFlower[] = {SQ_VM(flower_stem), SQ_VM(leaf),
                                           {cll_Script_scr_mod_red_flower, gv::mod_red_flower, ViewerHow::Returned}};
constexpr ViewerModel kBuiltOrbs[] = {SQ_VM(orb), SQ_VM(orb_2), SQ_VM(orb_3)};
constexpr ViewerModel kBuiltTrees[] = {SQ_VM(tree_bottom),      SQ_VM(tree_trunk),      SQ_VM(tree_stump),
                                       SQ_VM(tree_bottom_gray), SQ_VM(tree_trunk_gray), SQ_VM(tree_stump_gray)};
constexpr ViewerModel kBuiltGrassWall[] = {SQ_VM(grass_wall)};
constexpr ViewerModel kBuiltRock[] = {SQ_VM(rock)};
constexpr ViewerModel kBuiltMushrooms[] = {SQ_VM(mushroom_snow), SQ_VM(mushroom)};
constexpr ViewerModel kBuiltBlueFlower[] = {SQ_VM(blue_flower)};
constexpr ViewerModel kBuiltFallenLeaf[] = {SQ_VM(fallen_leaf)};
constexpr ViewerModel kBuiltTallGrass[] = {SQ_VM(tall_grass), SQ_VM(tall_grass_snow)};
// The baked grass top is missing here on purpose: Chain_BakeGrassTop makes it before these are
// built, and ChDrawBaked draws it.
constexpr ViewerModel kBuiltGrassPlatform[] = {SQ_VM(platform_top_dirt), SQ_VM(platform_top),        SQ_VM(platform_bottom),
                                               SQ_VM(platform_side_left), SQ_VM(platform_side_north), SQ_VM(platform_side_right),
                                               SQ_VM(platform_side_south)};
constexpr ViewerModel kBuiltMovingPlatform[] = {SQ_VM(moving_platform)};
constexpr ViewerModel kBuiltIce[] = {SQ_VM(ice), SQ_VM(ice_south), SQ_VM(ice_north), SQ_VM(ice_west), SQ_VM(ice_east)};
constexpr ViewerModel kBuiltSnowWall[] = {SQ_VM(snow_wall)};
constexpr ViewerModel kBuiltPushable[] = {SQ_VM(pushable_block)};
constexpr ViewerModel kBuiltCrystal[] = {SQ_VM(crystal)};
constexpr ViewerModel kBuiltBlackBranch[] = {SQ_VM(black_branch)};
// The teleporter is the one Legacy model: its how picks d3d_model_destroy, and its chain draws it
// with ChDrawLegacy. A change of its kind has to touch both places.
constexpr ViewerModel kBuiltTeleporter[] = {SQ_VM(teleporter_effect),
                                            {cll_Script_scr_mod_teleporter, gv::mod_teleporter, ViewerHow::Legacy}};
constexpr ViewerModel kBuiltFloatingLeaf[] = {SQ_VM(leaf_floating)};
constexpr ViewerModel kBuiltTreeBranch[] = {SQ_VM(tree_branch)};
constexpr ViewerModel kBuiltBigRock[] = {SQ_VM(big_rock)};
constexpr ViewerModel kBuiltBigLeafPlant[] = {SQ_VM(big_leaf_plant)};
constexpr ViewerModel kBuiltBush[] = {SQ_VM(bush)};
constexpr ViewerModel kBuiltBlueBerry[] = {SQ_VM(blue_berry)};
constexpr ViewerModel kBuiltPine[] = {SQ_VM(pine_tree_snow)};
constexpr ViewerModel kBuiltFireFly[] = {SQ_VM(fire_fly_1), SQ_VM(fire_fly_butt)};
constexpr ViewerModel kBuiltButterfly[] = {SQ_VM(butterfly_wing_left), SQ_VM(butterfly_wing_right), SQ_VM(butterfly)};
constexpr ViewerModel kBuiltCrumblingRock[] = {SQ_VM(crumbling_rock), SQ_VM(rock_chunk)};
constexpr ViewerModel kBuiltStick[] = {SQ_VM(stick_stub), SQ_VM(stick)};
#undef SQ_VM

// Steps run in order, and a draw uses the placement built up so far. The left and north sides
// follow the bottom with no step between, so they share its placement, while the right and south
// sides get shifts of their own. The shift comes before the 45 degree turn, so the whole platform
// turns about the origin, the point the eye looks at.
constexpr ChainStep kDrawSnowPlatform[] = {
    ChS(0.25), ChT(-2, -2, 2), ChRz(45), ChDraw(gv::mod_platform_top_snow, 4),
    ChS(0.25), ChT(-2, -2, -2), ChRz(45), ChDraw(gv::mod_platform_bottom_snow, 4), ChDraw(gv::mod_platform_left_snow, 4),
    ChDraw(gv::mod_platform_side_north_snow, 4),
    ChS(0.25), ChT(2, -2, -2), ChRz(45), ChDraw(gv::mod_platform_right_snow, 4),
    ChS(0.25), ChT(-2, 2, -2), ChRz(45), ChDraw(gv::mod_platform_side_south_snow, 4)};
// Shared by entries 1 and 17. The chain gets the viewed number through ChainPlace, and 17 selects
// spory, anything else sporra. Each entry builds only its own one of the two, so this choice has
// to agree with the built lists.
constexpr ChainStep kDrawHero[] = {ChS(0.5), ChT(0, 0, -3), ChDrawIf(gv::mod_spory, 17, gv::mod_sporra, 4)};
// Shared by entries 4 and 5: number 4 selects the daisy, otherwise the red flower is drawn. The
// leaf and stem before it are common to both.
constexpr ChainStep kDrawFlower[] = {ChS(0.25), ChT(0, 0, -0.5), ChRz(45), ChDraw(gv::mod_leaf, 4),
                                     ChS(0.25), ChT(0, 0, -3), ChDraw(gv::mod_flower_stem, 5),
                                     ChS(0.25), ChT(0, 0, 1), ChDrawIf(gv::mod_daisy, 4, gv::mod_red_flower, 4)};
// The shifts add up because no new scale step comes between the draws: the orbs stand at y -4.3,
// then 0, then 4.3. Reordering or dropping one moves those after it.
constexpr ChainStep kDrawOrbs[] = {ChS(0.7), ChT(0, -4.3, 0), ChDraw(gv::mod_orb, 4), ChT(0, 4.3, 0), ChDraw(gv::mod_orb_2, 4),
                                   ChT(0, 4.3, 0), ChDraw(gv::mod_orb_3, 4)};
// Two trees side by side, the plain one at y 3 and the gray one at y -3. Each trunk is scaled
// twice as much in z as in x and y.
constexpr ChainStep kDrawTrees[] = {
    ChS(0.25), ChT(0, 3, -3), ChDraw(gv::mod_tree_bottom, 5), ChS(0.25, 0.25, 0.5), ChT(0, 3, -1), ChDraw(gv::mod_tree_trunk, 5),
    ChS(0.25), ChT(0, 3, 3), ChDraw(gv::mod_tree_stump, 6), ChS(0.25), ChT(0, -3, -3), ChDraw(gv::mod_tree_bottom_gray, 5),
    ChS(0.25, 0.25, 0.5), ChT(0, -3, -1), ChDraw(gv::mod_tree_trunk_gray, 5), ChS(0.25), ChT(0, -3, 3),
    ChDraw(gv::mod_tree_stump_gray, 6)};
constexpr ChainStep kDrawGrassWall[] = {ChS(0.12), ChT(0, 0, -3.84), ChRz(90), ChDraw(gv::mod_grass_wall, 4)};
constexpr ChainStep kDrawRock[] = {ChS(0.3), ChDraw(gv::mod_rock, 4)};
constexpr ChainStep kDrawMushrooms[] = {ChSetT(0, 3.1, -2), ChDraw(gv::mod_mushroom, 4), ChSetT(0, -3.1, -2),
                                        ChDraw(gv::mod_mushroom_snow, 4)};
// Culling is switched off so that faces turned away from the eye show too, and the last step
// switches it on again. Draw state outlives the chain, so each chain that turns culling off has to
// end by restoring it.
constexpr ChainStep kDrawBlueFlower[] = {ChS(0.5), ChCull(false), ChDraw(gv::mod_blue_flower, 4), ChCull(true)};
constexpr ChainStep kDrawFallenLeaf[] = {ChS(0.5), ChRy(-90), ChT(0, 0, -2), ChCull(false), ChDraw(gv::mod_fallen_leaf, 4),
                                         ChCull(true)};
constexpr ChainStep kDrawTallGrass[] = {ChCull(false), ChS(0.3), ChT(0, 3, -1), ChDraw(gv::mod_tall_grass, 4),
                                        ChS(0.3), ChT(0, -3, -1), ChDraw(gv::mod_tall_grass_snow, 4), ChCull(true)};
// The baked grass and the dirt top use the same placement; the third piece, platform_top, has its
// own scale and lies a little higher, at 2.25 instead of 2.
constexpr ChainStep kDrawGrassPlatform[] = {
    ChS(0.25), ChT(-2, -2, 2), ChRz(45), ChDrawBaked(4),
    ChS(0.25), ChT(-2, -2, 2), ChRz(45), ChDraw(gv::mod_platform_top_dirt, 5),
    ChS(3.5, 3.5, 0.25), ChT(-1.75, -1.75, 2.25), ChRz(45), ChDraw(gv::mod_platform_top, 6),
    ChS(0.25), ChT(-2, -2, -2), ChRz(45), ChDraw(gv::mod_platform_bottom, 4), ChDraw(gv::mod_platform_side_left, 4),
    ChDraw(gv::mod_platform_side_north, 4),
    ChS(0.25), ChT(2, -2, -2), ChRz(45), ChDraw(gv::mod_platform_side_right, 4),
    ChS(0.25), ChT(-2, 2, -2), ChRz(45), ChDraw(gv::mod_platform_side_south, 4)};
constexpr ChainStep kDrawMovingPlatform[] = {ChS(0.3), ChT(-2.5, -2.5, -2.5), ChRz(45), ChDraw(gv::mod_moving_platform, 4)};
constexpr ChainStep kDrawIce[] = {ChS(0.3), ChT(-2.5, -2.5, -2.5), ChRz(45), ChDraw(gv::mod_ice, 4), ChDraw(gv::mod_ice_south, 6),
                                  ChDraw(gv::mod_ice_north, 6), ChDraw(gv::mod_ice_west, 6), ChDraw(gv::mod_ice_east, 5)};
constexpr ChainStep kDrawSnowWall[] = {ChS(0.2), ChT(0, 0, -1.5), ChRz(45), ChDraw(gv::mod_snow_wall, 4)};
constexpr ChainStep kDrawPushable[] = {ChS(0.3), ChT(0, 0, -2.5), ChRz(45), ChDraw(gv::mod_pushable_block, 4)};
constexpr ChainStep kDrawCrystal[] = {ChS(0.5), ChT(0, 0, -4), ChDraw(gv::mod_crystal, 4)};
constexpr ChainStep kDrawBlackBranch[] = {ChS(0.225), ChT(0, 0, -4.05), ChDraw(gv::mod_black_branch, 4)};
// The half alpha is set before both models, the colour only before the legacy one. Both are put
// back at the end, or they would carry over into whatever is drawn next with the current colour
// and alpha.
constexpr ChainStep kDrawTeleporter[] = {ChAlpha(0.5), ChS(0.25), ChDraw(gv::mod_teleporter_effect, 4), ChColour(14236572),
                                         ChDrawLegacy(gv::mod_teleporter), ChColour(kWhite), ChAlpha(1)};
constexpr ChainStep kDrawFloatingLeaf[] = {ChS(0.4), ChRx(30), ChT(0, 0, 3.5), ChRz(90), ChDraw(gv::mod_leaf_floating, 4)};
constexpr ChainStep kDrawTreeBranch[] = {ChS(0.18), ChRy(70), ChT(0, 0, -4.5), ChDraw(gv::mod_tree_branch, 4)};
constexpr ChainStep kDrawBigRock[] = {ChS(0.3), ChT(0, 0, -1.5), ChRz(90), ChDraw(gv::mod_big_rock, 4)};
constexpr ChainStep kDrawBigLeafPlant[] = {ChCull(false), ChS(0.3), ChT(-3, 0, -3), ChRz(135), ChDraw(gv::mod_big_leaf_plant, 4),
                                           ChCull(true)};
constexpr ChainStep kDrawBush[] = {ChS(0.8), ChT(0, 0, -3), ChDraw(gv::mod_bush, 4)};
constexpr ChainStep kDrawBlueBerry[] = {ChI(), ChDraw(gv::mod_blue_berry, 4)};
constexpr ChainStep kDrawPine[] = {ChCull(false), ChS(0.25), ChT(0, 0, -2.91667), ChRy(30), ChDraw(gv::mod_pine_tree_snow, 4),
                                   ChCull(true)};
// Culling goes off only after fire_fly_butt is drawn, so just fire_fly_1 is drawn with its back
// faces.
constexpr ChainStep kDrawFireFly[] = {ChS(0.7), ChT(-2, 0, 0), ChRz(45), ChDraw(gv::mod_fire_fly_butt, 4), ChCull(false),
                                      ChDraw(gv::mod_fire_fly_1, 4), ChCull(true)};
constexpr ChainStep kDrawButterfly[] = {ChS(0.15), ChRy(90), ChCull(false), ChDraw(gv::mod_butterfly_wing_left, 4),
                                        ChDraw(gv::mod_butterfly_wing_right, 4), ChDraw(gv::mod_butterfly, 4), ChCull(true)};
constexpr ChainStep kDrawCrumblingRock[] = {ChS(0.25), ChT(-3, -3, -2.5), ChRz(45), ChDraw(gv::mod_crumbling_rock, 4),
                                            ChS(0.25), ChT(0, -6, 0.5), ChDraw(gv::mod_rock_chunk, 4)};
// The order of shifts and turns matters: the first shift is carried round by the two rotations,
// while the drop of 4.5 comes after them and stays straight down.
constexpr ChainStep kDrawStick[] = {ChS(0.5), ChT(0, -0.75, 0), ChRy(80), ChRz(245), ChT(0, 0, -4.5), ChDraw(gv::mod_stick, 4),
                                    ChS(0.5), ChT(4.5, 0, 0), ChRy(80), ChRz(245), ChT(0, 0, -4.5), ChDraw(gv::mod_stick_stub, 4)};

// The numbers have gaps, such as 2, 3 and 8, and those show no model. Each number must appear
// once, since ViewerFind stops at the first match and a later duplicate would never be reached.
// Numbers 4 and 17 are also written inside the shared chains, so renumbering those rows means
// changing the chains too.
constexpr ViewerEntry kViewer[] = {
    {0, kBuiltSnowPlatform, kDrawSnowPlatform},
    {1, kBuiltSporra, kDrawHero},
    {4, kBuiltDaisy, kDrawFlower},
    {5, kBuiltRedFlower, kDrawFlower},
    {6, kBuiltOrbs, kDrawOrbs},
    {7, kBuiltTrees, kDrawTrees},
    {10, kBuiltGrassWall, kDrawGrassWall},
    {12, kBuiltRock, kDrawRock},
    {13, kBuiltMushrooms, kDrawMushrooms},
    {14, kBuiltBlueFlower, kDrawBlueFlower},
    {15, kBuiltFallenLeaf, kDrawFallenLeaf},
    {16, kBuiltTallGrass, kDrawTallGrass},
    {17, kBuiltSpory, kDrawHero},
    {18, kBuiltGrassPlatform, kDrawGrassPlatform, true},
    {19, kBuiltMovingPlatform, kDrawMovingPlatform},
    {21, kBuiltIce, kDrawIce},
    {23, kBuiltSnowWall, kDrawSnowWall},
    {25, kBuiltPushable, kDrawPushable},
    {27, kBuiltCrystal, kDrawCrystal},
    {28, kBuiltBlackBranch, kDrawBlackBranch},
    {29, kBuiltTeleporter, kDrawTeleporter},
    {30, kBuiltFloatingLeaf, kDrawFloatingLeaf},
    {31, kBuiltTreeBranch, kDrawTreeBranch},
    {32, kBuiltBigRock, kDrawBigRock},
    {33, kBuiltBigLeafPlant, kDrawBigLeafPlant},
    {34, kBuiltBush, kDrawBush},
    {36, kBuiltBlueBerry, kDrawBlueBerry},
    {37, kBuiltPine, kDrawPine},
    {38, kBuiltFireFly, kDrawFireFly, false, true},
    {39, kBuiltButterfly, kDrawButterfly, false, true},
    {41, kBuiltCrumblingRock, kDrawCrumblingRock},
    {42, kBuiltStick, kDrawStick, false, false, true},
};
// Checks only how many rows there are, not that the numbers differ; adding an entry means raising
// the 32 here.
static_assert(std::size(kViewer) == 32, "the viewer has an entry for each of the 32 model numbers");

// The entry of global.viewed_model (truncated toward zero), or null.
const ViewerEntry* ViewerFind()
{
    // 4.9 finds entry 4, and -0.5 finds entry 0, because it truncates to a negative zero that
    // compares equal to 0.
    const double whole = std::trunc(rvalue_real(Game_Global(gv::viewed_model)));
    for (const ViewerEntry& e : kViewer)
        if (whole == e.number)
            return &e;
    // Callers treat null as nothing to build, free or draw; the camera and the hint go on working
    // without an entry.
    return nullptr;
}

// Reads element 0 of a global that holds an array, as the camera settings do; the slot must name
// such an array.
double Setting0(int32_t slot) { return rvalue_real(rvalue_array_ref(Game_Global(slot), 0)); }

// The eye from camera_direction: on a circle of radius cam_distance at height 0.3 cam_distance.
void PlaceEye(QXObjectBase* self)
{
    // At direction 180 and distance 15 the eye is at x 15, y about 0, z 4.5; at 90 it is at x
    // about 0, y 15. The radius is the horizontal distance, so the straight line to the origin is
    // longer, about 15.66.
    const double a = Game_InstanceReal(self, iv::camera_direction) * kPi / 180, r = Game_InstanceReal(self, iv::cam_distance);
    Game_SetInstanceReal(self, iv::cam_x, -std::cos(a) * r);
    Game_SetInstanceReal(self, iv::cam_y, std::sin(a) * r);
    Game_SetInstanceReal(self, iv::cam_z, 0.3 * r);
}

// Reads pointer device 0, the same one whose button Step checks. Create and Step both take x from
// here, so their difference is in GUI units and can be divided by global.width.
double MouseGuiX(QXObjectBase* self, QXObjectBase* other)
{
    GameValue device(0.0);
    return Game_ScriptReal(cll_Script_device_mouse_x_to_gui_2, self, other, {device.p()});
}

// Builds one model of an entry.
void BuildModel(QXObjectBase* self, QXObjectBase* other, const ViewerModel& m)
{
    // Global and Legacy scripts store the model in the slot themselves, so they are built alike
    // and differ only when freed.
    if (m.how != ViewerHow::Returned) {
        Game_Script(m.build, self, other);
        return;
    }
    // The script is called directly because its result is needed, with a single argument of 1.
    GameValue alpha(1.0), model;
    RValue* args[1] = {alpha.p()};
    m.build(self, other, model.p(), 1, args);
    // Drawing and freeing look only at the global, so the returned model has to be stored there.
    rvalue_assign(Game_Global(m.slot), model.p());
}

// Passes whatever the slot holds at this moment and leaves the slot as it is, so the model must
// not be drawn or freed again until a build has refilled it.
void FreeModel(QXObjectBase* self, QXObjectBase* other, const ViewerModel& m)
{
    if (m.how == ViewerHow::Legacy)
        Game_CallDiscard(bf::d3d_model_destroy, self, other, {Game_Global(m.slot)});
    else
        Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Global(m.slot)});
}

// The hint for the input in use: gamepad, keys and mouse, or touch; none otherwise.
int32_t HintText()
{
    // A gamepad wins over the other inputs, whatever the touch and key globals say.
    if (Game_Greater(Game_GlobalReal(gv::gamepad_mode), 0.5))
        return gv::str_model_viewer_cons_gamepad;
    const double touch = Game_GlobalReal(gv::has_touch), shown = Game_GlobalReal(gv::show_touch);
    // Key navigation, or either touch global at 0.5 or below, selects the keyboard text.
    if (std::trunc(Game_GlobalReal(gv::key_nav)) > 0 || !Game_Greater(touch, 0.5) || !Game_Greater(shown, 0.5))
        return gv::str_model_viewer_cons_keyboard;
    // This test truncates where the one above compares with 0.5, so a touch value of 0.7 gets past
    // the first test, becomes 0 here and ends with no hint.
    if (std::trunc(touch) > 0 && std::trunc(shown) > 0)
        return gv::str_model_viewer_cons_touch;
    return -1;
}
}  // namespace

// Create: the eye behind the model at 180 degrees, 15 away; the far plane; the mouse's x.
void cll_Object_obj_model_viewer_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Create_0", 0);
    // Direction and distance have to be set before PlaceEye, which reads both.
    Game_SetInstanceReal(self, iv::camera_direction, 180);
    Game_SetInstanceReal(self, iv::cam_distance, 15);
    PlaceEye(self);
    Game_SetInstanceReal(self, iv::draw_distance, 100);
    // Gives Step a starting point even when the button is already held and no press is reported:
    // the first drag is then measured from here.
    Game_SetInstanceReal(self, iv::my_old_mouse_x, MouseGuiX(self, other));
}

// Step: every gamepad's sticks beyond 0.35 turn 5 lag degrees (right lowers the angle), a held
// mouse or finger turns a full turn per GUI width dragged; then the eye follows.
void cll_Object_obj_model_viewer_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Step_0", 0);
    // Carries more than a sign: a negative product reverses the turning, its size scales it, and 0
    // stops both sticks and dragging.
    const double sign = Setting0(gv::cam_invert) * Setting0(gv::cam_manual_speed);
    // Lag scales the stick turn because it is applied every step; with lag 2 and settings of 1 it
    // is 10 degrees. Dragging needs no such factor, as it follows the distance moved.
    const double turn = kStickTurn * Game_GlobalReal(gv::lag) * sign;
    // Turns of several gamepads add up: two pushed right at lag 1 and settings of 1 give 10
    // degrees in a step.
    for (int32_t i = 0; Game_Less(i, Game_GlobalReal(gv::gamepad_devices)); ++i) {
        GameValue slot{double(i)}, lh, rh;
        // The axis numbers are looked up per device, as they may differ from one gamepad to the
        // next.
        rvalue_assign(lh.p(), rvalue_array_ref(Game_Global(gv::gp_axislh_2), i));
        rvalue_assign(rh.p(), rvalue_array_ref(Game_Global(gv::gp_axisrh_2), i));
        const double h = Game_ScriptReal(cll_Script_gamepad_axis_value_2, self, other, {slot.p(), lh.p()});
        const double r = Game_ScriptReal(cll_Script_gamepad_axis_value_2, self, other, {slot.p(), rh.p()});
        // Read again for each gamepad, so that a turn made by the previous one is kept.
        const double dir = Game_InstanceReal(self, iv::camera_direction);
        // Two sticks pushed right on one gamepad still turn once, and if they point opposite ways,
        // right wins. How far a stick is pushed beyond the dead zone makes no difference.
        if (Game_Greater(h, kStickDeadZone) || Game_Greater(r, kStickDeadZone))
            Game_SetInstanceReal(self, iv::camera_direction, dir - turn);
        else if (Game_Less(h, -kStickDeadZone) || Game_Less(r, -kStickDeadZone))
            Game_SetInstanceReal(self, iv::camera_direction, dir + turn);
    }
    const double x = MouseGuiX(self, other);
    // A new press restarts the drag at its own position; otherwise a finger put down elsewhere
    // would swing the camera by the gap since the last drag.
    if (Game_CallNumbers(bf::device_mouse_check_button_pressed, self, other, {0, kMbLeft}) > 0.5)
        Game_SetInstanceReal(self, iv::my_old_mouse_x, x);
    if (Game_CallNumbers(bf::device_mouse_check_button, self, other, {0, kMbLeft}) > 0.5) {
        const double dx = x - Game_InstanceReal(self, iv::my_old_mouse_x);
        // With a width of 1000 and settings of 1, dragging 250 to the right takes 90 degrees off.
        // The direction is read afresh, so the stick turns above are kept.
        Game_SetInstanceReal(self, iv::camera_direction,
                 Game_InstanceReal(self, iv::camera_direction) - dx / Game_GlobalReal(gv::width) * 360 * sign);
        // Moves the reference along, so the next step counts only the new movement and not the
        // whole drag again.
        Game_SetInstanceReal(self, iv::my_old_mouse_x, x);
    }
    // Runs User Event 0 after all turning is done, so the wrap and the eye's position include both
    // sticks and drag.
    Game_NativeReal(bn::event_user, self, other, {0});
}

// User Event 0: one wrap of the angle into 0..360 (0 and 360 stay), and the eye placed.
void cll_Object_obj_model_viewer_Other_10(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Other_10", 0);
    const double dir = Game_InstanceReal(self, iv::camera_direction);
    // 370 becomes 10 and -5 becomes 355. Only one turn is taken off per call, so 730 becomes 370
    // and needs a second call; the eye is the same either way, since sine and cosine repeat every
    // 360 degrees.
    if (Game_Greater(dir, 360))
        Game_SetInstanceReal(self, iv::camera_direction, dir - 360);
    else if (Game_Less(dir, 0))
        Game_SetInstanceReal(self, iv::camera_direction, dir + 360);
    PlaceEye(self);
}

// Room Start: the eye placed, the cursor shown, the in-game controls live, the entry's models built.
void cll_Object_obj_model_viewer_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Other_4", 0);
    Game_NativeReal(bn::event_user, self, other, {0});
    GameValue on(1.0);
    Game_Script(cll_Script_window_set_show_cursor, self, other, {on.p()});
    Game_With(kObjInGameInput, self, other, [](QXObjectBase* input, QXObjectBase*) { Game_SetInstanceReal(input, iv::disabled, 0); });
    // Looked up after the cursor and controls are set, so a number without an entry still leaves a
    // room the player can use.
    const ViewerEntry* e = ViewerFind();
    if (!e)
        return;
    if (e->grey)
        Game_SetBuiltinReal(self, bv::background_colour, kGrey);
    if (e->baked)
        Chain_BakeGrassTop(self, other);
    for (const ViewerModel& m : e->built)
        BuildModel(self, other, m);
}

// Room End: the models of the entry global.viewed_model names now freed.
void cll_Object_obj_model_viewer_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Other_5", 0);
    // The entry is looked up again, not remembered from Room Start, so global.viewed_model must
    // stay the same in between for the models built to be the ones freed.
    const ViewerEntry* e = ViewerFind();
    if (!e)
        return;
    if (e->baked)
        Game_Script(cll_Script_d3d_model_destroy_2, self, other, {Game_Instance(self, iv::baked_model)});
    const size_t n = e->built.size();
    // With two models and freeReversed, i = 0 frees index 1 and i = 1 frees index 0. An empty list
    // never enters the loop, so n - 1 cannot wrap round.
    for (size_t i = 0; i < n; ++i)
        FreeModel(self, other, e->built[e->freeReversed ? n - 1 - i : i]);
}

// Draw: the perspective from the eye, fog off, the entry's models, then the hint over them.
void cll_Object_obj_model_viewer_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_model_viewer_Draw_0", 0);
    // Looks from the eye at the origin with z up. The angle is 45 degrees plus 3.5 per unit of
    // global.fov, so 10 gives 80. The near plane is at 7 and the eye about 15.66 away, which
    // leaves roughly 8.6 units in front of the origin before a model is cut off.
    Game_CallNumbers(bf::d3d_set_projection_ext, self, other,
                     {Game_InstanceReal(self, iv::cam_x), Game_InstanceReal(self, iv::cam_y), Game_InstanceReal(self, iv::cam_z), 0, 0, 0, 0, 0, 1,
                      45 + 3.5 * Game_GlobalReal(gv::fov), Game_GlobalReal(gv::ratio), 7, Game_InstanceReal(self, iv::draw_distance)});
    Decor_FogEnabled(self, other, 0, 0);
    if (const ViewerEntry* e = ViewerFind()) {
        ChainPlace place;
        // The chain gets the number as stored, while ViewerFind matched its truncated value; the
        // two agree as long as viewed_model is whole.
        place.number = rvalue_real(Game_Global(gv::viewed_model));
        Chain_Run(self, other, e->drawn, place);
    }
    // The chain leaves its last scale, shift and turn in place, and without this reset they would
    // distort the hint.
    Game_CallDiscard(bf::d3d_transform_set_identity, self, other);
    // With depth testing off, the text cannot be hidden behind a model drawn before it.
    Game_CallNumbers(bf::d3d_set_hidden, self, other, {0});
    Game_CallNumbers(bf::d3d_set_projection_ortho, self, other, {0, 0, Game_GlobalReal(gv::width), Game_GlobalReal(gv::height), 0});
    Game_NativeReal(bn::draw_set_valign, self, other, {kFaTop});
    Game_NativeReal(bn::draw_set_halign, self, other, {kFaLeft});
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    const int32_t hint = HintText();
    // Nothing but the hint is left to draw at this point, so returning early skips no other work.
    if (hint < 0)
        return;
    const double s = Game_GlobalReal(gv::s);
    // Position and size grow together with global.s: at 2 the text starts at (80, 50) in double
    // size.
    GameValue x(40 * s), y(25 * s), sx(s), sy(s), angle(0.0), white(kWhite), alpha(1.0);
    Game_CallDiscard(bf::draw_text_transformed_colour, self, other,
                     {x.p(), y.p(), Game_Global(hint), sx.p(), sy.p(), angle.p(), white.p(), white.p(), white.p(), white.p(),
                      alpha.p()});
}
