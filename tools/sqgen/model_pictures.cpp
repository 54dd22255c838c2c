// sqgen/model_pictures.cpp: the model-select buttons' pictures, one sheet (model_pictures.png) of
// 64 x 64 cells in rows of eight: first the locked picture (background 79), then the 32 hidden
// models' own pictures (backgrounds 80-111, in the order of the models' names), each a small
// shaded drawing of the model in its colours on a light card.
#include "sqgen/pictures.h"

#include <cmath>
#include <functional>
#include <tuple>

#include "datafile/png.h"
#include "sqgen/image.h"

namespace sqgen {

namespace {

using Points = ImagePoints;

const Rgb kMpInk = Image_Colour(40, 53, 69), kMpWhite = Image_Colour(255, 255, 255);

// c moved towards `to` by t (0..1).
Rgb Mix(Rgb c, Rgb to, double t) { return {c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t}; }
Rgb Dark(Rgb c, double t = 0.35) { return Mix(c, {0, 0, 0}, t); }
Rgb Light(Rgb c, double t = 0.35) { return Mix(c, {1, 1, 1}, t); }

// A shaded ball: a darker rim, the colour, and a soft highlight towards the top left.
void Ball(Image& img, double cx, double cy, double r, Rgb c)
{
    Image_Disc(img, cx, cy, r, Dark(c, 0.45));
    Image_Disc(img, cx - 0.5, cy - 0.6, r - 1.2, c);
    Image_Disc(img, cx - r * 0.35, cy - r * 0.4, r * 0.3, Light(c, 0.6), 0.8);
}

// An ellipse as a polygon (rx, ry about (cx, cy), turned by angle).
Points Ellipse(double cx, double cy, double rx, double ry, double angle = 0)
{
    Points p;
    for (int k = 0; k < 32; ++k) {
        const double a = k * M_PI / 16;
        p.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    return Image_Turned(p, angle, cx, cy);
}

// A leaf: an ellipse with its midrib.
void Leaf(Image& img, double cx, double cy, double length, double width, double angle, Rgb c)
{
    Image_Polygon(img, Ellipse(cx, cy, length / 2 + 1, width / 2 + 1, angle), Dark(c, 0.45));
    Image_Polygon(img, Ellipse(cx, cy, length / 2, width / 2, angle), c);
    Image_Polygon(img, Image_Turned({{-length / 2 + 1, -0.5}, {length / 2 - 1, -0.2}, {length / 2 - 1, 0.2}, {-length / 2 + 1, 0.5}},
                                    angle, cx, cy),
                  Dark(c, 0.25));
}

// A block seen from above and a little from the side: its top face (half-width a), and the two
// side faces of height h below it, with a dark edge around.
void Block(Image& img, double cx, double cy, double a, double h, Rgb top, Rgb side)
{
    const double e = 1.2;
    Image_Polygon(img, {{cx, cy - a / 2 - e}, {cx + a + e, cy}, {cx + a + e, cy + h + 0.6}, {cx, cy + a / 2 + h + e},
                        {cx - a - e, cy + h + 0.6}, {cx - a - e, cy}},
                  kMpInk);
    Image_Polygon(img, {{cx - a, cy}, {cx, cy + a / 2}, {cx, cy + a / 2 + h}, {cx - a, cy + h}}, side);
    Image_Polygon(img, {{cx, cy + a / 2}, {cx + a, cy}, {cx + a, cy + h}, {cx, cy + a / 2 + h}}, Dark(side, 0.25));
    Image_Polygon(img, {{cx, cy - a / 2}, {cx + a, cy}, {cx, cy + a / 2}, {cx - a, cy}}, top);
}

// A flower head: petals around a centre, on a stem with a leaf.
void Flower(Image& img, double cx, double cy, Rgb petals, Rgb centre, int count, double reach)
{
    const Rgb stem = Image_Colour(70, 150, 60);
    Image_RoundRect(img, cx - 1.5, cy, cx + 1.5, 58, 1, Dark(stem, 0.2));
    Leaf(img, cx + 7, 48, 14, 6, -0.5, stem);
    for (int k = 0; k < count; ++k) {
        const double a = k * 2 * M_PI / count;
        Image_Polygon(img, Ellipse(cx + reach * std::cos(a), cy + reach * std::sin(a), reach * 0.75 + 1, reach * 0.42 + 1, a),
                      Dark(petals, 0.3));
        Image_Polygon(img, Ellipse(cx + reach * std::cos(a), cy + reach * std::sin(a), reach * 0.75, reach * 0.42, a), petals);
    }
    Ball(img, cx, cy, reach * 0.55, centre);
}

// One of the heroes: a pale body with eyes under a dome cap with spots.
void Hero(Image& img, Rgb cap, Rgb spot)
{
    const Rgb body = Image_Colour(246, 236, 214);
    Image_RoundRect(img, 20, 30, 44, 56, 9, Dark(body, 0.4));
    Image_RoundRect(img, 21.5, 31, 42.5, 54.5, 8, body);
    for (const double ex : {27.5, 36.5}) {
        Image_RoundRect(img, ex - 2.6, 37, ex + 2.6, 47, 2.6, kMpInk);
        Image_Disc(img, ex - 0.8, 39.5, 1.1, kMpWhite);
    }
    Points dome, inner;
    for (int k = 0; k <= 16; ++k) {
        const double a = M_PI + k * M_PI / 16;
        dome.push_back({32 + 23 * std::cos(a), 34 + 24 * std::sin(a)});
        inner.push_back({32 + 21.5 * std::cos(a), 32.8 + 22.5 * std::sin(a)});
    }
    Image_Polygon(img, dome, Dark(cap, 0.45));
    Image_Polygon(img, inner, cap);
    Image_Polygon(img, Ellipse(24, 19, 6, 3.5, -0.6), Light(cap, 0.3), 0.7);
    for (const auto& [sx, sy, r] : {std::tuple{32.0, 16.0, 4.5}, {20.0, 27.0, 3.5}, {44.0, 26.0, 4.0}})
        Ball(img, sx, sy, r, spot);
}

// A tree: a trunk under a round crown.
void Tree(Image& img, double cx, Rgb crown, Rgb trunk)
{
    Image_RoundRect(img, cx - 3, 34, cx + 3, 56, 1.5, trunk);
    Ball(img, cx, 28, 11, crown);
    Ball(img, cx - 6, 33, 6, crown);
    Ball(img, cx + 6, 33, 6, crown);
}

// A mushroom: a stalk under a cap, with dots or snow on it.
void Mushroom(Image& img, double cx, bool snowy)
{
    const Rgb cap = Image_Colour(210, 60, 50);
    Image_RoundRect(img, cx - 3.5, 36, cx + 3.5, 54, 3, Image_Colour(240, 228, 205));
    Points dome;
    for (int k = 0; k <= 12; ++k) {
        const double a = M_PI + k * M_PI / 12;
        dome.push_back({cx + 11 * std::cos(a), 38 + 12 * std::sin(a)});
    }
    Image_Polygon(img, Image_Moved(dome, -1, 1, 1), Dark(cap, 0.45));
    Image_Polygon(img, dome, cap);
    if (snowy) {
        Image_Polygon(img, Image_Moved(Ellipse(0, 0, 10, 5), cx, 29), Image_Colour(246, 248, 252));
    } else {
        Image_Disc(img, cx - 4, 32, 2, kMpWhite);
        Image_Disc(img, cx + 4, 30, 1.6, kMpWhite);
    }
}

// Tall grass blades from the ground at x, white-tipped when snowy.
void Grass(Image& img, double cx, bool snowy)
{
    const Rgb green = Image_Colour(80, 165, 60);
    for (int k = -2; k <= 2; ++k) {
        const double bx = cx + k * 3.5, top = 16 + std::abs(k) * 5, lean = k * 2.5;
        Image_Polygon(img, {{bx - 1.8, 56}, {bx + lean, top}, {bx + 1.8, 56}}, k % 2 ? Dark(green, 0.2) : green);
        if (snowy)
            Image_Polygon(img, {{bx + lean * 0.9 - 1, top + 5}, {bx + lean, top}, {bx + lean * 0.9 + 1, top + 5}},
                          Image_Colour(246, 248, 252));
    }
}

// A branch: a thick line from (x0, y0) to (x1, y1).
void Stick(Image& img, double x0, double y0, double x1, double y1, double width, Rgb c)
{
    const double a = std::atan2(y1 - y0, x1 - x0), len = std::hypot(x1 - x0, y1 - y0);
    Image_Polygon(img, Image_Turned({{-1, -width / 2 - 1}, {len + 1, -width / 2 - 1}, {len + 1, width / 2 + 1}, {-1, width / 2 + 1}}, a, x0, y0),
                  Dark(c, 0.45));
    Image_Polygon(img, Image_Turned({{0, -width / 2}, {len, -width / 2}, {len, width / 2}, {0, width / 2}}, a, x0, y0), c);
}

// The pictures in sheet order: the locked picture, then background 80 to 111.
const std::vector<std::function<void(Image&)>>& Drawings()
{
    const Rgb grass = Image_Colour(96, 178, 62), dirt = Image_Colour(128, 88, 52), snow = Image_Colour(246, 248, 252);
    const Rgb rock = Image_Colour(140, 138, 134), ice = Image_Colour(170, 225, 245), orb = Image_Colour(40, 220, 90);
    static const std::vector<std::function<void(Image&)>> list = {
        [](Image& img) {  // 79: locked, a padlock
            Points shackle;  // a half ring on two legs
            for (int k = 0; k <= 12; ++k)
                shackle.push_back({32 + 11 * std::cos(M_PI + k * M_PI / 12), 24 + 11 * std::sin(M_PI + k * M_PI / 12)});
            for (int k = 12; k >= 0; --k)
                shackle.push_back({32 + 6.5 * std::cos(M_PI + k * M_PI / 12), 24 + 6.5 * std::sin(M_PI + k * M_PI / 12)});
            shackle.insert(shackle.begin() + 13, {{43, 30}, {38.5, 30}});
            shackle.insert(shackle.begin(), {21, 30});
            shackle.push_back({25.5, 30});
            Image_Polygon(img, shackle, kMpInk);
            Image_RoundRect(img, 18, 28, 46, 52, 4, kMpInk);
            Image_RoundRect(img, 20, 30, 44, 50, 3, Image_Colour(236, 190, 60));
            Image_Disc(img, 32, 37, 3, kMpInk);
            Image_RoundRect(img, 30.8, 38, 33.2, 45, 1, kMpInk);
        },
        [](Image& img) { Hero(img, Image_Colour(102, 44, 211), Image_Colour(39, 97, 202)); },   // 80: the first hero
        [](Image& img) { Hero(img, Image_Colour(218, 136, 24), Image_Colour(236, 202, 68)); },  // 81: the second hero
        [=](Image& img) {  // 82: big rock
            Image_Polygon(img, {{8, 52}, {12, 30}, {24, 16}, {42, 14}, {54, 28}, {57, 52}}, Dark(rock, 0.45));
            Image_Polygon(img, {{10, 51}, {14, 31}, {25, 18}, {41, 16}, {52, 29}, {55, 51}}, rock);
            Image_Polygon(img, {{25, 18}, {41, 16}, {52, 29}, {34, 32}}, Light(rock, 0.3));
        },
        [=](Image& img) {  // 83: big leaf plant
            for (const double a : {-2.4, -1.9, -1.25, -0.75})
                Leaf(img, 32 + 16 * std::cos(a), 54 + 24 * std::sin(a), 30, 12, a, a < -1.5 ? Dark(grass, 0.1) : grass);
        },
        [](Image& img) {  // 84: black branch
            const Rgb c = Image_Colour(48, 42, 50);
            Stick(img, 10, 52, 52, 14, 5, c);
            Stick(img, 26, 38, 18, 18, 3, c);
            Stick(img, 38, 26, 54, 34, 3, c);
        },
        [](Image& img) {  // 85: blue berry
            Leaf(img, 40, 18, 16, 7, -0.6, Image_Colour(70, 150, 60));
            for (const auto& [x, y] : {std::pair{24.0, 40.0}, {40.0, 42.0}, {32.0, 28.0}})
                Ball(img, x, y, 10, Image_Colour(60, 84, 200));
        },
        [](Image& img) { Flower(img, 32, 24, Image_Colour(80, 120, 230), Image_Colour(250, 220, 80), 5, 9); },  // 86: blue flower
        [=](Image& img) {  // 87: bush
            for (const auto& [x, y, r] : {std::tuple{18.0, 42.0, 11.0}, {46.0, 42.0, 11.0}, {32.0, 30.0, 14.0}, {32.0, 46.0, 10.0}})
                Ball(img, x, y, r, Dark(grass, 0.1));
        },
        [](Image& img) {  // 88: butterfly
            const Rgb wing = Image_Colour(240, 150, 40);
            for (const double s : {-1.0, 1.0}) {
                Image_Polygon(img, Ellipse(32 + s * 12, 23, 12, 9, s * 0.5), Dark(wing, 0.4));
                Image_Polygon(img, Ellipse(32 + s * 12, 23, 10.5, 7.5, s * 0.5), wing);
                Image_Polygon(img, Ellipse(32 + s * 9, 41, 8, 6, -s * 0.5), Dark(wing, 0.15));
                Image_Disc(img, 32 + s * 14, 22, 2.5, kMpWhite);
            }
            Image_RoundRect(img, 30, 16, 34, 50, 2, kMpInk);
        },
        [=](Image& img) {  // 89: crumbling rock and a chunk
            Block(img, 28, 28, 16, 14, Light(rock, 0.15), Dark(rock, 0.1));
            Image_Polygon(img, {{20, 30}, {27, 35}, {24, 40}, {30, 46}}, kMpInk, 0.7);
            Block(img, 50, 48, 6, 5, Light(rock, 0.15), Dark(rock, 0.1));
        },
        [](Image& img) {  // 90: crystal
            const Rgb c = Image_Colour(150, 110, 230);
            Image_Polygon(img, {{32, 6}, {44, 18}, {42, 54}, {22, 54}, {20, 18}}, Dark(c, 0.45));
            Image_Polygon(img, {{32, 8}, {42, 19}, {40, 52}, {24, 52}, {22, 19}}, c);
            Image_Polygon(img, {{32, 8}, {32, 52}, {24, 52}, {22, 19}}, Light(c, 0.35));
        },
        [](Image& img) { Flower(img, 32, 24, Image_Colour(250, 250, 250), Image_Colour(250, 200, 40), 10, 8); },  // 91: daisy
        [](Image& img) {  // 92: fire fly
            Image_Disc(img, 40, 40, 13, Image_Colour(255, 230, 90), 0.35);
            Ball(img, 40, 40, 7, Image_Colour(255, 220, 80));
            Image_Polygon(img, Ellipse(28, 28, 6, 10, -0.4), kMpWhite, 0.7);
            Ball(img, 26, 32, 7, Image_Colour(70, 60, 50));
            Image_Disc(img, 21, 28, 1.6, kMpWhite);
        },
        [=](Image& img) {  // 93: grass wall
            Image_RoundRect(img, 6, 26, 58, 50, 4, Dark(grass, 0.45));
            Image_RoundRect(img, 7.5, 27.5, 56.5, 48.5, 3, grass);
            for (int k = 0; k < 9; ++k)
                Image_Polygon(img, {{9.0 + k * 5.5, 29}, {11.5 + k * 5.5, 18 + (k % 3) * 2}, {14.0 + k * 5.5, 29}}, Dark(grass, 0.1));
        },
        [=](Image& img) { Block(img, 32, 26, 20, 18, Light(ice, 0.4), ice); },  // 94: ice block
        [](Image& img) { Leaf(img, 32, 32, 42, 18, -0.35, Image_Colour(110, 180, 60)); },  // 95: floating leaf
        [](Image& img) {  // 96: moving platform, with its arrows
            Block(img, 32, 30, 22, 8, Image_Colour(190, 150, 100), Image_Colour(130, 96, 60));
            for (const double s : {-1.0, 1.0})
                Image_Polygon(img, {{32 + s * 26, 12}, {32 + s * 18, 7}, {32 + s * 18, 17}}, kMpInk);
        },
        [](Image& img) {  // 97: mushrooms, plain and snowy
            Mushroom(img, 20, false);
            Mushroom(img, 44, true);
        },
        [=](Image& img) {  // 98: the three orbs
            for (const double x : {14.0, 32.0, 50.0})
                Ball(img, x, 34, 8, orb);
        },
        [=](Image& img) {  // 99: snowy pine tree
            Image_RoundRect(img, 29, 46, 35, 58, 1, dirt);
            const Rgb pine = Image_Colour(40, 110, 70);
            for (int t = 0; t < 3; ++t) {
                const double top = 6 + t * 12, half = 10 + t * 5;
                Image_Polygon(img, {{32, top - 1}, {32 + half + 1, top + 19}, {32 - half - 1, top + 19}}, Dark(pine, 0.45));
                Image_Polygon(img, {{32, top}, {32 + half, top + 18}, {32 - half, top + 18}}, pine);
                Image_Polygon(img, {{32, top}, {32 + half * 0.45, top + 8}, {32, top + 6}, {32 - half * 0.45, top + 8}}, snow);
            }
        },
        [=](Image& img) { Block(img, 32, 24, 22, 16, grass, dirt); },  // 100: grassy platform
        [](Image& img) {  // 101: pushable block, a crate
            const Rgb wood = Image_Colour(180, 130, 70);
            Block(img, 32, 24, 20, 18, Light(wood, 0.2), wood);
            Image_Polygon(img, {{14, 26}, {16, 26}, {30, 42}, {28, 44}}, Dark(wood, 0.4));
        },
        [](Image& img) { Flower(img, 32, 24, Image_Colour(220, 50, 50), Image_Colour(250, 210, 60), 6, 9); },  // 102: red flower
        [=](Image& img) {  // 103: rock
            Image_Polygon(img, {{14, 48}, {18, 32}, {30, 24}, {44, 28}, {50, 48}}, Dark(rock, 0.45));
            Image_Polygon(img, {{16, 47}, {19.5, 33}, {30, 26}, {43, 29.5}, {48, 47}}, rock);
            Image_Polygon(img, {{19.5, 33}, {30, 26}, {43, 29.5}, {32, 36}}, Light(rock, 0.3));
        },
        [=](Image& img) { Block(img, 32, 22, 24, 20, snow, Image_Colour(175, 187, 207)); },  // 104: snow wall
        [=](Image& img) { Block(img, 32, 24, 22, 16, snow, Image_Colour(150, 164, 190)); },  // 105: snowy platform
        [=](Image& img) {  // 106: trees, plain and grey
            Tree(img, 20, Image_Colour(60, 140, 60), dirt);
            Tree(img, 44, Image_Colour(150, 150, 150), Image_Colour(110, 110, 110));
        },
        [](Image& img) {  // 107: tall grass, plain and snowy
            Grass(img, 20, false);
            Grass(img, 44, true);
        },
        [](Image& img) {  // 108: teleporter
            const Rgb c = Image_Colour(156, 59, 217);
            Image_Polygon(img, Ellipse(32, 38, 22, 14), Light(c, 0.5), 0.5);
            Image_Polygon(img, Ellipse(32, 44, 22, 9), Dark(c, 0.4));
            Image_Polygon(img, Ellipse(32, 42, 20, 7.5), c);
            Image_Polygon(img, Ellipse(32, 42, 13, 4.5), Light(c, 0.6));
            for (const double x : {20.0, 32.0, 44.0})
                Image_Disc(img, x, 22 + std::fabs(x - 32) / 2, 2, kMpWhite, 0.8);
        },
        [=](Image& img) {  // 109: tree branch with leaves
            Stick(img, 8, 46, 56, 22, 5, dirt);
            for (const auto& [x, y, a] : {std::tuple{22.0, 34.0, -1.2}, {36.0, 32.0, 0.9}, {46.0, 22.0, -1.0}})
                Leaf(img, x, y, 14, 7, a, grass);
        },
        [](Image& img) { Leaf(img, 32, 34, 40, 20, 0.6, Image_Colour(215, 120, 40)); },  // 110: fallen leaf
        [=](Image& img) {  // 111: stick and stick stub
            Stick(img, 10, 50, 44, 12, 5, dirt);
            Stick(img, 46, 54, 52, 42, 6, dirt);
        },
    };
    return list;
}

}  // namespace

std::vector<Picture> ModelPictures_Make()
{
    const std::vector<std::function<void(Image&)>>& drawings = Drawings();
    Image sheet(512, 320);
    for (size_t k = 0; k < drawings.size(); ++k) {
        // The card: the menu ink edge round a soft sky, greyer for the locked picture.
        Image cell(64, 64);
        Image_RoundRect(cell, 1, 1, 63, 63, 8, kMpInk);
        if (k == 0)
            Image_RoundRectGradient(cell, 4, 4, 60, 60, 6, Image_Colour(170, 178, 190), Image_Colour(120, 128, 142));
        else
            Image_RoundRectGradient(cell, 4, 4, 60, 60, 6, Image_Colour(226, 246, 244), Image_Colour(160, 214, 222));
        drawings[k](cell);
        Image_Put(sheet, cell, int(k % 8) * 64, int(k / 8) * 64);
    }
    return {{"model_pictures.png", datafile::Png_Encode(uint32_t(sheet.width), uint32_t(sheet.height), sheet.Bytes())}};
}

}  // namespace sqgen
