// tests/game/teleport_glide_test.cpp: the hero's encounters with the level objects that are not
// solids, in the hero test room: the teleporters' height window, the arrival and the partners
// visited, the arrival guard until landing, the draw buckets and the animation's holds; the
// top-down area's window and pause; the leaf's pickup window, its one taker a step, its return
// by lag, the parachute hint and its rocking.
#include "hero_fixture.h"

#include "framework/game_assets.h"
#include "objects/obj_teleporter/teleporter.h"
#include "runner/run_state.h"

#include <vector>

namespace {
// A free part of the room for the objects the tests make.
constexpr double kPortalX = 1400, kPortalY = 1200;

class PortalTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int v : {0, 1})
            rvalue_set_real(array_lvalue(Game_Instance(Instance(kHudId), iv::tutorial_spot), v), -1);
        // What the game's start and the level's HUD would have set.
        for (int32_t slot : {gv::level_fog, gv::level_snow, gv::pause_for_dialog, gv::dialog_exists})
            SetGlobal(slot, 0);
        RValue_SetString(Game_Global(gv::str_paused), "Paused");
        RValue_SetString(Game_Global(gv::str_new_model), "Model Discovered");
        RValue_SetString(Game_Global(gv::str_not_new_model), "Model Already Found");
        Game_SetInstanceReal(Instance(kHudId), iv::timer_stop, 0);
    }
    // A new instance of object at (x, y) with its Create run.
    CInstance* Make(int32_t object, double x, double y)
    {
        return Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {x, y, double(object)})));
    }
    // The hero at height z with fall_to and hit_above as a Begin Step leaves them.
    void Fresh(double z)
    {
        Game_SetInstanceReal(hero, iv::z, z);
        Game_SetInstanceReal(hero, iv::z2, z + 16);
        Game_SetInstanceReal(hero, iv::fall_to, 0);
        Game_SetInstanceReal(hero, iv::hit_above, 1000);
        Game_SetInstanceReal(hero, iv::current_teleporter, -1);
    }
    static double Bx(CInstance* i) { return Game_BuiltinReal(i, bv::x); }
    static double Id(CInstance* i) { return Game_BuiltinReal(i, bv::id); }
};

// The window is inclusive: a hero whose top is exactly 16 below the teleporter's base, or whose
// feet are exactly 16 above it, is sent; a little beyond either is not.
TEST_F(PortalTest, TeleporterHeightWindow)
{
    CInstance* from = Make(kObjTeleporter, kPortalX, kPortalY);
    CInstance* to = Make(kObjTeleporter, kPortalX + 200, kPortalY);
    Game_SetInstanceReal(from, iv::z, 100);
    const struct {
        double z;
        bool sent;
    } kCases[] = {{68, true}, {67.9, false}, {116, true}, {116.1, false}, {92, true}, {0, false}};
    for (const auto& c : kCases) {
        Place(kPortalX, kPortalY, c.z);
        Fresh(c.z);
        cll_Object_obj_player_Collision_43(hero, from);
        EXPECT_EQ(X(), c.sent ? Bx(to) : kPortalX) << c.z;
    }
}

