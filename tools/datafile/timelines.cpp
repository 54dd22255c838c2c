// datafile/timelines.cpp: the timelines chunk (TMLN): per timeline its name and moments, each
// moment's event record holding the code entry of its single action.
#include "datafile/emit.h"

namespace datafile {

// Writes TMLN: the slot list, then {name, moment count, {time, event offset}...} per timeline,
// followed by the moments' event records. A moment's event record carries its time as subtype.
bool Timelines_Emit(Plan& plan, Blob& blob) {
    const auto& timelines = plan.w.timelines;
    std::vector<Blob::Label> labels = Emit_Slots(blob, timelines);
    for (size_t i = 0; i < timelines.size(); ++i) {
        if (!timelines[i]) continue;
        const Timeline& t = *timelines[i];
        blob.Mark(labels[i]);
        blob.String(t.name);
        blob.U32(static_cast<uint32_t>(t.moments.size()));
        std::vector<Blob::Label> events;
        for (const auto& m : t.moments) {
            blob.I32(m.time);
            events.push_back(blob.NewLabel());
            if (m.code >= 0)
                blob.Ref(events.back());
            else
                blob.U32(0);
        }
        for (size_t m = 0; m < t.moments.size(); ++m) {
            if (t.moments[m].code < 0) continue;
            blob.Mark(events[m]);
            Emit_EventRecord(blob, t.moments[m].time, t.moments[m].code);
        }
    }
    return true;
}

}  // namespace datafile
