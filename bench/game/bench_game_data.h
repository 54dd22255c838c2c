// bench/game/bench_game_data.h: what the game benchmarks share to load the compiled game from a
// data file the writer builds, with no window and no error dialogs.
#pragma once

#include "core/rvalue.h"
#include "datafile/writer.h"
#include "object/code.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Quiets the console, turns error windows off, points the game's save area (XDG_DATA_HOME) at a
// folder in the build folder, takes the game data file's folder as the program folder (as the
// runner does) and sets the runner's areas up.
void BenchGame_StartHeadless();
// The same, with a stand-in answering 0 for every builtin the game's code names that no area
// registers in this build (found once, over a load of an empty game).
void BenchGame_StartWithStandIns();
// A builtin's stand-in: answers 0.
void BenchGame_Zero(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*);
// A writer holding the compiled game's code entries and its shaders, in the game's own format and
// version (its builtin table has the legacy model builtins); the link record binds them by name.
datafile::Writer BenchGame_Writer();
// Adds count objects by index (obj_0, obj_1, ...) with no events bound: a benchmark that runs the
// game's events itself places instances of them by the game's object numbers.
void BenchGame_AddObjects(datafile::Writer& w, int32_t count);
// Loads a data file's bytes as the running game; false when it does not load.
bool BenchGame_Load(const std::vector<uint8_t>& file);
// Builds the writer's data file and loads it; false, with a message, when either fails.
bool BenchGame_BuildAndLoad(datafile::Writer& w);
struct CInstance;
// Where a grid room puts its instances: columns a row, the first at (x, y), dx and dy apart.
struct BenchGrid {
    int32_t columns = 20;
    double x = 16, y = 16, dx = 96, dy = 96;
};
// Starts the game (with stand-ins) in one room of size x size holding a camera (obj_projection,
// instance cameraId, at the corner) and count instances of object from firstId on, laid out by
// grid; the globals are initialised and the room entered. false, with a message naming what,
// when it does not start.
bool BenchGame_StartGridRoom(const char* what, int32_t objectCount, int32_t object, int32_t count, int32_t firstId,
                             int32_t cameraId, int32_t size = 2048, BenchGrid grid = {});
// A two-view frame of a level with no fog, snow or pause, cameraId the view's camera, its eye at
// (x, y, z), and the models built by the scripts; the camera.
CInstance* BenchGame_TwoViewCamera(int32_t cameraId, double x, double y, double z,
                                   std::initializer_list<CompiledScriptFn> models);
// Counts the starts of the areas: a benchmark that keeps a loaded game between runs loads it again
// when another started them since (the order of benchmarks may be random).
int BenchGame_Generation();
// From now on the first fatal error reported is kept (the one before forgotten).
void BenchGame_WatchErrors();
// The fatal error kept since BenchGame_WatchErrors, empty when none.
const std::string& BenchGame_FatalError();
