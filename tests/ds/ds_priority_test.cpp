// tests/ds/ds_priority_test.cpp: the priority queue's ties, removal order, empty results and
// value matching.
#include "ds_fixture.h"

namespace {

using DsPriority = DsTest;

TEST_F(DsPriority, TiesTakeTheFirstEntryAndRemovalMovesTheLast)
{
    int p = static_cast<int>(Num("ds_priority_create"));
    // The arguments are the value and then its priority. "b" and "c" tie at 1, and the one in the
    // earlier slot wins.
    Call("ds_priority_add", p, "a", 5);
    Call("ds_priority_add", p, "b", 1);
    Call("ds_priority_add", p, "c", 1);
    EXPECT_EQ(Str("ds_priority_find_min", p), "b");
    EXPECT_EQ(Str("ds_priority_delete_min", p), "b");
    EXPECT_EQ(Str("ds_priority_find_min", p), "c");

    int q = static_cast<int>(Num("ds_priority_create"));
    Call("ds_priority_add", q, "a", 1);
    Call("ds_priority_add", q, "b", 2);
    Call("ds_priority_add", q, "c", 1);
    // Removing "a" frees slot 0 and the last entry, "c", is moved into it, so the slots now hold
    // c, b. Removal therefore does not keep the order of insertion, which can change who wins a
    // later tie.
    EXPECT_EQ(Str("ds_priority_delete_min", q), "a");
    EXPECT_EQ(Str("ds_priority_delete_min", q), "c");  // c moved into the first slot
    EXPECT_EQ(Str("ds_priority_find_max", q), "b");

    int s = static_cast<int>(Num("ds_priority_create"));
    Call("ds_priority_add", s, "number", 9);
    // This priority is the string "1", not a number, so it ranks above 9 whatever its digits say.
    Call("ds_priority_add", s, "text", "1");
    EXPECT_EQ(Str("ds_priority_find_min", s), "number");  // a number orders below a string
    EXPECT_EQ(Str("ds_priority_find_max", s), "text");
}

TEST_F(DsPriority, EmptyQueuesAndAbsentValues)
{
    int p = static_cast<int>(Num("ds_priority_create"));
    // On an empty queue the delete form answers 0 while the find forms answer undefined. Callers
    // that test for an empty result have to tell the two apart.
    EXPECT_EQ(Num("ds_priority_delete_min", p), 0);
    Val none = Call("ds_priority_find_min", p);
    EXPECT_EQ(none.v.kind, VALUE_UNDEFINED);
    Val noPriority = Call("ds_priority_find_priority", p, "x");
    EXPECT_EQ(noPriority.v.kind, VALUE_UNDEFINED);
}

TEST_F(DsPriority, ValuesMatchAtTheDsPrecision)
{
    int p = static_cast<int>(Num("ds_priority_create"));
    // As a double, 0.1 + 0.2 is 0.30000000000000004 and not 0.3; the lookup with 0.3 succeeds
    // because values are compared with a tolerance.
    Call("ds_priority_add", p, 0.1 + 0.2, 4);
    Call("ds_priority_add", p, 7, 8);
    Call("ds_priority_add", p, 7, 9);
    EXPECT_EQ(Num("ds_priority_find_priority", p, 0.3), 4);
    Call("ds_priority_change_priority", p, 7, 1);
    EXPECT_EQ(Num("ds_priority_find_priority", p, 7), 1);  // only the first entry changed
    // This removes the first 7, whose priority has just become 1, so the next lookup finds the
    // second one with 9.
    Call("ds_priority_delete_value", p, 7);
    EXPECT_EQ(Num("ds_priority_find_priority", p, 7), 9);
    Call("ds_priority_delete_value", p, 0.3);
    EXPECT_EQ(Num("ds_priority_size", p), 1);
}

TEST_F(DsPriority, TextReadsReplaceOrLeaveTheQueue)
{
    int p = static_cast<int>(Num("ds_priority_create"));
    std::string empty = Str("ds_priority_write", p);
    // The first four bytes are the tag, low byte first: F6 01 00 00 is 0x1F6, or 502. The rest is
    // zero for an empty queue.
    EXPECT_EQ(empty, "F601000000000000");
    Call("ds_priority_add", p, "v", 1);
    // 92 01 00 00 is 0x192, or 402. The tag is checked before the queue is touched, so the entry
    // "v" survives the refused text.
    Call("ds_priority_read", p, "9201000000000000");  // tag 402: not a priority queue
    EXPECT_EQ(Num("ds_priority_size", p), 1);
    // Text with the right tag replaces the contents instead of adding to them, so reading an empty
    // queue drops "v".
    Call("ds_priority_read", p, empty);
    EXPECT_EQ(Num("ds_priority_size", p), 0);
}

} // namespace
