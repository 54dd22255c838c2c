// tests/game/model_fixture.h: the compiled game loaded for model tests: os_type and depth as the
// model layer reads them (any value, every read counted), model scripts run with number
// arguments, and built models read back into meshes (support/mesh_check.h).
#pragma once
#include "game_fixture.h"

#include "models/model_form.h"
#include "support/mesh_check.h"
#include "support/test_values.h"

#include <vector>

// Makes the first builtin of a name call the last one registered under it: the engine's own,
// where the game fixture put a recording stand-in in front of it (the legacy 3D builtins).
void ModelTest_UseEngineEntry(const char* name);
// os_type as the wrappers read it, and the number of reads so far.
RValue& ModelTest_Os();
int& ModelTest_OsReads();
// depth as rectangle_colour_create reads it: start, then step more at each read; the reads.
double& ModelTest_Depth();
double& ModelTest_DepthStep();
int& ModelTest_DepthReads();

// A game test whose os_type and depth come from the values above (os_type 1, depth 0 at start).
class ModelTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // os_type as a number (Os(9)) or as a text (OsText("9")).
    static void Os(double code);
    static void OsText(const char* text);
    // Runs a compiled script on self with number arguments; its result.
    Val Run(CompiledScriptFn script, const std::vector<double>& args = {});
    // The same, the result read as a number.
    double RunReal(CompiledScriptFn script, const std::vector<double>& args = {});
    // Runs a model script with a string result value coming in; its result.
    Val RunOverString(CompiledScriptFn script, const std::vector<double>& args = {});
    // The mesh of a vertex buffer drawn as kind, or of a legacy model.
    static Mesh BufferMesh(double handle, int kind = 4);
    static Mesh LegacyMesh(double handle);
    // Whether handle names a live vertex buffer, or a live legacy model.
    static bool BufferLives(double handle);
    static bool LegacyLives(double handle);
    // The number of live vertex buffers.
    static int LiveBuffers();
};
