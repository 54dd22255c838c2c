// ds/ds_stack_queue.cpp: the ds_stack and ds_queue containers and the native queue functions.
#include "ds/ds_stack_queue.h"

#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"

#include <cstdarg>

namespace {

// Makes the storage exactly as large as src's and copies every slot (target slots release
// their old values first); slots beyond src's capacity are released.
bool CopySlots(RValue** storage, int32_t* capacity, const RValue* src, int32_t srcCapacity)
{
    // On failure no slot has been assigned, and both Assign methods then leave their counts alone.
    if (srcCapacity > 0 && !Ds_GrowValues(storage, capacity, srcCapacity))
        return false;
    // This must run before the capacity is lowered, because later releases stop at the capacity.
    // With 32 slots here and 16 in src, slots 16 to 31 are emptied now.
    for (int32_t i = srcCapacity; i < *capacity; ++i)
        rvalue_set_undefined(&(*storage)[i]);
    for (int32_t i = 0; i < srcCapacity; ++i)
        rvalue_assign(&(*storage)[i], &src[i]);
    *capacity = srcCapacity;
    return true;
}

// Stores a copy of v in the slot at index, growing the storage to index + 16 when full.
bool StoreAt(RValue** storage, int32_t* capacity, int32_t index, const RValue* v)
{
    // The first store (index 0) asks for 16 slots, and index 16 in a full block of 16 asks for 32.
    // The sum is 64-bit so that a large index can't overflow.
    if (index >= *capacity && !Ds_GrowValues(storage, capacity, static_cast<int64_t>(index) + 16))
        return false;
    rvalue_assign(&(*storage)[index], v);
    return true;
}

} // namespace

CDS_Stack::~CDS_Stack()
{
    Clear();
}

void CDS_Stack::Push(const RValue* v)
{
    // The count rises only once the copy is stored, so a failed growth leaves the stack as it was.
    if (StoreAt(&m_storage, &m_capacity, m_count, v))
        ++m_count;
}

RValue* CDS_Stack::Pop()
{
    if (m_count == 0)
        return nullptr;
    // The value is not released here: it stays in its slot, owned by the stack, until a push
    // overwrites it or Clear runs.
    return &m_storage[--m_count];
}

RValue* CDS_Stack::Top()
{
    return m_count ? &m_storage[m_count - 1] : nullptr;
}

void CDS_Stack::Clear()
{
    // Popped slots above the count may still hold values.
    Ds_ReleaseValues(m_storage, m_capacity);
    MemFree(m_storage);
    m_storage = nullptr;
    m_count = m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* src)
{
    if (src == this)
        return;
    if (!src) {
        Clear();
        return;
    }
    if (CopySlots(&m_storage, &m_capacity, src->m_storage, src->m_capacity))
        m_count = src->m_count;
}

std::string CDS_Stack::WriteToString() const
{
    DsWriter w;
    w.Int32(102);
    w.Int32(m_count);
    for (int32_t i = 0; i < m_count; ++i)
        DsStream_WriteValue(w, m_storage[i]);
    return w.ToHex();
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy)
{
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 101 && tag != 102)
        return false;
    int32_t n = r.Int32();
    RValue* values = nullptr;
    // A missing count reads as 0 and would pass for an empty stack, hence the shortRead test
    // first. The values go into a separate block, so a failure leaves the present contents alone.
    if (r.shortRead || !DsStream_ReadValues(r, DsStream_Layout(legacy, tag == 101), n, &values))
        return false;
    Clear();
    m_storage = values;
    m_count = m_capacity = n;
    return true;
}

void CDS_Stack::VisitValues(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < m_count; ++i)
        visit(&m_storage[i], context);
}

CDS_Queue::~CDS_Queue()
{
    Clear();
    // Unlike the stack's, this Clear keeps the block, so it is freed here, after its slots are
    // released.
    MemFree(m_storage);
}

void CDS_Queue::Enqueue(const RValue* v)
{
    // The index is the tail, not the size: with head 5, tail 16 and capacity 16 the storage grows
    // although five front slots are spent. Dequeue's compaction reclaims those.
    if (StoreAt(&m_storage, &m_capacity, m_tail, v))
        ++m_tail;
}

RValue* CDS_Queue::Dequeue()
{
    if (m_head == m_tail)
        return nullptr;
    int32_t h = m_head++;
    // The second test means tail is at most 2h + 1, so the moved values end below slot h and can't
    // overwrite the result. With h 16 and tail 33, slots 17 to 32 move to 0 to 15, tail becomes 16
    // and slot 16 is still intact.
    if (h >= 16 && h >= m_tail / 2) {
        // Compact: the values after h move to the front; slot h keeps the result.
        for (int32_t i = h + 1; i < m_tail; ++i)
            rvalue_assign(&m_storage[i - h - 1], &m_storage[i]);
        m_tail -= h + 1;
        m_head = 0;
    }
    return &m_storage[h];
}

