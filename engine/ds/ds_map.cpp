// ds/ds_map.cpp: the ds_map hash table, its iteration order, copying and text form.
#include "ds/ds_map.h"

#include "core/crc32.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"

#include <cstring>

namespace {

// The value of one hexadecimal digit, 0 for any other character.
int HexValue(char c)
{
    int v = String_HexDigit(c);
    return v < 0 ? 0 : v;
}

// One field of the colon form, as a string (hex pairs of its bytes) or a number (up to 16 hex
// digits of the double, most significant first).
void ColonField(RValue* out, const char* field, size_t n, bool isString)
{
    if (isString) {
        std::string text;
        // Each pair of digits makes one byte, so "4142" gives "AB". An odd last digit is dropped,
        // and a zero byte ends the text because c_str() is passed on.
        for (size_t i = 0; i + 1 < n; i += 2)
            text.push_back(static_cast<char>(HexValue(field[i]) * 16 + HexValue(field[i + 1])));
        RValue_SetString(out, text.c_str());
        return;
    }
    uint64_t bits = 0;
    size_t digits = n < 16 ? n : 16;
    for (size_t i = 0; i < digits; ++i)
        bits = (bits << 4) | static_cast<uint64_t>(HexValue(field[i]));
    // Short fields have lost their trailing zeros, so the digits are moved to the top: "3FF" is
    // 0x3FF shifted left by 4 * 13 = 52 bits, which is the double 1.0.
    bits = digits == 0 ? 0 : bits << (4 * (16 - digits));  // no digits: 0 (a shift by 64 is undefined)
    rvalue_set_undefined(out);
    out->kind = VALUE_NUMBER;
    std::memcpy(&out->val, &bits, sizeof bits);
}

// The length of a colon-form field: up to ',' or ':' or the end.
size_t ColonFieldLength(const char* p)
{
    size_t n = 0;
    while (p[n] && p[n] != ',' && p[n] != ':')
        ++n;
    return n;
}

} // namespace

uint32_t DsMap_Hash(const RValue* key)
{
    switch (rvalue_kind(key)) {
    case VALUE_STRING:
        return Crc32_Text(key->pStr ? key->pStr->m_text : nullptr);
    case VALUE_NUMBER:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
        // The raw payload is hashed, so two numbers share a hash only when their bits are
        // identical, however close they compare.
        return Crc32_Buffer(&key->v64, 8);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        return 0;
    default: {
        // VALUE_INT64 lands here: the key is turned into a double first, so an int64 5 gets the
        // hash of the number 5.0 and the two can find each other.
        double d = Ds_ValueReal(key);
        return Crc32_Buffer(&d, 8);
    }
    }
}

CDS_Map::CDS_Map(int32_t buckets)
{
    // The count must be a power of two because m_mask selects a bucket by bit-and. A request for
    // 100 gives 128 buckets and mask 127; 0 or less gives 256; 70000 stops at 65536.
    uint32_t n = 256;
    if (buckets >= 1) {
        n = 1;
        while (n < static_cast<uint32_t>(buckets) && n < 65536)
            n <<= 1;
    }
    m_buckets = static_cast<Bucket*>(MEM_CALLOC(n * sizeof(Bucket)));
    m_mask = m_buckets ? n - 1 : 0;
    if (!m_buckets)  // keep one bucket so the map still works
        m_buckets = static_cast<Bucket*>(MEM_CALLOC(sizeof(Bucket)));
    // The index has its own size, independent of the buckets. If this allocation fails, m_index
    // stays null, lookups walk the buckets, and the next insert tries again.
    IndexRebuild(16);
}

CDS_Map::~CDS_Map()
{
    Destroy();
}

// Builds a new index from the buckets, which hold the full set of nodes. The size must be a power
// of two, since m_indexMask is size - 1.
bool CDS_Map::IndexRebuild(uint32_t size)
{
    DsMapNode** index = static_cast<DsMapNode**>(MEM_CALLOC(size * sizeof(DsMapNode*)));
    if (!index)
        return false;  // keep the old index
    MemFree(m_index);
    m_index = index;
    m_indexMask = size - 1;
    // Nodes of one hash lie in one bucket: walking backwards in iteration order and linking
    // each node at the head of its chain keeps their order.
    for (uint32_t b = m_mask + 1; m_buckets && b-- > 0;) {
        // For a bucket holding A, B, C this links C, then B, then A, each at the head, so the
        // chain reads A, B, C again and a lookup still meets the oldest of equal hashes first.
        for (DsMapNode* n = m_buckets[b].last; n; n = n->prev) {
            DsMapNode** head = &m_index[n->hash & m_indexMask];
            n->indexNext = *head;
            *head = n;
        }
    }
    return true;
}

