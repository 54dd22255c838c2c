// The 3D builtins: matrix_build and the other matrix builders, the matrix stack's limit, the
// frustum test, light queries and refusals, texture arguments, and models through files.
#include "builtins/d3d_builtins.h"
#include "core/value_getters.h"
#include "graphics/d3d_mode.h"
#include "graphics/model3d.h"
#include "io/save_area.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_counter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {
// Each test calls builtins by name and then checks their result or the text caught by the two
// captures, while the matrix stack, the lights and the models are process-wide state that outlives
// a test.
class D3DBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        // The comma expression runs once per process, in the first SetUp, so later tests find the
        // builtins already registered.
        static const bool registered = (Register3DBuiltins(false), Register3DBuiltins(true), true);
        (void)registered;
        MatrixStack_Reset();
    }
    // The cells of an array result.
    static std::vector<double> Cells(const Val& v)
    {
        // Anything but an array with at least one row gives an empty vector, and rows after the
        // first are ignored. Check the size before indexing where a refused call is possible.
        std::vector<double> out;
        if (rvalue_kind(&v.v) != VALUE_ARRAY || !v.v.pArr || v.v.pArr->row_count < 1)
            return out;
        const ArrayRow& row = v.v.pArr->rows[0];
        for (int i = 0; i < row.length; i++)
            out.push_back(rvalue_real(&row.cells[i]));
        return out;
    }
    ErrorCapture errors_;
    OutputCapture out_;
};
}  // namespace

