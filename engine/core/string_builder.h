// core/string_builder.h: StringBuilder, the growable character buffer that compiled code and
// the operators' error texts build text in. It grows to half again its size.
#pragma once
#include <cstdint>
#include <cstring>

struct RValue;

struct StringBuilder {
    char* m_buffer = nullptr;  // null until first use
    int32_t m_capacity = 0;    // bytes allocated
    int32_t m_length = 0;      // characters in use, without the terminator

    StringBuilder() = default;
    StringBuilder(const StringBuilder&) = delete;
    StringBuilder& operator=(const StringBuilder&) = delete;
    // Frees the buffer.
    ~StringBuilder();

    // Makes room for n more bytes (and the terminator); returns the write position.
    char* Reserve(int32_t n);
    // Appends a zero-terminated text; null is ignored.
    void Append(const char* text)
    {
        if (text)
            AppendN(text, int32_t(std::strlen(text)));
    }
    // Appends n bytes of text.
    void AppendN(const char* text, int32_t n)
    {
        if (text && n >= 0 && m_capacity - 1 - m_length >= n) {
            std::memmove(m_buffer + m_length, text, size_t(n));
            m_length += n;
            m_buffer[m_length] = '\0';
        } else {
            AppendGrowing(text, n);
        }
    }
    // Appends a value's text (core/value_text.h).
    void AppendValue(const RValue* v);
    // The text so far ("" before first use).
    const char* Text() const { return m_buffer ? m_buffer : ""; }
    // Empties the builder, keeping its buffer.
    void Clear();

private:
    // AppendN when the buffer must grow first.
    void AppendGrowing(const char* text, int32_t n);
};

// Appends the decimal text of n (a minus sign for negatives). It grows only when the digits
// leave no room: to half again the capacity (half again the digits and terminator for an empty
// builder), or to half again the length needed when that is still too small.
StringBuilder* StringBuilder_AppendInt(StringBuilder* builder, int32_t n);
