// Zip extraction stays inside its destination folder in the save area.
#include "io/unzip.h"
#include "builtin_fixture.h"
#include "io_fixture.h"

#include <cstring>
#include <filesystem>
#include <zip.h>

// Builds an archive of (name, content) entries; a content of nullptr adds a folder entry,
// and names starting with "link:" add a Unix link entry pointing at the content.
static void MakeZip(const std::string& path, const std::vector<std::pair<std::string, const char*>>& entries)
{
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, content] : entries) {
        if (!content) {
            zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        bool link = name.rfind("link:", 0) == 0;
        std::string entry = link ? name.substr(5) : name;
        zip_source_t* src = zip_source_buffer(za, content, std::strlen(content), 0);
        zip_int64_t index = zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << entry;
        zip_uint32_t mode = link ? 0120777u : 0100755u;
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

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
                         {"empty/", nullptr},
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
