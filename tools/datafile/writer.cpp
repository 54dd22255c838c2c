// datafile/writer.cpp: the Writer's table helpers and the layout pass: choosing the chunks and
// their order, emitting payloads, interning strings into STRG, placing chunks, resolving every
// reference to an absolute offset, and applying the corruption hooks.
#include "datafile/writer.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "datafile/emit.h"

namespace datafile {

namespace {

using Emitter = bool (*)(Plan&, Blob&);

// The built-in chunks: tag and emitter (STRG is laid out by the pass itself).
struct Builtin {
    const char* tag;
    Emitter emit;
};

constexpr Builtin kBuiltins[] = {
    {"GEN8", Header_Emit}, {"GEN7", Header_Emit}, {"GENL", Header_Emit},
    {"OPTN", Options_Emit}, {"EXTN", Extensions_Emit}, {"LANG", Languages_Emit}, {"SCPT", Scripts_Emit}, {"SHDR", Shaders_Emit},
    {"SPRT", Sprites_Emit}, {"BGND", Backgrounds_Emit}, {"FONT", Fonts_Emit},
    {"GLOB", Scripts_EmitGlobals}, {"TMLN", Timelines_Emit}, {"OBJT", Objects_Emit},
    {"ROOM", Rooms_Emit}, {"TPAG", Textures_EmitEntries}, {"CODE", Code_Emit},
    {"VARI", Code_EmitVariables}, {"FUNC", Code_EmitFunctions}, {"TXTR", Textures_EmitPages},
    {"SOND", Sounds_Emit}, {"AGRP", Sounds_EmitGroups}, {"AUDO", Sounds_EmitAudio},
    {"STRG", nullptr},
};

// The emitter of a built-in tag, or null; `found` tells whether the tag is built in.
Emitter FindBuiltin(const std::string& tag, bool& found) {
    for (const auto& b : kBuiltins)
        if (tag == b.tag) {
            found = true;
            return b.emit;
        }
    found = false;
    return nullptr;
}

// Appends to a table and returns the new index.
template <typename V, typename T>
int32_t Append(V& table, T&& item) {
    table.push_back(std::forward<T>(item));
    return static_cast<int32_t>(table.size() - 1);
}

// Whether a built-in chunk has anything to say (used by the standard order).
bool HasContent(const Plan& plan, const std::string& tag) {
    const Writer& w = plan.w;
    if (tag == "LANG") return !w.languages.keys.empty() || !w.languages.languages.empty();
    if (tag == "EXTN") return !w.extensions.empty();
    if (tag == "SCPT") return !w.scripts.empty();
    if (tag == "SHDR") return !w.shaders.empty();
    if (tag == "SPRT") return !w.sprites.empty();
    if (tag == "BGND") return !w.backgrounds.empty();
    if (tag == "FONT") return !w.fonts.empty();
    if (tag == "GLOB") return !w.global_init.empty();
    if (tag == "TMLN") return !w.timelines.empty();
    if (tag == "OBJT") return !w.objects.empty();
    if (tag == "ROOM") return !w.rooms.empty();
    if (tag == "TPAG") return !w.page_entries.empty();
    if (tag == "CODE") return !w.code.empty();
    if (tag == "VARI") return !w.variables.empty();
    if (tag == "TXTR") return !w.texture_pages.empty();
    if (tag == "SOND") return !w.sounds.empty();
    if (tag == "AGRP") return !w.audio_groups.empty();
    if (tag == "AUDO") return !w.audio.empty();
    if (tag == "FUNC") {
        if (!w.functions.empty()) return true;
        if (plan.new_refs)
            for (const auto& c : w.code)
                if (!c.locals.empty()) return true;
        return false;
    }
    return true;  // the header, OPTN and STRG are always written
}

// One chunk to write: its tag and either a built-in emitter or a raw chunk.
struct Slot {
    std::string tag;
    bool builtin = false;
    const RawChunk* raw = nullptr;
    Blob blob;
    uint32_t offset = 0;   // of the tag
    uint32_t padded = 0;   // payload length as written
};

// Appends the raw chunks of a tag to the slots; returns whether there was one.
bool AddRaw(const Writer& w, const std::string& tag, std::vector<Slot>& slots) {
    bool any = false;
    for (const auto& raw : w.raw_chunks)
        if (raw.tag == tag) {
            slots.push_back({tag, false, &raw, {}, 0, 0});
            any = true;
        }
    return any;
}

// Chooses the chunks and their order.
bool ChooseSlots(Plan& plan, std::vector<Slot>& slots) {
    const Writer& w = plan.w;
    for (const auto& raw : w.raw_chunks)
        if (raw.tag.size() != 4) return plan.Fail("raw chunk tag '" + raw.tag + "' is not 4 characters");
    std::vector<std::string> order = w.chunk_order;
    const bool standard = order.empty();
    if (standard) {
        for (std::string tag : DataFile_StandardOrder()) order.push_back(tag == "GEN8" ? w.header.tag : tag);
        for (const auto& raw : w.raw_chunks) {
            bool listed = false;
            for (const auto& tag : order) listed = listed || tag == raw.tag;
            if (!listed) order.push_back(raw.tag);
        }
    }
    for (const auto& tag : order) {
        if (tag.size() != 4) return plan.Fail("chunk tag '" + tag + "' is not 4 characters");
        bool raw_done = false;
        for (const auto& s : slots) raw_done = raw_done || (s.tag == tag && s.raw);
        if (raw_done || AddRaw(w, tag, slots)) continue;  // raw chunks are written once
        bool builtin;
        FindBuiltin(tag, builtin);
        if (builtin && (!standard || HasContent(plan, tag)))
            slots.push_back({tag, true, nullptr, {}, 0, 0});
        else if (!builtin && !standard)
            return plan.Fail("chunk order names " + tag + ", which is neither built in nor a raw chunk");
    }
    for (const auto& raw : w.raw_chunks) {
        bool listed = false;
        for (const auto& s : slots) listed = listed || s.tag == raw.tag;
        if (!listed) return plan.Fail("raw chunk " + raw.tag + " is missing from the chunk order");
    }
    return true;
}

// Interns every referenced text (explicit strings first, then in file order) and lays out STRG.
void EmitStrings(const Writer& w, const std::vector<Slot>& slots, Blob& strg,
                 std::map<std::string, Blob::Label>& labels,
                 std::vector<std::string>& order) {
    auto intern = [&](const std::string& text) {
        if (labels.count(text)) return;
        labels[text] = strg.NewLabel();
        order.push_back(text);
    };
    for (const auto& s : w.strings) intern(s);
    for (const auto& slot : slots)
        for (const auto& text : slot.blob.texts) intern(text);
    strg.U32(static_cast<uint32_t>(order.size()));
    for (const auto& text : order) strg.Ref(labels[text]);
    for (const auto& text : order) {
        strg.Mark(labels[text]);
        strg.Bytes(text.data(), text.size());
        strg.U8(0);
    }
}

// Appends a little-endian u32 to a byte vector.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites a little-endian u32 in a byte vector.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Context of the resolution step: where the chunks with global targets ended up.
struct Targets {
    const Slot* strg = nullptr;
    const Slot* tpag = nullptr;
    const Slot* code = nullptr;
    std::map<std::string, Blob::Label> string_labels;
};

// Absolute offset of a label of a slot's blob; false when it was never placed.
bool LabelAddress(const Slot& slot, Blob::Label label, int64_t& address) {
    if (label >= slot.blob.label_positions.size() || !slot.blob.label_positions[label]) return false;
    address = static_cast<int64_t>(slot.offset) + 8 + *slot.blob.label_positions[label];
    return true;
}

// Resolves a reference to entry n of a chunk with global targets (TPAG entries, bytecode).
bool IndexedAddress(Plan& plan, const std::string& who, const Slot* chunk, const char* tag, const char* noun,
                    const std::vector<Blob::Label>& labels, const BlobRef& ref, int64_t& address) {
    if (!chunk) return plan.Fail(who + "refers to " + noun + "ies, but no " + tag + " chunk is written");
    if (ref.index >= labels.size())
        return plan.Fail(who + "refers to " + noun + "y " + std::to_string(ref.index) + ", but there are " +
                         std::to_string(labels.size()));
    LabelAddress(*chunk, labels[ref.index], address);
    address += ref.addend;
    return true;
}

// Resolves one reference of a slot to an absolute offset.
bool Resolve(Plan& plan, const Targets& t, const Slot& slot, const BlobRef& ref, int64_t& address) {
    const std::string who = "chunk " + slot.tag + ": ";
    switch (ref.kind) {
    case TargetKind::Label:
        if (!LabelAddress(slot, ref.index, address))
            return plan.Fail(who + "a label is referred to but never placed");
        break;
    case TargetKind::String:
        if (!t.strg) return plan.Fail(who + "refers to strings, but no STRG chunk is written");
        LabelAddress(*t.strg, t.string_labels.at(slot.blob.texts[ref.index]), address);
        break;
    case TargetKind::PageEntry:
        return IndexedAddress(plan, who, t.tpag, "TPAG", "texture-page entr", plan.page_entry_labels, ref, address);
    case TargetKind::Bytecode:
        return IndexedAddress(plan, who, t.code, "CODE", "code entr", plan.bytecode_labels, ref, address);
    }
    address += ref.addend;
    return true;
}

// Applies the corruption hooks to the finished file.
bool Corrupt(Plan& plan, const std::vector<Slot>& slots, std::vector<uint8_t>& out) {
    const Corruption& c = plan.w.corruption;
    for (const auto& [tag, length] : c.chunk_lengths) {
        const Slot* hit = nullptr;
        for (const auto& s : slots)
            if (!hit && s.tag == tag) hit = &s;
        if (!hit) return plan.Fail("corruption names chunk " + tag + ", which is not written");
        SetU32(out, hit->offset + 4, length);
    }
    if (c.form_length) SetU32(out, 4, *c.form_length);
    for (const auto& [at, bytes] : c.patches) {
        if (static_cast<size_t>(at) + bytes.size() > out.size())
            return plan.Fail("patch at " + std::to_string(at) + " runs past the end of the file (" +
                             std::to_string(out.size()) + " bytes)");
        std::copy(bytes.begin(), bytes.end(), out.begin() + at);
    }
    out.insert(out.end(), c.trailing.begin(), c.trailing.end());
    if (c.truncate && *c.truncate < out.size()) out.resize(*c.truncate);
    return true;
}

}  // namespace

// The standard chunk order.
const std::vector<std::string>& DataFile_StandardOrder() {
    static const std::vector<std::string> order = {
        "GEN8", "OPTN", "EXTN", "SOND", "AGRP", "SPRT", "BGND", "PATH", "SCPT", "GLOB",
        "SHDR", "FONT", "TMLN", "OBJT", "ROOM", "DAFL", "TPAG", "CODE", "VARI", "FUNC",
        "TXTR", "AUDO", "LANG", "EMBI", "STRG",
    };
    return order;
}

// Appends a code entry.
int32_t Writer::AddCode(const std::string& name, std::vector<uint8_t> bytecode) {
    CodeEntry entry;
    entry.name = name;
    entry.bytecode = std::move(bytecode);
    return Append(code, std::move(entry));
}

// Finds a code entry by name, appending it when missing.
int32_t Writer::Code(const std::string& name) {
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i].name == name) return static_cast<int32_t>(i);
    return AddCode(name);
}

