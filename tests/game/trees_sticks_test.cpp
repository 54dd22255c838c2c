// tests/game/trees_sticks_test.cpp: big trees and sticks in the hero test room: their settling on
// the highest support (and how many times they rebuild their matrices on the way), the tree's
// three pieces stretched over its height and its cut top shown only to a camera above it, the
// stick's stubs and thickness, and the orbs a stick lifts.
#include "hero_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "object/event.h"
#include "object/game_object.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// A free part of the room, away from the fixture's solids.
constexpr double kColumnX = 1600, kColumnY = 1500;
constexpr int32_t kSpriteCard = 8;  // a 64 x 64 sprite that some rooms give their trees

int g_treeUserEvents = 0;
void TreesCountingUserEvent(QXObjectBase* self, QXObjectBase* other)
{
    ++g_treeUserEvents;
    cll_Object_obj_big_tree_Other_10(self, other);
}
const CompiledCodeEntry kTreesCountingEntry = {"cll_Object_obj_big_tree_Other_10", TreesCountingUserEvent, nullptr};

class TreesSticksTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        CEvent* user = Object_Get(kObjBigTree)->FindEvent(EV_OTHER, 10);
        ASSERT_TRUE(user && user->code);
        user->code->compiled = &kTreesCountingEntry;
        g_treeUserEvents = 0;
    }
    CInstance* Make(int32_t object, double x, double y)
    {
        const double id = Game_NativeReal(bn::instance_create, hero, hero, {x, y, double(object)});
        CInstance* i = Instance(int32_t(id));
        if (object == kObjPlatform || object == kObjStick)  // as at room start
            PerformEventOnInstance(i, i, EV_OTHER, 4);
        return i;
    }
    // Platforms of these tops under the spot, the with order visiting them in the order given.
    std::vector<CInstance*> Platforms(const std::vector<double>& tops)
    {
        std::vector<CInstance*> made;
        for (size_t i = 0; i < tops.size(); ++i)
            made.push_back(Make(kObjPlatform, kColumnX - 4, kColumnY - 4));
        size_t k = 0;
        Game_With(kObjPlatform, hero, hero, [&](QXObjectBase* s, QXObjectBase*) {
            for (CInstance* p : made)
                if (p == s && k < tops.size()) {
                    Game_SetInstanceReal(p, iv::z, 0);
                    Game_SetInstanceReal(p, iv::z2, tops[k++]);
                }
        });
        return made;
    }
    static void Destroy(const std::vector<CInstance*>& made)
    {
        for (CInstance* i : made)
            Game_NativeDiscard(bn::instance_destroy, i, i);
    }
    static void Alarm(CInstance* i) { PerformEventOnInstance(i, i, EV_ALARM, 0); }
    static void UserEvent(CInstance* i) { PerformEventOnInstance(i, i, EV_OTHER, 10); }
    static double Z(CInstance* i) { return Game_InstanceReal(i, iv::z); }
    static double M(CInstance* i, int32_t slot, int k) { return rvalue_real(rvalue_array_ref(Game_Instance(i, slot), k)); }
    // Entry k of matrix `which` of the stick's stub array.
    static double Stub(CInstance* i, int which, int k)
    {
        return rvalue_real(rvalue_array_ref(rvalue_array_ref(Game_Instance(i, iv::my_matrix_stub), which), k));
    }
};

