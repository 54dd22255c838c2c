// datafile/layers.cpp: a room's layer list: layer records with their background, instances,
// assets (legacy tiles and sprites) and tilemap payloads.
#include <algorithm>

#include "datafile/emit.h"

namespace datafile {

namespace {

// Writes the assets payload's list offset and returns its label (none for an empty list).
std::optional<Blob::Label> EmitAssetListRef(Blob& blob, bool empty) {
    // An empty list is stored as offset 0 with no data behind it, so the caller must test the
    // optional before emitting the list. Otherwise the offset goes out now and the label is
    // resolved when the list follows.
    if (empty) {
        blob.U32(0);
        return std::nullopt;
    }
    Blob::Label label = blob.NewLabel();
    blob.Ref(label);
    return label;
}

// Writes one 44-byte sprite record of an assets layer.
void EmitSprite(Blob& blob, const LayerSprite& s) {
    blob.String(s.name);
    blob.I32(s.sprite);
    blob.I32(s.x);
    blob.I32(s.y);
    blob.F32(s.xscale);
    blob.F32(s.yscale);
    blob.U32(s.colour);
    blob.F32(s.image_speed);
    blob.I32(s.speed_type);
    blob.F32(s.image_index);
    blob.F32(s.angle);
}

}  // namespace

// Writes the layer list of room `r`: count, offsets, then each layer record and its data.
bool Layers_Emit(Plan& plan, size_t r, Blob& blob) {
    // The slot is dereferenced unchecked, so `r` must name a room that exists; Rooms_Emit skips
    // empty slots before calling here.
    const Room& room = *plan.w.rooms[r];
    const std::string who = Emit_RecordName("rooms", r, room.name);
    std::vector<Blob::Label> labels =
        Emit_PointerList(blob, std::vector<bool>(room.layers.size(), true));
    for (size_t l = 0; l < room.layers.size(); ++l) {
        const Layer& layer = room.layers[l];
        blob.Mark(labels[l]);
        blob.String(layer.name);
        // Ids come from the plan, indexed by room and then layer position, so its tables must
        // match the current order of both.
        blob.I32(plan.layer_ids[r][l]);
        blob.I32(layer.type);
        blob.I32(layer.depth);
        blob.F32(layer.x);
        blob.F32(layer.y);
        blob.F32(layer.hspeed);
        blob.F32(layer.vspeed);
        blob.Bool32(layer.visible);
        // The type picks the payload after the shared fields. A type that matches none of the four
        // branches gets no payload and raises no error.
        if (layer.type == kLayerBackground) {
            const LayerBackground& b = layer.background;
            blob.Bool32(b.visible);
            blob.Bool32(b.foreground);
            blob.I32(b.sprite);
            blob.Bool32(b.htiled);
            blob.Bool32(b.vtiled);
            blob.Bool32(b.stretch);
            blob.U32(b.colour);
            blob.F32(b.first_frame);
            blob.F32(b.image_speed);
            blob.I32(b.speed_type);
        } else if (layer.type == kLayerInstances) {
            const auto& members = plan.layer_members[r][l];
            blob.I32(static_cast<int32_t>(members.size()));
            for (int32_t id : members) blob.I32(id);
        } else if (layer.type == kLayerAssets) {
            // The two offsets sit side by side ahead of both lists. With no tiles and two sprites
            // the payload is 0, an offset, then the sprite list.
            auto tiles = EmitAssetListRef(blob, layer.tiles.empty());
            auto sprites = EmitAssetListRef(blob, layer.sprites.empty());
            if (tiles)
                Emit_RecordList(blob, *tiles, layer.tiles, [&](const Tile& t, size_t i) {
                    Rooms_EmitTile(blob, t, plan.layer_tile_ids[r][l][i]);
                });
            if (sprites)
                Emit_RecordList(blob, *sprites, layer.sprites,
                                [&](const LayerSprite& s, size_t) { EmitSprite(blob, s); });
        } else if (layer.type == kLayerTilemap) {
            // Negative sides count as 0 before the cast, since -1 as size_t would be a huge
            // number.
            const size_t cells = static_cast<size_t>(std::max(layer.width, 0)) *
                                 static_cast<size_t>(std::max(layer.height, 0));
            if (layer.cells.size() > cells)
                return plan.Fail(who + ": layer " + std::to_string(l) + " has " +
                                 std::to_string(layer.cells.size()) + " cells for " +
                                 std::to_string(layer.width) + " x " +
                                 std::to_string(layer.height));
            blob.I32(layer.tileset);
            blob.I32(layer.width);
            blob.I32(layer.height);
            // A short cell vector is padded with zeros to the full grid: 4 x 3 with 10 cells
            // writes 12 words, the last two 0, while 13 cells fail above.
            for (size_t c = 0; c < cells; ++c) blob.U32(c < layer.cells.size() ? layer.cells[c] : 0);
        }
    }
    return true;
}

}  // namespace datafile