// Appends a variable reference.
int32_t Writer::AddVariable(VariableRef ref) { return Append(variables, std::move(ref)); }

// Appends a function reference.
int32_t Writer::AddFunction(FunctionRef ref) { return Append(functions, std::move(ref)); }

// Appends a script slot.
int32_t Writer::AddScript(std::optional<Script> script) { return Append(scripts, std::move(script)); }
int32_t Writer::AddShader(std::optional<ShaderRecord> shader) { return Append(shaders, std::move(shader)); }
int32_t Writer::AddSprite(std::optional<Sprite> sprite) { return Append(sprites, std::move(sprite)); }
int32_t Writer::AddBackground(std::optional<Background> background) {
    return Append(backgrounds, std::move(background));
}
int32_t Writer::AddFont(std::optional<Font> font) { return Append(fonts, std::move(font)); }

// The identity code page.
std::array<uint16_t, 256> Writer::DefaultCodePage() {
    std::array<uint16_t, 256> page{};
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint16_t>(i);
    return page;
}

// Appends an object slot.
int32_t Writer::AddObject(std::optional<Object> object) { return Append(objects, std::move(object)); }

// Appends a room slot.
int32_t Writer::AddRoom(std::optional<Room> room) { return Append(rooms, std::move(room)); }

// Appends a sound slot.
int32_t Writer::AddSound(std::optional<Sound> sound) { return Append(sounds, std::move(sound)); }
// Appends an AUDO entry.
int32_t Writer::AddAudio(std::vector<uint8_t> data) { return Append(audio, std::optional<std::vector<uint8_t>>(std::move(data))); }