// The arrival: 8 below the partner's base, rising from nothing, the partner remembered, the
// floor and ceiling forgotten; with three teleporters of one pair the hero visits both partners
// in instance order (ending at the last) with a sound for each; without effects no sound and the
// same arrival; a teleporter no other shares does nothing.
TEST_F(PortalTest, TeleporterArrival)
{
    CInstance* from = Make(kObjTeleporter, kPortalX, kPortalY);
    CInstance* second = Make(kObjTeleporter, kPortalX + 100, kPortalY);
    CInstance* third = Make(kObjTeleporter, kPortalX + 200, kPortalY + 40);
    CInstance* alone = Make(kObjTeleporter, kPortalX, kPortalY + 300);
    Game_SetInstanceReal(second, iv::z, 60);
    Game_SetInstanceReal(third, iv::z, 90);
    Game_SetInstanceReal(alone, iv::teleport_id, 8171);
    const struct {
        const char* what;
        double effects;
        std::vector<CInstance*> partners;  // null for a lone teleporter
        int sounds;
    } kCases[] = {
        {"a pair", 1, {second}, 1},
        {"three of one pair", 1, {second, third}, 2},
        {"no effects", 0, {second, third}, 0},
        {"alone", 1, {}, 0},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::effects_vol, c.effects);
        Game_SetInstanceReal(third, iv::teleport_id, c.partners.size() > 1 ? 15753216 : 60215);
        CInstance* touched = c.partners.empty() ? alone : from;
        Place(Bx(touched), Game_BuiltinReal(touched, bv::y), 30);
        Fresh(30);
        Game_SetInstanceReal(hero, iv::fall_to, 30);
        Game_SetInstanceReal(hero, iv::hit_above, 70);
        Game_SetInstanceReal(hero, iv::z_jump, 12);
        Calls().clear();
        cll_Object_obj_player_Collision_43(hero, touched);
        EXPECT_EQ(Plays(kSndTeleport), c.sounds) << c.what;
        if (c.partners.empty()) {
            EXPECT_EQ(X(), Bx(alone)) << c.what;
            EXPECT_EQ(Get(iv::fall_to), 30) << c.what;
            EXPECT_EQ(Get(iv::current_teleporter), -1) << c.what;
            continue;
        }
        CInstance* last = nullptr;  // the last partner in instance order
        Game_With(kObjTeleporter, hero, hero, [&](QXObjectBase* t, QXObjectBase*) {
            for (CInstance* p : c.partners)
                if (static_cast<QXObjectBase*>(p) == t)
                    last = p;
        });
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(X(), Bx(last)) << c.what;
        EXPECT_EQ(Y(), Game_BuiltinReal(last, bv::y)) << c.what;
        EXPECT_EQ(Get(iv::z), Game_InstanceReal(last, iv::z) - 8) << c.what;
        EXPECT_EQ(Get(iv::z_jump), 0) << c.what;
        EXPECT_EQ(Get(iv::jump_or_fall), 1) << c.what;
        EXPECT_EQ(Get(iv::current_teleporter), Id(last)) << c.what;
        EXPECT_EQ(Get(iv::fall_to), 0) << c.what;
        EXPECT_EQ(Get(iv::hit_above), 1000) << c.what;
    }
}

// In play: a hero standing in a low teleporter is sent to its partner; it arrives in the air
// inside the partner and is not sent back while it falls; once it has landed it is sent back.
TEST_F(PortalTest, NotSentBackUntilLanded)
{
    CInstance* a = Make(kObjTeleporter, kPortalX, kPortalY);
    CInstance* b = Make(kObjTeleporter, kPortalX + 200, kPortalY);
    for (CInstance* t : {a, b})
        Game_SetInstanceReal(t, iv::z, 20);  // a hero on the ground is in its window
    Place(kPortalX, kPortalY, 0);
    Frames(1);
    ASSERT_EQ(X(), Bx(b));
    EXPECT_EQ(Get(iv::current_teleporter), Id(b));
    int airborne = 0;
    while (Get(iv::current_teleporter) == Id(b) && airborne < 60) {
        EXPECT_EQ(X(), Bx(b)) << airborne;
        Frames(1);
        ++airborne;
    }
    EXPECT_GT(airborne, 1);  // it fell from 12 before it landed
    EXPECT_EQ(Get(iv::z), 0);
    Frames(1);
    EXPECT_EQ(X(), Bx(a));
    EXPECT_EQ(Get(iv::current_teleporter), Id(a));
}

// Distance buckets: one per 16 units from -73 at the eye, everything 768 or more away at -25.
TEST_F(PortalTest, TeleporterBuckets)
{
    const struct {
        double dist, bucket;
    } kCases[] = {{0, -73}, {10, -72}, {16, -72}, {400, -48}, {760, -26}, {768, -25}, {800, -25}, {1200, -25}};
    for (const auto& c : kCases)
        EXPECT_EQ(Teleporter_Bucket(hero, hero, c.dist), c.bucket) << c.dist;
}

