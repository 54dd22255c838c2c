// sqlevel/level_map.cpp: the level inspector's overview picture, drawn with the engine's 3D
// primitives on an offscreen OpenGL context.
#include "sqlevel/level_map.h"

#include "offscreen/offscreen_gl.h"
#include "sqlevel/level_kinds.h"

#include "framework/game_code.h"
#include "graphics/d3d_prim.h"
#include "graphics/gpu_state.h"
#include "graphics/matrices.h"
#include "graphics/vertex_batch.h"
#include "object/instance.h"
#include "runner/room.h"
#include "runner/room_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace levelkinds;
using namespace levelmap;

namespace {
// The camera's slant: it looks down at the room from the south at this elevation, in degrees.
constexpr float kElevation = 55;
// How tall walls without a height of their own are drawn (invisible ones low, so that what stands
// beside them shows), and a scenery or orb box's size.
constexpr double kWallHeight = 48, kInvisibleWallHeight = 3, kSceneryBox = 10, kOrbBox = 8, kHeroBox = 12, kHeroHeight = 24;
// A leaf parachute's square, and how far a top-down area's patch stands above the ground.
constexpr double kLeafBox = 24, kPatchHeight = 0.5;

// One box of the picture: its corners and colour.
struct Box {
    double x0, y0, z0, x1, y1, z1;
    uint32_t rgb;
};

// The engine colour (blue, green, red) of an 0xRRGGBB colour, shaded (1: as it is).
int32_t Shade(uint32_t rgb, double light)
{
    const auto c = [&](int shift) { return uint32_t(std::clamp(double((rgb >> shift) & 0xFF) * light, 0.0, 255.0)); };
    return int32_t(c(16) | c(8) << 8 | c(0) << 16);
}

// A box's six faces as triangles, its top lit fully and its sides darker.
void DrawBox(const Box& b)
{
    const float x[2] = {float(b.x0), float(b.x1)}, y[2] = {float(b.y0), float(b.y1)}, z[2] = {float(b.z0), float(b.z1)};
    struct Face {
        int corner[4][3];
        double light;
    };
    static const Face kFaces[] = {
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 1.0},   // top
        {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, 0.8},   // south
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 0.6},   // north
        {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 0.7},   // west
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 0.7},   // east
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.5},   // bottom
    };
    for (const Face& f : kFaces) {
        const int32_t colour = Shade(b.rgb, f.light);
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const int* c = f.corner[k];
            D3DPrim_VertexColour(colour, x[c[0]], y[c[1]], z[c[2]], 1);
        }
    }
}

// A box of size s standing at a point, from height z.
Box At(double x, double y, double z, double s, double h, uint32_t rgb) { return {x - s / 2, y - s / 2, z, x + s / 2, y + s / 2, z + h, rgb}; }

// A hero's facing as an arrow of boxes above its start, in its colour: a shaft from the hero out
// the way it faces, then a head narrowing to its tip.
void FacingArrow(const LevelThing& t, uint32_t rgb, std::vector<Box>& boxes)
{
    const double a = Game_BuiltinReal(t.inst, bv::direction) * M_PI / 180;
    const double ux = std::cos(a), uy = -std::sin(a), z = t.z + levelmap::kFacingArrowZ;
    const double head = levelmap::kFacingArrowLength - 12;
    for (double s = 4; s <= levelmap::kFacingArrowLength; s += 2) {
        const double width = s < head ? 4 : 2 + 12 * (levelmap::kFacingArrowLength - s) / 12;
        boxes.push_back(At(t.x + s * ux, t.y + s * uy, z, width, 2, rgb));
    }
}

// A box over an instance's bounding box from z0 to z1.
Box Over(const LevelThing& t, double z0, double z1, uint32_t rgb)
{
    return {t.box[0], t.box[1], z0, t.box[2] + 1, t.box[3] + 1, std::max(z1, z0 + 0.5), rgb};
}

// The colour of a solid kind.
uint32_t SolidColour(int32_t object)
{
    switch (object) {
    case kObjWall: return kInvisibleWall;
    case kObjSnowWall:
    case kObjSnowWallShort: return kSnowWall;
    case kObjPlatform: return kPlatform;
    case kObjIce: return kIce;
    case kObjPushableBlock: return kBlock;
    case kObjMovingPlatform: return kMovingPlatform;
    case kObjCrumblingRock: return kCrumblingRock;
    case kObjBigTree: return kTree;
    default: return kStick;
    }
}

// The scenery colours by kind.
uint32_t SceneryColour(int32_t object)
{
    switch (object) {
    case kObjMushroom: return kMushroom;
    case kObjSmallRock:
    case kObjBigRock: return kRock;
    case kObjCrystal: return kCrystal;
    default: return kScenery;
    }
}

