// sqgen/control_pictures.cpp: the on-screen control icons (controls.png), five 128 x 128 frames
// side by side in the order the control sprite lists them: pause (two bars), jump (an up arrow
// over "JUMP"), drop the leaf parachute (a leaf over a down arrow and "DROP"), then the jump and
// drop frames again worded in Spanish ("SALTAR", "SOLTAR"). White shapes with the dark interface
// outline, so the control's icon colour tints them.
#include "sqgen/pictures.h"

#include <string>
#include <utility>
#include <vector>

#include "datafile/png.h"
#include "sqgen/image.h"

namespace sqgen {

namespace {

using Points = ImagePoints;

constexpr int kSide = 128;
const Rgb kInk = Image_Colour(40, 53, 69), kWhite = Image_Colour(255, 255, 255);
const Rgb kLeaf = Image_Colour(86, 176, 64), kLeafVein = Image_Colour(48, 120, 40);

// A polygon with the interface's dark outline: the ink stamped around it, then the fill.
void Outlined(Image& img, const Points& p, Rgb fill)
{
    const double o = 3;
    const double offsets[8][2] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o * 0.7, -o * 0.7}, {o * 0.7, -o * 0.7},
                                  {-o * 0.7, o * 0.7}, {o * 0.7, o * 0.7}};
    for (const auto& d : offsets)
        Image_Polygon(img, Image_Moved(p, d[0], d[1]), kInk);
    Image_Polygon(img, p, fill);
}

// The word of a frame, centred along its lower edge.
bool Word(Image& img, const std::string& bold, int frame, const std::string& word)
{
    int size = 26;
    while (size > 12 && Image_TextWidth(bold, size, word) > kSide - 12)
        size -= 2;
    const int w = Image_TextWidth(bold, size, word);
    return w > 0 && Image_Text(img, bold, size, frame * kSide + (kSide - w) / 2.0, kSide - 12, word, kWhite, kInk, 2);
}

// Pause: two upright bars.
void Pause(Image& img, int frame)
{
    const double x = frame * kSide;
    for (double left : {34.0, 74.0}) {
        Image_RoundRect(img, x + left - 3, 21, x + left + 23, 107, 7, kInk);
        Image_RoundRect(img, x + left, 24, x + left + 20, 104, 5, kWhite);
    }
}

// Jump: a broad arrow pointing up.
void Jump(Image& img, int frame)
{
    Outlined(img, Image_Moved({{64, 10}, {104, 52}, {80, 52}, {80, 84}, {48, 84}, {48, 52}, {24, 52}}, frame * kSide, 0),
             kWhite);
}

// Drop the parachute: a leaf above a short arrow pointing down.
void Drop(Image& img, int frame)
{
    const double x = frame * kSide;
    const Points leaf = {{64, 8}, {80, 14}, {92, 26}, {96, 40}, {86, 50}, {64, 56}, {42, 50}, {32, 40}, {36, 26}, {48, 14}};
    Outlined(img, Image_Moved(leaf, x, 0), kLeaf);
    Image_Polygon(img, Image_Moved({{63, 12}, {65, 12}, {65, 54}, {63, 54}}, x, 0), kLeafVein);
    Outlined(img, Image_Moved({{56, 62}, {72, 62}, {72, 72}, {86, 72}, {64, 92}, {42, 72}, {56, 72}}, x, 0), kWhite);
}

}  // namespace

// The control icons: pause, jump, drop, then jump and drop in Spanish.
std::vector<Picture> ControlPictures_Make(const std::string& font_dir, std::string& error)
{
    const std::string bold = font_dir + "/DejaVuSans-Bold.ttf";
    Image icons(5 * kSide, kSide);
    Pause(icons, 0);
    Jump(icons, 1);
    Drop(icons, 2);
    Jump(icons, 3);
    Drop(icons, 4);
    const bool ok = Word(icons, bold, 1, "JUMP") && Word(icons, bold, 2, "DROP") && Word(icons, bold, 3, "SALTAR") &&
                    Word(icons, bold, 4, "SOLTAR");
    if (!ok) {
        error = "cannot read the font " + bold;
        return {};
    }
    return {{"controls.png", datafile::Png_Encode(uint32_t(icons.width), uint32_t(icons.height), icons.Bytes())}};
}

}  // namespace sqgen