// A tree settles on the highest platform top above its z, rebuilding its matrices once per raise;
// a top of 0 does not count for a tree, but does for a stick, which starts half a unit lower.
TEST_F(TreesSticksTest, TreesAndSticksSettle)
{
    const struct {
        const char* what;
        std::vector<double> tops;
        bool keep;  // z_override
        double treeZ;
        int raises;
        double stickZ;
    } kCases[] = {
        {"nothing under it", {}, false, 0, 0, -0.5},
        {"a top of 0", {0}, false, 0, 0, 0},
        {"16, 48, 32", {16, 48, 32}, false, 48, 2, 48},
        {"48, 16, 32", {48, 16, 32}, false, 48, 1, 48},
        {"z_override", {16, 48}, true, 0, 0, -0.5},
    };
    for (const auto& c : kCases) {
        std::vector<CInstance*> made = Platforms(c.tops);
        CInstance* tree = Make(kObjBigTree, kColumnX, kColumnY);
        CInstance* stick = Make(kObjStick, kColumnX, kColumnY);
        Game_SetBuiltinReal(tree, bv::x, kColumnX + 400);  // the stick must not land on it
        UserEvent(tree);
        Game_SetBuiltinReal(tree, bv::x, kColumnX);
        Game_SetInstanceReal(tree, iv::z_override, c.keep ? 1 : 0);
        Game_SetInstanceReal(stick, iv::z_override, c.keep ? 1 : 0);
        const double bottomZ = M(tree, iv::my_matrix_bottom, 14);
        g_treeUserEvents = 0;
        Alarm(tree);
        EXPECT_EQ(Z(tree), c.treeZ) << c.what;
        EXPECT_EQ(g_treeUserEvents, c.raises) << c.what;
        if (c.raises == 0) {
            EXPECT_EQ(M(tree, iv::my_matrix_bottom, 14), bottomZ) << c.what;
        }
        Game_SetBuiltinReal(tree, bv::x, kColumnX + 400);
        Alarm(stick);
        EXPECT_EQ(Z(stick), c.stickZ) << c.what;
        made.push_back(tree);
        made.push_back(stick);
        Destroy(made);
    }

    // A stick on a platform of top 16 and a tree at 16, 32 high, ends on the tree's top; an ice
    // block counts as well.
    std::vector<CInstance*> made = Platforms({16});
    CInstance* tree = Make(kObjBigTree, kColumnX - 4, kColumnY - 4);
    Game_SetInstanceReal(tree, iv::z, 16);
    CInstance* stick = Make(kObjStick, kColumnX, kColumnY);
    Alarm(stick);
    EXPECT_EQ(Z(stick), 48);
    CInstance* ice = Make(kObjIce, kColumnX - 4, kColumnY - 4);
    Game_SetInstanceReal(ice, iv::z, 0);
    Game_SetInstanceReal(ice, iv::z2, 60);
    CInstance* onIce = Make(kObjStick, kColumnX, kColumnY);
    Alarm(onIce);
    EXPECT_EQ(Z(onIce), 60);
}

// The tree's pieces: the root on z, the trunk stretched from z + 8 to the top, the disc on the
// top; the width and depth those of its sprite (16 across at unit scale) at its scale.
TEST_F(TreesSticksTest, TreePiecesStretchOverItsHeight)
{
    CInstance* tree = Make(kObjBigTree, kColumnX, kColumnY);
    Game_SetBuiltinReal(tree, bv::direction, 0);
    Game_SetInstanceReal(tree, iv::z, 10);
    const struct {
        double height, trunkScale;
        double sprite, xs, ys, across, deep;
    } kCases[] = {
        {32, 3, -1, 1, 1, 1, 1},  {500, 61.5, -1, 1, 1, 1, 1}, {8, 0, -1, 1, 1, 1, 1},
        {32, 3, -1, 2, 3, 2, 3},  {60, 6.5, kSpriteCard, 0.5, 0.25, 2, 1},
    };
    for (const auto& c : kCases) {
        if (c.sprite >= 0)
            Game_SetBuiltinReal(tree, bv::sprite_index, c.sprite);
        Game_SetBuiltinReal(tree, bv::image_xscale, c.xs);
        Game_SetBuiltinReal(tree, bv::image_yscale, c.ys);
        Game_SetInstanceReal(tree, gv::height, c.height);
        UserEvent(tree);
        EXPECT_FLOAT_EQ(M(tree, iv::my_matrix_bottom, 14), 10) << c.height;
        EXPECT_FLOAT_EQ(M(tree, iv::my_matrix_bottom, 10), 1) << c.height;
        EXPECT_FLOAT_EQ(M(tree, iv::my_matrix_trunk, 14), 18) << c.height;
        EXPECT_FLOAT_EQ(M(tree, iv::my_matrix_trunk, 10), c.trunkScale) << c.height;
        EXPECT_FLOAT_EQ(M(tree, iv::my_matrix_top, 14), 10 + c.height) << c.height;
        for (int32_t slot : {iv::my_matrix_bottom, iv::my_matrix_trunk, iv::my_matrix_top}) {
            EXPECT_FLOAT_EQ(M(tree, slot, 0), c.across) << c.height;
            EXPECT_FLOAT_EQ(M(tree, slot, 5), c.deep) << c.height;
            EXPECT_FLOAT_EQ(M(tree, slot, 12), kColumnX) << c.height;
        }
    }
}

