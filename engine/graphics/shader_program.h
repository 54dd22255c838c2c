// graphics/shader_program.h: linked GLSL programs (the built-in ones and the game's), their
// standard attributes and uniforms, sampler stages and uniform tables, the deferred choice of
// the program that draws, and uniform uploads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ShaderSampler {
    std::string name;
    int32_t location, stage;
};
struct ShaderAttribute {
    std::string name;
    int32_t location, usage, usageIndex;
};
struct ShaderUniform {
    std::string name;
    int32_t location;
    uint32_t type;
    int32_t components, dimension, floatsPerElement, arraySize;
};

// Standard uniform slots.
enum ShaderStdUniform {
    kUMatrices, kUBaseTexture, kULightingEnabled, kUVSFogEnabled, kUFogStart, kURcpFogRange, kUPSFogEnabled,
    kUFogColour, kUAlphaTestEnabled, kUAlphaRefValue, kULightAmbient, kULightDirDir, kULightDirColour,
    kULightPointPosRange, kULightPointColour, kUStdCount
};

// A value a game program may be compiled for. Switch 0 of a program whose only sampler is
// cl_BaseTexture is the base stage holding the white texture (every texture2D read of it taken as
// vec4(1.0)); the others come from the fragment text's `#pragma specialize(uniform, value)` lines
// (a uniform read, as `name`, `name[i]` or `name[i][j]`, written as the literal value wherever the
// text reads it). The author of a pragma asserts the text means the same with the value written in.
//
// `#pragma specialize_outside(read, value, x, y, z, hx, hy, hz)` also lets the value be written in
// for what a draw puts outside the box of centre x, y, z (each a uniform read plus or minus a
// number, or a number) and half sizes hx, hy, hz in the world: the author asserts the text gives
// what the value gives at every point outside it. Only for programs whose vertex stage places
// vertices by the matrices alone: a draw wholly outside uses the variant; a held opaque draw large
// in the view that meets the box (graphics/opaque_draws.h) is drawn with the variant and its pixels
// within the box's drawn again without it.
//
// `#pragma specialize_nearer(NAME, depth)` compiles its variants with NAME defined (after the
// `#version` line): the author asserts the text gives the same with NAME defined at every point
// nearer the eye than depth (a uniform read plus or minus a number, or a number) along the view's
// axis, the z of the world-view matrix times the position. Only for programs whose vertex stage
// places vertices by the matrices alone: a draw wholly nearer uses the variant; a held opaque draw
// large in the view that reaches past the depth is drawn in scissored rows, the variant drawing the
// rows its far part cannot reach.
//
// `#pragma specialize_opaque(NAME)` compiles its variants with NAME defined: the author asserts the
// text gives the same with NAME defined wherever the alpha of the base texture's texels and of the
// vertex colours is 1 and the alpha reference is below 1 (its alpha test then discards nothing).
// It holds for a draw of a frozen buffer whose colours are all opaque, with the alpha test on
// below 255 and a base texture all of whose texels are opaque (or none).
struct ShaderRegionCoord {
    int32_t uniform = -1, element = 0;  // no uniform: the offset alone
    double offset = 0;
};
struct ShaderSwitch {
    std::string read, literal;  // empty read: the base texture
    int32_t uniform = -1;       // index in the program's uniforms
    int32_t element = 0;        // which float or int of the uniform's held value
    double value = 0;
    bool region = false;          // it may hold for where a draw lies (outside a box, or nearer)
    std::string define;           // a nearer or opaque switch: the name its variants define (no read)
    bool opaque = false;          // an opaque switch
    ShaderRegionCoord centre[3];  // a nearer switch: centre[0] is its depth
    double half[3] = {0, 0, 0};
};
struct ShaderProgram;
// A program compiled for a set of switches (bit i: switch i), linked on first use.
struct ShaderVariant {
    ShaderProgram* program = nullptr;
    bool failed = false;
    std::vector<int32_t> locations;  // the variant's location for each of the program's uniforms
    uint64_t synced = 0;             // the upload count it last caught up to
};

struct ShaderProgram {
    int32_t vertexShader = -1, fragmentShader = -1, program = -1;
    std::string vertexSource, fragmentSource;
    std::vector<ShaderSampler> samplers;
    int32_t attrPosition = -1, attrNormal = -1, attrTexcoord = -1, attrColour = -1;
    std::vector<ShaderAttribute> attributes;
    int32_t stdUniform[kUStdCount];
    std::vector<ShaderUniform> uniforms;
    // The vertex stage places every vertex at the world-view-projection matrix times its
    // position and nothing else (Shader_PlacesByMatrices): what lies outside the view draws nothing.
    bool placesByMatrices = false;
    // The switches the program may be compiled for, and its variants by switch set (index: set - 1).
    // Owned; variants carry no switches of their own.
    std::vector<ShaderSwitch> switches;
    std::vector<ShaderVariant> variants;
};

