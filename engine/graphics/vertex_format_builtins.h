// graphics/vertex_format_builtins.h: the vertex_format_* builtins.
#pragma once

// Registers vertex_format_begin, _end, _delete and the element builtins.
void VertexFormat_Register();
