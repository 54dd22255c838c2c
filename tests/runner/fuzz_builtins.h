// tests/runner/fuzz_builtins.h: the fuzz entry over builtins that read text forms or turn
// numbers into counts, sizes and indices (the fuzz target and the runner tests call it).
#pragma once
#include <cstddef>
#include <cstdint>

// Runs the call that data picks once, the engine's areas being up with their builtins; always 0.
int FuzzBuiltins_Run(const uint8_t* data, size_t size);
// The number of calls an input's first byte picks from (modulo).
size_t FuzzBuiltins_CallCount();
