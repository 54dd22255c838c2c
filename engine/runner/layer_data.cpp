// runner/layer_data.cpp: the stored forms of a room's layers: the layer list of a ROOM entry in
// the game data (read into template layers, every offset and count checked against the image)
// and the layer block of a room's state in a game save (written and read in the same order).
#include "runner/layer.h"

#include "core/mem.h"
#include "io/buffer.h"
#include "object/data_image.h"
#include "object/save_io.h"

#include <cstring>
#include <initializer_list>

namespace {
// The head is nine four-byte fields, from the name offset at 0 to the visible flag at 32, so a
// layer's payload starts at byte 36.
constexpr uint32_t kLayerHeadSize = 36;
// Ten four-byte fields follow the head; the last read is at 72, which ends at byte 76 = 36 + 40.
constexpr uint32_t kBackgroundPayload = 40;
// A tile record's last field is at 44 and a sprite record's at 40. These sizes must cover the
// furthest field read, since ListCount checks records against them and the readers then use the
// fields without a range check of their own.
constexpr uint32_t kTileRecordSize = 48;
constexpr uint32_t kSpriteRecordSize = 44;
// Largest element count accepted from one list (a guard against absurd counts).
constexpr uint32_t kMaxListCount = 1u << 24;

// Fails the read with a reason; always false.
bool Fail(DataImage* img, const char* why)
{
    // Returning false lets a reader record the reason and leave in one statement, as in "return
    // Fail(...)".
    DataImage_Fail(img, why);
    return false;
}

// Splits an engine colour into a 24-bit blend and an alpha.
void SplitColour(uint32_t colour, uint32_t* blend, float* alpha)
{
    *blend = colour & 0xFFFFFF;
    *alpha = float(colour >> 24) / 255.0f;
}

// Reads a {count, offsets} list header; the count, or -1 on a malformed list.
int64_t ListCount(DataImage* img, uint32_t at, uint32_t recordSize)
{
    // The count is followed directly by that many four-byte offsets: a list at 100 with 3 records
    // keeps its offsets in bytes 104 to 115.
    const uint32_t n = DataImage_U32(img, at);
    if (img->failure)
        return -1;
    // The cap is tested first, and the sums are done in size_t so that a large offset or count
    // does not wrap at 32 bits.
    if (n > kMaxListCount || !DataImage_Has(img, size_t(at) + 4, size_t(n) * 4)) {
        Fail(img, "a layer list runs beyond the end of the file");
        return -1;
    }
    for (uint32_t k = 0; k < n; k++) {
        // An offset of zero is an empty slot: it passes here and still counts, so every caller has
        // to skip it in its own loop.
        const uint32_t r = DataImage_U32(img, size_t(at) + 4 + size_t(k) * 4);
        // Only the fixed part of a record is checked. Whatever follows a layer head depends on the
        // layer's type and is checked later, once that type is known.
        if (r != 0 && !DataImage_Has(img, r, recordSize)) {
            Fail(img, "a layer record lies beyond the end of the file");
            return -1;
        }
    }
    // The 64-bit result keeps -1 apart from every possible count.
    return n;
}

// Background payload: one background element with its record.
void ReadBackground(RoomLayers* room, CLayer* layer, DataImage* img, uint32_t at)
{
    // The caller has already checked all 76 bytes of head and payload.
    auto* e = Layer_NewBackgroundElement();
    // The allocation is raw memory, so the whole record gets its defaults first. The game data
    // holds no xscale or yscale for a background, and those two keep the default values.
    LayerBackground* b = static_cast<LayerBackground*>(MEM_ALLOC(sizeof(LayerBackground)));
    *b = LayerBackground{};
    b->visible = DataImage_I32(img, at + 36) != 0;
    b->foreground = DataImage_I32(img, at + 40) != 0;
    b->sprite = DataImage_I32(img, at + 44);
    b->htiled = DataImage_I32(img, at + 48) != 0;
    b->vtiled = DataImage_I32(img, at + 52) != 0;
    b->stretch = DataImage_I32(img, at + 56) != 0;
    uint32_t blend;
    // The top byte is the alpha: 0x80FF0000 gives blend 0xFF0000 and alpha 128 / 255, about 0.502.
    SplitColour(DataImage_U32(img, at + 60), &blend, &b->alpha);
    b->blend = int32_t(blend);
    b->imageIndex = DataImage_F32(img, at + 64);
    b->imageSpeed = DataImage_F32(img, at + 68);
    b->speedType = DataImage_I32(img, at + 72);
    e->background = b;
    // The element points at the same text as its layer rather than at a copy, so the text must
    // last as long as either of them uses it.
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
}

// Instances payload: one instance element per id.
bool ReadInstances(RoomLayers* room, CLayer* layer, DataImage* img, uint32_t at)
{
    // Unlike the asset lists, this one holds the values themselves: the ids start at byte 40,
    // right after the count, with no offsets between.
    const uint32_t n = DataImage_U32(img, at + 36);
    if (n > kMaxListCount || !DataImage_Has(img, size_t(at) + 40, size_t(n) * 4))
        return Fail(img, "a layer's instance list runs beyond the end of the file");
    for (uint32_t k = 0; k < n; k++) {
        auto* e = Layer_NewInstanceElement();
        // Only the id is stored here; the element's instance pointer, which drawing uses, is not
        // set by this reader.
        e->instanceId = DataImage_I32(img, size_t(at) + 40 + size_t(k) * 4);
        Layer_AddElement(room, layer, e, false);
    }
    return true;
}

// Assets payload: tile elements, then sprite elements.
bool ReadAssets(RoomLayers* room, CLayer* layer, DataImage* img, uint32_t at)
{
    const uint32_t tiles = DataImage_U32(img, at + 36);
    const uint32_t sprites = DataImage_U32(img, at + 40);
    // A zero offset means the layer has no such list, which is not a failure.
    if (tiles) {
        const int64_t n = ListCount(img, tiles, kTileRecordSize);
        for (int64_t k = 0; k < n; k++) {
            const uint32_t r = DataImage_U32(img, size_t(tiles) + 4 + size_t(k) * 4);
            if (!r)
                continue;
            auto* e = Layer_NewTileElement();
            // Positions are whole numbers in the game data but floats in the element, while the
            // scales are stored as floats already.
            e->x = float(DataImage_I32(img, r));
            e->y = float(DataImage_I32(img, r + 4));
            e->sprite = DataImage_I32(img, r + 8);
            e->left = DataImage_I32(img, r + 12);
            e->top = DataImage_I32(img, r + 16);
            e->width = DataImage_I32(img, r + 20);
            e->height = DataImage_I32(img, r + 24);
            // Bytes 28 to 35 of the record are passed over, so the scales follow the height at 24
            // with a gap.
            e->xscale = DataImage_F32(img, r + 36);
            e->yscale = DataImage_F32(img, r + 40);
            SplitColour(DataImage_U32(img, r + 44), &e->blend, &e->alpha);
            // The record has no visible flag, so a tile from the game data starts out shown.
            e->visible = true;
            Layer_AddElement(room, layer, e, false);
        }
        // A malformed list gives -1, so the loop above runs zero times and the failure is returned
        // here.
        if (n < 0)
            return false;
    }
    if (sprites) {
        const int64_t n = ListCount(img, sprites, kSpriteRecordSize);
        for (int64_t k = 0; k < n; k++) {
            const uint32_t r = DataImage_U32(img, size_t(sprites) + 4 + size_t(k) * 4);
            if (!r)
                continue;
            // The name is fetched and tested before the element is created, so a bad text offset
            // leaves no element without an owner.
            const char* name = DataImage_Text(img, DataImage_U32(img, r));
            if (img->failure)
                return false;
            auto* e = Layer_NewSpriteElement();
            e->name = name;
            e->sprite = DataImage_I32(img, r + 4);
            e->x = float(DataImage_I32(img, r + 8));
            e->y = float(DataImage_I32(img, r + 12));
            e->xscale = DataImage_F32(img, r + 16);
            e->yscale = DataImage_F32(img, r + 20);
            SplitColour(DataImage_U32(img, r + 24), &e->blend, &e->alpha);
            e->imageSpeed = DataImage_F32(img, r + 28);
            e->speedType = DataImage_I32(img, r + 32);
            e->imageIndex = DataImage_F32(img, r + 36);
            e->angle = DataImage_F32(img, r + 40);
            Layer_AddElement(room, layer, e, false);
        }
        if (n < 0)
            return false;
    }
    return true;
}

// Tilemap payload: one tilemap element whose cells stay in the game data.
bool ReadTilemap(RoomLayers* room, CLayer* layer, DataImage* img, uint32_t at)
{
    // 48 bytes are the head plus tile set, width and height; the cells begin right after them.
    if (!DataImage_Has(img, at, 48))
        return Fail(img, "a tilemap layer lies beyond the end of the file");
    const int32_t w = DataImage_I32(img, at + 40), h = DataImage_I32(img, at + 44);
    // This has to come before the unsigned casts below, where -1 would turn into a huge size.
    if (w < 0 || h < 0)
        return Fail(img, "a tilemap has a negative size");
    // Multiplying in 64 bits cannot overflow for two non-negative 32-bit sizes. A map of 100 by 50
    // has 5000 cells and needs 20000 bytes after the payload head.
    const uint64_t cells = uint64_t(w) * uint64_t(h);
    if (cells > (uint64_t(1) << 28) || !DataImage_Has(img, size_t(at) + 48, size_t(cells) * 4))
        return Fail(img, "a tilemap's cells run beyond the end of the file");
    auto* e = Layer_NewTilemapElement();
    e->tileSet = DataImage_I32(img, at + 36);
    e->width = w;
    e->height = h;
    // The cells are not copied: the element points into the loaded image, which must outlive it,
    // and a write through this pointer would change the image itself. ownsCells is left alone
    // here, unlike for cells read from a save.
    e->cells = cells ? reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(img->base) + at + 48) : nullptr;
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
    return true;
}

