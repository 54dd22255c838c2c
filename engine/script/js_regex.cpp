// script/js_regex.cpp: the regular-expression matcher over PCRE2 (8-bit code units, no UTF
// mode): the script language's syntax through PCRE2's compatibility options, a lone ']' refused
// before compiling, match and depth limits on every match.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "script/js_regex.h"

#include <pcre2.h>

#include <atomic>
#include <cstdio>
#include <cstring>

struct JSRegex {
    pcre2_code* code;
    uint32_t captures;
};

namespace {
// Backtracking budget of one match (a few tens of milliseconds) and its nesting depth.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 100000;

std::atomic<int32_t> s_live{0};
std::atomic<uint64_t> s_matchCalls{0};

// The match context with the limits (made once, shared by every match).
pcre2_match_context* Limits()
{
    static pcre2_match_context* context = [] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(c, kMatchLimit);
        pcre2_set_depth_limit(c, kDepthLimit);
        return c;
    }();
    return context;
}

// The offset of a ']' outside any class, or -1. An escape takes the next byte; inside a class
// a ']' right after '[' or "[^" closes it (the empty class).
long LoneBracket(const char* p)
{
    bool inClass = false;
    for (long i = 0; p[i]; i++) {
        if (p[i] == '\\') {
            if (!p[i + 1])
                break;
            i++;
        } else if (!inClass && p[i] == '[') {
            inClass = true;
            if (p[i + 1] == '^')
                i++;
        } else if (p[i] == ']') {
            if (!inClass)
                return i;
            inClass = false;
        }
    }
    return -1;
}
}  // namespace

// Compiles with the script syntax options (and caseless or multiline by flag).
JSRegex* JSRegex_Compile(const char* pattern, bool ignoreCase, bool multiline, char* error, size_t errorSize)
{
    if (error && errorSize)
        error[0] = 0;
    const char* p = pattern ? pattern : "";
    const long bracket = LoneBracket(p);
    if (bracket >= 0) {
        if (error && errorSize)
            std::snprintf(error, errorSize, "unmatched ']' at offset %ld", bracket);
        return nullptr;
    }
    uint32_t options = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS;
    if (ignoreCase)
        options |= PCRE2_CASELESS;
    if (multiline)
        options |= PCRE2_MULTILINE;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p), PCRE2_ZERO_TERMINATED, options, &code, &offset, nullptr);
    if (!compiled) {
        if (error && errorSize) {
            PCRE2_UCHAR message[256];
            if (pcre2_get_error_message(code, message, sizeof message) < 0)
                std::snprintf(reinterpret_cast<char*>(message), sizeof message, "error %d", code);
            std::snprintf(error, errorSize, "%s at offset %zu", reinterpret_cast<const char*>(message), size_t(offset));
        }
        return nullptr;
    }
    JSRegex* regex = new JSRegex{compiled, 0};
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &regex->captures);
    s_live.fetch_add(1, std::memory_order_relaxed);
    return regex;
}

// One pcre2_match from start; pairs copied as 32-bit offsets (-1 for unset).
int32_t JSRegex_Match(const JSRegex* regex, const char* subject, size_t length, size_t start, int32_t* offsets,
                      int32_t pairCapacity)
{
    s_matchCalls.fetch_add(1, std::memory_order_relaxed);
    if (!regex || !subject || start > length || pairCapacity < 1)
        return PCRE2_ERROR_NULL;
    if (pairCapacity > JSREGEX_MAX_PAIRS)
        pairCapacity = JSREGEX_MAX_PAIRS;
    pcre2_match_data* data = pcre2_match_data_create(uint32_t(pairCapacity), nullptr);
    if (!data)
        return PCRE2_ERROR_NOMEMORY;
    int rc = pcre2_match(regex->code, reinterpret_cast<PCRE2_SPTR>(subject), length, start, 0, data, Limits());
    if (rc == 0)
        rc = pairCapacity;  // more groups took part than the vector holds
    if (rc > 0) {
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
        for (int k = 0; k < 2 * rc; k++)
            offsets[k] = vector[k] == PCRE2_UNSET ? -1 : int32_t(vector[k]);
    }
    pcre2_match_data_free(data);
    return rc == PCRE2_ERROR_NOMATCH ? JSREGEX_NOMATCH : rc;
}

int32_t JSRegex_CaptureCount(const JSRegex* regex) { return regex ? int32_t(regex->captures) : 0; }

// Frees the compiled code and the record.
void JSRegex_Free(JSRegex* regex)
{
    if (!regex)
        return;
    pcre2_code_free(regex->code);
    delete regex;
    s_live.fetch_sub(1, std::memory_order_relaxed);
}

// The line the runtime writes for an error result.
const char* JSRegex_ErrorLine(int32_t code, const char* fallback)
{
    switch (code) {
    case PCRE2_ERROR_NULL: return "PCRE_ERROR_NULL error\n";
    case PCRE2_ERROR_BADOPTION: return "PCRE_ERROR_BADOPTION error\n";
    case PCRE2_ERROR_BADMAGIC: return "PCRE_ERROR_BADMAGIC error\n";
    case PCRE2_ERROR_INTERNAL: return "PCRE_ERROR_UNKNOWN_NODE error\n";
    case PCRE2_ERROR_NOMEMORY:
    case PCRE2_ERROR_HEAPLIMIT: return "PCRE_ERROR_NOMEMORY error\n";
    default: return fallback;
    }
}

int32_t JSRegex_LiveCount() { return s_live.load(std::memory_order_relaxed); }
uint64_t JSRegex_MatchCalls() { return s_matchCalls.load(std::memory_order_relaxed); }
