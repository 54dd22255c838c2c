// builtins/texture_builtins.h: the texture and surface builtins (texture facts, sampling
// switches, the global texture scale and corner ids; creating, targeting, drawing, reading,
// saving and copying surfaces).
#pragma once

void RegisterTextureBuiltins();
void RegisterSurfaceBuiltins();
// The depth flag of surface_depth_disable (true at start).
bool Surface_DepthEnabled();
