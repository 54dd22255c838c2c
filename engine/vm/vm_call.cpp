// vm/vm_call.cpp: DoCall and its prepared forms: scripts inside the running record, builtins,
// extension functions and callable values; Script_CallByIndex for compiled code.
#include "vm/vm_call.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/stack_trace.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/object_base.h"
#include "object/script.h"
#include "object/variable_names.h"
#include "vm/vm_context.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kMaxFunctionLength = 65535;  // the most arguments a call can pass

// Aligned copies of argc stack values (argument 0 first), padded with undefined to slots.
struct ArgCopy {
    RValue local[16];
    RValue* values;
    int32_t slots;
    // Bitwise copies (shared payloads) or, with counted, copies holding their own references.
    ArgCopy(const uint8_t* stack, int32_t argc, int32_t wanted, bool counted)
        : slots(std::max(argc, wanted))
    {
        values = slots <= 16 ? local : static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(slots)));
        for (int32_t k = 0; k < argc; k++) {
            values[k] = VMS_Value(stack + 16 * k);
            if (counted)
                rvalue_init_copy(&values[k], &values[k]);
        }
        for (int32_t k = argc; k < slots; k++)
            values[k] = RValue{{0.0}, 0, VALUE_UNDEFINED};
    }
    ~ArgCopy()
    {
        if (values != local)
            MemFree(values);
    }
    ArgCopy(const ArgCopy&) = delete;
    ArgCopy& operator=(const ArgCopy&) = delete;
};

// Releases argc argument slots.
void ReleaseArgs(uint8_t* args, int32_t argc)
{
    for (int32_t k = 0; k < argc; k++)
        VMS_Release(args + 16 * k);
}

// Releases the arguments and leaves the result in the deepest argument's slot (pushed when
// there are none); the new stack pointer.
uint8_t* Replace(uint8_t* args, int32_t argc, RValue* result)
{
    ReleaseArgs(args, argc);
    uint8_t* slot = args + 16 * argc - 16;
    VMS_SetValue(slot, result);
    return slot;
}

// After a call that returned at once: the running record is current again; with a thrown
// exception pending the result is dropped and the stack left to the handler, else the result
// replaces the arguments; a fatal report made meanwhile stops the run.
uint8_t* Finish(VMExec* e, uint8_t* args, int32_t argc, RValue* result)
{
    VM_CurrentExec = e;
    if (g_VMException.pending) {
        rvalue_free(result);
        return args;
    }
    args = Replace(args, argc, result);
    if (Error_GetCodeStopped())
        VM_Stop(e);
    return args;
}

// A builtin call: the arguments from sp, the result in their place.
uint8_t* CallBuiltin(VMExec* e, uint8_t* sp, int32_t index, int32_t argc, bool contextEntry)
{
    const BuiltinRecord* record = builtin_record(index);
    if (!record || !record->function) {
        VM_Error(e, "DoCall :: builtin index %d is outside the builtin table", index);
        return sp;
    }
    if (!VM_StackHolds(e, sp, 16 * int64_t(argc), "DoCall"))
        return sp;
    const bool profiled = VM_ProfilerRunning();
    if (profiled)
        VM_ProfilerBegin(0, index);
    const BuiltinRecord* saved = CurrentBuiltin;
    CurrentBuiltin = record;
    StackFrame frame;
    StackTrace_Push(&frame, record->name, -1);
    if (contextEntry)
        VM_ContextPush(nullptr);
    RValue result{{0.0}, 0, VALUE_NUMBER};
    {
        // A builtin reads its declared arguments: missing ones are undefined, never stack bytes.
        ArgCopy args(sp, argc, record->argc, false);
        const size_t scratch = arg_scratch_mark();
        if (!Error_GetCodeStopped())
            record->function(&result, e->self, e->other, argc, args.values);
        arg_scratch_release(scratch);
    }
    if (contextEntry)
        VM_ContextPop();
    CurrentBuiltin = saved;
    if (profiled)
        VM_ProfilerEnd();
    StackTrace_Pop(&frame);
    return Finish(e, sp, argc, &result);
}

