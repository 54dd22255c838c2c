// ds/utf8_text.h: the character rule of the text builtins. Texts are UTF-8 read in characters of
// one to four bytes; a walk never steps past the end of the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes of the character whose first byte is lead: below 0x80 one; 0xF0 to 0xF7 four; other
// bytes with bit 0x20 set three; every other byte with the top bit set two.
int Utf8_SeqLength(unsigned char lead);
// Decodes the character at pos of s and advances pos past it (never past the end of s).
// A character cut short by the end of the text decodes from the bytes present.
uint32_t Utf8_Decode(std::string_view s, size_t& pos);
// Writes code point cp (1 to 4 bytes; above 0x10FFFF only its low 16 bits count) into out;
// returns the number of bytes written.
int Utf8_Encode(uint32_t cp, char out[4]);
// Appends the encoding of cp to out.
void Utf8_Append(std::string& out, uint32_t cp);
// The number of characters of s.
size_t Utf8_Length(std::string_view s);
// The byte offset of the character with 0-based index chars (the size of s when s is shorter).
size_t Utf8_Offset(std::string_view s, size_t chars);
// True when every character of s is a complete, shortest-form sequence, so that its bytes come
// out unchanged when decoded and encoded again.
bool Utf8_IsWellFormed(std::string_view s);
// Appends s to out character by character, re-encoding each (well-formed text is copied as is).
void Utf8_AppendNormalised(std::string& out, std::string_view s);
