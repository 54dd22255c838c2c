// tests/object/network_events_test.cpp: the networking event reaches instances through the
// dispatch the objects area installs: every live instance whose object has other event 68,
// with async_load naming the event's map while it runs; connect results pass the room-change
// filter, data does not need to.
#include "core/pending_room.h"
#include "io/async_request.h"
#include "net/network.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/instance.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

namespace {
enum { kNetworking = 1, kOtherUser = 2 };

TEST(NetworkEvents, ReachEveryInstanceWhoseObjectHasTheEvent)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("client", {{EV_OTHER, kEvNetworking, kNetworking}}),
                        TestObject("bystander", {{EV_OTHER, 10, kOtherUser}}), TestObject("child", {}, 0)}));
    CInstance* a = Instance_Create(0, 0, 0);
    Instance_Create(1, 0, 0);
    CInstance* c = Instance_Create(2, 0, 0);
    Instance_Create(0, 0, 0)->i_marked = 1;
    std::vector<int32_t> maps;
    w.OnCode(kNetworking, [&](QXObjectBase*, QXObjectBase*) { maps.push_back(g_AsyncLoadMap); });

    Network_RaiseConnectEvent(3, 4, 6510, 50000, "127.0.0.1", true);
    ASSERT_EQ(w.runs().size(), 2u);
    EXPECT_EQ(w.runs()[0], (CodeRun{kNetworking, a->i_id, a->i_id, EV_OTHER, kEvNetworking, 0}));
    EXPECT_EQ(w.runs()[1].self, c->i_id);  // the child inherits the handler
    EXPECT_EQ(maps[0], Network_EventMap());
    EXPECT_GE(maps[0], 0);
    EXPECT_EQ(g_AsyncLoadMap, -1);

    // While a room change is pending, a connect result is filtered out for instances that do
    // not go along; received data is still performed.
    w.ClearRuns();
    ActiveList_SetRoom(true, false);
    Run_SetPendingRoom(3);
    Network_RaiseNonBlockingEvent(-1, true);
    EXPECT_TRUE(w.runs().empty());
    Network_RaiseDataEvent(-1, -1, 0);
    EXPECT_EQ(w.runs().size(), 2u);
    Run_SetPendingRoom(-1);
    Network_Shutdown();
}

}  // namespace