// A tree's solid is the square its trunk is drawn in: centred on its place (the trunk's
// translation), 16 x image_xscale across and 16 x image_yscale deep, so that the hero stands on the
// top it sees. A tree given the 64 x 64 sprite (2-8's small wide trees) is centred there as well.
TEST_F(TreesSticksTest, SolidIsCentredUnderTheDrawnTrunk)
{
    const struct {
        double x, y, xs, ys, sprite;
    } kCases[] = {{kColumnX, kColumnY, 1, 1, -1},
                  {kColumnX + 8, kColumnY + 24, 2, 3, -1},
                  {kColumnX - 20, kColumnY, 4, 2.5, -1},
                  {kColumnX, kColumnY, 0.5, 0.25, kSpriteCard}};
    for (const auto& c : kCases) {
        CInstance* tree = Make(kObjBigTree, c.x, c.y);
        Game_SetBuiltinReal(tree, bv::direction, 0);
        if (c.sprite >= 0)
            Game_SetBuiltinReal(tree, bv::sprite_index, c.sprite);
        Game_SetBuiltinReal(tree, bv::image_xscale, c.xs);
        Game_SetBuiltinReal(tree, bv::image_yscale, c.ys);
        UserEvent(tree);
        CInstance::ComputeBoundingBox(tree, true);
        const int32_t* box = tree->i_bbox;  // left, top, right, bottom, inclusive
        const double trunkX = M(tree, iv::my_matrix_trunk, 12), trunkY = M(tree, iv::my_matrix_trunk, 13);
        EXPECT_EQ(trunkX, c.x) << c.xs;
        EXPECT_EQ(trunkY, c.y) << c.xs;
        EXPECT_EQ((box[0] + box[2] + 1) / 2.0, trunkX) << c.xs;
        EXPECT_EQ((box[1] + box[3] + 1) / 2.0, trunkY) << c.xs;
        if (c.sprite < 0) {  // the trunk, 16 across at unit scale, just fills the solid
            EXPECT_EQ(box[2] + 1 - box[0], 16 * M(tree, iv::my_matrix_trunk, 0)) << c.xs;
            EXPECT_EQ(box[3] + 1 - box[1], 16 * M(tree, iv::my_matrix_trunk, 5)) << c.xs;
        }
        Game_NativeDiscard(bn::instance_destroy, tree, tree);
    }
}

// The cut top shows when a camera is above the top (not level with it); an invisible tree keeps
// what it had.
TEST_F(TreesSticksTest, CutTopShowsOnlyToACameraAbove)
{
    CInstance* tree = Make(kObjBigTree, kColumnX, kColumnY);
    Game_SetInstanceReal(tree, iv::z, 16);  // top at 48
    const struct {
        double camZ;
        bool visible;
        double before, after;
    } kCases[] = {{48, true, 1, 0}, {48.001, true, 0, 1}, {200, true, 0, 1}, {0, true, 1, 0},
                  {200, false, 0, 0}, {0, false, 1, 1}};
    for (const auto& c : kCases) {
        Game_SetInstanceReal(camera, iv::cam_z, c.camZ);
        Game_SetInstanceReal(tree, iv::draw_top, c.before);
        Game_SetBuiltinReal(tree, bv::visible, c.visible ? 1 : 0);
        PerformEventOnInstance(tree, tree, EV_STEP, 0);
        EXPECT_EQ(Game_InstanceReal(tree, iv::draw_top), c.after) << c.camZ << " " << c.visible;
    }
}

