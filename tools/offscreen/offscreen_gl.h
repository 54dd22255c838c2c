// offscreen/offscreen_gl.h: the developer tools' OpenGL context without a display: a hidden window
// of SDL's offscreen driver (unless SDL_VIDEODRIVER names another) with the engine's graphics
// device started over it for one 3D picture, and the picture read back as a PNG's rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Opens the hidden window with its OpenGL context, width x height asked, its drawable size in
// *width, *height; the graphics device is the caller's to start. False with the reason.
bool Offscreen_OpenWindow(const char* title, int* width, int* height, std::string& why);
// Opens the window and starts a 3D frame (depth test on, the whole window the viewport, cleared
// to an engine colour 0xAABBGGRR); its drawable size in *width, *height. False with the reason.
bool Offscreen_Open(const char* title, int* width, int* height, uint32_t clearColour, std::string& why);
// The picture drawn so far as RGBA rows, top row first.
std::vector<uint8_t> Offscreen_Read(int width, int height);
// Stops the graphics device and closes the window (either opening's).
void Offscreen_Close();
