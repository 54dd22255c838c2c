// tests/object/with_test.cpp: with-iteration and the instance iterator over every target kind.
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/with_iteration.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

namespace {
// Runs a with block as compiled code does; the selves and others seen, in order.
std::vector<std::pair<CInstance*, CInstance*>> RunWith(CInstance*& self, CInstance*& other, int32_t target,
                                                       int32_t* begin = nullptr)
{
    std::vector<std::pair<CInstance*, CInstance*>> seen;
    WithState state;
    const int32_t n = With_Begin(&state, &self, &other, target);
    if (begin)
        *begin = n;
    if (n > 0)
        do
            seen.emplace_back(self, other);
        while (With_Next(&state, &self));
    With_End(&state, &self, &other);
    return seen;
}
}  // namespace

// with (all) over A, B, C visits C, B, A with other = the caller, then restores.
TEST(With, AllVisitsInReverseWithCallerAsOther)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(0, 0, 0);
    CInstance* self = a;
    CInstance* other = nullptr;
    const auto seen = RunWith(self, other, TARGET_ALL);
    const std::vector<std::pair<CInstance*, CInstance*>> expected = {{c, a}, {b, a}, {a, a}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, nullptr);
}

// Targets that name nobody run the body zero times and restore self and other.
TEST(With, EmptyTargetsRunZeroTimes)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o"), TestObject("empty")}));
    CInstance* self = Instance_Create(0, 0, 0);
    CInstance* gone = Instance_Create(0, 0, 0);
    gone->i_marked = 1;
    const int32_t goneId = gone->i_id;
    CInstance* other = self;
    const struct {
        int32_t target;
        int32_t begin;
    } cases[] = {{1, 0}, {57, 0}, {goneId, 0}, {999999, 0}, {TARGET_NOONE, -1}, {TARGET_GLOBAL, -1}, {-8, 0}};
    for (const auto& c : cases) {
        int32_t begin = 7;
        EXPECT_TRUE(RunWith(self, other, c.target, &begin).empty()) << c.target;
        EXPECT_EQ(begin, c.begin) << c.target;
        EXPECT_EQ(self->i_id, 100000);
        EXPECT_EQ(other, self);
    }
}

// self, other and an instance id run once with the documented self and other.
TEST(With, SingleTargets)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* self = a;
    CInstance* other = b;
    using Seen = std::vector<std::pair<CInstance*, CInstance*>>;
    EXPECT_EQ(RunWith(self, other, TARGET_SELF), (Seen{{a, a}}));
    EXPECT_EQ(RunWith(self, other, TARGET_OTHER), (Seen{{b, a}}));
    EXPECT_EQ(RunWith(self, other, b->i_id), (Seen{{b, a}}));
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, b);
}

// A with on a parent visits the children's instances; an instance changed into the target
// object during the phase is visited too, once.
TEST(With, ObjectTargetIncludesDescendantsAndQueuedChanges)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("parent"), TestObject("child", {}, 0), TestObject("stranger")}));
    CInstance* p = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(1, 0, 0);
    CInstance* s = Instance_Create(2, 0, 0);
    s->QueueObjectChange(0);
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    std::vector<CInstance*> visited;
    for (const auto& [inst, oth] : RunWith(self, other, 0))
        visited.push_back(inst);
    EXPECT_EQ(visited, (std::vector<CInstance*>{s, c, p}));

    InstanceIterator it;
    std::vector<CInstance*> iterated;
    for (Object_InstanceIteratorInit(&it, 0, nullptr, nullptr, false); CInstance* i = Object_InstanceIteratorCurrent(&it);
         Object_InstanceIteratorNext(&it))
        iterated.push_back(i);
    EXPECT_EQ(iterated, (std::vector<CInstance*>{p, c, s}));

    Frame_ApplyDeferredChanges();
    EXPECT_EQ(s->i_object->index, 0);
    EXPECT_EQ(Object_Get(0)->ownInstances.count, 2);
    EXPECT_EQ(Object_Get(2)->ownInstances.count, 0);
}

// Deleting an object takes its instances out of every ancestor's list too, so with (ancestor)
// never reaches them after they are gone.
TEST(With, DeletedObjectsInstancesLeaveTheAncestorsLists)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("grandparent"), TestObject("parent", {}, 0), TestObject("child", {}, 1)}));
    CInstance* c = Instance_Create(2, 0, 0);
    Object_Delete(2);
    EXPECT_EQ(Object_Get(0)->allInstances.count, 0);
    EXPECT_EQ(Object_Get(1)->allInstances.count, 0);
    Instance_Destroy(c);
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    EXPECT_TRUE(RunWith(self, other, 0).empty());
}

// An instance whose object was missing joins the lists of the object it is changed into.
TEST(With, InstanceOfAMissingObjectChangedIntoAnExistingOneJoinsItsLists)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("parent"), TestObject("child", {}, 0)}));
    CInstance* lost = Instance_Create(7, 0, 0);  // no object 7
    ASSERT_EQ(lost->i_object, nullptr);
    lost->QueueObjectChange(1);
    Frame_ApplyDeferredChanges();
    EXPECT_EQ(Object_Get(1)->ownInstances.count, 1);
    EXPECT_EQ(Object_Get(0)->allInstances.count, 1);
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    EXPECT_EQ(RunWith(self, other, 0).size(), 1u);
}

// The iterator's start: self and other without an instance, -4 and missing objects and ids
// iterate nothing; an object without instances gives mode 1, a missing id mode -1.
TEST(With, IteratorStartByTarget)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o"), TestObject("empty")}));
    CInstance* a = Instance_Create(0, 0, 0);
    const auto iterate = [](int32_t target, CInstance* self, CInstance* other, int32_t* mode) {
        InstanceIterator it;
        InstanceIterator_Init(&it, target, self, other, true);
        *mode = it.mode;
        EXPECT_EQ(it.target, target);
        EXPECT_EQ(it.position, 0);
        EXPECT_EQ(it.walk, nullptr);
        std::vector<CInstance*> seen;
        for (; CInstance* i = Object_InstanceIteratorCurrent(&it); Object_InstanceIteratorNext(&it))
            seen.push_back(i);
        return seen;
    };
    const struct {
        int32_t target;
        CInstance* self;
        CInstance* other;
        int32_t mode;
        size_t count;
    } cases[] = {
        {TARGET_SELF, nullptr, a, -1, 0},  {TARGET_OTHER, a, nullptr, -1, 0}, {TARGET_SELF, a, nullptr, -1, 1},
        {TARGET_OTHER, nullptr, a, -1, 1}, {TARGET_NOONE, a, a, 0, 0},        {57, a, a, 0, 0},
        {1, a, a, 1, 0},                   {0, nullptr, nullptr, 0, 1},       {TARGET_ALL, nullptr, nullptr, -2, 1},
        {a->i_id, nullptr, nullptr, -1, 1}, {999999, a, a, -1, 0},
    };
    for (const auto& c : cases) {
        int32_t mode = 99;
        EXPECT_EQ(iterate(c.target, c.self, c.other, &mode).size(), c.count) << c.target;
        EXPECT_EQ(mode, c.mode) << c.target;
    }
}
