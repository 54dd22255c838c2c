// object/script.cpp: the script table, the SCPT reader, prepare and execution.
#include "object/script.h"

#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "core/rvalue.h"
#include "core/stack_trace.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
std::vector<CScript*> g_Scripts;
std::vector<char*> g_Names;
std::vector<int32_t> g_GlobalInit;
void (*g_PrepareWait)() = nullptr;
RValue* g_Args = nullptr;
int32_t g_ArgCount = 0;

}  // namespace

// Releases the code object and source copy.
CScript::~CScript()
{
    delete code;
    MemFree(source);
}

// Reads {name, code index or source offset}.
bool CScript::LoadFromData(DataImage* image, uint32_t at)
{
    name = DataImage_Text(image, DataImage_U32(image, at));
    delete code;
    code = nullptr;
    MemFree(source);
    source = nullptr;
    if (ObjectSettings_BindsCode())
        codeIndex = DataImage_I32(image, size_t(at) + 4);
    else
        source = String_Duplicate(DataImage_Text(image, DataImage_U32(image, size_t(at) + 4)));
    return !image->failure;
}

// Binds to the compiled entry.
bool CScript::Compile()
{
    if (g_ObjectSettings.compiledCode) {
        compiled = Code_CompiledEntry(codeIndex);
        // An entry without a compiled script runs its bytecode, when the data gives it any.
        delete code;
        code = nullptr;
        if (!(compiled && compiled->script) && codeIndex >= 0) {
            code = Code_New(codeIndex);
            if (!Code_HasBytecode(code)) {
                delete code;
                code = nullptr;
            }
        }
        return true;
    }
    if (!g_ObjectSettings.hasCodeChunk)
        return false;
    delete code;
    code = Code_New(codeIndex);
    return true;
}

// Reads the SCPT payload.
bool Script_LoadChunk(DataImage* image, uint32_t payloadOffset)
{
    Script_FreeAll();
    const uint32_t n = DataImage_U32(image, payloadOffset);
    if (image->failure || !DataImage_Has(image, size_t(payloadOffset) + 4, size_t(n) * 4)) {
        g_OutputConsole->Output("Corrupt SCPT chunk: %s\n", "script count beyond the end of the data");
        return false;
    }
    g_Scripts.assign(n, nullptr);
    g_Names.assign(n, nullptr);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t at = DataImage_U32(image, size_t(payloadOffset) + 4 + size_t(i) * 4);
        if (at == 0)
            continue;
        CScript* s = new CScript();
        if (!s->LoadFromData(image, at)) {
            g_OutputConsole->Output("Corrupt SCPT chunk: script %u: %s\n", i, image->failure);
            delete s;
            return false;
        }
        g_Scripts[i] = s;
        g_Names[i] = String_Duplicate(s->name);
        s->name = g_Names[i];
    }
    return true;
}

// The GLOB chunk's code indices.
void Script_SetGlobalInitCode(const int32_t* codeIndices, int32_t count)
{
    g_GlobalInit.assign(codeIndices, codeIndices + (count > 0 ? count : 0));
}

// Binds every script and runs the global initialisation code.
bool Script_Prepare()
{
    for (CScript* s : g_Scripts) {
        if (s && !s->Compile()) {
            char text[1024];
            std::snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", s->name ? s->name : "",
                          Error_GetLastError());
            Error_Show(text, true);
            return false;
        }
    }
    QXObjectBase* global = Variable_GlobalObject();
    for (int32_t index : g_GlobalInit) {
        CCode* code = Code_New(index);
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        ExecuteCode(global, global, code, &result, false);
        rvalue_destroy(&result);
        delete code;
    }
    if (g_ObjectSettings.collectorSwitch) {
        if (g_PrepareWait)
            g_PrepareWait();
        for (int32_t i = 0; i < int32_t(g_Scripts.size()); i++) {
            if (!g_Scripts[i])
                continue;
            RValue result{};
            result.kind = VALUE_UNDEFINED;
            Script_Execute(i, global, global, 0, &result, nullptr);
            rvalue_destroy(&result);
        }
    }
    return true;
}

// The wait before the top-level code.
void Script_SetPrepareWait(void (*wait)()) { g_PrepareWait = wait; }

