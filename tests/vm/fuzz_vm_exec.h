// tests/vm/fuzz_vm_exec.h: the fuzz entry of bytecode execution (the fuzz target and the tests
// call it). The caller has started the objects area and the interpreter; instances present
// serve as with targets (at most two live ones, so that with records need no array).
#pragma once
#include <cstddef>
#include <cstdint>

// Generates a program from data, runs it once; always 0. Sets globals 0 to 7 and the string
// lookup of the interpreter.
int FuzzVMExec_Run(const uint8_t* data, size_t size);
// The string constants of the generated programs.
bool FuzzVMExec_Strings(int32_t index, const char** text, int32_t* length);
