// object/code.h: code objects (CCode), the game's compiled-code table they bind to, the code
// table rooms use, ExecuteCode and the script call-stack frames of running code.
#pragma once
#include "core/error.h"
#include "core/stack_trace.h"

#include <cstdint>

struct RValue;
struct QXObjectBase;

// A compiled event, moment or creation-code function.
using CompiledCodeFn = void (*)(QXObjectBase* self, QXObjectBase* other);
// A compiled script: (self, other, result, argument count, argument pointers) -> result.
using CompiledScriptFn = RValue* (*)(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                     RValue** args);

// One record of the game's compiled-code table; entry i serves code entry i of the data file.
// Events, moments and creation code fill code; scripts fill script.
struct CompiledCodeEntry {
    const char* name;
    CompiledCodeFn code;
    CompiledScriptFn script;
};

// The interpreter's buffers of a code object (its bytecode and its debug table) derive from
// this; the code object owns them and deletes them with itself.
struct CodeBuffer {
    CodeBuffer() = default;
    virtual ~CodeBuffer() = default;
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;
};

// Code flags of a code entry (the top three bits of its argument word).
enum : int32_t {
    CODE_FLAG_ARGUMENTS_OBJECT = 1,  // each call builds an arguments object
    CODE_FLAG_KEEPS_LOCALS = 2,      // its locals object outlives the call
    CODE_FLAG_NO_LOCALS = 4,         // it runs without a locals object of its own
};

struct CCode {
    int32_t kind = 1;
    int32_t index = -1;
    const CompiledCodeEntry* compiled = nullptr;
    const char* name = "";
    const char* source = "";
    // Bytecode for the interpreter, when the entry has no compiled function (owned; null when
    // none), and its debug table (owned; null when none).
    CodeBuffer* vmBuffer = nullptr;
    CodeBuffer* debugTable = nullptr;
    int32_t entryOffset = 0;    // code offset at which execution starts
    int32_t localCount = 0;     // slots of its locals object
    int32_t argumentCount = 0;  // declared arguments
    int32_t codeFlags = 0;      // CODE_FLAG_*
    CCode* next = nullptr;  // the list of live code objects
    CCode* prev = nullptr;

    CCode() = default;
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;
};

// Installs the game's compiled-code table (count entries; the table must outlive its use).
void Code_SetCompiledTable(const CompiledCodeEntry* table, int32_t count);
const CompiledCodeEntry* Code_CompiledEntry(int32_t index);
int32_t Code_CompiledCount();
// Binds a new code object to code entry index (the entry, its name, kind 1, linked in).
void Code_InitCode(CCode* code, int32_t index, int32_t unused);
// A new code object for code entry index.
CCode* Code_New(int32_t index);
// Number of live code objects with an index of 0 or more.
int32_t Code_LiveCount();
// Visits every live code object with an index of 0 or more.
void Code_ForEach(void (*visit)(const CCode* code, void* user), void* user);
// Appends a code object for index (a null entry for -1) to the code table; its position.
int32_t Code_Add(int32_t index, int32_t unused);
// The code object at a position of the code table, or null.
CCode* Code_GetByIndex(int32_t position);
// Frees the code table and its code objects.
void Code_FreeTable();
// Sets the number of data-file code entries (the code table's first allocation).
void Code_SetEntryCount(int32_t count);
// The running code object (read through Code_Current).
extern const CCode* g_CurrentCode;

// Running one code object on many instances in a row (a dispatch pass) takes its bookkeeping
// once: Code_Enter makes it the running code with its stack frame and code level, Code_RunEntered
// runs it on one instance, Code_Leave undoes Code_Enter. ExecuteCode is the three in turn.
struct HeldCode {
    const CCode* saved;
    CompiledCodeFn fn;
    StackFrame frame;
    bool outermost;  // entered with no other code running
};
// Enters the code; false (nothing entered) when it has no compiled function.
inline bool Code_Enter(HeldCode* run, CCode* code)
{
    if (!code || !code->compiled || !code->compiled->code)
        return false;
    run->fn = code->compiled->code;
    run->saved = g_CurrentCode;
    g_CurrentCode = code;
    StackTrace_Push(&run->frame, code->name, -1);
    run->outermost = Error_CodeEnter();
    return true;
}
// Runs the entered code where no fatal report has stopped the code around it: clears the code
// error flag and calls it with the frame's line cleared; a stop made in it ends with it.
inline void Code_RunEnteredUnstopped(HeldCode* run, QXObjectBase* self, QXObjectBase* other)
{
    Error_SetCodeErrorFlag(false);
    run->frame.line = -1;
    run->fn(self, other);
    Error_CodeReturned(run->outermost);
}
// Runs the entered code: clears the code error flag, then, unless it is nested in code that a
// fatal report stopped, calls it as Code_RunEnteredUnstopped does.
inline void Code_RunEntered(HeldCode* run, QXObjectBase* self, QXObjectBase* other)
{
    if (Error_GetCodeStopped())
        Error_SetCodeErrorFlag(false);
    else
        Code_RunEnteredUnstopped(run, self, other);
}
// Leaves the code entered by Code_Enter.
inline void Code_Leave(HeldCode* run)
{
    Error_CodeLeave();
    StackTrace_Pop(&run->frame);
    g_CurrentCode = run->saved;
}

// Fills a new code object's bytecode (its buffer, counts and flags) from the loaded game data
// when its entry has no compiled function; the data loader installs it (null: none).
void Code_SetBytecodeSource(void (*source)(CCode* code));
// The interpreter's entry: runs a code object's bytecode with self, other, the result (or null)
// and argc arguments (copied onto its stack, left as they are); installed by the interpreter.
using CodeInterpreterFn = void (*)(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result,
                                   int32_t argc, RValue* args);
void Code_SetInterpreter(CodeInterpreterFn run);
// True when the code object has bytecode for the interpreter and no compiled function.
bool Code_HasBytecode(const CCode* code);
// Runs a code object's bytecode with the running-code bookkeeping of compiled code (running code,
// stack frame, code level; nothing inside stopped code); the code error flag is cleared first.
void Code_ExecuteBytecode(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                          RValue* args);

// Runs a code object: the code error flag cleared, then for compiled code not nested in stopped
// code one indirect call with the running code and its stack frame set around it; code without a
// compiled function runs its bytecode, when it has any, in the interpreter; always true.
inline bool ExecuteCode(QXObjectBase* self, QXObjectBase* other, CCode* code, RValue* result, bool)
{
    HeldCode run;
    if (!Code_Enter(&run, code)) {
        if (code && code->vmBuffer)
            Code_ExecuteBytecode(code, self, other, result, 0, nullptr);
        else
            Error_SetCodeErrorFlag(false);
        return true;
    }
    Code_RunEntered(&run, self, other);
    Code_Leave(&run);
    return true;
}
bool ExecuteCodeWrapper(QXObjectBase* self, QXObjectBase* other, CCode* code, RValue* result, bool argumentFlag);
// The code object running now (null outside code).
const CCode* Code_Current();
// Start and shut-down hooks (nothing to do).
void Code_StartHook();
void CodeMain_Finish();
// A plain object base for a call's locals ("Locals", no slot array).
QXObjectBase* CreateLocalsObject(uint32_t slotCount);
