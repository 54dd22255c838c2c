// runner/link_record.h: the record by which the compiled game links itself to the engine: its
// code table, the variable and builtin names it uses, and its script stack-trace head.
#pragma once
#include <cstdint>

struct CompiledCodeEntry;  // object/code.h: {name, event function, script function}
struct StackFrame;       // core/stack_trace.h: one running compiled function

// A variable the compiled game uses: bound to its variable id at load.
struct CompiledVariableRef {
    const char* name;
    int32_t id;
};

// A builtin the compiled game calls through the dispatcher: bound to its table position at load.
struct CompiledFunctionRef {
    const char* name;
    int32_t index;
};

// Filled by the game (InitCompiledCodeLink); kept by the loader until the game data is freed.
struct CompiledCodeLink {
    const uint8_t* embeddedData = nullptr;  // game data linked into the executable, or null
    int32_t embeddedLength = 0;              // read only when embeddedData is set
    int32_t globalSlotCount = 0;
    int32_t instanceSlotCount = 0;
    int32_t codeEntryCount = 0;              // entries of codeTable
    CompiledVariableRef** variables = nullptr;  // null-terminated
    CompiledFunctionRef** functions = nullptr;  // null-terminated
    const CompiledCodeEntry* codeTable = nullptr;
    StackFrame** stackTraceHead = nullptr;  // the cell holding the innermost frame
};

// The game's filler of the link record (the game library, or a test's own).
using CompiledCodeLinkInit = void (*)(CompiledCodeLink* record);

// Supplied by the game library: fills the record with the compiled game's tables.
void InitCompiledCodeLink(CompiledCodeLink* record);
