// tests/ds/ds_stack_queue_test.cpp: stack and queue order, queue compaction, copies and the
// native queue functions.
#include "ds_fixture.h"

#include "ds/ds_stack_queue.h"

namespace {

using DsStackQueue = DsTest;

TEST_F(DsStackQueue, LastInFirstOutAndFirstInFirstOut)
{
    int s = static_cast<int>(Num("ds_stack_create"));
    // Several values go on in argument order, so the last argument, 3, ends up on top.
    Call("ds_stack_push", s, 1, 2, 3);
    EXPECT_EQ(Num("ds_stack_top", s), 3);
    EXPECT_EQ(Num("ds_stack_pop", s), 3);
    EXPECT_EQ(Num("ds_stack_pop", s), 2);
    EXPECT_EQ(Num("ds_stack_pop", s), 1);
    // Popping an empty stack gives undefined, not 0, so a stored 0 can be told from an empty
    // stack. The head of an empty queue answers the same way below.
    Val none = Call("ds_stack_pop", s);
    EXPECT_EQ(none.v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(Num("ds_stack_empty", s), 1);

    int q = static_cast<int>(Num("ds_queue_create"));
    Call("ds_queue_enqueue", q, 1, 2, 3);
    EXPECT_EQ(Num("ds_queue_head", q), 1);
    EXPECT_EQ(Num("ds_queue_tail", q), 3);
    for (int want : {1, 2, 3})
        EXPECT_EQ(Num("ds_queue_dequeue", q), want);
    Val empty = Call("ds_queue_head", q);
    EXPECT_EQ(empty.v.kind, VALUE_UNDEFINED);
}

TEST_F(DsStackQueue, QueueCompactsOnceHalfIsDequeued)
{
    int q = static_cast<int>(Num("ds_queue_create"));
    // With 40 entries stored, 20 dequeues advance m_head to 20 without moving anything. The 21st
    // takes it past half, so the 19 left are moved to the front: m_head becomes 0 and m_tail 19.
    for (int i = 0; i < 40; ++i)
        Call("ds_queue_enqueue", q, i);
    CDS_Queue* queue = g_DsQueues.Get(q);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Num("ds_queue_dequeue", q), i);
    EXPECT_EQ(queue->m_head, 20);
    EXPECT_EQ(Num("ds_queue_dequeue", q), 20);
    EXPECT_EQ(queue->m_head, 0);
    EXPECT_EQ(queue->m_tail, 19);
    EXPECT_EQ(Num("ds_queue_size", q), 19);
    // The values left must still come out in order from 21, which shows that the move kept them
    // all.
    for (int i = 21; i < 40; ++i)
        EXPECT_EQ(Num("ds_queue_dequeue", q), i);
}

TEST_F(DsStackQueue, CopiesAreIndependentAndValuesShared)
{
    int a = static_cast<int>(Num("ds_stack_create"));
    int b = static_cast<int>(Num("ds_stack_create"));
    Val arr = Call("array_create", 3, 7);
    Call("ds_stack_push", b, 1, arr);
    Call("ds_stack_copy", a, b);
    // Emptying the copy must not change the source, so b keeps its two entries.
    Call("ds_stack_pop", a);
    Call("ds_stack_pop", a);
    EXPECT_EQ(Num("ds_stack_size", b), 2);
    Val top = Call("ds_stack_top", b);
    EXPECT_EQ(top.v.pArr, arr.v.pArr);  // the same array, not a copy of its cells
    // Copying onto itself must leave the contents alone; emptying the target first would lose
    // them, as source and target are the same stack.
    Call("ds_stack_copy", b, b);
    EXPECT_EQ(Num("ds_stack_size", b), 2);
}

TEST_F(DsStackQueue, TypedStackEntries)
{
    int s = static_cast<int>(Num("ds_stack_create"));
    RValue a = {{1.0}, 0, VALUE_NUMBER}, b = {{2.0}, 0, VALUE_NUMBER};
    RValue* values[] = {&a, &b};
    DsStack_PushValues(s, 2, values);
    // PopSlot returns a pointer to the popped value, or nullptr when the stack is empty. It is
    // read at once, before any other call on the stack.
    EXPECT_EQ(DsStack_PopSlot(s)->val, 2);
    EXPECT_EQ(DsStack_PopSlot(s)->val, 1);
    EXPECT_EQ(DsStack_PopSlot(s), nullptr);
    ErrorCapture errors;
    // No stack has this handle, so besides the nullptr that an empty stack also gives, the error
    // is reported.
    EXPECT_EQ(DsStack_PopSlot(s + 1), nullptr);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
}

TEST_F(DsStackQueue, NativeQueueOfScriptCallbacks)
{
    int q = NativeDsQueueCreate();
    // After the count, each entry is a number and a string. A null string selects the number, 5;
    // otherwise the string is stored and the 0.0 beside it is ignored.
    NativeDsQueueEnqueue(q, 2, 5.0, static_cast<const char*>(nullptr), 0.0, "text");
    EXPECT_EQ(NativeDsQueueSize(q), 2);
    Val out;
    NativeDsQueueDequeue(q, &out.v);
    EXPECT_EQ(out.v.val, 5);
    // out is used again, so this call has to replace the number from the first dequeue with the
    // string.
    NativeDsQueueDequeue(q, &out.v);
    EXPECT_EQ(StringOf(&out.v), "text");
    // The size of a handle that names no queue is 0.
    EXPECT_EQ(NativeDsQueueSize(-1), 0);
}

} // namespace
