// graphics/gl_vertex_device.h: the vertex device over the graphics device's GL table: device
// buffers are GL array buffers drawn straight from GL memory, bypassing the batch.
#pragma once

// Installs the GL vertex device (the graphics device does it when it starts).
void GLVertexDevice_Install();