// Runs a script's compiled function at once with self, counted copies of the arguments and a
// result starting as the number 0; the result replaces the arguments.
uint8_t* CallCompiledScript(VMExec* e, CScript* s, int32_t argc, uint8_t* args, QXObjectBase* self)
{
    RValue result{{0.0}, 0, VALUE_NUMBER};
    {
        ArgCopy copies(args, argc, 0, true);
        RValue* inlinePointers[16];
        RValue** pointers = argc <= 16 ? inlinePointers : static_cast<RValue**>(MEM_ALLOC(sizeof(RValue*) * size_t(argc)));
        for (int32_t k = 0; k < argc; k++)
            pointers[k] = &copies.values[k];
        if (!Error_GetCodeStopped()) {
            ScopedStackFrame frame(s->name ? s->name : "<undefined>");
            s->compiled->script(self, e->other, &result, argc, pointers);
        }
        for (int32_t k = 0; k < argc; k++)
            rvalue_destroy(&copies.values[k]);
        if (pointers != inlinePointers)
            MemFree(pointers);
    }
    return Finish(e, args, argc, &result);
}

// The script's bytecode, when it has any.
VMBuffer* ScriptBuffer(CScript* s)
{
    CCode* code = s->GetCode();
    return Code_HasBytecode(code) ? static_cast<VMBuffer*>(code->vmBuffer) : nullptr;
}

// VM_CallScript with the self the callee runs with (compiled functions take it at once; the
// interpreter's callers set it after the switch).
uint8_t* StartScript(CScript* s, int32_t argc, uint8_t* args, VMExec* e, QXObjectBase* locals,
                     QXObjectBase* argumentsObject, QXObjectBase* self)
{
    if (!s) {
        VM_Error(e, "call to non-existent script\n");
        return args;
    }
    VMBuffer* buffer = ScriptBuffer(s);
    if (!buffer) {
        if (locals)
            QXObjectBase::Dispose(locals);
        if (s->compiled && s->compiled->script)
            return CallCompiledScript(e, s, argc, args, self);
        RValue zero{{0.0}, 0, VALUE_NUMBER};
        return Replace(args, argc, &zero);
    }
    CCode* code = s->GetCode();
    if (g_VMTrace)
        g_OutputConsole->Output("script call = %s\n", s->name ? s->name : "");
    const char* refusal = VM_PrepareCode(buffer, code->name);
    if (!refusal && !VM_IsInstructionStart(buffer, code->entryOffset))
        refusal = "the script's entry offset is not an instruction";
    if (refusal || !VM_EnsureStack(e, &args, int32_t(sizeof(VMCallFrame)) + kVMStackReserve)) {
        if (locals)
            QXObjectBase::Dispose(locals);
        if (refusal)
            VM_Error(e, "%s", refusal);
        return args;
    }
    VMCallFrame f{};
    f.callerCodeOffset = e->codeOffset;
    f.callerArgCount = VM_CurrentArgCount;
    f.callerFramePosition = VM_StackPosition(e, e->frame);
    f.callerSelf = e->self;
    f.callerOther = e->other;
    f.callerBuffer = e->buffer;
    f.callerDebugTable = e->debugTable;
    f.callerSource = e->source;
    f.callerName = e->name;
    f.tryRecord = nullptr;
    f.callerLocalsSupplied = e->localsSupplied;
    f.callerLocals = e->locals;
    f.callerArgsPosition = VM_StackPosition(e, VM_CurrentArgs);
    uint8_t* frame = args - sizeof(VMCallFrame);
    std::memcpy(frame, static_cast<const void*>(&f), sizeof f);
    VM_SetCurrentArgs(args, argc);

    e->frame = frame;
    e->self = self;
    e->name = code->name ? code->name : "";
    e->debugTable = static_cast<const VMBuffer*>(code->debugTable);
    e->source = code->source;
    VM_EnterBuffer(e, buffer, code->entryOffset);
    if (code->codeFlags & CODE_FLAG_NO_LOCALS) {
        if (locals)
            QXObjectBase::Dispose(locals);
        e->locals = nullptr;
        e->localsSupplied = 1;
    } else if (locals) {
        e->locals = locals;
        e->localsSupplied = 1;
        VM_SetLocalsArguments(locals, argumentsObject);
    } else {
        e->locals = CreateLocalsObject(uint32_t(std::max(code->localCount, 0)));
        e->localsSupplied = 0;
    }
    e->callDepth++;
    if (VM_ProfilerRunning())
        VM_ProfilerBegin(1, code->index);
    return frame;
}

