// ds/ds_register.h: registration of the data-structure builtins, and the switch between the
// checked and unchecked forms of ds_grid_set and ds_grid_get.
#pragma once

// Registers every ds_* builtin (130 names) in the start-up registration sequence.
void RegisterDsBuiltins();
// Binds ds_grid_set and ds_grid_get to their checked forms (checked true, the state at start)
// or to the unchecked forms, and turns the grid scans' mixed-kind warnings on or off with them.
void RegisterDsGridFastPaths(bool checked);
