// runner/external_functions.h: functions of native libraries that scripts and extension packages
// define and call: the table of definitions (an id is a position in it, kept for the whole run),
// loading a library from the one library folder beside the executable, calling a function with
// up to 16 number or text arguments, and closing a library.
#pragma once
#include <cstdint>
#include <string>

struct RValue;

constexpr int32_t kExternalMaxArgs = 16;

// The folder native libraries are loaded from, with a trailing '/': "lib/" beside the
// executable. Nothing is ever loaded from the save area, the current folder or the game
// file's folder.
const std::string& ExternalLibrary_Folder();
// Replaces the library folder (tests); null or empty restores the one beside the executable.
void ExternalLibrary_SetFolder(const char* folder);
// Opens a library by the name a script or package gives: the name, with "x.dll" and
// "x.dylib" read as "x.so", then "<base>.so" and "lib<base>.so" (names without a dot are
// tried as they are). A library already held for the same real path is shared. The handle
// with the real path in *path, or null (each failed try reported on the output console).
void* ExternalLibrary_Open(const char* name, std::string* path);

// Defines a function: library file name, symbol, call kind (0 cdecl, 1 stdcall; one convention
// on this platform), argument count 0..16 with a text flag per argument, whether it returns a
// text. The new id, or -1 when the library or symbol cannot be found, the library name has a
// folder part or "..", the arguments are bad, or external calls are off (-ext). A symbol named
// exactly "RegisterCallbacks" is called at once with four engine entry points (posting an
// asynchronous event, making a ds_map, adding a number and a text to one).
int32_t ExternalFunction_Define(const char* library, const char* symbol, int32_t callKind, int32_t argc,
                                const bool* textArgs, bool textResult);
// Calls function id with argc arguments into result: number 0 for an unknown id, a count that
// differs from the definition, a freed library or when external calls are switched off.
void ExternalFunction_Call(int32_t id, int32_t argc, const RValue* args, RValue* result);
// Closes a library: every function defined from it (by the name given or its real path) loses
// its handle and then answers 0. The library is closed once.
void ExternalFunction_Free(const char* library);
// The number of defined functions (ids are 0 .. count - 1).
int32_t ExternalFunction_Count();
// Forgets every definition and closes the libraries (shut-down and tests).
void ExternalFunction_Reset();
