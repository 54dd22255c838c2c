// datafile/dump.h: a readable listing of a game data file (chunks, strings, code, objects,
// rooms, timelines, textures) for debugging fixtures; lenient with damaged files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// Lists the file's contents. Damage (bad offsets, short chunks) is reported inline.
std::string DataFile_Dump(const std::vector<uint8_t>& file);

}  // namespace datafile
