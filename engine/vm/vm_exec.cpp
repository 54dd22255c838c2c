// vm/vm_exec.cpp: the execution loop, the stack blocks and their growth, leaving calls, the
// interpreter's error report and the hand-off of thrown exceptions.
#include "vm/vm_exec.h"

#include "core/bucket.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "object/script.h"
#include "vm/vm_context.h"
#include "vm/vm_debug.h"
#include "vm/vm_debug_info.h"
#include "vm/vm_handlers.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

VMExec* VM_CurrentExec = nullptr;
uint8_t* VM_CurrentArgs = nullptr;
int32_t VM_CurrentArgCount = 0;
bool g_VMTrace = false;
VMExceptionState g_VMException;

namespace {
// Stack blocks: 32768 bytes each, the lower half used as a fresh stack; pages of 1 MiB.
constexpr uint32_t kPoolBlock = 32768;
CBucket<kPoolBlock, 1048576u, false> s_stackPool;

uint8_t* StackTop(const VMExec* e) { return e->stackBlock + e->stackSize; }

VMCallFrame ReadFrame(const uint8_t* p)
{
    VMCallFrame f;
    std::memcpy(static_cast<void*>(&f), p, sizeof f);
    return f;
}

// Gives a block back to the pool, or frees one made on the heap.
void ReturnBlock(uint8_t* block)
{
    if (!s_stackPool.Free(block))
        MemFree(block);
}

// The marker name of the last source position reported (freed by the next report).
char* s_markerName = nullptr;

// The error reporter's view of interpreted code: the running name, line and line text.
bool SourcePosition(ErrorSourcePosition* out)
{
    const VMExec* e = VM_CurrentExec;
    if (!e)
        return false;
    MemFree(s_markerName);
    s_markerName = nullptr;
    const VMDebugEntry* entry = VM_FindDebugLocation(e->debugTable, e->currentInstruction);
    out->line = VM_GetSourceLineNumber(entry, e->source, &s_markerName);
    out->scriptName = s_markerName ? s_markerName : e->name;
    out->lineText = VM_GetSourceLineText(entry, e->source);
    return true;
}

// The interpreter's entry in the code runner: one run inside a profiler mark.
void RunCodeObject(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue* args)
{
    const bool profiled = VM_ProfilerRunning();
    if (profiled)
        VM_ProfilerBegin(1, code->index);
    VM_ExecuteCode(code, self, other, result, nullptr, argc, args, 0, nullptr);
    if (profiled)
        VM_ProfilerEnd();
}

// Moves a pending exception's value onto the catching record's stack and continues at its
// handler; false when the handler does not lie at an instruction of the running code where
// the stack check found exactly the thrown value (what lies beneath it is never read).
bool ResumeAtHandler(VMExec* e, uint8_t** sp)
{
    VMExceptionState& x = g_VMException;
    uint8_t* resume = x.resumeStack ? x.resumeStack : *sp;
    x.pending = false;
    RValue value = x.value;
    x.value = RValue{{0.0}, 0, VALUE_UNDEFINED};
    if (resume - 16 < e->stackBlock || resume > e->frame || !VM_IsInstructionStart(e->buffer, x.handlerOffset) ||
        !VM_IsResumePoint(e->buffer, x.handlerOffset)) {
        rvalue_set_undefined(&value);
        VM_Error(e, "Exception handler at offset %d of %s cannot be resumed", x.handlerOffset, e->name);
        return false;
    }
    *sp = resume - 16;
    VMS_SetValue(*sp, &value);
    e->codeOffset = x.handlerOffset;
    e->nextHandler = e->handlerIndex[x.handlerOffset / 4];
    return true;
}

// One instruction of the debug loop: the word read afresh (armed break words take effect), the
// step break word in its place when a stop is due, the plain handler table; the prepared
// position kept in step so the fast loop can take over again.
uint8_t* DebugStep(VMExec* e, uint8_t* sp, int32_t at)
{
    uint32_t word = VMS_Word(e->code + at);
    if (VM_DebugStopDue(e, at))
        word = kVMStepBreakWord;
    e->codeOffset = at + VM_InstructionSize(word);
    VM_CurrentExec = e;
    sp = g_VMOpcodes[VM_Opcode(word)].handler(word, sp, e->code + at + 4, e);
    VM_CurrentExec = e;
    if (e->handlerIndex && e->codeOffset >= 0 && e->codeOffset <= e->codeSize)
        e->nextHandler = e->handlerIndex[e->codeOffset / 4];
    return sp;
}

// Runs the record from its code offset until its top-level code ends; the stack pointer left.
uint8_t* RunLoop(VMExec* e)
{
    uint8_t* sp = e->frame;
    VM_CurrentExec = e;
    for (;;) {
        while (e->codeOffset < e->codeSize) {
            if (sp - e->stackBlock < kVMStackReserve && !VM_EnsureStack(e, &sp, kVMStackReserve))
                break;
            const int32_t at = e->codeOffset;
            e->currentInstruction = at;
            if (g_VMDebugLoop) {
                sp = DebugStep(e, sp, at);
            } else {
                const uint32_t word = VMS_Word(e->code + at);
                e->codeOffset = at + VM_InstructionSize(word);
                const VMHandler handler = e->handlers[e->nextHandler++];
                sp = handler(word, sp, e->code + at + 4, e);
            }
            if (g_VMException.pending) {
                if (g_VMException.catcher != e) {
                    e->stopped = true;  // an outer run catches it: this one ends here
                    break;
                }
                if (!ResumeAtHandler(e, &sp))
                    break;
            }
        }
        if (e->stopped) {
            while (e->callDepth > 0)
                sp = VM_ReturnFromCall(e);
            return sp;
        }
        if (e->callDepth == 0)
            return sp;
        // A called script ran off its end: it yields the number 0 in place of its arguments.
        sp = VM_ReturnFromCall(e) - 16;
        VMS_SetNumber(sp, 0.0);
    }
}
}  // namespace

