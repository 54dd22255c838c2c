// runner/external_functions.h: functions of native libraries that scripts define and call: the
// table of definitions (an id is a position in it, kept for the whole run), loading a library
// from the packaged folder by plain file name, calling a function with up to 16 number or text
// arguments, and closing a library.
#pragma once
#include <cstdint>

struct RValue;

constexpr int32_t kExternalMaxArgs = 16;

// Defines a function: library file name, symbol, call kind (0 cdecl, 1 stdcall; one convention
// on this platform), argument count 0..16 with a text flag per argument, whether it returns a
// text. The new id, or -1 when the library or symbol cannot be found or the arguments are bad.
int32_t ExternalFunction_Define(const char* library, const char* symbol, int32_t callKind, int32_t argc,
                                const bool* textArgs, bool textResult);
// Calls function id with argc arguments into result: number 0 for an unknown id, a count that
// differs from the definition, a freed library or when external calls are switched off.
void ExternalFunction_Call(int32_t id, int32_t argc, const RValue* args, RValue* result);
// Closes a library: every function defined from it (by the name given or its path) loses its
// handle and then answers 0.
void ExternalFunction_Free(const char* library);
// Forgets every definition and closes the libraries (shut-down and tests).
void ExternalFunction_Reset();
