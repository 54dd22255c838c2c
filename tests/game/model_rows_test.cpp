// tests/game/model_rows_test.cpp: every model the game builds, checked by the mesh checker
// against its expectation row. A model issue adds its rows to kRows (see
// support/mesh_check.h for the fields): the script, its arguments, where its handle lands, and
// what the model must be.
#include "model_fixture.h"

#include "core/refarray.h"
#include "framework/game_code.h"

#include <vector>

namespace {
// Where a script leaves its model.
enum class Lands {
    Global,  // the handle in a global (slot)
    Result,  // the handle as the script's result
    Legacy,  // a legacy model's handle in a global (slot): its recorded commands are read
    Baked,   // vertices baked into self's baked_model (opened and closed by the test, identity matrix)
};

struct ModelRow {
    CompiledScriptFn script;
    std::vector<double> args;
    Lands lands;
    int32_t slot;  // the global of Global and Legacy
    MeshExpect expect;
};

constexpr double kSkyTop = 0x8B4513, kSkyBottom = 0xF0E0D0;

const ModelRow kRows[] = {
    // The sky background's quad at its caller's depth (0 here), drawn as a fan.
    {cll_Script_rectangle_colour_create,
     {-2, -2, 1282, 722, kSkyTop, kSkyTop, kSkyBottom, kSkyBottom, 0},
     Lands::Result,
     -1,
     {.name = "rectangle_colour_create",
      .kind = 6,
      .vertices = 4,
      .triangles = 2,
      .distinct = 4,
      .bounds = MeshBox{{-2, -2, 0}, {1282, 722, 0}},
      .palette = {{uint32_t(kSkyTop), 255, 2}, {uint32_t(kSkyBottom), 255, 2}},
      .named = {{"top left", 0, {-2, -2, 0}}, {"bottom left", 3, {-2, 722, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
};

class ModelRows : public ModelTest {
protected:
    MeshDevice device_;
    // Builds the row's model and reads it back.
    Mesh Build(const ModelRow& row)
    {
        if (row.lands == Lands::Baked) {
            RValue* m = Game_Global(gv::cur_matrix);
            for (int32_t i = 0; i < 16; ++i)
                rvalue_set_real(array_lvalue(m, i), i % 5 == 0 ? 1 : 0);
            const double model = RunReal(cll_Script_d3d_model_create_2);
            RunReal(cll_Script_d3d_model_primitive_begin_2,
                    {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), double(row.expect.kind)});
            rvalue_set_real(Game_Instance(self, iv::baked_model), model);
            RunReal(row.script, row.args);
            RunReal(cll_Script_d3d_model_primitive_end_2, {model});
            return BufferMesh(model, row.expect.kind);
        }
        const double result = RunReal(row.script, row.args);
        if (row.lands == Lands::Result)
            return BufferMesh(result, row.expect.kind);
        const double handle = rvalue_real(Game_Global(row.slot));
        return row.lands == Lands::Legacy ? LegacyMesh(handle) : BufferMesh(handle, row.expect.kind);
    }
};
}  // namespace

TEST_F(ModelRows, EveryModelMatchesItsRow)
{
    for (const ModelRow& row : kRows)
        EXPECT_MESH_OK(Build(row), row.expect);
}
