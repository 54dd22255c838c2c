// tests/runner/room_free_test.cpp: instances deleted together (the sweep of destroyed instances,
// a room freed whole) leave exactly the object lists that deleting them one by one leaves: the
// own arrays and the all-instances lists of the parent chain, with an object change queued.
#include "game_support.h"

#include "object/game_object.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_instances.h"
#include "runner/room_switch.h"

#include <vector>

namespace {
// The ids of an object's own array, in order.
std::vector<int32_t> Own(int32_t object)
{
    std::vector<int32_t> ids;
    const InstanceArray& a = Object_Get(object)->ownInstances;
    for (int32_t k = 0; k < a.count; k++)
        ids.push_back(a.items[k]->i_id);
    return ids;
}

// The ids of an object's all-instances list, in order (and the count agrees).
std::vector<int32_t> All(int32_t object)
{
    std::vector<int32_t> ids;
    const InstanceList& l = Object_Get(object)->allInstances;
    for (const InstanceListNode* n = l.head; n; n = n->next)
        ids.push_back(n->instance->i_id);
    EXPECT_EQ(int32_t(ids.size()), l.count);
    return ids;
}
}  // namespace

TEST_F(GameTest, InstancesDeletedTogetherLeaveTheObjectListsAsOneByOne)
{
    w.AddObject(GameObject("obj_parent", {}));
    datafile::Object child = GameObject("obj_child", {});
    child.parent = 0;
    w.AddObject(child);
    w.AddObject(GameObject("obj_other", {}));
    // 100001..100007: child, child, other, parent, child, other, parent.
    w.AddRoom(RoomWith({{1, 0, 0}, {1, 10, 0}, {2, 20, 0}, {0, 30, 0}, {1, 40, 0}, {2, 50, 0}, {0, 60, 0}}));
    ASSERT_TRUE(StartGame());
    ASSERT_EQ(Own(1), (std::vector<int32_t>{100001, 100002, 100005}));
    ASSERT_EQ(All(0), (std::vector<int32_t>{100001, 100002, 100004, 100005, 100007}));

    // 100005 waits to become obj_other: it stays in obj_child's lists until the change applies.
    Instance(100005)->QueueObjectChange(2);
    for (int32_t id : {100002, 100005, 100006}) {
        Instance(id)->i_marked = 1;
        Room_NoteDestroyed();
    }
    Room_SweepDestroyed(Run_Room());
    EXPECT_EQ(Own(0), (std::vector<int32_t>{100004, 100007}));
    EXPECT_EQ(Own(1), (std::vector<int32_t>{100001}));
    EXPECT_EQ(Own(2), (std::vector<int32_t>{100003}));
    EXPECT_EQ(All(0), (std::vector<int32_t>{100001, 100004, 100007}));
    EXPECT_EQ(All(1), (std::vector<int32_t>{100001}));
    EXPECT_EQ(All(2), (std::vector<int32_t>{100003}));

    Run_Room()->FreeInstances();
    for (int32_t object = 0; object < 3; object++) {
        EXPECT_TRUE(Own(object).empty()) << object;
        EXPECT_TRUE(All(object).empty()) << object;
    }
    EXPECT_EQ(Run_Room()->instances.activeCount, 0);
}
