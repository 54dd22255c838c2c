// game/models/hero/hero_models.h: the vertex streams of the heroes' six models: each hero's base
// model (the frozen table hero_vertices.inc, its cap recoloured for the first hero)
// and its two blink frames, derived from the base by moving the eye run behind the middle run:
// half-closed lids recolour the eyes' end fans, closed lids replace the whites and drop the
// pupils. The model scripts build from these; tests and the model viewer read them.
#pragma once
#include "models/model_form.h"

#include <span>

enum class HeroModel : uint8_t { Spory, SporyBlink1, SporyBlink2, Sporra, SporraBlink1, SporraBlink2 };

// The vertices of a model in the order its script hands them to the model layer.
std::span<const ModelVertex> HeroModel_Vertices(HeroModel model);