// The boxes that show a room's instances (the ground first).
std::vector<Box> Boxes(const std::vector<LevelThing>& things, double roomW, double roomH)
{
    bool snow = false;
    for (const LevelThing& t : things)
        snow = snow || t.object == kObjSnowFloor;
    std::vector<Box> boxes = {{0, 0, -2, roomW, roomH, 0, snow ? kSnow : kGrass}};
    for (const LevelThing& t : things) {
        if (const SolidKind* k = SolidOf(t.object)) {
            if (k->collides == Collides::Wall)  // an invisible wall a red strip on the ground, seen through
                boxes.push_back(Over(t, 0, t.object == kObjWall ? kInvisibleWallHeight : kWallHeight, SolidColour(t.object)));
            else if (k->collides == Collides::Block)
                boxes.push_back(Over(t, t.z, t.z2, SolidColour(t.object)));
            else
                boxes.push_back(Over(t, t.z, t.z + t.height, SolidColour(t.object)));
        } else if (t.object == kObjGrassWall || t.object == kObjTreeWall) {
            // The row of segments along the turned x axis, shown as boxes along it.
            const double segment = t.object == kObjGrassWall ? 44 : 64;
            const double n = Game_BuiltinReal(t.inst, bv::image_xscale);
            const double a = Game_BuiltinReal(t.inst, bv::image_angle) * M_PI / 180;
            const double ux = std::cos(a), uy = -std::sin(a);
            for (double s = -n * segment / 2 + 4; s <= n * segment / 2 - 4; s += 8)
                boxes.push_back(At(t.x + s * ux, t.y + s * uy, t.z, 10, kWallHeight, kWallModel));
        } else if (Among(kResting, t.object) && t.object != kObjOrb) {
            boxes.push_back(At(t.x, t.y, t.z, kSceneryBox, kSceneryBox, SceneryColour(t.object)));
        } else if (t.object == kObjOrb) {
            boxes.push_back(At(t.x, t.y, t.z, kOrbBox, kOrbBox, kOrb));
        } else if (t.object == kObjHiddenModel) {
            boxes.push_back(At(t.x, t.y, t.z, kSceneryBox * 1.5, kSceneryBox * 1.5, kHiddenModel));
        } else if (t.object == kObjPlayer) {
            const bool second = LevelThing_Var(t.inst, iv::player) > 1.5;
            boxes.push_back(At(t.x, t.y, t.z, kHeroBox, kHeroHeight, second ? kHero2 : kHero1));
            FacingArrow(t, second ? kHero2 : kHero1, boxes);
        } else if (t.object == kObjLeafParachute) {  // the leaf floats 10 above its base
            boxes.push_back(At(t.x, t.y, t.z + 10, kLeafBox, 2, kLeaf));
        } else if (t.object == kObjTopDownArea) {  // a patch over the ground it covers
            boxes.push_back(Over(t, 0, kPatchHeight, kTopDownArea));
        } else if (t.object == kObjTeleporter) {
            boxes.push_back(At(t.x, t.y, t.z, kSceneryBox * 1.5, kSceneryBox * 2, kTeleporter));
        }
    }
    return boxes;
}

// The camera over the room: a look from the south at the slant, then a parallel projection
// fitted to the room's boxes; the picture's height follows from the width.
void FitView(const std::vector<Box>& boxes, double roomW, double roomH, int width, LevelMapView& v)
{
    const float rad = kElevation * float(M_PI) / 180;
    const float target[3] = {float(roomW / 2), float(roomH / 2), 0};
    const float eye[3] = {target[0], target[1] + 4000 * std::cos(rad), 4000 * std::sin(rad)};
    const float up[3] = {0, 0, 1};
    Matrix_BuildLookAt(v.view, eye, target, up);
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const Box& b : boxes)
        for (int k = 0; k < 8; ++k) {
            const float p[3] = {float(k & 1 ? b.x1 : b.x0), float(k & 2 ? b.y1 : b.y0), float(k & 4 ? b.z1 : b.z0)};
            float q[4];
            Matrix_TransformPoint(v.view, p, q);
            for (int i = 0; i < 3; ++i)
                lo[i] = std::min(lo[i], q[i]), hi[i] = std::max(hi[i], q[i]);
        }
    // Centre the view on the boxes, with a margin.
    float shift[16];
    Matrix_Identity(shift);
    shift[12] = -(lo[0] + hi[0]) / 2;
    shift[13] = -(lo[1] + hi[1]) / 2;
    float centred[16];
    Matrix_Multiply(centred, v.view, shift);
    std::memcpy(v.view, centred, sizeof centred);
    const float w = (hi[0] - lo[0]) * 1.04f + 1, h = (hi[1] - lo[1]) * 1.04f + 1;
    v.width = width;
    v.height = std::clamp(int(std::lround(width * h / w)), 64, 2 * width);
    // Keep the units square: widen whichever side the picture's shape leaves room on.
    const float aspect = float(v.width) / float(v.height);
    Matrix_BuildOrtho(v.projection, std::max(w, h * aspect), std::max(h, w / aspect), lo[2] - 10, hi[2] + 10);
}
}  // namespace

void LevelMap_Project(const LevelMapView& v, double x, double y, double z, double& px, double& py)
{
    float m[16];
    Matrix_Multiply(m, v.view, v.projection);
    const float p[3] = {float(x), float(y), float(z)};
    float q[4];
    Matrix_TransformPoint(m, p, q);
    const float w = q[3] != 0 ? q[3] : 1;
    px = (q[0] / w + 1) / 2 * v.width;
    py = (1 - q[1] / w) / 2 * v.height;
}

bool LevelMap_Draw(int width, std::vector<uint8_t>& rgba, LevelMapView& view, std::string& error)
{
    const CRoom* room = Run_Room();
    const double roomW = room ? room->width : 0, roomH = room ? room->height : 0;
    const std::vector<Box> boxes = Boxes(LevelThings(), roomW, roomH);
    FitView(boxes, roomW, roomH, width, view);
    int w = view.width, h = view.height;
    if (!Offscreen_Open("sqlevel", &w, &h, 0xFF000000u | uint32_t(Shade(kBackground, 1)), error))
        return false;
    view.width = w;
    view.height = h;
    GR_D3D_SetCulling(false);
    float identity[16];
    Matrix_Identity(identity);
    GR_D3D_SetMatrix(kMatrixView, view.view);
    GR_D3D_SetMatrix(kMatrixProjection, view.projection);
    GR_D3D_SetMatrix(kMatrixWorld, identity);
    for (const Box& b : boxes) {
        D3DPrim_Begin(4, -1);
        DrawBox(b);
        D3DPrim_End();
    }
    VertexBatch_Flush();
    rgba = Offscreen_Read(w, h);
    Offscreen_Close();
    return true;
}
