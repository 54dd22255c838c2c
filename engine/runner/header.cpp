// runner/header.cpp: reading the game data header in the pre-pass and in the chunk pass.
#include "runner/header.h"

#include "core/clock.h"
#include "core/debug_tags.h"
#include "core/console.h"
#include "core/string_util.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "runner/command_line.h"
#include "runner/room_table.h"
#include "runner/startup.h"
#include "script/js_builtins.h"
#include "script/js_function.h"

#include <cmath>
#include <cstring>

GameHeader g_GameHeader;

// Where the room order starts, by format version.
uint32_t Header_RoomOrderOffset(uint8_t v)
{
    if (v >= 14) return 128;
    if (v == 13) return 124;
    if (v == 12) return 120;
    if (v == 11) return 112;
    if (v == 10) return 104;
    if (v >= 8) return 100;
    return 44;
}

namespace {
// The fields both passes read: version, ids, window size and info flags.
bool ReadCommon(ImageReader& img, const GameChunk& c, GameHeader& h)
{
    const uint32_t p = c.offset;
    if (c.length < 48)
        return GameData_Fail(c.tag, "the header is %u bytes, shorter than its 48-byte minimum", c.length);
    h.debugDisabled = img.base[p];
    h.formatVersion = img.base[p + 1];
    h.configName = img.Text(img.U32(p + 8));
    h.lastInstanceId = img.U32(p + 12);
    h.lastTileId = img.U32(p + 16);
    h.gameId = img.U32(p + 20);
    std::memcpy(h.guid, img.base + p + 24, 16);
    h.projectName = img.Text(img.U32(p + 40));
    // Below format 8 the word at 44 is the room order's count, not the major version.
    h.majorVersion = h.formatVersion >= 8 ? img.U32(p + 44) : 0;
    const uint8_t v = h.formatVersion;
    uint32_t need = v >= 8 ? 72 : 48;
    if (v >= 10) need = 104;
    if (v >= 11) need = 112;
    if (v >= 12) need = 120;
    if (v >= 13) need = 124;
    if (v >= 14) need = 128;
    if (c.length < need)
        return GameData_Fail(c.tag, "a format %u header needs %u bytes, the chunk holds %u", v, need, c.length);
    if (v >= 8) {
        h.windowWidth = img.I32(p + 60);
        h.windowHeight = img.I32(p + 64);
        h.infoFlags = img.U32(p + 68);
        if (g_RunnerSettings.inAWindow)
            h.infoFlags &= ~kInfoFullScreen;
    }
    if (v >= 10)
        h.displayName = img.Text(img.U32(p + 100));
    if (v >= 12)
        h.usageMask = uint64_t(img.U32(p + 112)) | uint64_t(img.U32(p + 116)) << 32;
    if (v >= 13)
        h.steamAppId = img.I32(p + 120);
    if (v >= 14)
        h.debuggerPort = img.I32(p + 124);
    h.version2 = v >= 8 && h.majorVersion > 1;
    Debug_SetEventTagsOn(h.version2 && h.debugDisabled == 0);
    Text_SetNewerFormat(h.version2);  // newer data keeps '#' in texts
    h.newBytecode = v > 14;
    h.scriptObjects = (h.infoFlags & kInfoScriptObjects) != 0;
    h.steamMode = (h.infoFlags & kInfoSteam) != 0 || g_RunnerRelaunch.relaunched || g_RunnerSettings.steam;
    if (img.failure)
        return GameData_Fail(c.tag, "%s", img.failure);
    h.read = true;
    g_ObjectSettings.formatVersion = v;
    g_ObjectSettings.collectorSwitch = h.scriptObjects;
    g_ObjectSettings.usesLayers = h.version2;
    return true;
}
}  // namespace

// Pre-pass: the start-up fields.
bool Header_ReadStartup(ImageReader& image, const GameChunk& chunk)
{
    GameHeader h;
    if (!ReadCommon(image, chunk, h))
        return false;
    g_GameHeader = h;
    g_GameData.headerOffset = chunk.offset;
    g_GameData.headerLength = chunk.length;
    return true;
}

// Chunk pass: the game fields, the room order and the game speed.
bool Header_ReadGeneral(ImageReader& image, const GameChunk& chunk)
{
    GameHeader h;
    if (!ReadCommon(image, chunk, h))
        return false;
    g_GameData.headerOffset = chunk.offset;
    g_GameData.headerLength = chunk.length;
    Room_SetLastInstanceId(int32_t(h.lastInstanceId));
    Room_SetLastTileId(int32_t(h.lastTileId));
    const uint32_t orderAt = Header_RoomOrderOffset(h.formatVersion);
    if (!Room_LoadOrder(image, chunk))
        return false;
    if (h.formatVersion >= 14 && h.version2) {
        const uint32_t count = image.U32(chunk.offset + orderAt);
        const uint64_t speedAt = uint64_t(orderAt) + 4 + uint64_t(count) * 4 + 40;
        if (speedAt + 4 > chunk.length)
            return GameData_Fail(chunk.tag, "the game speed lies beyond the header");
        h.gameSpeed = image.F32(chunk.offset + speedAt);
        if (!std::isfinite(h.gameSpeed) || h.gameSpeed < 0)
            return GameData_Fail(chunk.tag, "the game speed is not a frame rate");
    }
    // The game-speed timing record runs at the game speed (0, real time, when absent).
    Timing_SetFrameRate(&g_GameTiming, h.gameSpeed);
    g_GameHeader = h;
    // A game with script objects gets the runtime's global object and built-ins now.
    if (h.scriptObjects) {
        JS_RuntimeInit(Variable_GlobalObject());
        JS_GlobalInit();
    }
    return true;
}
