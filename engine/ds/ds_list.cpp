// ds/ds_list.cpp: the ds_list container, its native functions and the file-search name list.
#include "ds/ds_list.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "core/string_util.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"

#include <algorithm>
#include <cstring>

namespace {

// True when every pair of the values has a consistent order under the comparison, so that a
// merge sort gives exactly what sorting by neighbour swaps gives: only numeric kinds; or plain
// numbers with strings that have text; or plain numbers with undefined values.
bool HasConsistentOrder(const RValue* v, int32_t n)
{
    // Each flag stands for one allowed mix and drops at the first value that doesn't fit; one
    // surviving flag is enough. For 3, "a", undefined, the string drops the first and third flags
    // and the undefined value drops the second, so the answer is false.
    bool numericOnly = true, numbersAndStrings = true, numbersAndUndefined = true;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t k = rvalue_kind(&v[i]);
        bool numeric = k == VALUE_NUMBER || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64;
        numericOnly = numericOnly && numeric;
        numbersAndStrings = numbersAndStrings &&
            (k == VALUE_NUMBER || (k == VALUE_STRING && v[i].pStr && v[i].pStr->m_text));
        numbersAndUndefined = numbersAndUndefined && (k == VALUE_NUMBER || k == VALUE_UNDEFINED);
        if (!numericOnly && !numbersAndStrings && !numbersAndUndefined)
            return false;
    }
    return true;
}

// Stable bottom-up merge sort by value moves: a value of the right run goes first only when it
// orders strictly before (ascending) or after (descending) the left one.
void MergeSort(RValue* v, int32_t n, bool ascending)
{
    // Without the scratch block the values keep the order they were passed in.
    RValue* tmp = static_cast<RValue*>(MEM_ALLOC(static_cast<size_t>(n) * sizeof(RValue)));
    if (!tmp)
        return;
    RValue* src = v;
    RValue* dst = tmp;
    // Runs double in length on each pass. Five values merge as runs of 1, then 2, then 4.
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * width) {
            // Both ends are clamped to n. With n 5, width 2 and lo 4, mid and hi are both 5, so
            // the lone last run is copied as it is.
            int32_t mid = lo + width < n ? lo + width : n;
            int32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                int c = RValue_Compare(&src[i], &src[j], g_DsPrecision);
                bool rightFirst = ascending ? c > 0 : c < 0;
                // Values move as raw bytes, with no reference counting: after a pass dst holds
                // each value once, and the bytes left in src are stale.
                std::memcpy(static_cast<void*>(&dst[k++]), rightFirst ? &src[j++] : &src[i++], sizeof(RValue));
            }
            if (i < mid)
                std::memcpy(static_cast<void*>(&dst[k]), &src[i], static_cast<size_t>(mid - i) * sizeof(RValue));
            // The inner loop ends with one run used up, so just one of the two tail copies has
            // work. Advancing k by the left remainder, even when it is zero, places the right tail
            // correctly.
            k += mid - i;
            if (j < hi)
                std::memcpy(static_cast<void*>(&dst[k]), &src[j], static_cast<size_t>(hi - j) * sizeof(RValue));
        }
        RValue* t = src;
        src = dst;
        dst = t;
    }
    // Each pass swaps the buffers, so an odd number of passes ends in tmp. Five values take three
    // passes and are copied back; four take two and are already in v.
    if (src != v)
        std::memcpy(static_cast<void*>(v), src, static_cast<size_t>(n) * sizeof(RValue));
    // Only the block is freed: the values live on in v, and releasing them here would drop
    // references still in use.
    MemFree(tmp);
}

// Moves each value toward the front past every neighbour it is out of order with.
void InsertionSort(RValue* v, int32_t n, bool ascending)
{
    // Used where the comparison gives no consistent order. The result then depends on exactly
    // which neighbours are compared and when, so a different algorithm could give another order.
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            int c = RValue_Compare(&v[j - 1], &v[j], g_DsPrecision);
            // Equal values stop the move when ascending but are swapped when descending, which
            // leaves them reversed. Sort's merge path reproduces this.
            if (ascending ? c <= 0 : c > 0)
                break;
            RValue t;
            std::memcpy(static_cast<void*>(&t), &v[j - 1], sizeof(RValue));
            std::memcpy(static_cast<void*>(&v[j - 1]), &v[j], sizeof(RValue));
            std::memcpy(static_cast<void*>(&v[j]), &t, sizeof(RValue));
        }
    }
}

