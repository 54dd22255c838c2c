// tests/runner/skeleton_test.cpp: skeleton sprites in a running game, from a tiny skeleton
// written into the data file: frame steps of the instance's animation (forward, across the
// loop's end, backwards), other events 58 and 59 with the event map, the instance builtins'
// answers (and their defaults on an ordinary sprite), the sprite's lists, collisions by the
// skeleton's bounding polygons, and the payload checks of the loader.
#include "game_support.h"

#include "assets/skeleton_sprite.h"
#include "assets/sprite.h"
#include "builtins/sprite_draw_builtins.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_map_native.h"
#include "graphics/vertex_device.h"
#include "object/builtin_vars.h"
#include "object/game_settings.h"
#include "object/instance.h"
#include "object/spatial_index.h"
#include "runner/commands.h"
#include "support/console_capture.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
const char kSkeleton[] = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10, "x": 5}],
  "slots": [{"name": "body", "bone": "root", "attachment": "box"}, {"name": "hand", "bone": "arm"}],
  "skins": {"default": {"body": {"box": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}},
                        "hand": {"pic": {"width": 4, "height": 4}}}},
  "events": {"step": {"int": 3, "string": "plain"}},
  "animations": {
    "walk": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "events": [{"time": 0.5, "name": "step", "float": 2.5}]},
    "idle": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": 0}]}}}}
})";
const char kAtlas[] = "page.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                      "pic\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";

// The skeleton payload of a sprite: six words, then the scrambled texts (no page image); an
// overstated JSON length runs past the end of the file.
std::vector<uint8_t> SkeletonPayload(bool overstate = false)
{
    std::vector<uint8_t> json(kSkeleton, kSkeleton + std::strlen(kSkeleton));
    std::vector<uint8_t> atlas(kAtlas, kAtlas + std::strlen(kAtlas));
    Skeleton_Scramble(json.data(), json.size(), false);
    Skeleton_Scramble(atlas.data(), atlas.size(), false);
    std::vector<uint8_t> p;
    for (uint32_t w : {0u, overstate ? 0x7FFFFFF0u : uint32_t(json.size()), uint32_t(atlas.size()), 0u, 8u, 8u})
        for (int k = 0; k < 4; ++k)
            p.push_back(uint8_t(w >> (8 * k)));
    p.insert(p.end(), json.begin(), json.end());
    p.insert(p.end(), atlas.begin(), atlas.end());
    return p;
}

// Vertex allocations go to a scratch buffer (no window).
std::vector<uint8_t> s_skeletonVertices;
void* ScratchAlloc(int, void*, int format, int count)
{
    s_skeletonVertices.assign(size_t(format) * size_t(count), 0);
    return s_skeletonVertices.data();
}
void NoFlush() {}

RValue SkelN(double d)
{
    RValue v = {{d}, 0, VALUE_NUMBER};
    return v;
}
RValue SkelS(const char* text)
{
    RValue v;
    RValue_InitString(&v, text);
    return v;
}
// Calls a builtin with self as the caller; the result value (freed by the caller).
RValue Call(CInstance* self, const char* name, std::initializer_list<RValue> args)
{
    int32_t index = -1;
    EXPECT_TRUE(find_function(name, &index)) << name;
    std::vector<RValue> values(args);
    std::vector<RValue*> pointers;
    for (RValue& v : values)
        pointers.push_back(&v);
    RValue r = {{0.0}, 0, VALUE_UNDEFINED};
    Call_BuiltinFunction(self, self, &r, int(values.size()), index, pointers.data());
    for (RValue& v : values)
        rvalue_free(&v);
    return r;
}
double SkelNumber(CInstance* self, const char* name, std::initializer_list<RValue> args)
{
    RValue r = Call(self, name, args);
    const double n = rvalue_kind(&r) == VALUE_NUMBER ? r.val : NAN;
    rvalue_free(&r);
    return n;
}
std::string SkelText(CInstance* self, const char* name, std::initializer_list<RValue> args)
{
    RValue r = Call(self, name, args);
    const std::string t = rvalue_kind(&r) == VALUE_STRING && r.pStr && r.pStr->m_text ? r.pStr->m_text : "?";
    rvalue_free(&r);
    return t;
}
}  // namespace

class SkeletonTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        saved_ = VertexDevice_Get();
        VertexDevice d = saved_;
        d.batchAlloc = ScratchAlloc;
        d.batchFlush = NoFlush;
        VertexDevice_Install(&d);
    }
    void TearDown() override
    {
        VertexDevice_Install(&saved_);
        GameTest::TearDown();
    }
    // Sprite 0: the skeleton; sprite 1: an ordinary one. obj_a (sprite 0) gets other 58 and
    // 59, obj_b (sprite 1) nothing; one instance of each is made.
    bool Start(std::vector<uint8_t> payload = SkeletonPayload(), bool mustStart = true)
    {
        w.header.game_speed = 30;  // skeleton frames: 30 a second
        datafile::Sprite skel;
        skel.name = "spr_skel";
        skel.form = datafile::SpriteForm::Extended;
        skel.type = 2;
        skel.payload = std::move(payload);
        w.AddSprite(skel);
        UseBoxSprite(w, "spr_plain", 4);
        pose_ = Code("pose");
        event_ = Code("event");
        datafile::Object a = GameObject("obj_a", {{datafile::kEvOther, 58, pose_}, {datafile::kEvOther, 59, event_}});
        a.sprite = 0;
        w.AddObject(a);
        datafile::Object b = GameObject("obj_b", {});
        b.sprite = 1;
        w.AddObject(b);
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
        ConsoleRecord consoles;
        if (!StartGame()) {
            if (mustStart)
                ADD_FAILURE() << "the game did not start: " << consoles.Text();
            else
                EXPECT_TRUE(consoles.Contains("a skeleton sprite's data does not fit in the file"));
            return false;
        }
        a_ = Command_InstanceCreate(0, 100, 100);
        b_ = Command_InstanceCreate(1, 0, 0);
        return a_ && b_;
    }
    // draw_self of a at image index frame.
    void DrawAt(int32_t frame)
    {
        a_->i_imageindex = float(frame);
        RValue r = Call(a_, "draw_self", {});
        rvalue_free(&r);
    }
    CInstance *a_ = nullptr, *b_ = nullptr;
    int32_t pose_ = -1, event_ = -1;
    VertexDevice saved_;
};

TEST_F(SkeletonTest, FrameStepsAndTheTwoEvents)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> events;
    TestCode_On(event_, [&](QXObjectBase*, QXObjectBase*) {
        CDS_Map* m = GetDsMap(g_EventDataMap);
        ASSERT_NE(m, nullptr);
        std::string line;
        for (const char* key : {"name", "track", "integer", "float", "string"}) {
            RValue k = SkelS(key);
            const DsMapNode* n = m->Find(&k);
            rvalue_free(&k);
            ASSERT_NE(n, nullptr) << key;
            line += rvalue_kind(&n->value) == VALUE_STRING ? std::string(n->value.pStr->m_text)
                                                            : std::to_string(int(n->value.val * 10));
            line += ";";
        }
        events.push_back(line);
    });
    EXPECT_EQ(CInstance::GetImageNumber(a_), 30);  // one second at 30 frames a second
    ClearRuns();
    struct Step {
        int32_t frame;
        float trackFrame;
    } steps[] = {{0, 0}, {1, 1}, {2, 2}, {29, 29}, {0, 0}, {5, 5}, {3, 3}};
    for (const Step& s : steps) {
        DrawAt(s.frame);
        EXPECT_NEAR(SkelNumber(a_, "skeleton_animation_get_frame", {SkelN(0)}), s.trackFrame, 1e-3) << s.frame;
    }
    // Every draw performed other 58 once; the event key at half a second (frame 15) was passed
    // once, on the way from 2 to 29.
    int poses = 0;
    for (const CodeRun& r : Runs())
        poses += r.code == pose_;
    EXPECT_EQ(poses, 7);
    EXPECT_EQ(events, std::vector<std::string>{"step;0;30;25;plain;"});
    // Drawing again at the same frame applies no step but still performs other 58.
    ClearRuns();
    DrawAt(3);
    EXPECT_EQ(Codes(), std::vector<int32_t>{pose_});
    EXPECT_NEAR(SkelNumber(a_, "skeleton_animation_get_frame", {SkelN(0)}), 3, 1e-3);
    // The arm turned 90 degrees over the second: 9 degrees at frame 3.
    const int map = NativeDsMapCreate();
    EXPECT_EQ(SkelNumber(a_, "skeleton_bone_state_get", {SkelS("arm"), SkelN(map)}), 1);
    RValue key = SkelS("angle");
    EXPECT_NEAR(GetDsMap(map)->Find(&key)->value.val, 9, 1e-3);
    rvalue_free(&key);
    EXPECT_EQ(SkelNumber(a_, "skeleton_bone_data_get", {SkelS("root"), SkelN(map)}), 1);
    key = SkelS("parent");
    EXPECT_EQ(GetDsMap(map)->Find(&key), nullptr);  // the root has no parent
    rvalue_free(&key);
}

