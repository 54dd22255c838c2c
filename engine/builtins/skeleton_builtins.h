// builtins/skeleton_builtins.h: the skeleton animation builtins.
#pragma once

// Registers the skeleton builtins (with the graphics builtins).
void RegisterSkeletonBuiltins();
