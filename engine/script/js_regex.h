// script/js_regex.h: the regular-expression matcher behind the RegExp objects: compile a
// pattern in the script language's syntax, match it against bytes (no UTF mode, so offsets are
// byte offsets), read its capture count, free it. Built on PCRE2 with match and depth limits, so
// a runaway pattern ends with an error result instead of running for ever.
#pragma once
#include <cstddef>
#include <cstdint>

struct JSRegex;

enum : int32_t {
    JSREGEX_NOMATCH = -1,       // no match from the start offset onwards
    JSREGEX_MAX_PAIRS = 33,     // the most pairs a match reports (a vector of 100 offsets)
};

// Compiles a pattern (null on failure, with the library's message in error); a lone ']'
// outside a class is refused.
JSRegex* JSRegex_Compile(const char* pattern, bool ignoreCase, bool multiline, char* error, size_t errorSize);
// Searches subject[0, length) from start: the pair count (1 or more) with start and end offsets
// in offsets[2k], offsets[2k + 1] for k below it (-1 for a group that did not take part),
// JSREGEX_NOMATCH, or another negative error code. At most pairCapacity pairs are reported.
int32_t JSRegex_Match(const JSRegex* regex, const char* subject, size_t length, size_t start, int32_t* offsets,
                      int32_t pairCapacity);
// The number of capture groups of the pattern.
int32_t JSRegex_CaptureCount(const JSRegex* regex);
void JSRegex_Free(JSRegex* regex);
// The console line of an error result ("PCRE_ERROR_NOMEMORY error\n", ...; unknown codes give
// the fallback).
const char* JSRegex_ErrorLine(int32_t code, const char* fallback);
// Diagnostics: compiled patterns not yet freed, and match calls made so far.
int32_t JSRegex_LiveCount();
uint64_t JSRegex_MatchCalls();