// The switches of a linked program (its text's pragmas read against its uniforms; the base-texture
// switch first when cl_BaseTexture is the only sampler and every read of it can be taken as white).
std::vector<ShaderSwitch> Shader_FindSwitches(const ShaderProgram& p);
// The fragment text compiled for a set of a program's switches.
std::string Shader_VariantSource(const ShaderProgram& p, uint32_t set);
// Puts the active game program in use for a draw: the variant for the switches that hold now (the
// base stage's texture, the uniforms' values), its uniforms first brought to the program's values,
// else the program itself. Returns what is in use; null with no game program.
const ShaderProgram* Shader_UseGameProgram();
// The world box of the next draw (a region's switch may hold for it), and its end.
void Shader_SetDrawBox(const float low[3], const float high[3]);
void Shader_ClearDrawBox();
// Whether the next draw's vertex colours are all opaque (a frozen buffer's record; off after it).
void Shader_SetDrawOpaque(bool opaque);
// A region switch the next draw meets (bit: the switch's bit in a switch set; nearer: a nearer
// switch, else a box's) and the window pixels (GL's x, y, width, height) where it may fail.
struct ShaderRegionPixels {
    uint32_t bit = 0;
    bool nearer = false;
    int32_t rect[4] = {0, 0, 0, 0};
};
// For the next draw (its box set, under the active game program): each region switch that fails
// for it only because of where it lies, with the window pixels within the viewport where it may
// fail, from the view and projection matrices: those a box region's corners fall on, or for a
// nearer switch those the draw's part at or past the depth falls on. A switch whose pixels are
// unknown (points at or behind the eye's plane) is left out. Returns how many (at most four).
int Shader_RegionPixels(const float* viewProjection, const int32_t viewport[4], ShaderRegionPixels out[4]);
// Takes the region switches of these bits as holding (a part of a draw drawn in parts), or none.
void Shader_ForceRegions(uint32_t bits);
// Aims the uploads that follow at the game program p's own uniforms, by its own locations (null:
// back to the program in use). While another GL program is in use (one of p's variants, say), the
// values are held for p: sent when its program is next put in use, and its variants catch up from
// them before their next draw.
void Shader_AimUploads(const ShaderProgram* p);
// Turns the variants' use on (the default) or off, for comparisons.
void Shader_SetVariants(bool on);

// A uniform value of a game program as kept to be given back later (kind: 0 floats, 1 ints, 2
// matrices; size: components or the matrix dimension).
struct ShaderKeptValue {
    int32_t location = -1;
    uint8_t kind = 0, size = 0;
    std::vector<uint32_t> words;
};
// What each uniform of a game program is to hold now (those never given a value left out).
std::vector<ShaderKeptValue> Shader_KeepValues(const ShaderProgram& p);
// Gives a game program kept values back: each it no longer holds is uploaded to it as the game's
// own upload would be (at once while it is in use, else held for it).
void Shader_GiveBackValues(const ShaderProgram& p, const std::vector<ShaderKeptValue>& values);
// Moves on whenever some uniform value changes: kept values taken at the same count are alike.
uint64_t Shader_ValueChanges();
// The program the next draw is to use (-1: none).
int32_t Shader_RequestedProgram();

// Whether a vertex stage's text sets gl_Position once, to cl_Matrices[4] (by number or by its
// define) times vec4(in_Position, 1.0), directly or through a local set once to that.
bool Shader_PlacesByMatrices(const std::string& vertexSource);
// Whether the next draw's program (the game's requested one, else a built-in one) places vertices
// by the matrices alone.
bool Shader_NextDrawPlacesByMatrices();

// A new program from two texts (linked; null texts give -1 without an error text); the error
// text goes to *error on failure.
int32_t Shader_CreateProgram(const char* vertex, const char* fragment, std::string* error,
                             const std::vector<std::string>& attributes = {});
bool Shader_LinkProgram(ShaderProgram* p, std::string* error, const std::vector<std::string>& attributes);
// A compiled GL shader, or 0.
uint32_t Shader_CompileStage(uint32_t stage, const char* source, std::string* error);
ShaderProgram* Shader_GetProgram(int32_t id);
// The usage of an attribute name (1 position, 2 colour, 3 normal, 4 texture coordinates).
int32_t Shader_AttributeUsage(const std::string& name);

// Deferred program choice: request, then the flush commits (one glUseProgram at most).
void Shader_RequestProgram(int32_t id);
bool Shader_ProgramChangePending();
void Shader_CommitProgram();
int32_t Shader_ActiveProgram();
// Binds a built-in program now (the per-draw selection); the game program choice stays.
void Shader_BindNow(int32_t id);
// Deletes every program's GL program and shader objects (names -1); the records and their texts
// stay, so Shader_LinkPending can link them again (a context loss, a device release).
void Shader_DeleteGLPrograms();
// Links every program whose GL program is -1 from its kept texts and attribute names, binds the
// active program again (or none when it is invalid) and leaves no program change pending.
void Shader_LinkPending();
// Frees every program's GL objects and records.
void Shader_FreePrograms();

// Uploads (nothing for location -1 or no data, nor when the program in use already holds the
// values); int and matrix uploads flush the batch first unless told not to (inside a flush).
void Shader_UploadFloats(int32_t location, int components, int count, const float* v);
void Shader_UploadInts(int32_t location, int components, int count, const int32_t* v, bool flush = true);
void Shader_UploadMatrices(int32_t location, int dimension, int count, const float* v, bool flush = true);
// The matrices changed: the current game shader (when there is one) is sent the five matrices
// before its next draw (Shader_CommitMatrices), once however often they change before it (a model
// placed by three transform calls, or one left out of the view, sends none for the calls between).
void Shader_UploadMatricesToCurrent();
// Sends the five matrices to the current game shader when they changed since it was last sent
// them (called as a draw selects its program: inside a batch flush, so it does not flush).
void Shader_CommitMatrices();
// The attribute arrays of a draw: begun, each one it reads enabled, then ended, which turns off
// those on from earlier draws that it does not read. Arrays stay on between draws, so a run of
// draws reading the same arrays switches none.
void Shader_BeginAttributes();
void Shader_EnableAttribute(int32_t location);
void Shader_EndAttributes();
// Every array on turned off (before GL is used outside the engine's draws).
void Shader_DisableAttributes();
