// vm/vm_exec.h: running bytecode: the execution record VMExec, the call frame VMCallFrame that
// interpreted calls leave on the value stack, the stack blocks, the execution loop's entry
// VM_ExecuteCode, leaving a call, the interpreter's error report VM_Error, and the hand-off of
// thrown exceptions to the record that catches them.
//
// The value stack grows towards lower addresses; slots are 4, 8 or 16 bytes by operand type and
// may lie at any 4-byte boundary, so every access goes through the byte helpers of vm_stack.h.
#pragma once
#include "core/rvalue.h"
#include "vm/vm_buffer.h"

#include <cstdint>

struct CCode;
struct QXObjectBase;

// The record a call writes on the value stack, directly below the callee's arguments. Positions
// are distances below the stack top, so they stay valid when the stack block is replaced.
struct VMCallFrame {
    int32_t callerCodeOffset;
    int32_t callerArgCount;       // VM_CurrentArgCount of the caller
    int32_t callerFramePosition;  // the caller's frame, -1 when none
    QXObjectBase* callerSelf;
    QXObjectBase* callerOther;
    VMBuffer* callerBuffer;       // null only in the top-level frame
    const VMBuffer* callerDebugTable;
    const char* callerSource;
    const char* callerName;
    void* tryRecord;              // the script-object runtime's innermost try record, or null
    int32_t callerLocalsSupplied;
    QXObjectBase* callerLocals;
    int32_t callerArgsPosition;   // VM_CurrentArgs of the caller
};
static_assert(sizeof(VMCallFrame) % 16 == 0, "frames keep 16-byte slots aligned");

// One run of VM_ExecuteCode; interpreted calls made inside it run in the same record.
struct VMExec {
    VMExec* child = nullptr;   // the run started while this one was current
    VMExec* parent = nullptr;  // the run current when this one started
    uint8_t* stackBlock = nullptr;
    int32_t localsSupplied = 0;  // 1: the locals object belongs to a caller
    QXObjectBase* locals = nullptr;
    QXObjectBase* self = nullptr;
    QXObjectBase* other = nullptr;
    uint8_t* arguments = nullptr;  // argument 0 of the run
    int32_t argumentCount = 0;
    const uint8_t* code = nullptr;
    uint8_t* frame = nullptr;  // the current call's VMCallFrame (the top-level one at depth 0)
    VMBuffer* buffer = nullptr;
    const char* name = "";
    const VMBuffer* debugTable = nullptr;
    const char* source = nullptr;
    int32_t stackSize = 0;
    int32_t codeOffset = 0;
    int32_t nextHandler = 0;
    int32_t callDepth = 0;
    int32_t codeSize = 0;
    int32_t currentInstruction = 0;
    VMHandler* handlers = nullptr;
    int32_t* handlerIndex = nullptr;
    bool stopped = false;  // an error ended the run: open calls are left, no result is taken
};

// The running record (null outside the interpreter) and the arguments of the running call.
extern VMExec* VM_CurrentExec;
extern uint8_t* VM_CurrentArgs;
extern int32_t VM_CurrentArgCount;
// The trace switch (-trace, or "Trace" in options.ini): names each run and script call on the
// output console.
extern bool g_VMTrace;

// Bytes of a fresh stack, the growth step of a call, the room a call keeps free, and the most
// a stack may grow to (deeper recursion stops with an error instead of exhausting memory).
constexpr int32_t kVMStackSize = 16384;
constexpr int32_t kVMStackGrowth = 16384;
constexpr int32_t kVMStackReserve = 1024;
constexpr int32_t kVMStackLimit = 8 * 1024 * 1024;

// Runs a code object's bytecode from its entry offset to its end (see vm_exec.cpp). With a
// result, the value the code leaves becomes it. A null locals object makes one for the run;
// the arguments are copied onto the value stack and left as they are.
void VM_ExecuteCode(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals,
                    int32_t argc, const RValue* args, int32_t reserved, QXObjectBase* argumentsObject);
// Leaves the current interpreted call without a value: restores the caller, releases the
// callee's arguments; the caller's stack top before it pushed them.
uint8_t* VM_ReturnFromCall(VMExec* exec);
// Makes room for bytes more below sp, growing the stack block when it is short (frames,
// arguments and VM_CurrentArgs move with it). False, with an error report that stops the run,
// when the stack would pass its limit; *sp is updated on a move.
bool VM_EnsureStack(VMExec* exec, uint8_t** sp, int32_t bytes);
// The interpreter's runtime error: in continue mode only the code error flag; otherwise the
// formatted text as a fatal report. Either way the run stops after the current instruction.
void VM_Error(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Stops the run without a report (a fatal report made elsewhere stopped the running code).
void VM_Stop(VMExec* exec);
// With the object collector on, slot 0 of a locals object holds the call's arguments object
// (null when there is none) while the code runs.
void VM_SetLocalsArguments(QXObjectBase* locals, QXObjectBase* argumentsObject);
// Makes values the current call arguments (the interpreter's and the argument variables').
void VM_SetCurrentArgs(uint8_t* args, int32_t count);
// Points the record at a prepared buffer's code, continuing at offset.
void VM_EnterBuffer(VMExec* exec, VMBuffer* buffer, int32_t offset);
// A stack address as a distance below the stack top (-1 for null), and back.
int32_t VM_StackPosition(const VMExec* exec, const uint8_t* address);
uint8_t* VM_StackAddress(const VMExec* exec, int32_t position);
// True when bytes of values lie between sp and the current call's frame (what an instruction
// may pop); otherwise reports the instruction as reaching past its call's values and stops.
bool VM_StackHolds(VMExec* exec, const uint8_t* sp, int64_t bytes, const char* instruction);

// A thrown exception on its way to its handler: the script-object runtime's throw finds the
// handler, leaves the calls in between and raises it here; the catching record's loop resumes
// at the handler with the value pushed.
struct VMExceptionState {
    bool pending = false;
    VMExec* catcher = nullptr;        // the record whose handler takes it
    uint8_t* resumeStack = nullptr;   // stack position to resume at; null: where the throw left it
    int32_t handlerOffset = 0;        // code offset of the handler in the catcher's current code
    RValue value{};                   // the thrown value (owned while pending)
};
extern VMExceptionState g_VMException;
// Raises a thrown value (copied) for the record that catches it.
void VM_RaiseException(VMExec* catcher, uint8_t* resumeStack, int32_t handlerOffset, const RValue* value);
// Drops a pending exception (its value released).
void VM_ClearException();

// The texts of string constants: the game data's string list (installed by the data loader)
// and the debugger's evaluation strings. A lookup answers false for a number outside its list,
// else the text (null for an empty entry) and its byte length.
using VMStringLookup = bool (*)(int32_t index, const char** text, int32_t* length);
void VM_SetStringLookup(VMStringLookup lookup);
void VM_SetEvalStringLookup(VMStringLookup lookup);

// Start-up: the interpreter's entries in the code runner and the error reporter.
void VM_Init();
// Game end: nothing to free (the stack pages live as long as the process).
void VM_Shutdown();
// Stack blocks in use and free in the pool (tests).
int32_t VM_StackBlocksInUse();
