// ds/json_text.h: JSON text for json-c values: the engine's one exact written form, and a
// strict reader that refuses everything that is not JSON (RFC 8259) before json-c builds
// the values.
//
// Written form: objects as { "name": value, "other": value } ("{ }" when empty), arrays as
// [ 1, 2 ] ("[ ]" when empty), doubles with six decimals ("%f", so 1 is 1.000000) unless
// that would change the value, then in the shortest exact form ("%.17g" at most), integers
// in full 64 bits, strings with backspace, tab, LF, CR, '"', '/' and '\' escaped by a
// backslash and other bytes below 0x20 as \u00xx. A double that is not finite is null.
#pragma once
#include <cstddef>
#include <string>

struct json_object;

// Deepest nesting of objects and arrays that the reader accepts.
constexpr int JSON_MAX_DEPTH = 512;

// Appends the value's text; null values are "null".
void JsonText_Write(const json_object* value, std::string& out);
// Appends a double in the written form.
void JsonText_WriteDouble(double value, std::string& out);
// Appends a string literal (with its quotes) in the written form.
void JsonText_WriteString(const char* text, size_t length, std::string& out);

// True when the bytes are exactly one JSON value with optional white space around it,
// nested at most JSON_MAX_DEPTH deep, with valid UTF-8 in its strings.
bool JsonText_IsValid(const char* text, size_t length);
// The value of a JSON text (release it with json_object_put), or none when the text is not
// JSON. A top-level null is none too.
json_object* JsonText_Parse(const char* text, size_t length);
