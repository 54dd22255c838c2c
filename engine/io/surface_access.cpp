// io/surface_access.cpp: the installed surface functions and the no-surface defaults.
#include "io/surface_access.h"

namespace {
// Defaults: there are no surfaces.
bool None_Exists(int) { return false; }
// No size.
int None_Size(int) { return -1; }
// No pixels.
void* None_Read(int) { return nullptr; }
// Nowhere to write.
void None_Write(int, const void*) {}

constexpr SurfaceAccess kNone = {None_Exists, None_Size, None_Size, None_Read, None_Write};
SurfaceAccess s_access = kNone;
}  // namespace

// Copies the functions.
void SurfaceAccess_Install(const SurfaceAccess* access) { s_access = access ? *access : kNone; }

// The installed functions.
const SurfaceAccess& SurfaceAccess_Get() { return s_access; }
