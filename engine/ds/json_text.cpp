// ds/json_text.cpp: the exact JSON writer over json-c values and the strict JSON reader.
#include "ds/json_text.h"

#include "core/string_util.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <json-c/json.h>

// Turns json-c values into text and text back into json-c values. Writing recurses through a value
// and appends to the caller's string without clearing it, with separate writers for doubles and
// strings. Reading takes two passes: a checker moves one cursor over the bytes and alone decides
// whether the text is accepted, and then json-c's tokener builds the values from a copy. Both
// directions share one UTF-8 length test, so the writer copies through only those multi-byte
// characters that the checker accepts.
void JsonText_WriteDouble(double value, std::string& out)
{
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no text for these
        return;
    }
    char buf[512];
    // The six-decimal form is kept only if it reads back as the same double. 0.5 becomes 0.500000
    // and stays, while 1e-7 would become 0.000000 and falls through to the loop, as do values from
    // 1e15 up.
    if (std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%f", value);
        if (std::strtod(buf, nullptr) == value) {
            out += buf;
            return;
        }
    }
    // 0.1234567 fails above as 0.123457 but is exact at 15 digits, so the loop stops at once. 17
    // significant digits identify a double exactly, so buf holds an exact text even if the loop
    // runs out.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    out += buf;
}

// The length of the valid UTF-8 character of two or more bytes at p (no overlong forms, no
// surrogates, at most U+10FFFF), or 0 when the bytes there are not one.
static size_t JsonText_Utf8Length(const unsigned char* p, const unsigned char* end)
{
    // The first byte is read without a test against end, so callers must pass p below end.
    const unsigned char c = *p;
    size_t more;
    // These bounds narrow only the second byte; the loop resets them to 0x80..0xBF for the bytes
    // after it.
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte characters begin at
    // 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        // After 0xE0 a second byte below 0xA0 would be overlong, and after 0xED one above 0x9F
        // would be a surrogate: ED A0 80, U+D800, is refused.
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        // F0 90 starts U+10000, the first character that needs four bytes, and F4 8F holds the
        // last one, U+10FFFF.
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (size_t i = 1; i <= more; ++i, lo = 0x80, hi = 0xBF)
        if (p + i >= end || p[i] < lo || p[i] > hi)
            return 0;
    return more + 1;
}

// Bytes that are not valid UTF-8 (Latin-1 text, say) are written as \u00XX escapes, so that
// whatever is written, the strict reader reads back.
void JsonText_WriteString(const char* text, size_t length, std::string& out)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        // Made unsigned so that bytes from 0x80 up compare as large values and c >> 4 stays a
        // valid index into hex.
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '/': out += "\\/"; break;
        case '\\': out += "\\\\"; break;
        default:
            const auto* at = reinterpret_cast<const unsigned char*>(text + i);
            // The end passed on is that of the text, so a character cut off by the end counts as
            // invalid instead of being read past it.
            const size_t n = c < 0x80 ? 1 : JsonText_Utf8Length(at, at + (length - i));
            if (c < 0x20 || n == 0) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out.append(text + i, n);
                // The loop's own increment steps over the last byte of the character.
                i += n - 1;
            }
        }
    }
    out += '"';
}

void JsonText_Write(const json_object* value, std::string& out)
{
    // json-c's getters take non-const pointers but do not change the value.
    auto* v = const_cast<json_object*>(value);
    // json-c represents a JSON null as a null pointer and reports json_type_null for it, so a null
    // value or member reaches the default case.
    switch (json_object_get_type(v)) {
    case json_type_object: {
        out += '{';
        bool first = true;
        json_object_object_foreach(v, name, member) {
            out += first ? " " : ", ";
            first = false;
            JsonText_WriteString(name, std::strlen(name), out);
            out += ": ";
            JsonText_Write(member, out);
        }
        out += " }";
        break;
    }
    case json_type_array: {
        out += '[';
        size_t n = json_object_array_length(v);
        for (size_t i = 0; i < n; ++i) {
            out += i ? ", " : " ";
            JsonText_Write(json_object_array_get_idx(v, i), out);
        }
        out += " ]";
        break;
    }
    case json_type_double: JsonText_WriteDouble(json_object_get_double(v), out); break;
    case json_type_int: {
        char buf[32];
        // json_object_get_int64 caps larger unsigned values at INT64_MAX, so that result is
        // ambiguous and the unsigned getter settles it. 18446744073709551615 is written in full
        // this way, while a stored INT64_MAX takes the signed branch.
        if (json_object_get_int64(v) == INT64_MAX && json_object_get_uint64(v) > static_cast<uint64_t>(INT64_MAX))
            std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(json_object_get_uint64(v)));
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(json_object_get_int64(v)));
        out += buf;
        break;
    }
    case json_type_boolean: out += json_object_get_boolean(v) ? "true" : "false"; break;
    case json_type_string:
        JsonText_WriteString(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)), out);
        break;
    default: out += "null"; break;
    }
}

