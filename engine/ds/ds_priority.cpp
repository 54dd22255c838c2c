// ds/ds_priority.cpp: the ds_priority container.
#include "ds/ds_priority.h"

#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"

#include <cstring>

// Keeps values and their priorities in two parallel, unsorted arrays, where index i in both makes
// up one entry. Adding appends at the end, while finding a value, the minimum or the maximum scans
// the whole array, so those cost time in proportion to the count. Removal fills the gap with the
// last entry, so the order of entries is not stable. Both arrays must change together under the
// one shared count, and pointers returned by the find methods hold only until the queue is next
// changed.
CDS_Priority::~CDS_Priority()
{
    Clear();
}

void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    // The capacities are tested apart because one array may have grown when the other could not.
    // In that case the entry is left out and the count still fits both.
    if (m_count >= m_valueCapacity || m_count >= m_priorityCapacity) {
        // The sum is taken in 64 bits so that it can't overflow near the largest count.
        int64_t need = static_cast<int64_t>(m_count) + 16;
        if (!Ds_GrowValues(&m_values, &m_valueCapacity, need) ||
            !Ds_GrowValues(&m_priorities, &m_priorityCapacity, need))
            return;
    }
    rvalue_init_copy(&m_values[m_count], value);
    rvalue_init_copy(&m_priorities[m_count], priority);
    ++m_count;
}

int32_t CDS_Priority::IndexOf(const RValue* value) const
{
    // The first match wins, so when a value was added twice, the lookups, priority changes and
    // deletions by value act on the entry at the lowest index.
    for (int32_t i = 0; i < m_count; ++i)
        if (RValue_Compare(&m_values[i], value, g_DsPrecision) == 0)
            return i;
    return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority)
{
    int32_t i = IndexOf(value);
    if (i >= 0)
        rvalue_assign(&m_priorities[i], priority);
}

RValue* CDS_Priority::FindPriority(const RValue* value)
{
    int32_t i = IndexOf(value);
    return i >= 0 ? &m_priorities[i] : nullptr;
}

// The index must lie in 0 to m_count - 1. Deleting 0 from A, B, C leaves C, B.
void CDS_Priority::DeleteAt(int32_t k)
{
    rvalue_set_undefined(&m_values[k]);
    rvalue_set_undefined(&m_priorities[k]);
    int32_t last = --m_count;
    if (k != last) {
        // The bytes are moved without a new copy, so the slot at last must be reset below or its
        // content would be released twice.
        std::memcpy(static_cast<void*>(&m_values[k]), &m_values[last], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_priorities[k]), &m_priorities[last], sizeof(RValue));
    }
    // The vacated slots hold nothing (their values now live at k).
    m_values[last] = RValue{{0.0}, 0, VALUE_NUMBER};
    m_priorities[last] = RValue{{0.0}, 0, VALUE_NUMBER};
}

void CDS_Priority::DeleteValue(const RValue* value)
{
    int32_t i = IndexOf(value);
    if (i >= 0)
        DeleteAt(i);
}

int32_t CDS_Priority::Extreme(int sign) const
{
    if (m_count == 0)
        return -1;
    int32_t best = 0;
    // The sign turns one comparison into a search for either end, and the strict test keeps the
    // earliest of equals. For priorities 5, 2, 2 with sign -1, index 1 beats index 0 and index 2
    // only ties, so 1 is returned.
    for (int32_t i = 1; i < m_count; ++i)
        if (RValue_Compare(&m_priorities[i], &m_priorities[best], g_DsPrecision) * sign > 0)
            best = i;
    return best;
}

RValue* CDS_Priority::FindMin()
{
    int32_t i = Extreme(-1);
    return i >= 0 ? &m_values[i] : nullptr;
}

RValue* CDS_Priority::FindMax()
{
    int32_t i = Extreme(1);
    return i >= 0 ? &m_values[i] : nullptr;
}

// Copies the value of entry i into result and removes the entry; the number 0 when i is -1.
static void TakeEntry(CDS_Priority* q, int32_t i, RValue* result)
{
    if (i < 0) {
        rvalue_set_real(result, 0.0);
        return;
    }
    // The value is copied out first, because DeleteAt releases the slot.
    rvalue_assign(result, &q->m_values[i]);
    q->DeleteAt(i);
}

void CDS_Priority::DeleteMin(RValue* result)
{
    TakeEntry(this, Extreme(-1), result);
}

void CDS_Priority::DeleteMax(RValue* result)
{
    TakeEntry(this, Extreme(1), result);
}

void CDS_Priority::Clear()
{
    Ds_ReleaseValues(m_values, m_count);
    Ds_ReleaseValues(m_priorities, m_count);
    MemFree(m_values);
    MemFree(m_priorities);
    m_values = m_priorities = nullptr;
    // With zero capacities the next Add allocates afresh, so a cleared queue can be used again.
    m_count = m_valueCapacity = m_priorityCapacity = 0;
}

void CDS_Priority::Assign(const CDS_Priority* other)
{
    if (other == this || !other)
        return;
    Clear();
    // Adding in index order keeps the order of entries, so ties resolve as they do in the source.
    for (int32_t i = 0; i < other->m_count; ++i)
        Add(&other->m_values[i], &other->m_priorities[i]);
}

std::string CDS_Priority::WriteToString() const
{
    DsWriter w;
    w.Int32(502);
    w.Int32(m_count);
    // All priorities are written before all values, not in pairs; ReadFromString depends on this
    // order.
    for (int32_t i = 0; i < m_count; ++i)
        DsStream_WriteValue(w, m_priorities[i]);
    for (int32_t i = 0; i < m_count; ++i)
        DsStream_WriteValue(w, m_values[i]);
    return w.ToHex();
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy)
{
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 501 && tag != 502)
        return false;
    int32_t n = r.Int32();
    DsLayout layout = DsStream_Layout(legacy, tag == 501);
    RValue* priorities = nullptr;
    RValue* values = nullptr;
    if (r.shortRead || r.CountTooLarge(n, 2 * DsStream_MinValueBytes(layout)) ||
        !DsStream_ReadValues(r, layout, n, &priorities))
        return false;
    // Both arrays are read in full before Clear, so damaged text leaves the queue as it was. If
    // the second read fails, the first array is still held here and must be released.
    if (!DsStream_ReadValues(r, layout, n, &values)) {
        Ds_ReleaseValues(priorities, n);
        MemFree(priorities);
        return false;
    }
    Clear();
    m_values = values;
    m_priorities = priorities;
    // The arrays are exactly n long, so the next Add has to grow them.
    m_count = m_valueCapacity = m_priorityCapacity = n;
    return true;
}

void CDS_Priority::VisitValues(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < m_count; ++i) {
        visit(&m_values[i], context);
        visit(&m_priorities[i], context);
    }
}
