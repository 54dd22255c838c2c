// vm/vm_call.h: calls from interpreted code (scripts inside the running record, builtins,
// extension functions, callable values) and the call of a script by its number from compiled
// code.
#pragma once
#include <cstdint>

struct CScript;
struct QXObjectBase;
struct RValue;
struct VMExec;

// Starts a script inside the running record: writes its call frame below the argc arguments at
// args (argument 0 first), switches the record to the script's code and returns the frame's
// address as the new stack pointer. A script with a compiled function (and no bytecode) runs at
// once and leaves its result in place of the arguments; one with neither yields the number 0.
uint8_t* VM_CallScript(CScript* script, int32_t argc, uint8_t* args, VMExec* exec, QXObjectBase* locals,
                       QXObjectBase* argumentsObject);

// Calls script index with self and other: result becomes the number 0 (its former content is
// not released), then the script's compiled function runs, or its bytecode in the interpreter
// when it has no compiled function; nothing runs for a script without code. Returns result.
RValue* Script_CallByIndex(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, int32_t index,
                           RValue** args);
