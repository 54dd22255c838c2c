// datafile/debug_file.cpp: the debug information file (".qxdebug") of a built data file: the
// container form with DBGI (per code entry an offset to its line table: u32 word count, then
// {code offset, source position} pairs), INST (offsets to the names of the rooms' creation-code
// instances, in room order) and SCPT (per code entry an offset to its source text). Offsets
// are absolute; a text is u32 length, the bytes and a zero, referred to by its first byte.
#include <algorithm>
#include <cstdio>
#include <string>

#include "datafile/writer.h"

namespace datafile {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Pad(std::vector<uint8_t>& out) {
    while (out.size() % 4) out.push_back(0);
}

// Operand bytes of an instruction word's type 1 when its operand flag is set.
uint32_t InstructionSize(uint32_t word) {
    static const uint8_t kOperand[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return 4 + ((word & 0x40000000u) ? kOperand[(word >> 16) & 15] : 0);
}

// A listing of bytecode, one instruction a line, and the table mapping each to its line.
void Listing(const std::vector<uint8_t>& code, std::string& source, std::vector<std::pair<int32_t, int32_t>>& lines) {
    for (size_t at = 0; at + 4 <= code.size();) {
        auto word = [&](size_t i) {
            return uint32_t(code[i]) | uint32_t(code[i + 1]) << 8 | uint32_t(code[i + 2]) << 16 |
                   uint32_t(code[i + 3]) << 24;
        };
        const uint32_t w = word(at);
        const size_t end = std::min(code.size() & ~size_t{3}, at + InstructionSize(w));
        lines.emplace_back(static_cast<int32_t>(at), static_cast<int32_t>(source.size()));
        char text[32];
        std::snprintf(text, sizeof text, "%zu:", at);
        source += text;
        for (size_t i = at; i < end; i += 4) {
            std::snprintf(text, sizeof text, " %08X", word(i));
            source += text;
        }
        source += '\n';
        at = end > at ? end : at + 4;
    }
}

// A chunk whose payload is u32 count and count offsets, then the entries each written by
// write (which returns false for none: offset 0); an offset names the entry's start + skip.
template <typename F>
void OffsetChunk(std::vector<uint8_t>& out, const char* tag, size_t count, uint32_t skip, F write) {
    out.insert(out.end(), tag, tag + 4);
    const size_t length_at = out.size();
    Put32(out, 0);
    const size_t start = out.size();
    Put32(out, static_cast<uint32_t>(count));
    const size_t list = out.size();
    out.resize(out.size() + 4 * count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t here = out.size();
        if (write(i)) {
            Set32(out, list + 4 * i, static_cast<uint32_t>(here + skip));
            Pad(out);
        }
    }
    Set32(out, length_at, static_cast<uint32_t>(out.size() - start));
}

// A text of the string form (referred to by its first byte, 4 after the entry's start).
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    Put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

bool Writer::HasBytecode() const {
    for (const CodeEntry& e : code)
        if (!e.bytecode.empty()) return true;
    return false;
}

// The three chunks.
std::vector<uint8_t> Writer::BuildDebugFile(const BuildInfo& info) const {
    std::vector<std::string> sources(code.size());
    std::vector<std::vector<std::pair<int32_t, int32_t>>> tables(code.size());
    for (size_t i = 0; i < code.size(); ++i) {
        const CodeEntry& e = code[i];
        if (e.source) {
            sources[i] = *e.source;
            tables[i] = e.lines;
        } else if (!e.bytecode.empty()) {
            Listing(e.bytecode, sources[i], tables[i]);
        }
    }
    std::vector<std::string> names;
    size_t next = 0;  // the instance's place in info.instance_ids
    for (const auto& room : rooms) {
        if (!room) continue;
        for (const RoomInstance& inst : room->instances) {
            const int32_t id = next < info.instance_ids.size() ? info.instance_ids[next] : -1;
            next++;
            if (id < 0 || inst.creation_code < 0) continue;
            names.push_back(inst.name.empty() ? "inst_" + std::to_string(id) : inst.name);
        }
    }

    std::vector<uint8_t> out = {'F', 'O', 'R', 'M'};
    Put32(out, 0);
    OffsetChunk(out, "DBGI", code.size(), 0, [&](size_t i) {
        if (tables[i].empty()) return false;
        Put32(out, static_cast<uint32_t>(tables[i].size() * 2));
        for (const auto& [offset, position] : tables[i]) {
            Put32(out, static_cast<uint32_t>(offset));
            Put32(out, static_cast<uint32_t>(position));
        }
        return true;
    });
    // Texts are referred to by their first byte, after the length word.
    OffsetChunk(out, "INST", names.size(), 4, [&](size_t i) {
        PutText(out, names[i]);
        return true;
    });
    OffsetChunk(out, "SCPT", sources.size(), 4, [&](size_t i) {
        if (sources[i].empty()) return false;
        PutText(out, sources[i]);
        return true;
    });
    Set32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

}  // namespace datafile
