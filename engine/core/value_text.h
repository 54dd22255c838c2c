// core/value_text.h: how any value becomes text (the form of the string builtin, messages
// and error reports). Arrays write their rows in braces; arrays and script objects carry a
// visit stamp so that a self-containing array or object terminates.
#pragma once
#include <cstdint>

struct RValue;

// Appends v's text at *cursor in a memory-manager buffer (*buffer of *capacity bytes, may be
// null), growing it to the larger of twice its capacity and the need; keeps it terminated.
void rvalue_to_text(char** cursor, char** buffer, int32_t* capacity, const RValue* v);
