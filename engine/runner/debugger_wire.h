// runner/debugger_wire.h: the remote debugger's wire forms: a reply writer (little-endian
// fields appended to a growing block, counts patched in place) and a request reader that
// checks every field against the bytes the peer sent. A read past the end gives 0 (an empty
// text) and marks the reader bad, so a truncated or lying request can never reach outside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DebugWriter {
    std::vector<uint8_t> bytes;

    int32_t Pos() const { return int32_t(bytes.size()); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void S32(int32_t v) { U32(uint32_t(v)); }
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void Raw(const void* data, int32_t n);
    // u32 byte length + 1, the bytes and a zero; "<null>" for none.
    void String(const char* text);
    // Writes v over the u32 at pos (a count written first as 0).
    void PatchU32(int32_t pos, uint32_t v);
};

struct DebugReader {
    const uint8_t* data = nullptr;
    int32_t length = 0;
    int32_t pos = 0;
    bool bad = false;

    DebugReader(const uint8_t* bytes, int32_t n) : data(bytes), length(n > 0 ? n : 0) {}
    int32_t Left() const { return length - pos; }
    uint32_t U32();
    int32_t S32() { return int32_t(U32()); }
    uint64_t U64();
    double F64();
    // n bytes at the position (null, and bad, when fewer are left).
    const uint8_t* Bytes(int64_t n);
    // A request text: u32 n, then n bytes that must hold a zero; the text before the zero, and
    // false (bad) for a missing zero or bytes past the end. n = 0 is the empty text.
    bool Text(std::string* out);
    // A count of entries of at least entryBytes each: the count, or -1 (bad) when the bytes
    // left cannot hold that many.
    int32_t Count(int32_t entryBytes);
};
