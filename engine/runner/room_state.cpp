// runner/room_state.cpp: writing and reading a room's game-save block.
#include "runner/room_state.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/value_convert.h"
#include "io/buffer.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/save_io.h"
#include "runner/layer.h"
#include "runner/room.h"

#include <cmath>
#include <initializer_list>

namespace {
// Bytes of the smallest records, to bound the counts a block states.
constexpr int64_t kTileBytes = 14 * 4;
// These sizes must not exceed the smallest real record, or ReadCount would refuse a good save; a
// size that is too small only loosens the check.
constexpr int64_t kLayerBytes = 13 * 4;
constexpr int64_t kInstanceBytes = 64 * 4;

// Writes a text (none as the buffer's missing-text form).
void WriteText(IBuffer* b, const char* text) { b->WriteString(text); }

// A count that the bytes left can hold, else -1 with a message.
int32_t ReadCount(IBuffer* b, int64_t recordBytes, const char* what)
{
    const int32_t n = SaveIO_ReadS32(b);
    // The product is taken in 64 bits because a stated count may be huge: 20,000,000 instances of
    // 256 bytes pass the 32-bit range. A negative count is refused as well, and zero passes.
    if (n < 0 || int64_t(n) * recordBytes > SaveIO_Remaining(b)) {
        g_OutputConsole->Output("Save game is corrupt: %d %s stated, %lld bytes left\n", n, what,
                                static_cast<long long>(SaveIO_Remaining(b)));
        return -1;
    }
    return n;
}

// Reads the instances of one list.
bool ReadInstances(CRoom* room, IBuffer* b, bool deactivated)
{
    const int32_t n = ReadCount(b, kInstanceBytes, deactivated ? "deactivated instances" : "instances");
    if (n < 0)
        return false;
    for (int32_t k = 0; k < n && !SaveIO_Overrun(); k++) {
        // Made with zero arguments only to have an object that LoadState can fill from the block.
        CInstance* i = CInstance::Create(0, 0, false, 0, 0);
        CInstance::LoadState(i, b, false);
        if (i->i_marked) {  // destroyed when it was saved: no sweep would ever reach it
            // It has not been filed in either list yet, so it can be deleted without unlinking.
            delete i;
            continue;
        }
        // The saved flag does not choose the list; the caller does, by which of the two runs of
        // instances it is reading.
        if (deactivated)
            InstanceLists_AppendDeactivated(&room->instances, i);
        else
            InstanceLists_Insert(&room->instances, i);
    }
    // The loop tests for an overrun only before a record, so one in the last record shows up here.
    return !SaveIO_Overrun();
}
}  // namespace

