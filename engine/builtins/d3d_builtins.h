// builtins/d3d_builtins.h: the legacy 3D builtins (mode and render state, primitives, solid
// shapes, projections, world transforms, lights, flushes), the matrix and frustum builtins and
// the matrix stack, registered as the legacy or the version-2 set.
#pragma once
#include <cstdint>

struct RValue;

// Registers the whole 3D, matrix and light file for the data's version.
void Register3DBuiltins(bool version2);
// The legacy model builtins (between the world transforms and the lights).
void RegisterModelBuiltins();
// The matrix and frustum builtins (both sets) and the matrix stack (version 2).
void RegisterMatrixBuiltins();
void RegisterMatrixStackBuiltins();
// The matrix stack back to its identity base.
void MatrixStack_Reset();
// A texture argument as a texture value; false after "Illegal texture supplied." when it is
// none of -1, a texture id or a page entry the engine handed out.
bool D3D_TextureArg(const RValue* args, int pos, int64_t* out);