// Doubles the index once there are as many nodes as chains: with 16 chains the 16th node makes
// m_count 16 > 15 and gives 32. If the rebuild fails, the node joins the old index and chains just
// grow longer.
void CDS_Map::IndexInsert(DsMapNode* n)
{
    // The node is already in its bucket, so a rebuild links it too.
    if (static_cast<uint32_t>(m_count) > m_indexMask && m_indexMask < (1u << 30) &&
        IndexRebuild((m_indexMask + 1) * 2))
        return;
    if (m_index) {
        n->indexNext = nullptr;
        // The node goes to the tail, not the head, so that entries with the same hash stay in
        // insertion order as they do in their bucket.
        DsMapNode** link = &m_index[n->hash & m_indexMask];
        while (*link)
            link = &(*link)->indexNext;
        *link = n;
    }
}

void CDS_Map::IndexRemove(DsMapNode* n)
{
    if (!m_index)
        return;
    // The link pointer addresses either the chain head or a node's indexNext, so removing the
    // first node needs no special case. The node's hash must still be intact to find its chain.
    for (DsMapNode** link = &m_index[n->hash & m_indexMask]; *link; link = &(*link)->indexNext) {
        if (*link == n) {
            *link = n->indexNext;
            return;
        }
    }
}

DsMapNode* CDS_Map::Find(const RValue* key) const
{
    return FindHashed(key, DsMap_Hash(key));
}

DsMapNode* CDS_Map::FindHashed(const RValue* key, uint32_t h) const
{
    if (m_index) {
        // A chain mixes hashes that agree only in their low bits, so the full hash is tested first
        // and the costlier key comparison runs only on a match.
        for (DsMapNode* n = m_index[h & m_indexMask]; n; n = n->indexNext)
            if (n->hash == h && RValue_Compare(&n->key, key, g_DsPrecision) == 0)
                return n;
        return nullptr;
    }
    for (DsMapNode* n = m_buckets[h & m_mask].first; n; n = n->next)
        if (n->hash == h && RValue_Compare(&n->key, key, g_DsPrecision) == 0)
            return n;
    return nullptr;
}

// The hash must be DsMap_Hash of the key: it chooses both the bucket and the chain, and lookups
// compare it. Since duplicates are not checked here, Add, Set and Replace search first.
void CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash)
{
    DsMapNode* n = static_cast<DsMapNode*>(MEM_CALLOC(sizeof(DsMapNode)));
    if (!n)
        return;
    n->hash = hash;
    rvalue_init_copy(&n->key, key);
    // Marks mean ownership of a nested container, which only values carry; the value below keeps
    // its marks.
    n->key.kind &= ~DS_MARKS;
    rvalue_init_copy(&n->value, value);
    Bucket& b = m_buckets[hash & m_mask];
    n->prev = b.last;
    if (b.last)
        b.last->next = n;
    else
        b.first = n;
    b.last = n;
    // Count and bucket links must be complete before IndexInsert, which may rebuild the whole
    // index from the buckets.
    ++m_count;
    IndexInsert(n);
}

bool CDS_Map::Add(const RValue* key, const RValue* value)
{
    uint32_t h = DsMap_Hash(key);
    if (FindHashed(key, h))
        return false;
    Append(key, value, h);
    return true;
}

RValue* CDS_Map::Set(const RValue* key, const RValue* value, RValue* old)
{
    uint32_t h = DsMap_Hash(key);
    if (DsMapNode* n = FindHashed(key, h)) {
        // The old value has to be copied out before it is overwritten below.
        if (old)
            rvalue_assign(old, &n->value);
        // Equal keys need not be identical: setting int64 5 over the number 5.0 changes the stored
        // key's kind. The node's hash stays right because FindHashed only returns a node with the
        // same hash.
        rvalue_assign(&n->key, key);
        n->key.kind &= ~DS_MARKS;
        n->value.kind &= ~DS_MARKS;  // a replaced value never destroys what it owned
        rvalue_assign(&n->value, value);
        return old;
    }
    if (old)
        rvalue_assign(old, value);
    Append(key, value, h);
    return old;
}

