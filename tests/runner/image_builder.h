// tests/runner/image_builder.h: lays out small game data images for loader tests: chunks are
// written in order, offsets inside them are absolute, and corruptions are plain byte edits.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ImageBuilder {
public:
    // Starts with "FORM" (or the reversed magic) and a length patched by Finish().
    explicit ImageBuilder(bool reversed = false)
    {
        Bytes(reversed ? "MROF" : "FORM", 4);
        U32(0);
    }
    // Begins a chunk; returns the absolute offset of its payload.
    uint32_t Begin(const char* tag)
    {
        Bytes(tag, 4);
        lengthAt_ = Here();
        U32(0);
        return Here();
    }
    // Ends the current chunk (its length patched).
    void End() { Put32(lengthAt_, Here() - lengthAt_ - 4); }
    // Appends a chunk with an opaque payload.
    void Raw(const char* tag, const std::vector<uint8_t>& payload)
    {
        Begin(tag);
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
        End();
    }
    uint32_t Here() const { return uint32_t(bytes_.size()); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Bytes(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    // Appends a zero-terminated text (padded to 4 bytes); its absolute offset.
    uint32_t Text(const std::string& s)
    {
        const uint32_t at = Here();
        Bytes(s.c_str(), s.size() + 1);
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        return at;
    }
    // Reserves a word to patch later; its offset.
    uint32_t Slot()
    {
        const uint32_t at = Here();
        U32(0);
        return at;
    }
    void Put32(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = uint8_t(v >> (8 * i));
    }
    // The finished image (container length patched).
    std::vector<uint8_t> Finish()
    {
        Put32(4, Here() - 8);
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t lengthAt_ = 0;
};

// A GEN8 payload of a format version: window 800 x 600, the given major version and room order.
inline void WriteHeader(ImageBuilder& b, uint8_t format, uint32_t major, const std::vector<int32_t>& order,
                        float speed = 60.0f, const char* tag = "GEN8")
{
    const uint32_t p = b.Begin(tag);
    std::vector<uint8_t> head(200, 0);
    b.Bytes(head.data(), head.size());
    // Texts after the fixed part.
    const uint32_t name = b.Text("Game");
    auto put = [&](uint32_t off, uint32_t v) { b.Put32(p + off, v); };
    b.Put32(p, uint32_t(format) << 8 | 1);
    put(8, name);
    put(12, 100500);
    put(16, 10000500);
    put(20, 77);
    put(40, name);
    const uint32_t orderAt = format >= 14 ? 128 : format == 13 ? 124 : format == 12 ? 120 : format == 11 ? 112
                             : format == 10 ? 104 : format >= 8 ? 100 : 44;
    if (format >= 8) {
        put(44, major);
        put(60, 800);
        put(64, 600);
        put(68, 0);
    }
    if (format >= 10)
        put(100, name);
    if (format >= 13)
        put(120, 4242);
    if (format >= 14)
        put(124, 7000);
    put(orderAt, uint32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        put(orderAt + 4 + uint32_t(i) * 4, uint32_t(order[i]));
    const uint32_t speedAt = orderAt + 4 + uint32_t(order.size()) * 4 + 40;
    uint32_t bits;
    std::memcpy(&bits, &speed, 4);
    if (speedAt + 4 <= 200)
        put(speedAt, bits);
    b.End();
}
