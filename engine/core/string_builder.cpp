// core/string_builder.cpp: StringBuilder growth and appends.
#include "core/string_builder.h"

#include "core/mem.h"
#include "core/string_util.h"
#include "core/value_text.h"

#include <cstring>

// Grows one heap buffer and appends raw text, value text or integer digits to it. The inline
// AppendN copies directly when there is room, and otherwise AppendGrowing calls Reserve, which
// moves the text to a larger block. Between calls a non-null buffer holds m_length characters and
// a terminator, so m_length stays below m_capacity. Growth can move the block, so pointers into it
// last only until the next append.
StringBuilder::~StringBuilder() { MemFree(m_buffer); }

char* StringBuilder::Reserve(int32_t n)
{
    // A negative request counts as zero; on an empty builder even that allocates one byte, for the
    // terminator.
    if (n < 0)
        n = 0;
    if (m_capacity - 1 - m_length < n) {
        int64_t need = int64_t(m_length) + n;
        // With capacity 16, length 10 and n 20, half again gives 24, short of the 30 needed, so 45
        // is allocated.
        int64_t cap = m_capacity == 0 ? int64_t(n) * 3 / 2 : int64_t(m_capacity) * 3 / 2;
        if (cap < need)
            cap = need * 3 / 2;
        // Room for the terminator too, even for the smallest sizes.
        if (cap < need + 1)
            cap = need + 1;
        char* grown = static_cast<char*>(MEM_ALLOC(size_t(cap)));
        if (m_buffer)
            std::memcpy(grown, m_buffer, size_t(m_capacity));
        else
            grown[0] = '\0';
        MemFree(m_buffer);
        m_buffer = grown;
        m_capacity = int32_t(cap);
    }
    return m_buffer + m_length;
}

void StringBuilder::AppendGrowing(const char* text, int32_t n)
{
    if (!text || n < 0)
        return;
    // The text may lie in our own buffer, which Reserve may move.
    bool own = m_buffer && text >= m_buffer && text < m_buffer + m_capacity;
    // Kept as an offset because growth frees the block that text points into; the copied block
    // holds the same bytes at the same offset.
    ptrdiff_t offset = own ? text - m_buffer : 0;
    char* at = Reserve(n);
    if (own)
        text = m_buffer + offset;
    std::memmove(at, text, size_t(n));
    m_length += n;
    m_buffer[m_length] = '\0';
}

void StringBuilder::AppendValue(const RValue* v)
{
    int32_t capacity = 256;
    char* buffer = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
    char* cursor = buffer;
    buffer[0] = '\0';
    // Buffer and capacity go by address, so the call can replace the block; the length and the
    // free below use the updated pointers.
    rvalue_to_text(&cursor, &buffer, &capacity, v);
    AppendN(buffer, int32_t(cursor - buffer));
    MemFree(buffer);
}

void StringBuilder::Clear()
{
    m_length = 0;
    if (m_buffer)
        m_buffer[0] = '\0';
}

// Appends an integer's digits.
StringBuilder* StringBuilder_AppendInt(StringBuilder* b, int32_t n)
{
    char digits[16];
    IntToText(n, digits, 10);
    const int32_t d = int32_t(std::strlen(digits));
    // With capacity 16 and length 10, five digits already trigger growth, to 24.
    if (d >= b->m_capacity - b->m_length - 1) {
        int64_t cap = int64_t(b->m_capacity == 0 ? d + 1 : b->m_capacity) * 3 / 2;
        if (cap < int64_t(b->m_length) + d + 1)
            cap = (int64_t(b->m_length) + d + 1) * 3 / 2;
        char* grown = static_cast<char*>(MEM_CALLOC(size_t(cap)));
        if (b->m_buffer)
            std::memcpy(grown, b->m_buffer, size_t(b->m_capacity));
        MemFree(b->m_buffer);
        b->m_buffer = grown;
        b->m_capacity = int32_t(cap);
    }
    std::memcpy(b->m_buffer + b->m_length, digits, size_t(d) + 1);
    b->m_length += d;
    return b;
}
