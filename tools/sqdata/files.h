// sqdata/files.h: whole-file reading for the sqdata command and its description reader.
#pragma once
#include <string>

namespace sqdata {

// Reads a whole file into bytes; false when it cannot be opened or read.
bool Files_Read(const std::string& path, std::string& bytes);

}  // namespace sqdata
