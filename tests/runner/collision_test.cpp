// tests/runner/collision_test.cpp: the collision pass in a running game with and without the
// spatial index (the same events, once per pair and frame; solid pairs stepping back; an
// instance destroyed by an earlier pair skipped), and the instance queries and contact moves.
#include "game_support.h"

#include "assets/sprite.h"
#include "ds/ds_list.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "object/spatial_index.h"
#include "runner/game_save.h"
#include "runner/commands.h"
#include "runner/instance_queries.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "support/builtin_calls.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <vector>

namespace {
// The instance a test code runs on.
CInstance* Self(QXObjectBase* self) { return static_cast<CInstance*>(self); }

// Each mode of the pass: the index (version-2 data) or the object pairs (older data).
class CollisionPassTest : public GameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
        if (!GetParam()) {
            w.header.major_version = 1;
            w.options.flags &= ~datafile::kOptSpatialCollisions;
        }
    }
    void TearDown() override { GameTest::TearDown(); }
    // The collision runs of the frames so far as {code, self, other}, sorted.
    std::multiset<std::tuple<int32_t, int32_t, int32_t>> Collisions(std::set<int32_t> codes) const
    {
        std::multiset<std::tuple<int32_t, int32_t, int32_t>> out;
        for (const CodeRun& r : Runs())
            if (codes.count(r.code))
                out.insert({r.code, r.self, r.other});
        return out;
    }
};
}  // namespace

TEST_P(CollisionPassTest, EachOverlappingPairGetsItsEventsOncePerFrame)
{
    const int32_t ab = Code("a_hits_b"), ba = Code("b_hits_a"), dd = Code("d_hits_d");
    w.AddObject(Sprited("obj_a", {{datafile::kEvCollision, 1, ab}}));
    w.AddObject(Sprited("obj_b", {{datafile::kEvCollision, 0, ba}}));
    w.AddObject(Sprited("obj_c", {}));
    w.AddObject(Sprited("obj_d", {{datafile::kEvCollision, 3, dd}}));  // its instances meet each other
    // a1 overlaps b1 and b2; a2 overlaps nothing; the obj_c instance overlaps a1 without events;
    // the two obj_d instances overlap each other.
    w.AddRoom(RoomWith({{0, 100, 100}, {0, 300, 300}, {1, 110, 110}, {1, 90, 95}, {2, 100, 100}, {3, 500, 400},
                        {3, 505, 405}}));
    ASSERT_TRUE(StartGame());
    ASSERT_EQ(Spatial_IsOn(), GetParam());
    Frames(2);
    using Run = std::tuple<int32_t, int32_t, int32_t>;
    const std::multiset<Run> once = {{ab, 100001, 100003}, {ab, 100001, 100004}, {ba, 100003, 100001},
                                     {ba, 100004, 100001}, {dd, 100006, 100007}, {dd, 100007, 100006}};
    std::multiset<Run> twice = once;
    twice.insert(once.begin(), once.end());
    // Still overlapping in the second frame, without moving: the events come again.
    EXPECT_EQ(Collisions({ab, ba, dd}), twice);
}

TEST_P(CollisionPassTest, SolidPairStepsBackThenMovesOnlyWhenClear)
{
    const int32_t create = Code("create"), hit = Code("hit");
    w.AddObject(Sprited("obj_a", {{datafile::kEvCreate, 0, create}, {datafile::kEvCollision, 1, hit}}));
    w.AddObject(Sprited("obj_b", {}, true));
    w.AddRoom(RoomWith({{0, 100, 100}, {1, 120, 100}}));
    TestCode_On(create, [](QXObjectBase* self, QXObjectBase*) { CInstance::SetHSpeed(Self(self), 8); });
    static float seen = 0;
    TestCode_On(hit, [](QXObjectBase* self, QXObjectBase*) { seen = Self(self)->i_x; });
    ASSERT_TRUE(StartGame());
    Frames(1);  // 108: its box (108..123) meets the wall at 120
    CInstance* a = Instance(100001);
    EXPECT_FLOAT_EQ(seen, 100.f);       // the event saw it back at its previous place
    EXPECT_FLOAT_EQ(a->i_x, 100.f);     // moving on by hspeed would collide again: it stays
    EXPECT_FLOAT_EQ(Instance(100002)->i_x, 120.f);
}

