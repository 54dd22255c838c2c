// graphics/builtin_shaders.h: the built-in programs that emulate fixed-function drawing with
// fog, alpha test and up to eight lights, generated at GL start from a few source texts, and
// the per-draw choice of the program for a vertex format and the applied render states.
#pragma once
#include <cstdint>
#include <string>

struct ShaderProgram;

// Families and their variant counts.
enum BuiltinFamily { kFamilyTextured = 0, kFamilyTexturedNoNormal = 1, kFamilyLit = 2, kFamilyUntextured = 3 };

// Builds every family still unbuilt; false when a program failed.
bool Shader_BuildDefaults();
// Forgets the built-in ids (after the programs were freed).
void Shader_ResetDefaults();
// The program id of a family's variant (-1 unbuilt).
int32_t Shader_DefaultProgram(int family, int variant);
// One built-in source text (variant v of a family, vertex or fragment).
std::string Shader_BuildSource(int family, int variant, bool vertex);
// The program to draw a format with (binds a built-in one, uploads uniforms, enables
// attributes); null: nothing is drawn.
const ShaderProgram* Shader_SelectForFormat(int format);
// Light bucket and slot count of n lights.
int Shader_LightBucket(int n);
// The last selection (family and variant, -1 for a game shader or none).
void Shader_LastSelection(int* family, int* variant);
void Shader_UploadFog(const ShaderProgram* p);
void Shader_UploadLights(const ShaderProgram* p, int count);
