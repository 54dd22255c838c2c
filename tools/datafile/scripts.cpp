// datafile/scripts.cpp: the script table (SCPT) and the global initialisation list (GLOB).
#include "datafile/emit.h"

namespace datafile {

// Writes SCPT: the slot list, then {name, code index} per script.
bool Scripts_Emit(Plan& plan, Blob& blob) {
    const auto& scripts = plan.w.scripts;
    std::vector<Blob::Label> labels = Emit_Slots(blob, scripts);
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!scripts[i]) continue;
        blob.Mark(labels[i]);
        blob.String(scripts[i]->name);
        blob.I32(scripts[i]->code);
    }
    return true;
}

// Writes GLOB: count, then the code indices.
bool Scripts_EmitGlobals(Plan& plan, Blob& blob) {
    blob.U32(static_cast<uint32_t>(plan.w.global_init.size()));
    for (int32_t code : plan.w.global_init) blob.I32(code);
    return true;
}

}  // namespace datafile