// A stick's stubs: one per 16-unit section, each at a random point of the section's far half and
// never scaled with the stick; its thickness and column height follow image_yscale.
TEST_F(TreesSticksTest, StickStubsAndThickness)
{
    CInstance* stick = Make(kObjStick, kColumnX, kColumnY);
    Game_SetBuiltinReal(stick, bv::image_xscale, 3);
    Game_SetBuiltinReal(stick, bv::image_yscale, 2);
    cll_Object_obj_stick_Create_0(stick, stick);  // as a room's stick, its scale set before Create
    EXPECT_DOUBLE_EQ(Game_InstanceReal(stick, gv::height), 5.6);
    EXPECT_EQ(Z(stick), -0.5);
    EXPECT_EQ(Game_BuiltinReal(stick, bv::alarm, 0), 2);
    for (int round = 0; round < 20; ++round) {
        PerformEventOnInstance(stick, stick, EV_OTHER, 4);
        for (int i = 0; i < 3; ++i) {
            const double stop = rvalue_real(rvalue_array_ref(Game_Instance(stick, iv::stubs_stop), i));
            EXPECT_GE(stop, 16 * i + 8) << i;
            EXPECT_LT(stop, 16 * i + 16) << i;
            const double angle = rvalue_real(rvalue_array_ref(Game_Instance(stick, iv::stubs_angle), i));
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, 360);
            // Unscaled: every column of the turn has length 1; placed on the axis 3 above z.
            for (int col = 0; col < 3; ++col) {
                const double len = std::hypot(Stub(stick, i, 4 * col), Stub(stick, i, 4 * col + 1), Stub(stick, i, 4 * col + 2));
                EXPECT_NEAR(len, 1, 1e-5) << i;
            }
            EXPECT_NEAR(Stub(stick, i, 12), kColumnX + stop, 1e-3) << i;
            EXPECT_NEAR(Stub(stick, i, 13), kColumnY + 3, 1e-3) << i;
            EXPECT_NEAR(Stub(stick, i, 14), -0.5 + 3, 1e-5) << i;
        }
    }
    EXPECT_EQ(rvalue_array_cell(Game_Instance(stick, iv::stubs_stop), 3), nullptr);
    // The stick itself: 3 along x, 2 across both other axes, its axis 1.5 x 2 above z.
    EXPECT_FLOAT_EQ(M(stick, iv::my_matrix, 0), 3);
    EXPECT_FLOAT_EQ(M(stick, iv::my_matrix, 5), 2);
    EXPECT_FLOAT_EQ(M(stick, iv::my_matrix, 10), 2);
    EXPECT_FLOAT_EQ(M(stick, iv::my_matrix, 14), 2.5);
    // A stick shorter than a section has no stub.
    CInstance* twig = Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {kColumnX, kColumnY + 100, double(kObjStick)})));
    Game_SetBuiltinReal(twig, bv::image_xscale, 0.5);
    PerformEventOnInstance(twig, twig, EV_OTHER, 4);
    EXPECT_EQ(rvalue_kind(Game_Instance(twig, iv::stubs_stop)) == VALUE_ARRAY, false);
}