TEST_F(D3DBuiltins, MatrixBuildTable)
{
    // The arguments are position, rotation in degrees and scale, three each. In the 16 cells the
    // scale lies at 0, 5 and 10 and the position at 12, 13 and 14, as the second case shows with
    // 2, 3, 4 and 5, 6, 7. The last three cases fix the sign of a quarter turn about z, y and x,
    // which a transposed matrix would swap.
    struct Case {
        double args[9];
        std::vector<std::pair<int, double>> cells;  // index, value
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 1, 1, 1}, {{0, 1}, {5, 1}, {10, 1}, {15, 1}, {1, 0}, {12, 0}}},
        {{5, 6, 7, 0, 0, 0, 2, 3, 4}, {{0, 2}, {5, 3}, {10, 4}, {12, 5}, {13, 6}, {14, 7}}},
        {{0, 0, 0, 0, 0, 90, 1, 1, 1}, {{1, -1}, {4, 1}, {0, 0}}},
        {{0, 0, 0, 0, 90, 0, 1, 1, 1}, {{2, 1}, {8, -1}}},
        {{0, 0, 0, 90, 0, 0, 1, 1, 1}, {{6, -1}, {9, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<double> m = Cells(Call("matrix_build", c.args[0], c.args[1], c.args[2], c.args[3], c.args[4],
                                                 c.args[5], c.args[6], c.args[7], c.args[8]));
        ASSERT_EQ(m.size(), 16u);
        for (auto [i, v] : c.cells)
            EXPECT_NEAR(m[size_t(i)], v, 1e-6) << i;
    }
    // Cell 12 is added to x, so (1, 2, 3) moves to (11, 2, 3).
    Val t = Call("matrix_build", 10, 0, 0, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(Cells(Call("matrix_transform_vertex", t, 1, 2, 3)), (std::vector<double>{11, 2, 3}));
    Call("matrix_build", 1, 2, 3);
    EXPECT_TRUE(errors_.Contains("Illegal argument count or type"));
    Call("matrix_build_projection_perspective", 0, 1, 1, 100);
    EXPECT_TRUE(errors_.Contains("can't have width or height of zero"));
}

TEST_F(D3DBuiltins, MatrixStackRefusesTheFiftyFirstPush)
{
    // The order shows in cell 12: rotation first leaves the shift of 1 along x, while translation
    // first would turn it onto y and leave 0 there.
    Val t = Call("matrix_build", 1, 0, 0, 0, 0, 0, 1, 1, 1);
    Val r = Call("matrix_build", 0, 0, 0, 0, 0, 90, 1, 1, 1);
    Call("matrix_stack_push", t);
    Call("matrix_stack_push", r);
    const std::vector<double> top = Cells(Call("matrix_stack_top"));
    EXPECT_NEAR(top[12], 1, 1e-6);  // R x T x base: the translation applies last
    // The two matrices above would otherwise count towards the limit of 50.
    MatrixStack_Reset();
    for (int i = 0; i < 50; i++)
        Call("matrix_stack_push");
    EXPECT_EQ(errors_.count(), 0u);
    Call("matrix_stack_push");
    EXPECT_TRUE(errors_.Contains("matrix_stack_push() - stack is full"));
    Call("matrix_stack_clear");
    EXPECT_EQ(Num("matrix_stack_is_empty"), 1);
    // The base now holds a shift of 1, so a 0 in cell 12 after the pop proves that the base was
    // replaced and not just kept.
    Call("matrix_stack_set", t);
    Call("matrix_stack_pop");
    EXPECT_EQ(Cells(Call("matrix_stack_top"))[12], 0);  // pop at the base: identity
    errors_.Clear();
    Call("matrix_stack_push", 5);
    EXPECT_TRUE(errors_.Contains("matrix_stack_push() - argument must be matrix"));
    EXPECT_EQ(Num("matrix_stack_is_empty"), 1);
}

TEST_F(D3DBuiltins, FrustumSphereTest)
{
    GLCounter gl;
    // These two checks need a frustum that has not been built yet, so they must stay ahead of
    // frustum_build. The origin has distance 0 to such planes and passes, while (1, 1, 1) gets a
    // negative distance.
    EXPECT_EQ(Num("frustum_test_sphere", 0, 0, 0, 0), 1);  // planes of -99999 and d 0
    EXPECT_EQ(Num("frustum_test_sphere", 1, 1, 1, 0), 0);
    Val id = Call("matrix_build_identity");
    Call("matrix_set", 0, id);
    Call("matrix_set", 1, id);
    Call("frustum_build");
    // With identity matrices x runs from -1 to 1. A centre at x = 2 is 1 outside, so radius 0
    // fails and radius 1.5 reaches back in.
    EXPECT_EQ(Num("frustum_test_sphere", 0, 0, 0.5, 0), 1);
    EXPECT_EQ(Num("frustum_test_sphere", 2, 0, 0.5, 0), 0);
    EXPECT_EQ(Num("frustum_test_sphere", 2, 0, 0.5, 1.5), 1);
}

TEST_F(D3DBuiltins, LightsAndTextures)
{
    Call("d3d_light_define_direction", 8, 0, 0, 1, 0xFF);
    EXPECT_TRUE(errors_.Contains("Light index out of range - must be between 0 and 7 (inclusive)"));
    Call("draw_light_define_direction", 2, 0, 0, 2, 0x0000FF);
    const std::vector<double> l = Cells(Call("draw_light_get", 2));
    ASSERT_EQ(l.size(), 7u);
    // The direction is normalised and negated: a z of 2 comes back as -1.
    EXPECT_NEAR(l[4], -1, 1e-5);
    // 4278190080 is 0xFF000000, the opaque alpha put above the colour. The sum is unsigned, so the
    // result is a positive real.
    EXPECT_EQ(l[6], double(0xFF + 4278190080u));
    EXPECT_EQ(Num("draw_light_get_ambient"), 4294967295.0);
    errors_.Clear();
    // A number that names no texture is refused, never read as a pointer.
    Call("d3d_primitive_begin_texture", 4, 123456789);
    EXPECT_TRUE(errors_.Contains("Illegal texture supplied."));
    const int m = int(Num("d3d_model_create"));
    // The same message was reported just above. Without this clear the next check would pass on
    // the old one.
    errors_.Clear();
    Call("d3d_model_draw", m, 0, 0, 0, 0x7fff0000);
    EXPECT_TRUE(errors_.Contains("Illegal texture supplied."));
    Call("d3d_model_destroy", m);
}

TEST_F(D3DBuiltins, ModelFilesLoadOnlyWithTheirHeader)
{
    TempDir tmp;
    // The save area is directed into the temporary directory before the first save, so the test
    // leaves the user's own files alone.
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path().c_str());
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(tmp.file("game").c_str());
    const int m = int(Num("d3d_model_create"));
    // These four calls are recorded as commands and not drawn, which gives the size of 4 checked
    // after loading.
    Call("d3d_model_primitive_begin", m, 4);
    Call("d3d_model_vertex_colour", m, 1, 2, 3, 0xFFFFFF, 1);
    Call("d3d_model_cylinder", m, 0, 0, 0, 10, 10, 10, 1, 1, 1, 24);
    Call("d3d_model_primitive_end", m);
    Call("d3d_model_save", m, "models/one.txt");
    const int back = int(Num("d3d_model_create"));
    EXPECT_EQ(Num("d3d_model_load", back, "models/one.txt"), 1);
    // An assertion, because the next lines index into the commands. Parameters are counted without
    // the model index: the colour is p[3] of the vertex and the 24 steps are p[9] of the cylinder.
    ASSERT_EQ(Model3D_Get(back)->commands.size(), 4u);
    EXPECT_EQ(Model3D_Get(back)->commands[1].p[3].i, 0xFFFFFF);
    EXPECT_EQ(Model3D_Get(back)->commands[2].p[9].i, 24);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(SaveArea_SaveDirectory() + "bad.txt") << "hello\n1\n2 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(Num("d3d_model_load", back, "bad.txt"), 0);
    EXPECT_EQ(Model3D_Get(back)->commands.size(), 4u);  // untouched
    EXPECT_EQ(Num("d3d_model_load", back, "missing.txt"), 0);
    EXPECT_TRUE(out_.Contains("d3d_model_load - unable to find file missing.txt"));
    // Frees both models at once, then drops the save directory so that later tests don't keep a
    // path into the temporary one.
    Model3D_FreeAll();
    SaveArea_Reset();
}
