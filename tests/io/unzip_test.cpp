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