// Writes the block.
void Room_SaveState(CRoom* r, IBuffer* b)
{
    // The block carries no field tags: Room_LoadState must read the same fields in the same order
    // and widths, so any change here needs its match there.
    WriteText(b, r->caption);
    for (int32_t v : {r->width, r->height, r->speed})
        SaveIO_WriteS32(b, v);
    SaveIO_WriteS32(b, r->persistent ? 1 : 0);
    SaveIO_WriteU32(b, uint32_t(r->colour));
    SaveIO_WriteS32(b, r->showColour ? 1 : 0);
    WriteText(b, r->creationCodeText);
    // No count is written for backgrounds or views. Both sides walk the fixed arrays, so resizing
    // one of those arrays changes the block's layout.
    for (const RoomBackground& g : r->backgrounds) {
        for (int32_t v : {int32_t(g.visible), int32_t(g.foreground), g.index})
            SaveIO_WriteS32(b, v);
        SaveIO_WriteF32(b, g.x);
        SaveIO_WriteF32(b, g.y);
        SaveIO_WriteS32(b, g.htiled ? 1 : 0);
        SaveIO_WriteS32(b, g.vtiled ? 1 : 0);
        for (float f : {g.hspeed, g.vspeed, g.xscale, g.yscale})
            SaveIO_WriteF32(b, f);
        SaveIO_WriteS32(b, g.blend);
        SaveIO_WriteF32(b, g.alpha);
    }
    SaveIO_WriteS32(b, r->viewsEnabled ? 1 : 0);
    for (const RoomView& v : r->views) {
        SaveIO_WriteS32(b, v.visible ? 1 : 0);
        for (float f : {v.xview, v.yview, v.wview, v.hview})
            SaveIO_WriteS32(b, Value_DoubleToInt32(f));  // whole pixels; NaN and beyond the range as 0
        for (int32_t p : {v.xport, v.yport, v.wport, v.hport})
            SaveIO_WriteS32(b, p);
        SaveIO_WriteF32(b, v.angle);
        for (int32_t p : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId, v.cameraId})
            SaveIO_WriteS32(b, p);
    }
    // The count goes first so the reader can check it against the bytes left and allocate once.
    SaveIO_WriteS32(b, r->tileCount);
    for (int32_t k = 0; k < r->tileCount; k++) {
        const CRoomTile& t = r->tiles[k];
        SaveIO_WriteF32(b, t.x);
        SaveIO_WriteF32(b, t.y);
        for (int32_t v : {t.background, t.left, t.top, t.width, t.height})
            SaveIO_WriteS32(b, v);
        SaveIO_WriteF32(b, t.depth);
        SaveIO_WriteS32(b, t.id);
        SaveIO_WriteF32(b, t.xscale);
        SaveIO_WriteF32(b, t.yscale);
        SaveIO_WriteS32(b, t.blend);
        SaveIO_WriteF32(b, t.alpha);
        SaveIO_WriteS32(b, t.visible ? 1 : 0);
    }
    Layer_WriteRoomToSave(&r->layers, b);
    // Instances destroyed but not yet swept are gone for the game: they are not saved.
    int32_t live = 0;
    // The count precedes the records, so the list is walked twice. Both walks must use the same
    // test, or the reader would lose its place in the block.
    for (CInstance* i = r->instances.activeFirst; i; i = i->i_next)
        live += i->i_marked ? 0 : 1;
    SaveIO_WriteS32(b, live);
    for (CInstance* i = r->instances.activeFirst; i; i = i->i_next)
        if (!i->i_marked)
            CInstance::SaveState(i, b);
    // Marked instances are not filtered from this list, so the stored count fits the records
    // written; ReadInstances drops them when loading.
    SaveIO_WriteS32(b, r->instances.deactivatedCount);
    for (CInstance* i = r->instances.deactivatedFirst; i; i = i->i_next)
        CInstance::SaveState(i, b);
}

