// object/save_io.h: typed 32-bit reads and writes of game-save records in an IBuffer.
#pragma once
#include <cstdint>

class IBuffer;

void SaveIO_WriteS32(IBuffer* buffer, int32_t value);
void SaveIO_WriteU32(IBuffer* buffer, uint32_t value);
void SaveIO_WriteF32(IBuffer* buffer, float value);
// Reads through the buffer's scratch value; a read past the end gives the buffer's error value.
int32_t SaveIO_ReadS32(IBuffer* buffer);
uint32_t SaveIO_ReadU32(IBuffer* buffer);
float SaveIO_ReadF32(IBuffer* buffer);
// An s32 read as a flag (arg_bool of the value).
bool SaveIO_ReadBool(IBuffer* buffer);
// Bytes left to read after the position (0 when none): a bound for counts read from a save.
int64_t SaveIO_Remaining(IBuffer* buffer);
// Set by any typed read that ran past the end of its buffer since the last reset: a save read
// with this set was cut short.
void SaveIO_ResetOverrun();
void SaveIO_MarkOverrun();
bool SaveIO_Overrun();
// A buffer_string read as a new text (the caller frees it); null, with the overrun set, when
// the buffer holds no terminated text at the position.
char* SaveIO_ReadString(IBuffer* buffer);