// Points the record at a buffer's prepared code.
void VM_EnterBuffer(VMExec* e, VMBuffer* b, int32_t offset)
{
    e->buffer = b;
    e->code = b->code;
    e->codeSize = b->size;
    e->handlers = b->handlers;
    e->handlerIndex = b->handlerIndex;
    e->codeOffset = offset;
    e->nextHandler = b->handlerIndex ? b->handlerIndex[offset / 4] : 0;
}

// Distance below the stack top.
int32_t VM_StackPosition(const VMExec* e, const uint8_t* p) { return p ? int32_t(StackTop(e) - p) : -1; }

// Address of a distance below the stack top.
uint8_t* VM_StackAddress(const VMExec* e, int32_t position)
{
    return position < 0 ? nullptr : e->stackBlock + e->stackSize - position;
}

// The values of the current call lie between the stack pointer and its frame.
bool VM_StackHolds(VMExec* e, const uint8_t* sp, int64_t bytes, const char* instruction)
{
    if (bytes >= 0 && bytes <= e->frame - sp)
        return true;
    VM_Error(e, "%s :: Execution Error - the instruction reaches past its call's values", instruction);
    return false;
}

// Slot 0 of the locals becomes an object value (flags 5) of the arguments object, the locals
// announced to the context stack meanwhile.
void VM_SetLocalsArguments(QXObjectBase* locals, QXObjectBase* argumentsObject)
{
    if (!g_ObjectSettings.collectorSwitch || !locals)
        return;
    VM_ContextPush(locals);
    RValue* slot0 = locals->FindSlot(0);
    if (rvalue_holds_ref(slot0))
        rvalue_free(slot0);
    slot0->pObj = argumentsObject;
    slot0->flags = 5;
    slot0->kind = VALUE_OBJECT;
    if (argumentsObject)
        rvalue_note_object(argumentsObject);
    VM_ContextPop();
}

// Makes values the current call arguments, for the interpreter and the argument variables.
void VM_SetCurrentArgs(uint8_t* args, int32_t count)
{
    VM_CurrentArgs = args;
    VM_CurrentArgCount = count;
    Script_SetCurrentArguments(reinterpret_cast<RValue*>(args), count);
}