// The own cell of a named property, or null.
const RValue* OwnProperty(QXObjectBase* o, const char* name)
{
    const int32_t slot = Variable_SlotOf(o, name);
    const RValue* cell = slot < 0 ? nullptr : o->PeekSlot(slot);
    return cell && rvalue_kind(cell) != VALUE_UNSET ? cell : nullptr;
}

// A property's value as a count: numbers truncated, anything else 0, pinned to 0..limit.
int32_t CountOf(const RValue* v, int32_t limit)
{
    double d = 0;
    if (v) {
        const uint32_t k = rvalue_kind(v);
        d = k == VALUE_NUMBER || k == VALUE_BOOL ? v->val
            : k == VALUE_INT32                   ? double(v->v32)
            : k == VALUE_INT64                   ? double(v->v64)
                                                 : 0.0;
    }
    if (!(d > 0))
        return 0;
    return d >= limit ? limit : int32_t(d);
}

// The bound arguments of a bound function: "[[BoundArgs]]" holds an array object whose slot 1
// holds its element storage; count from its "length".
int32_t BoundArguments(QXObjectBase* function, QXObjectBase** storage)
{
    *storage = nullptr;
    const RValue* list = OwnProperty(function, "[[BoundArgs]]");
    if (!list || rvalue_kind(list) != VALUE_OBJECT || !list->pObj)
        return 0;
    const RValue* elements = list->pObj->PeekSlot(1);
    if (elements && rvalue_kind(elements) == VALUE_OBJECT)
        *storage = elements->pObj;
    return CountOf(OwnProperty(list->pObj, "length"), kMaxFunctionLength);
}

