// io/rvalue_serial.h: the binary form of a value in a buffer (game saves and the global
// variables' save block): the kind word as s32, then the payload by kind; arrays write their
// row count, then per row its length and its cells, recursively.
#pragma once

struct RValue;
class IBuffer;

// The deepest array nesting written and read; deeper arrays are written empty.
constexpr int RVALUE_SERIAL_MAX_DEPTH = 1024;

// Writes v at the buffer's position. An array that contains itself is written empty there.
void rvalue_write_to_buffer(const RValue* v, IBuffer* buffer);
// Reads a value written by rvalue_write_to_buffer into v (which holds no live payload). A
// truncated or inconsistent form leaves v undefined and returns false.
bool rvalue_read_from_buffer(RValue* v, IBuffer* buffer);