TEST_P(CollisionPassTest, AnInstanceDestroyedByAnEarlierPairTakesPartInNoLaterPair)
{
    const int32_t hit = Code("hit");
    w.AddObject(Sprited("obj_a", {{datafile::kEvCollision, 1, hit}}));
    w.AddObject(Sprited("obj_b", {}));
    w.AddRoom(RoomWith({{0, 100, 100}, {1, 104, 104}, {1, 96, 96}}));
    TestCode_On(hit, [](QXObjectBase* self, QXObjectBase*) { Command_InstanceDestroy(Self(self)); });
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Collisions({hit}).size(), 1u);
}

// Two stationary overlapping instances keep meeting after their persistent room is left and
// entered again, and after a saved game is loaded, without either having to move first.
TEST_P(CollisionPassTest, OverlappingInstancesMeetAgainInAReenteredRoomAndAfterALoad)
{
    const int32_t ab = Code("a_hits_b");
    w.AddObject(Sprited("obj_a", {{datafile::kEvCollision, 1, ab}}));
    w.AddObject(Sprited("obj_b", {}));
    datafile::Room kept = RoomWith({{0, 100, 100}, {1, 108, 108}});
    kept.persistent = true;
    w.AddRoom(kept);
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    Frames(1);
    EXPECT_EQ(Collisions({ab}).size(), 1u);
    Command_RoomGoto(1);
    Frames(1);
    Command_RoomGoto(0);
    Frames(1);  // in the other room, then back
    ASSERT_EQ(Run_RoomIndex(), 0);
    ClearRuns();
    Frames(1);
    EXPECT_EQ(Collisions({ab}).size(), 1u) << "after re-entering the kept room";

    const int32_t h = buffer_new(1024, buffer_grow, 1);
    ASSERT_TRUE(GameSave_WriteBuffer(h));
    ASSERT_TRUE(GameLoad_QueueBuffer(h));
    ClearRuns();
    Frames(1);  // the load is applied at the frame's start
    EXPECT_EQ(Collisions({ab}).size(), 1u) << "after a load";
    buffer_free(h);
}

INSTANTIATE_TEST_SUITE_P(BothModes, CollisionPassTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Index" : "Pairs"; });

namespace {
class QueryTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseBoxSprite(w);
    }
    void TearDown() override { GameTest::TearDown(); }
};
}  // namespace

TEST_F(QueryTest, NearestTiesKeepTheEarlierInstanceAndAnIdTargetGivesNone)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddRoom(RoomWith({{0, 10, 0}, {0, -10, 0}, {0, 50, 0}}));
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Command_InstanceNearest(0, 0, 0), Instance(100001));
    EXPECT_EQ(Command_InstanceNearest(-3, 0, 0), Instance(100001));
    EXPECT_EQ(Command_InstanceFurthest(0, 0, 0), Instance(100003));
    EXPECT_EQ(Command_InstanceNearest(100002, 0, 0), nullptr);
    EXPECT_EQ(Command_InstanceNearest(7, 0, 0), nullptr);
}

TEST_F(QueryTest, PlaceQueriesLeaveSelfExactlyWhereItWas)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddObject(Sprited("obj_wall", {}, true));
    w.AddRoom(RoomWith({{0, 10.25f, 20.5f}, {1, 40, 20}}));
    ASSERT_TRUE(StartGame());
    CInstance* a = Instance(100001);
    a->i_x = 10.25f;
    a->i_y = 20.5f;
    EXPECT_TRUE(Command_PlaceMeeting(a, 1, 30, 20));
    EXPECT_FALSE(Command_PlaceMeeting(a, 1, 60, 20));
    EXPECT_FALSE(Command_PlaceFree(a, 30, 20));
    EXPECT_TRUE(Command_PlaceFree(a, 100, 100));
    EXPECT_FALSE(Command_PlaceEmpty(a, 44, 24));
    EXPECT_EQ(Command_InstancePlace(a, -3, nullptr, 30, 20), Instance(100002));
    EXPECT_EQ(a->i_x, 10.25f);
    EXPECT_EQ(a->i_y, 20.5f);
    EXPECT_FALSE(Command_PlaceMeeting(a, 0, 10.25f, 20.5f));  // never itself
}

