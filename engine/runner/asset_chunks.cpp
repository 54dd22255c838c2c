// runner/asset_chunks.cpp: the SPRT, BGND and FONT readers of the chunk pass, and the hooks that join
// sprites, backgrounds and fonts to the rest: instance refresh, the room size of tiled drawing, the
// texture builtins' asset textures and the message dialog's images.
#include "runner/asset_chunks.h"

#include "assets/background.h"
#include "assets/font.h"
#include "assets/text.h"
#include "assets/sprite.h"
#include "builtins/sprite_draw_builtins.h"
#include "builtins/texture_builtins.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/game_data.h"
#include "graphics/texture_table.h"
#include "runner/header.h"
#include "runner/message_dialog.h"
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

// FONT: the font table and the code page.
bool ReadFonts(ImageReader&, const GameChunk& chunk)
{
    const char* why = nullptr;
    if (Font_Load(g_GameData.image, g_GameData.size, chunk.offset, chunk.length, &why))
        return true;
    return GameData_Fail(chunk.tag, "%s", why);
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

// The texture value of a sprite frame for the texture builtins (a negative frame: the calling
// instance's image index).
bool SpriteTexture(int32_t sprite, int32_t frame, QXObjectBase* self, const void** value, int32_t* kind)
{
    CSprite* s = Sprite_Get(sprite);
    if (!s)
        return false;
    if (frame < 0 && self && self->kind == OBJKIND_INSTANCE)
        frame = int32_t(static_cast<CInstance*>(self)->i_imageindex);
    bool isEntry = false;
    *value = reinterpret_cast<const void*>(intptr_t(CSprite_GetTexture(s, frame, &isEntry)));
    *kind = s->type;
    return true;
}

// The texture value of a background.
bool BackgroundTexture(int32_t background, const void** value)
{
    const CBackground* b = Background_Get(background);
    if (!b)
        return false;
    bool isEntry = false;
    *value = reinterpret_cast<const void*>(intptr_t(CBackground_GetTexture(b, &isEntry)));
    return true;
}

// The texture value of a font: its page entry's address, else its own texture id.
bool FontTexture(int32_t font, const void** value)
{
    const CFontCL* f = Font_Exists(font) ? Font_Get(font) : nullptr;
    if (!f)
        return false;
    bool isEntry = false;
    *value = reinterpret_cast<const void*>(intptr_t(CFontCL_GetTexture(f, &isEntry)));
    return true;
}

// The whole texture of a sprite frame held in memory (packed frames are parts of a page: none).
Texture* DialogSpriteFrame(int32_t sprite, int32_t frame)
{
    const CSprite* s = Sprite_Get(sprite);
    if (!s || s->Packed() || frame < 0 || size_t(frame) >= s->textures.size())
        return nullptr;
    return GR_Texture_GetTexture(s->textures[size_t(frame)]);
}

// The whole texture of a background held in memory.
Texture* DialogBackground(int32_t background)
{
    const CBackground* b = Background_Get(background);
    return b && b->bitmap ? GR_Texture_GetTexture(b->texture) : nullptr;
}
}  // namespace

// Installs the readers and the hooks.
void AssetChunks_Install()
{
    GameData_SetChunkReader("SPRT", ReadSprites);
    GameData_SetChunkReader("BGND", ReadBackgrounds);
    GameData_SetChunkReader("FONT", ReadFonts);
    g_AssetServices.refreshInstances = RefreshSpriteInstances;
    g_DrawRoomSize = CurrentRoomSize;
    static const TextureAssetHooks kTextures{SpriteTexture, BackgroundTexture, FontTexture};
    TextureBuiltins_SetAssetHooks(&kTextures);
    static const MessageDialogImages kDialog{DialogBackground, DialogSpriteFrame};
    MessageDialog_SetImages(&kDialog);
}

// Empties the tables before a chunk pass.
void AssetChunks_Reset()
{
    Sprite_Init();
    Background_Init();
    Font_Init();
}

// Frees the tables (game end).
void AssetChunks_Free()
{
    GR_Text_End();
    Font_Free();
    Sprite_End();
    Sprite_Free();
    Background_Free();
}