// The animation: the burst turns anew each time wait passes 1 and the body spins 3 x lag, except
// behind the pause dialog, while shown in no view, and after the level's finish until the
// result dialog opens.
TEST_F(PortalTest, TeleporterAnimationHolds)
{
    CInstance* t = Make(kObjTeleporter, kPortalX, kPortalY);
    CInstance* hud = Instance(kHudId);
    CInstance* dialog = nullptr;
    const struct {
        const char* what;
        bool pauseDialog, hidden, finished, resultOpen;
        bool moves;
    } kCases[] = {
        {"playing", false, false, false, false, true},
        {"pause dialog", true, false, false, false, false},
        {"shown nowhere", false, true, false, false, false},
        {"finished", false, false, true, false, false},
        {"finished, result open", false, false, true, true, true},
    };
    for (const auto& c : kCases) {
        if (c.pauseDialog && !dialog) {
            dialog = Make(kObjDialog, 0, 0);
            SetRoomDialogAside(int32_t(Id(dialog)));
            rvalue_assign(Game_Instance(dialog, iv::title), Game_Global(gv::str_paused));
        }
        SetGlobal(gv::pause_for_dialog, c.pauseDialog ? 1 : 0);
        rvalue_set_real(array_lvalue(Game_Instance(t, iv::my_visible), 0), c.hidden ? 0 : 1);
        Game_SetInstanceReal(hud, iv::timer_stop, c.finished ? 1 : 0);
        SetGlobal(gv::dialog_exists, c.resultOpen ? 1 : 0);
        Game_SetBuiltinReal(t, bv::image_angle, 0);
        Game_SetInstanceReal(t, iv::wait, 0.5);
        Game_SetInstanceReal(t, iv::rotation_x, -1);
        cll_Object_obj_teleporter_Step_0(t, t);
        EXPECT_EQ(Game_BuiltinReal(t, bv::image_angle), c.moves ? 3 : 0) << c.what;
        EXPECT_EQ(Game_InstanceReal(t, iv::wait), c.moves ? 0 : 0.5) << c.what;
        EXPECT_EQ(Game_InstanceReal(t, iv::rotation_x) >= 0, c.moves) << c.what;
    }
    // At lag 0.5 the burst turns every third step.
    SetGlobal(gv::pause_for_dialog, 0);
    SetGlobal(gv::dialog_exists, 0);
    Game_SetInstanceReal(hud, iv::timer_stop, 0);
    SetGlobal(gv::lag, 0.5);
    Game_SetInstanceReal(t, iv::wait, 0);
    std::vector<double> waits;
    for (int i = 0; i < 6; ++i) {
        cll_Object_obj_teleporter_Step_0(t, t);
        waits.push_back(Game_InstanceReal(t, iv::wait));
    }
    EXPECT_EQ(waits, (std::vector<double>{0.5, 1, 0, 0.5, 1, 0}));
}

// The top-down area: inside, a hero whose top is below the area's top turns its camera top-down;
// one at or above it does not; nothing while paused. The camera goes back when the Begin Step
// clears the flag and no area sets it again.
TEST_F(PortalTest, TopDownArea)
{
    CInstance* area = Make(kObjTopDownArea, kPortalX, kPortalY);
    EXPECT_EQ(Game_InstanceReal(area, iv::z2), 128);
    const struct {
        double z;
        bool paused, before;
        double after;
    } kCases[] = {{100, false, false, 1}, {111.9, false, false, 1}, {112, false, false, 0}, {130, false, false, 0},
                  {0, true, false, 0},    {0, true, true, 1}};
    for (const auto& c : kCases) {
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        Fresh(c.z);
        Game_SetInstanceReal(camera, iv::top_down, c.before ? 1 : 0);
        cll_Object_obj_player_Collision_42(hero, area);
        EXPECT_EQ(Game_InstanceReal(camera, iv::top_down), c.after) << c.z << " paused " << c.paused;
    }
    // In play: scaled over the hero, then the hero walks out.
    SetGlobal(gv::pause, 0);
    Game_SetBuiltinReal(area, bv::image_xscale, 4);
    Game_SetBuiltinReal(area, bv::image_yscale, 4);
    Place(kPortalX + 32, kPortalY + 32, 0);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(camera, iv::top_down), 1);
    Place(kPortalX + 100, kPortalY + 32, 0);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(camera, iv::top_down), 0);
}

