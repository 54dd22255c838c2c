// bench/support/bench_window.h: the window and graphics device a drawing benchmark times
// against. Without a display the window is SDL's offscreen one (Mesa's llvmpipe).
#pragma once

#include <benchmark/benchmark.h>

// Opens a width x height window and starts the graphics device on it; false, with the
// benchmark skipped and the reason given, when no GL context can be had.
bool BenchWindow_Open(benchmark::State& state, int width, int height);
// Stops the graphics device and closes the window.
void BenchWindow_Close();
