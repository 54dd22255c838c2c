// tests/assets/skeleton_runtime_test.cpp: the skeleton runtime on tiny JSON skeletons: points
// bound to several bones (meshes and bounding boxes, and the malformed forms refused), key
// curves (linear, stepped, Bezier in both forms), slot colour keys and draw-order keys.
#include "assets/skeleton_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Skeleton data from JSON text (no atlas); fails the test when it cannot be read.
std::unique_ptr<SkelData> Read(const std::string& json)
{
    std::string error;
    auto data = SkelData_Read(json.data(), json.size(), nullptr, &error);
    EXPECT_NE(data, nullptr) << error;
    return data;
}

// A skeleton of data posed by its first animation at time (not looping), world transforms
// updated, y pointing up.
struct Posed {
    std::unique_ptr<SkelData> data;
    std::unique_ptr<SkelSkeleton> skeleton;
    Posed(const std::string& json, float time) : data(Read(json))
    {
        if (!data)
            return;
        g_SkelYDown = false;
        skeleton = std::make_unique<SkelSkeleton>(data.get());
        if (!data->animations.empty()) {
            SkelStateData mixes;
            mixes.data = data.get();
            SkelAnimationState state;
            state.data = &mixes;
            state.SetAnimation(0, &data->animations[0], false);
            state.Update(time);
            state.Apply(skeleton.get());
        }
        skeleton->UpdateWorldTransform();
    }
};

// Two bones at x 10 and 20 under the root; the animation lifts bone b2 by 10 from time 0.
std::string Weighted(const std::string& attachment)
{
    return R"({"bones": [{"name": "root"}, {"name": "b1", "parent": "root", "x": 10},
                         {"name": "b2", "parent": "root", "x": 20}],
              "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
              "skins": {"default": {"s": {"a": )" +
           attachment + R"(}}},
              "animations": {"lift": {"bones": {"b2": {"translate": [{"time": 0, "x": 0, "y": 10}]}}}}})";
}
}  // namespace

TEST(SkeletonRuntime, PointsBoundToSeveralBonesFollowTheirWeights)
{
    // Point 0 on b1 alone, point 1 half on b1 and half on b2 (each 2 along the bone), point 2
    // at (0, 5) on the root alone.
    const std::string points = R"([1, 1, 0, 0, 1,  2, 1, 2, 0, 0.5, 2, 2, 0, 0.5,  1, 0, 0, 5, 1])";
    struct Case {
        const char* what;
        std::string attachment;
        float time;
        std::vector<float> world;
    } cases[] = {
        {"mesh, setup", R"({"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": )" +
                            points + "}",
         -1, {10, 0, 17, 0, 0, 5}},
        {"mesh, posed", R"({"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": )" +
                            points + "}",
         0, {10, 0, 17, 5, 0, 5}},
        {"box, posed", R"({"type": "boundingbox", "vertexCount": 3, "vertices": )" + points + "}", 0,
         {10, 0, 17, 5, 0, 5}},
        {"plain box", R"({"type": "boundingbox", "vertices": [1, 2, 3, 4]})", 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Posed p(Weighted(c.attachment), c.time);
        ASSERT_TRUE(p.skeleton) << c.what;
        const SkelAttachment* a = p.skeleton->slots[0].attachment;
        ASSERT_NE(a, nullptr) << c.what;
        ASSERT_EQ(size_t(a->vertexCount) * 2, c.world.size()) << c.what;
        std::vector<float> world(c.world.size());
        SkelAttachment_WorldVertices(*a, *p.skeleton, p.skeleton->slots[0], world.data());
        for (size_t i = 0; i < world.size(); ++i)
            EXPECT_NEAR(world[i], c.world[i], 1e-4) << c.what << " coordinate " << i;
    }
    // The posed box is the bounds' polygon.
    Posed box(Weighted(R"({"type": "boundingbox", "vertexCount": 3, "vertices": )" + points + "}"), 0);
    SkelBounds bounds;
    bounds.Update(*box.skeleton, true);
    ASSERT_EQ(bounds.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(bounds.maxX, 17);
    EXPECT_NE(bounds.ContainsPoint(8, 2), nullptr);
    EXPECT_EQ(bounds.ContainsPoint(1, 0.5f), nullptr);

    // Malformed lists leave the attachment out (the slot shows nothing), never read past them.
    const char* refused[] = {
        R"({"type": "mesh", "uvs": [0, 0, 1, 0], "vertices": [1, 7, 0, 0, 1, 1, 1, 0, 0, 1]})",  // bone 7
        R"({"type": "mesh", "uvs": [0, 0, 1, 0], "vertices": [1, 1, 0, 0, 1, 3, 1, 0, 0, 1]})",  // 3 bones, 1 given
        R"({"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "vertices": [1, 1, 0, 0, 1, 1, 1, 0, 0, 1]})",  // 2 of 3 points
        R"({"type": "boundingbox", "vertexCount": 2, "vertices": [1, 1, 0, 0, 1, -1, 1, 0, 0, 1]})",  // -1 bones
    };
    for (const char* r : refused) {
        Posed p(Weighted(r), 0);
        ASSERT_TRUE(p.skeleton) << r;
        EXPECT_EQ(p.skeleton->slots[0].attachment, nullptr) << r;
    }
}

