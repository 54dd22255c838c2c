// tests/game/model_fixture.cpp: os_type and depth stand-ins for the model tests, running model
// scripts and reading their models back.
#include "model_fixture.h"

#include "core/builtin_table.h"
#include "framework/game_code.h"
#include "graphics/matrices.h"
#include "graphics/model3d.h"
#include "graphics/vertex_builder.h"
#include "object/builtin_vars.h"

#include <cstring>
#include <vector>

namespace {
// os_type: the value set, each read counted.
bool GetOs(QXObjectBase*, int32_t, RValue* out)
{
    ++ModelTest_OsReads();
    rvalue_assign(out, &ModelTest_Os());
    return true;
}
// depth: the value, then a step more.
bool GetDepth(QXObjectBase*, int32_t, RValue* out)
{
    ++ModelTest_DepthReads();
    rvalue_set_real(out, ModelTest_Depth());
    ModelTest_Depth() += ModelTest_DepthStep();
    return true;
}


// Number arguments for a script call.
struct Args {
    std::vector<RValue> values;
    std::vector<RValue*> pointers;
    explicit Args(const std::vector<double>& numbers) : values(numbers.size())
    {
        size_t i = 0;
        for (double d : numbers) {
            values[i] = RValue{{d}, 0, VALUE_NUMBER};
            pointers.push_back(&values[i++]);
        }
    }
};
}  // namespace

// Makes the first builtin of a name call the last one registered under it (the engine's own).
void ModelTest_UseEngineEntry(const char* name)
{
    TBuiltinFunction engine = nullptr;
    const char* entry = nullptr;
    for (int32_t i = 0; builtin_get_info(i, &entry, nullptr, nullptr); ++i) {
        TBuiltinFunction fn = nullptr;
        if (std::strcmp(entry, name) == 0 && builtin_get_info(i, &entry, &fn, nullptr))
            engine = fn;
    }
    if (engine)
        replace_builtin(name, engine);
}

RValue& ModelTest_Os()
{
    static RValue os = {{1.0}, 0, VALUE_NUMBER};
    return os;
}
int& ModelTest_OsReads()
{
    static int reads = 0;
    return reads;
}
double& ModelTest_Depth()
{
    static double depth = 0;
    return depth;
}
double& ModelTest_DepthStep()
{
    static double step = 0;
    return step;
}
int& ModelTest_DepthReads()
{
    static int reads = 0;
    return reads;
}

void ModelTest::SetUp()
{
    GameTest::SetUp();
    // A file of the game's own major version 1, whose builtins include the legacy model ones;
    // the fixture's first look for missing builtins (a version-2 file) left recorders in front
    // of them, which now call the engine's entries again.
    ASSERT_TRUE(LoadGame("", [](datafile::Writer& w) { w.header.major_version = 1; }));
    for (int32_t i = 0; i < bf::kCount; ++i)
        if (std::strncmp(g_GameBuiltins[i].name, "d3d_model_", 10) == 0)
            ModelTest_UseEngineEntry(g_GameBuiltins[i].name);
    // The models here are drawn through identity matrices: a view an earlier test left (a level's
    // camera) would leave their unit squares outside it, and their frozen draws culled.
    float identity[16];
    Matrix_Identity(identity);
    for (float* m : g_Matrices)
        std::memcpy(m, identity, sizeof identity);
    Os(1);
    ModelTest_OsReads() = 0;
    ModelTest_Depth() = 0;
    ModelTest_DepthStep() = 0;
    ModelTest_DepthReads() = 0;
    Variable_RegisterBuiltin("sq_test_model_os", GetOs, nullptr);
    Variable_RegisterBuiltin("sq_test_model_depth", GetDepth, nullptr);
    g_GameVariables[kGameSlotCount + bv::os_type].id = BuiltinName_Find("sq_test_model_os");
    g_GameVariables[kGameSlotCount + bv::depth].id = BuiltinName_Find("sq_test_model_depth");
}

void ModelTest::TearDown()
{
    Os(1);  // no text left in the stand-in
    GameTest::TearDown();
}

void ModelTest::Os(double code) { rvalue_set_real(&ModelTest_Os(), code); }

void ModelTest::OsText(const char* text) { RValue_SetString(&ModelTest_Os(), text); }

Val ModelTest::Run(CompiledScriptFn script, const std::vector<double>& args)
{
    Args a(args);
    Val result;
    script(self, self, &result.v, int32_t(a.pointers.size()), a.pointers.data());
    return result;
}

double ModelTest::RunReal(CompiledScriptFn script, const std::vector<double>& args)
{
    Val r = Run(script, args);
    return rvalue_real(&r.v);
}

Val ModelTest::RunOverString(CompiledScriptFn script, const std::vector<double>& args)
{
    Args a(args);
    Val result("left over");
    script(self, self, &result.v, int32_t(a.pointers.size()), a.pointers.data());
    return result;
}

Mesh ModelTest::BufferMesh(double handle, int kind)
{
    Mesh mesh;
    Mesh_ReadVertexBuffer(int(handle), kind, &mesh);
    return mesh;
}

Mesh ModelTest::LegacyMesh(double handle)
{
    Mesh mesh;
    Mesh_ReadLegacyModel(int(handle), &mesh);
    return mesh;
}

bool ModelTest::BufferLives(double handle) { return vertex_buffer_get(int(handle)) != nullptr; }

bool ModelTest::LegacyLives(double handle) { return Model3D_Get(int32_t(handle)) != nullptr; }

int ModelTest::LiveBuffers()
{
    int live = 0;
    for (int i = 0; i < vertex_buffer_table_capacity(); ++i)
        live += vertex_buffer_get(i) != nullptr;
    return live;
}
