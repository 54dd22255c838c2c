// sqgen/settings_pictures.cpp: the settings screens' pictures, one sheet (settings_pictures.png,
// 1024 x 832): the thirteen settings icons 112-124 (64 x 64 each along the top row: display,
// audio, game, controls, contrast, saturation, brightness, view controls, mouse camera, invert,
// manual and automatic camera turn, language), the five field-of-view scenes 129-133 (384 x 256
// each: one summer scene seen through a narrower or wider lens), the about picture 0 (160 x 160),
// and below the scenes the display and sound icons 16-20 and 22 and the summer card 4.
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

const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255), kGold = Image_Colour(236, 190, 60);
const Rgb kPlate = Image_Colour(70, 150, 90), kBlue = Image_Colour(90, 120, 200), kGrey = Image_Colour(110, 120, 135);
const Rgb kSkyTop = Image_Colour(94, 242, 227), kSkyBottom = Image_Colour(38, 198, 187);
const Rgb kGrass = Image_Colour(70, 140, 60), kEarth = Image_Colour(120, 84, 50), kOrb = Image_Colour(60, 200, 70);

// The round plate an icon stands on.
void Plate(Image& img, double x, double y, Rgb fill)
{
    Image_Disc(img, x + 32, y + 32, 30, kInk);
    Image_Disc(img, x + 32, y + 32, 27, fill);
}

// A ring of the given radii with an arrow head at its top right: turning.
void Turn(Image& img, double x, double y, Rgb plate)
{
    Image_Disc(img, x + 32, y + 32, 18, kWhite);
    Image_Disc(img, x + 32, y + 32, 12, plate);
    Image_Polygon(img, Image_Moved({{36, 8}, {50, 16}, {38, 24}}, x, y), kWhite);
}