// Writes a name (none is written as the one-character text of code 4).
void WriteString(IBuffer* b, const char* text) { b->WriteString(text); }
}  // namespace

// Reads the layer list of a ROOM entry into template layers.
bool Layer_LoadFromData(RoomLayers* room, DataImage* img, uint32_t listOffset)
{
    // A missing room or a zero list offset counts as success with nothing to read.
    if (!room || !listOffset)
        return true;
    const int64_t n = ListCount(img, listOffset, kLayerHeadSize);
    for (int64_t k = 0; k < n; k++) {
        const uint32_t at = DataImage_U32(img, size_t(listOffset) + 4 + size_t(k) * 4);
        if (!at)
            continue;
        // Tested before the layer is created, so this early return leaves no unlinked layer
        // behind.
        const char* name = DataImage_Text(img, DataImage_U32(img, at));
        if (img->failure)
            return false;
        CLayer* l = Layer_NewLayer();
        Layer_SetName(l, name, true);
        l->id = DataImage_I32(img, at + 4);
        // The type only selects the payload reader below and is not kept in the layer.
        const int32_t type = DataImage_I32(img, at + 8);
        l->depth = DataImage_I32(img, at + 12);
        l->x = DataImage_F32(img, at + 16);
        l->y = DataImage_F32(img, at + 20);
        l->hspeed = DataImage_F32(img, at + 24);
        l->vspeed = DataImage_F32(img, at + 28);
        l->visible = DataImage_I32(img, at + 32) != 0;
        // A payload failure is held here instead of returned at once, so that the layer is still
        // linked into the room first.
        bool ok = true;
        switch (type) {
        case 1:
            if (!DataImage_Has(img, at, kLayerHeadSize + kBackgroundPayload))
                ok = Fail(img, "a background layer lies beyond the end of the file");
            else
                ReadBackground(room, l, img, at);
            break;
        case 2: ok = ReadInstances(room, l, img, at); break;
        // 44 bytes are the head plus the two list offsets that ReadAssets reads at 36 and 40.
        case 3: ok = DataImage_Has(img, at, 44) ? ReadAssets(room, l, img, at)
                                                : Fail(img, "an asset layer lies beyond the end of the file");
            break;
        case 4: ok = ReadTilemap(room, l, img, at); break;
        // A layer of any other type is kept, with its head fields but without elements.
        default: break;
        }
        // The layer joins the room even when its payload failed, carrying the elements read so
        // far, so the room's list reaches it and them after a failed load.
        Layer_InsertByDepth(room, l);
        Layer_NoteDataLayerId(l->id);
        if (!ok)
            return false;
    }
    // An empty list gives 0 and succeeds; a malformed one gives -1, which skips the loop and fails
    // here.
    return n >= 0;
}