// Calls a function object (a script or a native function) with the values below the callee.
uint8_t* CallFunction(VMExec* e, uint8_t* sp, int32_t argc, CScriptRef* f, CScript* script, TBuiltinFunction native)
{
    uint8_t* args = sp + 32;
    RValue made{{0.0}, 0, VALUE_UNDEFINED};
    QXObjectBase* self = nullptr;
    const bool bound = rvalue_kind(&f->boundSelf) == VALUE_OBJECT && f->boundSelf.pObj;
    if (bound) {
        self = f->boundSelf.pObj;
    } else {
        const RValue thisValue = VMS_Value(sp + 16);
        self = rvalue_kind(&thisValue) == VALUE_OBJECT ? thisValue.pObj : VMScript_ToObject(&thisValue, &made);
        if (!self) {
            VM_Error(e, "could not convert rvalue of kind=%d to object", int32_t(thisValue.kind));
            return sp;
        }
    }
    // The callee and this slots are done with.
    VMS_Release(sp);
    VMS_Release(sp + 16);
    if (bound) {
        QXObjectBase* storage;
        const int32_t k = BoundArguments(f, &storage);
        if (k > 0 && !VM_EnsureStack(e, &args, 16 * k)) {
            rvalue_destroy(&made);
            return args;
        }
        for (int32_t i = k - 1; i >= 0; i--) {
            const RValue* value = storage ? storage->PeekSlot(i) : nullptr;
            static const RValue kUndefined{{0.0}, 0, VALUE_UNDEFINED};
            VMS_SetCopy(args - 16 * (k - i), value && rvalue_kind(value) != VALUE_UNSET ? value : &kUndefined);
        }
        args -= 16 * k;
        argc += k;
    }
    if (!script) {
        VM_ContextPush(nullptr);
        RValue result{{0.0}, 0, VALUE_UNDEFINED};
        {
            ArgCopy copies(args, argc, 0, false);
            if (!Error_GetCodeStopped())
                native(&result, self, e->other, argc, copies.values);
        }
        VM_ContextPop();
        rvalue_destroy(&made);
        return Finish(e, args, argc, &result);
    }
    // The callee sees at least as many arguments as its "length" declares.
    const int32_t length = CountOf(OwnProperty(f, "length"), kMaxFunctionLength);
    if (length > argc) {
        const int32_t missing = length - argc;
        if (!VM_EnsureStack(e, &args, 16 * missing)) {
            rvalue_destroy(&made);
            return args;
        }
        std::memmove(args - 16 * missing, args, size_t(16) * size_t(argc));
        args -= 16 * missing;
        for (int32_t k = argc; k < length; k++)
            VMS_SetUndefined(args + 16 * k);
        argc = length;
    }
    VMBuffer* buffer = ScriptBuffer(script);
    const int32_t flags = buffer ? script->GetCode()->codeFlags : 0;
    QXObjectBase* locals = nullptr;
    if (buffer && !(flags & CODE_FLAG_NO_LOCALS)) {
        locals = CreateLocalsObject(uint32_t(std::max(g_ObjectSettings.localVarCount, 0)));
        if (rvalue_kind(&f->callee) == VALUE_OBJECT)
            locals->secondLink = f->callee.pObj;
    }
    QXObjectBase* argumentsObject = nullptr;
    if (buffer && (flags & CODE_FLAG_ARGUMENTS_OBJECT)) {
        ArgCopy copies(args, argc, 0, false);
        argumentsObject = VMScript_CreateArgumentsObject(f, argc, copies.values);
    }
    const int32_t depth = e->callDepth;
    uint8_t* result = StartScript(script, argc, args, e, locals, argumentsObject, self);
    if (e->callDepth > depth && locals && !(flags & CODE_FLAG_KEEPS_LOCALS))
        e->localsSupplied = 0;
    rvalue_destroy(&made);
    return result;
}

// Calls the value on top of the stack with the this value beneath it and the arguments below.
uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExec* e)
{
    const int32_t argc = int32_t(word & 0xFFFF);
    if (!VM_StackHolds(e, sp, 32 + 16 * int64_t(argc), "DoCall"))
        return sp;
    const RValue callee = VMS_Value(sp);
    const uint32_t kind = rvalue_kind(&callee);
    if (kind == VALUE_UNSET) {
        VMScript_ThrowReferenceError("Invalid callv target");
        return sp + 16;
    }
    if (kind == VALUE_OBJECT && callee.pObj && callee.pObj->kind == OBJKIND_SCRIPTREF) {
        CScriptRef* f = static_cast<CScriptRef*>(callee.pObj);
        CScript* script = static_cast<CScript*>(f->word0);
        TBuiltinFunction native = reinterpret_cast<TBuiltinFunction>(f->word1);
        if (script || native)
            return CallFunction(e, sp, argc, f, script, native);
        VMScript_ThrowTypeError("Invalid callv target #1");
    } else if (!g_DebugSwitches.badRefsIgnore) {
        VMScript_ThrowTypeError("Invalid callv target #2");
    }
    VMS_Release(sp);
    return sp + 16;
}

