// builtins/gpu_builtins.h: the gpu_ builtins: render and sampler state setters and getters,
// the state stack, and the whole state as a ds_map.
#pragma once

void RegisterGpuBuiltins();