// A settings icon by its background number, in white on its plate.
void Icon(Image& img, int number, double x, double y)
{
    switch (number) {
    case 112:  // display: a screen on a stand
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 13, y + 16, x + 51, y + 42, 3, kWhite);
        Image_RoundRect(img, x + 17, y + 20, x + 47, y + 38, 1, kInk);
        Image_Polygon(img, Image_Moved({{28, 42}, {36, 42}, {38, 50}, {26, 50}}, x, y), kWhite);
        break;
    case 113:  // audio: a note
        Plate(img, x, y, kPlate);
        Image_Disc(img, x + 25, y + 44, 7, kWhite);
        Image_RoundRect(img, x + 28, y + 14, x + 32, y + 44, 1, kWhite);
        Image_Polygon(img, Image_Moved({{30, 14}, {46, 20}, {46, 27}, {30, 21}}, x, y), kWhite);
        break;
    case 114:  // game: a save disk
        Plate(img, x, y, kGrey);
        Image_RoundRect(img, x + 15, y + 15, x + 49, y + 49, 3, kWhite);
        Image_RoundRect(img, x + 22, y + 15, x + 42, y + 27, 1, kInk);
        Image_RoundRect(img, x + 20, y + 34, x + 44, y + 49, 1, kGold);
        break;
    case 115:  // controls: a pad
        Plate(img, x, y, kPlate);
        Image_RoundRect(img, x + 10, y + 22, x + 54, y + 44, 10, kWhite);
        Image_RoundRect(img, x + 17, y + 30, x + 27, y + 34, 1, kInk);
        Image_RoundRect(img, x + 20, y + 27, x + 24, y + 37, 1, kInk);
        Image_Disc(img, x + 41, y + 29, 2.5, kInk);
        Image_Disc(img, x + 46, y + 35, 2.5, kInk);
        break;
    case 116:  // contrast: a half-dark disc
        Plate(img, x, y, kGrey);
    {
        Image_Disc(img, x + 32, y + 32, 18, kWhite);
        Image_Disc(img, x + 32, y + 32, 15, kInk);
        Points half;
        for (int k = 0; k <= 16; ++k) {
            const double a = M_PI / 2 + k * M_PI / 16;
            half.push_back({x + 32 + 15 * std::cos(a), y + 32 + 15 * std::sin(a)});
        }
        Image_Polygon(img, half, kWhite);
        break;
    }
    case 117:  // saturation: a drop in three colours
        Plate(img, x, y, kGrey);
        Image_Polygon(img, Image_Moved({{32, 10}, {46, 34}, {18, 34}}, x, y), Image_Colour(214, 56, 70));
        Image_Disc(img, x + 32, y + 37, 14, Image_Colour(214, 56, 70));
        Image_Disc(img, x + 27, y + 40, 6, kGold);
        Image_Disc(img, x + 37, y + 40, 6, kOrb);
        break;
    case 118:  // brightness: a sun
        Plate(img, x, y, Image_Colour(236, 160, 40));
        for (int t = 0; t < 8; ++t)
            Image_Polygon(img, Image_Turned({{14, -3}, {23, 0}, {14, 3}}, t * M_PI / 4, x + 32, y + 32), kWhite);
        Image_Disc(img, x + 32, y + 32, 11, kWhite);
        break;
    case 119:  // view controls: a keyboard
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 10, y + 21, x + 54, y + 45, 3, kWhite);
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 5; ++k)
                Image_RoundRect(img, x + 14 + k * 8, y + 25 + row * 7, x + 19 + k * 8, y + 29 + row * 7, 1, kInk);
        Image_RoundRect(img, x + 20, y + 39, x + 44, y + 42, 1, kInk);
        break;
    case 120:  // mouse camera: a mouse
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 21, y + 12, x + 43, y + 52, 11, kWhite);
        Image_RoundRect(img, x + 31, y + 14, x + 33, y + 27, 1, kInk);
        Image_RoundRect(img, x + 21, y + 26, x + 43, y + 28, 1, kInk);
        break;
    case 121:  // invert: arrows up and down
        Plate(img, x, y, kGrey);
        Image_Polygon(img, Image_Moved({{24, 10}, {34, 24}, {28, 24}, {28, 40}, {20, 40}, {20, 24}, {14, 24}}, x, y), kWhite);
        Image_Polygon(img, Image_Moved({{40, 54}, {30, 40}, {36, 40}, {36, 24}, {44, 24}, {44, 40}, {50, 40}}, x, y), kWhite);
        break;
    case 122:  // manual camera turn: a turning ring
        Plate(img, x, y, kPlate);
        Turn(img, x, y, kPlate);
        break;
    case 123:  // automatic camera turn: the ring round a gold dot
        Plate(img, x, y, kPlate);
        Turn(img, x, y, kPlate);
        Image_Disc(img, x + 32, y + 32, 6, kGold);
        break;
    case 17:  // fullscreen: four corners pointing outwards
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 21, y + 23, x + 43, y + 41, 2, kWhite, 0.5);
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0}) {
                Points corner;  // an L whose outer corner points away from the middle
                for (const auto& [px, py] : Points{{0, 0}, {12, 0}, {12, 4}, {4, 4}, {4, 12}, {0, 12}})
                    corner.push_back({x + 32 + sx * (18 - px), y + 32 + sy * (18 - py)});
                Image_Polygon(img, corner, kWhite);
            }
        break;
    case 18: {  // maximum frame rate: a gauge with its needle far over
        Plate(img, x, y, kGrey);
        Points arc;
        for (int k = 0; k <= 16; ++k)
            arc.push_back({x + 32 + 18 * std::cos(M_PI + k * M_PI / 16), y + 38 + 18 * std::sin(M_PI + k * M_PI / 16)});
        for (int k = 16; k >= 0; --k)
            arc.push_back({x + 32 + 12 * std::cos(M_PI + k * M_PI / 16), y + 38 + 12 * std::sin(M_PI + k * M_PI / 16)});
        Image_Polygon(img, arc, kWhite);
        Image_Polygon(img, Image_Turned({{0, -2}, {17, -0.5}, {17, 0.5}, {0, 2}}, -M_PI / 5, x + 32, y + 38), kGold);
        Image_Disc(img, x + 32, y + 38, 3.5, kGold);
        break;
    }
    case 19:  // display frame rate: a screen showing a graph
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 15, y + 18, x + 49, y + 42, 3, kWhite);
        Image_RoundRect(img, x + 28, y + 42, x + 36, y + 48, 1, kWhite);
        Image_Polygon(img, Image_Moved({{19, 36}, {26, 28}, {32, 32}, {40, 22}, {45, 26}, {45, 29}, {40, 25}, {32, 35}, {26, 31}, {19, 39}}, x, y),
                      kBlue);
        break;
    case 20:  // field of view: an eye and the wedge it sees
        Plate(img, x, y, kPlate);
        Image_Polygon(img, Image_Moved({{20, 32}, {50, 16}, {50, 48}}, x, y), kWhite, 0.6);
        Image_Polygon(img, Image_Moved({{12, 32}, {20, 25}, {28, 32}, {20, 39}}, x, y), kWhite);
        Image_Disc(img, x + 20, y + 32, 3, kInk);
        break;
    case 22:  // effects volume: a loudspeaker and its sound
        Plate(img, x, y, kPlate);
        for (const double r : {19.0, 13.0}) {
            Image_Disc(img, x + 30, y + 32, r, kWhite);
            Image_Disc(img, x + 27, y + 32, r - 3, kPlate);
        }
        Image_RoundRect(img, x + 10, y + 20, x + 33, y + 44, 0, kPlate);
        Image_Polygon(img, Image_Moved({{14, 26}, {21, 26}, {31, 17}, {31, 47}, {21, 38}, {14, 38}}, x, y), kWhite);
        break;
    case 16:  // sound: two notes joined by their beam
        Plate(img, x, y, kPlate);
        Image_Disc(img, x + 22, y + 44, 6, kWhite);
        Image_Disc(img, x + 42, y + 40, 6, kWhite);
        Image_RoundRect(img, x + 25, y + 17, x + 29, y + 44, 1, kWhite);
        Image_RoundRect(img, x + 45, y + 13, x + 49, y + 40, 1, kWhite);
        Image_Polygon(img, Image_Moved({{25, 17}, {49, 13}, {49, 20}, {25, 24}}, x, y), kWhite);
        break;
    case 4:  // a floating platform with its orb under the summer sky
        Image_RoundRect(img, x + 1, y + 1, x + 63, y + 63, 8, kInk);
        Image_RoundRectGradient(img, x + 4, y + 4, x + 60, y + 60, 6, kSkyTop, kSkyBottom);
        Image_RoundRect(img, x + 12, y + 38, x + 52, y + 48, 3, kEarth);
        Image_RoundRect(img, x + 10, y + 34, x + 54, y + 41, 3, kGrass);
        Image_Disc(img, x + 32, y + 22, 7, kInk);
        Image_Disc(img, x + 32, y + 22, 5.5, kOrb);
        break;
    case 124:  // language: two speech bubbles
    default:
        Plate(img, x, y, kBlue);
        Image_RoundRect(img, x + 11, y + 14, x + 39, y + 34, 6, kWhite);
        Image_Polygon(img, Image_Moved({{16, 32}, {24, 32}, {14, 41}}, x, y), kWhite);
        Image_RoundRect(img, x + 27, y + 29, x + 53, y + 47, 6, kGold);
        Image_Polygon(img, Image_Moved({{42, 45}, {49, 45}, {51, 53}}, x, y), kGold);
        break;
    }
}

