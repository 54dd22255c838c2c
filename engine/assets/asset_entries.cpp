// assets/asset_entries.cpp: looks a script's pointer value up among the page entries of every
// sprite frame and background, so that no number is ever taken for an address.
#include "assets/asset_entries.h"

#include "assets/background.h"
#include "assets/sprite.h"

// The entry at address, or null.
const QXTPageEntry* AssetEntry_Find(const void* address)
{
    if (!address)
        return nullptr;
    for (int32_t i = 0; i < Sprite_Count(); ++i)
        if (const CSprite* s = Sprite_Get(i))
            for (const QXTPageEntry* e : s->pageEntries)
                if (e == address)
                    return e;
    for (int32_t i = 0; i < Background_Count(); ++i)
        if (const CBackground* b = Background_Get(i); b && b->pageEntry == address)
            return b->pageEntry;
    return nullptr;
}
