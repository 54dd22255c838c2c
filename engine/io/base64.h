// io/base64.h: the engine's Base64 codec (standard alphabet, '=' padding, no line breaks).
#pragma once
#include <cstddef>

// Room Base64Encode needs for n bytes, terminator included.
inline size_t Base64_EncodedSize(size_t n) { return (n + 2) / 3 * 4 + 1; }
// Encodes n bytes as zero-terminated text into out (Base64_EncodedSize(n) bytes).
void Base64Encode(const void* bytes, size_t n, char* out);

// What the decoder does at a character outside the alphabet ('=' and a zero byte included).
enum class Base64Others {
    Stop,  // decoding ends there
    Skip,  // the character is passed over and decoding goes on to the end of the text
};

// Decodes text from its start until '=', the end or any character outside the alphabet;
// stores bytes only while fewer than capacity - 1 were stored, then a zero byte when
// terminate is set and there is room. Returns the number of decoded bytes stored.
size_t Base64Decode(const char* text, size_t capacity, void* out, bool terminate);
// The same over exactly length bytes of text, with the given treatment of characters outside
// the alphabet (Stop also stops at a zero byte). The characters kept form groups of four;
// a last group of k >= 2 characters gives k - 1 bytes.
size_t Base64Decode(const char* text, size_t length, size_t capacity, void* out, bool terminate,
                    Base64Others others);
