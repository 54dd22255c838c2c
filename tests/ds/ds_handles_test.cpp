// tests/ds/ds_handles_test.cpp: handle tables (reuse per kind), the handle error, nested
// containers owned through marks (including containers that hold themselves), ds_exists and
// the release of every container.
#include "ds_fixture.h"

namespace {

using DsHandles = DsTest;

const char* const kBadHandle = "Data structure with index does not exist.";

TEST_F(DsHandles, HandlesAreReusedPerKind)
{
    // Handles 0, 1 and 2 are live when 1 is destroyed, so the next create fills that hole and
    // returns 1; with no hole left, the one after it extends the table to 3. The absolute numbers
    // hold only while the table is empty at the start of the test.
    EXPECT_EQ(Num("ds_list_create"), 0);
    EXPECT_EQ(Num("ds_list_create"), 1);
    EXPECT_EQ(Num("ds_list_create"), 2);
    Call("ds_list_destroy", 1);
    EXPECT_EQ(Num("ds_list_create"), 1);
    EXPECT_EQ(Num("ds_list_create"), 3);
    // Four lists are live at this point, yet the first stack and the first map both get 0, because
    // each kind counts its handles in a table of its own.
    EXPECT_EQ(Num("ds_stack_create"), 0);
    EXPECT_EQ(Num("ds_map_create"), 0);
}

TEST_F(DsHandles, BadHandlesReportTheNonFatalMessage)
{
    ErrorCapture errors;
    Num("ds_stack_create");
    Call("ds_stack_destroy", 0);
    Call("ds_stack_destroy", 0);  // an empty slot is an error for stacks...
    // The first destroy is valid and the second hits the emptied slot, so exactly one report is
    // counted. The list calls below must leave this count at 1.
    EXPECT_EQ(errors.count(), 1u);
    Num("ds_list_create");
    Call("ds_list_destroy", 0);
    Call("ds_list_destroy", 0);  // ...but not for lists below the count
    EXPECT_EQ(errors.count(), 1u);
    // Each handle here names no live container of its kind: -1 is below the range, list 0 is not
    // used because it would pass the count check, stack 1 lies past the one slot handed out, and
    // no map, grid, priority queue or queue has been created in this test.
    struct Case {
        const char* builtin;
        int handle;
    } cases[] = {{"ds_list_size", -1}, {"ds_map_size", 5}, {"ds_grid_width", 0}, {"ds_priority_size", 0},
                 {"ds_queue_size", 0}, {"ds_stack_size", 1}};
    for (const Case& c : cases) {
        // Clearing first keeps a message from the previous case from satisfying the check for this
        // one.
        errors.Clear();
        Val r = Call(c.builtin, c.handle);
        EXPECT_TRUE(errors.Contains(kBadHandle)) << c.builtin;
        EXPECT_FALSE(Error_GetReportsSuppressed()) << c.builtin << ": the report must not be fatal";
    }
    EXPECT_EQ(Num("ds_grid_width", 3), 0);  // width and height answer 0 after the report
}

TEST_F(DsHandles, ClearDestroysMarkedContainersWhereDeleteDoesNot)
{
    int l = static_cast<int>(Num("ds_list_create"));
    int m1 = static_cast<int>(Num("ds_map_create"));
    int m2 = static_cast<int>(Num("ds_map_create"));
    // Both handles are added in one call, m1 at position 0 and m2 at position 1. To the list they
    // are plain numbers until the two mark calls make it their owner.
    Call("ds_list_add", l, m1, m2);
    Call("ds_list_mark_as_map", l, 0);
    Call("ds_list_mark_as_map", l, 1);
    // Deleting position 1 takes m2 out of the list but leaves the map itself alive. m1 stays at
    // position 0 with its mark, so the clear below destroys it.
    Call("ds_list_delete", l, 1);
    // The second argument of ds_exists selects the kind: these tests use 1 for maps, 2 for lists
    // and 5 for grids.
    EXPECT_EQ(Num("ds_exists", m2, 1), 1);
    Call("ds_list_clear", l);
    EXPECT_EQ(Num("ds_exists", m1, 1), 0);

    int outer = static_cast<int>(Num("ds_map_create"));
    int inner = static_cast<int>(Num("ds_list_create"));
    int kept = static_cast<int>(Num("ds_list_create"));
    // ds_map_add_list stores the handle and its mark in one step, so no separate mark call is
    // needed as it is for lists.
    EXPECT_EQ(Num("ds_map_add_list", outer, "a", inner), 1);
    EXPECT_EQ(Num("ds_map_add_list", outer, "b", kept), 1);
    // Once "b" is deleted the map no longer owns kept, so destroying outer takes inner with it and
    // leaves kept alive.
    Call("ds_map_delete", outer, "b");
    Call("ds_map_destroy", outer);
    EXPECT_EQ(Num("ds_exists", inner, 2), 0);
    EXPECT_EQ(Num("ds_exists", kept, 2), 1);
}

TEST_F(DsHandles, ContainersThatHoldThemselvesAreReleasedOnce)
{
    // A map inside itself, and a cycle list -> map -> list: clearing, destroying and freeing all
    // end, and every container is gone exactly once (the sanitizer build checks the memory).
    int m = static_cast<int>(Num("ds_map_create"));
    EXPECT_EQ(Num("ds_map_add_map", m, "self", m), 1);
    // The marked entry leads back to the map being cleared. The clear has to empty it without
    // destroying it, so the handle still exists afterwards with size 0.
    Call("ds_map_clear", m);
    EXPECT_EQ(Num("ds_exists", m, 1), 1);
    EXPECT_EQ(Num("ds_map_size", m), 0);
    Call("ds_map_add_map", m, "self", m);
    Call("ds_map_destroy", m);
    EXPECT_EQ(Num("ds_exists", m, 1), 0);

    int l = static_cast<int>(Num("ds_list_create"));
    int n = static_cast<int>(Num("ds_map_create"));
    // The list holds the map n at position 0 and itself at position 1. With n's "back" entry added
    // below, l can be reached again in two ways while it is being destroyed.
    Call("ds_list_add", l, n, l);
    Call("ds_list_mark_as_map", l, 0);
    Call("ds_list_mark_as_list", l, 1);
    Call("ds_map_add_list", n, "back", l);
    Call("ds_list_destroy", l);
    EXPECT_EQ(Num("ds_exists", l, 2), 0);
    EXPECT_EQ(Num("ds_exists", n, 1), 0);

    // This map is left alive while holding itself, so DsFreeAll is the call that meets the cycle.
    // A new map then getting handle 0 shows that the map table was emptied.
    int a = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add_map", a, "self", a);
    DsFreeAll();
    EXPECT_EQ(Num("ds_map_create"), 0);
}

TEST_F(DsHandles, ExistsAnswersPerKind)
{
    EXPECT_EQ(Num("ds_grid_create", 1, 1), 0);
    EXPECT_EQ(Num("ds_exists", 0, 5), 1);
    // Grid 0 is live here, so the 0 answered for kind 6 shows that the handle number alone is not
    // enough; the kind has to match as well.
    EXPECT_EQ(Num("ds_exists", 0, 6), 0);
    Call("ds_grid_destroy", 0);
    EXPECT_EQ(Num("ds_exists", 0, 5), 0);
    EXPECT_EQ(Num("ds_grid_create", 1, 1), 0);
    EXPECT_EQ(Num("ds_exists", 0, 7), 0);
    EXPECT_EQ(Num("ds_exists", -1, 1), 0);
}

TEST_F(DsHandles, FreeAllStartsEveryKindAtZeroAgain)
{
    for (const char* create : {"ds_stack_create", "ds_queue_create", "ds_list_create", "ds_map_create", "ds_priority_create"}) {
        // Two of each are created so that a table that was not reset would answer 2 at the end
        // instead of 0.
        Num(create);
        Num(create);
    }
    Num("ds_grid_create", 2, 2);
    bool hookRan = false;
    // The hook's lambda captures nothing, so it reaches the local hookRan through this static
    // pointer.
    static bool* flag;
    flag = &hookRan;
    g_DsFreeAllHook = [] { *flag = true; };
    DsFreeAll();
    // The hook must be removed before the test returns: flag points at a local variable, and a
    // later DsFreeAll would write through a dangling pointer.
    g_DsFreeAllHook = nullptr;
    EXPECT_TRUE(hookRan);
    for (const char* create : {"ds_stack_create", "ds_queue_create", "ds_list_create", "ds_map_create", "ds_priority_create"})
        EXPECT_EQ(Num(create), 0) << create;
}

} // namespace
