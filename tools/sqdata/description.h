// sqdata/description.h: reads a JSON description of a game data file into a writer.
#pragma once
#include <string>

#include "datafile/writer.h"

namespace sqdata {

// Reads the description file; relative file names in it are taken from its folder.
bool Description_LoadFile(const std::string& path, datafile::Writer& writer, std::string& error);
// Reads a description text; `base_dir` resolves relative file names.
bool Description_Parse(const std::string& text, const std::string& base_dir, datafile::Writer& writer,
                       std::string& error);

}  // namespace sqdata
