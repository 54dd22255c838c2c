// sqgen/image.cpp: drawing into an RGBA picture: gradients, shapes, tiling noise and FreeType text.
#include "sqgen/image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace sqgen {

// A blank, fully transparent picture.
Image::Image(int w, int h) : width(w), height(h), px(size_t(w) * size_t(h) * 4, 0.0) {}

// Source-over blending of one pixel.
void Image::Blend(int x, int y, Rgb c, double a)
{
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0)
        return;
    a = std::min(a, 1.0);
    double* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    const double outA = a + p[3] * (1 - a);
    if (outA <= 0)
        return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

// Rounds each channel to 8 bits.
std::vector<uint8_t> Image::Bytes() const
{
    std::vector<uint8_t> out(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        out[i] = uint8_t(std::lround(std::clamp(px[i], 0.0, 1.0) * 255));
    return out;
}

// 8-bit channels to 0..1.
Rgb Image_Colour(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

// Top-to-bottom blend of two colours, opaque.
void Image_Gradient(Image& img, Rgb top, Rgb bottom)
{
    for (int y = 0; y < img.height; ++y) {
        const double t = img.height > 1 ? double(y) / (img.height - 1) : 0;
        const Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
        for (int x = 0; x < img.width; ++x)
            img.Blend(x, y, c, 1);
    }
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is d.
static double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

// A disc by its signed distance.
void Image_Disc(Image& img, double cx, double cy, double radius, Rgb c, double alpha)
{
    for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); ++y)
        for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); ++x)
            img.Blend(x, y, c, alpha * Coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius));
}

// A rounded rectangle by its signed distance, its colour blended from top to bottom.
void Image_RoundRectGradient(Image& img, double x0, double y0, double x1, double y1, double radius, Rgb top, Rgb bottom,
                             double alpha)
{
    const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2, mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    for (int y = int(y0) - 1; y <= int(y1) + 1; ++y) {
        const double t = y1 > y0 ? std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0) : 0;
        const Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
        for (int x = int(x0) - 1; x <= int(x1) + 1; ++x) {
            const double qx = std::fabs(x + 0.5 - mx) - (hx - radius), qy = std::fabs(y + 0.5 - my) - (hy - radius);
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
            img.Blend(x, y, c, alpha * Coverage(d));
        }
    }
}

// Every pixel of the part blended over the picture, its top-left corner at (x, y).
void Image_Put(Image& img, const Image& part, int x, int y)
{
    for (int py = 0; py < part.height; ++py)
        for (int px = 0; px < part.width; ++px) {
            const double* p = &part.px[(size_t(py) * size_t(part.width) + size_t(px)) * 4];
            img.Blend(x + px, y + py, Rgb{p[0], p[1], p[2]}, p[3]);
        }
}

// A rounded rectangle of one colour.
void Image_RoundRect(Image& img, double x0, double y0, double x1, double y1, double radius, Rgb c, double alpha)
{
    Image_RoundRectGradient(img, x0, y0, x1, y1, radius, c, c, alpha);
}

// Whether (x, y) lies inside the polygon (even-odd rule).
static bool Inside(const std::vector<std::pair<double, double>>& p, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    return in;
}

// A polygon scaled, then moved.
ImagePoints Image_Moved(const ImagePoints& p, double dx, double dy, double scale)
{
    ImagePoints out;
    for (const auto& [x, y] : p)
        out.push_back({x * scale + dx, y * scale + dy});
    return out;
}

// Each point's along and across turned onto the angle's direction and its normal.
ImagePoints Image_Turned(const ImagePoints& p, double angle, double cx, double cy)
{
    const double c = std::cos(angle), s = std::sin(angle);
    ImagePoints out;
    for (const auto& [along, across] : p)
        out.push_back({cx + c * along - s * across, cy + s * along + c * across});
    return out;
}

// Supersampled polygon fill over its bounding box.
void Image_Polygon(Image& img, const std::vector<std::pair<double, double>>& points, Rgb c, double alpha)
{
    if (points.size() < 3)
        return;
    double minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
    for (const auto& [x, y] : points) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    for (int y = int(minY) - 1; y <= int(maxY) + 1; ++y)
        for (int x = int(minX) - 1; x <= int(maxX) + 1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += Inside(points, x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            img.Blend(x, y, c, alpha * hits / 16.0);
        }
}

// A lattice value in 0..1 from a hash of its cell.
static double Lattice(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smoothly interpolated lattice values; cells wrap at `period`, octaves double the frequency.
double Image_TileNoise(double x, double y, int period, int octaves, uint32_t seed)
{
    double sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        const int p = period << o;
        const double fx = x * p, fy = y * p;
        const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        double tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
        auto at = [&](int cx, int cy) { return Lattice(((cx % p) + p) % p, ((cy % p) + p) % p, seed + uint32_t(o)); };
        const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        sum += amp * (top + (bottom - top) * ty);
        weight += amp;
        amp *= 0.5;
    }
    return sum / weight;
}

// Decodes the next UTF-8 character of `s` at `i`.
static uint32_t NextChar(const std::string& s, size_t& i)
{
    const uint8_t c = uint8_t(s[i++]);
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    uint32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k)
        v = (v << 6) | (uint8_t(s[i++]) & 0x3F);
    return v;
}

// Walks the glyphs of a text: fn(bitmap, left, top) for each, returns the advance in pixels.
template <typename Fn>
static int WalkGlyphs(const std::string& font, int size, const std::string& text, Fn fn)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return -1;
    FT_Face face;
    if (FT_New_Face(lib, font.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        return -1;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    int pen = 0;
    for (size_t i = 0; i < text.size();) {
        if (FT_Load_Char(face, NextChar(text, i), FT_LOAD_RENDER))
            continue;
        fn(face->glyph->bitmap, pen + face->glyph->bitmap_left, face->glyph->bitmap_top);
        pen += int(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return pen;
}

// Text width through the glyph walk.
int Image_TextWidth(const std::string& font, int size, const std::string& text)
{
    return std::max(0, WalkGlyphs(font, size, text, [](const FT_Bitmap&, int, int) {}));
}

// Outline pass (the glyph coverage spread by `outline` pixels) then the fill pass.
bool Image_Text(Image& img, const std::string& font, int size, double x, double y, const std::string& text, Rgb fill,
                Rgb edge, int outline)
{
    const int ox = int(std::lround(x)), oy = int(std::lround(y));
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const int r = pass == 0 ? outline : 0;
        const int w = WalkGlyphs(font, size, text, [&](const FT_Bitmap& b, int left, int top) {
            for (unsigned row = 0; row < b.rows; ++row)
                for (unsigned col = 0; col < b.width; ++col) {
                    const double a = b.buffer[row * unsigned(b.pitch) + col] / 255.0;
                    if (a <= 0)
                        continue;
                    const int px = ox + left + int(col), py = oy - top + int(row);
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if (dx * dx + dy * dy <= r * r + r)
                                img.Blend(px + dx, py + dy, pass == 0 ? edge : fill, a);
                }
        });
        if (w < 0)
            return false;
    }
    return true;
}

}  // namespace sqgen
