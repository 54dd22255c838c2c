// CRC-32 (against zlib's, which is its complement), MD5 and SHA-1 standard vectors.
#include "core/crc32.h"
#include "core/md5.h"
#include "core/device_udid.h"
#include "core/sha1.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

TEST(Crc32, EngineHashIsTheUncomplementedCrc)
{
    InitCrc32Table();
    EXPECT_EQ(Crc32_Text("abc"), 0xCADBBE3Du);
    EXPECT_EQ(Crc32_Buffer("abc", 3), 0xCADBBE3Du);
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits; the engine's hash lacks
    // the final inversion, hence the ~.
    EXPECT_EQ(Crc32_Text("123456789"), ~0xCBF43926u);
    // Null text, empty text and lengths of zero or less all return the starting value unchanged.
    for (uint32_t empty : {Crc32_Text(nullptr), Crc32_Text(""), Crc32_Buffer("abc", 0), Crc32_Buffer("abc", -4),
                           Crc32_Buffer(nullptr, 5)})
        EXPECT_EQ(empty, 0xFFFFFFFFu);
    // Continuing over two halves equals one pass.
    EXPECT_EQ(Crc32_Update(Crc32_Update(0xFFFFFFFFu, "hello ", 6), "world", 5), Crc32_Text("hello world"));
}

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment)
{
    std::vector<uint8_t> data(300);
    // A fixed seed gives the same bytes on every run. The byte is taken from high bits because the
    // low bits of such a generator repeat after few steps.
    uint32_t x = 1;
    for (uint8_t& b : data) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 23);
    }
    // Offsets 0 to 7 start the data at each alignment within eight bytes. Lengths go 0, 7, 14 and
    // so on, and since 7 and 8 share no factor, they leave every remainder modulo 8.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t n = 0; n + offset <= data.size(); n += 7) {
            uint32_t zlib = uint32_t(crc32(0, data.data() + offset, uInt(n)));
            ASSERT_EQ(Crc32_Buffer(data.data() + offset, int64_t(n)), ~zlib) << offset << " " << n;
        }
}

namespace {
// MD5 of text as hex, one call.
std::string Md5(const std::string& text)
{
    // 32 hex digits and the terminator.
    char hex[33];
    Md5_HexText(text.data(), text.size(), hex);
    return hex;
}

// SHA-1 of text as hex, one call.
std::string Sha1(const std::string& text)
{
    // 20 digest bytes make 40 hex digits, plus the terminator.
    char hex[41];
    Sha1_HexText(text.data(), text.size(), hex);
    return hex;
}

const std::string kMillionA(1000000, 'a');
}  // namespace

TEST(Md5, StandardVectors)
{
    // The 80 digits are longer than one 64-byte block, so this case also carries over into a
    // second.
    struct Case {
        std::string text, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {kMillionA, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5(c.text), c.digest) << c.text.substr(0, 20);
}

TEST(Md5, StreamedChunksEqualOneCall)
{
    Md5Context c;
    Md5_Init(&c);
    // Chunk sizes run 1, 4, 13, 40, 121, 364, 93 and so on, staying within 1 to 1000, so the cuts
    // fall at changing places inside the 64-byte blocks. The position advances by the old step
    // before the next is computed, and min trims the last chunk.
    for (size_t at = 0, step = 1; at < kMillionA.size(); at += step, step = step * 3 % 1000 + 1)
        Md5_Update(&c, kMillionA.data() + at, std::min(step, kMillionA.size() - at));
    Md5_Final(&c);
    char hex[33];
    Md5_DigestHex(&c, hex);
    EXPECT_STREQ(hex, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Sha1, StandardVectors)
{
    // The third text has 56 characters, which leaves no room for the padding and the 8-byte length
    // in one block, so the padding spills into a second.
    struct Case {
        std::string text, digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // Only the first 20 characters are printed on failure, as one text is a million long.
    for (const Case& c : cases)
        EXPECT_EQ(Sha1(c.text), c.digest) << c.text.substr(0, 20);
}

TEST(Sha1, ResultPadsOnceAndLateInputCorrupts)
{
    Sha1Context c;
    Sha1_Reset(&c);
    // Split input must give the same digest as "abc" in one piece.
    Sha1_Input(&c, "ab", 2);
    Sha1_Input(&c, "c", 1);
    ASSERT_TRUE(Sha1_Result(&c));
    ASSERT_TRUE(Sha1_Result(&c));  // no second padding
    char hex[41];
    Sha1_DigestHex(&c, hex);
    EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Input after the result marks the context corrupted, and from then on Sha1_Result fails.
    Sha1_Input(&c, "d", 1);
    EXPECT_TRUE(c.corrupted);
    EXPECT_FALSE(Sha1_Result(&c));
}

TEST(DeviceUdid, DigestOfAppIdAndMachine)
{
    EXPECT_EQ(Device_UDIDOf("", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");  // SHA-1 of "abc"
    TempDir tmp;  // where a machine without /etc/machine-id keeps its key
    // Declared after tmp and so destroyed before it: the variable stops pointing at the directory
    // before that is removed.
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path().c_str());
    const std::string id = Device_GetUDIDText();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A second call must repeat the first.
    EXPECT_EQ(id, Device_GetUDIDText());
}
