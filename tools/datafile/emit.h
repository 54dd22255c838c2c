// datafile/emit.h: the writer's internal build plan (derived settings, ids given out,
// the first error) and the chunk emitters that turn the writer's records into payloads.
#pragma once
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

// Settings and ids derived once per build from the writer's records.
struct Plan {
    explicit Plan(const Writer& writer) : w(writer) {}
    const Writer& w;
    uint8_t version = 0;      // header format version
    bool v2 = false;          // version-2 data (major version above 1)
    bool new_code = false;    // newer CODE layout
    bool new_refs = false;    // newer VARI and FUNC layout
    bool new_options = false; // newer OPTN layout
    std::vector<std::vector<int32_t>> instance_ids;                // [room][instance]
    std::vector<std::vector<int32_t>> tile_ids;                    // [room][tile]
    std::vector<std::vector<int32_t>> layer_ids;                   // [room][layer]
    std::vector<std::vector<std::vector<int32_t>>> layer_tile_ids; // [room][layer][tile]
    std::vector<std::vector<std::vector<int32_t>>> layer_members;  // [room][layer] instance ids
    std::vector<int32_t> variable_ids;
    std::vector<Blob::Label> bytecode_labels;    // in the CODE blob, per code entry
    std::vector<Blob::Label> page_entry_labels;  // in the TPAG blob, per entry
    int32_t last_instance_id = 0;
    int32_t last_tile_id = 0;
    std::string error;

    // Keeps the first failure message; returns false for `return plan.Fail(...)`.
    bool Fail(const std::string& message);
};

// Fills the derived settings and ids; false (with plan.error) on an inconsistent writer.
bool Emit_MakePlan(Plan& plan);
// "objects[3] 'obj_player'"-style name of a record for messages.
std::string Emit_RecordName(const char* table, size_t index, const Text& name);

// Writes count then one label reference per item (0 where present[i] is false).
std::vector<Blob::Label> Emit_PointerList(Blob& blob, const std::vector<bool>& present);
// Writes a slot table (count, then an offset per slot, 0 for an empty one).
template <typename T>
std::vector<Blob::Label> Emit_Slots(Blob& blob, const std::vector<std::optional<T>>& slots) {
    std::vector<bool> present;
    for (const auto& s : slots) present.push_back(s.has_value());
    return Emit_PointerList(blob, present);
}
// Marks `list`, writes a pointer list of the items, then each item behind its own label.
template <typename T, typename F>
void Emit_RecordList(Blob& blob, Blob::Label list, const std::vector<T>& items, F write) {
    blob.Mark(list);
    std::vector<Blob::Label> labels = Emit_PointerList(blob, std::vector<bool>(items.size(), true));
    for (size_t i = 0; i < items.size(); ++i) {
        blob.Mark(labels[i]);
        write(items[i], i);
    }
}
// Writes an event record {subtype, action count 1, action} with its action record (code
// index at byte 32), or {subtype, 0} when code is -1.
void Emit_EventRecord(Blob& blob, int32_t subtype, int32_t code);

bool Header_Emit(Plan& plan, Blob& blob);
bool Options_Emit(Plan& plan, Blob& blob);
bool Languages_Emit(Plan& plan, Blob& blob);
bool Code_Emit(Plan& plan, Blob& blob);
bool Code_EmitVariables(Plan& plan, Blob& blob);
bool Code_EmitFunctions(Plan& plan, Blob& blob);
bool Scripts_Emit(Plan& plan, Blob& blob);
bool Extensions_Emit(Plan& plan, Blob& blob);
bool Shaders_Emit(Plan& plan, Blob& blob);
bool Sprites_Emit(Plan& plan, Blob& blob);
bool Backgrounds_Emit(Plan& plan, Blob& blob);
bool Fonts_Emit(Plan& plan, Blob& blob);
bool Scripts_EmitGlobals(Plan& plan, Blob& blob);
bool Objects_Emit(Plan& plan, Blob& blob);
bool Rooms_Emit(Plan& plan, Blob& blob);
// Writes one 48-byte legacy tile record (room tiles and asset layers' tiles).
void Rooms_EmitTile(Blob& blob, const Tile& tile, int32_t id);
bool Layers_Emit(Plan& plan, size_t room, Blob& blob);
bool Timelines_Emit(Plan& plan, Blob& blob);
bool Textures_EmitEntries(Plan& plan, Blob& blob);
bool Textures_EmitPages(Plan& plan, Blob& blob);
bool Sounds_Emit(Plan& plan, Blob& blob);
bool Sounds_EmitGroups(Plan& plan, Blob& blob);
bool Sounds_EmitAudio(Plan& plan, Blob& blob);

}  // namespace datafile
