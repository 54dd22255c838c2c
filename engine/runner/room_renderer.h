// runner/room_renderer.h: what room drawing asks of the renderer, as one table of functions:
// the target and its viewport, the 2D view or a camera, clears, the drawing depth, the 3D and
// perspective switches, the visible room bounds, render targets, shaders, matrices, sprite,
// background and surface drawing, the vertex batch and the culling switch. The default table
// draws through the graphics device and the graphic assets; tests install a recording one to
// see the order in which a room is drawn.
#pragma once
#include <cstdint>

// Visible room bounds: left, top, right, bottom.
struct RoomBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct RoomRenderer {
    // Window (back-buffer) size in pixels.
    void (*windowSize)(int32_t* width, int32_t* height);
    void (*setViewPort)(int32_t x, int32_t y, int32_t width, int32_t height);
    // The 2D view of a room rectangle (angle in degrees), or the default camera showing it.
    void (*setView)(float x, float y, float width, float height, float angle);
    void (*setViewCamera)(float x, float y, float width, float height, float angle);
    // A view's camera becomes the active one, runs its begin script and is applied (false when
    // there is no such camera); the active camera's end script, then no active camera.
    bool (*cameraBegin)(int32_t camera);
    void (*cameraEnd)();
    // Clears of the current target: flags bit 0 colour, 1 depth, 2 stencil (depth 1); the
    // colour clear of draw_clear.
    void (*clear)(uint32_t colour, uint32_t flags);
    void (*drawClear)(uint32_t colour);
    uint32_t (*windowColour)();
    void (*setDepth)(float depth);
    void (*flush)();
    // The 3D-mode flag itself (read and written without side effects), the switch with its
    // effects (d3d_start / d3d_end), and the perspective setting.
    bool (*mode3D)();
    void (*setMode3DFlag)(bool on);
    void (*setMode3D)(bool on);
    bool (*perspective)();
    void (*setPerspective)(bool on);
    // The visible bounds the last view set-up produced, and a copy into the renderer (the
    // view bounds marked for recomputation).
    RoomBounds (*visibleBounds)();
    void (*setVisibleBounds)(const RoomBounds& bounds);
    // Render targets: push a surface as the target, pop back, the stack's depth; surfaces.
    bool (*setTarget)(int32_t surface);
    bool (*resetTarget)();
    int32_t (*targetDepth)();
    bool (*surfaceExists)(int32_t surface);
    void (*surfaceSize)(int32_t surface, int32_t* width, int32_t* height);
    bool (*surfaceHasTexture)(int32_t surface);
    void (*drawSurfaceStretched)(int32_t surface, float x, float y, float width, float height);
    // Render states 8, 1, 21, 13, 12, 5 and 25 off before the application surface is copied
    // (and stage 0 point-sampled for a copy pixel for pixel); every state applied again after it.
    void (*plainStates)(bool pixelForPixel);
    void (*restoreStates)();
    // Shaders (index -1 resets).
    void (*setShader)(int32_t shader);
    void (*resetShader)();
    // View and projection matrices (null leaves one unchanged).
    void (*setMatrices)(const float* view, const float* projection);
    // Sprite frames and backgrounds.
    void (*drawSprite)(int32_t sprite, int32_t frame, float x, float y);
    void (*drawSpriteExt)(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                          uint32_t blend, float alpha);
    // Tiled over the area with the sprite's origin taken as (0, 0).
    void (*drawSpriteTiled)(int32_t sprite, int32_t frame, bool htiled, bool vtiled, uint32_t blend, float x, float y,
                            float xscale, float yscale, const RoomBounds& area, float alpha);
    void (*drawSpritePart)(int32_t sprite, int32_t frame, uint32_t blend, float left, float top, float width,
                           float height, float x, float y, float xscale, float yscale, float alpha);
    void (*drawBackgroundTiled)(int32_t background, bool htiled, bool vtiled, uint32_t blend, float x, float y,
                                float xscale, float yscale, const RoomBounds& area, float alpha);
    void (*drawBackgroundPart)(int32_t background, uint32_t blend, float left, float top, float width, float height,
                               float x, float y, float xscale, float yscale, float alpha);
    void (*drawBackgroundGeneral)(int32_t background, float left, float top, float width, float height, float x,
                                  float y, float xscale, float yscale, float angle);
    // The whole target filled with a colour (0xAABBGGRR), textured by the first stage when a
    // shader is set.
    void (*fillTarget)(uint32_t colour);
    // Room for count 24-byte vertices (x, y, z, colour, u, v) of a triangle list with a
    // texture (a graphics Texture); unfilled ones given back; the batch's capacity.
    void* (*reserveVertices)(void* texture, int32_t count);
    void (*unreserveVertices)(int32_t count);
    int32_t (*maxVertices)();
    // Sprite culling switched off (the cursor) and on again.
    void (*setCullingOff)(bool off);
};

// The table in force.
const RoomRenderer& Room_Renderer();
// Installs a table, every entry set (null restores the default).
void Room_SetRenderer(const RoomRenderer* renderer);
// The default table (over the graphics device).
const RoomRenderer& Room_DefaultRenderer();
