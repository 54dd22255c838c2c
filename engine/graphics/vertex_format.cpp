// graphics/vertex_format.cpp: the vertex format table (128 buckets by code, one-entry cache),
// element layout and the builder state of the vertex_format_* builtins.
#include "graphics/vertex_format.h"

#include "core/console.h"

#include <cstddef>
#include <utility>

namespace {
constexpr int kBuckets = 128;
constexpr uint32_t kGlFloat = 0x1406;
constexpr uint32_t kGlUnsignedByte = 0x1401;

VertexFormat* s_buckets[kBuckets];
VertexFormat* s_cache = nullptr;
int s_cacheCode = -1;
int s_counter = 0;
VertexFormat* s_building = nullptr;
uint32_t s_nextBit = 0;
}  // namespace

// Float types 4 bytes per component; colour and ubyte4 4 bytes.
int VertexFormat_TypeSize(int type)
{
    switch (type) {
    case kVertexFloat1: return 4;
    case kVertexFloat2: return 8;
    case kVertexFloat3: return 12;
    case kVertexFloat4: return 16;
    case kVertexColour:
    case kVertexUByte4: return 4;
    default: return 0;
    }
}

// Words are reversed in place; a word that runs past the end of the data (wrap) goes on at its
// start.
void VertexFormat_SwapBytes(const VertexFormat* format, uint8_t* data, int count, int start, int dataSize, bool wrap)
{
    if (!format || !data || count <= 0 || start < 0 || format->stride <= 0)
        return;
    if (dataSize > 0 && !wrap) {
        const int fit = start < dataSize ? (dataSize - start) / format->stride : 0;
        count = count < fit ? count : fit;
    }
    const bool modulo = dataSize > 0 && wrap;
    for (int64_t v = 0; v < count; ++v) {
        const int64_t base = int64_t(start) + v * format->stride;
        for (const VertexElement& e : format->elements) {
            const int words = VertexFormat_TypeSize(e.type) / 4;
            for (int k = 0; k < words; ++k) {
                int64_t at[4];
                for (int b = 0; b < 4; ++b) {
                    const int64_t p = base + e.offset + 4 * k + b;
                    at[b] = modulo ? p % dataSize : p;
                }
                std::swap(data[at[0]], data[at[3]]);
                std::swap(data[at[1]], data[at[2]]);
            }
        }
    }
}

// The element starts where the ones before it end.
void VertexFormat_AddElement(VertexFormat* format, int type, int usage, uint32_t bit)
{
    VertexElement e{};
    e.offset = format->stride;
    e.type = type;
    e.usage = usage;
    e.bit = bit;
    format->elements.push_back(e);
    format->stride += VertexFormat_TypeSize(type);
    format->mask |= bit;
    if (usage >= 0 && usage < 32)
        format->usages |= 1u << usage;
}

// GL type, component count, normalised flag and usage index of every element.
void VertexFormat_Finish(VertexFormat* format)
{
    for (size_t i = 0; i < format->elements.size(); ++i) {
        VertexElement& e = format->elements[i];
        if (e.type >= kVertexFloat1 && e.type <= kVertexFloat4) {
            e.glType = kGlFloat;
            e.components = e.type;
            e.normalised = false;
        } else if (e.type == kVertexColour || e.type == kVertexUByte4) {
            e.glType = kGlUnsignedByte;
            e.components = 4;
            e.normalised = e.type == kVertexColour;
        } else {
            e.glType = kGlFloat;
            e.components = 4;
            e.normalised = false;
        }
        e.usageIndex = 0;
        for (size_t j = 0; j < i; ++j)
            if (format->elements[j].usage == e.usage)
                ++e.usageIndex;
    }
}

// Codes are never reused.
int VertexFormat_Complete(VertexFormat* format)
{
    format->code = kVertexFormatUserBit | s_counter++;
    VertexFormat*& head = s_buckets[format->code & (kBuckets - 1)];
    format->nextInBucket = head;
    head = format;
    if (s_cacheCode == format->code)
        s_cache = format;
    VertexFormat_Finish(format);
    return format->code;
}

// The cache first, then the bucket chain; the answer is cached.
VertexFormat* VertexFormat_Find(int code)
{
    if (code == s_cacheCode)
        return s_cache;
    VertexFormat* f = s_buckets[code & (kBuckets - 1)];
    while (f && f->code != code)
        f = f->nextInBucket;
    s_cache = f;
    s_cacheCode = code;
    return f;
}

// Unlinks from its bucket and clears the cache when it held it.
void VertexFormat_Delete(VertexFormat* format)
{
    if (!format)
        return;
    for (VertexFormat** p = &s_buckets[format->code & (kBuckets - 1)]; *p; p = &(*p)->nextInBucket)
        if (*p == format) {
            *p = format->nextInBucket;
            break;
        }
    if (s_cacheCode == format->code) {
        s_cache = nullptr;
        s_cacheCode = -1;
    }
    delete format;
}

// Every bucket chain and a format still being built.
void VertexFormat_FreeAll()
{
    for (VertexFormat*& head : s_buckets)
        while (head) {
            VertexFormat* next = head->nextInBucket;
            delete head;
            head = next;
        }
    s_cache = nullptr;
    s_cacheCode = -1;
    delete s_building;
    s_building = nullptr;
}

// Built-in codes are their own stride; other built-in codes count as 36. An unknown or deleted
// user format has no vertex size at all (0), so nobody copies whole vertices into 1-byte slots.
int VertexFormat_StrideOf(int code)
{
    if (!(code & kVertexFormatUserBit))
        return code == 16 || code == 24 ? code : 36;
    if (VertexFormat* f = VertexFormat_Find(code))
        return f->stride;
    g_OutputConsole->Output("Invalid vertex format: 0x%x\n", unsigned(code));
    return 0;
}

// A new format with element bit 1.
bool VertexFormat_BuildBegin()
{
    if (s_building)
        return false;
    s_building = new VertexFormat;
    s_nextBit = 1;
    return true;
}

// The element bit doubles per element and runs out after 32.
int VertexFormat_BuildAdd(int type, int usage, bool limited)
{
    if (!s_building)
        return -1;
    if (limited && s_nextBit == 0)
        return -2;
    VertexFormat_AddElement(s_building, type, usage, s_nextBit);
    s_nextBit <<= 1;
    return 0;
}

// Completes and enters the format.
int VertexFormat_BuildEnd()
{
    if (!s_building)
        return -1;
    int code = VertexFormat_Complete(s_building);
    s_building = nullptr;
    s_nextBit = 0;
    return code;
}
