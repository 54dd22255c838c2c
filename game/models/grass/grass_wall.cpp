// game/models/grass/grass_wall.cpp: one section of a grass wall: five tall, thin blades standing
// side by side along x, each an open four-sided spike over a 1-unit-thick base, leaning forward
// (+y) past its front edge. A blade's five points are its tip T and its base corners FR, FL, BL,
// BR; each point keeps one colour, shading from the base green to the blade's tip green. The
// twenty triangles go front faces, back faces, then end faces in pairs, each wound
// counter-clockwise seen from outside its blade. Every statement of the script is on line 0.
#include "models/model_toolkit.h"

#include <vector>

namespace {
enum Corner { T, FR, FL, BL, BR };
constexpr double kDark = 2320683, kLight = 2586674, kDarkTip = 2917172, kLightTip = 3514176;

struct Blade {
    ModelPoint p[5];  // by Corner
    double base, tip;  // colours
};
// Blades 1 to 5 in the order their front faces are emitted.
constexpr Blade kBlades[5] = {
    {{{-6.4645, 3.3093, 68}, {-5.1324, 1.5133, 0}, {-12.0261, 0.2978, 0}, {-11.8524, -0.687, 0}, {-4.9588, 0.5285, 0}},
     kLight, kLightTip},
    {{{6.4645, -1.3905, 70}, {4.4083, -3.2619, 0}, {-3.1747, -1.9248, 0}, {-3.3483, -2.9096, 0}, {4.2347, -4.2467, 0}},
     kDark, kDarkTip},
    {{{-18.666, 1.6333, 72}, {-13.5418, -1.7276, 0}, {-21.8831, -0.2568, 0}, {-22.0568, -1.2416, 0}, {-13.7154, -2.7124, 0}},
     kDark, kDarkTip},
    {{{8.0837, 3.2969, 74}, {14.2342, 2.4155, 0}, {7.5611, 1.2389, 0}, {7.7347, 0.2541, 0}, {14.4078, 1.4307, 0}},
     kLight, kLightTip},
    {{{21.6476, -0.4416, 68}, {21.697, -2.023, 0}, {16.3585, -1.0817, 0}, {16.1849, -2.0665, 0}, {21.5233, -3.0078, 0}},
     kDark, kDarkTip},
};

// A triangle: its blade (from 1) and its corners in emission order.
struct Face {
    int blade;
    Corner a, b, c;
};
constexpr Face kFaces[20] = {
    {1, FR, FL, T}, {2, FR, FL, T}, {3, FR, FL, T}, {4, FR, FL, T}, {5, FR, FL, T},  // fronts
    {1, T, BL, BR}, {2, T, BL, BR}, {3, T, BL, BR}, {4, T, BL, BR}, {5, T, BL, BR},  // backs
    {3, FL, BL, T}, {3, BR, FR, T}, {2, BR, FR, T}, {2, T, FL, BL}, {1, FL, BL, T},  // ends
    {1, T, BR, FR}, {4, T, BR, FR}, {4, FL, BL, T}, {5, T, BR, FR}, {5, FL, BL, T},
};

std::span<const ModelVertex> GrassWall()
{
    static const std::vector<ModelVertex> v = [] {
        ModelEmitter e;
        for (const Face& f : kFaces) {
            const Blade& b = kBlades[f.blade - 1];
            auto colour = [&b](Corner c) { return c == T ? b.tip : b.base; };
            e.Triangle(b.p[f.a], b.p[f.b], b.p[f.c], colour(f.a), colour(f.b), colour(f.c));
        }
        return e.vertices();
    }();
    return v;
}

ModelScratch s_grassWall;
const ModelScript kGrassWallScript = {"cll_Script_scr_mod_grass_wall", ModelVariant::Global, gv::mod_grass_wall, 4, false,
                                      -1, {}, GrassWall, nullptr, &s_grassWall};
}  // namespace

MODEL_SCRIPT(cll_Script_scr_mod_grass_wall, kGrassWallScript)
