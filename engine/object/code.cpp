// object/code.cpp: code objects bound to the compiled-code table, the code table, ExecuteCode.
#include "object/code.h"

#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/stack_trace.h"
#include "object/game_object.h"
#include "object/object_base.h"

const CCode* g_CurrentCode = nullptr;

namespace {
const CompiledCodeEntry* g_Compiled = nullptr;
int32_t g_CompiledCount = 0;
CCode* g_CodeList = nullptr;
int32_t g_CodeListCount = 0;
CCode** g_CodeTable = nullptr;
int32_t g_CodeTableCount = 0;
int32_t g_CodeTableCapacity = 0;
int32_t g_CodeEntryCount = 0;
void (*g_BytecodeSource)(CCode*) = nullptr;
CodeInterpreterFn g_Interpreter = nullptr;

// Whether a compiled entry holds a function (an event's or a script's).
bool HasCompiledFunction(const CompiledCodeEntry* e) { return e && (e->code || e->script); }

// Gives a code object without a compiled function its bytecode from the data loader.
void BindBytecode(CCode* code)
{
    if (!code->vmBuffer && code->index >= 0 && g_BytecodeSource && !HasCompiledFunction(code->compiled))
        g_BytecodeSource(code);
}
}  // namespace

// Unlinks from the list of code objects (a doubly linked list, so that freeing many code
// objects stays linear).
CCode::~CCode()
{
    delete vmBuffer;
    delete debugTable;
    if (!prev && g_CodeList != this)
        return;  // never linked
    if (prev)
        prev->next = next;
    else
        g_CodeList = next;
    if (next)
        next->prev = prev;
    g_CodeListCount--;
}

// Installs the compiled-code table and binds the code objects made before it to their entries
// (the data file's events and room code are read before the game's table is installed).
void Code_SetCompiledTable(const CompiledCodeEntry* table, int32_t count)
{
    g_Compiled = table;
    g_CompiledCount = table ? count : 0;
    g_ObjectHandlerGeneration++;  // a dispatch pass holding a code function looks it up again
    for (CCode* c = g_CodeList; c; c = c->next) {
        c->compiled = Code_CompiledEntry(c->index);
        if (!c->vmBuffer || HasCompiledFunction(c->compiled))  // bytecode keeps its entry's name
            c->name = c->compiled && c->compiled->name ? c->compiled->name : "";
        BindBytecode(c);
    }
}

// Entry of the compiled-code table, or null.
const CompiledCodeEntry* Code_CompiledEntry(int32_t index)
{
    return index >= 0 && index < g_CompiledCount ? &g_Compiled[index] : nullptr;
}

// Size of the compiled-code table.
int32_t Code_CompiledCount() { return g_CompiledCount; }

// Binds a code object to its compiled entry. An index beyond the table binds nothing (the
// object then runs nothing) instead of reading past the table.
void Code_InitCode(CCode* code, int32_t index, int32_t)
{
    code->kind = 1;
    code->index = index;
    code->compiled = Code_CompiledEntry(index);
    code->name = code->compiled && code->compiled->name ? code->compiled->name : "";
    code->source = "";
    if (index >= 0 && !code->prev && g_CodeList != code) {
        code->next = g_CodeList;
        if (g_CodeList)
            g_CodeList->prev = code;
        g_CodeList = code;
        g_CodeListCount++;
    }
    BindBytecode(code);
}

// New bound code object.
CCode* Code_New(int32_t index)
{
    CCode* code = new CCode();
    Code_InitCode(code, index, 0);
    return code;
}

// Live code objects.
int32_t Code_LiveCount() { return g_CodeListCount; }

// Visits the live code objects.
void Code_ForEach(void (*visit)(const CCode* code, void* user), void* user)
{
    for (const CCode* c = g_CodeList; c; c = c->next)
        visit(c, user);
}

// Number of data-file code entries.
void Code_SetEntryCount(int32_t count) { g_CodeEntryCount = count; }

// Appends to the code table.
int32_t Code_Add(int32_t index, int32_t)
{
    if (g_CodeTableCount >= g_CodeTableCapacity) {
        const int32_t grown = g_CodeTableCapacity == 0
                                  ? (g_CodeEntryCount > 0 ? g_CodeEntryCount : 1)
                                  : (3 * g_CodeTableCapacity + 1) / 2;
        CCode** table = static_cast<CCode**>(MEM_REALLOC(g_CodeTable, sizeof(CCode*) * size_t(grown)));
        if (!table)
            return 0;
        g_CodeTable = table;
        g_CodeTableCapacity = grown;
    }
    g_CodeTable[g_CodeTableCount] = index == -1 ? nullptr : Code_New(index);
    return g_CodeTableCount++;
}

// Code table entry.
CCode* Code_GetByIndex(int32_t position)
{
    return position >= 0 && position < g_CodeTableCount ? g_CodeTable[position] : nullptr;
}

// Frees the code table.
void Code_FreeTable()
{
    for (int32_t i = 0; i < g_CodeTableCount; i++)
        delete g_CodeTable[i];
    MemFree(g_CodeTable);
    g_CodeTable = nullptr;
    g_CodeTableCount = g_CodeTableCapacity = 0;
}

// Installs the data loader's bytecode source.
void Code_SetBytecodeSource(void (*source)(CCode* code)) { g_BytecodeSource = source; }

// Installs the interpreter's entry.
void Code_SetInterpreter(CodeInterpreterFn run) { g_Interpreter = run; }

// Bytecode and no compiled function.
bool Code_HasBytecode(const CCode* code)
{
    return code && code->vmBuffer && !HasCompiledFunction(code->compiled);
}

// Runs bytecode inside the same bookkeeping as a compiled function: the running code, a stack
// frame under the code's name and the code level, so reports name it and a fatal report stops it.
void Code_ExecuteBytecode(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                          RValue* args)
{
    Error_SetCodeErrorFlag(false);
    if (!g_Interpreter || !code || !code->vmBuffer || Error_GetCodeStopped())
        return;
    const CCode* saved = g_CurrentCode;
    g_CurrentCode = code;
    StackFrame frame;
    StackTrace_Push(&frame, code->name, -1);
    const bool outermost = Error_CodeEnter();
    g_Interpreter(code, self, other, result, argc, args);
    Error_CodeReturned(outermost);
    Error_CodeLeave();
    StackTrace_Pop(&frame);
    g_CurrentCode = saved;
}

// ExecuteCode, answering true.
bool ExecuteCodeWrapper(QXObjectBase* self, QXObjectBase* other, CCode* code, RValue* result, bool flag)
{
    ExecuteCode(self, other, code, result, flag);
    return true;
}

// The running code object.
const CCode* Code_Current() { return g_CurrentCode; }

// Nothing to do at game start.
void Code_StartHook() {}

// Nothing to do at shut-down.
void CodeMain_Finish() {}

// Locals object of a call.
QXObjectBase* CreateLocalsObject(uint32_t slotCount)
{
    QXObjectBase* o = QXObjectBase::Alloc(slotCount, 0xFFFFFF, false);
    o->classText = "Locals";
    o->secondLink = nullptr;
    return o;
}
