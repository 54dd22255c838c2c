// sqgen/menu_icons.cpp: the menu icons, one picture (menu_icons.png) of 64 x 64 cells in rows of
// eight, in the order of kIconOrder: the screen and button icons (back, home, quit, delete, stats,
// level select, main menu, about, save slots, settings, start, empty slot, multiplayer, model
// viewer), the 32 level pictures (each a map of its room, level_pictures.h), the bonus icon, the
// eight bonus-level pictures and the set-up screens' icons (export, import, save
// naming, touch layout, save changes, cancel, reset defaults).
#include "sqgen/pictures.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datafile/png.h"
#include "sqgen/image.h"
#include "sqgen/level_pictures.h"

namespace sqgen {

// The background numbers the cells of menu_icons.png hold, cell by cell.
const std::vector<int>& MenuIcons_Order()
{
    static const std::vector<int> order = [] {
        std::vector<int> o = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 23, 31, 32};
        for (int b = 34; b <= 74; ++b)
            o.push_back(b);
        for (int b = 24; b <= 30; ++b)
            o.push_back(b);
        return o;
    }();
    return order;
}

namespace {

using Points = ImagePoints;

const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255), kGold = Image_Colour(236, 190, 60);
const Rgb kPlate = Image_Colour(70, 150, 90);

// The round plate every screen icon stands on.
void Plate(Image& img, double x, double y, Rgb fill = kPlate)
{
    Image_Disc(img, x + 32, y + 32, 30, kInk);
    Image_Disc(img, x + 32, y + 32, 27, fill);
}

