// core/utf8.h: UTF-8 helpers for file names, keyboard text and string searches. Characters are
// 1, 2 or 3 bytes (code points up to U+FFFF); a lead byte with bit 5 set is read as a 3-byte
// form. Readers never step past a text's terminating zero, even in malformed text. The one
// encoder also writes the 4-byte form that the text builtins (ds/utf8_text.h) use.
#pragma once
#include <cstdint>

// The character at *cursor as a 16-bit code; the cursor advances past its bytes.
uint16_t UTF8_Decode(const char** cursor);
// Writes code as 1, 2 or 3 bytes at *cursor and advances it.
void UTF8_Encode(char** cursor, uint16_t code);
// Writes code point cp into out: 1, 2 or 3 bytes up to U+FFFF (as UTF8_Encode), 4 bytes above
// (the low 21 bits); returns the number of bytes written.
int UTF8_EncodeCodePoint(uint32_t cp, char out[4]);
// The number of characters in text (0 for null).
int32_t UTF8_Length(const char* text);
// Compares the first n characters: 0 when equal (or both end together), else the difference
// of the first differing codes (a's minus b's; a text that ended counts as 0).
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
// Compares whole texts ignoring letter case; the difference of the first differing codes.
int32_t UTF8_CompareNoCase(const char* a, const char* b);
// The first position in haystack where needle's characters all match, or null.
const char* UTF8_FindString(const char* haystack, const char* needle);
// The position of the last character equal to c1 or c2, or null.
const char* UTF8_FindLastOf(const char* text, uint16_t c1, uint16_t c2);
// The lower-case form of a code (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic).
uint16_t UTF8_ToLower(uint16_t code);
