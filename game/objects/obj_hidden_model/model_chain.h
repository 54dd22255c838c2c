// game/objects/obj_hidden_model/model_chain.h: a model shown as a chain of transform and draw
// steps, the form the hidden models and the model viewer keep their showcases in. A chain is
// read in order: set steps start a new world transform, add steps apply after it, draw steps
// draw models under it. Angles may follow the spin: a + b × spin degrees.
#pragma once
#include "framework/game_code.h"

#include <cstdint>
#include <span>

enum class ChainOp : uint8_t {
    SetScale,      // d3d_transform_set_scaling(a, b, c)
    SetTranslate,  // d3d_transform_set_translation(a, b, c)
    SetRotZ,       // d3d_transform_set_rotation_z(a + b spin)
    SetIdentity,   // d3d_transform_set_identity()
    Translate,     // d3d_transform_add_translation(a, b, c)
    RotX,          // d3d_transform_add_rotation_x(a)
    RotY,          // d3d_transform_add_rotation_y(a)
    RotZ,          // d3d_transform_add_rotation_z(a + b spin)
    Wobble,        // Rz(spin) Rx(a) Rz(spin): turned about its own axis and leaning a
    Place,         // d3d_transform_add_translation(x, y, z - a): to the showing instance's place
    Cull,          // d3d_set_culling(a)
    Draw,          // d3d_model_draw_2(global model, kind a, -1); with a second model, see below
    DrawBaked,     // d3d_model_draw_2(self.baked_model, kind a, -1)
    DrawLegacy,    // d3d_model_draw(global model, 0, 0, 0, -1)
    Alpha,         // draw_set_alpha(a)
    Colour,        // draw_set_colour(a)
};

struct ChainStep {
    ChainOp op;
    double a = 0, b = 0, c = 0;
    int32_t model = -1;      // global slot of the model drawn
    int32_t otherModel = -1; // when set: drawn in place of model unless the number equals b
};

// Where and how a chain is shown: the instance's spin and place, and the number that picks
// between a step's two models.
struct ChainPlace {
    double spin = 0, x = 0, y = 0, z = 0;
    double number = 0;
};

// Runs the steps of a chain for self.
void Chain_Run(QXObjectBase* self, QXObjectBase* other, std::span<const ChainStep> steps, const ChainPlace& place);
// Bakes the four pieces of a platform's grass top, at the identity placement, into a new model in
// self's baked_model (the grass platform's own model).
void Chain_BakeGrassTop(QXObjectBase* self, QXObjectBase* other);

// Step builders, so that the tables read like the chains they are.
constexpr ChainStep ChS(double a) { return {ChainOp::SetScale, a, a, a}; }
constexpr ChainStep ChS(double a, double b, double c) { return {ChainOp::SetScale, a, b, c}; }
constexpr ChainStep ChSetT(double a, double b, double c) { return {ChainOp::SetTranslate, a, b, c}; }
constexpr ChainStep ChSetRzSpin(double k) { return {ChainOp::SetRotZ, 0, k}; }
constexpr ChainStep ChI() { return {ChainOp::SetIdentity}; }
constexpr ChainStep ChT(double a, double b, double c) { return {ChainOp::Translate, a, b, c}; }
constexpr ChainStep ChRx(double a) { return {ChainOp::RotX, a}; }
constexpr ChainStep ChRy(double a) { return {ChainOp::RotY, a}; }
constexpr ChainStep ChRz(double a) { return {ChainOp::RotZ, a}; }
constexpr ChainStep ChRzSpin(double k) { return {ChainOp::RotZ, 0, k}; }
constexpr ChainStep ChW(double lean = 20) { return {ChainOp::Wobble, lean}; }
constexpr ChainStep ChP(double down = 0) { return {ChainOp::Place, down}; }
constexpr ChainStep ChCull(bool on) { return {ChainOp::Cull, on ? 1.0 : 0.0}; }
constexpr ChainStep ChDraw(int32_t model, double kind) { return {ChainOp::Draw, kind, 0, 0, model}; }
// model when the number equals `when`, otherModel otherwise.
constexpr ChainStep ChDrawIf(int32_t model, double when, int32_t otherModel, double kind)
{
    return {ChainOp::Draw, kind, when, 0, model, otherModel};
}
constexpr ChainStep ChDrawBaked(double kind) { return {ChainOp::DrawBaked, kind}; }
constexpr ChainStep ChDrawLegacy(int32_t model) { return {ChainOp::DrawLegacy, 0, 0, 0, model}; }
constexpr ChainStep ChAlpha(double a) { return {ChainOp::Alpha, a}; }
constexpr ChainStep ChColour(double c) { return {ChainOp::Colour, c}; }
