// tests/assets/hostile_files_test.cpp: the run-time asset files' fuzz entry over generated
// inputs: the hostile shapes found from outside (huge image headers, a model count no file
// holds, vector sizes beyond their payload, a font whose cells exceed the largest texture) and
// small valid files of each kind with every word damaged in turn and cut short.
#include "fuzz_asset_files.h"

#include "datafile/png.h"
#include "io/save_area.h"
#include "support/image_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Little-endian words.
void Word(std::vector<uint8_t>& b, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(v >> (8 * k)));
}

// A version-6 vector payload: a 2 x 2 direct bitmap, a timeline of one frame drawing it and one
// 2 x 2 mask.
std::vector<uint8_t> VectorPayload()
{
    std::vector<uint8_t> b;
    for (uint32_t v : {0x80000000u, 6u, 1u, 2u, 9u, 6u, 2u, 2u, 16u, 0u, 0u})
        Word(b, v);
    b.resize(b.size() + 16, 0x80);
    for (uint32_t v : {0u, 1u, 0u, 0x44480000u, 0u, 0x44480000u, 1u, 2u, 2u, 1u, 0u, 0x44480000u, 0u, 0x44480000u})
        Word(b, v);  // timeline: one frame, bounds 0..800 twips; one 2 x 2 mask; the frame: one object
    for (uint32_t v : {1u, 0u, 1u, 0u, 256u, 256u, 256u, 256u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        Word(b, v);
    for (uint32_t v : {0x3F800000u, 0u, 0u, 0u, 0x3F800000u, 0u, 0u, 0u, 0x3F800000u})
        Word(b, v);
    Word(b, 1);
    Word(b, 0x83);  // the mask: four pixels of 1
    return b;
}

// Runs one file through the entry's parser.
void RunFile(size_t parser, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> input = {uint8_t(parser)};
    input.insert(input.end(), file.begin(), file.end());
    FuzzAssetFiles_Run(input.data(), input.size());
}

// The file whole, with each of its first words replaced by three values in turn, and cut short.
void RunDamaged(size_t parser, const std::vector<uint8_t>& base, size_t maxWords = 128)
{
    RunFile(parser, base);
    std::vector<uint8_t> m = base;
    for (size_t i = 0; i + 4 <= base.size() && i / 4 < maxWords; i += 4) {
        for (uint32_t v : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00010000u}) {
            std::memcpy(&m[i], &v, 4);
            RunFile(parser, m);
        }
        std::memcpy(&m[i], &base[i], 4);
    }
    for (size_t n = 0; n < base.size(); n += 1 + base.size() / 16)
        RunFile(parser, std::vector<uint8_t>(base.begin(), base.begin() + long(n)));
}
}  // namespace

TEST(FuzzEntry, AssetFilesOfHostileShapes)
{
    ASSERT_EQ(FuzzAssetFiles_ParserCount(), 5u);
    // Images.
    for (const std::vector<uint8_t>& file : {HostileGif(), HostileJpeg(), HostilePng()})
        RunDamaged(0, file);
    // A few bytes declaring 16384 x 16384: refused by the pixel bound, never allocated.
    for (const std::vector<uint8_t>& file :
         {DeclaringGif(16384, 16384), DeclaringJpeg(16384, 16384), DeclaringPng(16384, 16384)})
        RunFile(0, file);
    RunDamaged(0, datafile::Png_Solid(3, 2, 0xFF00FF80u));
    RunDamaged(0, MakeGif(4, 3, {std::vector<uint8_t>(12, 3)}, 2, true));
    RunDamaged(0, MakeJpeg(9, 7, 3, 77));
    // Vector payloads.
    RunDamaged(1, VectorPayload());
    // Model texts.
    for (const char* text : {"100\n2147483647\n", "100\n3\n2 1 2 3\n0 4\n", "100\n-5\n", "100\n1\n11 nan inf 1e39\n"})
        RunDamaged(2, std::vector<uint8_t>(text, text + std::strlen(text)));
    // Fonts: DejaVu whole, with its widest advance at 32767 units on a 16-unit em, and cut.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (ttf.size() > 4096) {
        RunFile(3, ttf);
        RunFile(3, std::vector<uint8_t>(ttf.begin(), ttf.begin() + 4096));
        for (size_t t = 0; t < (size_t(ttf[4]) << 8 | ttf[5]); ++t) {
            const uint8_t* record = &ttf[12 + 16 * t];
            const size_t at = size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
            if (std::memcmp(record, "hhea", 4) == 0)
                ttf[at + 10] = 0x7F, ttf[at + 11] = 0xFF;
            else if (std::memcmp(record, "head", 4) == 0)
                ttf[at + 18] = 0, ttf[at + 19] = 16;
        }
        RunFile(3, ttf);
    }
    // Save files: a line ending in CR, LF or neither, at the cap and past it, NUL bytes, none.
    for (const std::string& save : {std::string("W01haW5d\r\nx"), std::string(200, 'A'), std::string(201, 'A') + "\n",
                                    std::string(5000, 'Q'), std::string("QU\0JD\n", 7), std::string()})
        RunFile(4, std::vector<uint8_t>(save.begin(), save.end()));
    SaveArea_Reset();
}

// The entry's font and save inputs are written inside the build folder, never elsewhere.
TEST(FuzzEntry, AssetFilesKeepTheirInputsInTheBuildFolder)
{
    const std::string folder = FuzzAssetFiles_Folder();
    EXPECT_EQ(folder.rfind(SQ_FUZZ_WORK_DIR "/fuzz_asset_files_", 0), 0u) << folder;
    RunFile(4, {'Q', 'U', 'J', 'D', '\n'});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));  // each input is removed after its run
}
