// tests/vm/fuzz_vm_prepare.h: the fuzz entry over the interpreter's readers of outside bytes:
// bytecode preparation, and the debug table and source text behind error lines (the fuzz
// target and the tests call it).
#pragma once
#include <cstddef>
#include <cstdint>

// Prepares data as bytecode (checking what an accepted preparation promises) and reads it as a
// debug table and as a source text; always 0.
int FuzzVMPrepare_Run(const uint8_t* data, size_t size);
