// tests/runner/fuzz_debugger.h: the fuzz entry over the remote debugger's request parser: the
// input is one request's payload (after a head naming the command of its first byte), handed
// to ProcessDebugPacket as a connected client's packet would be; or, after a first byte of
// 0xFF, a debug-information file read through its reader and answered to the debugger.
#pragma once
#include <cstddef>
#include <cstdint>

// Feeds one input as a request; always 0.
int FuzzDebugger_Run(const uint8_t* data, size_t size);