// Unlike Set, this leaves the stored key as it was and touches only the value.
bool CDS_Map::Replace(const RValue* key, const RValue* value)
{
    uint32_t h = DsMap_Hash(key);
    if (DsMapNode* n = FindHashed(key, h)) {
        n->value.kind &= ~DS_MARKS;
        rvalue_assign(&n->value, value);
        return true;
    }
    Append(key, value, h);
    return false;
}

void CDS_Map::RemoveNode(DsMapNode* n)
{
    Bucket& b = m_buckets[n->hash & m_mask];
    if (n->prev)
        n->prev->next = n->next;
    else
        b.first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        b.last = n->prev;
    // The index must let go of the node before it is freed, or its chain would point at released
    // memory.
    IndexRemove(n);
    n->value.kind &= ~DS_MARKS;
    rvalue_set_undefined(&n->key);
    rvalue_set_undefined(&n->value);
    MemFree(n);
    --m_count;
}

void CDS_Map::Delete(const RValue* key)
{
    if (DsMapNode* n = Find(key))
        RemoveNode(n);
}

DsMapNode* CDS_Map::FindFirst() const
{
    for (uint32_t b = 0; m_buckets && b <= m_mask; ++b)
        if (m_buckets[b].first)
            return m_buckets[b].first;
    return nullptr;
}

DsMapNode* CDS_Map::FindLast() const
{
    // The unsigned counter starts one past the last bucket and is decremented in the test, so
    // bucket 0 is visited and the loop then ends.
    for (uint32_t b = m_mask + 1; m_buckets && b-- > 0;)
        if (m_buckets[b].last)
            return m_buckets[b].last;
    return nullptr;
}

// The node must still be linked. Its bucket is recomputed from the hash: with mask 255, hash
// 0x1234 lies in bucket 52, so the search for the next non-empty bucket starts at 53.
DsMapNode* CDS_Map::Next(const DsMapNode* n) const
{
    if (n->next)
        return n->next;
    for (uint32_t b = (n->hash & m_mask) + 1; b <= m_mask; ++b)
        if (m_buckets[b].first)
            return m_buckets[b].first;
    return nullptr;
}

DsMapNode* CDS_Map::Previous(const DsMapNode* n) const
{
    if (n->prev)
        return n->prev;
    for (uint32_t b = n->hash & m_mask; b-- > 0;)
        if (m_buckets[b].last)
            return m_buckets[b].last;
    return nullptr;
}

DsMapNode* CDS_Map::WalkFind(const RValue* key) const
{
    // A string matches only an equal string, which has the same hash: the lookup finds the
    // first such entry in iteration order. Other keys may equal keys of other hashes.
    if (rvalue_kind(key) == VALUE_STRING)
        return key->pStr ? Find(key) : nullptr;
    // This walk is linear, so stepping through a map with FindNext on number keys costs a full
    // search for each step; code that holds a node should call Next instead.
    for (DsMapNode* n = FindFirst(); n; n = Next(n))
        if (RValue_Compare(&n->key, key, g_DsPrecision) == 0)
            return n;
    return nullptr;
}

DsMapNode* CDS_Map::FindNext(const RValue* key) const
{
    DsMapNode* n = WalkFind(key);
    return n ? Next(n) : nullptr;
}

DsMapNode* CDS_Map::FindPrevious(const RValue* key) const
{
    DsMapNode* n = WalkFind(key);
    return n ? Previous(n) : nullptr;
}

// Clear passes true to destroy marked containers; Assign passes false, so the containers named by
// the overwritten values live on.
void CDS_Map::FreeAll(bool destroyNested)
{
    // Nested releases never reach this map (it is being cleared, or not destroying), so each
    // node can be released and freed in one pass.
    for (uint32_t b = 0; m_buckets && b <= m_mask; ++b) {
        for (DsMapNode* n = m_buckets[b].first; n;) {
            DsMapNode* next = n->next;
            // This must come before the marks are stripped, since the marks tell which container
            // the value owns.
            if (destroyNested)
                Ds_ReleaseOwned(&n->value);
            n->value.kind &= ~DS_MARKS;
            rvalue_set_undefined(&n->value);
            rvalue_set_undefined(&n->key);
            MemFree(n);
            n = next;
        }
        m_buckets[b].first = m_buckets[b].last = nullptr;
    }
    // The index keeps its grown size for reuse, but its heads point at freed nodes and must be
    // zeroed.
    if (m_index)
        std::memset(static_cast<void*>(m_index), 0, (m_indexMask + 1) * sizeof(DsMapNode*));
    m_count = 0;
}

