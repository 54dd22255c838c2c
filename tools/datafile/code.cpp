// datafile/code.cpp: the code entries (CODE, both layouts, shared bytecode), the variable and
// function references (VARI, FUNC, both layouts) and their occurrence chains in the bytecode.
#include <algorithm>
#include <set>

#include "datafile/emit.h"

namespace datafile {

namespace {

// Where an entry's bytecode physically lies inside the CODE blob, and how long it is.
struct Placed {
    size_t position = 0;
    size_t length = 0;
};

// Checks a sharing entry against the entry it shares; fills its length.
bool CheckShare(Plan& plan, size_t index, size_t& length) {
    const CodeEntry& e = plan.w.code[index];
    const std::string who = Emit_RecordName("code", index, e.name);
    if (!plan.new_code)
        return plan.Fail(who + " shares bytecode, which the older CODE layout cannot express");
    if (e.shares >= static_cast<int32_t>(index))
        return plan.Fail(who + " shares the bytecode of a later entry");
    const CodeEntry& parent = plan.w.code[e.shares];
    if (parent.shares >= 0) return plan.Fail(who + " shares an entry that itself shares");
    if (e.share_offset > parent.bytecode.size())
        return plan.Fail(who + " share offset lies past the shared bytecode");
    length = e.share_length.value_or(parent.bytecode.size() - e.share_offset);
    if (e.share_offset + length > parent.bytecode.size())
        return plan.Fail(who + " share length runs past the shared bytecode");
    return true;
}

// Links one reference's occurrences: the word after each instruction gets the distance to the
// next occurrence (the last gets 0) in its low `bits` bits (32: the whole word).
bool PatchChain(Plan& plan, Blob& blob, const std::vector<Placed>& placed,
                const std::vector<Occurrence>& occ, int bits, const std::string& who,
                std::set<size_t>& patched) {
    std::vector<size_t> at;
    for (size_t i = 0; i < occ.size(); ++i) {
        const std::string where = who + " occurrence " + std::to_string(i);
        if (occ[i].code < 0 || static_cast<size_t>(occ[i].code) >= placed.size())
            return plan.Fail(where + ": no code entry " + std::to_string(occ[i].code));
        const Placed& p = placed[occ[i].code];
        if (occ[i].offset % 4 != 0 || static_cast<size_t>(occ[i].offset) + 8 > p.length)
            return plan.Fail(where + ": offset " + std::to_string(occ[i].offset) +
                             " is not an instruction followed by a word inside the bytecode of " +
                             std::to_string(p.length) + " bytes");
        at.push_back(p.position + occ[i].offset);
        if (!patched.insert(at.back() + 4).second)
            return plan.Fail(where + ": the word after that instruction is patched twice");
    }
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    for (size_t i = 0; i < at.size(); ++i) {
        int64_t distance = i + 1 < at.size() ? static_cast<int64_t>(at[i + 1]) - at[i] : 0;
        uint32_t word = blob.ReadU32(at[i] + 4);
        word = (word & ~mask) | (static_cast<uint32_t>(distance) & mask);
        blob.PatchU32(at[i] + 4, word);
    }
    return true;
}

// Writes a reference's occurrence count and the absolute offset of its first occurrence.
void EmitFirstOccurrence(Blob& blob, const std::vector<Occurrence>& occ) {
    blob.U32(static_cast<uint32_t>(occ.size()));
    if (occ.empty())
        blob.U32(0);
    else
        blob.BytecodeRef(occ[0].code, occ[0].offset);
}

}  // namespace

// Writes CODE: the offset list, then each entry with its bytecode; then links the occurrence
// chains of every variable and function reference inside the written bytecode.
bool Code_Emit(Plan& plan, Blob& blob) {
    const auto& code = plan.w.code;
    std::vector<Blob::Label> entries = Emit_PointerList(blob, std::vector<bool>(code.size(), true));
    std::vector<Placed> placed(code.size());
    plan.bytecode_labels.clear();
    for (size_t i = 0; i < code.size(); ++i) {
        const CodeEntry& e = code[i];
        size_t length = e.bytecode.size();
        if (e.shares >= 0 && !CheckShare(plan, i, length)) return false;
        blob.Align(4);
        blob.Mark(entries[i]);
        const size_t start = blob.Size();
        blob.String(e.name);
        blob.U32(static_cast<uint32_t>(length));
        if (plan.new_code) {
            blob.U16(static_cast<uint16_t>(e.locals.size()));
            blob.U16(e.arguments);
            if (e.shares >= 0) {
                placed[i].position = placed[e.shares].position + e.share_offset;
                blob.I32(static_cast<int32_t>(static_cast<int64_t>(placed[i].position) -
                                              static_cast<int64_t>(start + 12)));
                blob.U32(1);
            } else {
                blob.I32(8);
                blob.U32(0);
            }
        }
        if (e.shares < 0) {
            placed[i].position = blob.Size();
            blob.Bytes(e.bytecode);
        }
        placed[i].length = length;
        plan.bytecode_labels.push_back(blob.NewLabel());
        blob.MarkAt(plan.bytecode_labels.back(), placed[i].position);
    }
    blob.Align(4);

    std::set<size_t> patched;
    const int var_bits = plan.new_refs ? 28 : 29;
    for (size_t i = 0; i < plan.w.variables.size(); ++i) {
        const VariableRef& v = plan.w.variables[i];
        if (!PatchChain(plan, blob, placed, v.occurrences, var_bits,
                        Emit_RecordName("variables", i, v.name), patched))
            return false;
    }
    for (size_t i = 0; i < plan.w.functions.size(); ++i) {
        const FunctionRef& f = plan.w.functions[i];
        if (!PatchChain(plan, blob, placed, f.occurrences, 32,
                        Emit_RecordName("functions", i, f.name), patched))
            return false;
    }
    return true;
}

// Writes VARI: 12-byte entries (older) or the 12-byte head and 20-byte entries (newer).
bool Code_EmitVariables(Plan& plan, Blob& blob) {
    const auto& vars = plan.w.variables;
    if (plan.new_refs) {
        uint32_t globals = 0, instances = 0, locals = 0;
        for (size_t i = 0; i < vars.size(); ++i) {
            const uint32_t slot_count = static_cast<uint32_t>(std::max(plan.variable_ids[i] + 1, 0));
            if (vars[i].kind == kVarGlobal) globals = std::max(globals, slot_count);
            if (vars[i].kind == kVarInstance) instances = std::max(instances, slot_count);
            if (vars[i].kind == kVarLocal) ++locals;
        }
        const VariableCounts& c = plan.w.variable_counts;
        blob.U32(c.globals.value_or(globals));
        blob.U32(c.instances.value_or(instances));
        blob.U32(c.locals.value_or(locals));
    }
    for (size_t i = 0; i < vars.size(); ++i) {
        blob.String(vars[i].name);
        if (plan.new_refs) {
            blob.I32(vars[i].kind);
            blob.I32(plan.variable_ids[i]);
        }
        EmitFirstOccurrence(blob, vars[i].occurrences);
    }
    return true;
}

// Writes FUNC: 12-byte entries (older), or a count, the entries and the code locals (newer).
bool Code_EmitFunctions(Plan& plan, Blob& blob) {
    const auto& funcs = plan.w.functions;
    if (plan.new_refs) blob.U32(static_cast<uint32_t>(funcs.size()));
    for (const auto& f : funcs) {
        blob.String(f.name);
        EmitFirstOccurrence(blob, f.occurrences);
    }
    if (!plan.new_refs) return true;
    uint32_t records = 0;
    for (const auto& e : plan.w.code) records += e.locals.empty() ? 0 : 1;
    blob.U32(records);
    for (const auto& e : plan.w.code) {
        if (e.locals.empty()) continue;
        blob.U32(static_cast<uint32_t>(e.locals.size()));
        blob.String(e.name);
        for (size_t j = 0; j < e.locals.size(); ++j) {
            blob.U32(static_cast<uint32_t>(j));
            blob.String(e.locals[j]);
        }
    }
    return true;
}

}  // namespace datafile
