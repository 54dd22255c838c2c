// object/string_map.h: StringMap, the engine's text-keyed hash map (MurmurHash3 x86 32-bit,
// Robin Hood open addressing, doubling past a 0.6 load). Keys are referenced, never copied.
#pragma once
#include <cstdint>

struct StringMapBucket {
    const char* key;
    int32_t value;
    int32_t hash;  // 0 marks an empty bucket
};

struct StringMap {
    int32_t capacity;
    int32_t count;
    int32_t mask;
    int32_t threshold;
    StringMapBucket* buckets;
};

// MurmurHash3 x86 32-bit with seed 0 over the text up to its terminating zero.
uint32_t StringMap_Murmur3(const char* text);
// The bucket hash of a key: Murmur3 & 0x7FFFFFFF, 1 in place of 0 (the empty-bucket mark).
int32_t StringMap_Hash(const char* key);
// Makes an empty map of 128 buckets.
void StringMap_Init(StringMap* map);
// Frees the bucket array (the keys belong to the caller).
void StringMap_Free(StringMap* map);
// Inserts key -> value; the very same key pointer replaces its entry's value.
void StringMap_Insert(StringMap* map, const char* key, int32_t value);
// Doubles the capacity and re-inserts every entry.
void StringMap_Grow(StringMap* map);
// Finds a key by text; true with *value when present.
bool StringMap_Find(const StringMap* map, const char* key, int32_t* value);
