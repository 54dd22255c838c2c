// runner/game_data.h: the loaded game data file: its image, the container and chunk walk, the
// header pre-pass, the full chunk pass with its dispatcher, and the state the passes keep.
#pragma once
#include "runner/debug_info_file.h"
#include "runner/image_reader.h"
#include "runner/link_record.h"

#include <cstdint>
#include <string>
#include <vector>

// One chunk of the container: its tag and where its payload lies in the image.
struct GameChunk {
    char tag[5];
    uint32_t offset;  // first payload byte (absolute)
    uint32_t length;  // payload length
};

// A chunk reader: reads chunk from image; false stops the load (after the other chunks).
using ChunkReaderFn = bool (*)(ImageReader& image, const GameChunk& chunk);

// Everything the passes keep, until GameData_Free.
struct GameDataState {
    uint8_t* image = nullptr;  // the whole file (MemAlloc'd when owned)
    uint32_t size = 0;
    bool ownsImage = false;
    std::string gamePath, iniPath, debugPath;
    std::vector<GameChunk> chunks;  // the container's chunks in file order

    // Set by the header pre-pass.
    uint32_t headerOffset = 0, headerLength = 0;
    int32_t headerGeneration = 800;  // 700 when the chunk pass meets GEN7 or GENL
    bool codeLoaded = false;
    uint32_t codeChunkOffset = 0, codeChunkLength = 0;
    uint32_t codeCount = 0;          // entries of the CODE chunk
    uint32_t stringTableOffset = 0, stringCount = 0;
    uint32_t variOffset = 0, variWords = 0;
    // The slot counts VARI gives (0 without one): a game whose link record gives none keeps its
    // globals and instance variables in this many slots.
    int32_t variGlobals = 0, variInstances = 0;
    // Kept by the chunk pass.
    uint32_t tpagOffset = 0, tpagLength = 0;
    std::vector<int32_t> globalScripts;  // GLOB: script indices to run once at start
    // Load-time translations already made on this image (a second pass must not redo them).
    bool codeConverted = false;
    bool functionsPatched = false;
    bool variablesPatched = false;
    // The debug information file (".qxdebug"): its bytes as loaded (MemAlloc'd) and its index.
    uint8_t* debugImage = nullptr;
    uint32_t debugSize = 0;
    DebugInfoFile debug;
    // The compiled game's link record.
    CompiledCodeLink* link = nullptr;
};

extern GameDataState g_GameData;

// Takes image (size bytes) as the game data; owned images are MemFree'd by GameData_Free.
void GameData_SetImage(uint8_t* image, uint32_t size, bool owned);
// Checks the container and lists its chunks; false with a message on the output console.
bool GameData_IndexChunks(const uint8_t* image, uint32_t size, std::vector<GameChunk>* chunks);
// The header pre-pass: header, CODE, STRG and VARI, and builtin registration.
bool GameData_ReadHeaderPrePass();
// The full chunk pass over every chunk in file order; false when any reader failed.
bool GameData_ProcessChunks();
// Logs "LoadGameData()" and runs the chunk pass.
bool LoadGameData();
// Frees the image, the link record, the debug image and everything the passes kept.
void GameData_Free();
// True when address lies inside the loaded image (bounds included).
bool GameData_ContainsPointer(const void* address);

// Installs the reader of a chunk that another area owns (SPRT, SOND, OBJT, ...). Until one is
// installed, the chunk's payload is kept (GameData_KeptChunk) and nothing is said.
void GameData_SetChunkReader(const char* tag, ChunkReaderFn reader);
// The kept chunk with that tag from the last chunk pass, or null.
const GameChunk* GameData_KeptChunk(const char* tag);

// Reports a load failure of a chunk on the output console: "<tag>: <what>".
bool GameData_Fail(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
