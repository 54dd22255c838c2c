// graphics/page_entry.h: the texture-page entry as sprites and backgrounds hold it: eleven int16
// fields placing an image on a texture page (the TPAG layout, used in place in the game data
// or made by an asset for its own whole-texture frames).
#pragma once
#include <cstdint>

struct QXTPageEntry {
    int16_t x, y, width, height;            // the image on its page
    int16_t xOffset, yOffset;               // where the stored image starts inside the frame
    int16_t targetWidth, targetHeight;      // size it is drawn at
    int16_t frameWidth, frameHeight;        // the whole, untrimmed frame
    int16_t texture;                        // texture id of the page
};
static_assert(sizeof(QXTPageEntry) == 22, "the page entry is 22 bytes");
