// tests/support/temp_dir.cpp: temporary folders and environment overrides for tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Gives tests a scratch folder and an environment override that undo themselves on destruction,
// plus whole-file reads and writes in binary mode, so bytes pass unchanged.
TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "sqtest-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; on failure
    // path_ stays empty and the destructor removes nothing.
    if (mkdtemp(tmpl.data()))
        path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The old value is copied now, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}
