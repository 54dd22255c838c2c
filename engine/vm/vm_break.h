// vm/vm_break.h: the debugger's side of the break instruction. The breakpoint stop asks the
// debugger (through hooks it installs) for the condition of the breakpoint at a code address,
// has it evaluated, pauses in the debugger loop, and has every breakpoint disarmed around the
// replaced instruction and armed again afterwards. Without hooks a breakpoint stop only runs
// the replaced instruction.
//
//     static const VMBreakHooks hooks = {FindBreakpoint, EvaluateCondition, Disarm, Arm, Pause};
//     VM_SetBreakHooks(&hooks);
#pragma once
#include <cstdint>

// Each member may be null.
struct VMBreakHooks {
    // The breakpoint whose break word lies at address: true when there is one, with its
    // condition's bytes (null and 0 without a condition).
    bool (*findBreakpoint)(const uint8_t* address, const uint8_t** condition, int32_t* length);
    // A condition's value; a failure sets the code error flag.
    double (*evaluateCondition)(const uint8_t* condition, int32_t length);
    // Writes every breakpoint's saved word back / writes the break word over each again.
    void (*disarmAll)();
    void (*armAll)();
    // Runs the paused debugger loop until the debugger resumes (only while a debugger server
    // exists; null otherwise).
    void (*pause)();
};

// Installs the hooks (null: none); the installed table must outlive its use.
void VM_SetBreakHooks(const VMBreakHooks* hooks);

// Sub-codes of the break word (its low 16 bits) and the array index limit.
constexpr uint32_t kVMBreakIndexCheck = 0xFFFF;
constexpr uint32_t kVMBreakStop = 0;
constexpr int32_t kVMArrayIndexLimit = 32000;
// The break word a debugger writes over an instruction to arm a breakpoint.
constexpr uint32_t kVMBreakpointWord = 0xFFFF0000u;