void CDS_Map::Clear()
{
    DsLockGuard lock;
    // A nested container can lead back to this map while its values are being released; the inner
    // call then returns and leaves the nodes to the outer one.
    if (m_clearing)
        return;
    m_clearing = true;
    FreeAll(true);
    m_clearing = false;
}

// Stored hashes are reused, but this map keeps its own bucket count, so its iteration order can
// differ from src's. With 256 buckets hash 0x03 comes before 0x12; with 16, 0x12 falls in bucket 2
// and comes first.
void CDS_Map::Assign(const CDS_Map* src)
{
    // Copying from itself would free the very nodes to be read. A null source leaves the map
    // unchanged.
    if (src == this || !src)
        return;
    FreeAll(false);
    for (DsMapNode* n = src->FindFirst(); n; n = src->Next(n))
        Append(&n->key, &n->value, n->hash);
}

void CDS_Map::Destroy()
{
    // Clearing needs both tables, so it comes first. When the destructor follows an explicit
    // Destroy, the null tables make this pass find nothing.
    Clear();
    MemFree(m_buckets);
    MemFree(m_index);
    m_buckets = nullptr;
    m_index = nullptr;
    m_mask = m_indexMask = 0;
}

std::string CDS_Map::WriteToString() const
{
    DsWriter w;
    w.Int32(402);
    w.Int32(m_count);
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        DsStream_WriteValue(w, n->key);
        DsStream_WriteValue(w, n->value);
    }
    return w.ToHex();
}

bool CDS_Map::ReadFromString(const char* text)
{
    Clear();
    if (!text || !text[0] || !text[1])
        return false;
    // A ':' in second place marks the colon form. "1:6162:3FF," is read as flags '1', key "ab" and
    // value 1.0.
    if (text[1] == ':') {
        RValue key = {{0.0}, 0, VALUE_UNDEFINED}, value = key;
        for (const char* p = text; *p;) {
            char flags = *p++;
            if (*p)
                ++p;  // the ':' after the flags
            size_t kn = ColonFieldLength(p);
            // The flag character is tested directly, as the low bits of an ASCII digit equal those
            // of its number: '1' makes the key a string, '2' the value, '3' both, '0' neither.
            ColonField(&key, p, kn, flags & 1);
            p += kn;
            if (*p)
                ++p;
            size_t vn = ColonFieldLength(p);
            ColonField(&value, p, vn, flags & 2);
            p += vn;
            if (*p)
                ++p;
            // No search is made here, so a repeated key becomes a second entry, and Find returns
            // the earlier one.
            Append(&key, &value, DsMap_Hash(&key));
        }
        rvalue_destroy(&key);
        rvalue_destroy(&value);
        return true;
    }
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 401 && tag != 402)
        return false;
    int32_t n = r.Int32();
    // Each entry needs at least two values, so a count the remaining data can't hold is refused
    // before the loop starts.
    if (r.shortRead || r.CountTooLarge(n, 2 * DsStream_MinValueBytes(DsLayout_Current)))
        return false;
    RValue key = {{0.0}, 0, VALUE_UNDEFINED}, value = key;
    bool ok = true;
    for (int32_t i = 0; i < n && ok; ++i) {
        ok = DsStream_ReadValue(key, r, DsLayout_Current) && DsStream_ReadValue(value, r, DsLayout_Current);
        // Here a repeated key keeps its first value, and the repeat does not count as damage.
        if (ok)
            Add(&key, &value);
    }
    rvalue_destroy(&key);
    rvalue_destroy(&value);
    if (!ok)
        Clear();  // damaged text: nothing half-read is kept
    return ok;
}

// The visitor gets pointers into the live node. It must not remove that node, as Next reads it
// afterwards, nor change a key so that its stored hash no longer fits.
void CDS_Map::VisitValues(DsValueVisitor visit, void* context)
{
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        visit(&n->key, context);
        visit(&n->value, context);
    }
}

// Takes ownership of the map in either outcome. The lock covers Alloc and Put together, so no
// other holder of it sees the handle between the two.
int32_t Ds_StoreMap(CDS_Map* map)
{
    DsLockGuard lock;
    int32_t h = g_DsMaps.Alloc();
    if (h < 0) {
        delete map;
        return -1;
    }
    return g_DsMaps.Put(h, map);
}

int32_t Ds_CreateMap(int32_t buckets)
{
    return Ds_StoreMap(new CDS_Map(buckets));
}
