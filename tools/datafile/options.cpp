// datafile/options.cpp: the game options chunk (OPTN, newer and older layouts, with the option
// constants) and the language tables chunk (LANG).
#include "datafile/emit.h"

namespace datafile {

namespace {

// Older layout: which flag bit each of the 35 words carries (-1: not a flag word).
constexpr int kOldFlagBit[35] = {
    0, 1, 2, 3, 4, -1, 5, 6, -1, 7, -1, -1, -1, 8, -1, 9, 10, 11,
    12, 13, 14, -1, 15, 16, -1, -1, -1, 17, -1, 18, -1, 20, 21, 22, 23,
};
// Older layout: the words of the five stored numbers.
constexpr int kOldNumberWord[5] = {10, 11, 12, 14, 21};

// Writes the constant count and the {name, value} pairs.
void EmitConstants(const Options& o, Blob& blob) {
    blob.U32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
        blob.String(name);
        blob.String(value);
    }
}

}  // namespace

// Writes OPTN in the chosen layout.
bool Options_Emit(Plan& plan, Blob& blob) {
    const Options& o = plan.w.options;
    if (plan.new_options) {
        blob.I32(-1);
        blob.I32(o.layout_version);
        blob.U64(o.flags);
        blob.I32(o.number);
        blob.U32(o.window_colour);
        for (int32_t n : o.numbers) blob.I32(n);
        blob.Zeros(8);
        blob.String(o.text);
        blob.I32(o.option);
    } else {
        for (int word = 0; word < 35; ++word) {
            if (kOldFlagBit[word] >= 0) {
                blob.Bool32((o.flags >> kOldFlagBit[word]) & 1);
            } else if (word == 5) {
                blob.I32(o.number);
            } else if (word == 8) {
                blob.U32(o.window_colour);
            } else if (word == 26) {
                blob.String(o.text);
            } else if (word == 28) {
                blob.I32(o.option);
            } else {
                int32_t value = 0;
                for (int i = 0; i < 5; ++i)
                    if (kOldNumberWord[i] == word) value = o.numbers[i];
                blob.I32(value);
            }
        }
    }
    EmitConstants(o, blob);
    return true;
}

// Writes LANG: head word, counts, keys, then per language its name, region and texts.
bool Languages_Emit(Plan& plan, Blob& blob) {
    const Languages& l = plan.w.languages;
    for (size_t i = 0; i < l.languages.size(); ++i)
        if (l.languages[i].texts.size() != l.keys.size())
            return plan.Fail(Emit_RecordName("languages", i, l.languages[i].name) + " has " +
                             std::to_string(l.languages[i].texts.size()) + " texts for " +
                             std::to_string(l.keys.size()) + " keys");
    blob.U32(l.head);
    blob.U32(static_cast<uint32_t>(l.languages.size()));
    blob.U32(static_cast<uint32_t>(l.keys.size()));
    for (const auto& key : l.keys) blob.String(key);
    for (const auto& lang : l.languages) {
        blob.String(lang.name);
        blob.String(lang.region);
        for (const auto& text : lang.texts) blob.String(text);
    }
    return true;
}

}  // namespace datafile
