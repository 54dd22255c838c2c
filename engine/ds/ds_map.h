// ds/ds_map.h: the ds_map container: a hash table from keys to values with a fixed iteration
// order (bucket by bucket, each bucket in insertion order), owning the lists and maps its marked
// values name. Every map operation runs under the ds lock (the builtins hold it).
#pragma once
#include "ds/ds_stack_queue.h"

#include "core/rvalue.h"

#include <cstdint>
#include <string>

// One entry, linked into its bucket and into the lookup index.
struct DsMapNode {
    DsMapNode* prev;        // bucket neighbours
    DsMapNode* next;
    DsMapNode* indexNext;   // next node in the same lookup chain
    uint32_t hash;
    RValue key;
    RValue value;
};

// The hash of a key by its kind: CRC-32 of a string's text or of the 8 payload bytes; other
// numeric kinds as their number; undefined 0.
uint32_t DsMap_Hash(const RValue* key);

class CDS_Map {
public:
    // A map with the given bucket count (a power of two; others are rounded up, at most 65536,
    // and a count below 1 gives the default 256).
    explicit CDS_Map(int32_t buckets = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    // The first entry whose stored hash equals the key's and whose key compares equal.
    DsMapNode* Find(const RValue* key) const;
    // Find with the key's hash already taken.
    DsMapNode* FindHashed(const RValue* key, uint32_t hash) const;
    // Adds copies of key and value when the key is absent; false when present.
    bool Add(const RValue* key, const RValue* value);
    // Adds or overwrites (the stored key too); old receives the old value, or the new one when
    // the key was absent. Returns old.
    RValue* Set(const RValue* key, const RValue* value, RValue* old);
    // Overwrites the value of a present key (true), else adds it (false).
    bool Replace(const RValue* key, const RValue* value);
    // Removes the key's entry; a nested container it marks is not destroyed.
    void Delete(const RValue* key);
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return m_count; }
    // Iteration: the first and last entries, and the entry after or before the first entry whose
    // key compares equal to key (null when there is none).
    DsMapNode* FindFirst() const;
    DsMapNode* FindLast() const;
    DsMapNode* FindNext(const RValue* key) const;
    DsMapNode* FindPrevious(const RValue* key) const;
    // The node after (or before) n in iteration order, or null.
    DsMapNode* Next(const DsMapNode* n) const;
    DsMapNode* Previous(const DsMapNode* n) const;
    // Removes every entry under the ds lock, destroying the containers its values mark.
    void Clear();
    // Becomes a copy of src in src's iteration order, marks included (nothing for itself).
    void Assign(const CDS_Map* src);
    // Clears the map and frees its tables; the map is unusable afterwards except to delete.
    void Destroy();
    // The text form (tag 402).
    std::string WriteToString() const;
    // Clears the map, then rebuilds it from text (tags 401 and 402, or the older colon form);
    // false (the map left empty) for text that isn't a map.
    bool ReadFromString(const char* text);
    // Visits every key and value.
    void VisitValues(DsValueVisitor visit, void* context);
    // Appends a copy of key and value with the given hash, without looking for the key.
    void Append(const RValue* key, const RValue* value, uint32_t hash);

    bool m_clearing = false;  // being cleared: nested releases leave it alone

private:
    struct Bucket {
        DsMapNode* first;
        DsMapNode* last;
    };
    // The first node, walking in iteration order, whose key compares equal to key.
    DsMapNode* WalkFind(const RValue* key) const;
    // Unlinks and frees a node, releasing key and value (marks stripped first).
    void RemoveNode(DsMapNode* n);
    // Frees every node, releasing keys and values; destroyNested releases marked containers.
    void FreeAll(bool destroyNested);
    // Links n at the end of its lookup chain, growing the index when it is full.
    void IndexInsert(DsMapNode* n);
    void IndexRemove(DsMapNode* n);
    bool IndexRebuild(uint32_t size);

    Bucket* m_buckets = nullptr;
    uint32_t m_mask = 0;
    int32_t m_count = 0;
    DsMapNode** m_index = nullptr;  // lookup chains by hash, so large maps find keys quickly
    uint32_t m_indexMask = 0;
};

// Gives a map built beforehand a handle under the ds lock; its handle (-1, map deleted, without
// memory).
int32_t Ds_StoreMap(CDS_Map* map);
// Creates a map as ds_map_create does (under the ds lock); its handle (-1 without memory).
int32_t Ds_CreateMap(int32_t buckets = 256);