// Reverses the values in place.
void Reverse(RValue* v, int32_t n)
{
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        RValue t;
        std::memcpy(static_cast<void*>(&t), &v[i], sizeof(RValue));
        std::memcpy(static_cast<void*>(&v[i]), &v[j], sizeof(RValue));
        std::memcpy(static_cast<void*>(&v[j]), &t, sizeof(RValue));
    }
}

} // namespace

CDS_List::~CDS_List()
{
    // Clear must run first, since it releases what the values hold; MemFree gives back just the
    // block.
    Clear();
    MemFree(m_storage);
}

// Room for count values: false (said) past the most a list may hold, or without memory.
bool CDS_List::Reserve(int64_t count, int64_t capacity)
{
    if (count > kDsListMaxValues) {
        g_OutputConsole->Output("ds_list: a list of %lld values is more than the %d a list may hold\n",
                                static_cast<long long>(count), kDsListMaxValues);
        return false;
    }
    // The caller's capacity must be at least count. Trimming it to the bound still leaves room, as
    // count has already passed the test above.
    return count <= m_capacity || Ds_GrowValues(&m_storage, &m_capacity, std::min(capacity, int64_t(kDsListMaxValues)));
}

void CDS_List::Add(const RValue* v)
{
    // Capacity goes 0, 16, 32 and so on to 128, then 144, then 162, so long lists are reallocated
    // less often per value added.
    if (m_count >= m_capacity && !Reserve(int64_t(m_count) + 1, int64_t(m_capacity) + (m_capacity < 128 ? 16 : m_capacity / 8)))
        return;
    RValue* slot = &m_storage[m_count];
    rvalue_set_undefined(slot);
    rvalue_init_copy(slot, v);
    ++m_count;
}

void CDS_List::Insert(int32_t p, const RValue* v)
{
    // p equal to the size is allowed and appends.
    if (p < 0 || p > m_count)
        return;
    if (m_count >= m_capacity && !Reserve(int64_t(m_count) + 1, int64_t(m_count) + 16))
        return;
    rvalue_set_undefined(&m_storage[m_count]);  // storage past the end holds no reference
    std::memmove(static_cast<void*>(&m_storage[p + 1]), &m_storage[p], static_cast<size_t>(m_count - p) * sizeof(RValue));
    // After the move, slot p still has the bytes of the value now at p + 1. It is initialised, not
    // assigned, because an assignment would release that value's contents.
    rvalue_init_copy(&m_storage[p], v);
    ++m_count;
}

RValue* CDS_List::Set(int32_t p, const RValue* v, RValue* old)
{
    if (p < 0)
        return old;
    const int64_t count = std::max(int64_t(p) + 1, int64_t(m_count));  // in 64 bits: p may be 2^31 - 1
    // With size 5 and capacity 16, setting position 20 gives count 21 and asks for capacity 37.
    // When count equals the capacity, Reserve succeeds without growing.
    if (count >= m_capacity && !Reserve(count, count + 16))
        return old;  // past the bound, or no memory for that many values: nothing changes
    // Positions between the old end and p join the list as the storage holds them: undefined where
    // Clear emptied them, the number 0 where Delete vacated them.
    m_count = int32_t(count);
    // The old value has to be copied out before the slot is overwritten.
    if (old)
        rvalue_assign(old, &m_storage[p]);
    rvalue_assign(&m_storage[p], v);
    return old;
}

void CDS_List::Replace(int32_t p, const RValue* v)
{
    if (p >= 0 && p < m_count)
        rvalue_assign(&m_storage[p], v);
}