TEST_F(SkeletonTest, InstanceBuiltinsAnswerAndOrdinarySpritesGiveTheDefaults)
{
    ASSERT_TRUE(Start());
    a_->i_imageindex = 4;
    EXPECT_EQ(SkelText(a_, "skeleton_animation_get", {}), "walk");
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_set_ext", {SkelS("idle"), SkelN(1)}), 1);
    EXPECT_FLOAT_EQ(a_->i_imageindex, 4);  // track 1 leaves image_index
    EXPECT_EQ(SkelText(a_, "skeleton_animation_get_ext", {SkelN(1)}), "idle");
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_set", {SkelS("idle")}), 1);
    EXPECT_FLOAT_EQ(a_->i_imageindex, 0);
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_get_duration", {SkelS("idle")}), 2);
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_get_frames", {SkelS("idle")}), 60);
    OutputCapture out;
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_get_duration", {SkelS("run")}), 0);
    EXPECT_TRUE(out.Contains("WARNING: Could not find animation \"run\""));
    EXPECT_EQ(SkelText(a_, "skeleton_skin_get", {SkelN(0), SkelN(0)}), "default");
    EXPECT_EQ(SkelText(a_, "skeleton_attachment_get", {SkelS("body"), SkelN(0)}), "box");
    EXPECT_EQ(SkelNumber(a_, "skeleton_attachment_set", {SkelS("hand"), SkelS("pic")}), 1);
    EXPECT_EQ(SkelText(a_, "skeleton_attachment_get", {SkelS("hand"), SkelN(0)}), "pic");
    // A sprite index that names no sprite is refused and the slot keeps its attachment.
    ErrorCapture errors;
    EXPECT_EQ(SkelNumber(a_, "skeleton_attachment_set", {SkelS("hand"), SkelN(77)}), 0);
    EXPECT_TRUE(errors.Contains("skeleton_attachment_set: sprite 77 does not exist"));
    EXPECT_EQ(SkelText(a_, "skeleton_attachment_get", {SkelS("hand"), SkelN(0)}), "pic");
    EXPECT_EQ(SkelNumber(a_, "skeleton_attachment_create", {SkelS("x"), SkelN(1), SkelN(-1), SkelN(0), SkelN(0), SkelN(1), SkelN(1), SkelN(0)}), -1);
    EXPECT_EQ(SkelNumber(a_, "skeleton_get_num_bounds", {}), 1);
    RValue mm = Call(a_, "skeleton_get_minmax", {});
    ASSERT_EQ(rvalue_kind(&mm), VALUE_ARRAY);
    EXPECT_FLOAT_EQ(float(mm.pArr->rows[0].cells[2].val - mm.pArr->rows[0].cells[0].val), 20);
    rvalue_free(&mm);

    // The ordinary sprite's instance has no state: every default.
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double number;
    } numbers[] = {
        {"skeleton_animation_set", {SkelS("walk")}, 0},
        {"skeleton_animation_set_ext", {SkelS("walk"), SkelN(0)}, -1},
        {"skeleton_animation_get_duration", {SkelS("walk")}, 0},
        {"skeleton_animation_get_frames", {SkelS("walk")}, 0},
        {"skeleton_animation_clear", {SkelN(0)}, 0},
        {"skeleton_animation_get_frame", {SkelN(0)}, -1},
        {"skeleton_animation_set_frame", {SkelN(0), SkelN(3)}, 0},
        {"skeleton_animation_mix", {SkelS("walk"), SkelS("idle"), SkelN(1)}, -1},
        {"skeleton_skin_set", {SkelS("default"), SkelN(0)}, -1},
        {"skeleton_attachment_set", {SkelS("hand"), SkelS("pic")}, -1},
        {"skeleton_attachment_create", {SkelS("x"), SkelN(1), SkelN(0), SkelN(0), SkelN(0), SkelN(1), SkelN(1), SkelN(0)}, -1},
        {"skeleton_collision_draw_set", {SkelN(1)}, -1},
        {"skeleton_bone_data_get", {SkelS("arm"), SkelN(0)}, -1},
        {"skeleton_bone_state_set", {SkelS("arm"), SkelN(0)}, -1},
        {"skeleton_get_num_bounds", {}, 0},
    };
    for (Case& c : numbers) {
        RValue r = {{0.0}, 0, VALUE_UNDEFINED};
        int32_t index = -1;
        ASSERT_TRUE(find_function(c.name, &index));
        std::vector<RValue*> pointers;
        for (RValue& v : c.args)
            pointers.push_back(&v);
        Call_BuiltinFunction(b_, b_, &r, int(c.args.size()), index, pointers.data());
        EXPECT_EQ(r.val, c.number) << c.name;
        rvalue_free(&r);
        for (RValue& v : c.args)
            rvalue_free(&v);
    }
    EXPECT_EQ(SkelText(b_, "skeleton_animation_get", {}), "");
    EXPECT_EQ(SkelText(b_, "skeleton_skin_get", {SkelN(0), SkelN(0)}), "");
    EXPECT_EQ(SkelText(b_, "skeleton_attachment_get", {SkelS("hand"), SkelN(0)}), "");
    RValue zero = Call(b_, "skeleton_get_minmax", {});
    ASSERT_EQ(rvalue_kind(&zero), VALUE_ARRAY);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(zero.pArr->rows[0].cells[k].val, 0);
    rvalue_free(&zero);
    RValue none = Call(b_, "skeleton_get_bounds", {SkelN(0)});
    ASSERT_EQ(rvalue_kind(&none), VALUE_ARRAY);
    EXPECT_EQ(none.pArr->rows[0].length, 2);
    rvalue_free(&none);
    EXPECT_EQ(b_->i_skeleton, nullptr);
}

