// tests/runner/fuzz_builtins.h: the fuzz entry over builtins that read text forms or turn
// numbers into counts, sizes and indices, and over every builtin with numbers no integer holds
// (the fuzz target and the runner tests call it).
#pragma once
#include <cstddef>
#include <cstdint>

struct QXObjectBase;

// Runs the call that data picks once, the engine's areas being up with their builtins; always 0.
int FuzzBuiltins_Run(const uint8_t* data, size_t size);
// The number of calls an input's first byte picks from (modulo).
size_t FuzzBuiltins_CallCount();
// Whether a call with arbitrary numbers may run the builtin: not those that wait for a person
// (dialogs, panels), reach outside the process (shell, web pages, HTTP, native libraries, the
// clipboard, the microphone) or sleep.
bool FuzzBuiltins_MayCall(const char* name);
// Calls builtin n (table position) with argc numbers, as self's call (self may be null); false,
// calling nothing, when FuzzBuiltins_MayCall refuses it. The error state is cleared after it.
bool FuzzBuiltins_CallWithNumbers(int32_t n, int argc, const double* numbers, QXObjectBase* self);
