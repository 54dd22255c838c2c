// tests/ds/ds_map_test.cpp: map results, key matching, iteration order, nested containers,
// large maps, and the maps that native code builds.
#include "ds_fixture.h"

#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_map_native.h"

#include <set>

namespace {

using DsMap = DsTest;

// The keys of a map walked with find_first / find_next, as text.
std::vector<std::string> Walk(int m)
{
    std::vector<std::string> keys;
    Val k = DsTest::Call("ds_map_find_first", m);
    // The walk ends at the undefined that follows the last key. The limit of 100000 keys stops it
    // if find_next ever runs in a circle, so a broken order fails a test instead of hanging it.
    while (k.v.kind != VALUE_UNDEFINED && keys.size() < 100000) {
        keys.push_back(TextOf(&k.v));
        // The key itself is passed on, not its text, since find_next has to receive a number key
        // as a number.
        Val next = DsTest::Call("ds_map_find_next", m, k);
        rvalue_assign(&k.v, &next.v);
    }
    return keys;
}

TEST_F(DsMap, AddReplaceAndSetResults)
{
    int m = static_cast<int>(Num("ds_map_create"));
    EXPECT_EQ(Num("ds_map_add", m, "a", 1), 1);
    // Adding a key that is present returns 0 and keeps the old value, so the find below still
    // gives 1.
    EXPECT_EQ(Num("ds_map_add", m, "a", 9), 0);
    EXPECT_EQ(Num("ds_map_find_value", m, "a"), 1);
    EXPECT_EQ(Num("ds_map_replace", m, "a", 2), 1);
    // The 0 says that "b" was absent, not that nothing happened: the pair is added, which is why
    // the size below is 3 (a, b and c).
    EXPECT_EQ(Num("ds_map_replace", m, "b", 3), 0);
    EXPECT_EQ(Num("ds_map_set_post", m, "c", 4), 4);  // absent: the new value
    // On a present key the post form returns the value it replaces, 4, while the pre form below
    // returns the value it stores, 6.
    EXPECT_EQ(Num("ds_map_set_post", m, "c", 5), 4);
    EXPECT_EQ(Num("ds_map_set_pre", m, "c", 6), 6);
    EXPECT_EQ(Num("ds_map_size", m), 3);
    Call("ds_map_delete", m, "zz");
    EXPECT_EQ(Num("ds_map_exists", m, "zz"), 0);
    EXPECT_EQ(Num("ds_map_add", 99, "a", 1), 0);  // bad handle: reported, result 0
}

TEST_F(DsMap, KeysMatchByHashAndComparison)
{
    int m = static_cast<int>(Num("ds_map_create"));
    Val five = Val::I32(5);
    Call("ds_map_add", m, five, "int32 five");
    // The key was stored as an int32 and is found with a plain 5, so the kinds of number need not
    // be the same.
    EXPECT_EQ(Str("ds_map_find_value", m, 5), "int32 five");
    Call("ds_map_add", m, 0, "zero");
    // -0.0 equals 0 in a comparison but differs in its sign bit. The lookup fails because a key
    // must match by hash as well as by comparison.
    Val missing = Call("ds_map_find_value", m, -0.0);
    EXPECT_EQ(missing.v.kind, VALUE_UNDEFINED);
    // 5.0 meets the entry that was stored under the int32 key, so the size stays at 2: five and
    // zero.
    Call("ds_map_set", m, 5.0, "number five");  // overwrites and stores the key as a number
    EXPECT_EQ(Num("ds_map_size", m), 2);
    EXPECT_EQ(Str("ds_map_find_value", m, five), "number five");
}

TEST_F(DsMap, WalkVisitsEveryKeyOnceInTheSameOrderAfterCopy)
{
    int m = static_cast<int>(Num("ds_map_create"));
    for (int i = 0; i < 300; ++i)
        Call("ds_map_add", m, "key" + std::to_string(i), i);
    Call("ds_map_add", m, 1.5, "number key");
    std::vector<std::string> keys = Walk(m);
    EXPECT_EQ(keys.size(), 301u);
    // The set drops duplicates. 301 in both the vector and the set means that each of the 300 text
    // keys and the one number key was visited exactly once.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 301u);
    int copy = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_copy", copy, m);
    EXPECT_EQ(Walk(copy), keys);
    Val first = Call("ds_map_find_first", m);
    // Stepping back from the first key gives undefined, the same end mark that find_next gives
    // after the last.
    Val before = Call("ds_map_find_previous", m, first);
    EXPECT_EQ(before.v.kind, VALUE_UNDEFINED);
    Val last = Call("ds_map_find_last", m);
    EXPECT_EQ(TextOf(&last.v), keys.back());
    Call("ds_map_copy", m, m);  // onto itself: unchanged
    EXPECT_EQ(Num("ds_map_size", m), 301);
}

TEST_F(DsMap, LargeMapsFindAndDeleteEveryKey)
{
    int m = static_cast<int>(Num("ds_map_create"));
    for (int i = 0; i < 5000; ++i)
        Call("ds_map_add", m, i, i * 2);
    // Even keys are deleted and odd ones stay, so i % 2 below is the expected answer of
    // ds_map_exists. Checking all 5000 keys after the deletions shows that no removal hid a key
    // that should remain.
    for (int i = 0; i < 5000; i += 2)
        Call("ds_map_delete", m, i);
    EXPECT_EQ(Num("ds_map_size", m), 2500);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(Num("ds_map_exists", m, i), i % 2) << i;
    EXPECT_EQ(Num("ds_map_find_value", m, 4999), 9998);
    EXPECT_EQ(Walk(m).size(), 2500u);
}

TEST_F(DsMap, ContainerValuesMustNameContainers)
{
    int m = static_cast<int>(Num("ds_map_create"));
    int l = static_cast<int>(Num("ds_list_create"));
    ErrorCapture errors;
    // The text "0" is refused although a list was just created, so a handle has to be given as a
    // number and is not converted from a string.
    EXPECT_EQ(Num("ds_map_add_list", m, "k", "0"), 0);
    EXPECT_TRUE(errors.Contains("Invalid list index for value"));
    EXPECT_EQ(Num("ds_map_add_map", m, "k", 7), 0);
    EXPECT_TRUE(errors.Contains("Invalid map index for value"));
    // The replace form refuses the map's own handle, whereas ds_map_add_map accepts a map inside
    // itself, as the handle tests show.
    EXPECT_EQ(Num("ds_map_replace_map", m, "k", m), 0);
    EXPECT_TRUE(errors.Contains("Unable to use same map for replace"));
    // As with ds_map_replace, 0 means the key was absent and the pair was added; the find below
    // reads it back.
    EXPECT_EQ(Num("ds_map_replace_list", m, "k", l), 0);  // added
    EXPECT_EQ(Num("ds_map_find_value", m, "k"), l);
}

TEST_F(DsMap, NativeMapsForEventPayloads)
{
    // After the count come groups of three: key, number, string. A null string selects the number,
    // so "b" is 5. The third group repeats "a" and is ignored, which leaves "x" in place and a
    // size of 2.
    int m = CreateDsMap(3, "a", 0.0, "x", "b", 5.0, nullptr, "a", 1.0, "second");
    EXPECT_EQ(Str("ds_map_find_value", m, "a"), "x");
    EXPECT_EQ(Num("ds_map_find_value", m, "b"), 5);
    EXPECT_EQ(Num("ds_map_size", m), 2);
    EXPECT_EQ(Num("ds_map_size", CreateDsMap(0)), 0);

    EXPECT_TRUE(DsMapTryAddReal(m, "c", 3));
    // The result tells whether the key is in the map afterwards, not whether this call stored the
    // value. A null key or an unknown handle gives false.
    EXPECT_TRUE(DsMapTryAddReal(m, "c", 4));  // present: unchanged, still true
    EXPECT_EQ(Num("ds_map_find_value", m, "c"), 3);
    EXPECT_FALSE(DsMapTryAddReal(m, nullptr, 1));
    EXPECT_FALSE(DsMapTryAddReal(77, "c", 1));
    EXPECT_TRUE(DsMapAddString(m, "s", "text"));
    EXPECT_TRUE(DsMapAddRealKeyReal(m, 2, 20));
    EXPECT_EQ(Num("ds_map_find_value", m, 2), 20);

    int l = NativeDsListCreate();
    // The list is added with its mark, so destroying the map at the end destroys the list too.
    NativeDsMapAddList(m, "list", l);
    NativeDsMapAddInt64(m, "big", 1LL << 40);
    Val big = Call("ds_map_find_value", m, "big");
    // The kind is checked because the number must stay an int64 and not be turned into a real on
    // its way into the map.
    EXPECT_EQ(big.v.kind, VALUE_INT64);
    Call("ds_map_destroy", m);
    EXPECT_EQ(Num("ds_exists", l, 2), 0);
}

} // namespace
