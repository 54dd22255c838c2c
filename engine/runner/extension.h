// runner/extension.h: extension packages: named bundles of native library files, each declaring
// functions, constants and optional start and end functions. The EXTN chunk reader, preparing
// the packages (every declared function defined as an external library function), running the
// start functions at every game start and the end functions at every game end, the lookups by
// name and number that the builtin table's find_function and function_argc use, and the calls
// by number (function index 500000 + n).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameChunk;
struct ImageReader;
struct QXObjectBase;
struct RValue;

// Argument and result types of an extension function.
enum : int32_t { kExtensionText = 1, kExtensionReal = 2 };
// The calling convention number that means cdecl (any other is stdcall; one on this platform).
constexpr int32_t kExtensionCdecl = 12;
// Function numbers are below this (a larger one in the chunk refuses it).
constexpr int32_t kExtensionMaxId = 65536;
// How an extension function number is called: no function has it, or a native library
// function. (The engine implements no extension of its own, so no other kind is ever set.)
enum : int32_t {
    kExtensionCallNone = -1,
    kExtensionCallLibrary = 0,
};

struct CExtensionConstant {
    std::string name;
    std::string value;
};

struct CExtensionFunction {
    std::string name;          // the name the game calls it by
    std::string externalName;  // the symbol in the library
    int32_t kind = 0;          // kExtensionCdecl, else stdcall
    int32_t id = 0;            // unique across the packages; negative ones are never defined
    int32_t argc = -1;
    int32_t argTypes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};  // beyond 16 not kept
    int32_t returnType = kExtensionReal;
    int32_t package = -1;      // index of the owning package, set when the packages are prepared
};

struct CExtensionFile {
    std::string fileName;  // the library file
    int32_t kind = 0;      // kept, not consulted
    std::string initName;  // run at every game start (empty: none)
    std::string finalName; // run at every game end (empty: none)
    std::vector<CExtensionFunction> functions;
    std::vector<CExtensionConstant> constants;
};

struct CExtensionPackage {
    std::string second;  // kept, not used
    std::string name;
    std::string third;   // kept, not used
    std::vector<CExtensionFile> files;
};

// The packages in chunk order; an empty slot takes no part in anything.
extern std::vector<std::optional<CExtensionPackage>> g_ExtensionPackages;

// The EXTN chunk reader: replaces the package list. A chunk whose offsets lie outside the file,
// whose counts do not fit the chunk or whose function numbers reach kExtensionMaxId is
// refused with a message (false), leaving no package.
bool Extension_Load(ImageReader& image, const GameChunk& chunk);
// Prepares the packages: a package named "TavoGames" is dropped; every other one's constants
// are made game constants (value 0) and its functions defined from their libraries. Builds the
// tables by function number and installs the lookups. Always true.
bool Extension_Prepare();
// Runs every file's start function (a game script of that name, else the package's function
// of that name) on a temporary instance; false, after a fatal report, when one is missing or a
// script fails.
bool Extension_CallInitFunctions();
// The same with the end functions.
bool Extension_CallFinalFunctions();
// Calls extension function id into result: false (result untouched) when id names no function.
bool Extension_CallFunction(int32_t id, int32_t argc, RValue* args, RValue* result);
// Extension_CallFunction of function index - 500000 (the compiled game's calls).
bool Extension_CallByFunctionIndex(int32_t index, int32_t argc, RValue* args, RValue* result);
// The number of the first function of that name (packages, files, functions in order), -1 when none.
int32_t Extension_FindFunction(const char* name);
// The argument count of function id: -1 when its count is unknown, -100 when no function has it.
int32_t Extension_GetFunctionArgc(int32_t id);
// The number of entries of the tables by function number (highest number + 1; 0 before Prepare).
int32_t Extension_TableSize();
// Sets how function id is called (tests; a kind other than kExtensionCallLibrary calls nothing).
void Extension_SetCallKind(int32_t id, int32_t kind);
// The call entry with the shape of the builtin dispatcher, for function indices from 500000:
// each argument is copied for the call and freed after it; a library function is called, any
// other kind leaves the result as it was. An index outside 500000 .. 500000 + Extension_TableSize() - 1 is reported
// and calls nothing. Returns result.
RValue* Call_ExtensionFunction(QXObjectBase* self, QXObjectBase* other, RValue* result, int argc, int32_t index,
                               RValue** args);
// Forgets the packages and tables and uninstalls the lookups (shut-down).
void Extension_Free();