TEST(SkeletonRuntime, KeyCurvesEaseTheWayToTheNextKey)
{
    struct Case {
        const char* curve;  // the first key's members after its angle
        float time;
        float angle;
    } cases[] = {
        {"", 0.5f, 50},
        {R"(, "curve": "linear")", 0.25f, 25},
        {R"(, "curve": "stepped")", 0.9f, 0},
        // x(t) = 1.5t - 1.5t^2 + t^3, y(t) = 3t^2 - 2t^3: t = 1/4 at x = 0.296875, y = 0.15625.
        {R"(, "curve": [0.5, 0, 0.5, 1])", 0.296875f, 15.625f},
        {R"(, "curve": 0.5, "c2": 0, "c3": 0.5, "c4": 1)", 0.296875f, 15.625f},
        // x(t) = t^3, y(t) = 1 - (1 - t)^3: t = 1/2 at x = 0.125, y = 0.875.
        {R"(, "curve": [0, 1, 0, 1])", 0.125f, 87.5f},
        {R"(, "curve": [0.3333333, 0.3333333, 0.6666667, 0.6666667])", 0.3f, 30},
        {R"(, "curve": [0.5, 0, 0.5, 1])", 1.5f, 100},  // past the last key
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
            "animations": {"turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0)") +
                                 c.curve + R"(}, {"time": 1, "angle": 100}]}}}}})";
        Posed p(json, c.time);
        ASSERT_TRUE(p.skeleton) << c.curve;
        EXPECT_NEAR(p.skeleton->bones[1].rotation, c.angle, 1e-3) << c.curve << " at " << c.time;
    }
}

TEST(SkeletonRuntime, SlotColourKeys)
{
    const std::string json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "color": "80808080"}],
        "animations": {"fade": {"slots": {"s": {"color": [
            {"time": 1, "color": "FF0000FF"}, {"time": 2, "color": "0000FF00", "curve": "stepped"},
            {"time": 3, "color": "00FF00FF"}]}}}}})";
    struct Case {
        float time;
        float rgba[4];
    } cases[] = {
        {0.5f, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f}},  // before the first key: setup
        {1, {1, 0, 0, 1}},
        {1.5f, {0.5f, 0, 0.5f, 0.5f}},
        {2.5f, {0, 0, 1, 0}},  // stepped
        {3, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        Posed p(json, c.time);
        ASSERT_TRUE(p.skeleton);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(p.skeleton->slots[0].colour[k], c.rgba[k], 1e-4) << "at " << c.time << " channel " << k;
    }
}

TEST(SkeletonRuntime, DrawOrderKeys)
{
    const std::string json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"},
                  {"name": "d", "bone": "root"}],
        "animations": {"shuffle": {"drawOrder": [
            {"time": 1, "offsets": [{"slot": "a", "offset": 2}]},
            {"time": 2, "offsets": [{"slot": "b", "offset": 2}, {"slot": "d", "offset": -3}]},
            {"time": 3},
            {"time": 4, "offsets": [{"slot": "a", "offset": 9}]},
            {"time": 5, "offsets": [{"slot": "c", "offset": 0}, {"slot": "a", "offset": 1}]},
            {"time": 6, "offsets": [{"slot": "a", "offset": 1}, {"slot": "b", "offset": 0}]}]}}})";
    struct Case {
        float time;
        std::vector<int32_t> order;
    } cases[] = {
        {0.5f, {0, 1, 2, 3}},  // before the first key: setup
        {1, {1, 2, 0, 3}},     // a two places down
        {2, {3, 0, 2, 1}},     // b two places down, d to the front
        {3, {0, 1, 2, 3}},     // no offsets: the setup order
        {4, {0, 1, 2, 3}},     // an offset past the end: the setup order
        {5, {0, 1, 2, 3}},     // offsets out of slot order: the setup order
        {6, {0, 1, 2, 3}},     // two slots in one place: the setup order
    };
    for (const Case& c : cases) {
        Posed p(json, c.time);
        ASSERT_TRUE(p.skeleton);
        EXPECT_EQ(p.skeleton->drawOrder, c.order) << "at " << c.time;
    }
}
