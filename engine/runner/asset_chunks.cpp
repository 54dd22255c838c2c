// runner/asset_chunks.cpp: the SPRT and BGND readers of the chunk pass and the services the
// asset area reaches through hooks (the refresh of instances whose sprite changed).
#include "runner/asset_chunks.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "builtins/sprite_draw_builtins.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/game_data.h"
#include "runner/header.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <string>

namespace {
// SPRT: the sprite table, in the newer form for version-2 data.
bool ReadSprites(ImageReader& img, const GameChunk& chunk)
{
    std::string why;
    if (Sprite_Load(img.base, img.size, chunk.offset, chunk.length, g_GameHeader.version2, &why))
        return true;
    return GameData_Fail(chunk.tag, "%s", why.c_str());
}

// BGND: the background table.
bool ReadBackgrounds(ImageReader& img, const GameChunk& chunk)
{
    std::string why;
    if (Background_Load(img.base, img.size, chunk.offset, chunk.length, g_GameHeader.version2, &why))
        return true;
    return GameData_Fail(chunk.tag, "%s", why.c_str());
}

// Marks the box of every instance (active or deactivated) that shows the sprite out of date.
void RefreshSpriteInstances(int32_t sprite)
{
    const InstanceLists* lists = ActiveList_Lists();
    for (CInstance* first : {lists->activeFirst, lists->deactivatedFirst})
        for (CInstance* i = first; i; i = i->i_next)
            if (i->i_spriteindex == sprite)
                i->i_bboxdirty = 1;
}

// The current room's size (0 x 0 without a room).
void CurrentRoomSize(int32_t* width, int32_t* height)
{
    const CRoom* room = Run_Room();
    *width = room ? room->width : 0;
    *height = room ? room->height : 0;
}
}  // namespace

// Installs the readers and the hooks.
void AssetChunks_Install()
{
    GameData_SetChunkReader("SPRT", ReadSprites);
    GameData_SetChunkReader("BGND", ReadBackgrounds);
    g_AssetServices.refreshInstances = RefreshSpriteInstances;
    g_DrawRoomSize = CurrentRoomSize;
}

// Empties the tables before a chunk pass.
void AssetChunks_Reset()
{
    Sprite_Init();
    Background_Init();
}

// Frees the tables (game end).
void AssetChunks_Free()
{
    Sprite_End();
    Sprite_Free();
    Background_Free();
}
