// io/buffer_builtins.h: registration of the buffer builtins (buffer_create ... buffer_decompress).
#pragma once

// Registers the buffer builtins from buffer_create to buffer_set_surface, the asynchronous
// save/load ones included.
void RegisterBufferBuiltins();
// Registers buffer_compress and buffer_decompress (after the vertex-buffer conversions that the
// graphics area registers, RegisterVertexBufferConversions).
void RegisterBufferCompressionBuiltins();
