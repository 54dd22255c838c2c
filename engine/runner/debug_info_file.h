// runner/debug_info_file.h: the debug-information file beside the game file (its name with
// ".qxdebug"): the container form of the game file (magic, u32 length, chunks {tag, u32
// length, payload}) with three chunks, every offset absolute within the file:
//
//     DBGI  u32 n, then n u32 offsets (0: none), one per code entry, each to a line table:
//           u32 word count, then {code offset, source position} word pairs
//     INST  u32 n, then n u32 offsets to instance names (the creation-code instances of every
//           room in room order)
//     SCPT  u32 n, then n u32 offsets to source texts, one per code entry
//
// A name or a source text is the game file's string form: u32 byte length, the bytes, a zero;
// its offset is that of the first byte. Every read is checked against the file's bounds: an
// entry that does not lie whole inside it reads as absent.
#pragma once
#include <cstdint>

// One chunk's payload within the file (length 0: absent).
struct DebugInfoChunk {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// The indexed file: its bytes (not owned) and its three chunks.
struct DebugInfoFile {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    DebugInfoChunk dbgi, inst, scpt;
};

// Indexes size bytes; with log, each chunk is logged ("Process Chunk: ...") on the debug
// console. False (no chunks kept, the bytes still kept) when the length word does not match.
bool DebugInfo_Index(DebugInfoFile* file, const uint8_t* data, uint32_t size, bool log);
// The line table of a code entry: its pair count, *pairs at the first code offset word (4-byte
// aligned only when the file is); 0 when there is none.
int32_t DebugInfo_LineTable(const DebugInfoFile& file, int32_t codeIndex, const uint8_t** pairs);
// The source text of a code entry, or null.
const char* DebugInfo_Source(const DebugInfoFile& file, int32_t codeIndex);
// The name of creation-code instance n (counting over every room), or null.
const char* DebugInfo_InstanceName(const DebugInfoFile& file, int32_t n);
