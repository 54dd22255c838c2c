// vm/vm_debug_info.cpp: debug-table lookup, source line numbers and source line texts.
#include "vm/vm_debug_info.h"

#include "core/mem.h"
#include "core/utf8.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t kLineBytes = 255;
char s_lineText[kLineBytes + 1];
}  // namespace

// Scans the entries in order for the last one not above the offset.
const VMDebugEntry* VM_FindDebugLocation(const VMBuffer* table, int32_t offset)
{
    // A table smaller than one entry would give a count of 0, and the final return would then read
    // before the array.
    if (!table || !table->code || table->size < int32_t(sizeof(VMDebugEntry)))
        return nullptr;
    const VMDebugEntry* entries = reinterpret_cast<const VMDebugEntry*>(table->code);
    const int32_t count = table->size / int32_t(sizeof(VMDebugEntry));
    // Relies on entries sorted by ascending code offset, since the first one above the offset ends
    // the scan. With entries at 0, 8 and 20, offset 12 stops at 20 and yields the entry at 8.
    for (int32_t i = 0; i < count; i++)
        if (entries[i].codeOffset > offset)
            return i == 0 ? nullptr : &entries[i - 1];
    return &entries[count - 1];
}

// Finds the line start by decoding characters up to the position, then copies the line.
const char* VM_GetSourceLineText(const VMDebugEntry* entry, const char* source)
{
    if (!entry || !source)
        return "<unknown source line>";
    const int32_t n = UTF8_Length(source);
    const int32_t p = entry->sourcePosition;
    // A position past the end falls back to the last character. An empty source then gives -1, so
    // the loop below does not run.
    const int32_t count = p <= n ? p : n - 1;
    const char* cursor = source;
    const char* lineStart = source;
    for (int32_t i = 0; i < count && *cursor; i++)
        if (UTF8_Decode(&cursor) == '\n')
            lineStart = cursor;
    char* out = s_lineText;
    for (cursor = lineStart; *cursor;) {
        const uint16_t c = UTF8_Decode(&cursor);
        if (c == '\n')
            break;
        char bytes[4];
        const int k = UTF8_EncodeCodePoint(c, bytes);
        // Tested before copying so that a character is never split: with 254 bytes written, a
        // two-byte character ends the text. The array's extra byte holds the terminator.
        if (out - s_lineText + k > kLineBytes)
            break;
        std::memcpy(out, bytes, size_t(k));
        out += k;
    }
    *out = 0;
    return s_lineText;
}

// Walks back from the position over whole characters, counting line feeds until a marker.
int32_t VM_GetSourceLineNumber(const VMDebugEntry* entry, const char* source, char** name)
{
    if (!entry)
        return -1;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(source ? source : "");
    const int64_t length = int64_t(std::strlen(reinterpret_cast<const char*>(text)));
    const int64_t p = entry->sourcePosition;
    const int64_t s = p <= length ? p : length - 1;
    if (s < 0)
        return -1;
    if (s == 0)
        return 1;
    int32_t feeds = 0;
    for (int64_t i = s;;) {
        --i;
        // UTF-8 continuation bytes have the top bits 10, so this lands on the character's first
        // byte.
        while (i > 0 && (text[i] & 0xC0) == 0x80)
            --i;
        if (i <= 0)
            break;
        if (text[i] != '\n')
            continue;
        const char* marker = reinterpret_cast<const char*>(text + i + 1);
        if (std::strncmp(marker, "#line ", 6) != 0) {
            feeds++;
            continue;
        }
        const char* nameStart = marker + 6;
        const char* nameEnd = nameStart;
        while (*nameEnd && !std::isspace(static_cast<unsigned char>(*nameEnd)))
            ++nameEnd;
        long long number = std::strtoll(nameEnd, nullptr, 10);
        // Pinned before the sum below, which could otherwise overflow even in 64 bits.
        number = number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : number;
        if (name) {
            const size_t k = size_t(nameEnd - nameStart);
            *name = static_cast<char*>(MEM_ALLOC(k + 1));
            std::memcpy(*name, nameStart, k);
            (*name)[k] = 0;
        }
        // The feed ending the marker's own line is counted too, hence the - 1: right after "#line
        // foo 10" this is 1 + 10 - 1 = 10.
        const long long line = feeds + number - 1;  // a huge marker number is pinned, not wrapped
        return int32_t(line > INT32_MAX ? INT32_MAX : line < INT32_MIN ? INT32_MIN : line);
    }
    return 1 + feeds;
}
