// io/whole_file.cpp: whole-file read, write, existence and removal by mapped name.
#include "io/whole_file.h"

#include "core/console.h"
#include "core/mem.h"
#include "io/file_names.h"
#include "io/save_area.h"
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

void* ReadWholeFile(const char* path, int* length)
{
    if (length)
        *length = 0;
    FILE* f = (path && path[0]) ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        std::fprintf(stderr, "_ReadFile : %s : %s\n", path ? path : "", std::strerror(errno ? errno : ENOENT));
        g_OutputConsole->Output("filename is %s\n", path ? path : "");
        return nullptr;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0 || size > INT_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        g_OutputConsole->Output("_ReadFile : %s is not a readable file or is too large\n", path);
        return nullptr;
    }
    auto* block = static_cast<char*>(MEM_CALLOC(size > 0 ? static_cast<size_t>(size) : 1));
    if (!block) {
        std::fclose(f);
        return nullptr;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(size)) {
        size_t want = static_cast<size_t>(size) - done;
        size_t got = std::fread(block + done, 1, want, f);
        if (got < want)
            std::printf("read underflow detected\n");
        if (got == 0)
            break;
        done += got;
    }
    std::fclose(f);
    if (length)
        *length = static_cast<int>(size);
    return block;
}

void* ReadSaveFile(const char* name, int* length)
{
    char path[SAVE_PATH_MAX];
    MapSavePath(path, name);
    return ReadWholeFile(path, length);
}

void* ReadBundleFile(const char* name, int* length)
{
    char path[SAVE_PATH_MAX];
    MapReadPath(path, name);
    return ReadWholeFile(path, length);
}

void* ReadSaveOrBundleFile(const char* name, int* length)
{
    if (length)
        *length = 0;
    if (SaveFileExists(name))
        return ReadSaveFile(name, length);
    if (BundleFileExists(name))
        return ReadBundleFile(name, length);
    return nullptr;
}

bool WriteWholeFile(const char* path, const void* data, int length)
{
    if (length < 0 || (!data && length > 0) || !Platform_WriteFileAtomic(path, data, static_cast<size_t>(length))) {
        std::fprintf(stderr, "_WriteFile : %s : %s\n", path ? path : "", std::strerror(errno ? errno : EINVAL));
        return false;
    }
    return true;
}

bool WriteSaveFile(const char* name, const void* data, int length)
{
    char path[SAVE_PATH_MAX];
    if (!SaveArea_MapForWrite(path, name)) {
        std::fprintf(stderr, "_WriteFile : %s : not inside the save area\n", name ? name : "");
        return false;
    }
    CreateParentDirectory(path);
    return WriteWholeFile(path, data, length);
}

bool SaveFileExists(const char* name)
{
    char path[SAVE_PATH_MAX];
    return MapSavePath(path, name) && Platform_PathExists(path);
}

bool BundleFileExists(const char* name)
{
    char path[SAVE_PATH_MAX];
    return MapReadPath(path, name) && Platform_PathExists(path);
}

bool DeleteSaveFile(const char* name)
{
    char path[SAVE_PATH_MAX];
    return SaveArea_MapForWrite(path, name) && Platform_RemoveFile(path);
}

void CreateParentDirectory(const char* path)
{
    std::string folder = File_GetPath(path);
    if (!folder.empty())
        File_MakeDirectories(folder.c_str());
}
