// builtins/shader_builtins.h: the shader_ builtins (select a shader, read uniform handles and
// sampler stages, set uniforms) and the texture stage and texel-size builtins.
#pragma once

void RegisterShaderBuiltins();
