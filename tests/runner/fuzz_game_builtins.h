// tests/runner/fuzz_game_builtins.h: the fuzz entry over every builtin in a running game that
// is kept across inputs (its rooms, instances, containers, surfaces and models, and the GL context
// of its window), each called with large finite numbers: the ends of the int32 range and just
// past them, the device's largest texture side and one more, counts of millions, 1e17 (the fuzz
// target and the runner tests call it).
#pragma once
#include <cstddef>
#include <cstdint>

// The numbers an argument's byte picks among (past them, the next eight bytes are the number, a
// non-finite one turned into the largest finite of its sign), and how many there are.
extern const double kFuzzGameNumbers[];
size_t FuzzGameBuiltins_NumberCount();
// One input in the running game: its first two bytes pick a builtin (its table position, modulo
// the count), the third the argument count of one that takes any, and whether a frame runs after
// the call (bit 7); each argument then takes a byte (see kFuzzGameNumbers). The call is made by
// an instance of the room (one is made when none is left); its pending room change and error
// state are dropped after it, as FuzzBuiltins_CallWithNumbers does. With SQ_FUZZ_GAME_TRACE set
// in the environment each call is printed on standard error (to see what a saved input does).
// Always 0.
int FuzzGameBuiltins_Run(const uint8_t* data, size_t size);
