// datafile/objects.cpp: the object definitions chunk (OBJT): flags, physics block by format
// version, and the event table of 15 types with one action per event.
#include "datafile/emit.h"

namespace datafile {

namespace {

// Writes the physics block of format 6 and later (friction, awake, kinematic from 9).
void EmitPhysics(const ObjectPhysics& p, uint8_t version, Blob& blob) {
    blob.Bool32(p.enabled);
    blob.Bool32(p.sensor);
    blob.I32(p.shape);
    blob.F32(p.density);
    blob.F32(p.restitution);
    blob.I32(p.group);
    blob.F32(p.linear_damping);
    blob.F32(p.angular_damping);
    blob.I32(static_cast<int32_t>(p.points.size()));
    if (version >= 9) {
        blob.F32(p.friction);
        blob.Bool32(p.awake);
        blob.Bool32(p.kinematic);
    }
    for (const auto& pt : p.points) {
        blob.F32(pt.x);
        blob.F32(pt.y);
    }
}

// Writes the event table: type count, a list per type, an event record per event.
bool EmitEvents(Plan& plan, const Object& o, const std::string& who, Blob& blob) {
    std::vector<std::vector<const ObjectEvent*>> by_type(kEventTypeCount);
    for (const auto& ev : o.events) {
        if (ev.type < 0 || ev.type >= kEventTypeCount)
            return plan.Fail(who + ": event type " + std::to_string(ev.type) +
                             " is outside 0 to 14");
        if (ev.subtype < 0)
            return plan.Fail(who + ": event subtype " + std::to_string(ev.subtype) +
                             " is negative");
        by_type[ev.type].push_back(&ev);
    }
    std::vector<Blob::Label> lists =
        Emit_PointerList(blob, std::vector<bool>(kEventTypeCount, true));
    for (int t = 0; t < kEventTypeCount; ++t) {
        blob.Mark(lists[t]);
        std::vector<Blob::Label> events =
            Emit_PointerList(blob, std::vector<bool>(by_type[t].size(), true));
        for (size_t e = 0; e < by_type[t].size(); ++e) {
            blob.Mark(events[e]);
            Emit_EventRecord(blob, by_type[t][e]->subtype, by_type[t][e]->code);
        }
    }
    return true;
}

}  // namespace

// Writes OBJT: the slot list, then each object's entry.
bool Objects_Emit(Plan& plan, Blob& blob) {
    const auto& objects = plan.w.objects;
    std::vector<Blob::Label> labels = Emit_Slots(blob, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        const Object& o = *objects[i];
        blob.Mark(labels[i]);
        blob.String(o.name);
        blob.I32(o.sprite);
        blob.Bool32(o.visible);
        blob.Bool32(o.solid);
        blob.I32(o.depth);
        blob.Bool32(o.persistent);
        blob.I32(o.parent);
        blob.I32(o.mask);
        if (plan.version >= 6) EmitPhysics(o.physics, plan.version, blob);
        if (!EmitEvents(plan, o, Emit_RecordName("objects", i, o.name), blob)) return false;
    }
    return true;
}

}  // namespace datafile