TEST_F(QueryTest, RectangleAndLineQueriesAgreeWhetherTheyWalkOrSearchTheIndex)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    for (int k = 0; k < 200; k++)
        Command_InstanceCreate(0, float((k * 37) % 600), float((k * 53) % 440));
    ASSERT_TRUE(Spatial_Tree() && Spatial_Tree()->Height() > 0);
    for (int q = 0; q < 20; q++) {
        const float x = float(q * 29 % 500), y = float(q * 41 % 400);
        std::set<CInstance*> walked, searched;
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (CInstance::CollisionRectangle(i, true, x, y, x + 60, y + 45))
                walked.insert(i);
        CDS_List list;
        Command_CollisionRectangle(nullptr, 0, true, false, &list, x, y, x + 60, y + 45);
        for (int32_t n = 0; n < list.Size(); n++)
            searched.insert(static_cast<CInstance*>(list.Get(n)->ptr));
        EXPECT_EQ(walked, searched) << "query " << q;
        // A slanted segment: the index passes every instance the segment meets.
        walked.clear();
        searched.clear();
        for (CInstance* i = ActiveList_First(); i; i = i->i_next)
            if (CInstance::CollisionLine(i, true, x, y + 90, x + 130, y))
                walked.insert(i);
        CDS_List lineList;
        Command_CollisionLine(nullptr, 0, true, false, &lineList, x, y + 90, x + 130, y);
        for (int32_t n = 0; n < lineList.Size(); n++)
            searched.insert(static_cast<CInstance*>(lineList.Get(n)->ptr));
        EXPECT_EQ(walked, searched) << "line " << q;
    }
}

TEST_F(QueryTest, TheIndexHoldsOneEntryPerLiveInstanceThroughMovesAndDeletions)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddRoom(RoomWith({}));
    ASSERT_TRUE(StartGame());
    std::vector<CInstance*> made;
    for (int k = 0; k < 300; k++)
        made.push_back(Command_InstanceCreate(0, float((k * 37) % 600), float((k * 53) % 440)));
    for (int k = 0; k < 300; k += 3) {  // moved and re-indexed
        CInstance::SetPosition(made[size_t(k)], made[size_t(k)]->i_x + 45, made[size_t(k)]->i_y - 30);
        CInstance::ComputeBoundingBox(made[size_t(k)], true);
    }
    for (int k = 1; k < 300; k += 3) {  // box recomputed without re-indexing: the entry is stale
        made[size_t(k)]->i_x += 200;
        CInstance::ComputeBoundingBox(made[size_t(k)], false);
    }
    for (int k = 0; k < 300; k += 4)
        Run_Room()->DeleteInstance(made[size_t(k)]);
    RTree* tree = Spatial_Tree();
    ASSERT_TRUE(tree && tree->Validate());
    std::multiset<CInstance*> entries, live;
    int32_t cover[4];
    ASSERT_TRUE(tree->Cover(cover));
    int32_t counter = 0;
    tree->Search(
        cover, &counter,
        [](CInstance* i, void* out) {
            static_cast<std::multiset<CInstance*>*>(out)->insert(i);
            return true;
        },
        &entries);
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        live.insert(i);
    EXPECT_EQ(live.size(), 225u);
    EXPECT_EQ(entries, live);
}

// Instances made at the ends of the int32 range (instance_create(2147483647, ...)) get boxes
// that stop at the range's end instead of wrapping round to span the room: a box wholly beyond
// it is empty there, one partly beyond is cut. The index files and finds them through frames
// of collision passes. The gap distance_to_object measures between the two ends is 2^32 (it
// overflowed in 32 bits to a few pixels), and a sprite whose origin is -2^31 puts its instances' boxes past the
// right end of the range, where the origin says (the subtraction overflowed to the left end).
TEST_F(QueryTest, InstancesAtTheEndsOfTheInt32RangeKeepTheirBoxes)
{
    w.AddObject(Sprited("obj_a", {{datafile::kEvCollision, 0, Code("hit")}}));
    w.AddRoom(RoomWith({{0, 100, 100}}));
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(Spatial_IsOn());
    for (int k = 0; k < 12; k++)  // enough entries for the tree to split
        Command_InstanceCreate(0, float(k * 40), 300);
    CInstance* far = Command_InstanceCreate(0, 2147483647.0f, 0);
    CInstance* cut = Command_InstanceCreate(0, 2147483520.0f, 0);
    cut->i_imagescalex = 10;  // 160 pixels wide: past the end
    CInstance* farLeft = Command_InstanceCreate(0, -2147483648.0f, -2147483648.0f);
    CInstance* beyond = Command_InstanceCreate(0, 1e30f, -1e30f);
    CInstance::ComputeBoundingBox(cut, true);
    Frames(2);
    const struct {
        CInstance* i;
        std::array<int32_t, 4> box;
    } cases[] = {{far, {INT32_MAX, 0, INT32_MAX - 1, 15}},
                 {cut, {2147483520, 0, INT32_MAX - 1, 15}},
                 {farLeft, {INT32_MIN, INT32_MIN, INT32_MIN + 15, INT32_MIN + 15}},
                 {beyond, {INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 15}}};
    for (const auto& c : cases) {
        CInstance::ComputeBoundingBox(c.i, true);
        EXPECT_EQ((std::array<int32_t, 4>{c.i->i_bbox[0], c.i->i_bbox[1], c.i->i_bbox[2], c.i->i_bbox[3]}), c.box)
            << c.i->i_id;
    }
    CDS_List list;
    // Coordinates a float holds exactly (its steps are 128 apart here).
    Command_CollisionRectangle(nullptr, 0, false, false, &list, 2147483392.0f, -10, 2147483520.0f, 10);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list.Get(0)->ptr, cut);
    CDS_List room;
    Command_CollisionRectangle(nullptr, 0, false, false, &room, 0, -20, 1000, 20);
    EXPECT_EQ(room.Size(), 0);  // nothing wrapped round into the room
    EXPECT_EQ(Command_InstancePosition(-3, nullptr, 100, 100), Instance(100001));
    ASSERT_TRUE(Spatial_Tree()->Validate());

    // Farther than the farthest distance answered (wrapped, the gap came out 16 wide).
    EXPECT_EQ(BuiltinCaller::NumOn(farLeft, "distance_to_object", far->i_id), 1000000);
    EXPECT_EQ(BuiltinCaller::NumOn(far, "distance_to_object", farLeft->i_id), 1000000);
    CSprite* box = Sprite_Get(Instance(100001)->i_spriteindex);
    box->xOrigin = INT32_MIN;
    CInstance::ComputeBoundingBox(Instance(100001), true);
    EXPECT_EQ(Instance(100001)->i_bbox[0], INT32_MAX);
    EXPECT_EQ(Instance(100001)->i_bbox[2], INT32_MAX - 1);
    box->xOrigin = 0;
}