// The pickup window is exclusive: a hero whose top is exactly 7 below the leaf's base, or whose
// feet are exactly 7 above it, does not take it; inside, it glides and is drawn to the leaf,
// which waits to come back; a taken leaf is not taken again.
TEST_F(PortalTest, LeafPickupWindow)
{
    CInstance* leaf = Instance(kLeafId);
    Game_SetInstanceReal(leaf, iv::z, 50);
    const struct {
        double z;
        bool disabled, takes;
    } kCases[] = {{27, false, false}, {27.1, false, true}, {57, false, false}, {56.9, false, true}, {45, true, false}};
    for (const auto& c : kCases) {
        Fresh(c.z);
        Game_SetInstanceReal(hero, iv::parachute_mode, 0);
        Game_SetInstanceReal(hero, iv::move_to_object, -1);
        Game_SetInstanceReal(leaf, iv::disabled, c.disabled ? 1 : 0);
        Game_SetBuiltinReal(leaf, bv::alarm, -1, 0);
        cll_Object_obj_player_Collision_44(hero, leaf);
        EXPECT_EQ(Get(iv::parachute_mode), c.takes ? 1 : 0) << c.z;
        EXPECT_EQ(Get(iv::move_to_object), c.takes ? kLeafId : -1) << c.z;
        EXPECT_EQ(Game_InstanceReal(leaf, iv::disabled), c.takes || c.disabled ? 1 : 0) << c.z;
        EXPECT_EQ(Game_BuiltinReal(leaf, bv::alarm, 0), c.takes ? 60 : -1) << c.z;
    }
}

// Two heroes at one leaf in one step: the first takes it, the second finds it taken.
TEST_F(PortalTest, OneTakerAStep)
{
    CInstance* leaf = Instance(kLeafId);
    Game_SetInstanceReal(leaf, iv::z, 50);
    CInstance* second = Make(kObjPlayer, Bx(leaf), Game_BuiltinReal(leaf, bv::y));
    for (CInstance* h : {hero, second}) {
        Game_SetInstanceReal(h, iv::z, 45);
        Game_SetInstanceReal(h, iv::z2, 61);
        Game_SetInstanceReal(h, iv::parachute_mode, 0);
    }
    cll_Object_obj_player_Collision_44(hero, leaf);
    cll_Object_obj_player_Collision_44(second, leaf);
    EXPECT_EQ(Game_InstanceReal(hero, iv::parachute_mode), 1);
    EXPECT_EQ(Game_InstanceReal(second, iv::parachute_mode), 0);
    EXPECT_EQ(Game_InstanceReal(second, iv::move_to_object), -1);
}

// The leaf comes back after 60 / lag steps: 30 at lag 2, 120 at lag 0.5.
TEST_F(PortalTest, LeafComesBackByLag)
{
    CInstance* leaf = Instance(kLeafId);
    Game_SetInstanceReal(leaf, iv::z, 50);
    for (const auto& [lag, steps] : {std::pair{2.0, 30}, std::pair{0.5, 120}}) {
        SetGlobal(gv::lag, lag);
        Game_SetInstanceReal(leaf, iv::disabled, 0);
        Fresh(45);
        cll_Object_obj_player_Collision_44(hero, leaf);
        ASSERT_EQ(Game_InstanceReal(leaf, iv::disabled), 1);
        Place(kFieldX, kFieldY, 0);  // away from the leaf
        Game_SetInstanceReal(hero, iv::parachute_mode, 0);
        Game_SetInstanceReal(hero, iv::move_to_object, -1);
        Frames(steps - 1);
        EXPECT_EQ(Game_InstanceReal(leaf, iv::disabled), 1) << lag;
        Frames(1);
        EXPECT_EQ(Game_InstanceReal(leaf, iv::disabled), 0) << lag;
    }
}

// The pickup clears the HUD's hint only when the parachute hint (6) shows.
TEST_F(PortalTest, PickupClearsOnlyTheParachuteHint)
{
    CInstance* leaf = Instance(kLeafId);
    RValue* spot = Game_Instance(Instance(kHudId), iv::tutorial_spot);
    Game_SetInstanceReal(leaf, iv::z, 50);
    for (const auto& [shown, after] : {std::pair{6.0, -1.0}, std::pair{5.0, 5.0}, std::pair{-1.0, -1.0}}) {
        rvalue_set_real(array_lvalue(spot, 0), shown);
        rvalue_set_real(array_lvalue(spot, 1), shown);
        Game_SetInstanceReal(leaf, iv::disabled, 0);
        Fresh(45);
        cll_Object_obj_player_Collision_44(hero, leaf);
        EXPECT_EQ(rvalue_real(rvalue_array_ref(spot, 0)), after) << shown;
        EXPECT_EQ(rvalue_real(rvalue_array_ref(spot, 1)), after) << shown;
    }
}

