// sqdata/main.cpp: the sqdata command: builds a game data file from a JSON description, or
// lists a data file's contents.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/dump.h"
#include "sqdata/description.h"
#include "sqdata/files.h"

namespace {

const char* kUsage =
    "usage: sqdata build [-files <folder>]... <description.json>... <out file>\n"
    "       sqdata dump <data file>\n";

}  // namespace

// Dispatches the subcommand; exit status 0 on success, 1 on failure, 2 on bad usage.
int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "build") == 0) {
        // Several descriptions are read as one; -files adds a folder for their relative file names.
        std::vector<std::string> descriptions, folders;
        for (int i = 2; i < argc - 1; ++i) {
            if (std::strcmp(argv[i], "-files") == 0 && i + 1 < argc - 1) folders.push_back(argv[++i]);
            else descriptions.push_back(argv[i]);
        }
        datafile::Writer writer;
        std::string error;
        const bool read = descriptions.size() == 1 && folders.empty()
                              ? sqdata::Description_LoadFile(descriptions[0], writer, error)
                              : sqdata::Description_LoadFiles(descriptions, folders, writer, error);
        if (!read || !writer.WriteFile(argv[argc - 1], error)) {
            std::fprintf(stderr, "sqdata: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) {
        std::string bytes;
        if (!sqdata::Files_Read(argv[2], bytes)) {
            std::fprintf(stderr, "sqdata: cannot read %s\n", argv[2]);
            return 1;
        }
        std::fputs(datafile::DataFile_Dump(std::vector<uint8_t>(bytes.begin(), bytes.end())).c_str(), stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
