// tests/support/temp_dir.h: a temporary folder removed with its contents when the test ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder's path, without a trailing '/'.
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets an environment variable for the lifetime of the object, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// Reads a whole file; empty when missing.
std::string ReadFileText(const std::string& path);
// The same as bytes (a data file, say), read in blocks.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Writes a whole file; false on failure.
bool WriteFileText(const std::string& path, const std::string& text);