TEST_F(SkeletonTest, SpriteListsAndTheirRefusals)
{
    ASSERT_TRUE(Start());
    RValue made = Call(a_, "ds_list_create", {});
    const int32_t list = int32_t(made.val);
    rvalue_free(&made);
    EXPECT_EQ(SkelNumber(a_, "skeleton_animation_list", {SkelN(0), SkelN(list)}), -1);
    EXPECT_EQ(SkelNumber(a_, "skeleton_skin_list", {SkelN(0), SkelN(list)}), -1);
    SkelNumber(a_, "skeleton_slot_data", {SkelN(0), SkelN(list)});
    CDS_List* l = GetDsList(list);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->Size(), 5);  // walk, idle, default, then two slot maps
    CDS_Map* hand = GetDsMap(int32_t(l->Get(4)->val));
    ASSERT_NE(hand, nullptr);
    RValue key = SkelS("attachment");
    EXPECT_STREQ(hand->Find(&key)->value.pStr->m_text, "(none)");
    rvalue_free(&key);
    ErrorCapture errors;
    SkelNumber(a_, "skeleton_slot_data", {SkelN(1), SkelN(list)});
    EXPECT_TRUE(errors.Contains("skeleton_slot_map: Sprite is not a Skeleton"));
    SkelNumber(a_, "skeleton_animation_list", {SkelN(0), SkelN(999)});
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
    errors.Clear();
    SkelNumber(a_, "draw_skeleton_instance", {SkelN(-5), SkelS(""), SkelS(""), SkelN(0), SkelN(0), SkelN(0), SkelN(1), SkelN(1), SkelN(0), SkelN(0), SkelN(1)});
    EXPECT_TRUE(errors.Contains("skeleton_draw_instance: could not find specified instance -5"));
}

