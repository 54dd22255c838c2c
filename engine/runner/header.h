// runner/header.h: the game data header (GEN8, GEN7, GENL): format version, window size, info
// flags, the version-2 switch and the game speed.
#pragma once
#include "runner/game_data.h"

#include <cstdint>

// Info-flag bits the engine reads itself; the others go to the graphics start.
enum : uint32_t {
    kInfoFullScreen = 1u << 0,
    kInfoSteam = 1u << 12,
    kInfoScriptObjects = 1u << 15,
};

struct GameHeader {
    bool read = false;
    uint8_t debugDisabled = 0;
    uint8_t formatVersion = 0;
    const char* configName = nullptr;   // in the image
    const char* projectName = nullptr;
    const char* displayName = nullptr;
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    uint32_t gameId = 0;
    uint8_t guid[16] = {};
    uint32_t majorVersion = 0;
    int32_t windowWidth = 1024;         // kept when the format has no window size
    int32_t windowHeight = 768;
    uint32_t infoFlags = 0;
    uint64_t usageMask = ~uint64_t(0);
    int32_t steamAppId = 0;
    int32_t debuggerPort = 6502;
    float gameSpeed = 0;                // 0 when the field is absent

    // Derived.
    bool version2 = false;              // major version above 1 (format 8 and later)
    bool newBytecode = false;           // format version above 14
    bool scriptObjects = false;         // info flag bit 15
    bool steamMode = false;             // info flag bit 12
};

extern GameHeader g_GameHeader;

// Byte offset of the room order's count in the header for a format version.
uint32_t Header_RoomOrderOffset(uint8_t formatVersion);
// Reads the start-up fields (pre-pass); false with a message when the header is malformed.
bool Header_ReadStartup(ImageReader& image, const GameChunk& chunk);
// The chunk-pass reader of GEN8, GEN7 and GENL: game fields, room order, game speed.
bool Header_ReadGeneral(ImageReader& image, const GameChunk& chunk);