// An extension function through the caller the extension packages install.
uint8_t* CallExtension(VMExec* e, uint8_t* sp, int32_t function, int32_t argc)
{
    if (!VM_StackHolds(e, sp, 16 * int64_t(argc), "DoCall"))
        return sp;
    if (!g_FunctionLookupHooks.call_extension) {
        VM_Error(e, "DoCall :: extension function %d is not available", function);
        return sp;
    }
    RValue result{{0.0}, 0, VALUE_NUMBER};
    bool found;
    {
        ArgCopy copies(sp, argc, 0, false);
        found = g_FunctionLookupHooks.call_extension(function, argc, copies.values, &result);
    }
    VM_CurrentExec = e;
    if (!found) {
        rvalue_free(&result);
        VM_Error(e, "DoCall :: extension function %d is not available", function);
        return sp;
    }
    return Replace(sp, argc, &result);
}
}  // namespace

// A script started by an interpreted call keeps the caller's self.
uint8_t* VM_CallScript(CScript* script, int32_t argc, uint8_t* args, VMExec* exec, QXObjectBase* locals,
                       QXObjectBase* argumentsObject)
{
    return StartScript(script, argc, args, exec, locals, argumentsObject, exec->self);
}

// Prepared form: script (operand - 100000) with the immediate's argument count.
uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    const int32_t argc = int32_t(word & 0xFFFF);
    if (!VM_StackHolds(e, sp, 16 * int64_t(argc), "DoCall"))
        return sp;
    return VM_CallScript(Script_Get(VMS_Int32(operand) - FUNCTION_SCRIPT_BASE), argc, sp, e, nullptr, nullptr);
}

// Prepared form: builtin (operand) with the immediate's argument count.
uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    return CallBuiltin(e, sp, VMS_Int32(operand), int32_t(word & 0xFFFF), true);
}

// The general call: by function index (int32 operand) or of a value (variable type).
uint8_t* VM_DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* e)
{
    const uint32_t type = VM_Type1(word);
    if (type == VMT_VARIABLE)
        return CallValue(word, sp, e);
    if (type != VMT_INT32) {
        VM_Error(e, "DoCall :: Execution Engine type error");
        return sp;
    }
    const int32_t index = VMS_Int32(operand);
    int32_t argc = int32_t(word & 0xFFFF);
    if (index < FUNCTION_SCRIPT_BASE)
        return CallBuiltin(e, sp, index, argc, false);
    if (index >= FUNCTION_EXTENSION_BASE)
        return CallExtension(e, sp, index - FUNCTION_EXTENSION_BASE, argc);
    if (!VM_StackHolds(e, sp, 16 * int64_t(argc), "DoCall"))
        return sp;
    int32_t script = index - FUNCTION_SCRIPT_BASE;
    if (index == FUNCTION_EXTENSION_BASE - 1) {
        // script_execute: argument 0 names the script.
        if (argc == 0) {
            VM_Error(e, "DoCall :: script_execute needs a script index");
            return sp;
        }
        const RValue first = VMS_Value(sp);
        script = arg_int32(&first, 0);
        VMS_Release(sp);
        sp += 16;
        argc--;
    }
    return VM_CallScript(Script_Get(script), argc, sp, e, nullptr, nullptr);
}

// Compiled code's call of a script by number.
RValue* Script_CallByIndex(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, int32_t index,
                           RValue** args)
{
    result->v64 = 0;
    result->flags = 0;
    result->kind = VALUE_NUMBER;
    CScript* s = Script_Get(index);
    if (!s || s->codeIndex < 0)
        return result;
    const CompiledCodeEntry* entry = Code_CompiledEntry(s->codeIndex);
    if (entry && entry->script) {
        entry->script(self, other, result, argc, args);
    } else if (Code_HasBytecode(s->GetCode())) {
        const int32_t n = std::max(argc, 0);
        RValue local[16];
        RValue* values = n <= 16 ? local : static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(n)));
        for (int32_t k = 0; k < n; k++)
            std::memcpy(static_cast<void*>(&values[k]), args[k], sizeof(RValue));
        Code_ExecuteBytecode(s->GetCode(), self, other, result, n, values);
        if (values != local)
            MemFree(values);
    }
    return result;
}