// Alarm 0 lifts the orbs a stick overlaps onto its top, also with its own height fixed, but not
// an orb that keeps its own; and it marks every orb floating more than 64 above its shadow,
// however far from the stick.
TEST_F(TreesSticksTest, SticksLiftOrbs)
{
    CInstance* stick = Make(kObjStick, kColumnX, kColumnY);
    Game_SetInstanceReal(stick, iv::z_override, 1);
    Game_SetInstanceReal(stick, iv::z, 100);
    CInstance* on = Make(kObjOrb, kColumnX + 8, kColumnY + 1);  // on the log (its mask is 3 thick)
    CInstance* kept = Make(kObjOrb, kColumnX + 4, kColumnY + 1);
    Game_SetInstanceReal(kept, iv::z_override, 1);
    Game_SetInstanceReal(kept, iv::z, 20);
    CInstance* far = Make(kObjOrb, kColumnX + 500, kColumnY);
    Game_SetInstanceReal(far, iv::z, 80);
    CInstance* low = Make(kObjOrb, kColumnX + 520, kColumnY);
    Game_SetInstanceReal(low, iv::z, 64.5);
    for (CInstance* o : {on, kept, far, low})
        Game_SetInstanceReal(o, iv::skip_z_test, 0);
    Alarm(stick);
    EXPECT_EQ(Z(stick), 100);
    EXPECT_DOUBLE_EQ(Z(on), 100 + 2.8);
    EXPECT_EQ(Z(kept), 20);
    EXPECT_EQ(Z(far), 80);
    EXPECT_EQ(Game_InstanceReal(on, iv::skip_z_test), 1);
    EXPECT_EQ(Game_InstanceReal(kept, iv::skip_z_test), 0);
    EXPECT_EQ(Game_InstanceReal(far, iv::skip_z_test), 1);  // kept as the levels have it: far from the stick
    EXPECT_EQ(Game_InstanceReal(low, iv::skip_z_test), 0);
    EXPECT_EQ(Game_InstanceReal(on, iv::z_shadow), 0.5);  // the stick leaves shadows alone
}
}  // namespace

namespace {
// The models drawn in one draw event, as "<model> <kind>" (vertex_submit's first two arguments).
std::vector<std::string> TreesSticksDraws()
{
    std::vector<std::string> out;
    for (const RecordedCall& c : GameTest::Calls())
        if (c.name == "vertex_submit" && c.args.size() > 1)
            out.push_back(c.args[0] + " " + c.args[1]);
    return out;
}
}  // namespace

// Draw: a tree's root and trunk as strips (gray pieces when gray is set) and its disc as a fan
// only while draw_top is set; a stick and one stub per section as lists. Nothing where the view's
// flag is clear.
TEST_F(TreesSticksTest, DrawsItsPieces)
{
    Record("vertex_submit");
    const int32_t kPieces[] = {gv::mod_tree_bottom, gv::mod_tree_trunk, gv::mod_tree_stump, gv::mod_tree_bottom_gray,
                               gv::mod_tree_trunk_gray, gv::mod_tree_stump_gray, gv::mod_stick, gv::mod_stick_stub};
    for (int i = 0; i < 8; ++i)
        SetGlobal(kPieces[i], 901 + i);
    CInstance* tree = Make(kObjBigTree, kColumnX, kColumnY);
    const struct {
        double gray, top, shown;
        std::vector<std::string> draws;
    } kCases[] = {{0, 0, 1, {"901 5", "902 5"}},
                  {0, 1, 1, {"901 5", "902 5", "903 6"}},
                  {1, 1, 1, {"904 5", "905 5", "906 6"}},
                  {1, 0, 1, {"904 5", "905 5"}},
                  {0, 1, 0, {}}};
    for (const auto& c : kCases) {
        Game_SetInstanceReal(tree, iv::gray, c.gray);
        Game_SetInstanceReal(tree, iv::draw_top, c.top);
        rvalue_set_real(array_lvalue(Game_Instance(tree, iv::my_visible), 0), c.shown);
        Calls().clear();
        PerformEventOnInstance(tree, tree, EV_DRAW, 0);
        EXPECT_EQ(TreesSticksDraws(), c.draws) << c.gray << " " << c.top << " " << c.shown;
    }
    CInstance* stick = Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {kColumnX, kColumnY + 100, double(kObjStick)})));
    Game_SetBuiltinReal(stick, bv::image_xscale, 3);
    PerformEventOnInstance(stick, stick, EV_OTHER, 4);
    Calls().clear();
    PerformEventOnInstance(stick, stick, EV_DRAW, 0);
    EXPECT_EQ(TreesSticksDraws(), (std::vector<std::string>{"907 4", "908 4", "908 4", "908 4"}));
}