// A screen icon by its background number, drawn on its plate in white.
void Icon(Image& img, int number, double x, double y)
{
    switch (number) {
    case 6:  // back: an arrow to the left
        Plate(img, x, y);
        Image_Polygon(img, Image_Moved({{14, 32}, {32, 14}, {32, 25}, {50, 25}, {50, 39}, {32, 39}, {32, 50}}, x, y), kWhite);
        break;
    case 7:  // ambience volume: a tree and the sound around it
        Plate(img, x, y);
        for (const double r : {17.0, 11.0}) {  // two arcs opening to the right
            Image_Disc(img, x + 36, y + 32, r, kWhite);
            Image_Disc(img, x + 33, y + 32, r - 3, kPlate);
        }
        Image_RoundRect(img, x + 20, y + 34, x + 26, y + 51, 1, kGold);
        Image_Disc(img, x + 23, y + 27, 10, kWhite);
        Image_Disc(img, x + 17, y + 33, 6, kWhite);
        Image_Disc(img, x + 29, y + 33, 6, kWhite);
        break;
    case 12:  // main menu: a house
        Plate(img, x, y);
        Image_Polygon(img, Image_Moved({{32, 13}, {52, 32}, {46, 32}, {46, 50}, {18, 50}, {18, 32}, {12, 32}}, x, y), kWhite);
        Image_RoundRect(img, x + 28, y + 38, x + 36, y + 50, 1, kInk);
        break;
    case 8:   // quit: a cross
    case 29:  // cancel: the same cross
        Plate(img, x, y, Image_Colour(200, 70, 70));
        Image_Polygon(img, Image_Moved({{18, 22}, {22, 18}, {32, 28}, {42, 18}, {46, 22}, {36, 32}, {46, 42}, {42, 46}, {32, 36},
                               {22, 46}, {18, 42}, {28, 32}},
                              x, y),
                      kWhite);
        break;
    case 9:  // delete: a bin
        Plate(img, x, y, Image_Colour(200, 70, 70));
        Image_RoundRect(img, x + 17, y + 16, x + 47, y + 21, 1, kWhite);
        Image_RoundRect(img, x + 27, y + 12, x + 37, y + 17, 1, kWhite);
        Image_Polygon(img, Image_Moved({{20, 23}, {44, 23}, {41, 50}, {23, 50}}, x, y), kWhite);
        break;
    case 10:  // stats: bars
        Plate(img, x, y, Image_Colour(90, 120, 200));
        Image_RoundRect(img, x + 16, y + 34, x + 24, y + 48, 1, kWhite);
        Image_RoundRect(img, x + 28, y + 22, x + 36, y + 48, 1, kWhite);
        Image_RoundRect(img, x + 40, y + 14, x + 48, y + 48, 1, kWhite);
        break;
    case 11:  // level select: a flag
        Plate(img, x, y);
        Image_RoundRect(img, x + 18, y + 12, x + 22, y + 52, 1, kWhite);
        Image_Polygon(img, Image_Moved({{22, 13}, {48, 21}, {22, 30}}, x, y), kGold);
        break;
    case 13:  // about: an i
        Plate(img, x, y, Image_Colour(90, 120, 200));
        Image_Disc(img, x + 32, y + 18, 4.5, kWhite);
        Image_RoundRect(img, x + 28, y + 26, x + 36, y + 50, 2, kWhite);
        break;
    case 14:  // save slots: a disk
        Plate(img, x, y, Image_Colour(90, 120, 200));
        Image_RoundRect(img, x + 15, y + 15, x + 49, y + 49, 3, kWhite);
        Image_RoundRect(img, x + 22, y + 15, x + 42, y + 27, 1, kInk);
        Image_RoundRect(img, x + 20, y + 34, x + 44, y + 49, 1, Image_Colour(200, 210, 225));
        break;
    case 15:  // settings: a cog
        Plate(img, x, y, Image_Colour(110, 120, 135));
        for (int t = 0; t < 8; ++t)
            Image_Polygon(img, Image_Turned({{10, -4}, {21, -4}, {21, 4}, {10, 4}}, t * M_PI / 4, x + 32, y + 32), kWhite);
        Image_Disc(img, x + 32, y + 32, 14, kWhite);
        Image_Disc(img, x + 32, y + 32, 6, Image_Colour(110, 120, 135));
        break;
    case 21:  // start: play
        Plate(img, x, y);
        Image_Polygon(img, Image_Moved({{24, 16}, {48, 32}, {24, 48}}, x, y), kWhite);
        break;
    case 23:  // empty slot: a plus
        Plate(img, x, y, Image_Colour(110, 120, 135));
        Image_RoundRect(img, x + 28, y + 15, x + 36, y + 49, 2, kWhite);
        Image_RoundRect(img, x + 15, y + 28, x + 49, y + 36, 2, kWhite);
        break;
    case 31:  // multiplayer: two heroes
        Plate(img, x, y);
        Image_Disc(img, x + 24, y + 24, 7, kWhite);
        Image_Disc(img, x + 40, y + 24, 7, kGold);
        Image_RoundRect(img, x + 15, y + 33, x + 31, y + 49, 6, kWhite);
        Image_RoundRect(img, x + 33, y + 33, x + 49, y + 49, 6, kGold);
        break;
    case 32:  // model viewer: a gem
        Plate(img, x, y, Image_Colour(150, 90, 200));
        Image_Polygon(img, Image_Moved({{20, 22}, {44, 22}, {52, 30}, {32, 52}, {12, 30}}, x, y), kWhite);
        break;
    case 24:  // export save: a disk with an arrow leaving it
    case 25:  // import save: a disk with an arrow coming in
        Plate(img, x, y, Image_Colour(90, 120, 200));
        Image_RoundRect(img, x + 14, y + 26, x + 42, y + 50, 3, kWhite);
        Image_RoundRect(img, x + 19, y + 26, x + 35, y + 34, 1, kInk);
        if (number == 24)
            Image_Polygon(img, Image_Moved({{40, 12}, {52, 22}, {40, 32}, {40, 26}, {30, 26}, {30, 18}, {40, 18}}, x, y), kGold);
        else
            Image_Polygon(img, Image_Moved({{42, 12}, {30, 22}, {42, 32}, {42, 26}, {52, 26}, {52, 18}, {42, 18}}, x, y), kGold);
        break;
    case 26:  // save naming: a pencil over a line
        Plate(img, x, y, Image_Colour(90, 120, 200));
        Image_Polygon(img, Image_Moved({{18, 42}, {40, 16}, {48, 23}, {26, 49}, {16, 51}}, x, y), kWhite);
        Image_Polygon(img, Image_Moved({{40, 16}, {44, 12}, {52, 19}, {48, 23}}, x, y), kGold);
        Image_RoundRect(img, x + 30, y + 47, x + 50, y + 51, 1, kWhite);
        break;
    case 27:  // touch layout: two buttons and a tap
        Plate(img, x, y, Image_Colour(110, 120, 135));
        Image_RoundRect(img, x + 14, y + 14, x + 30, y + 30, 4, kWhite, 0.6);
        Image_RoundRect(img, x + 34, y + 34, x + 50, y + 50, 4, kWhite);
        Image_Disc(img, x + 42, y + 42, 5, kGold);
        break;
    case 28:  // save changes: a check mark
        Plate(img, x, y);
        Image_Polygon(img, Image_Moved({{14, 33}, {20, 27}, {28, 35}, {45, 17}, {51, 23}, {28, 47}}, x, y), kWhite);
        break;
    case 30: {  // reset defaults: a turning arrow
        Plate(img, x, y, Image_Colour(110, 120, 135));
        for (int k = 0; k < 28; ++k) {
            const double a = M_PI * (0.1 + 1.5 * k / 27);
            Image_Disc(img, x + 32 + 15 * std::cos(a), y + 32 - 15 * std::sin(a), 3.5, kWhite);
        }
        const double a = M_PI * 1.6, cx = x + 32 + 15 * std::cos(a), cy = y + 32 - 15 * std::sin(a);
        Image_Polygon(img, {{cx - 8, cy - 2}, {cx + 8, cy - 2}, {cx, cy + 8}}, kWhite);
        break;
    }
    case 66:  // bonus levels: a star
    default: {
        Plate(img, x, y, kGold);
        Points star;
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 9 : 22;
            star.push_back({32 + r * std::cos(a), 33 + r * std::sin(a)});
        }
        Image_Polygon(img, Image_Moved(star, x, y), kWhite);
        break;
    }
    }
}

}  // namespace

std::vector<Picture> MenuIcons_Make(const std::string& font_dir, const std::map<std::string, LevelLayout>& rooms,
                                    std::string& error)
{
    const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
    Image sheet(512, 512);
    bool ok = true;
    const std::vector<int>& order = MenuIcons_Order();
    for (size_t k = 0; k < order.size(); ++k) {
        const double x = double(k % 8) * 64, y = double(k / 8) * 64;
        const int b = order[k];
        const std::string room = LevelPicture_Room(b);
        if (!room.empty()) {
            const auto found = rooms.find(room);
            const LevelLayout none;
            ok = ok && LevelPicture_Draw(sheet, found == rooms.end() ? none : found->second, LevelPicture_Season(b),
                                         b >= 67 ? b - 34 : b - 33, bold, x, y);
        } else {
            Icon(sheet, b, x, y);
        }
    }
    if (!ok) {
        error = "cannot read the font " + bold;
        return {};
    }
    return {{"menu_icons.png", datafile::Png_Encode(uint32_t(sheet.width), uint32_t(sheet.height), sheet.Bytes())}};
}

}  // namespace sqgen
