// io/surface_access.h: what buffers need of surfaces (render targets): existence, size
// and whole-surface pixel transfers. The graphics back end installs its functions; until then
// no surface exists.
#pragma once

struct SurfaceAccess {
    // True when the surface id names a surface.
    bool (*exists)(int surface);
    // Size in pixels (-1 when absent).
    int (*width)(int surface);
    int (*height)(int surface);
    // A new block (memory manager; the caller frees it) of width x height 4-byte pixels, row
    // after row as the surface's texture delivers them; null on failure.
    void* (*readPixels)(int surface);
    // Writes width x height 4-byte pixels into the surface's texture.
    void (*writePixels)(int surface, const void* pixels);
};

// Installs the surface functions (copied); null puts the defaults back.
void SurfaceAccess_Install(const SurfaceAccess* access);
// The installed surface functions.
const SurfaceAccess& SurfaceAccess_Get();
