// Zip extraction stays inside its destination folder in the save area.
#include "io/unzip.h"
#include "builtin_fixture.h"
#include "io_fixture.h"
#include "support/zip_archive.h"

#include <filesystem>

using UnzipTest = IoTest;

TEST_F(UnzipTest, HostileEntriesStayInsideTheDestination)
{
    std::filesystem::create_directories(Tmp("outside"));
    std::filesystem::create_directories(Save("dest"));
    std::filesystem::create_directory_symlink(Tmp("outside"), Save("dest/link"));
    std::string archive = Tmp("a.zip");
    MakeZip(archive, {
                         {"ok.txt", "fine"},
                         {"sub/dir/f.txt", "nested"},
                         {"empty/", std::nullopt},
                         {"../evil.txt", "x"},
                         {"/abs.txt", "x"},
                         {"a/../../evil2.txt", "x"},
                         {"..\\win.txt", "x"},
                         {"link/through.txt", "x"},
                         {"link:ln", "/etc/passwd"},
                     });
    testing::internal::CaptureStdout();
    int n = Zip_Extract(archive.c_str(), Save("dest").c_str(), 0, 0, nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, 9);
    EXPECT_EQ(ReadFileText(Save("dest/ok.txt")), "fine");
    EXPECT_EQ(ReadFileText(Save("dest/sub/dir/f.txt")), "nested");
    EXPECT_FALSE(Exists(Save("dest/ln")));
    EXPECT_TRUE(std::filesystem::is_empty(Tmp("outside")));
    EXPECT_FALSE(Exists(Save("evil.txt")));
    EXPECT_FALSE(Exists(Save("evil2.txt")));
    EXPECT_FALSE(Exists(Save("win.txt")));
    EXPECT_FALSE(Exists(tmp_.path() + "/xdg/evil.txt"));
    EXPECT_FALSE(Exists("/abs.txt"));
    EXPECT_NE(log.find("UNZIP: skipped entry ../evil.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos) << log;
    // Permission bits from the archive are not applied.
    EXPECT_EQ(std::filesystem::status(Save("dest/ok.txt")).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);

    char names[4][64];
    EXPECT_EQ(UnzipFile(Save("d2").c_str(), archive.c_str(), &names[0][0], 64, 2), 9);
    EXPECT_EQ(std::string(names[1]), Save("d2/sub/dir/f.txt").substr(0, 63));

    testing::internal::CaptureStdout();
    EXPECT_EQ(Zip_Extract(Tmp("missing.zip").c_str(), Save("d3").c_str(), 0, 0, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to open"), std::string::npos);
}

// zip_unzip into a folder whose name is longer than the file system allows reports that
// nothing was extracted.
using UnzipBuiltin = BuiltinTest;
TEST_F(UnzipBuiltin, OverLongFolderNameExtractsNothing)
{
    MakeZip(Save("a.zip"), {{"ok.txt", "fine"}});
    EXPECT_EQ(Num("zip_unzip", "a.zip", "unpacked"), 1);
    EXPECT_EQ(ReadFileText(Save("unpacked/ok.txt")), "fine");
    const std::string longPart(300, 'n');
    for (const std::string& folder : {longPart, "d/" + longPart})
        EXPECT_EQ(Num("zip_unzip", "a.zip", folder), 0) << folder;
}

namespace {
// Bytes no compressor shrinks, the same on every run.
std::string Noise(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return s;
}
}  // namespace

// An entry whose bytes disagree with its directory record (more or fewer than its size says, or a
// CRC that does not match them), stored or compressed, leaves nothing of itself: the console names
// it and why, and the entry beside it is written.
TEST_F(UnzipTest, EntriesThatDisagreeWithTheirRecordLeaveNothing)
{
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "line " + std::to_string(i) + " of a text that compresses\n";
    const struct {
        const char* name;
        std::string content;
        std::optional<uint32_t> size, crc;
        std::string said;  // after "UNZIP: skipped entry big.bin: "
    } kCases[] = {
        {"larger", text, uint32_t(text.size() + 500), std::nullopt,
         "it holds " + std::to_string(text.size()) + " bytes, not the " + std::to_string(text.size() + 500) + " its size says"},
        {"smaller", text, uint32_t(text.size() - 500), std::nullopt,
         "it holds more than the " + std::to_string(text.size() - 500) + " bytes its size says"},
        {"crc", text, std::nullopt, 0x12345678u, "it can't be read: CRC error"},
        {"stored_larger", Noise(1000), 1500u, std::nullopt, "it can't be read: "},
        {"stored_smaller", Noise(1000), 600u, std::nullopt, "it holds more than the 600 bytes its size says"},
        {"stored_crc", Noise(1000), std::nullopt, 0x12345678u, "it can't be read: CRC error"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string archive = Tmp(std::string(c.name) + ".zip"), dest = Save(c.name);
        ASSERT_TRUE(MakeZip(archive, {{"big.bin", c.content}, {"ok.txt", "fine"}}));
        ASSERT_TRUE(SpoilZipEntry(archive, "big.bin", c.size, c.crc));
        ZipOutcome outcome;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Zip_Extract(archive.c_str(), dest.c_str(), 0, 0, nullptr, &outcome), 2);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("UNZIP: skipped entry big.bin: " + c.said), std::string::npos) << log;
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.written, 1);
        EXPECT_EQ(outcome.why.rfind("its entry big.bin can't be unpacked: ", 0), 0u) << outcome.why;
        EXPECT_EQ(ReadFileText(dest + "/ok.txt"), "fine");
        EXPECT_EQ(std::vector<std::string>{"ok.txt"}, [&] {
            std::vector<std::string> left;  // no temporary file stays either
            for (const auto& e : std::filesystem::directory_iterator(dest))
                left.push_back(e.path().filename().string());
            return left;
        }());
    }
}

// The bounds an archive's directory may pass, each said by name: an entry expanding more than
// ZIP_RATIO_MAX times (a small bzip2 bomb, refused before a byte of it is read) or larger than
// ZIP_ENTRY_MAX fails alone; more entries than ZIP_ENTRIES_MAX, or more bytes in all than
// ZIP_TOTAL_MAX, refuse the archive whole, writing nothing.
TEST_F(UnzipTest, BoundsOfTheDirectoryAreSaidByName)
{
    const std::string bomb = Tmp("bomb.zip");
    ASSERT_TRUE(MakeZip(bomb, {{"ok.txt", "fine"}}));
    ASSERT_TRUE(AddZipZeros(bomb, "zeros.bin", 64ull << 20));
    const std::string large = Tmp("large.zip");
    ASSERT_TRUE(MakeZip(large, {{"ok.txt", "fine"}, {"large.bin", Noise(310000)}}));
    ASSERT_TRUE(SpoilZipEntry(large, "large.bin", 300u << 20, std::nullopt));
    const std::string many = Tmp("many.zip");
    std::vector<std::pair<std::string, std::string>> tiny;
    for (int i = 0; i <= ZIP_ENTRIES_MAX; i++)
        tiny.push_back({"f/" + std::to_string(i), "x"});
    ASSERT_TRUE(MakeStoredZip(many, tiny));
    const std::string heavy = Tmp("heavy.zip");
    ASSERT_TRUE(MakeZip(heavy, {{"a.bin", Noise(210000)}, {"b.bin", Noise(210001)}, {"c.bin", Noise(210002)}}));
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        ASSERT_TRUE(SpoilZipEntry(heavy, name, 200u << 20, std::nullopt));
    const struct {
        std::string archive, said;
        int result;
        bool okWritten;
    } kCases[] = {
        {bomb, "UNZIP: skipped entry zeros.bin: 67108864 bytes from ", 2, true},
        {large, "UNZIP: skipped entry large.bin: 314572800 bytes, more than the 268435456 an entry may hold", 2, true},
        {many, "UNZIP: refused " + many + ": it holds 10001 entries, more than the 10000 an archive may hold", 0, false},
        {heavy, "UNZIP: refused " + heavy + ": its entries hold 629145600 bytes in all, more than the 536870912 an archive may unpack", 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.archive);
        const std::string dest = Save("out");
        std::filesystem::remove_all(dest);
        ZipOutcome outcome;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Zip_Extract(c.archive.c_str(), dest.c_str(), 0, 0, nullptr, &outcome), c.result);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(outcome.refused, c.result == 0);
        EXPECT_EQ(Exists(dest + "/ok.txt"), c.okWritten);
        EXPECT_EQ(outcome.written, c.okWritten ? 1 : 0);
        EXPECT_FALSE(Exists(dest + "/zeros.bin") || Exists(dest + "/large.bin") || Exists(dest + "/f") ||
                     Exists(dest + "/a.bin"));
    }
    // The bomb's ratio, said in full.
    testing::internal::CaptureStdout();
    Zip_Extract(bomb.c_str(), Save("out2").c_str(), 0, 0, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("compressed, more than 1024 times its compressed size"),
              std::string::npos);
}

// The stop test is asked before each entry: once it says stop, no entry more is written and the
// outcome says so.
TEST_F(UnzipTest, AStopBetweenEntriesEndsTheExtraction)
{
    std::vector<std::pair<std::string, std::optional<std::string>>> entries;
    for (int i = 0; i < 10; i++)
        entries.push_back({"e" + std::to_string(i), "x"});
    ASSERT_TRUE(MakeZip(Tmp("ten.zip"), entries));
    static int s_asked;
    s_asked = 0;
    ZipOutcome outcome;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Zip_Extract(Tmp("ten.zip").c_str(), Save("ten").c_str(), 0, 0, nullptr, &outcome, [] { return ++s_asked > 4; }),
              10);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("UNZIP: stopped unpacking " + Tmp("ten.zip") + ": asked to quit"),
              std::string::npos);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.written, 4);
    EXPECT_TRUE(Exists(Save("ten/e3")));
    EXPECT_FALSE(Exists(Save("ten/e4")));
}
