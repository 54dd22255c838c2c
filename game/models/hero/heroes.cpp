// game/models/hero/heroes.cpp: the two heroes' base models and blink frames. The base stream is
// the frozen table (second hero's colours); the first hero swaps its six cap colours. A blink
// frame keeps the leading, middle and trailing runs of its hero's base and puts its eye part
// behind the middle run. Every script ends and begins its primitive again after vertex 900.
#include "models/hero/hero_models.h"

#include "models/hero/hero_layout.h"

#include <cmath>
#include <vector>

namespace {
struct HeroRow {
    double x, y, z;
    uint32_t colour;
};
constexpr HeroRow kBase[] = {
#include "models/hero/hero_vertices.inc"
};
static_assert(std::size(kBase) == size_t(kHeroVertices));

// The base model of the second hero (sporra) or the first.
std::vector<ModelVertex> Base(bool sporra)
{
    std::vector<ModelVertex> out;
    out.reserve(std::size(kBase));
    for (size_t i = 0; i < std::size(kBase); ++i) {
        const HeroRow& r = kBase[i];
        const uint32_t c = sporra ? r.colour : Hero_SporyColour(int(i), r.colour);
        out.push_back({r.x, r.y, r.z, double(c), 1});
    }
    return out;
}

// Appends the triangles [from, to) of a stream.
void Copy(std::vector<ModelVertex>& out, const std::vector<ModelVertex>& base, int from, int to)
{
    out.insert(out.end(), base.begin() + 3 * from, base.begin() + 3 * to);
}

// A blink frame (1 half-closed, 2 closed) of a base stream.
std::vector<ModelVertex> Blink(const std::vector<ModelVertex>& base, int frame)
{
    std::vector<ModelVertex> out;
    Copy(out, base, 0, kHeroLeadEnd);
    Copy(out, base, kHeroEyeEnd, kHeroMiddleEnd);
    for (int eye = 0; eye < 2; ++eye) {
        const int first = kHeroLeadEnd + eye * kHeroEyeTriangles;
        const int count = frame == 1 ? kHeroEyeTriangles : kHeroWhiteTriangles;
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 3; ++c) {
                ModelVertex v = base[size_t(3 * (first + k) + c)];
                if (frame == 2) {  // the rings above and below the middle pulled towards it
                    const int point = HeroEye_Corner(eye == 0, k, c);
                    if (point >= kEyeT0 && point <= kEyeT3)
                        v.z = std::round((v.z - kHeroLidPull) * 10000) / 10000;
                    else if (point >= kEyeB0 && point <= kEyeB3)
                        v.z = std::round((v.z + kHeroLidPull) * 10000) / 10000;
                }
                if (frame == 2 || HeroEye_IsFan(k))
                    v.colour = kHeroLid;
                out.push_back(v);
            }
    }
    Copy(out, base, kHeroMiddleEnd, kHeroTriangles);
    return out;
}

// The six streams, in the order of HeroModel, made once.
struct HeroStreams {
    std::vector<ModelVertex> model[6];
    HeroStreams()
    {
        for (const bool sporra : {false, true}) {
            std::vector<ModelVertex>* m = model + (sporra ? 3 : 0);
            m[0] = Base(sporra);
            m[1] = Blink(m[0], 1);
            m[2] = Blink(m[0], 2);
        }
    }
};
// The streams, made at the first use.
const HeroStreams& Streams()
{
    static const HeroStreams streams;
    return streams;
}

// The vertices of model M, as a model script's description asks for them.
template <HeroModel M>
std::span<const ModelVertex> Vertices()
{
    return HeroModel_Vertices(M);
}
}  // namespace

std::span<const ModelVertex> HeroModel_Vertices(HeroModel model) { return Streams().model[size_t(model)]; }

namespace {
ModelScratch s_spory, s_spory_blink_1, s_spory_blink_2, s_sporra, s_sporra_blink_1, s_sporra_blink_2;
const ModelScript kSpory = {"cll_Script_scr_mod_spory", ModelVariant::Global, gv::mod_spory, 4, false, kHeroSplit,
                            ModelLines{}, Vertices<HeroModel::Spory>, nullptr, &s_spory};
const ModelScript kSporyBlink1 = {"cll_Script_scr_mod_spory_blink_1", ModelVariant::Global, gv::mod_spory_blink_1, 4,
                                  false, kHeroSplit, ModelLines{}, Vertices<HeroModel::SporyBlink1>, nullptr,
                                  &s_spory_blink_1};
const ModelScript kSporyBlink2 = {"cll_Script_scr_mod_spory_blink_2", ModelVariant::Global, gv::mod_spory_blink_2, 4,
                                  false, kHeroSplit, ModelLines{}, Vertices<HeroModel::SporyBlink2>, nullptr,
                                  &s_spory_blink_2};
const ModelScript kSporra = {"cll_Script_scr_mod_sporra", ModelVariant::Global, gv::mod_sporra, 4, false, kHeroSplit,
                             ModelLines{}, Vertices<HeroModel::Sporra>, nullptr, &s_sporra};
const ModelScript kSporraBlink1 = {"cll_Script_scr_mod_sporra_blink_1", ModelVariant::Global, gv::mod_sporra_blink_1, 4,
                                   false, kHeroSplit, ModelLines{}, Vertices<HeroModel::SporraBlink1>, nullptr,
                                   &s_sporra_blink_1};
const ModelScript kSporraBlink2 = {"cll_Script_scr_mod_sporra_blink_2", ModelVariant::Global, gv::mod_sporra_blink_2, 4,
                                   false, kHeroSplit, ModelLines{}, Vertices<HeroModel::SporraBlink2>, nullptr,
                                   &s_sporra_blink_2};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_spory, kSpory)
MODEL_SCRIPT(cll_Script_scr_mod_spory_blink_1, kSporyBlink1)
MODEL_SCRIPT(cll_Script_scr_mod_spory_blink_2, kSporyBlink2)
MODEL_SCRIPT(cll_Script_scr_mod_sporra, kSporra)
MODEL_SCRIPT(cll_Script_scr_mod_sporra_blink_1, kSporraBlink1)
MODEL_SCRIPT(cll_Script_scr_mod_sporra_blink_2, kSporraBlink2)
