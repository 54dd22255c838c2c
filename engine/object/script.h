// object/script.h: scripts (CScript): the SCPT chunk reader, binding every script to its entry
// of the compiled-code table, running the global initialisation code, executing a script by
// index with arguments, lookups by index and name, and the current arguments.
#pragma once
#include "object/data_image.h"

#include <cstdint>

struct CCode;
struct CompiledCodeEntry;
struct QXObjectBase;
struct RValue;

struct CScript {
    CCode* code = nullptr;                       // bytecode execution (never in a compiled game)
    const CompiledCodeEntry* compiled = nullptr; // the script's compiled-code entry
    int32_t codeIndex = -1;                      // when code binds by index
    char* source = nullptr;                      // else a copy of the source text
    const char* name = nullptr;                  // text inside the data image
    int32_t reserved = 0;

    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Reads one SCPT entry at an absolute offset; false on bad data.
    bool LoadFromData(DataImage* image, uint32_t entryOffset);
    // Binds to the compiled-code entry (or a code object); false when nothing can be bound.
    bool Compile();
    CCode* GetCode() const { return code; }
};

// The arguments record handed to Script_Execute.
struct ScriptArguments {
    int32_t count;
    RValue* values;
};

// Reads the SCPT payload; false on corrupt data (message on the output console).
bool Script_LoadChunk(DataImage* image, uint32_t payloadOffset);
// Sets the code indices of the global initialisation code (the GLOB chunk).
void Script_SetGlobalInitCode(const int32_t* codeIndices, int32_t count);
// Binds every script, runs the global initialisation code and, in games with script objects,
// each script's top-level code once (after the installed wait, when there is one); false on
// failure.
bool Script_Prepare();
// The wait before the scripts' top-level code runs (the debugger's wait for its client and
// breakpoints); null: none.
void Script_SetPrepareWait(void (*wait)());
// Runs script index with arguments (freed afterwards); false when there is no such script.
bool Script_Execute(int32_t index, QXObjectBase* self, QXObjectBase* other, int32_t argc, RValue* result,
                    ScriptArguments* arguments);
int32_t Script_Count();
CScript* Script_Get(int32_t index);
bool Script_Exists(int32_t index);
const char* Script_GetName(int32_t index);
// The highest index of a name, or -1.
int32_t Script_FindByName(const char* name);
CScript* Script_FindByCodeIndex(int32_t codeIndex);
// Bytecode scripts only: none in a compiled game.
CScript* Script_Find(const char* name);
// The stored source text, or an empty text.
const char* Script_GetText(CScript* script);
// Empties the table (before loading / at shut-down).
void Script_FreeAll();
void Script_ShutdownFree();
// Installs the script lookup of the builtin function table (index 100000 + n).
void Script_InstallFunctionLookup();

// The current arguments of the running script (read by argument, argument0.., argument_count).
RValue* Script_CurrentArguments();
int32_t Script_CurrentArgumentCount();
// Makes values the current arguments (the interpreter's calls; the script call sets its own).
void Script_SetCurrentArguments(RValue* values, int32_t count);
