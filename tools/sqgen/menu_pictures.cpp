// sqgen/menu_pictures.cpp: the menu kit, one picture (menu_kit.png) holding the menu button's
// face (128 x 32), the present marker and the four level badges (64 x 64 each: least jumps,
// best time, level completed, hidden model) and the prompt frames (48 x 48 each): the keyboard
// keys Q and E, and the four face buttons of a generic, a PlayStation-style and an Xbox-style pad.
#include "sqgen/pictures.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datafile/png.h"
#include "sqgen/image.h"

namespace sqgen {

namespace {

using Points = ImagePoints;

const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255), kBlack = Image_Colour(0, 0, 0);
const Rgb kOrbGreen = Image_Colour(60, 200, 70), kGold = Image_Colour(236, 190, 60);

// The button face in the normal look: a black border round the dark green face.
void Button(Image& img)
{
    Image_RoundRect(img, 0, 0, 128, 32, 5, kBlack);
    Image_RoundRect(img, 3, 3, 125, 29, 4, Image_Colour(31, 78, 41));
}

// A round badge of side 64 at (x, y): an outlined disc of the badge's colour.
void BadgeDisc(Image& img, double x, double y, Rgb fill)
{
    Image_Disc(img, x + 32, y + 32, 30, kInk);
    Image_Disc(img, x + 32, y + 32, 27, fill);
}

// The present marker: a wrapped box with a ribbon and a bow.
void Present(Image& img, double x, double y)
{
    Image_Disc(img, x + 24, y + 14, 8, kInk);
    Image_Disc(img, x + 40, y + 14, 8, kInk);
    Image_Disc(img, x + 24, y + 14, 5.5, kGold);
    Image_Disc(img, x + 40, y + 14, 5.5, kGold);
    Image_RoundRect(img, x + 8, y + 26, x + 56, y + 62, 3, kInk);
    Image_RoundRect(img, x + 11, y + 29, x + 53, y + 59, 2, Image_Colour(214, 56, 70));
    Image_RoundRect(img, x + 4, y + 20, x + 60, y + 32, 3, kInk);
    Image_RoundRect(img, x + 7, y + 23, x + 57, y + 29, 2, Image_Colour(236, 80, 92));
    Image_RoundRect(img, x + 28, y + 20, x + 36, y + 62, 1, kGold);
}

// Least jumps: an upward arrow over a short bar.
void LeastJumps(Image& img, double x, double y)
{
    BadgeDisc(img, x, y, Image_Colour(70, 130, 220));
    Image_Polygon(img, Image_Moved({{32, 12}, {48, 30}, {38, 30}, {38, 44}, {26, 44}, {26, 30}, {16, 30}}, x, y), kWhite);
    Image_RoundRect(img, x + 18, y + 48, x + 46, y + 53, 2, kWhite);
}

// Best time: a stopwatch face with its hands.
void Stopwatch(Image& img, double x, double y)
{
    BadgeDisc(img, x, y, kGold);
    Image_RoundRect(img, x + 28, y + 4, x + 36, y + 12, 1, kInk);
    Image_Disc(img, x + 32, y + 35, 19, kInk);
    Image_Disc(img, x + 32, y + 35, 16, kWhite);
    Image_Polygon(img, Image_Moved({{31, 35}, {33, 35}, {33, 22}, {31, 22}}, x, y), kInk);
    Image_Polygon(img, Image_Moved({{31, 34}, {33, 36}, {42, 30}, {40, 28}}, x, y), kInk);
}

// Level completed: a check mark.
void Completed(Image& img, double x, double y)
{
    BadgeDisc(img, x, y, kOrbGreen);
    Image_Polygon(img, Image_Moved({{15, 33}, {22, 26}, {29, 34}, {45, 17}, {51, 24}, {29, 47}}, x, y), kWhite);
}

// Hidden model: a cut gem.
void Gem(Image& img, double x, double y)
{
    BadgeDisc(img, x, y, Image_Colour(150, 90, 200));
    Image_Polygon(img, Image_Moved({{20, 22}, {44, 22}, {52, 30}, {32, 52}, {12, 30}}, x, y), kWhite);
    Image_Polygon(img, Image_Moved({{20, 22}, {44, 22}, {52, 30}, {12, 30}}, x, y), Image_Colour(220, 200, 245));
}

// A keyboard key cap with its letter.
bool Key(Image& img, const std::string& bold, double x, double y, const std::string& letter)
{
    Image_RoundRect(img, x + 2, y + 2, x + 46, y + 46, 7, kInk);
    Image_RoundRect(img, x + 5, y + 5, x + 43, y + 40, 5, Image_Colour(235, 238, 242));
    const int w = Image_TextWidth(bold, 24, letter);
    return Image_Text(img, bold, 24, x + (48 - w) / 2.0, y + 32, letter, kInk, kInk, 0);
}

// A generic pad's four face buttons as a diamond, the given one filled (0 bottom, 1 right,
// 2 left, 3 top).
void GenericFace(Image& img, double x, double y, int face)
{
    const double spots[4][2] = {{24, 37}, {37, 24}, {11, 24}, {24, 11}};
    for (int i = 0; i < 4; ++i) {
        Image_Disc(img, x + spots[i][0], y + spots[i][1], 9, kInk);
        Image_Disc(img, x + spots[i][0], y + spots[i][1], 6.5, i == face ? kWhite : Image_Colour(110, 120, 135));
    }
}

// A round dark face button with a symbol drawn by fill.
template <class Symbol>
void RoundFace(Image& img, double x, double y, Symbol symbol)
{
    Image_Disc(img, x + 24, y + 24, 22, kInk);
    Image_Disc(img, x + 24, y + 24, 19.5, Image_Colour(45, 48, 56));
    symbol(x, y);
}

// A PlayStation-style face button: cross, circle, square, triangle.
void PlayStationFace(Image& img, double x, double y, int face)
{
    const Rgb colours[4] = {Image_Colour(124, 178, 232), Image_Colour(255, 102, 102), Image_Colour(255, 105, 248),
                            Image_Colour(64, 226, 160)};
    const Rgb c = colours[face];
    RoundFace(img, x, y, [&](double px, double py) {
        switch (face) {
        case 0:
            Image_Polygon(img, Image_Moved({{14, 17}, {17, 14}, {24, 21}, {31, 14}, {34, 17}, {27, 24}, {34, 31}, {31, 34}, {24, 27},
                                   {17, 34}, {14, 31}, {21, 24}},
                                  px, py),
                          c);
            break;
        case 1:
            Image_Disc(img, px + 24, py + 24, 10, c);
            Image_Disc(img, px + 24, py + 24, 7, Image_Colour(45, 48, 56));
            break;
        case 2:
            Image_RoundRect(img, px + 15, py + 15, px + 33, py + 33, 1, c);
            Image_RoundRect(img, px + 18, py + 18, px + 30, py + 30, 0, Image_Colour(45, 48, 56));
            break;
        default:
            Image_Polygon(img, Image_Moved({{24, 12}, {36, 32}, {12, 32}}, px, py), c);
            Image_Polygon(img, Image_Moved({{24, 18}, {31, 29}, {17, 29}}, px, py), Image_Colour(45, 48, 56));
            break;
        }
    });
}

// An Xbox-style face button: A, B, X, Y on green, red, blue, yellow.
bool XboxFace(Image& img, const std::string& bold, double x, double y, int face)
{
    const Rgb colours[4] = {Image_Colour(96, 184, 60), Image_Colour(220, 60, 50), Image_Colour(50, 110, 220),
                            Image_Colour(240, 190, 30)};
    const char* letters[4] = {"A", "B", "X", "Y"};
    Image_Disc(img, x + 24, y + 24, 22, kInk);
    Image_Disc(img, x + 24, y + 24, 19.5, colours[face]);
    const int w = Image_TextWidth(bold, 22, letters[face]);
    return Image_Text(img, bold, 22, x + (48 - w) / 2.0, y + 32, letters[face], kWhite, kInk, 1);
}

}  // namespace

// The menu kit: its cells in the places the content description names.
std::vector<Picture> MenuPictures_Make(const std::string& font_dir, std::string& error)
{
    const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
    Image kit(512, 256);
    Button(kit);
    Present(kit, 0, 32);
    LeastJumps(kit, 64, 32);
    Stopwatch(kit, 128, 32);
    Completed(kit, 192, 32);
    Gem(kit, 256, 32);
    bool ok = Key(kit, bold, 0, 96, "Q") && Key(kit, bold, 48, 96, "E");
    for (int face = 0; face < 4; ++face) {
        GenericFace(kit, 96 + 48 * face, 96, face);
        PlayStationFace(kit, 48 * face, 144, face);
        ok = ok && XboxFace(kit, bold, 192 + 48 * face, 144, face);
    }
    if (!ok) {
        error = "cannot read the font " + bold;
        return {};
    }
    return {{"menu_kit.png", datafile::Png_Encode(uint32_t(kit.width), uint32_t(kit.height), kit.Bytes())}};
}

}  // namespace sqgen