// Writes a room's layers to a game save.
void Layer_WriteRoomToSave(const RoomLayers* room, IBuffer* b)
{
    // A null room is written as a plain zero count. The count has to equal the number of layers
    // linked below, because the layer blocks carry no marker of their own.
    SaveIO_WriteS32(b, room ? room->count : 0);
    if (!room)
        return;
    for (const CLayer* l = room->first; l; l = l->next) {
        SaveIO_WriteS32(b, l->id);
        WriteString(b, l->name);
        SaveIO_WriteS32(b, l->depth);
        // The order of these writes is the format: nothing in the block is tagged, so a field
        // added or moved here needs the same change in Layer_ReadFromSave.
        for (float f : {l->x, l->y, l->hspeed, l->vspeed})
            SaveIO_WriteF32(b, f);
        SaveIO_WriteS32(b, l->visible ? 1 : 0);
        SaveIO_WriteS32(b, l->dynamic ? 1 : 0);
        SaveIO_WriteS32(b, l->beginScript);
        SaveIO_WriteS32(b, l->endScript);
        SaveIO_WriteS32(b, l->shader);
        // Each group: its count, then its elements from the first.
        for (int32_t kind : {LAYER_ELEMENT_BACKGROUND, LAYER_ELEMENT_TILEMAP, LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_TILE}) {
            // All four groups are written even when empty, since the reader expects four counts in
            // this order. Elements of other kinds, such as instances, are not part of the block.
            int32_t n = 0;
            // A background element without a record is left out of the count, matching the skip in
            // the loop below. If the two tests differed, the reader would take later fields for
            // the wrong ones.
            for (const CLayerElement* e = l->firstElement; e; e = e->next)
                n += e->kind == kind && (kind != LAYER_ELEMENT_BACKGROUND ||
                                         static_cast<const CLayerBackgroundElement*>(e)->background);
            SaveIO_WriteS32(b, n);
            for (const CLayerElement* e = l->firstElement; e; e = e->next) {
                if (e->kind != kind)
                    continue;
                if (kind == LAYER_ELEMENT_BACKGROUND) {
                    const LayerBackground* g = static_cast<const CLayerBackgroundElement*>(e)->background;
                    if (!g)
                        continue;
                    for (int32_t v : {int32_t(g->visible), int32_t(g->foreground), g->sprite, int32_t(g->htiled),
                                      int32_t(g->vtiled)})
                        SaveIO_WriteS32(b, v);
                    // The scales are saved although the game data has none, so values changed
                    // during play are kept.
                    SaveIO_WriteF32(b, g->xscale);
                    SaveIO_WriteF32(b, g->yscale);
                    SaveIO_WriteS32(b, g->stretch ? 1 : 0);
                    SaveIO_WriteS32(b, g->blend);
                    for (float f : {g->alpha, g->imageIndex, g->imageSpeed})
                        SaveIO_WriteF32(b, f);
                    SaveIO_WriteS32(b, g->speedType);
                } else if (kind == LAYER_ELEMENT_TILEMAP) {
                    auto* t = static_cast<const CLayerTilemapElement*>(e);
                    SaveIO_WriteS32(b, t->tileSet);
                    WriteString(b, t->name);
                    SaveIO_WriteF32(b, t->x);
                    SaveIO_WriteF32(b, t->y);
                    SaveIO_WriteS32(b, t->width);
                    SaveIO_WriteS32(b, t->height);
                    SaveIO_WriteF32(b, t->animationTime);
                    // A negative side counts as zero, and the product is taken in 64 bits: 70000
                    // by 70000 is 4.9 billion cells, too many for an int32_t.
                    const int64_t cells = int64_t(t->width > 0 ? t->width : 0) * (t->height > 0 ? t->height : 0);
                    // A map without cells writes zeros for its full size, so the amount of data
                    // still matches the width and height written before it.
                    for (int64_t c = 0; c < cells; c++)
                        SaveIO_WriteU32(b, t->cells ? t->cells[c] : 0);
                    SaveIO_WriteU32(b, t->tileMask);
                } else if (kind == LAYER_ELEMENT_SPRITE) {
                    auto* s = static_cast<const CLayerSpriteElement*>(e);
                    // The order differs from the sprite record in the game data: here the position
                    // comes last.
                    SaveIO_WriteS32(b, s->sprite);
                    SaveIO_WriteF32(b, s->imageSpeed);
                    SaveIO_WriteS32(b, s->speedType);
                    for (float f : {s->xscale, s->yscale, s->angle})
                        SaveIO_WriteF32(b, f);
                    SaveIO_WriteU32(b, s->blend);
                    for (float f : {s->alpha, s->x, s->y})
                        SaveIO_WriteF32(b, f);
                } else {
                    // This branch takes whatever kind is not named above, so a kind added to the
                    // group list needs its own branch or it would be cast to a tile.
                    auto* t = static_cast<const CLayerTileElement*>(e);
                    SaveIO_WriteS32(b, t->visible ? 1 : 0);
                    SaveIO_WriteS32(b, t->sprite);
                    SaveIO_WriteF32(b, t->x);
                    SaveIO_WriteF32(b, t->y);
                    SaveIO_WriteS32(b, t->width);
                    SaveIO_WriteS32(b, t->height);
                    for (float f : {t->xscale, t->yscale, t->spare})
                        SaveIO_WriteF32(b, f);
                    SaveIO_WriteU32(b, t->blend);
                    SaveIO_WriteF32(b, t->alpha);
                    SaveIO_WriteS32(b, t->left);
                    SaveIO_WriteS32(b, t->top);
                }
            }
        }
    }
}