// Reads a block into a new room.
bool Room_LoadState(CRoom* r, IBuffer* b)
{
    // The room owns its caption, so the old text is freed before the pointer is replaced.
    MemFree(r->caption);
    r->caption = SaveIO_ReadString(b);
    r->width = SaveIO_ReadS32(b);
    r->height = SaveIO_ReadS32(b);
    r->speed = SaveIO_ReadS32(b);
    r->persistent = SaveIO_ReadBool(b);
    r->colour = int32_t(SaveIO_ReadU32(b));
    r->showColour = SaveIO_ReadBool(b);
    MemFree(r->creationCodeText);
    r->creationCodeText = SaveIO_ReadString(b);
    for (RoomBackground& g : r->backgrounds) {
        g.visible = SaveIO_ReadBool(b);
        g.foreground = SaveIO_ReadBool(b);
        g.index = SaveIO_ReadS32(b);
        g.x = SaveIO_ReadF32(b);
        g.y = SaveIO_ReadF32(b);
        g.htiled = SaveIO_ReadBool(b);
        g.vtiled = SaveIO_ReadBool(b);
        for (float* f : {&g.hspeed, &g.vspeed, &g.xscale, &g.yscale})
            *f = SaveIO_ReadF32(b);
        g.blend = SaveIO_ReadS32(b);
        g.alpha = SaveIO_ReadF32(b);
    }
    r->viewsEnabled = SaveIO_ReadBool(b);
    for (RoomView& v : r->views) {
        v.visible = SaveIO_ReadBool(b);
        // Views were stored as whole numbers, so they must be read as integers and converted;
        // reading floats here would reinterpret the bits.
        for (float* f : {&v.xview, &v.yview, &v.wview, &v.hview})
            *f = float(SaveIO_ReadS32(b));
        for (int32_t* p : {&v.xport, &v.yport, &v.wport, &v.hport})
            *p = SaveIO_ReadS32(b);
        v.angle = SaveIO_ReadF32(b);
        for (int32_t* p : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surfaceId, &v.cameraId})
            *p = SaveIO_ReadS32(b);
    }
    // The fixed part has no count to check, so a block that ends inside it is caught here, before
    // the tiles are replaced.
    if (SaveIO_Overrun())
        return false;
    const int32_t tiles = ReadCount(b, kTileBytes, "tiles");
    if (tiles < 0)
        return false;
    // The old tiles are freed only once the new count has passed, so a refused count leaves the
    // room's tile array as it was.
    MemFree(r->tiles);
    r->tiles = tiles > 0 ? static_cast<CRoomTile*>(MEM_CALLOC(sizeof(CRoomTile) * size_t(tiles))) : nullptr;
    // tileCount doubles as the write position below, so it counts just the tiles already filled.
    r->tileCount = r->tileCapacity = 0;
    // No overrun test is needed in this loop: a pass reads 14 four-byte values, the 56 bytes per
    // tile that ReadCount has already checked.
    for (int32_t k = 0; k < tiles; k++) {
        CRoomTile t;
        t.x = SaveIO_ReadF32(b);
        t.y = SaveIO_ReadF32(b);
        for (int32_t* v : {&t.background, &t.left, &t.top, &t.width, &t.height})
            *v = SaveIO_ReadS32(b);
        t.depth = SaveIO_ReadF32(b);
        t.id = SaveIO_ReadS32(b);
        t.xscale = SaveIO_ReadF32(b);
        t.yscale = SaveIO_ReadF32(b);
        t.blend = SaveIO_ReadS32(b);
        t.alpha = SaveIO_ReadF32(b);
        t.visible = SaveIO_ReadBool(b);
        r->tiles[r->tileCount++] = t;
    }
    r->tileCapacity = tiles;
    // The index of the last tile, or -1 when there are none: 3 tiles give 2.
    r->lastTileIndex = tiles - 1;
    const int32_t layers = ReadCount(b, kLayerBytes, "layers");
    if (layers < 0)
        return false;
    // A layer can take more than the minimum 52 bytes, so passing the count check does not rule
    // out running past the end, and each pass tests for it.
    for (int32_t k = 0; k < layers && !SaveIO_Overrun(); k++)
        Layer_ReadFromSave(&r->layers, b, false);
    if (SaveIO_Overrun())
        return false;
    // Active instances come first, as they were written. If they fail, the deactivated ones are
    // not read, since the position in the block can no longer be relied on.
    return ReadInstances(r, b, false) && ReadInstances(r, b, true);
}

// Binds the current room's loaded instances.
void Room_BindLoadedInstances(CRoom* r)
{
    for (CInstance* i = r->instances.activeFirst; i; i = i->i_next) {
        // An instance without an object skips the object list but still gets its id and layer.
        if (i->i_object)
            i->i_object->AddInstance(i);
        // An id already in the map keeps its present holder; a second instance with the same id is
        // not entered.
        if (!InstanceIdMap_Find(i->i_id))
            InstanceIdMap_Insert(i->i_id, i);
        Layer_InstanceEnteredRoom(&r->layers, i);
    }
    // Deactivated instances can be found by id but are added to no object list and no layer here.
    for (CInstance* i = r->instances.deactivatedFirst; i; i = i->i_next)
        if (!InstanceIdMap_Find(i->i_id))
            InstanceIdMap_Insert(i->i_id, i);
}