// One run: a stack block, the arguments and the top-level frame on it, the locals, the loop.
void VM_ExecuteCode(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals,
                    int32_t argc, const RValue* args, int32_t, QXObjectBase* argumentsObject)
{
    VMBuffer* buffer = code ? static_cast<VMBuffer*>(code->vmBuffer) : nullptr;
    if (!buffer)
        return;
    if (g_VMTrace)
        g_OutputConsole->Output("script = %s\n", code->name);
    if (const char* refusal = VM_PrepareCode(buffer, code->name)) {
        Error_Formatted("%s", refusal);
        return;
    }
    if (!VM_IsInstructionStart(buffer, code->entryOffset)) {
        Error_Formatted("Entry offset %d of %s is not an instruction", code->entryOffset, code->name);
        return;
    }
    if (argc < 0 || !args)
        argc = 0;

    VMExec exec;
    // A fresh stack is the lower half of a pool block; arguments beyond it get a heap block.
    const int64_t needed = 16 + int64_t(argc) * 16 + int64_t(sizeof(VMCallFrame)) + kVMStackReserve;
    if (needed <= kVMStackSize) {
        exec.stackBlock = static_cast<uint8_t*>(s_stackPool.Alloc());
        exec.stackSize = kVMStackSize;
    } else if (needed <= kVMStackLimit) {
        exec.stackSize = int32_t((needed + kVMStackGrowth - 1) / kVMStackGrowth * kVMStackGrowth);
        exec.stackBlock = static_cast<uint8_t*>(MEM_CALLOC(size_t(exec.stackSize)));
    } else {
        Error_Formatted("Too many arguments (%d) for %s", argc, code->name);
        return;
    }
    // Counted copies of the arguments, released at the end: the code may store into them.
    uint8_t* argStart = StackTop(&exec) - 16 - 16 * argc;
    for (int32_t k = 0; k < argc; k++)
        VMS_SetCopy(argStart + 16 * k, &args[k]);
    uint8_t* const savedArgs = VM_CurrentArgs;
    const int32_t savedArgCount = VM_CurrentArgCount;
    RValue* const savedScriptArgs = Script_CurrentArguments();
    const int32_t savedScriptArgCount = Script_CurrentArgumentCount();
    VM_SetCurrentArgs(argStart, argc);
    VMCallFrame top{};
    top.callerFramePosition = -1;
    exec.frame = argStart - sizeof(VMCallFrame);
    std::memcpy(exec.frame, static_cast<const void*>(&top), sizeof top);

    exec.self = self;
    exec.other = other;
    exec.arguments = argStart;
    exec.argumentCount = argc;
    exec.name = code->name ? code->name : "";
    exec.debugTable = static_cast<const VMBuffer*>(code->debugTable);
    exec.source = code->source;
    VM_EnterBuffer(&exec, buffer, code->entryOffset);
    exec.parent = VM_CurrentExec;
    if (exec.parent)
        exec.parent->child = &exec;
    VM_CurrentExec = &exec;

    if (locals) {
        exec.locals = locals;
        exec.localsSupplied = 1;
    } else {
        exec.locals = CreateLocalsObject(uint32_t(std::max({g_ObjectSettings.localVarCount, code->localCount, 0})));
    }
    VM_SetLocalsArguments(exec.locals, argumentsObject);

    uint8_t* sp = RunLoop(&exec);
    if (void* tryRecords = ReadFrame(exec.frame).tryRecord)
        VMScript_ReleaseTryRecord(tryRecords);  // records the top-level code left hooked

    // Only code whose every end leaves a whole value on top has one to hand over.
    if (result && !exec.stopped && buffer->endsClean && exec.frame - sp >= 16) {
        RValue value = VMS_Value(sp);
        rvalue_free(result);
        rvalue_adopt(result, &value);
    }
    for (int32_t k = 0; k < exec.argumentCount; k++)
        VMS_Release(exec.arguments + 16 * k);
    ReturnBlock(exec.stackBlock);
    if (!exec.localsSupplied && exec.locals)
        QXObjectBase::Dispose(exec.locals);
    if (exec.parent)
        exec.parent->child = nullptr;
    VM_CurrentExec = exec.parent;
    VM_CurrentArgs = savedArgs;
    VM_CurrentArgCount = savedArgCount;
    Script_SetCurrentArguments(savedScriptArgs, savedScriptArgCount);
}

