// datafile/rooms.cpp: the rooms chunk (ROOM): the room entry, its background, view, instance
// and tile lists, and (when the flags ask for it) the layer list at offset 88.
#include "datafile/emit.h"

namespace datafile {

namespace {

// Writes one 40-byte instance record.
void EmitInstance(Blob& blob, const RoomInstance& inst, int32_t id) {
    blob.I32(inst.x);
    blob.I32(inst.y);
    blob.I32(inst.object);
    // The id is passed in because the plan assigns it; the record's other words come from the
    // instance itself.
    blob.I32(id);
    blob.I32(inst.creation_code);
    blob.F32(inst.xscale);
    blob.F32(inst.yscale);
    blob.U32(inst.colour);
    blob.F32(inst.angle);
    blob.I32(inst.pre_creation_code);
}

}  // namespace

// Writes one 48-byte legacy tile record.
void Rooms_EmitTile(Blob& blob, const Tile& tile, int32_t id) {
    // Layers_Emit writes its legacy tiles through this function too, so a change to the field
    // order alters both places.
    blob.I32(tile.x);
    blob.I32(tile.y);
    blob.I32(tile.background);
    blob.I32(tile.left);
    blob.I32(tile.top);
    blob.I32(tile.width);
    blob.I32(tile.height);
    blob.I32(tile.depth);
    blob.I32(id);
    blob.F32(tile.xscale);
    blob.F32(tile.yscale);
    blob.U32(tile.colour);
}

// Writes ROOM: the slot list, then per room its entry and lists.
bool Rooms_Emit(Plan& plan, Blob& blob) {
    const auto& rooms = plan.w.rooms;
    std::vector<Blob::Label> labels = Emit_Slots(blob, rooms);
    for (size_t r = 0; r < rooms.size(); ++r) {
        if (!rooms[r]) continue;
        const Room& room = *rooms[r];
        const std::string who = Emit_RecordName("rooms", r, room.name);
        // These checks run before the room's own entry is written, but the slot list and earlier
        // rooms are already in the blob, so a failed call leaves it partly filled.
        if (room.backgrounds.size() > 8) return plan.Fail(who + ": more than 8 backgrounds");
        if (room.views.size() > 8) return plan.Fail(who + ": more than 8 views");
        // An explicit setting wins. Without one, the list is written for the v2 format or when the
        // room has layers.
        const bool with_layers = room.layer_list.value_or(plan.v2 || !room.layers.empty());
        if (!with_layers && !room.layers.empty())
            return plan.Fail(who + ": has layers but its layer list is switched off");

        // The entry stores the offsets of lists that come after it, so their labels must exist
        // before their positions are known.
        Blob::Label backgrounds = blob.NewLabel(), views = blob.NewLabel(),
                    instances = blob.NewLabel(), tiles = blob.NewLabel(), layers = blob.NewLabel();
        blob.Mark(labels[r]);
        blob.String(room.name);
        blob.String(room.caption);
        blob.I32(room.width);
        blob.I32(room.height);
        blob.I32(room.speed);
        blob.Bool32(room.persistent);
        blob.U32(room.colour);
        blob.Bool32(room.show_colour);
        blob.I32(room.creation_code);
        // The third flag is inverted: bit 2 is set when the display is not cleared. A room with
        // all three settings off gets 4, and one with only views and display clearing on gets 1.
        uint32_t flags = (room.views_enabled ? 1u : 0u) | (room.clear_before_views ? 2u : 0u) |
                         (room.clear_display ? 0u : 4u);
        // The layer format fills the upper half of the word, so format 2 adds 0x20000. Rooms
        // without a layer list keep that half 0.
        if (with_layers) flags |= static_cast<uint32_t>(room.layer_format) << 16;
        blob.U32(flags);
        blob.Ref(backgrounds);
        blob.Ref(views);
        blob.Ref(instances);
        blob.Ref(tiles);
        blob.Bool32(room.physics);
        blob.Zeros(16);
        blob.F32(room.gravity_x);
        blob.F32(room.gravity_y);
        blob.F32(room.pixels_to_metres);
        // The fields so far take 88 bytes, which puts this offset at 88. Without layers the word
        // is left out and the background list starts there instead.
        if (with_layers) blob.Ref(layers);

        // These four lists are emitted even when empty, because the entry already refers to them;
        // a layer's asset lists use offset 0 instead.
        Emit_RecordList(blob, backgrounds, room.backgrounds, [&](const RoomBackground& b, size_t) {
            blob.Bool32(b.visible);
            blob.Bool32(b.foreground);
            blob.I32(b.index);
            blob.I32(b.x);
            blob.I32(b.y);
            blob.Bool32(b.htiled);
            blob.Bool32(b.vtiled);
            blob.I32(b.hspeed);
            blob.I32(b.vspeed);
            blob.Bool32(b.stretch);
        });
        Emit_RecordList(blob, views, room.views, [&](const RoomView& v, size_t) {
            blob.Bool32(v.visible);
            // The order of this list is the stored order; with the visible word it makes a 14-word
            // record.
            for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                              v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
                blob.I32(n);
        });
        // Ids are looked up by position, so the plan's list must run parallel to the room's
        // instances. The tiles below work the same way.
        Emit_RecordList(blob, instances, room.instances, [&](const RoomInstance& inst, size_t i) {
            EmitInstance(blob, inst, plan.instance_ids[r][i]);
        });
        Emit_RecordList(blob, tiles, room.tiles, [&](const Tile& tile, size_t i) {
            Rooms_EmitTile(blob, tile, plan.tile_ids[r][i]);
        });
        if (with_layers) {
            // Layers_Emit does not mark its own start, so the label is placed here, directly
            // before the list's count.
            blob.Mark(layers);
            if (!Layers_Emit(plan, r, blob)) return false;
        }
    }
    return true;
}

}  // namespace datafile