namespace {

// A recursive-descent check of the JSON grammar over a byte range.
struct JsonChecker {
    // The cursor only moves forward. A method that succeeds leaves it just after what it read;
    // after a failure its place means nothing, because every caller gives up as well.
    const unsigned char* p;
    // One past the last byte. Every read is tested against it, so the text needs no terminating
    // zero.
    const unsigned char* end;

    void SkipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    // Does not look at what follows the word: "truex" passes here, and the x is then refused by
    // the caller, which expects a comma, a closing bracket or the end.
    bool Literal(const char* word)
    {
        for (; *word; ++word, ++p)
            if (p >= end || *p != static_cast<unsigned char>(*word))
                return false;
        return true;
    }

    bool Digits()
    {
        const unsigned char* start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    }

    bool Number()
    {
        if (p < end && *p == '-')
            ++p;
        // Nothing more is taken after a leading 0, so in "01" the 1 is left over and the caller
        // refuses it.
        if (p < end && *p == '0')
            ++p;
        else if (!Digits())
            return false;
        if (p < end && *p == '.') {
            ++p;
            if (!Digits())
                return false;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (!Digits())
                return false;
        }
        return true;
    }

    // One UTF-8 character of two or more bytes.
    bool Utf8()
    {
        const size_t n = JsonText_Utf8Length(p, end);
        p += n;
        return n != 0;
    }

    bool String()
    {
        // The end test matters for object names, where only white space may have been left after a
        // brace or comma.
        if (p >= end || *p != '"')
            return false;
        ++p;
        while (p < end) {
            unsigned char c = *p;
            if (c == '"') {
                ++p;
                return true;
            }
            // Control bytes must be escaped inside a string, so a raw line feed or zero byte fails
            // here.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++p >= end)
                    return false;
                c = *p++;
                // For the other escapes strchr also finds the list's own terminating zero, which
                // is why a zero byte is refused by a separate test.
                if (c == 'u') {
                    for (int i = 0; i < 4; ++i, ++p)
                        if (p >= end || String_HexDigit(static_cast<char>(*p)) < 0)
                            return false;
                } else if (!std::strchr("\"\\/bfnrt", c) || c == 0) {
                    return false;
                }
            } else if (c < 0x80) {
                ++p;
            } else if (!Utf8()) {
                return false;
            }
        }
        return false;
    }

    // An object or array at p: an empty one, or members read by member() and separated by
    // commas, up to close.
    template <typename Member>
    bool Container(int depth, unsigned char close, Member member)
    {
        // depth counts the containers already open around this one. The outermost has 0, so 512
        // nested ones pass and the 513th is refused, which also bounds the recursion.
        if (depth >= JSON_MAX_DEPTH)
            return false;
        ++p;
        SkipSpace();
        // Only an empty container may close here. After a comma member() must succeed, so "[1,]"
        // fails when Value meets the bracket.
        if (p < end && *p == close) {
            ++p;
            return true;
        }
        for (;;) {
            if (!member())
                return false;
            SkipSpace();
            if (p >= end)
                return false;
            unsigned char c = *p++;
            if (c == close)
                return true;
            if (c != ',')
                return false;
        }
    }

    bool Value(int depth)
    {
        SkipSpace();
        if (p >= end)
            return false;
        switch (*p) {
        case '{':
            return Container(depth, '}', [&] {
                SkipSpace();
                if (!String())
                    return false;
                SkipSpace();
                return p < end && *p++ == ':' && Value(depth + 1);
            });
        case '[': return Container(depth, ']', [&] { return Value(depth + 1); });
        case '"': return String();
        case 't': return Literal("true");
        case 'f': return Literal("false");
        case 'n': return Literal("null");
        // Any other byte is tried as a number, so stray characters fail there for want of a digit.
        default: return Number();
        }
    }
};

}  // namespace

bool JsonText_IsValid(const char* text, size_t length)
{
    if (!text)
        return false;
    JsonChecker c{reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(text) + length};
    if (!c.Value(0))
        return false;
    // The value must use up the whole text: for "1 2" the cursor stops at the 2 and the text is
    // refused.
    c.SkipSpace();
    return c.p == c.end;
}

json_object* JsonText_Parse(const char* text, size_t length)
{
    // The length plus the terminating zero is passed to json-c as an int, so it has to stay below
    // INT_MAX.
    if (length >= INT_MAX || !JsonText_IsValid(text, length))
        return nullptr;
    // The values inside the deepest allowed container need a tokener level of their own, hence one
    // more than the checker's limit.
    json_tokener* tok = json_tokener_new_ex(JSON_MAX_DEPTH + 1);
    if (!tok)
        return nullptr;
    // The text is valid JSON, so it holds no raw NUL; the terminating zero ends a number
    // that stands alone.
    std::string copy(text, length);
    json_object* value = json_tokener_parse_ex(tok, copy.c_str(), static_cast<int>(copy.size() + 1));
    if (json_tokener_get_error(tok) != json_tokener_success) {
        json_object_put(value);
        value = nullptr;
    }
    // The parsed value does not depend on the tokener, so it outlives it and belongs to the
    // caller.
    json_tokener_free(tok);
    return value;
}
