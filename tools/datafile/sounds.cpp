// datafile/sounds.cpp: the sound chunks: SOND (nine words per sound), AGRP (group names) and
// AUDO (length-prefixed sound data, each entry 4-aligned).
#include "datafile/emit.h"

namespace datafile {

// Writes SOND: the slot list, then {name, flags, extension, file name, effects, volume, pan,
// group, audio index} per sound.
bool Sounds_Emit(Plan& plan, Blob& blob) {
    const auto& sounds = plan.w.sounds;
    std::vector<Blob::Label> labels = Emit_Slots(blob, sounds);
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i]) continue;
        const Sound& s = *sounds[i];
        blob.Mark(labels[i]);
        blob.String(s.name);
        blob.I32(s.flags);
        blob.String(s.extension);
        Text file = s.file_name;
        if (!file && s.name && s.extension) file = *s.name + *s.extension;
        blob.String(file);
        blob.I32(s.effects);
        blob.F32(s.volume);
        blob.F32(s.pan);
        blob.I32(s.group);
        blob.I32(s.audio_index);
    }
    return true;
}

// Writes AGRP: the list of group records, each one string reference.
bool Sounds_EmitGroups(Plan& plan, Blob& blob) {
    std::vector<Blob::Label> labels =
        Emit_PointerList(blob, std::vector<bool>(plan.w.audio_groups.size(), true));
    for (size_t i = 0; i < labels.size(); ++i) {
        blob.Mark(labels[i]);
        blob.String(plan.w.audio_groups[i]);
    }
    return true;
}

// Writes AUDO: the slot list, then {u32 length, bytes} per entry.
bool Sounds_EmitAudio(Plan& plan, Blob& blob) {
    const auto& audio = plan.w.audio;
    std::vector<Blob::Label> labels = Emit_Slots(blob, audio);
    for (size_t i = 0; i < audio.size(); ++i) {
        if (!audio[i]) continue;
        blob.Align(4);
        blob.Mark(labels[i]);
        blob.U32(static_cast<uint32_t>(audio[i]->size()));
        blob.Bytes(*audio[i]);
    }
    return true;
}

}  // namespace datafile
