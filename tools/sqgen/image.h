// sqgen/image.h: an RGBA picture in memory and the drawing steps the generated pictures are made
// of: gradients, filled shapes with outlines, periodic noise and text through FreeType.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sqgen {

struct Rgb {
    double r, g, b;
};

struct Image {
    int width = 0, height = 0;
    std::vector<double> px;  // r, g, b, a per pixel, 0..1, rows top to bottom

    Image(int w, int h);
    // Blends a colour over pixel (x, y) with coverage a (0..1); outside pixels are ignored.
    void Blend(int x, int y, Rgb c, double a);
    // The picture as 8-bit RGBA bytes.
    std::vector<uint8_t> Bytes() const;
};

// Blends a whole picture over this one with its top-left corner at (x, y).
void Image_Put(Image& img, const Image& part, int x, int y);
// The colour from 8-bit channels.
Rgb Image_Colour(int r, int g, int b);
// Fills the whole picture with a vertical gradient from top to bottom.
void Image_Gradient(Image& img, Rgb top, Rgb bottom);
// A filled circle with an anti-aliased edge.
void Image_Disc(Image& img, double cx, double cy, double radius, Rgb c, double alpha = 1);
// A filled rounded rectangle with an anti-aliased edge.
void Image_RoundRect(Image& img, double x0, double y0, double x1, double y1, double radius, Rgb c, double alpha = 1);
// The same, its colour blended from `top` at y0 to `bottom` at y1.
void Image_RoundRectGradient(Image& img, double x0, double y0, double x1, double y1, double radius, Rgb top, Rgb bottom,
                             double alpha = 1);
// The points of a polygon.
using ImagePoints = std::vector<std::pair<double, double>>;
// A polygon scaled about (0, 0) by scale, then moved by (dx, dy).
ImagePoints Image_Moved(const ImagePoints& p, double dx, double dy, double scale = 1);
// A polygon given as (along, across) points turned by angle (radians) about (cx, cy): a spoke of
// a wheel pointing along the angle.
ImagePoints Image_Turned(const ImagePoints& p, double angle, double cx, double cy);
// A polygon (even-odd rule) filled by 4 x 4 supersampling.
void Image_Polygon(Image& img, const std::vector<std::pair<double, double>>& points, Rgb c, double alpha = 1);
// Periodic value noise in 0..1 at (x, y) on a torus of `period` cells, summed over `octaves`.
double Image_TileNoise(double x, double y, int period, int octaves, uint32_t seed);
// Draws text with its left end of the baseline at (x, y) in the font file at `size` pixels,
// with an outline of `outline` pixels around the letters; false when the font cannot be read.
bool Image_Text(Image& img, const std::string& font, int size, double x, double y, const std::string& text, Rgb fill,
                Rgb edge, int outline);
// The advance width of a text in pixels (0 when the font cannot be read).
int Image_TextWidth(const std::string& font, int size, const std::string& text);

}  // namespace sqgen
