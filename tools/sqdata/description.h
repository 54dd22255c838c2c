// sqdata/description.h: reads a JSON description of a game data file into a writer.
#pragma once
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace sqdata {

// Reads the description file; relative file names in it are taken from its folder.
bool Description_LoadFile(const std::string& path, datafile::Writer& writer, std::string& error);
// Reads a description text; `base_dir` resolves relative file names.
bool Description_Parse(const std::string& text, const std::string& base_dir, datafile::Writer& writer,
                       std::string& error);

// Reads several description files as one: their top-level members are merged (lists appended in
// file order, objects merged member by member; a plain value given twice is an error). Relative
// file names are taken from the first file's folder, then from the search folders.
bool Description_LoadFiles(const std::vector<std::string>& paths, const std::vector<std::string>& search_dirs,
                           datafile::Writer& writer, std::string& error);

}  // namespace sqdata
