// tests/assets/fuzz_asset_files.h: the fuzz entry over the files a game may load at run time:
// images (PNG, JPEG, GIF), vector sprite payloads, legacy model texts, font files and a save file's first line (the fuzz
// target and the asset tests call it).
#pragma once
#include <cstddef>
#include <cstdint>

// The parser the first byte picks (modulo FuzzAssetFiles_ParserCount), over the rest; always 0.
int FuzzAssetFiles_Run(const uint8_t* data, size_t size);
// The number of parsers an input's first byte picks from.
size_t FuzzAssetFiles_ParserCount();
// The folder the entry writes its font and save inputs in (inside the build folder).
const char* FuzzAssetFiles_Folder();
