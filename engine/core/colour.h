// core/colour.h: colour arithmetic shared by the colour builtins, coloured text and particles:
// packing, HSV conversion and blending. A colour is red | green << 8 | blue << 16 in an int32;
// hue, saturation and value are bytes (a hue byte h stands for h * 360 / 255 degrees).
#pragma once
#include <cstdint>

// (r & 255) | (g & 255) << 8 | b << 16 (b is not masked).
int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b);
// (c & 255) | (b & 255) << 8 | a << 16.
int32_t Colour_MakeReversed(int32_t a, int32_t b, int32_t c);
// p[0] << 16 | p[1] << 8 | p[2].
int32_t Colour_FromBytes(const uint8_t* p);
// hue | saturation << 8 | value << 16 of the colour's three low bytes.
int32_t Colour_RGBToHSV(int32_t colour);
// The colour of hsv[0] hue, hsv[1] saturation, hsv[2] value (hue 255 counts as 0).
int32_t Colour_HSVToRGB(const uint8_t* hsv);
// Each byte a * (1 - amount) + b * amount in single precision, rounded half to even, kept to
// its low 8 bits (amounts outside 0..1 extrapolate and wrap).
int32_t Colour_Merge(int32_t a, int32_t b, float amount);

// Drawing colours (the alpha helpers are in graphics/draw_colour.h).
// r & 255 | (g & 255) << 8 | (b & 255) << 16.
uint32_t Colour_Make(int32_t r, int32_t g, int32_t b);
// Each of the three colour bytes lrint(a * (1 - t) + b * t) in single precision; alpha 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t);