// The summer scene through a lens of vertical angle v degrees: a narrower lens shows it larger.
Image Scene(double v)
{
    Image img(384, 256);
    Image_Gradient(img, kSkyTop, kSkyBottom);
    const double z = std::tan(22.5 / 180 * M_PI) / std::tan(v / 2 / 180 * M_PI);
    const auto X = [z](double x) { return 192 + (x - 192) * z; };
    const auto Y = [z](double y) { return 128 + (y - 128) * z; };
    Image_RoundRect(img, X(-200), Y(196), X(584), Y(420), 0, kGrass);
    // Three floating platforms, the orb over the middle one, the hero on the left one.
    const double platforms[3][3] = {{70, 160, 80}, {192, 130, 90}, {312, 170, 70}};
    for (const auto& p : platforms) {
        Image_RoundRect(img, X(p[0] - p[2] / 2), Y(p[1]), X(p[0] + p[2] / 2), Y(p[1] + 22), 6 * z, kEarth);
        Image_RoundRect(img, X(p[0] - p[2] / 2), Y(p[1]), X(p[0] + p[2] / 2), Y(p[1] + 9), 4 * z, kGrass);
    }
    Image_Disc(img, X(192), Y(104), 12 * z, kInk);
    Image_Disc(img, X(192), Y(104), 10 * z, kOrb);
    Image_Disc(img, X(70), Y(141), 17 * z, kInk);
    Image_Disc(img, X(70), Y(141), 15 * z, Image_Colour(240, 236, 220));
    Image_Disc(img, X(65), Y(137), 3 * z, kInk);
    Image_Disc(img, X(76), Y(137), 3 * z, kInk);
    // The frame.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) {
            if (x < 4 || y < 4 || x >= 380 || y >= 252)
                img.Blend(x, y, kInk, 1);
        }
    return img;
}

