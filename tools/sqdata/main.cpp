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
    "usage: sqdata build <description.json> <out file>\n"
    "       sqdata dump <data file>\n";

}  // namespace

// Dispatches the subcommand; exit status 0 on success, 1 on failure, 2 on bad usage.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) {
        datafile::Writer writer;
        std::string error;
        if (!sqdata::Description_LoadFile(argv[2], writer, error) || !writer.WriteFile(argv[3], error)) {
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