void CDS_List::Delete(int32_t p)
{
    if (p < 0 || p >= m_count)
        return;
    // Taking the marks off first makes the value an ordinary number, so its container stays in its
    // table.
    m_storage[p].kind &= ~DS_MARKS;
    rvalue_set_undefined(&m_storage[p]);
    std::memmove(static_cast<void*>(&m_storage[p]), &m_storage[p + 1], static_cast<size_t>(m_count - p - 1) * sizeof(RValue));
    --m_count;
    // The vacated last slot still has the bytes of the value moved down from it. It is overwritten
    // directly, because a release would drop a reference the moved value holds.
    RValue& last = m_storage[m_count];
    last.v64 = 0;
    last.flags = 0;
    last.kind = VALUE_NUMBER;
}

RValue* CDS_List::Get(int32_t p)
{
    return (p >= 0 && p < m_count) ? &m_storage[p] : nullptr;
}

int32_t CDS_List::FindIndex(const RValue* v) const
{
    for (int32_t i = 0; i < m_count; ++i)
        if (RValue_Compare(&m_storage[i], v, g_DsPrecision) == 0)
            return i;
    return -1;
}

void CDS_List::Sort(bool ascending)
{
    if (m_count < 2)
        return;
    // A mix such as numbers, strings and undefined values takes the slower neighbour-swap path.
    if (!HasConsistentOrder(m_storage, m_count)) {
        InsertionSort(m_storage, m_count, ascending);
        return;
    }
    // Equal values keep their order ascending and end reversed descending, as with swaps.
    if (!ascending)
        Reverse(m_storage, m_count);
    // Sorting 2a, 1, 2b in descending order, with 2a and 2b equal, first reverses to 2b, 1, 2a.
    // The stable merge then gives 2b, 2a, 1, the same as InsertionSort.
    MergeSort(m_storage, m_count, ascending);
}

void CDS_List::Shuffle()
{
    if (m_count < 1)
        return;
    // A list of 10 makes 80 swaps, and each step takes two random draws even when both name the
    // same position.
    for (int64_t step = 0; step < 8 * static_cast<int64_t>(m_count); ++step) {
        int32_t a = Random_Int(m_count);
        int32_t b = Random_Int(m_count);
        RValue t;
        std::memcpy(static_cast<void*>(&t), &m_storage[a], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_storage[a]), &m_storage[b], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_storage[b]), &t, sizeof(RValue));
    }
}

void CDS_List::Clear()
{
    DsLockGuard lock;
    if (m_clearing)
        return;
    // Set before the loop because releasing a value can lead back here. If this list owns a map
    // that owns this list, destroying the map calls DsList_DestroyHandle, which sees the flag and
    // returns.
    m_clearing = true;
    for (int32_t i = 0; i < m_count; ++i)
        Ds_ReleaseOwned(&m_storage[i]);
    // The storage and its capacity are kept for later adds.
    m_count = 0;
    m_clearing = false;
}

void CDS_List::Assign(const CDS_List* src)
{
    if (src == this)
        return;
    if (!src) {
        Clear();
        return;
    }
    // Ds_GrowValues refuses a need of zero, so a source without storage skips it; the loop below
    // then empties every slot of this list.
    if (src->m_capacity > 0 && !Ds_GrowValues(&m_storage, &m_capacity, src->m_capacity))
        return;
    // Slots beyond the source's capacity have no counterpart to copy. With capacity 32 here and 16
    // in the source, slots 16 to 31 are emptied.
    for (int32_t i = src->m_capacity; i < m_capacity; ++i) {
        m_storage[i].kind &= ~DS_MARKS;
        rvalue_set_undefined(&m_storage[i]);
    }
    for (int32_t i = 0; i < src->m_capacity; ++i) {
        m_storage[i].kind &= ~DS_MARKS;  // a copy replaces, never destroys, a nested container
        rvalue_assign(&m_storage[i], &src->m_storage[i]);
    }
    m_count = src->m_count;
}