// The about picture: the hero hopping between two platforms, leaving an arc of dots.
Image About()
{
    Image img(160, 160);
    Image_RoundRect(img, 0, 0, 160, 160, 16, kInk);
    Image sky(152, 152);
    Image_Gradient(sky, kSkyTop, kSkyBottom);
    Image mask(160, 160);
    Image_RoundRect(mask, 4, 4, 156, 156, 13, kWhite);
    for (int y = 0; y < 152; ++y)
        for (int x = 0; x < 152; ++x) {
            const double* s = &sky.px[size_t(y * 152 + x) * 4];
            img.Blend(x + 4, y + 4, Rgb{s[0], s[1], s[2]}, mask.px[size_t((y + 4) * 160 + x + 4) * 4 + 3]);
        }
    Image_RoundRect(img, 14, 118, 64, 134, 5, kEarth);
    Image_RoundRect(img, 14, 118, 64, 124, 3, kGrass);
    Image_RoundRect(img, 96, 100, 146, 116, 5, kEarth);
    Image_RoundRect(img, 96, 100, 146, 106, 3, kGrass);
    for (int k = 1; k <= 5; ++k) {
        const double t = k / 6.0;
        Image_Disc(img, 39 + 82 * t, 108 - 90 * t * (1 - t) * 2, 2.5, kWhite);
    }
    Image_Disc(img, 121, 78, 15, kInk);
    Image_Disc(img, 121, 78, 13, Image_Colour(240, 236, 220));
    Image_Disc(img, 117, 75, 2.5, kInk);
    Image_Disc(img, 126, 75, 2.5, kInk);
    Image_Disc(img, 121, 42, 8, kInk);
    Image_Disc(img, 121, 42, 6.5, kOrb);
    return img;
}

}  // namespace

// Icons along the top row, the scenes by step below them, the about picture to their right.
const std::vector<SettingsPicture>& SettingsPictures_Layout()
{
    static const std::vector<SettingsPicture> layout = [] {
        std::vector<SettingsPicture> l;
        for (int b = 112; b <= 124; ++b)
            l.push_back({b, (b - 112) * 64, 0, 64, 64});
        const int scenes[5] = {133, 132, 129, 130, 131};  // steps -2 .. 2
        for (int k = 0; k < 5; ++k)
            l.push_back({scenes[k], (k % 2) * 384, 64 + (k / 2) * 256, 384, 256});
        l.push_back({0, 768, 64, 160, 160});
        const int more[7] = {4, 16, 17, 18, 19, 20, 22};  // below the scenes' second column
        for (int k = 0; k < 7; ++k)
            l.push_back({more[k], 384 + k * 64, 576, 64, 64});
        return l;
    }();
    return layout;
}

// Draws every picture of the layout into the sheet.
std::vector<Picture> SettingsPictures_Make()
{
    Image sheet(1024, 832);
    for (const SettingsPicture& p : SettingsPictures_Layout()) {
        if (p.width == 64) {
            Icon(sheet, p.background, p.x, p.y);
        } else if (p.background == 0) {
            Image_Put(sheet, About(), p.x, p.y);
        } else {
            const int step = p.background == 133 ? -2 : p.background == 132 ? -1 : p.background - 129;
            Image_Put(sheet, Scene(45 + 3.5 * step), p.x, p.y);
        }
    }
    return {{"settings_pictures.png", datafile::Png_Encode(uint32_t(sheet.width), uint32_t(sheet.height), sheet.Bytes())}};
}

}  // namespace sqgen