// Runs a script.
bool Script_Execute(int32_t index, QXObjectBase* self, QXObjectBase* other, int32_t argc, RValue* result,
                    ScriptArguments* arguments)
{
    CScript* s = Script_Get(index);
    if (!s)
        return false;
    const bool compiled = s->compiled && s->compiled->script;
    CCode* bytecode = !compiled && Code_HasBytecode(s->code) ? s->code : nullptr;
    if (s->code && !compiled && !bytecode)
        return true;
    RValue* savedArgs = g_Args;
    const int32_t savedCount = g_ArgCount;
    RValue* values = arguments ? arguments->values : nullptr;
    const int32_t count = arguments ? arguments->count : 0;
    g_Args = values;
    g_ArgCount = count;
    Error_SetCodeErrorFlag(false);
    // One count for the pointer array and the call: never more than the record holds.
    const int32_t n = argc < 0 ? 0 : argc < count ? argc : count;
    if (bytecode) {
        Code_ExecuteBytecode(bytecode, self, other, result, n, values);
        if (Error_GetCodeErrorFlag()) {  // the failure names the script it happened in
            char text[1024];
            std::snprintf(text, sizeof text, "In script %s:\n%s", s->name ? s->name : "<undefined>",
                          Error_GetLastError());
            Error_SetLastError(text);
        }
    } else if (compiled && !Error_GetCodeStopped()) {
        std::vector<RValue*> pointers(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; k++)
            pointers[size_t(k)] = &values[k];
        ScopedStackFrame frame(s->name ? s->name : "<undefined>");
        s->compiled->script(self, other, result, n, pointers.data());
    }
    for (int32_t k = 0; k < count; k++)
        rvalue_set_undefined(&values[k]);
    g_Args = savedArgs;
    g_ArgCount = savedCount;
    return true;
}

// Number of slots.
int32_t Script_Count() { return int32_t(g_Scripts.size()); }

// Record of an index.
CScript* Script_Get(int32_t index)
{
    return index >= 0 && index < int32_t(g_Scripts.size()) ? g_Scripts[size_t(index)] : nullptr;
}

// Whether a record exists.
bool Script_Exists(int32_t index) { return Script_Get(index) != nullptr; }

// Name of an index.
const char* Script_GetName(int32_t index)
{
    CScript* s = Script_Get(index);
    return s && g_Names[size_t(index)] ? g_Names[size_t(index)] : "<undefined>";
}

// Highest index with the name.
int32_t Script_FindByName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = int32_t(g_Scripts.size()) - 1; i >= 0; i--)
        if (g_Scripts[size_t(i)] && g_Names[size_t(i)] && std::strcmp(g_Names[size_t(i)], name) == 0)
            return i;
    return -1;
}

// First script whose code object has the code index.
CScript* Script_FindByCodeIndex(int32_t codeIndex)
{
    for (CScript* s : g_Scripts)
        if (s && s->code && s->code->index == codeIndex)
            return s;
    return nullptr;
}

// Bytecode scripts only: none exist in a compiled game.
CScript* Script_Find(const char* name)
{
    const int32_t i = Script_FindByName(name);
    CScript* s = Script_Get(i);
    return s && Code_HasBytecode(s->code) ? s : nullptr;
}

// The stored source text.
const char* Script_GetText(CScript* script) { return script && script->source ? script->source : ""; }

// Empties the table.
void Script_FreeAll()
{
    for (CScript* s : g_Scripts)
        delete s;
    for (char* n : g_Names)
        MemFree(n);
    g_Scripts.clear();
    g_Names.clear();
}

// Shut-down free.
void Script_ShutdownFree()
{
    Script_FreeAll();
    g_GlobalInit.clear();
}

// The builtin table's script lookup.
void Script_InstallFunctionLookup() { g_FunctionLookupHooks.find_script = Script_FindByName; }

// Current argument array.
RValue* Script_CurrentArguments() { return g_Args; }

// Sets the current arguments.
void Script_SetCurrentArguments(RValue* values, int32_t count)
{
    g_Args = values;
    g_ArgCount = values ? count : 0;
}

// Current argument count.
int32_t Script_CurrentArgumentCount() { return g_ArgCount; }
