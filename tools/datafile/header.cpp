// datafile/header.cpp: the header chunk (GEN8, GEN7, GENL): identity, window, version-gated
// fields and the room order, whose place depends on the format version.
#include "datafile/emit.h"

namespace datafile {

namespace {

// Byte offset of the room order count for a format version.
size_t RoomOrderOffset(uint8_t version) {
    if (version <= 7) return 44;
    if (version <= 9) return 100;
    if (version == 10) return 104;
    if (version == 11) return 112;
    if (version == 12) return 120;
    if (version == 13) return 124;
    return 128;
}

// Pads the blob with zeros up to a payload offset.
void ZerosTo(Blob& blob, size_t offset) {
    if (blob.Size() < offset) blob.Zeros(offset - blob.Size());
}

}  // namespace

// Writes the header payload. Format 7 and below put the room order where later versions keep
// the major version (offset 44), so no major version is written there.
bool Header_Emit(Plan& plan, Blob& blob) {
    const Writer& w = plan.w;
    const Header& h = w.header;
    const uint8_t v = plan.version;
    blob.U8(h.debug_byte);
    blob.U8(v);
    blob.Zeros(6);
    blob.String(h.config_name);
    blob.I32(plan.last_instance_id);
    blob.I32(plan.last_tile_id);
    blob.U32(h.game_id);
    blob.Bytes(h.guid.data(), h.guid.size());
    blob.String(h.project_name);
    if (v >= 8) {
        blob.U32(h.major_version);
        blob.Zeros(12);
        blob.U32(h.window_width);
        blob.U32(h.window_height);
        blob.U32(h.info_flags);
        blob.Zeros(28);
        if (v >= 10) blob.String(h.display_name);
        if (v >= 11) blob.U64(0);
        if (v >= 12) blob.U64(h.usage_mask);
        if (v >= 13) blob.I32(h.steam_app_id);
        if (v >= 14) blob.I32(h.debugger_port);
    }
    ZerosTo(blob, RoomOrderOffset(v));

    std::vector<int32_t> order;
    if (h.room_order) {
        order = *h.room_order;
    } else {
        for (size_t i = 0; i < w.rooms.size(); ++i)
            if (w.rooms[i]) order.push_back(static_cast<int32_t>(i));
    }
    blob.U32(static_cast<uint32_t>(order.size()));
    for (int32_t room : order) blob.I32(room);

    if (v >= 14 && plan.v2) {
        blob.Zeros(40);
        blob.F32(h.game_speed);
    }
    return true;
}

}  // namespace datafile
