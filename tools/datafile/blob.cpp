// datafile/blob.cpp: the payload builder: little-endian writes and recorded references.
#include "datafile/blob.h"

#include <cstring>

namespace datafile {

// Appends a little-endian u16.
void Blob::U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}

// Appends a little-endian u32.
void Blob::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Appends an IEEE single in little-endian order.
void Blob::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// Appends a little-endian u64.
void Blob::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

// Appends raw bytes.
void Blob::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Pads with zeros to the alignment.
void Blob::Align(size_t alignment) {
    while (bytes.size() % alignment != 0) bytes.push_back(0);
}

// Records a reference slot and writes its placeholder.
void Blob::Reference(TargetKind kind, uint32_t index, int64_t addend) {
    refs.push_back({bytes.size(), kind, index, addend, false});
    U32(0);
}

// Writes a string reference; absent texts stay 0.
void Blob::String(const Text& text) {
    if (!text) {
        U32(0);
        return;
    }
    texts.push_back(*text);
    Reference(TargetKind::String, static_cast<uint32_t>(texts.size() - 1), 0);
}

// Makes a new, not yet placed label.
Blob::Label Blob::NewLabel() {
    label_positions.emplace_back();
    return static_cast<Label>(label_positions.size() - 1);
}

// Places a label at the current end of the blob.
void Blob::Mark(Label label) { label_positions.at(label) = bytes.size(); }

// Writes the absolute offset of a label.
void Blob::Ref(Label label, int64_t addend) { Reference(TargetKind::Label, label, addend); }

// Writes the absolute offset of a texture-page entry, or 0 for -1.
void Blob::PageEntryRef(int32_t entry) {
    if (entry < 0) {
        U32(0);
        return;
    }
    Reference(TargetKind::PageEntry, static_cast<uint32_t>(entry), 0);
}

// Writes the absolute offset of a byte of a code entry's bytecode.
void Blob::BytecodeRef(int32_t code, int64_t offset) {
    if (code < 0) {
        U32(0);
        return;
    }
    Reference(TargetKind::Bytecode, static_cast<uint32_t>(code), offset);
}

// Overwrites a u32 in place.
void Blob::PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Reads back a u32.
uint32_t Blob::ReadU32(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    return v;
}

}  // namespace datafile