std::string CDS_List::WriteToString() const
{
    DsWriter w;
    w.Int32(302);
    w.Int32(m_count);
    for (int32_t i = 0; i < m_count; ++i)
        DsStream_WriteValue(w, m_storage[i]);
    return w.ToHex();
}

bool CDS_List::ReadFromString(const char* text, bool legacy)
{
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 301 && tag != 302)
        return false;
    int32_t n = r.Int32();
    RValue* values = nullptr;
    // The values are read into a separate block, so a failure leaves the list as it was. Only
    // after success are the old values cleared and the new block taken over.
    if (r.shortRead || !DsStream_ReadValues(r, DsStream_Layout(legacy, tag == 301), n, &values))
        return false;
    Clear();
    MemFree(m_storage);
    m_storage = values;
    // The block has no spare room, so the next Add grows it.
    m_count = m_capacity = n;
    return true;
}

void CDS_List::VisitValues(DsValueVisitor visit, void* context)
{
    // The visitor receives the address of the slot itself, not of a copy.
    for (int32_t i = 0; i < m_count; ++i)
        visit(&m_storage[i], context);
}

int32_t Ds_CreateList()
{
    int32_t h = g_DsLists.Alloc();
    // Put follows Alloc at once, before another Alloc could return the same handle.
    return h < 0 ? -1 : g_DsLists.Put(h, new CDS_List());
}

int NativeDsListCreate()
{
    return Ds_CreateList();
}

void NativeDsListClear(int handle)
{
    if (CDS_List* l = GetDsList(handle))
        l->Clear();
}

// Appends v to the list at handle, reporting a bad handle.
static void NativeListAdd(int handle, const RValue* v)
{
    if (CDS_List* l = GetDsList(handle))
        l->Add(v);
}

void NativeDsListAddInt(int handle, int32_t value)
{
    RValue v = {{static_cast<double>(value)}, 0, VALUE_NUMBER};
    NativeListAdd(handle, &v);
}

void NativeDsListAddInt64(int handle, int64_t value)
{
    // Kept as an int64 value, since a double can't hold every integer above 2^53 exactly.
    RValue v;
    v.v64 = value;
    v.flags = 0;
    v.kind = VALUE_INT64;
    NativeListAdd(handle, &v);
}

void NativeDsListAddDouble(int handle, double value)
{
    RValue v = {{value}, 0, VALUE_NUMBER};
    NativeListAdd(handle, &v);
}

void NativeDsListAddString(int handle, const char* text)
{
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_SetString(&v, text);
    NativeListAdd(handle, &v);
    // The list makes its own copy, so the local string is released here, also when the handle was
    // bad.
    rvalue_destroy(&v);
}

void NativeDsListAddMap(int handle, int map)
{
    CDS_List* l = GetDsList(handle);
    if (!l)
        return;
    // The handle is stored as an ordinary number. The map mark in the kind word is what later
    // makes Clear destroy the map instead of just dropping the number.
    RValue v = {{static_cast<double>(map)}, 0, VALUE_NUMBER};
    l->Add(&v);
    if (RValue* last = l->Get(l->Size() - 1))
        last->kind |= DS_MARK_MAP;
}

void FileList_Add(FileList* list, const char* name)
{
    if (!name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return;
    // The comparison is case-sensitive, so "A.txt" and "a.txt" are both kept.
    for (int32_t i = 0; i < list->count; ++i)
        if (std::strcmp(list->names[i], name) == 0)
            return;
    char** names = static_cast<char**>(MEM_REALLOC(list->names, static_cast<size_t>(list->count + 1) * sizeof(char*)));
    if (!names)
        return;
    // Stored before the name is copied: the reallocation may have moved the array, and the copy
    // can still fail.
    list->names = names;
    char* copy = String_Duplicate(name);
    if (!copy)
        return;
    // The count rises only once the copy exists, so entries below it are not null.
    names[list->count++] = copy;
}

void FileList_Free(FileList* list)
{
    // The names go before the array that points to them.
    for (int32_t i = 0; i < list->count; ++i)
        MemFree(list->names[i]);
    MemFree(list->names);
    list->names = nullptr;
    list->count = 0;
}
