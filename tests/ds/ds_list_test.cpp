// tests/ds/ds_list_test.cpp: list positions, growth, search, sorting (stable, mixed kinds, and
// kinds without an order), shuffling and the native list functions.
#include "ds_fixture.h"

#include "core/random.h"
#include "ds/ds_list.h"

namespace {

using DsList = DsTest;

// The list's values as text, e.g. "1,2,a".
std::string Contents(int l)
{
    std::string out;
    // When the table gives no list for the handle, the loop condition stops before Size() is
    // called and the result is an empty string.
    CDS_List* list = g_DsLists.Get(l);
    for (int i = 0; list && i < list->Size(); ++i) {
        if (i)
            out += ",";
        out += TextOf(list->Get(i));
    }
    return out;
}

TEST_F(DsList, PositionsPastTheEnd)
{
    int l = static_cast<int>(Num("ds_list_create"));
    // Setting position 5 of an empty list makes the size 6. The skipped positions 0 to 4 show what
    // the new storage holds, which reads as 0.
    Call("ds_list_set", l, 5, "x");
    EXPECT_EQ(Contents(l), "0,0,0,0,0,x");
    EXPECT_EQ(Num("ds_list_set_post", l, 7, 1), 0);  // what the storage held there
    Call("ds_list_clear", l);
    // The gap now reads as undefined instead of 0, because these slots were used before the clear.
    // Code that relies on the filler of a gap therefore depends on the list's past.
    Call("ds_list_set", l, 2, 1);
    EXPECT_EQ(Contents(l), "undefined,undefined,1");

    // An insert at the size, here 3, appends. Position 5 lies beyond the size of 4 and -1 below
    // the range, so both of those inserts leave the list as it is.
    Call("ds_list_insert", l, 3, "end");
    Call("ds_list_insert", l, 5, "nowhere");
    Call("ds_list_insert", l, -1, "nowhere");
    EXPECT_EQ(Contents(l), "undefined,undefined,1,end");
    Call("ds_list_delete", l, 0);
    // Unlike ds_list_set, a replace past the end does not grow the list.
    Call("ds_list_replace", l, 9, "nowhere");
    EXPECT_EQ(Contents(l), "undefined,1,end");
    // The list has three entries, so 3 is the first position past the end.
    Val past = Call("ds_list_find_value", l, 3);
    EXPECT_EQ(past.v.kind, VALUE_UNDEFINED);
}

TEST_F(DsList, GrowsBySixteenThenByAnEighth)
{
    int l = static_cast<int>(Num("ds_list_create"));
    std::vector<int> capacities;
    // 204 entries exactly fill the last expected capacity; one more add would grow the list again
    // and put a further number in the vector.
    for (int i = 0; i < 204; ++i) {
        Call("ds_list_add", l, i);
        // The capacity is read after each add but recorded when it changes, so the vector holds
        // one entry per growth step.
        int cap = g_DsLists.Get(l)->m_capacity;
        if (capacities.empty() || capacities.back() != cap)
            capacities.push_back(cap);
    }
    // Up to 144 the step is 16. After that it is an eighth of the capacity, rounded down: 144 / 8
    // = 18 gives 162, 162 / 8 = 20 gives 182, and 182 / 8 = 22 gives 204. At 128 both rules give
    // 16.
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
}

TEST_F(DsList, SortOrders)
{
    struct Case {
        const char* name;
        std::vector<const char*> values;  // "#n" is the number n, anything else a string
        bool ascending;
        const char* want;
    } cases[] = {
        {"numbers before strings", {"#3", "a", "#1", "#2"}, true, "1,2,3,a"},
        {"strings by bytes", {"b", "B", "a"}, true, "B,a,b"},
        {"descending", {"#3", "a", "#1", "#2"}, false, "a,3,2,1"},
    };
    // Every case gets a new list. Strings compare by byte value, so "B" (66) sorts before "a"
    // (97), and descending reverses the order of the kinds too, which puts strings ahead of
    // numbers.
    for (const Case& c : cases) {
        int l = static_cast<int>(Num("ds_list_create"));
        for (const char* v : c.values) {
            if (v[0] == '#')
                Call("ds_list_add", l, std::atof(v + 1));
            else
                Call("ds_list_add", l, v);
        }
        Call("ds_list_sort", l, c.ascending ? 1 : 0);
        EXPECT_EQ(Contents(l), c.want) << c.name;
    }
}

TEST_F(DsList, EqualValuesKeepTheirOrderAscendingAndReverseDescending)
{
    // 2a and 2b are equal at the ds precision but tell apart at full precision.
    for (bool ascending : {true, false}) {
        int l = static_cast<int>(Num("ds_list_create"));
        // 1e-12 is far above the spacing of doubles near 2 (about 4.4e-16), so the last value
        // really differs from 2.0 and can serve as a label for the second of the equal entries.
        Call("ds_list_add", l, 2.0, 1.0, 2.0 + 1e-12);
        Call("ds_list_sort", l, ascending ? 1 : 0);
        CDS_List* list = g_DsLists.Get(l);
        // The raw doubles are compared, since it takes their full precision to show which of the
        // two equal entries came first.
        double a = list->Get(0)->val, b = list->Get(1)->val, c = list->Get(2)->val;
        if (ascending) {
            EXPECT_EQ(a, 1.0);
            EXPECT_EQ(b, 2.0);
            EXPECT_EQ(c, 2.0 + 1e-12);
        } else {
            // Descending is the ascending result read backwards, so the equal pair changes places:
            // the entry added last comes out first.
            EXPECT_EQ(a, 2.0 + 1e-12);
            EXPECT_EQ(b, 2.0);
            EXPECT_EQ(c, 1.0);
        }
    }
}

TEST_F(DsList, KindsWithoutAnOrderAreSortedByNeighbourSwaps)
{
    // undefined and strings are unordered both ways (each pair swaps whenever it meets), so the
    // result is what swapping neighbours gives: every pair out of order is exchanged.
    int l = static_cast<int>(Num("ds_list_create"));
    // All six pairs count as out of order here: "b" before "a", both strings before 1, and
    // undefined against each of the others. Exchanging every pair once reverses the list, from
    // b,undefined,a,1 to 1,a,undefined,b.
    Call("ds_list_add", l, "b", Undefined(), "a", 1);
    Call("ds_list_sort", l, 1);
    EXPECT_EQ(Contents(l), "1,a,undefined,b");
}

TEST_F(DsList, ShuffleIsSeededAndDrawsTwicePerSwap)
{
    // Even a list with one entry costs 16 draws, which is eight swaps at two draws each. Scripts
    // that share the random sequence see this, so a shortcut for short lists would change every
    // number drawn after the shuffle.
    int single = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_add", single, "only");
    Random_SetSeed(7);
    Call("ds_list_shuffle", single);
    // The value drawn after the shuffle must equal the 17th draw from the same seed, which the
    // loop below reaches by discarding 16.
    uint32_t afterShuffle = well512_next();
    Random_SetSeed(7);
    for (int i = 0; i < 16; ++i)
        well512_next();
    EXPECT_EQ(afterShuffle, well512_next());

    // Two new lists shuffled from the same seed must agree. The fixed seed also makes the
    // inequality with the sorted order repeatable, not a matter of luck.
    std::string orders[2];
    for (std::string& order : orders) {
        int l = static_cast<int>(Num("ds_list_create"));
        Call("ds_list_add", l, 1, 2, 3, 4, 5, 6, 7, 8);
        Random_SetSeed(99);
        Call("ds_list_shuffle", l);
        order = Contents(l);
    }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_NE(orders[0], "1,2,3,4,5,6,7,8");
}

TEST_F(DsList, NativeListOwnsTheMapItAdds)
{
    int l = NativeDsListCreate();
    int m = static_cast<int>(Num("ds_map_create"));
    NativeDsListAddString(l, "s");
    // 2^40 does not fit in 32 bits, so the entry needs the 64-bit kind.
    NativeDsListAddInt64(l, 1LL << 40);
    NativeDsListAddMap(l, m);
    EXPECT_EQ(Num("ds_list_find_value", l, 2), m);  // read back without its mark
    // No mark call was made from this test: NativeDsListAddMap marked the entry as it added it, so
    // the map goes with the list.
    Call("ds_list_destroy", l);
    EXPECT_EQ(Num("ds_exists", m, 1), 0);
    ErrorCapture errors;
    NativeDsListAddDouble(42, 1.0);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
}

TEST_F(DsList, FileListSkipsDotsAndRepeats)
{
    FileList list;
    // Of the five names, "." and ".." are skipped and the second "a" is dropped, which leaves two
    // in the order they were added.
    for (const char* name : {".", "a", "..", "b", "a"})
        FileList_Add(&list, name);
    // This has to stop the test on failure, because the next lines read names[0] and names[1].
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.names[0], "a");
    EXPECT_STREQ(list.names[1], "b");
    FileList_Free(&list);
    EXPECT_EQ(list.count, 0);
}

} // namespace