RValue* CDS_Queue::Head()
{
    return m_head != m_tail ? &m_storage[m_head] : nullptr;
}

RValue* CDS_Queue::Tail()
{
    return m_head != m_tail ? &m_storage[m_tail - 1] : nullptr;
}

void CDS_Queue::Clear()
{
    m_tail = m_head = 0;
    // The release needs the old capacity, so that is zeroed afterwards. The next Enqueue then goes
    // through Ds_GrowValues again with the kept block.
    Ds_ReleaseValues(m_storage, m_capacity);
    m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* src)
{
    if (src == this)
        return;
    if (!src) {
        Clear();
        return;
    }
    // Head and tail are storage indexes; they stay right in the copy because CopySlots keeps each
    // value at its index.
    if (CopySlots(&m_storage, &m_capacity, src->m_storage, src->m_capacity)) {
        m_tail = src->m_tail;
        m_head = src->m_head;
    }
}

std::string CDS_Queue::WriteToString() const
{
    DsWriter w;
    w.Int32(202);
    w.Int32(m_tail);
    w.Int32(m_head);
    w.Int32(m_capacity);
    for (int32_t i = 0; i < m_capacity; ++i)
        DsStream_WriteValue(w, m_storage[i]);
    return w.ToHex();
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy)
{
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 201 && tag != 202)
        return false;
    int32_t tail = r.Int32();
    int32_t head = r.Int32();
    int32_t size = r.Int32();
    // What passes has 0 <= head <= tail <= size, so both indexes fit the block about to be read.
    if (r.shortRead || head < 0 || head > tail || tail > size)
        return false;
    RValue* values = nullptr;
    if (!DsStream_ReadValues(r, DsStream_Layout(legacy, tag == 201), size, &values))
        return false;
    Clear();
    // Clear left the old block allocated, so it must be freed before the pointer is replaced.
    MemFree(m_storage);
    m_storage = values;
    m_capacity = size;
    m_tail = tail;
    m_head = head;
    return true;
}

void CDS_Queue::VisitValues(DsValueVisitor visit, void* context)
{
    // Dequeued and compacted slots can still hold values, so the walk covers the capacity rather
    // than head to tail.
    for (int32_t i = 0; i < m_capacity; ++i)
        visit(&m_storage[i], context);
}

void DsStack_PushValues(int handle, int count, RValue** values)
{
    CDS_Stack* s = g_DsStacks.Get(handle);
    if (!s) {
        Ds_ReportBadHandle();
        return;
    }
    for (int i = 0; i < count; ++i)
        s->Push(values[i]);
}

RValue* DsStack_PopSlot(int handle)
{
    CDS_Stack* s = g_DsStacks.Get(handle);
    if (!s) {
        Ds_ReportBadHandle();
        return nullptr;
    }
    return s->Pop();
}

int NativeDsQueueCreate()
{
    int32_t h = g_DsQueues.Alloc();
    // The queue is created only when a handle was obtained, so a failed Alloc leaves nothing to
    // free.
    return h < 0 ? -1 : g_DsQueues.Put(h, new CDS_Queue());
}

void NativeDsQueueEnqueue(int handle, int count, ...)
{
    if (handle < 0)
        return;
    CDS_Queue* q = g_DsQueues.Get(handle);
    if (!q)
        Ds_ReportBadHandle();
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        double d = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        // With no queue the loop still consumes each pair but stores nothing.
        if (!q)
            continue;
        RValue v = {{d}, 0, VALUE_NUMBER};
        if (text)
            RValue_InitString(&v, text);
        q->Enqueue(&v);
        // Enqueue stored its own copy, so the local value, possibly a string, is released on each
        // pass.
        rvalue_destroy(&v);
    }
    va_end(ap);
}

void NativeDsQueueDequeue(int handle, RValue* out)
{
    if (handle < 0)
        return;
    CDS_Queue* q = g_DsQueues.Get(handle);
    if (!q) {
        Ds_ReportBadHandle();
        return;
    }
    // The slot still belongs to the queue, so out receives a copy. An empty queue gives undefined,
    // while a negative or unknown handle leaves out untouched.
    RValue* v = q->Dequeue();
    if (v)
        rvalue_assign(out, v);
    else
        rvalue_set_undefined(out);
}

int NativeDsQueueSize(int handle)
{
    if (handle < 0)
        return 0;
    CDS_Queue* q = g_DsQueues.Get(handle);
    if (!q) {
        Ds_ReportBadHandle();
        return 0;
    }
    return q->Size();
}
