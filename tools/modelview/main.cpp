// tools/modelview/main.cpp: `sqmodelview <model> <out.png>` draws one of the heroes' models with
// the engine's 3D drawing on an offscreen OpenGL context (SDL's offscreen driver unless
// SDL_VIDEODRIVER names another) and writes a 512 x 512 PNG of four views, for reviewers: from
// the front (+x), from the hero's left (+y), from behind (-x) and from above the front.
// Triangles facing away are culled, so a wrongly wound triangle shows as a hole.
#include "datafile/png.h"
#include "offscreen/offscreen_gl.h"
#include "graphics/d3d_mode.h"
#include "graphics/d3d_prim.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/vertex_batch.h"
#include "models/hero/hero_models.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kTile = 256, kSize = 2 * kTile;

struct Named {
    const char* name;
    HeroModel model;
};
constexpr Named kModels[] = {{"spory", HeroModel::Spory},           {"spory_blink_1", HeroModel::SporyBlink1},
                             {"spory_blink_2", HeroModel::SporyBlink2}, {"sporra", HeroModel::Sporra},
                             {"sporra_blink_1", HeroModel::SporraBlink1}, {"sporra_blink_2", HeroModel::SporraBlink2}};

// One view: where the eye stands (the model's middle, (0, 0, 5.5), is looked at).
struct View {
    float x, y, z;
};
constexpr View kViews[4] = {{40, 0, 5.5f}, {0, 40, 5.5f}, {-40, 0, 5.5f}, {28, 0, 34}};

int Usage()
{
    std::fprintf(stderr, "usage: sqmodelview <model> <out.png>\nmodels:");
    for (const Named& n : kModels)
        std::fprintf(stderr, " %s", n.name);
    std::fprintf(stderr, "\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    const Named* chosen = nullptr;
    for (const Named& n : kModels)
        if (std::strcmp(argv[1], n.name) == 0)
            chosen = &n;
    if (!chosen)
        return Usage();
    int w = kSize, h = kSize;
    std::string why;
    if (!Offscreen_Open("sqmodelview", &w, &h, 0xFF404040u, why)) {
        std::fprintf(stderr, "sqmodelview: %s\n", why.c_str());
        return 1;
    }
    GR_D3D_SetCulling(true);
    float identity[16];
    Matrix_Identity(identity);
    const std::span<const ModelVertex> vertices = HeroModel_Vertices(chosen->model);
    for (int i = 0; i < 4; ++i) {
        GR_D3D_SetViewPort((i % 2) * kTile, (i / 2) * kTile, kTile, kTile);
        const View& v = kViews[i];
        GR_D3D_SetProjectionExt(v.x, v.y, v.z, 0, 0, 5.5f, 0, 0, 1, 30, 1, 1, 1000);
        GR_D3D_SetMatrix(kMatrixWorld, identity);
        D3DPrim_Begin(4, -1);
        for (const ModelVertex& p : vertices)
            D3DPrim_VertexColour(int32_t(p.colour), float(p.x), float(p.y), float(p.z), float(p.alpha));
        D3DPrim_End();
        VertexBatch_Flush();
    }
    const std::vector<uint8_t> png = datafile::Png_Encode(uint32_t(w), uint32_t(h), Offscreen_Read(w, h));
    Offscreen_Close();
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "sqmodelview: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
