// runner/debug_info_file.cpp: the debug-information file's index and its bounds-checked reads.
#include "runner/debug_info_file.h"

#include "core/console.h"

#include <cstring>

namespace {
// Little-endian u32 at an offset known to be in bounds.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Entry i of a chunk's offset list (u32 count, then the offsets); 0 when out of range.
uint32_t ListEntry(const DebugInfoFile& f, const DebugInfoChunk& c, int32_t i)
{
    if (c.length < 4 || i < 0)
        return 0;
    const uint32_t count = Get32(f.data + c.offset);
    if (uint32_t(i) >= count || uint64_t(i) + 2 > uint64_t(c.length) / 4)
        return 0;
    return Get32(f.data + c.offset + 4 + uint32_t(i) * 4);
}

// The text at an offset of the string form (length word before it, a zero after it), or null.
const char* Text(const DebugInfoFile& f, uint32_t at)
{
    if (at < 4 || at >= f.size)
        return nullptr;
    const uint32_t length = Get32(f.data + at - 4);
    if (length >= f.size - at || f.data[at + length] != 0)
        return nullptr;
    return reinterpret_cast<const char*>(f.data + at);
}
}  // namespace

// The container walk.
bool DebugInfo_Index(DebugInfoFile* file, const uint8_t* data, uint32_t size, bool log)
{
    *file = DebugInfoFile{};
    file->data = data;
    file->size = data ? size : 0;
    if (!data || size < 8 || uint64_t(Get32(data + 4)) + 8 != uint64_t(size))
        return false;
    for (uint64_t at = 8; at + 8 <= uint64_t(size);) {
        const uint32_t len = Get32(data + at + 4);
        if (len > uint64_t(size) - at - 8)
            break;
        const char tag[5] = {char(data[at]), char(data[at + 1]), char(data[at + 2]), char(data[at + 3]), 0};
        if (log)
            g_DebugConsole->Output("Process Chunk: %s   %u\n", tag, len);
        const DebugInfoChunk chunk{uint32_t(at + 8), len};
        if (len >= 4) {
            if (std::strcmp(tag, "DBGI") == 0)
                file->dbgi = chunk;
            else if (std::strcmp(tag, "INST") == 0)
                file->inst = chunk;
            else if (std::strcmp(tag, "SCPT") == 0)
                file->scpt = chunk;
        }
        at += 8 + uint64_t(len);
    }
    return true;
}

// The table's word count, then its pairs.
int32_t DebugInfo_LineTable(const DebugInfoFile& file, int32_t codeIndex, const uint8_t** pairs)
{
    const uint32_t at = ListEntry(file, file.dbgi, codeIndex);
    if (at == 0 || at >= file.size || file.size - at < 4)
        return 0;
    const uint32_t words = Get32(file.data + at);
    if (uint64_t(words) * 4 > uint64_t(file.size - at - 4))
        return 0;
    *pairs = file.data + at + 4;
    return int32_t(words / 2);
}

// SCPT entry codeIndex.
const char* DebugInfo_Source(const DebugInfoFile& file, int32_t codeIndex)
{
    return Text(file, ListEntry(file, file.scpt, codeIndex));
}

// INST entry n.
const char* DebugInfo_InstanceName(const DebugInfoFile& file, int32_t n)
{
    return Text(file, ListEntry(file, file.inst, n));
}
