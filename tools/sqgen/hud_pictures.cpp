// sqgen/hud_pictures.cpp: the level HUD's pictures, one sheet (hud.png) of 1024 x 456: the
// English finish banner (1024 x 199 at the top, drawn 512 x 99.5 GUI pixels: "Level Completed!"
// on an orange ribbon), under it the square highlight of the touch walking area (256 x 256: a
// translucent rounded square with a touch point and arrows in four directions) and the wide
// highlight of the touch camera area (512 x 140: a translucent band with arrows left and right).
#include "sqgen/pictures.h"

#include <string>
#include <vector>

#include "datafile/png.h"
#include "sqgen/image.h"

namespace sqgen {

namespace {

using Points = ImagePoints;

const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255);
const Rgb kOrange = Image_Colour(217, 136, 25), kOrangeLight = Image_Colour(240, 170, 60);

// The banner's text, as the Spanish table's "¡Nivel completado!" says it.
constexpr const char* kBannerText = "Level Completed!";

// The finish banner in the rectangle (0, 0)-(1024, 199): ribbon tails, the ribbon, the words.
bool Banner(Image& img, const std::string& bold)
{
    for (double dir : {1.0, -1.0}) {  // the left tail, then the right one (mirrored)
        const double x0 = dir > 0 ? 8 : 1016;
        const auto tail = [&](double in, double out, double top, double bottom, double notch) {
            return Points{{x0 + dir * in, top}, {x0 + dir * out, top}, {x0 + dir * out, bottom}, {x0 + dir * in, bottom},
                          {x0 + dir * notch, 120}};
        };
        Image_Polygon(img, tail(0, 110, 60, 180, 40), kInk);
        Image_Polygon(img, tail(8, 104, 66, 174, 46), kOrange);
    }
    Image_RoundRect(img, 60, 12, 964, 166, 22, kInk);
    Image_RoundRect(img, 66, 18, 958, 160, 18, kOrange);
    Image_RoundRect(img, 74, 24, 950, 80, 14, kOrangeLight, 0.6);
    int size = 88;
    while (size > 40 && Image_TextWidth(bold, size, kBannerText) > 800)
        size -= 4;
    const int w = Image_TextWidth(bold, size, kBannerText);
    return w > 0 && Image_Text(img, bold, size, (1024 - w) / 2.0, 89 + size * 0.36, kBannerText, kWhite, kInk, 4);
}

// A translucent rounded panel with a white rim, inside (x0, y0)-(x1, y1).
void Panel(Image& img, double x0, double y0, double x1, double y1)
{
    const double rim = 8, r = 24;
    Image_RoundRect(img, x0 + rim, y0 + rim, x1 - rim, y1 - rim, r - rim, kWhite, 0.22);
    Image_RoundRect(img, x0, y0, x1, y0 + rim, rim / 2, kWhite, 0.9);
    Image_RoundRect(img, x0, y1 - rim, x1, y1, rim / 2, kWhite, 0.9);
    Image_RoundRect(img, x0, y0 + rim, x0 + rim, y1 - rim, rim / 2, kWhite, 0.9);
    Image_RoundRect(img, x1 - rim, y0 + rim, x1, y1 - rim, rim / 2, kWhite, 0.9);
}

// An outlined arrow head at (x, y) pointing along (dx, dy) (a unit axis), 22 pixels long.
void Arrow(Image& img, double x, double y, double dx, double dy)
{
    const auto p = [&](double along, double across) {
        return std::pair<double, double>{x + dx * along - dy * across, y + dy * along + dx * across};
    };
    Image_Polygon(img, {p(14, 0), p(-12, -20), p(-12, 20)}, kInk, 0.8);
    Image_Polygon(img, {p(10, 0), p(-8, -14), p(-8, 14)}, kWhite);
}

// The walking area's square highlight at (x, y), 256 x 256.
void SquareHighlight(Image& img, double x, double y)
{
    Panel(img, x + 4, y + 4, x + 252, y + 252);
    Image_Disc(img, x + 128, y + 128, 34, kInk, 0.8);
    Image_Disc(img, x + 128, y + 128, 29, kWhite);
    Arrow(img, x + 128, y + 52, 0, -1);
    Arrow(img, x + 128, y + 204, 0, 1);
    Arrow(img, x + 52, y + 128, -1, 0);
    Arrow(img, x + 204, y + 128, 1, 0);
}

// The camera area's wide highlight at (x, y), 512 x 140.
void WideHighlight(Image& img, double x, double y)
{
    Panel(img, x + 4, y + 4, x + 508, y + 136);
    Image_RoundRect(img, x + 96, y + 64, x + 416, y + 76, 6, kInk, 0.8);
    Image_RoundRect(img, x + 100, y + 66, x + 412, y + 74, 4, kWhite);
    Arrow(img, x + 76, y + 70, -1, 0);
    Arrow(img, x + 436, y + 70, 1, 0);
    Image_Disc(img, x + 256, y + 70, 26, kInk, 0.8);
    Image_Disc(img, x + 256, y + 70, 21, kWhite);
}

}  // namespace

// The HUD sheet: the banner, then the two touch highlights side by side under it.
std::vector<Picture> HudPictures_Make(const std::string& font_dir, std::string& error)
{
    const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
    Image sheet(1024, 456);
    if (!Banner(sheet, bold)) {
        error = "cannot read the font " + bold;
        return {};
    }
    SquareHighlight(sheet, 0, 200);
    WideHighlight(sheet, 256, 200);
    return {{"hud.png", datafile::Png_Encode(uint32_t(sheet.width), uint32_t(sheet.height), sheet.Bytes())}};
}

}  // namespace sqgen
