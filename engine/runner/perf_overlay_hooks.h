// runner/perf_overlay_hooks.h: the performance overlay's view of the running game.
#pragma once

// Installs the overlay hooks and the audio panels' debug drawing.
void PerfOverlay_Install();
