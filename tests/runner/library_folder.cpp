// tests/runner/library_folder.cpp: the test's own library folder.
#include "library_folder.h"

#include "platform/files.h"
#include "runner/external_functions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Together with the process id, this number gives each folder its own name, even when test
// processes run side by side.
std::atomic<int> s_made{0};
}  // namespace

LibraryFolder::LibraryFolder()
{
    const std::string parent = std::string(SQ_EXTERNAL_TEST_DIR) + "/../library_folders/";
    mkdir(parent.c_str(), 0755);
    path_ = parent + std::to_string(getpid()) + "-" + std::to_string(s_made++) + "/";
    // Process ids are reused, so a folder left by an earlier run may have this name and would make
    // the mkdir below fail.
    Platform_RemoveTree(path_.c_str());
    EXPECT_EQ(mkdir(path_.c_str(), 0755), 0) << path_;
    chmod(path_.c_str(), 0755);  // whatever the umask
    ExternalLibrary_SetFolder(path_.c_str());
}

LibraryFolder::~LibraryFolder()
{
    ExternalFunction_Reset();
    ExternalLibrary_SetFolder(nullptr);
    // A test may have taken away the write or search permission that removal needs.
    chmod(path_.c_str(), 0755);
    Platform_RemoveTree(path_.c_str());
}

std::string LibraryFolder::Add(const std::string& name, mode_t mode, const std::string& folder) const
{
    // Joined without a separator, so a folder passed in must end in '/'.
    const std::string target = (folder.empty() ? path_ : folder) + name;
    std::ifstream in(TestLibrary(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << TestLibrary();
    std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
    // Set after writing, so a mode without write permission does not block the copy.
    chmod(target.c_str(), mode);
    return target;
}

std::string LibraryFolder::TestLibrary() { return std::string(SQ_EXTERNAL_TEST_DIR) + "/external_test.so"; }