// The skeleton's one polygon is the square of side 20 round the instance's position (100, 100);
// turned by 45 degrees it is a diamond in a box of 86..114, so a shape inside that box but off
// the diamond misses.
TEST_F(SkeletonTest, ShapesCollideWithTheSkeletonsPolygons)
{
    ASSERT_TRUE(Start());
    const double hitId = a_->i_id;
    struct Case {
        float angle;
        const char* builtin;
        std::vector<double> shape;
        bool hit;
    } cases[] = {
        {0, "collision_point", {105, 105}, true},
        {0, "collision_point", {111, 100}, false},
        {0, "collision_rectangle", {105, 105, 120, 120}, true},  // crosses a side
        {0, "collision_rectangle", {95, 95, 105, 105}, true},    // wholly inside the polygon
        {0, "collision_rectangle", {80, 80, 120, 120}, true},    // wholly round it
        {0, "collision_ellipse", {105, 90, 125, 110}, true},
        {0, "collision_line", {80, 100, 120, 100}, true},
        {45, "collision_point", {108, 100}, true},
        {45, "collision_point", {112, 88}, false},
        {45, "collision_rectangle", {111, 86, 114, 89}, false},
        {45, "collision_ellipse", {109, 85, 115, 91}, false},
        {45, "collision_ellipse", {95, 95, 101, 101}, true},
        {45, "collision_line", {86, 90, 90, 86}, false},
        {45, "collision_line", {86, 86, 114, 114}, true},
    };
    for (const Case& c : cases) {
        CInstance::SetImageAngle(a_, c.angle);
        std::vector<RValue> args;
        for (double v : c.shape)
            args.push_back(SkelN(v));
        RValue r = {{0.0}, 0, VALUE_UNDEFINED};
        int32_t index = -1;
        ASSERT_TRUE(find_function(c.builtin, &index));
        for (double v : {0.0, 1.0, 0.0})  // obj_a, precise, not only others
            args.push_back(SkelN(v));
        std::vector<RValue*> pointers;
        for (RValue& v : args)
            pointers.push_back(&v);
        Call_BuiltinFunction(b_, b_, &r, int(args.size()), index, pointers.data());
        EXPECT_EQ(r.val, c.hit ? hitId : -4) << c.builtin << " at " << c.angle << " " << c.shape[0] << "," << c.shape[1];
        rvalue_free(&r);
        // The box is the skeleton's bounds, whatever box the sprite itself gives.
        const int32_t half = c.angle == 0 ? 10 : 14;
        EXPECT_EQ(a_->i_bbox[0], 100 - half) << c.builtin;
        EXPECT_EQ(a_->i_bbox[2], 100 + half) << c.builtin;
    }
    // The polygon as scripts see it: its points, and nothing at the index equal to the count.
    RValue polygon = Call(a_, "skeleton_get_bounds", {SkelN(0)});
    ASSERT_EQ(rvalue_kind(&polygon), VALUE_ARRAY);
    EXPECT_EQ(polygon.pArr->rows[0].cells[0].val, 4);
    EXPECT_STREQ(polygon.pArr->rows[0].cells[1].pStr->m_text, "box");
    rvalue_free(&polygon);
    RValue past = Call(a_, "skeleton_get_bounds", {SkelN(1)});
    EXPECT_EQ(past.pArr->rows[0].cells[0].val, 0);
    rvalue_free(&past);
    // Posing for a test passes the animation's event key: other event 59 goes to the instance.
    ClearRuns();
    a_->i_imageindex = 20;
    EXPECT_EQ(SkelNumber(b_, "collision_point", {SkelN(100), SkelN(100), SkelN(0), SkelN(1), SkelN(0)}), hitId);
    ASSERT_EQ(Codes(), std::vector<int32_t>{event_});
    EXPECT_EQ(Runs()[0].self, a_->i_id);
    // The spatial index renews a moved skeleton's box from its bounds.
    const bool fast = g_ObjectSettings.fastCollisions;
    g_ObjectSettings.fastCollisions = true;
    CInstance::SetImageAngle(a_, 0);
    CInstance::SetPosition(a_, 200, 300);
    Command_RefreshSpatialIndex();
    EXPECT_EQ(a_->i_bbox[0], 190);
    EXPECT_EQ(a_->i_bbox[3], 310);
    Spatial_DeleteIndex();
    g_ObjectSettings.fastCollisions = fast;
}

// Instances against a skeleton: the plain sprite's 4 x 4 box pixel by pixel, another skeleton
// polygon by polygon (crossing or wholly inside).
TEST_F(SkeletonTest, InstancesCollideWithTheSkeletonsPolygons)
{
    ASSERT_TRUE(Start());
    CInstance* c = Command_InstanceCreate(0, 300, 300);
    ASSERT_NE(c, nullptr);
    struct Case {
        float angle;
        CInstance* mover;
        float x, y, scale;
        bool hit;
    } cases[] = {
        {0, b_, 108, 108, 1, true},   {0, b_, 111, 111, 1, false}, {45, b_, 108, 108, 1, false},
        {45, b_, 104, 104, 1, true},  {0, c, 115, 100, 1, true},   {0, c, 125, 100, 1, false},
        {0, c, 100, 100, 0.2f, true}, {45, c, 112, 88, 0.1f, false}, {45, c, 100, 100, 3, true},
    };
    for (const Case& k : cases) {
        CInstance::SetImageAngle(a_, k.angle);
        CInstance::SetImageXScale(k.mover, k.scale);
        CInstance::SetImageYScale(k.mover, k.scale);
        EXPECT_EQ(SkelNumber(k.mover, "place_meeting", {SkelN(k.x), SkelN(k.y), SkelN(0)}), k.hit ? 1 : 0)
            << (k.mover == b_ ? "sprite" : "skeleton") << " at " << k.x << "," << k.y << " angle " << k.angle;
        // Either order of the pair gives the same answer.
        CInstance::SetPosition(k.mover, k.x, k.y);
        EXPECT_EQ(CInstance::CollisionInstance(k.mover, a_, true), k.hit);
        EXPECT_EQ(CInstance::CollisionInstance(a_, k.mover, true), k.hit);
        CInstance::SetPosition(k.mover, 300, 300);
    }
}

TEST_F(SkeletonTest, LengthsPastTheFileAreRefusedByTheLoader)
{
    EXPECT_FALSE(Start(SkeletonPayload(true), false));
}
