// io/file_names.cpp: file-name pieces, folder creation and removal, environment variables.
#include "io/file_names.h"

#include "io/whole_file.h"
#include "platform/files.h"

#include <cstdlib>
#include <cstring>

// Position of the last '/' or '\' in the name, or npos. Both are ASCII, which never occurs
// inside a multi-byte UTF-8 character, so a byte scan finds the same position as a scan by
// characters.
static size_t FileNames_LastSeparator(const std::string& s)
{
    return s.find_last_of("/\\");
}

std::string File_GetPath(const char* name)
{
    if (!name)
        return {};
    std::string s(name);
    size_t at = FileNames_LastSeparator(s);
    if (at == std::string::npos || at == 0)
        return {};
    return s.substr(0, at);
}

std::string File_GetName(const char* name)
{
    if (!name)
        return {};
    std::string s(name);
    size_t at = FileNames_LastSeparator(s);
    return at == std::string::npos ? s : s.substr(at + 1);
}

std::string File_GetExtension(const char* name)
{
    if (!name)
        return {};
    const char* dot = std::strrchr(name, '.');
    return dot ? std::string(dot) : std::string();
}

std::string File_GetDrive(const char* name)
{
    return name ? std::string(name) : std::string();
}

bool File_Exists(const char* name)
{
    return SaveFileExists(name) || BundleFileExists(name);
}

bool File_MakeDirectories(const char* path)
{
    if (!path || !path[0])
        return false;
    std::string p(path);
    if (p.back() == '/' || p.back() == '\\')
        p.pop_back();
    if (p.size() < 3 || Platform_DirectoryExists(p.c_str()))
        return true;
    std::string parent = File_GetPath(p.c_str());
    bool parentOk = File_MakeDirectories(parent.c_str());
    if (Platform_DirectoryExists(p.c_str()))
        return parentOk;
    return Platform_MakeDirectory(p.c_str(), 0775);
}

void File_DirectoryDestroy(const char* path)
{
    if (path)
        Platform_RemoveTree(path);
}

std::optional<std::string> Env_GetVariable(const char* name)
{
    if (!name)
        return std::nullopt;
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}
