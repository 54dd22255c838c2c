// ds/ds_stack_queue.h: the ds_stack (last in, first out) and ds_queue (first in, first out)
// containers, and the native queue functions the platform layer uses for script callbacks.
#pragma once
#include "ds/ds_stream.h"

#include <cstdint>
#include <string>

struct RValue;

// Visits one held value (the collector's mark, collect and mark-once hooks).
using DsValueVisitor = void (*)(RValue* value, void* context);

class CDS_Stack {
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    // Pushes a copy of v.
    void Push(const RValue* v);
    // Removes the top and returns its slot (valid until the next push), or null when empty.
    RValue* Pop();
    // The top slot, or null when empty.
    RValue* Top();
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Releases every value and frees the storage.
    void Clear();
    // Becomes a copy of src (cleared when src is null).
    void Assign(const CDS_Stack* src);
    // The text form (tag 102).
    std::string WriteToString() const;
    // Rebuilds from text (tags 101 and 102); false with nothing changed for a wrong tag or a
    // text too short for what it states.
    bool ReadFromString(const char* text, bool legacy);
    // Visits the values 0 to size - 1.
    void VisitValues(DsValueVisitor visit, void* context);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_storage = nullptr;
};

class CDS_Queue {
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    // Appends a copy of v at the tail.
    void Enqueue(const RValue* v);
    // Removes the head and returns its slot (valid until the next enqueue), or null when empty.
    RValue* Dequeue();
    // The head or last slot, or null when empty.
    RValue* Head();
    RValue* Tail();
    bool Empty() const { return m_head == m_tail; }
    int32_t Size() const { return m_tail - m_head; }
    // Releases every slot; the storage block is kept.
    void Clear();
    // Becomes a copy of src, dequeued slots included (cleared when src is null).
    void Assign(const CDS_Queue* src);
    // The text form (tag 202): tail, head and every storage slot.
    std::string WriteToString() const;
    // Rebuilds from text (tags 201 and 202); false with nothing changed for a wrong tag, a text
    // too short for what it states, or a head and tail outside the storage.
    bool ReadFromString(const char* text, bool legacy);
    // Visits every storage slot.
    void VisitValues(DsValueVisitor visit, void* context);

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_storage = nullptr;
};

// Typed stack entries of compiled code: pushes count values, in order, onto the stack at handle;
// pops and returns the removed slot (null when empty). A bad handle reports the handle error.
void DsStack_PushValues(int handle, int count, RValue** values);
RValue* DsStack_PopSlot(int handle);

// Native queue interface (platform layer). A negative handle does nothing.
// Creates a queue as ds_queue_create does; its handle.
int NativeDsQueueCreate();
// Enqueues count items, each a double and a text pointer: the text as a string when not
// null, else the double.
void NativeDsQueueEnqueue(int handle, int count, ...);
// Dequeues into out as ds_queue_dequeue does.
void NativeDsQueueDequeue(int handle, RValue* out);
// The queue's size; 0 for a negative handle.
int NativeDsQueueSize(int handle);

