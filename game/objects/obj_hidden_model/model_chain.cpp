// game/objects/obj_hidden_model/model_chain.cpp: runs a showcase chain of transform and draw steps.
#include "objects/obj_hidden_model/model_chain.h"

#include "scripts/level/level_draw.h"

// Steps act on the shared current transform and draw state, which nothing here resets on entry or
// restores on exit. A chain therefore opens its placement with a set step, and one that switches
// culling, alpha or colour has to carry the step that puts it back. An empty chain does nothing.
void Chain_Run(QXObjectBase* self, QXObjectBase* other, std::span<const ChainStep> steps, const ChainPlace& place)
{
    const double d = place.spin;
    for (const ChainStep& s : steps) {
        switch (s.op) {
        case ChainOp::SetScale:
            Game_CallNumbers(bf::d3d_transform_set_scaling, self, other, {s.a, s.b, s.c});
            break;
        case ChainOp::SetTranslate:
            Game_CallNumbers(bf::d3d_transform_set_translation, self, other, {s.a, s.b, s.c});
            break;
        case ChainOp::SetRotZ:
            // ChSetRzSpin(2) stores a = 0 and b = 2, so a spin of 30 gives 60 degrees.
            Game_CallNumbers(bf::d3d_transform_set_rotation_z, self, other, {s.a + s.b * d});
            break;
        case ChainOp::SetIdentity:
            Game_CallDiscard(bf::d3d_transform_set_identity, self, other);
            break;
        case ChainOp::Translate:
            Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {s.a, s.b, s.c});
            break;
        case ChainOp::RotX:
            Game_CallNumbers(bf::d3d_transform_add_rotation_x, self, other, {s.a});
            break;
        case ChainOp::RotY:
            Game_CallNumbers(bf::d3d_transform_add_rotation_y, self, other, {s.a});
            break;
        case ChainOp::RotZ:
            Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {s.a + s.b * d});
            break;
        // The first turn spins the model before it is tipped; the second carries the tilt's
        // direction round with it. With spin 90 and the default lean of 20, the tilt made about x
        // ends up about y.
        case ChainOp::Wobble:
            Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {d});
            Game_CallNumbers(bf::d3d_transform_add_rotation_x, self, other, {s.a});
            Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {d});
            break;
        case ChainOp::Place:
            // A positive a lowers the model: ChP(2.5) at z 10 puts it at 7.5. This comes after the
            // rotations, which would otherwise swing the model around the world origin.
            Game_CallNumbers(bf::d3d_transform_add_translation, self, other, {place.x, place.y, place.z - s.a});
            break;
        case ChainOp::Cull:
            Game_CallNumbers(bf::d3d_set_culling, self, other, {s.a});
            break;
        case ChainOp::Draw: {
            // An otherModel of -1 means there is no choice to make. In kHero, number 17 draws
            // mod_spory and number 1 draws mod_sporra.
            const int32_t model = s.otherModel < 0 || Game_Equal(place.number, s.b) ? s.model : s.otherModel;
            Level_Draw(self, other, Game_Global(model), s.a);
            break;
        }
        case ChainOp::DrawBaked:
            // The instance must have run Chain_BakeGrassTop before a chain with this step is
            // drawn.
            Level_Draw(self, other, Game_Instance(self, iv::baked_model), s.a);
            break;
        case ChainOp::DrawLegacy: {
            GameValue zero(0.0), none(-1.0);
            Game_CallDiscard(bf::d3d_model_draw, self, other, {Game_Global(s.model), zero.p(), zero.p(), zero.p(), none.p()});
            break;
        }
        case ChainOp::Alpha:
            Game_NativeReal(bn::draw_set_alpha, self, other, {s.a});
            break;
        case ChainOp::Colour:
            Game_CallNumbers(bf::draw_set_colour, self, other, {s.a});
            break;
        }
    }
}

// The pieces get no arguments, so the open model and the matrix must be ready before the loop, and
// the primitive is ended only after the last piece. Freeing the result is left to the instance's
// own events.
void Chain_BakeGrassTop(QXObjectBase* self, QXObjectBase* other)
{
    RValue* baked = Game_Instance(self, iv::baked_model);
    Level_BeginModel(self, other, baked, 4);
    // cur_matrix is global, so it is set to no shift, no turn and scale 1 here rather than keeping
    // an earlier placement.
    Level_MatrixBuild(self, other, Game_Global(gv::cur_matrix), {0, 0, 0, 0, 0, 0, 1, 1, 1});
    for (CompiledScriptFn piece : {cll_Script_scr_mod_platform_top_top, cll_Script_scr_mod_platform_top_bottom,
                                   cll_Script_scr_mod_platform_top_left, cll_Script_scr_mod_platform_top_right})
        Game_Script(piece, self, other);
    Game_Script(cll_Script_d3d_model_primitive_end_2, self, other, {baked});
}
