// graphics/surface.h: surfaces, render-target textures that scripts draw into and draw with.
// The surface table maps ids (from a counter that never goes back, skipping live ids) to
// records {id, texture id, width, height}; the target stack (36 saved targets) redirects
// drawing into a surface on colour slot 0 (with its own viewport and 2D view) and back, and
// slots 1-3 add further colour targets. The application surface is an ordinary surface whose
// id and size the room side keeps (SurfaceRoomHooks).
#pragma once
#include <cstdint>

class TBitmap;

struct Surface {
    int32_t id = -1;
    int32_t texture = -1;       // texture id, -1 after the texture was lost
    int32_t width = 0, height = 0;
};

inline constexpr int32_t kSurfaceStackSize = 36;
inline constexpr int32_t kNoAppSurface = int32_t(0xFEEEDEAD);

// What surfaces need of the room side (null entries: no application surface, not drawing the
// GUI, the older data format).
struct SurfaceRoomHooks {
    int32_t (*appSurface)();                                   // its id, or kNoAppSurface
    void (*setAppSurfaceSize)(int32_t width, int32_t height);  // its texture was made or lost
    void (*setAppSurface)(int32_t id);                         // FreeAll forgets it
    bool (*drawingGUI)();
    bool (*newDataFormat)();
    void (*setupViewCamera)(float x, float y, float width, float height, float angle);
    void (*setupGUIProjection)();
    void (*requestAppSurfaceResize)(int32_t width, int32_t height);  // applied by the room drawing
};
void GR_Surface_SetRoomHooks(const SurfaceRoomHooks* hooks);

// The application surface's id (kNoAppSurface when there is none).
int32_t GR_Surface_Application();
// Records a resize of the application surface for the room drawing to apply; false when the
// room side takes none.
bool GR_Surface_RequestApplicationResize(int32_t width, int32_t height);
// A new surface (id < 0) or a new texture for a live id; the id, or -1 (the surface removed).
int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id);
int32_t GR_Surface_CreateSpecial(int32_t width, int32_t height, int32_t id, int32_t kind);
bool GR_Surface_Exists(int32_t id);
Surface* GR_Surface_Find(int32_t id);
int32_t GR_Surface_GetWidth(int32_t id);
int32_t GR_Surface_GetHeight(int32_t id);
int32_t GR_Surface_GetTexture(int32_t id);
// Frees a surface (the application surface only when forced); a current target is reset first.
void GR_Surface_Free(int32_t id, bool force);
// A new texture of the size under the same id; a surface that already has that size is kept.
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height);
// Every surface freed (device reset, shut-down).
void GR_Surface_FreeAll();
// Every record removed without touching textures (they went with the texture table).
void GR_Surface_RemoveAll();
// Targets: slot 0 saves the target state and draws into the surface; slots 1-3 add colour
// targets. Reset restores the last saved state.
bool GR_Surface_SetTarget(int32_t slot, int32_t id);
bool GR_Surface_ResetTarget();
// Saved targets on the stack.
int32_t GR_Surface_TargetDepth();
// The surface bound on a slot, -1 for none.
int32_t GR_Surface_Bound(int32_t slot);

// Drawing (angles in degrees; a missing surface draws nothing, DrawPart reports it).
bool GR_Surface_Draw(int32_t id, float x, float y);
bool GR_Surface_DrawExt(int32_t id, uint32_t colour, float x, float y, float xscale, float yscale, float angle,
                        float alpha);
bool GR_Surface_DrawStretched(int32_t id, uint32_t colour, float x, float y, float width, float height, float alpha);
bool GR_Surface_DrawPart(int32_t id, uint32_t colour, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float alpha);
bool GR_Surface_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float width, float height, float x, float y, float xscale, float yscale, float angle,
                            float alpha);
bool GR_Surface_DrawTiled(int32_t id, bool tilex, bool tiley, uint32_t colour, float xorigin, float yorigin, float x,
                          float y, float xscale, float yscale, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, float alpha);
// A rectangle of a surface as a 32-bit bitmap (transparent black outside the surface), or null.
TBitmap* GR_Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