TEST_F(QueryTest, ContactMovesStepOnePixelAtATime)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddObject(Sprited("obj_wall", {}, true));
    w.AddRoom(RoomWith({{0, 0, 100}, {1, 2000, 100}, {1, 60, 300}}));
    ASSERT_TRUE(StartGame());
    CInstance* a = Instance(100001);
    Command_MoveContact(a, false, 0, 0);  // no maximum: 1000 steps, and nothing in the way
    EXPECT_NEAR(a->i_x, 1000.f, 0.01f);
    CInstance::SetPosition(a, 0, 300);
    Command_MoveContact(a, false, 0, 500);  // stops touching the wall at 60
    EXPECT_NEAR(a->i_x, 44.f, 0.01f);
    CInstance::SetPosition(a, 50, 300);
    Command_MoveOutside(a, true, 180, 100);
    EXPECT_NEAR(a->i_x, 44.f, 0.01f);
}

TEST_F(QueryTest, SimpleBounceReversesBothSpeedsOnACorner)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddObject(Sprited("obj_wall", {}, true));
    // The wall sits diagonally ahead: both axes are free alone, the diagonal is not.
    w.AddRoom(RoomWith({{0, 100, 100}, {1, 120, 120}}));
    ASSERT_TRUE(StartGame());
    CInstance* a = Instance(100001);
    CInstance::SetHSpeed(a, 8);
    CInstance::SetVSpeed(a, 8);
    Command_MoveBounce(a, false, false);
    EXPECT_FLOAT_EQ(a->i_hspeed, -8.f);
    EXPECT_FLOAT_EQ(a->i_vspeed, -8.f);
    // A wall only to the right reverses hspeed alone.
    CInstance::SetPosition(Instance(100002), 120, 100);
    CInstance::SetHSpeed(a, 8);
    CInstance::SetVSpeed(a, 2);
    Command_MoveBounce(a, false, false);
    EXPECT_FLOAT_EQ(a->i_hspeed, -8.f);
    EXPECT_FLOAT_EQ(a->i_vspeed, 2.f);
}

TEST_F(QueryTest, InstanceNumberCountsAQueuedObjectChangeUnderItsNewObject)
{
    w.AddObject(Sprited("obj_a", {}));
    w.AddObject(Sprited("obj_b", {}));
    w.AddRoom(RoomWith({{0, 0, 0}, {0, 50, 0}}));
    ASSERT_TRUE(StartGame());
    Instance(100002)->QueueObjectChange(1);
    EXPECT_EQ(Command_InstanceNumber(1), 1);
    EXPECT_EQ(Command_InstanceNumber(-3), 2);
    EXPECT_EQ(Command_InstanceNumber(100001), 1);
    EXPECT_EQ(Command_InstanceNumber(9), 0);
    EXPECT_TRUE(Command_PositionMeeting(0, 5, 5));
    EXPECT_FALSE(Command_PositionMeeting(0, 30, 5));
}
