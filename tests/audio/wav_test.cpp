// tests/audio/wav_test.cpp: the RIFF/WAVE reader on valid and malformed images; no image, cut
// anywhere, is read past its end.
#include "audio/wav_image.h"

#include "audio/al.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Builds an image chunk by chunk.
struct Wav {
    std::vector<uint8_t> bytes;
    Wav()
    {
        Text("RIFF");
        U32(0);
        Text("WAVE");
    }
    // Exactly four bytes are copied and no terminator, so a tag has to have four characters.
    void Text(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    void U16(uint32_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Returns the image itself so that calls can be chained. A length above 16 adds zero bytes
    // after the standard fields; the header fields are derived, so 22050 Hz mono 16-bit gives
    // 44100 bytes a second and 2 a frame.
    Wav& Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, uint32_t length = 16)
    {
        Text("fmt ");
        U32(length);
        U16(tag);
        U16(channels);
        U32(rate);
        U32(rate * channels * bits / 8);
        U16(channels * bits / 8);
        U16(bits);
        for (uint32_t i = 16; i < length; ++i)
            bytes.push_back(0);
        return *this;
    }
    // length is what the header claims and actual is what gets written. Giving different values
    // makes a chunk that lies about its size.
    Wav& Chunk(const char* tag, uint32_t length, uint32_t actual)
    {
        Text(tag);
        U32(length);
        for (uint32_t i = 0; i < actual; ++i)
            bytes.push_back(uint8_t(i));
        // Chunks start at even offsets, so an odd body gets a padding byte that its length does
        // not count.
        if (actual & 1)
            bytes.push_back(0);
        return *this;
    }
};

TEST(WavReader, ValidAndMalformedImages)
{
    struct Case {
        const char* what;
        Wav wav;
        bool ok;
        int32_t format;
        uint32_t size;
    };
    std::vector<Case> cases;
    cases.push_back({"mono 16", Wav().Fmt(1, 1, 22050, 16).Chunk("data", 8, 8), true, AL_FORMAT_MONO16, 8});
    // The LIST body has 3 bytes and a pad, so a reader that skips only 3 would miss the fmt chunk.
    cases.push_back({"stereo 8 after an odd chunk", Wav().Chunk("LIST", 3, 3).Fmt(1, 2, 8000, 8).Chunk("data", 6, 6),
                     true, AL_FORMAT_STEREO8, 6});
    // A stereo 16-bit frame has 4 bytes, so of 10 bytes only two frames, or 8, are kept.
    cases.push_back({"a partial last frame is left out", Wav().Fmt(1, 2, 8000, 16).Chunk("data", 10, 10), true,
                     AL_FORMAT_STEREO16, 8});
    cases.push_back({"data longer than the image", Wav().Fmt(1, 1, 8000, 16).Chunk("data", 100, 8), false, 0, 0});
    // A length this large would wrap a 32-bit sum of offset and length back to a small number, so
    // a careless bounds check would accept it.
    cases.push_back({"data length 0xFFFFFFFF", Wav().Fmt(1, 1, 8000, 16).Chunk("data", 0xFFFFFFFF, 8), false, 0, 0});
    cases.push_back({"fmt longer than the image", Wav().Chunk("fmt ", 0x7FFFFFF0, 4), false, 0, 0});
    cases.push_back({"fmt too short", Wav().Chunk("fmt ", 14, 14).Chunk("data", 2, 2), false, 0, 0});
    cases.push_back({"no fmt", Wav().Chunk("data", 4, 4), false, 0, 0});
    cases.push_back({"no data", Wav().Fmt(1, 1, 8000, 16), false, 0, 0});
    cases.push_back({"24-bit", Wav().Fmt(1, 1, 8000, 24).Chunk("data", 6, 6), false, 0, 0});
    cases.push_back({"float samples", Wav().Fmt(3, 1, 8000, 32).Chunk("data", 8, 8), false, 0, 0});
    cases.push_back({"three channels", Wav().Fmt(1, 3, 8000, 16).Chunk("data", 12, 12), false, 0, 0});
    cases.push_back({"rate 0", Wav().Fmt(1, 1, 0, 16).Chunk("data", 4, 4), false, 0, 0});
    cases.push_back({"empty data", Wav().Fmt(1, 1, 8000, 16).Chunk("data", 0, 0), false, 0, 0});
    Wav notWave;
    // Offset 8 holds the form tag, after "RIFF" and its length.
    std::memcpy(notWave.bytes.data() + 8, "AVI ", 4);
    cases.push_back({"not WAVE", notWave, false, 0, 0});
    for (const Case& c : cases) {
        WavInfo info;
        // The label names the failing case, and ASSERT ends the table there, so info is never
        // examined after an unexpected rejection.
        ASSERT_EQ(Wav_Parse(c.wav.bytes.data(), c.wav.bytes.size(), &info), c.ok) << c.what;
        if (!c.ok)
            continue;
        EXPECT_EQ(info.format, c.format) << c.what;
        EXPECT_EQ(info.size, c.size) << c.what;
        EXPECT_GE(info.samples, c.wav.bytes.data()) << c.what;  // inside the image, not a copy
        EXPECT_LE(info.samples + info.size, c.wav.bytes.data() + c.wav.bytes.size()) << c.what;
    }
}

// Every prefix of a valid image in a block of exactly its size: rejected or parsed, never read
// past (the address sanitizer watches the block's end).
TEST(WavReader, EveryTruncationStaysInsideTheImage)
{
    Wav wav;
    // The mix of an odd chunk, an extended fmt and data gives cuts inside every kind of field. The
    // image has 76 bytes.
    wav.Chunk("LIST", 5, 5).Fmt(1, 2, 44100, 16, 18).Chunk("data", 16, 16);
    for (size_t n = 0; n <= wav.bytes.size(); ++n) {
        // The block has exactly n bytes, so reading one more leaves the allocation; for n = 0 a
        // single byte is allocated and none is copied.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
        std::memcpy(copy.get(), wav.bytes.data(), n);
        WavInfo info;
        // The data chunk comes last and fills the image to its end, so every cut shortens it or
        // something before it, and only the full length may parse.
        EXPECT_EQ(Wav_Parse(copy.get(), n, &info), n == wav.bytes.size()) << n;
    }
}
}  // namespace
