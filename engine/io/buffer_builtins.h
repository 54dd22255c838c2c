// io/buffer_builtins.h: registration of the buffer builtins (buffer_create ... buffer_decompress).
#pragma once

// Registers every buffer builtin, the asynchronous save/load and vertex conversion ones included.
void RegisterBufferBuiltins();
