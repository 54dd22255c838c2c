// game/link/link_record.cpp: the compiled game's link record: its code table, the 833 variable
// records and the 178 builtin references, and the cell of the script stack-trace chain.
#include "link/game_link.h"
#include "scripts/level/model_set_rows.h"

#include "core/stack_trace.h"
#include "object/code.h"
#include "runner/link_record.h"

CompiledVariableRef g_GameVariables[kGameVariableRecordCount] = {
#define GAME_GLOBAL(n) {#n, gv::n},
#define GAME_INSTANCE(n) {#n, iv::n},
#define GAME_BUILTIN_VARIABLE(n) {#n, -1},
#include "link/variables.inc"
#undef GAME_GLOBAL
#undef GAME_INSTANCE
#undef GAME_BUILTIN_VARIABLE
};

CompiledFunctionRef g_GameBuiltins[bf::kCount] = {
#define GAME_BUILTIN(n) {#n, 0},
#include "link/builtins.inc"
#undef GAME_BUILTIN
};

const CompiledCodeEntry g_GameCodeTable[kGameCodeEntryCount] = {
#define CODE_SCRIPT(n) {#n, nullptr, n},
#define CODE_EVENT(n) {#n, n, nullptr},
#include "link/code_table.inc"
#undef CODE_SCRIPT
#undef CODE_EVENT
};

namespace {
// The null-terminated pointer arrays the record hands over.
CompiledVariableRef* s_variablePointers[kGameVariableRecordCount + 1];
CompiledFunctionRef* s_builtinPointers[bf::kCount + 1];
}  // namespace

// Fills the record with the game's tables; the records start with their initial numbers.
void InitCompiledCodeLink(CompiledCodeLink* record)
{
    // A game variable starts as its slot, a builtin variable as -1 (a reload binds them anew).
    for (int32_t i = 0; i < kGameVariableRecordCount; ++i) {
        g_GameVariables[i].id = i < kGameSlotCount ? i : -1;
        s_variablePointers[i] = &g_GameVariables[i];
    }
    s_variablePointers[kGameVariableRecordCount] = nullptr;
    for (int32_t i = 0; i < bf::kCount; ++i) {
        g_GameBuiltins[i].index = 0;
        s_builtinPointers[i] = &g_GameBuiltins[i];
    }
    s_builtinPointers[bf::kCount] = nullptr;
    ModelSets_Forget();
    *record = CompiledCodeLink{};
    record->embeddedLength = 3873340;  // read only with embedded data, which this build has none of
    record->globalSlotCount = kGameSlotCount;
    record->instanceSlotCount = kGameSlotCount;
    record->codeEntryCount = kGameCodeEntryCount;
    record->variables = s_variablePointers;
    record->functions = s_builtinPointers;
    record->codeTable = g_GameCodeTable;
    record->stackTraceHead = &g_StackTraceHead;
}