// The leaf rocks by lag between -20 and 20 and drifts by a quarter of lag between -2 and 2,
// turning back once past either end, and keeps still behind the pause dialog.
TEST_F(PortalTest, LeafRocksAndDrifts)
{
    CInstance* leaf = Instance(kLeafId);
    const double rotation = Game_InstanceReal(leaf, iv::rotation), drift = Game_InstanceReal(leaf, iv::extra_z);
    EXPECT_TRUE(rotation >= -20 && rotation < 20);
    EXPECT_TRUE(drift >= -2 && drift < 2);
    Game_SetBuiltinReal(leaf, bv::visible, 1);
    Game_SetInstanceReal(leaf, iv::rotation, 19.5);
    Game_SetInstanceReal(leaf, iv::extra_z, 1.9);
    cll_Object_obj_leaf_parachute_Step_0(leaf, leaf);
    EXPECT_EQ(Game_InstanceReal(leaf, iv::rotation), 20.5);
    EXPECT_EQ(Game_InstanceReal(leaf, iv::rotate_direction), -1);
    EXPECT_NEAR(Game_InstanceReal(leaf, iv::extra_z), 2.15, 1e-12);
    EXPECT_EQ(Game_InstanceReal(leaf, iv::extra_z_direction), -1);
    cll_Object_obj_leaf_parachute_Step_0(leaf, leaf);
    EXPECT_EQ(Game_InstanceReal(leaf, iv::rotation), 19.5);
    EXPECT_NEAR(Game_InstanceReal(leaf, iv::extra_z), 1.9, 1e-12);
    Game_SetBuiltinReal(leaf, bv::visible, 0);
    cll_Object_obj_leaf_parachute_Step_0(leaf, leaf);
    EXPECT_EQ(Game_InstanceReal(leaf, iv::rotation), 19.5);
}
}  // namespace

namespace {
// The draw colours set so far, as numbers, white (as the record prints it, rounded) as -1.
std::vector<double> PortalColours()
{
    std::vector<double> out;
    for (const RecordedCall& c : GameTest::Calls())
        if (c.name == "draw_set_colour" && !c.args.empty()) {
            const double v = std::stod(c.args[0]);
            out.push_back(v > 1.6e7 ? -1 : v);
        }
    return out;
}
}  // namespace

// The batch: the first teleporter's Draw in a view draws every shown teleporter, farthest bucket
// first and one bucket's in instance order, each body in its pair's colour with white after it;
// a second Draw in the same view draws nothing; a hidden teleporter is left out; the post-draw
// clears both views' flags, so the next frame draws again.
TEST_F(PortalTest, TeleporterBatchOrder)
{
    Game_SetInstanceReal(camera, iv::cam_x, kPortalX);
    Game_SetInstanceReal(camera, iv::cam_y, kPortalY);
    Game_SetInstanceReal(camera, iv::cam_z, 33);
    const struct {
        double dx, colour;
        bool shown;
    } kPlaces[] = {{100, 1, true}, {900, 2, true}, {102, 3, true}, {400, 4, true}, {500, 5, false}};
    std::vector<CInstance*> made;
    for (const auto& p : kPlaces) {
        CInstance* t = Make(kObjTeleporter, kPortalX + p.dx, kPortalY);
        Game_SetInstanceReal(t, iv::teleport_id, p.colour);
        rvalue_set_real(array_lvalue(Game_Instance(t, iv::my_visible), 0), p.shown ? 1 : 0);
        made.push_back(t);
    }
    // Instance order decides between 100 and 102, which share a bucket.
    std::vector<double> sameBucket;
    Game_With(kObjTeleporter, hero, hero, [&](QXObjectBase* t, QXObjectBase*) {
        const double c = Game_InstanceReal(t, iv::teleport_id);
        if (c == 1 || c == 3)
            sameBucket.push_back(c);
    });
    ASSERT_EQ(sameBucket.size(), 2u);
    Record("draw_set_colour");
    Calls().clear();
    cll_Object_obj_teleporter_Draw_0(made[3], made[3]);
    EXPECT_EQ(PortalColours(), (std::vector<double>{2, -1, 4, -1, sameBucket[0], -1, sameBucket[1], -1}));
    EXPECT_EQ(Game_InstanceReal(made[0], iv::depth2), Teleporter_Bucket(hero, hero, 100));
    Calls().clear();
    cll_Object_obj_teleporter_Draw_0(made[0], made[0]);
    EXPECT_TRUE(PortalColours().empty());
    for (CInstance* t : made)
        cll_Object_obj_teleporter_Draw_77(t, t);
    for (int v : {0, 1})
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::teleporters_drawn), v)), 0);
    Calls().clear();
    cll_Object_obj_teleporter_Draw_0(made[0], made[0]);
    EXPECT_EQ(PortalColours().size(), 8u);
}

