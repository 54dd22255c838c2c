// datafile/emit.cpp: the build plan (layouts, instance, tile, layer and variable ids) and the
// record helpers shared by the chunk emitters.
#include "datafile/emit.h"

#include <algorithm>
#include <map>

namespace datafile {

namespace {

constexpr int32_t kTileIdBase = 10000000;

// Picks a layout: Auto follows the format version (newer above 14).
bool UseNew(Layout layout, uint8_t version) {
    if (layout == Layout::Auto) return version > 14;
    return layout == Layout::New;
}

// Hands out ids: explicit ones kept, the others counting up from past the largest seen.
class IdCounter {
public:
    explicit IdCounter(int32_t base) : next_(base) {}
    void See(const std::optional<int32_t>& id) {
        if (id) next_ = std::max(next_, *id);
    }
    int32_t Take(const std::optional<int32_t>& id) { return id ? *id : ++next_; }
    int32_t Last() const { return next_; }

private:
    int32_t next_;
};

// Gives every room instance and tile its id, in room order.
void AssignInstanceAndTileIds(Plan& plan) {
    const Writer& w = plan.w;
    IdCounter instances(kFirstInstanceId), tiles(kTileIdBase);
    int32_t max_instance = kFirstInstanceId, max_tile = kTileIdBase;
    for (const auto& room : w.rooms) {
        if (!room) continue;
        for (const auto& inst : room->instances) instances.See(inst.id);
        for (const auto& tile : room->tiles) tiles.See(tile.id);
        for (const auto& layer : room->layers)
            for (const auto& tile : layer.tiles) tiles.See(tile.id);
    }
    size_t n = w.rooms.size();
    plan.instance_ids.assign(n, {});
    plan.tile_ids.assign(n, {});
    plan.layer_tile_ids.assign(n, {});
    for (size_t r = 0; r < n; ++r) {
        if (!w.rooms[r]) continue;
        const Room& room = *w.rooms[r];
        for (const auto& inst : room.instances) {
            plan.instance_ids[r].push_back(instances.Take(inst.id));
            max_instance = std::max(max_instance, plan.instance_ids[r].back());
        }
        for (const auto& tile : room.tiles) {
            plan.tile_ids[r].push_back(tiles.Take(tile.id));
            max_tile = std::max(max_tile, plan.tile_ids[r].back());
        }
        for (const auto& layer : room.layers) {
            plan.layer_tile_ids[r].emplace_back();
            for (const auto& tile : layer.tiles) {
                plan.layer_tile_ids[r].back().push_back(tiles.Take(tile.id));
                max_tile = std::max(max_tile, plan.layer_tile_ids[r].back().back());
            }
        }
    }
    plan.last_instance_id = w.header.last_instance_id.value_or(max_instance);
    plan.last_tile_id = w.header.last_tile_id.value_or(max_tile);
}

// Gives layers their ids and collects each instances layer's members.
bool AssignLayers(Plan& plan) {
    const Writer& w = plan.w;
    plan.layer_ids.assign(w.rooms.size(), {});
    plan.layer_members.assign(w.rooms.size(), {});
    for (size_t r = 0; r < w.rooms.size(); ++r) {
        if (!w.rooms[r]) continue;
        const Room& room = *w.rooms[r];
        IdCounter ids(0);
        for (const auto& layer : room.layers) ids.See(layer.id);
        for (const auto& layer : room.layers) {
            plan.layer_ids[r].push_back(ids.Take(layer.id));
            plan.layer_members[r].push_back(layer.instance_ids);
        }
        for (size_t i = 0; i < room.instances.size(); ++i) {
            const std::string& want = room.instances[i].layer;
            if (want.empty()) continue;
            auto it = std::find_if(room.layers.begin(), room.layers.end(), [&](const Layer& l) {
                return l.type == kLayerInstances && l.name && *l.name == want;
            });
            if (it == room.layers.end())
                return plan.Fail(Emit_RecordName("rooms", r, room.name) + ": instance " +
                                 std::to_string(i) + " names layer '" + want +
                                 "', which is not an instances layer of the room");
            plan.layer_members[r][it - room.layers.begin()].push_back(plan.instance_ids[r][i]);
        }
    }
    return true;
}

// Gives variable references without an id the next slot of their kind.
void AssignVariableIds(Plan& plan) {
    std::map<int32_t, int32_t> next;
    for (const auto& v : plan.w.variables)
        if (v.id && v.kind != kVarLocal) next[v.kind] = std::max(next[v.kind], *v.id + 1);
    for (const auto& v : plan.w.variables) {
        if (v.id)
            plan.variable_ids.push_back(*v.id);
        else if (v.kind == kVarLocal)
            plan.variable_ids.push_back(kVarLocal);
        else
            plan.variable_ids.push_back(next[v.kind]++);
    }
}

}  // namespace

// Keeps the first failure.
bool Plan::Fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
}

// Derives layouts and ids for one build.
bool Emit_MakePlan(Plan& plan) {
    const Writer& w = plan.w;
    plan.version = w.header.format_version;
    plan.v2 = w.header.major_version > 1;
    plan.new_code = UseNew(w.code_layout, plan.version);
    plan.new_refs = UseNew(w.refs_layout, plan.version);
    plan.new_options = w.options.layout != Layout::Old;
    AssignInstanceAndTileIds(plan);
    AssignVariableIds(plan);
    return AssignLayers(plan);
}

// Names a record for messages: table[index] 'name'.
std::string Emit_RecordName(const char* table, size_t index, const Text& name) {
    std::string s = std::string(table) + "[" + std::to_string(index) + "]";
    if (name && !name->empty()) s += " '" + *name + "'";
    return s;
}

// Writes a pointer list: count, then a label reference (or 0) per item.
std::vector<Blob::Label> Emit_PointerList(Blob& blob, const std::vector<bool>& present) {
    std::vector<Blob::Label> labels;
    blob.U32(static_cast<uint32_t>(present.size()));
    for (bool p : present) {
        if (p) {
            labels.push_back(blob.NewLabel());
            blob.Ref(labels.back());
        } else {
            labels.push_back(UINT32_MAX);
            blob.U32(0);
        }
    }
    return labels;
}

// Writes an event record and its single action record (code index at byte 32 of the action).
void Emit_EventRecord(Blob& blob, int32_t subtype, int32_t code) {
    blob.I32(subtype);
    if (code < 0) {
        blob.U32(0);
        return;
    }
    blob.U32(1);
    Blob::Label action = blob.NewLabel();
    blob.Ref(action);
    blob.Mark(action);
    blob.Zeros(32);
    blob.I32(code);
}

}  // namespace datafile
