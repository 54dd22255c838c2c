// object/string_map.cpp: StringMap insertion, growth and lookup.
#include "object/string_map.h"

#include "core/mem.h"

#include <cstring>

namespace {
// Threshold of a capacity: capacity x 0.6 in single precision, truncated.
int32_t ThresholdOf(int32_t capacity) { return int32_t(float(capacity) * 0.6f); }

// Distance of the entry in bucket p from its home bucket.
int32_t DistanceOf(const StringMap* m, int32_t p, int32_t hash)
{
    return (p + m->capacity - (hash & m->mask)) & m->mask;
}

// Rotates a 32-bit word left.
uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
}  // namespace

// MurmurHash3_x86_32, seed 0.
uint32_t StringMap_Murmur3(const char* text)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(text);
    const size_t len = std::strlen(text);
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = 0;
    const size_t blocks = len / 4;
    for (size_t i = 0; i < blocks; i++) {
        uint32_t k;
        std::memcpy(&k, data + i * 4, 4);
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    switch (len & 3) {
    case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= uint32_t(len);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

// Bucket hash of a key.
int32_t StringMap_Hash(const char* key)
{
    // 0 marks an empty bucket: a key hashing there (the empty name does) takes 1 instead.
    const int32_t h = int32_t(StringMap_Murmur3(key) & 0x7FFFFFFF);
    return h ? h : 1;
}

// Sets up a map of the given capacity.
static void StringMap_InitCapacity(StringMap* map, int32_t capacity)
{
    map->capacity = capacity;
    map->count = 0;
    map->mask = capacity - 1;
    map->threshold = ThresholdOf(capacity);
    map->buckets = static_cast<StringMapBucket*>(MEM_CALLOC(sizeof(StringMapBucket) * size_t(capacity)));
}

// New map of 128 buckets.
void StringMap_Init(StringMap* map) { StringMap_InitCapacity(map, 128); }

// Frees the bucket array.
void StringMap_Free(StringMap* map)
{
    MemFree(map->buckets);
    map->buckets = nullptr;
    map->capacity = map->count = map->mask = map->threshold = 0;
}

// Robin Hood insertion.
void StringMap_Insert(StringMap* map, const char* key, int32_t value)
{
    if (!map->buckets)
        StringMap_Init(map);
    if (map->count > map->threshold)
        StringMap_Grow(map);
    map->count++;
    StringMapBucket carried{key, value, StringMap_Hash(key)};
    int32_t p = carried.hash & map->mask;
    int32_t d = 0;
    for (;;) {
        StringMapBucket& b = map->buckets[p];
        if (b.hash == 0) {
            b = carried;
            return;
        }
        const int32_t r = DistanceOf(map, p, b.hash);
        if (r < d) {
            StringMapBucket t = b;
            b = carried;
            carried = t;
            d = r;
        } else if (b.hash == carried.hash && r == d && b.key == carried.key) {
            b.value = carried.value;
            b.key = carried.key;
            map->count--;
            return;
        }
        p = (p + 1) & map->mask;
        d++;
    }
}

// Doubles the map.
void StringMap_Grow(StringMap* map)
{
    StringMapBucket* old = map->buckets;
    const int32_t oldCapacity = map->capacity;
    StringMap_InitCapacity(map, oldCapacity * 2);
    for (int32_t i = 0; i < oldCapacity; i++)
        if (old[i].hash != 0)
            StringMap_Insert(map, old[i].key, old[i].value);
    MemFree(old);
}

// Lookup by text.
bool StringMap_Find(const StringMap* map, const char* key, int32_t* value)
{
    if (!map->buckets || !key)
        return false;
    const int32_t hash = StringMap_Hash(key);
    int32_t p = hash & map->mask;
    for (int32_t i = 0;; i++) {
        const StringMapBucket& b = map->buckets[p];
        if (b.hash == 0)
            return false;
        if (b.hash == hash && std::strcmp(b.key, key) == 0) {
            if (value)
                *value = b.value;
            return true;
        }
        if (i > DistanceOf(map, p, b.hash))
            return false;
        p = (p + 1) & map->mask;
    }
}