// The batch's fog: a foggy summer level draws its teleporters under black fog from 230 to 500
// and sets its own fog back after them; a snowy or clear level leaves its fog alone.
TEST_F(PortalTest, TeleporterBatchFog)
{
    CInstance* t = Make(kObjTeleporter, kPortalX, kPortalY);
    Record("d3d_set_fog");
    const struct {
        double fog, snow;
        bool black;
    } kCases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0.7, 0, false}};
    for (const auto& c : kCases) {
        SetGlobal(gv::level_fog, c.fog);
        SetGlobal(gv::level_snow, c.snow);
        Calls().clear();
        cll_Object_obj_teleporter_Draw_0(t, t);
        cll_Object_obj_teleporter_Draw_77(t, t);
        std::vector<std::vector<std::string>> fogs;
        for (const RecordedCall& call : Calls())
            if (call.name == "d3d_set_fog")
                fogs.push_back(call.args);
        const bool black = !fogs.empty() && fogs.front().size() > 3 && fogs.front()[2] == "230" && fogs.front()[3] == "500";
        EXPECT_EQ(black, c.black) << c.fog << " " << c.snow;
        EXPECT_EQ(fogs.size(), c.black ? 2u : 0u) << c.fog << " " << c.snow;  // switched, then set back
    }
}

// A two-player frame: each view's first Draw draws the teleporters shown in that view, once, from
// that view's camera; the one post-draw after both views clears both flags.
TEST_F(PortalTest, TeleporterBatchInTwoViews)
{
    SetGlobal(gv::two_player, 1);
    SetGlobal(gv::cur_proj, Id(camera));
    Game_SetInstanceReal(camera, iv::cam_x, kPortalX);
    Game_SetInstanceReal(camera, iv::cam_y, kPortalY);
    Game_SetInstanceReal(camera, iv::cam_z, 33);
    CInstance* both = Make(kObjTeleporter, kPortalX + 100, kPortalY);
    CInstance* second = Make(kObjTeleporter, kPortalX + 300, kPortalY);
    Game_SetInstanceReal(both, iv::teleport_id, 1);
    Game_SetInstanceReal(second, iv::teleport_id, 2);
    rvalue_set_real(array_lvalue(Game_Instance(second, iv::my_visible), 0), 0);
    for (CInstance* t : {both, second})
        rvalue_set_real(array_lvalue(Game_Instance(t, iv::my_visible), 1), 1);
    Record("draw_set_colour");
    const std::vector<double> kViews[2] = {{1, -1}, {2, -1, 1, -1}};
    for (int v : {0, 1}) {
        g_RunState.viewCurrent = v;
        Calls().clear();
        for (CInstance* t : {second, both})
            cll_Object_obj_teleporter_Draw_0(t, t);
        EXPECT_EQ(PortalColours(), kViews[v]) << "view " << v;
    }
    g_RunState.viewCurrent = 0;
    for (int v : {0, 1})
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::teleporters_drawn), v)), 1);
    cll_Object_obj_teleporter_Draw_77(both, both);
    cll_Object_obj_teleporter_Draw_77(second, second);
    for (int v : {0, 1})
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::teleporters_drawn), v)), 0);
    SetGlobal(gv::two_player, 0);
}
