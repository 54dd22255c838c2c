// ds/text_ops.h: the text operations behind the string builtins, on plain UTF-8 texts.
// Positions and counts are 1-based characters unless a name says bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Up to count characters from index (index 1 or less starts at the first).
std::string Text_Copy(std::string_view s, int index, int count);
// The character at index as a text (index 1 or less: the first); empty past the end.
std::string Text_CharAt(std::string_view s, int index);
// The code point at index (index 1 or less: the first); -1 past the end or for an empty text.
int64_t Text_OrdAt(std::string_view s, int index);
// The byte at 1-based byte index (1 or less: the first; past the end: the last); 0 when empty.
int Text_ByteAt(std::string_view s, int index);
// Replaces the byte at 1-based byte index with the low 8 bits of value; false (text unchanged)
// when index lies outside 1 to the byte length. A zero byte ends the text there.
bool Text_SetByteAt(std::string& s, int index, int value);
// s without count characters from index; unchanged for index below 1 or past the end, or count <= 0.
std::string Text_Delete(std::string_view s, int index, int count);
// s with sub inserted before the character at index (1 or less: the start; past the end: appended).
std::string Text_Insert(std::string_view sub, std::string_view s, int index);
// The text with letters mapped to lower or upper case (ASCII by table, others by the user's locale).
std::string Text_ChangeCase(std::string_view s, bool upper);
// The longest text a string value holds; results that would be longer are refused (repeat) or
// cut (replace).
constexpr size_t Text_MaxBytes = 0x7FFFFFFE;

// s repeated count times (empty for count <= 0, or when the result would exceed Text_MaxBytes).
std::string Text_Repeat(std::string_view s, int count);
// Keeps only ASCII letters (letters), digits (digits) or both.
std::string Text_Filter(std::string_view s, bool letters, bool digits);
// s with the first (or every, left to right, never rescanning the replacement) occurrence of sub
// replaced by with; replacing stops before the text would exceed Text_MaxBytes.
std::string Text_Replace(std::string_view s, std::string_view sub, std::string_view with, bool all);
// Occurrences of sub in s, overlapping ones included; the byte length of s when sub is empty.
int Text_Count(std::string_view sub, std::string_view s);
// The 1-based character index of the first occurrence of sub in s; 0 when absent or either is empty.
int Text_Pos(std::string_view sub, std::string_view s);
// string_hash_to_newline: every '#' not preceded by a backslash becomes CR LF (the core's
// legacy in-place form, used by message and drawing builtins, is Text_HashToNewline).
std::string Text_StringHashToNewline(std::string_view s);
// x in fixed point with decimals digits after the point, right-aligned to total + decimals
// characters (negative total or decimals count as 0). Never cut; very large totals and
// decimals are limited to Text_FormatLimit.
std::string Text_Format(double x, int total, int decimals);
// The largest total or decimals Text_Format honours.
constexpr int Text_FormatLimit = 1024;
// The one-character text of code point cp; empty for 0.
std::string Text_Chr(int64_t cp);
// The code point of the first character; 0 for the empty text.
int64_t Text_Ord(std::string_view s);