// Reads the fields of one background record.
void Layer_ReadBackgroundFromSave(LayerBackground* g, IBuffer* b)
{
    // The record must exist already; this only fills it, in the order in which
    // Layer_WriteRoomToSave writes a background.
    g->visible = SaveIO_ReadBool(b);
    g->foreground = SaveIO_ReadBool(b);
    g->sprite = SaveIO_ReadS32(b);
    g->htiled = SaveIO_ReadBool(b);
    g->vtiled = SaveIO_ReadBool(b);
    g->xscale = SaveIO_ReadF32(b);
    g->yscale = SaveIO_ReadF32(b);
    g->stretch = SaveIO_ReadBool(b);
    g->blend = SaveIO_ReadS32(b);
    g->alpha = SaveIO_ReadF32(b);
    g->imageIndex = SaveIO_ReadF32(b);
    g->imageSpeed = SaveIO_ReadF32(b);
    g->speedType = SaveIO_ReadS32(b);
}

// Reads one layer block and adds the layer with its elements.
void Layer_ReadFromSave(RoomLayers* room, IBuffer* b, bool bindNow)
{
    // The number of layers stands before the first block and is not read here; each call takes
    // exactly one block.
    CLayer* l = Layer_NewLayer();
    l->id = SaveIO_ReadS32(b);
    Layer_NoteLoadedLayerId(l->id);
    char* name = b->ReadString();
    l->name = name;
    // The layer keeps the string returned by the buffer and is marked as its owner, unless there
    // was none.
    l->ownsName = name != nullptr;
    l->depth = SaveIO_ReadS32(b);
    l->x = SaveIO_ReadF32(b);
    l->y = SaveIO_ReadF32(b);
    l->hspeed = SaveIO_ReadF32(b);
    l->vspeed = SaveIO_ReadF32(b);
    l->visible = SaveIO_ReadBool(b);
    l->dynamic = SaveIO_ReadBool(b);
    l->beginScript = SaveIO_ReadS32(b);
    l->endScript = SaveIO_ReadS32(b);
    l->shader = SaveIO_ReadS32(b);
    // -1 means no script. Layer_RunScript may use the script instance as self and returns without
    // running anything when there is none, so it is made as soon as one loaded layer has a script.
    if (l->beginScript != -1 || l->endScript != -1)
        Layer_MakeScriptInstance();
    // Here the layer is linked before its elements are read, the reverse of Layer_LoadFromData, so
    // elements are added to a layer that is already in the room.
    Layer_InsertByDepth(room, l);
    // A count beyond what the buffer could hold ends the group (a corrupt save).
    auto count = [b]() {
        const int32_t n = SaveIO_ReadS32(b);
        // Every element takes more than four bytes, so count times four is a low estimate of what
        // must remain: with 400 bytes left after the count, 100 passes and 101 becomes 0. The next
        // group is then read from the current position.
        return n < 0 || n > int32_t(kMaxListCount) || int64_t(n) * 4 > SaveIO_Remaining(b) ? 0 : n;
    };
    // The four loops follow the writer's group order: backgrounds, tilemaps, sprites, tiles.
    for (int32_t n = count(); n > 0; n--) {
        auto* e = Layer_NewBackgroundElement();
        e->background = static_cast<LayerBackground*>(MEM_ALLOC(sizeof(LayerBackground)));
        *e->background = LayerBackground{};
        Layer_ReadBackgroundFromSave(e->background, b);
        Layer_AddElement(room, l, e, bindNow);
    }
    for (int32_t n = count(); n > 0; n--) {
        auto* e = Layer_NewTilemapElement();
        e->tileSet = SaveIO_ReadS32(b);
        e->name = b->ReadString();
        e->ownsName = e->name != nullptr;
        e->x = SaveIO_ReadF32(b);
        e->y = SaveIO_ReadF32(b);
        e->width = SaveIO_ReadS32(b);
        e->height = SaveIO_ReadS32(b);
        e->animationTime = SaveIO_ReadF32(b);
        // The same clamping as in the writer, so both sides agree on how many cells follow.
        const int64_t cells = int64_t(e->width > 0 ? e->width : 0) * (e->height > 0 ? e->height : 0);
        // The cap comes before the multiplication by four, and the remaining bytes are checked
        // before anything is allocated, so a corrupt size cannot ask for a huge block.
        if (cells > 0 && cells <= (int64_t(1) << 28) && cells * 4 <= SaveIO_Remaining(b)) {
            e->cells = static_cast<uint32_t*>(MEM_CALLOC(size_t(cells) * 4));
            // These cells are the element's own memory, whereas those of a tilemap from the game
            // data lie in the image.
            e->ownsCells = true;
            for (int64_t c = 0; c < cells; c++)
                e->cells[c] = SaveIO_ReadU32(b);
        } else {
            // With no cells read, the size is cleared too, so width and height do not describe
            // cells that are absent.
            e->width = e->height = 0;
        }
        // The mask follows the cells directly, and for an empty map it comes straight after the
        // animation time.
        e->tileMask = SaveIO_ReadU32(b);
        Layer_AddElement(room, l, e, bindNow);
    }
    for (int32_t n = count(); n > 0; n--) {
        auto* e = Layer_NewSpriteElement();
        e->sprite = SaveIO_ReadS32(b);
        e->imageSpeed = SaveIO_ReadF32(b);
        e->speedType = SaveIO_ReadS32(b);
        e->xscale = SaveIO_ReadF32(b);
        e->yscale = SaveIO_ReadF32(b);
        e->angle = SaveIO_ReadF32(b);
        e->blend = SaveIO_ReadU32(b);
        e->alpha = SaveIO_ReadF32(b);
        e->x = SaveIO_ReadF32(b);
        e->y = SaveIO_ReadF32(b);
        Layer_AddElement(room, l, e, bindNow);
    }
    for (int32_t n = count(); n > 0; n--) {
        auto* e = Layer_NewTileElement();
        e->visible = SaveIO_ReadBool(b);
        e->sprite = SaveIO_ReadS32(b);
        e->x = SaveIO_ReadF32(b);
        e->y = SaveIO_ReadF32(b);
        e->width = SaveIO_ReadS32(b);
        e->height = SaveIO_ReadS32(b);
        e->xscale = SaveIO_ReadF32(b);
        e->yscale = SaveIO_ReadF32(b);
        // The game data reader does not fill this value, but it has a place in the save and must
        // be read to keep the later fields aligned.
        e->spare = SaveIO_ReadF32(b);
        e->blend = SaveIO_ReadU32(b);
        e->alpha = SaveIO_ReadF32(b);
        e->left = SaveIO_ReadS32(b);
        e->top = SaveIO_ReadS32(b);
        Layer_AddElement(room, l, e, bindNow);
    }
}
