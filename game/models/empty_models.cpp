// game/models/empty_models.cpp: the code entries of the model scripts listed in
// empty_models.inc: each runs the model-script form with its variant, global and kind, and no
// vertices.
#include "models/empty_models.h"

#define MODEL_EMPTY(script, variant, slot, kind, textured, split)                                              \
    namespace {                                                                                                \
    ModelScratch s_##script;                                                                                   \
    const ModelScript k_##script = {"cll_Script_" #script, ModelVariant::variant, slot,  kind, textured, split, \
                                    ModelLines{},          ModelForm_NoVertices, ModelForm_NoTexVertices,       \
                                    &s_##script};                                                              \
    }                                                                                                          \
    MODEL_SCRIPT(cll_Script_##script, k_##script)
#include "models/empty_models.inc"
#undef MODEL_EMPTY

namespace {
const ModelEmptyEntry kEntries[] = {
#define MODEL_EMPTY(script, variant, slot, kind, textured, split) {cll_Script_##script, &k_##script},
#include "models/empty_models.inc"
#undef MODEL_EMPTY
};
}  // namespace

std::span<const ModelEmptyEntry> ModelForm_EmptyEntries() { return kEntries; }
