// game/objects/obj_crystal/static_decor.cpp: the fixed scenery of the levels: crystals, black
// and tree branches, big leaf plants, bushes, vines, blue berries, snowy pines and big rocks. Each
// bakes its place, turn, tilt and size into one world matrix at room start (after the room's
// creation code has set them; later changes are not drawn) and draws one model of the room's
// model set with it. All but the tree branch and the big leaf plant draw only in the views whose
// camera sees them (my_visible). The crystal is translucent: it draws with alpha blending and,
// at night in the fog, under fog preset 4, and switches the level's fog on again after it.
#include "objects/obj_crystal/decor_fog.h"

namespace {
// The z scale of a member's matrix: image_xscale, 1.3 image_xscale (the pine), or 1 (the vine).
enum class DecorHeight { XScale, Pine, Unit };

struct DecorRow {
    bool tilt;          // has a tilt, turned by -tilt about the model's y axis
    bool flags;         // keeps my_visible per view
    bool randomLook;    // the blue berry's random turn and size
    DecorHeight height;
    bool twoSided;      // drawn with back-face culling off, then on
    int32_t model;      // global model slot (the vine chooses its own)
    bool crystal;       // alpha blending, and the night fog preset 4
};

enum DecorMember { kCrystal, kBlackBranch, kTreeBranch, kBigLeafPlant, kBush, kVine, kBlueBerry, kPineTreeSnow, kBigRock };

constexpr DecorRow kDecor[] = {
    {true, true, false, DecorHeight::XScale, false, gv::mod_crystal, true},
    {true, true, false, DecorHeight::XScale, false, gv::mod_black_branch, false},
    {true, false, false, DecorHeight::XScale, false, gv::mod_tree_branch, false},
    {true, false, false, DecorHeight::XScale, true, gv::mod_big_leaf_plant, false},
    {true, true, false, DecorHeight::XScale, false, gv::mod_bush, false},
    {false, true, false, DecorHeight::Unit, true, -1, false},
    {false, true, true, DecorHeight::XScale, false, gv::mod_blue_berry, false},
    {true, true, false, DecorHeight::Pine, false, gv::mod_pine_tree_snow, false},
    {false, true, false, DecorHeight::XScale, false, gv::mod_big_rock, false},
};

void DecorCreate(QXObjectBase* self, QXObjectBase* other, DecorMember m)
{
    const DecorRow& row = kDecor[m];
    Game_SetInstanceReal(self, iv::z, 0);
    if (row.tilt)
        Game_SetInstanceReal(self, iv::tilt, 0);
    if (row.randomLook) {
        Game_SetBuiltinReal(self, bv::image_angle, Game_NativeReal(bn::random, self, other, {360}));
        Game_SetBuiltinReal(self, bv::image_xscale, Game_NativeReal(bn::random, self, other, {0.35}) + 1.35);
        Game_SetBuiltinReal(self, bv::image_yscale, Game_BuiltinReal(self, bv::image_xscale));
    }
    if (row.flags)
        Level_ShowInViews(self);
}

void DecorRoomStart(QXObjectBase* self, QXObjectBase* other, DecorMember m)
{
    const DecorRow& row = kDecor[m];
    const bool unit = row.height == DecorHeight::Unit;
    const double sx = unit ? 1 : Game_BuiltinReal(self, bv::image_xscale), sy = unit ? 1 : Game_BuiltinReal(self, bv::image_yscale);
    const double sz = unit ? 1 : row.height == DecorHeight::Pine ? 1.3 * sx : sx;
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z), 0,
                       row.tilt ? -Game_InstanceReal(self, iv::tilt) : 0, Game_BuiltinReal(self, bv::image_angle), sx, sy, sz});
}

// The vine's variant by image_xscale: at least 3 the long strip, at least 2 the middle strip,
// else the short list.
void VineModel(QXObjectBase* self, int32_t& model, double& kind)
{
    const double s = Game_BuiltinReal(self, bv::image_xscale);
    if (Game_AtLeast(s, 3))
        model = gv::mod_vine_1, kind = 5;
    else if (Game_AtLeast(s, 2))
        model = gv::mod_vine_3, kind = 5;
    else
        model = gv::mod_vine_2, kind = 4;
}

void DecorDraw(QXObjectBase* self, QXObjectBase* other, DecorMember m)
{
    const DecorRow& row = kDecor[m];
    if (row.flags && !Level_Shown(self))
        return;
    int32_t model = row.model;
    double kind = 4;
    if (m == kVine)
        VineModel(self, model, kind);
    const bool fog = row.crystal && Decor_NightFog();
    if (fog)
        Decor_FogPreset4(self, other);
    if (row.crystal)
        Decor_AllowAlpha(self, other, true);
    if (row.twoSided)
        Decor_Culling(self, other, false);
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    Level_Draw(self, other, Game_Global(model), kind);
    if (row.twoSided)
        Decor_Culling(self, other, true);
    if (row.crystal) {
        Decor_AllowAlpha(self, other, false);
        if (Decor_NightFog())
            Game_Script(cll_Script_scr_fog_setup, self, other);
    }
}
}  // namespace

// The three events of each member: Create, Room Start (Other_4) and Draw.
#define SQ_DECOR_EVENTS(object, member)                                                                   \
    void cll_Object_##object##_Create_0(QXObjectBase* self, QXObjectBase* other)                          \
    {                                                                                                     \
        ScopedStackFrame frame("cll_Object_" #object "_Create_0", 0);                                     \
        DecorCreate(self, other, member);                                                                 \
    }                                                                                                     \
    void cll_Object_##object##_Other_4(QXObjectBase* self, QXObjectBase* other)                           \
    {                                                                                                     \
        ScopedStackFrame frame("cll_Object_" #object "_Other_4", 0);                                      \
        DecorRoomStart(self, other, member);                                                              \
    }                                                                                                     \
    void cll_Object_##object##_Draw_0(QXObjectBase* self, QXObjectBase* other)                            \
    {                                                                                                     \
        ScopedStackFrame frame("cll_Object_" #object "_Draw_0", 0);                                       \
        DecorDraw(self, other, member);                                                                   \
    }

SQ_DECOR_EVENTS(obj_crystal, kCrystal)
SQ_DECOR_EVENTS(obj_black_branch, kBlackBranch)
SQ_DECOR_EVENTS(obj_tree_branch, kTreeBranch)
SQ_DECOR_EVENTS(obj_big_leaf_plant, kBigLeafPlant)
SQ_DECOR_EVENTS(obj_bush, kBush)
SQ_DECOR_EVENTS(obj_vine, kVine)
SQ_DECOR_EVENTS(obj_blue_berry, kBlueBerry)
SQ_DECOR_EVENTS(obj_pine_tree_snow, kPineTreeSnow)
SQ_DECOR_EVENTS(obj_big_rock, kBigRock)

#undef SQ_DECOR_EVENTS
