// core/string_util.h: the value module's plain text helpers and allocation wrappers, and
// integer-to-text conversion in bases 2 to 36. New texts come from the memory manager.
#pragma once
#include <cstddef>
#include <cstdint>

// A block of n bytes from the memory manager (not cleared).
void* Code_Alloc(size_t n);
// Grows a Code_Alloc block (new bytes cleared).
void* Code_Realloc(void* block, size_t n);
// Frees a block from Code_Alloc, String_Concat or String_Duplicate; null does nothing.
void Code_Free(void* block);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int String_HexDigit(char c);

// A new text of a followed by b; a copy of the other when one is null; null for both null.
char* String_Concat(const char* a, const char* b);
// A new copy of text ("string copy"); null stays null.
char* String_Duplicate(const char* text);
// The position of the first zero byte within the first n bytes of text, else n (0 for null).
size_t String_LengthBounded(const char* text, size_t n);

// Writes value in base 2..36 into buffer (at least 34 bytes) and returns it; lower-case
// digits, a leading '-' for negatives, an empty text for a base outside 2..36.
char* IntToText(int32_t value, char* buffer, int base);

// The legacy '#' line breaks of texts shown by the old message and drawing builtins, in place:
// '#' becomes a carriage return and the pair "\#" a '#' (a '#' after that pair is a break
// again). Texts of newer-format game data are left alone. Returns the number of characters
// read (0 for null). Not the string_hash_to_newline builtin, which has a form of its own.
int32_t Text_HashToNewline(char* text);
// Whether the game data is of the newer format (set when its header is read).
void Text_SetNewerFormat(bool newer);
