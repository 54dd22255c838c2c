// assets/background.h: backgrounds: one image each (a page entry of the game data, or an
// image held in memory with its texture and own entry), the tile-set fields of version-2 data,
// the BGND reader, the background table and run-time creation.
#pragma once
#include "assets/frame_image.h"
#include "graphics/texture_table.h"

#include <cstdint>
#include <memory>
#include <string>

struct CBackground {
    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;
    std::unique_ptr<FrameImage> bitmap;
    QXTPageEntry* pageEntry = nullptr;
    std::unique_ptr<QXTPageEntry> ownedEntry;  // set when the background made its entry
    int32_t tileWidth = 0, tileHeight = 0, tileBorderX = 0, tileBorderY = 0, tileColumns = 0;
    int32_t framesPerTile = 0, tileCount = 0;
    int64_t frameTime = 0;
    const uint32_t* tileIds = nullptr;  // in the game data

    bool OwnsPageEntry() const { return ownedEntry != nullptr; }
};

void CBackground_CreateTexture(CBackground* b);
void CBackground_CreatePageEntry(CBackground* b);
void CBackground_FreeTexture(CBackground* b);
bool CBackground_LoadFromFile(CBackground* b, const char* path, bool transparent, bool smooth, bool preload,
                              bool keepAlpha);
// Image, texture and entry from a captured or decoded image (one moved in is used in place).
void CBackground_CreateFromBitmap(CBackground* b, FrameImage image, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha);
void CBackground_CreateColour(CBackground* b, int32_t width, int32_t height, uint32_t colour, bool preload);
// Kinds: 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse, 4 double horizontal, 5 double
// vertical (colours are engine colours, the result opaque).
void CBackground_CreateGradient(CBackground* b, int32_t width, int32_t height, uint32_t colour1, uint32_t colour2,
                                int32_t kind, bool preload);
void CBackground_SetAlphaFromBackground(CBackground* b, const CBackground* source);
void CBackground_Assign(CBackground* b, const CBackground* source);
// The texture value: the page entry's address when there is one (isEntry), else the texture id.
int64_t CBackground_GetTexture(const CBackground* b, bool* isEntry);

// BGND reader over the game-data image (checked like the sprite reader).
bool Background_Load(const uint8_t* image, uint32_t imageSize, uint32_t payload, uint32_t length, bool newer,
                     std::string* why);
void Background_Init();
void Background_InitTextures();
void Background_Free();

int32_t Background_Count();
bool Background_Exists(int32_t index);
CBackground* Background_Get(int32_t index);
const char* Background_GetName(int32_t index);
int32_t Background_Find(const char* name);
int32_t Background_AddEmpty();
int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload);
bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload);
int32_t Background_AddAlpha(const char* name, bool preload);
bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload);
bool Background_Delete(int32_t index);
int32_t Background_Duplicate(int32_t index);
bool Background_Assign(int32_t destination, int32_t source);
