// game/models/model_form.h: the one form every model script of the game has, written once.
// A model script is only its data (or the generator of it) and a description; its code-table
// entry runs ModelForm_Run, which makes exactly the calls the generated scripts make:
//
//   building (through the model layer, the handle into a global, or returned):
//     create -> the global (rvalue_assign); format (0, 1, 0) or, textured, (1, 1, 0) into a
//     local; begin (model, format, kind); one vertex call per vertex; end (which freezes).
//   legacy (the legacy model builtins directly, positions only):
//     d3d_model_create -> the global; d3d_model_primitive_begin (model, kind); d3d_model_vertex
//     per vertex; d3d_model_primitive_end.
//   baking (into self's baked_model, placed by global.cur_matrix): one
//     d3d_model_vertex_color_baked per vertex and nothing else.
//
// The model argument of every call is the global's own cell (found once), so each call reads
// the handle the create stored. Every call's result lands in the script's scratch value, which
// is reset to undefined right after; the script's result is the number 0 (the returned form:
// the handle). The stack-trace frame carries the script's compiled name and, before every
// statement, that statement's source line; it is unlinked and the local values released on
// every way out, an exception included. A second run builds a second model and leaves the
// first one allocated: the loaders destroy their models before they build again.
#pragma once
#include "framework/game_code.h"

#include <cstdint>
#include <span>

// One coloured vertex as the script passes it: position, colour (0xBBGGRR) and alpha.
struct ModelVertex {
    double x, y, z;
    double colour;
    double alpha;
};

// One textured vertex: position and texture coordinates (the layer makes it opaque white).
struct ModelTexVertex {
    double x, y, z;
    double u, v;
};

// How a script builds its model.
enum class ModelVariant : uint8_t {
    Global,    // through the model layer into a global variable
    Returned,  // through the model layer into a local, returned; every vertex's alpha is argument 0
    Legacy,    // the legacy model builtins directly into a global; vertices are positions only
    Baking,    // into self's baked_model through the baked-vertex wrapper (opened by the caller)
};

// The source lines the frame shows, statement by statement.
struct ModelLines {
    int32_t create = 0;
    int32_t format = 0;  // the format call (building forms)
    int32_t begin = 0;
    int32_t vertex = 0;  // every vertex's line, unless vertexLine gives them one by one
    int32_t (*vertexLine)(int32_t k) = nullptr;  // the line of vertex k (from 0), or null
    int32_t split = 0;   // the two builtins of the legacy break
    int32_t end = 0;
    int32_t result = 0;  // the returned form's final assignment
};

// A model script's value that receives every call's result; undefined between statements,
// released at exit.
struct ModelScratch {
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    ~ModelScratch() { rvalue_destroy(&v); }
};

// The description of one model script.
struct ModelScript {
    const char* name;  // its compiled name, "cll_Script_scr_mod_..."
    ModelVariant variant;
    int32_t slot;      // the global that receives the handle (Global, Legacy), else -1
    int32_t kind;      // the primitive kind at build: 4 list, 5 strip, 6 fan
    bool textured;     // format (1, 1, 0) and textured vertices
    // Vertices after which the script ends and begins the primitive again through the legacy
    // builtins directly (the heroes, after 900), or -1.
    int32_t splitAfter;
    ModelLines lines;
    std::span<const ModelVertex> (*vertices)();     // coloured or positions-only vertices
    std::span<const ModelTexVertex> (*texVertices)();  // textured vertices
    ModelScratch* scratch;
};

// Runs the form of script with the calling script's arguments; returns result.
RValue* ModelForm_Run(const ModelScript& script, QXObjectBase* self, QXObjectBase* other, RValue* result,
                      int32_t argc, RValue** args);
// The number of vertices the script emits.
int32_t ModelForm_VertexCount(const ModelScript& script);

// Defines the compiled script `fn` over its description `desc` (a ModelScript).
#define MODEL_SCRIPT(fn, desc)                                                                                  \
    RValue* fn(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)            \
    {                                                                                                           \
        return ModelForm_Run(desc, self, other, result, argc, args);                                            \
    }