// Appends a timeline slot.
int32_t Writer::AddTimeline(std::optional<Timeline> timeline) { return Append(timelines, std::move(timeline)); }

// Appends a texture page.
int32_t Writer::AddTexturePage(TexturePage page) { return Append(texture_pages, std::move(page)); }

// Appends a texture-page entry.
int32_t Writer::AddPageEntry(TexturePageEntry entry) { return Append(page_entries, std::move(entry)); }

// Appends an option constant.
void Writer::AddConstant(const std::string& name, const std::string& value) {
    options.constants.emplace_back(name, value);
}

// Starts a raw chunk.
RawChunk& Writer::AddRawChunk(const std::string& tag) {
    raw_chunks.push_back({tag, {}, true});
    return raw_chunks.back();
}

// Lays out the whole file.
bool Writer::Build(std::vector<uint8_t>& out, std::string& error, BuildInfo* info) const {
    out.clear();
    Plan plan(*this);
    std::vector<Slot> slots;
    Targets targets;
    bool ok = Emit_MakePlan(plan) && ChooseSlots(plan, slots);
    // Emit every chunk but STRG, whose contents depend on all the others.
    for (auto& slot : slots) {
        if (!ok) break;
        if (slot.raw) {
            slot.blob = slot.raw->data;
        } else if (slot.tag != "STRG") {
            bool builtin;
            ok = FindBuiltin(slot.tag, builtin)(plan, slot.blob);
            if (slot.tag == "TPAG") targets.tpag = &slot;
            if (slot.tag == "CODE") targets.code = &slot;
        }
    }
    std::vector<std::string> string_order;
    if (ok) {
        Blob strg;
        EmitStrings(*this, slots, strg, targets.string_labels, string_order);
        for (auto& slot : slots)
            if (slot.builtin && slot.tag == "STRG") {
                slot.blob = strg;
                targets.strg = &slot;
            }
    }
    // Place the chunks, then resolve every reference.
    uint64_t pos = 8;
    for (auto& slot : slots) {
        size_t size = slot.blob.Size();
        if (!slot.raw || slot.raw->pad) size = (size + 3) & ~size_t{3};
        slot.offset = static_cast<uint32_t>(pos);
        slot.padded = static_cast<uint32_t>(size);
        pos += 8 + size;
    }
    if (ok && pos > 0xFFFFFFFFull) ok = plan.Fail("the file would be larger than 4 GiB");
    for (auto& slot : slots) {
        for (const auto& ref : slot.blob.refs) {
            if (!ok) break;
            int64_t address = 0;
            ok = Resolve(plan, targets, slot, ref, address);
            slot.blob.PatchU32(ref.at, static_cast<uint32_t>(address));
        }
    }
    if (!ok) {
        error = plan.error;
        return false;
    }

    out.reserve(pos);
    const char* magic = form_reversed ? "MROF" : "FORM";
    out.insert(out.end(), magic, magic + 4);
    PutU32(out, static_cast<uint32_t>(pos - 8));
    for (const auto& slot : slots) {
        out.insert(out.end(), slot.tag.begin(), slot.tag.end());
        PutU32(out, slot.padded);
        out.insert(out.end(), slot.blob.bytes.begin(), slot.blob.bytes.end());
        out.resize(out.size() + (slot.padded - slot.blob.Size()), 0);
    }
    if (info) {
        *info = {};
        for (const auto& slot : slots) info->chunks.push_back({slot.tag, slot.offset, slot.padded});
        if (targets.strg)
            for (const auto& text : string_order) {
                int64_t address = 0;
                LabelAddress(*targets.strg, targets.string_labels[text], address);
                info->strings.emplace_back(text, static_cast<uint32_t>(address));
            }
        if (targets.code)
            for (auto label : plan.bytecode_labels) {
                int64_t address = 0;
                LabelAddress(*targets.code, label, address);
                info->code_bytecode.push_back(static_cast<uint32_t>(address));
            }
        for (const auto& ids : plan.instance_ids)
            info->instance_ids.insert(info->instance_ids.end(), ids.begin(), ids.end());
    }
    if (!Corrupt(plan, slots, out)) {
        error = plan.error;
        out.clear();
        return false;
    }
    return true;
}

namespace {
// Writes bytes to path; false with a message naming it.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
}  // namespace

// Builds the file and writes it to disk, with its debug information beside it.
bool Writer::WriteFile(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes;
    BuildInfo info;
    if (!Build(bytes, error, &info) || !WriteBytes(path, bytes, error)) return false;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return true;
    const std::string debug = path.substr(0, dot) + ".qxdebug";
    if (!HasBytecode()) {
        std::remove(debug.c_str());
        return true;
    }
    return WriteBytes(debug, BuildDebugFile(info), error);
}

}  // namespace datafile
