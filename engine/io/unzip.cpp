// io/unzip.cpp: zip extraction into the save area through libzip.
#include "io/unzip.h"

#include "core/console.h"
#include "core/mem.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <zip.h>

// True when an entry name (with '\' already turned into '/') stays below its folder: not
// absolute, no ".." component.
static bool Zip_NameIsSafe(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string::npos)
            j = name.size();
        if (name.compare(i, j - i, "..") == 0 && j - i == 2)
            return false;
        i = j + 1;
    }
    return true;
}

// True when the entry was stored as a symbolic link by a Unix archiver.
static bool Zip_EntryIsLink(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return false;
    return ((attributes >> 16) & 0170000) == 0120000;
}

// Reads an entry whole into a new block of size bytes; none when it can't be read.
static char* Zip_ReadEntry(zip_t* za, zip_uint64_t index, zip_uint64_t size)
{
    zip_file_t* zf = zip_fopen_index(za, index, 0);
    if (!zf)
        return nullptr;
    auto* block = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(size)));
    zip_uint64_t done = 0;
    while (block && done < size) {
        zip_int64_t got = zip_fread(zf, block + done, size - done);
        if (got < 0) {
            MemFree(block);
            block = nullptr;
            break;
        }
        if (static_cast<zip_uint64_t>(got) < size - done)
            std::printf("read underflow detected\n");
        if (got == 0)
            break;
        done += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(zf);
    return block;
}

int Zip_Extract(const char* archivePath, const char* destFolder, int capacity, int nameSize, char* names)
{
    int error = 0;
    zip_t* za = (archivePath && archivePath[0]) ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (!za) {
        g_OutputConsole->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        return 0;
    }
    std::string dest = destFolder ? destFolder : "";
    zip_int64_t count = zip_get_num_entries(za, 0);
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
        std::string name = raw ? raw : "";
        for (char& c : name)
            if (c == '\\')
                c = '/';
        std::string target = dest + "/" + name;
        if (names && i < capacity && nameSize > 0)
            std::snprintf(names + static_cast<size_t>(i) * static_cast<size_t>(nameSize), static_cast<size_t>(nameSize),
                          "%s", target.c_str());
        zip_stat_t st;
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
            continue;
        if (!Zip_NameIsSafe(name) || Zip_EntryIsLink(za, index)) {
            g_OutputConsole->Output("UNZIP: skipped entry %s: it would land outside %s\n", name.c_str(), dest.c_str());
            continue;
        }
        if (st.size > ZIP_ENTRY_MAX || total + st.size > ZIP_TOTAL_MAX) {
            g_OutputConsole->Output("UNZIP: skipped entry %s: too large (%llu bytes)\n", name.c_str(),
                                    static_cast<unsigned long long>(st.size));
            continue;
        }
        total += st.size;
        char* data = Zip_ReadEntry(za, index, st.size);
        if (!data || !WriteSaveFile(target.c_str(), data, static_cast<int>(st.size)))
            g_OutputConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
        MemFree(data);
    }
    zip_close(za);
    return static_cast<int>(count);
}

int UnzipFile(const char* destFolder, const char* archivePath, char* names, int nameSize, int capacity)
{
    return Zip_Extract(archivePath, destFolder, capacity, nameSize, names);
}
