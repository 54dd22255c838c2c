// sqdata/files.cpp: whole-file reading.
#include "sqdata/files.h"

#include <cstdio>

namespace sqdata {

bool Files_Read(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    bytes.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // fread returns 0 both at end of file and on an error, so ferror decides; after an error bytes
    // keeps the part already read.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace sqdata
