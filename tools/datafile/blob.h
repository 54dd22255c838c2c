// datafile/blob.h: one chunk payload under construction: little-endian bytes plus the
// references (strings, labels, texture-page entries, bytecode) that the writer's layout pass
// turns into absolute file offsets once every chunk has its place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

// A text that may be absent: std::nullopt is written as the string reference 0 (none).
using Text = std::optional<std::string>;

// What a reference points at; the layout pass knows where each kind ends up.
enum class TargetKind : uint8_t {
    Label,      // a position marked in the same blob (Blob::NewLabel / Blob::Mark)
    String,     // the first character of an interned text in STRG (index into Blob::texts)
    PageEntry,  // texture-page entry n of the TPAG chunk
    Bytecode,   // the first bytecode byte of code entry n in the CODE chunk
};

// One u32 slot of the payload that receives target address + addend (0 for a null target).
struct BlobRef {
    size_t at = 0;
    TargetKind kind = TargetKind::Label;
    uint32_t index = 0;
    int64_t addend = 0;
    bool null = false;  // writes 0 whatever the target
};

class Blob {
public:
    using Label = uint32_t;

    size_t Size() const { return bytes.size(); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void U64(uint64_t v);
    void Bool32(bool v) { U32(v ? 1 : 0); }
    void Bytes(const void* data, size_t size);
    void Bytes(const std::vector<uint8_t>& data) { Bytes(data.data(), data.size()); }
    void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    // Pads with zero bytes to a multiple of `alignment`.
    void Align(size_t alignment);

    // Writes a u32 string reference (0 for an absent text).
    void String(const Text& text);
    // Makes a label of this blob; Mark places it, Ref writes its absolute offset.
    Label NewLabel();
    void Mark(Label label);
    // Places a label at an earlier position of the blob.
    void MarkAt(Label label, size_t position) { label_positions.at(label) = position; }
    void Ref(Label label, int64_t addend = 0);
    // Writes the absolute offset of TPAG entry `entry` (entry -1 writes 0).
    void PageEntryRef(int32_t entry);
    // Writes the absolute offset of byte `offset` of code entry `code`'s bytecode.
    void BytecodeRef(int32_t code, int64_t offset);
    // Writes 0 now; the layout pass fills the slot with the given target.
    void Reference(TargetKind kind, uint32_t index, int64_t addend);

    // Overwrites four bytes at `at` (which must lie inside the blob).
    void PatchU32(size_t at, uint32_t v);
    uint32_t ReadU32(size_t at) const;

    std::vector<uint8_t> bytes;
    std::vector<BlobRef> refs;
    std::vector<std::string> texts;                      // targets of String references
    std::vector<std::optional<size_t>> label_positions;  // by label
};

}  // namespace datafile
