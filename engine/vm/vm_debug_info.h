// vm/vm_debug_info.h: source positions of interpreted code: the debug-table entry of a code
// offset, the line number of a source position (honouring "#line " markers) and the text of
// its line, as error reports and the debugger print them.
#pragma once
#include "vm/vm_buffer.h"

// The entry with the greatest code offset not above offset: null with no table, an empty one
// or an offset below the first entry; the last entry beyond it.
const VMDebugEntry* VM_FindDebugLocation(const VMBuffer* table, int32_t offset);
// The whole source line holding the entry's position (read as a count of characters), cut to
// 255 bytes at a character boundary; "<unknown source line>" for a null entry or source. The
// text lives in one static buffer that the next call overwrites.
const char* VM_GetSourceLineText(const VMDebugEntry* entry, const char* source);
// The line number of the entry's position (read as a byte offset): 1 + the line feeds before
// it, or, after a "#line <name> <number>" marker line, the line feeds after the marker plus
// number - 1; -1 for a null entry or a negative position. With a marker and a name output,
// *name receives a new copy of the marker's name (MemFree it); otherwise it is left alone.
int32_t VM_GetSourceLineNumber(const VMDebugEntry* entry, const char* source, char** name);
