// datafile/shaders.cpp: the shader table (SHDR).
#include "datafile/emit.h"

namespace datafile {

// Writes SHDR: the slot list, then {name, kind, eight sources, attribute count and names} per
// shader (no extension block).
bool Shaders_Emit(Plan& plan, Blob& blob) {
    const auto& shaders = plan.w.shaders;
    std::vector<Blob::Label> labels = Emit_Slots(blob, shaders);
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (!shaders[i]) continue;
        const ShaderRecord& s = *shaders[i];
        blob.Mark(labels[i]);
        blob.String(s.name);
        blob.U32(s.kind & 0x7FFFFFFFu);
        for (const Text& t : s.sources) blob.String(t);
        blob.U32(static_cast<uint32_t>(s.attributes.size()));
        for (const Text& a : s.attributes) blob.String(a);
    }
    return true;
}

}  // namespace datafile
