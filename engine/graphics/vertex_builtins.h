// graphics/vertex_builtins.h: the vertex-buffer builtins, the switch between their validating and
// fast writer forms, and the buffer conversions registered among the buffer builtins.
#pragma once

#include "core/builtin_table.h"

// Registers the vertex-buffer builtins (validating writer forms).
void RegisterVertexBuiltins();
// Puts the validating (true) or fast (false) forms of the element writers, vertex_submit and
// vertex_freeze in the builtin table by name.
void SetVertexWriterMode(bool validating);

// Registers the three buffer conversions of vertex buffers (among the buffer builtins, between
// buffer_set_surface and buffer_compress).
void RegisterVertexBufferConversions();

// buffer_create_from_vertex_buffer (vertex buffer, kind, alignment).
void F_BUFFER_Create_From_Vertex_Buffer(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
// buffer_create_from_vertex_buffer_ext (vertex buffer, kind, alignment, start vertex, vertex count).
void F_BUFFER_Create_From_Vertex_Buffer_Ext(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc,
                                            RValue* args);
// buffer_copy_from_vertex_buffer (vertex buffer, start vertex, vertex count, destination, offset).
void F_BUFFER_Copy_From_Vertex_Buffer(RValue* result, QXObjectBase* self, QXObjectBase* other, int argc, RValue* args);
