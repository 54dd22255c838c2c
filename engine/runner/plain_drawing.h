// runner/plain_drawing.h: what the engine's own windows drawn over the game (the in-window
// message dialog and panels, the About and Debug boxes) share: window pixels as the coordinate
// space with plain 2D state around their drawing, the render size they lay out in, and a copy
// of the frame under them, drawn again while no new frame is.
#pragma once
#include <cstdint>

struct Texture;

// The render size (the window's size before the view first reports it).
void PlainDrawing_RenderSize(int32_t* width, int32_t* height);

// For its lifetime: plain 2D state over the window in its pixels. The game's 3D mode is off
// meanwhile: its projection turns y upwards, which would show a window upside down over the
// buttons it hit-tests. Everything is put back (and the batch flushed) at its end.
struct PlainDrawing {
    float world[16], view[16], projection[16];
    bool mode3d, perspective, hidden;
    PlainDrawing();
    ~PlainDrawing();
    PlainDrawing(const PlainDrawing&) = delete;
    PlainDrawing& operator=(const PlainDrawing&) = delete;
};

// A copy of the back buffer at the render size.
class FrameCopy {
public:
    // Takes the back buffer as it stands (the previous copy dropped).
    void Save();
    // Draws the copy over the window (its texture made the first time); nothing without one.
    void Draw();
    // Drops the copy.
    void Free();
    ~FrameCopy() { Free(); }

private:
    uint8_t* pixels_ = nullptr;
    Texture* texture_ = nullptr;
    int32_t width_ = 0, height_ = 0;
};
