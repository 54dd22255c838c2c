// sqgen/pictures.cpp: the company logo, the title picture, the cursor, the grass and snow
// textures, the menu background, the placeholder card, the splash and the solids' transparent
// picture, drawn in the game's palette.
#include "sqgen/pictures.h"

#include <cmath>

#include "datafile/png.h"
#include "sqgen/image.h"

namespace sqgen {

namespace {

const Rgb kSkyTop = Image_Colour(94, 242, 227), kSkyBottom = Image_Colour(38, 198, 187);
const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255);
const Rgb kOrbGreen = Image_Colour(60, 200, 70);

// The picture as a PNG file.
std::vector<uint8_t> Encode(const Image& img) { return datafile::Png_Encode(uint32_t(img.width), uint32_t(img.height), img.Bytes()); }

// "Tavo Games" with a hopping dot and its arc, on the summer sky (background 3, square).
bool Logo(const std::string& bold, Image& img)
{
    Image_Gradient(img, kSkyTop, kSkyBottom);
    const int size = 72;
    const int w = Image_TextWidth(bold, size, "Tavo Games");
    const double x = (img.width - w) / 2.0, y = img.height * 0.62;
    // The arc of the hop: small dots along a parabola ending at the dot.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        Image_Disc(img, x + 10 + t * 90, y - 120 - 60 * (1 - (2 * t - 1) * (2 * t - 1)), 3 + t * 2, kWhite, 0.4 + 0.5 * t);
    }
    Image_Disc(img, x + 110, y - 122, 16, kInk);
    Image_Disc(img, x + 110, y - 122, 13, kOrbGreen);
    return Image_Text(img, bold, size, x, y, "Tavo Games", kWhite, kInk, 3);
}

// "Spory Quon" in orb green with a white outline over a floating platform, in the 800 x 200 box
// whose top left corner is (left, top) (background 5 is that box alone).
bool Title(const std::string& bold, Image& img, double left, double top)
{
    Image_RoundRect(img, left + 90, top + 150, left + 710, top + 176, 12, Image_Colour(120, 80, 50));
    Image_RoundRect(img, left + 90, top + 144, left + 710, top + 160, 8, Image_Colour(80, 170, 70));
    const int size = 96;
    const int w = Image_TextWidth(bold, size, "Spory Quon");
    return Image_Text(img, bold, size, left + (800 - w) / 2.0, top + 130, "Spory Quon", kOrbGreen, kWhite, 4);
}

// The pointer arrow: white with a dark outline (background 126).
void Cursor(Image& img)
{
    const std::vector<std::pair<double, double>> arrow = {{2, 1}, {2, 24}, {8, 18}, {13, 29}, {17, 27}, {12, 17}, {21, 17}};
    Image_Polygon(img, arrow, kInk);
    std::vector<std::pair<double, double>> inner;
    for (const auto& [x, y] : arrow)
        inner.push_back({x + (x < 10 ? 1.6 : -1.4) * (x > 2 ? 0.6 : 1), y + (y < 10 ? 2.5 : -1.2)});
    Image_Polygon(img, inner, kWhite);
}

// A seamless, low-contrast texture: noise on a torus mapped between two colours.
void Texture(Image& img, Rgb low, Rgb high, uint32_t seed, double speckle)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double u = double(x) / img.width, v = double(y) / img.height;
            double n = Image_TileNoise(u, v, 8, 4, seed);
            n += speckle * (Image_TileNoise(u, v, 64, 1, seed + 7) - 0.5);
            n = std::fmin(1, std::fmax(0, n));
            img.Blend(x, y, Rgb{low.r + (high.r - low.r) * n, low.g + (high.g - low.g) * n, low.b + (high.b - low.b) * n}, 1);
        }
}

// The menu backdrop: the sky with soft floating platforms (background 125).
void Menu(Image& img)
{
    Image_Gradient(img, kSkyTop, kSkyBottom);
    const double platforms[][3] = {{0.12, 0.72, 0.16}, {0.42, 0.84, 0.22}, {0.78, 0.68, 0.18}, {0.90, 0.30, 0.08}, {0.20, 0.28, 0.07}};
    for (const auto& p : platforms) {
        const double cx = p[0] * img.width, cy = p[1] * img.height, hw = p[2] * img.width;
        Image_RoundRect(img, cx - hw, cy, cx + hw, cy + hw * 0.22, hw * 0.08, Image_Colour(120, 80, 50), 0.35);
        Image_RoundRect(img, cx - hw, cy - hw * 0.04, cx + hw, cy + hw * 0.07, hw * 0.05, Image_Colour(80, 170, 70), 0.45);
    }
}

// The card that holds the place of a picture still to come: a grey checker with an outline.
void Placeholder(Image& img)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.Blend(x, y, ((x / 8 + y / 8) & 1) ? Image_Colour(150, 160, 175) : Image_Colour(190, 198, 210), 1);
    Image_RoundRect(img, 0, 0, img.width, 2, 0, kInk);
    Image_RoundRect(img, 0, img.height - 2, img.width, img.height, 0, kInk);
    Image_RoundRect(img, 0, 0, 2, img.height, 0, kInk);
    Image_RoundRect(img, img.width - 2, 0, img.width, img.height, 0, kInk);
}

// The splash the runner shows while the game starts (splash.png beside the data file): the menu
// backdrop with the title in the middle.
bool Splash(const std::string& bold, Image& img)
{
    Menu(img);
    return Title(bold, img, (img.width - 800) / 2.0, (img.height - 200) / 2.0);
}

}  // namespace

// Draws each picture and encodes it.
std::vector<Picture> Pictures_Make(const std::string& font_dir, std::string& error)
{
    const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
    std::vector<Picture> out;
    Image logo(512, 512), title(800, 200), cursor(32, 32), grass(256, 256), snow(256, 256), menu(512, 384), card(64, 64),
        splash(1024, 768), solid(16, 16);
    if (!Logo(bold, logo) || !Title(bold, title, 0, 0) || !Splash(bold, splash)) {
        error = "cannot read the font " + bold;
        return {};
    }
    Cursor(cursor);
    Texture(grass, Image_Colour(52, 110, 40), Image_Colour(88, 150, 60), 11, 0.25);
    Texture(snow, Image_Colour(175, 187, 207), Image_Colour(240, 244, 250), 23, 0.1);
    Menu(menu);
    Placeholder(card);
    out.push_back({"logo.png", Encode(logo)});
    out.push_back({"title.png", Encode(title)});
    out.push_back({"cursor.png", Encode(cursor)});
    out.push_back({"grass.png", Encode(grass)});
    out.push_back({"snow.png", Encode(snow)});
    out.push_back({"menu.png", Encode(menu)});
    out.push_back({"placeholder.png", Encode(card)});
    out.push_back({"splash.png", Encode(splash)});
    // The level solids' picture: their models draw them, so the sprite shows nothing.
    out.push_back({"solid.png", Encode(solid)});
    return out;
}

}  // namespace sqgen
