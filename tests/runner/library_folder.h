// tests/runner/library_folder.h: a native library folder of a test's own: made in the build tree
// (where libraries may be mapped executable), holding copies of the test library under the names
// a test asks for, installed as the engine's library folder while it lives and removed with
// everything in it afterwards.
#pragma once
#include <string>
#include <sys/types.h>

class LibraryFolder {
public:
    // Makes the folder (mode 0755) and installs it.
    LibraryFolder();
    // Forgets every external function, restores the library folder and removes this one.
    ~LibraryFolder();
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;
    // The folder with a trailing '/'.
    const std::string& path() const { return path_; }
    // Copies the test library into folder (this one when empty) as name, with the mode; its path.
    std::string Add(const std::string& name, mode_t mode = 0644, const std::string& folder = {}) const;
    // The path of the built test library.
    static std::string TestLibrary();

private:
    std::string path_;
};