// Restores the caller from the frame and releases the callee's arguments.
uint8_t* VM_ReturnFromCall(VMExec* e)
{
    if (VM_ProfilerRunning())
        VM_ProfilerEnd();
    e->callDepth--;
    const VMCallFrame f = ReadFrame(e->frame);
    uint8_t* above = e->frame + sizeof(VMCallFrame);
    if (!f.callerBuffer)
        return above;
    const int32_t calleeArgCount = VM_CurrentArgCount;
    e->self = f.callerSelf;
    e->other = f.callerOther;
    e->debugTable = f.callerDebugTable;
    e->source = f.callerSource;
    e->name = f.callerName;
    e->frame = VM_StackAddress(e, f.callerFramePosition);
    VM_EnterBuffer(e, f.callerBuffer, f.callerCodeOffset);
    if (!e->localsSupplied && e->locals)
        QXObjectBase::Dispose(e->locals);
    e->locals = f.callerLocals;
    e->localsSupplied = f.callerLocalsSupplied;
    if (f.tryRecord)
        VMScript_ReleaseTryRecord(f.tryRecord);
    for (int32_t k = 0; k < calleeArgCount; k++)
        VMS_Release(above + 16 * k);
    VM_SetCurrentArgs(VM_StackAddress(e, f.callerArgsPosition), f.callerArgCount);
    return above + 16 * calleeArgCount;
}

// Grows the block by whole steps until bytes fit below sp; everything that points into the
// stack moves with it.
bool VM_EnsureStack(VMExec* e, uint8_t** sp, int32_t bytes)
{
    const int64_t free = *sp - e->stackBlock;
    if (free >= bytes)
        return true;
    // Whole growth steps, at least the size in use (deep recursion then copies the stack a
    // logarithmic number of times, not once per step).
    const int64_t needed = (bytes - free + kVMStackGrowth - 1) / kVMStackGrowth * kVMStackGrowth;
    int64_t added = needed < e->stackSize ? e->stackSize : needed;
    if (e->stackSize + added > kVMStackLimit)
        added = needed;
    if (e->stackSize + added > kVMStackLimit) {
        VM_Error(e, "Stack overflow in %s: interpreted calls need more than %d bytes of stack", e->name, kVMStackLimit);
        return false;
    }
    const int32_t size = int32_t(e->stackSize + added);
    uint8_t* block = static_cast<uint8_t*>(MEM_CALLOC(size_t(size)));
    uint8_t* old = e->stackBlock;
    std::memcpy(block + added, old, size_t(e->stackSize));
    const ptrdiff_t delta = (block + added) - old;
    const auto moved = [&](uint8_t* p) { return p >= old && p <= old + e->stackSize ? p + delta : p; };
    e->frame = moved(e->frame);
    e->arguments = moved(e->arguments);
    *sp = moved(*sp);
    if (g_VMException.pending && g_VMException.catcher == e)
        g_VMException.resumeStack = moved(g_VMException.resumeStack);
    VM_SetCurrentArgs(moved(VM_CurrentArgs), VM_CurrentArgCount);
    e->stackBlock = block;
    e->stackSize = size;
    ReturnBlock(old);
    return true;
}

// Formats the text and reports it through the engine's formatted error (fatal unless errors
// are continued), then stops the run.
void VM_Error(VMExec* exec, const char* format, ...)
{
    char text[1025];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format ? format : "", ap);
    va_end(ap);
    Error_SetCodeErrorFlag(true);
    Error_Formatted("%s", text);
    VM_Stop(exec);
}

// Ends the run after the current instruction.
void VM_Stop(VMExec* exec)
{
    if (!exec)
        return;
    exec->stopped = true;
    exec->codeOffset = exec->codeSize;
}

// Keeps a counted copy of the thrown value for the catching record.
void VM_RaiseException(VMExec* catcher, uint8_t* resumeStack, int32_t handlerOffset, const RValue* value)
{
    VM_ClearException();
    g_VMException.pending = true;
    g_VMException.catcher = catcher;
    g_VMException.resumeStack = resumeStack;
    g_VMException.handlerOffset = handlerOffset;
    rvalue_init_copy(&g_VMException.value, value);
}

// Drops a pending exception.
void VM_ClearException()
{
    g_VMException.pending = false;
    g_VMException.catcher = nullptr;
    g_VMException.resumeStack = nullptr;
    rvalue_set_undefined(&g_VMException.value);
}

// Installs the interpreter in the code runner and its source positions in the error reporter.
void VM_Init()
{
    g_VMException.value = RValue{{0.0}, 0, VALUE_UNDEFINED};
    Breakpoint_ClearAll();
    Code_SetInterpreter(RunCodeObject);
    Error_SetSourcePositionHook(SourcePosition);
    VMScript_InstallHooks();
}

// Nothing to free: pages live as long as the process.
void VM_Shutdown() {}

// Pool blocks in use.
int32_t VM_StackBlocksInUse() { return s_stackPool.BlocksInUse(); }
