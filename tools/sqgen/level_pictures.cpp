// sqgen/level_pictures.cpp: the level pictures drawn from the room descriptions: each solid as
// its turned mask box (16 x 16 per scale step from the instance's corner) over a darker side,
// walls in the season's wall colour, orbs as small green dots and the hero's start as a ringed
// dot, fitted into the picture with the room's proportions kept.
#include "sqgen/level_pictures.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sqdata/json_walk.h"

namespace sqgen {

namespace {

const Rgb kLevelInk = Image_Colour(40, 53, 69), kLevelWhite = Image_Colour(255, 255, 255);

// One season's colours.
struct SeasonColours {
    Rgb sky_top, sky_bottom, top, side, wall, orb;
};

const SeasonColours& Colours(int season)
{
    static const SeasonColours table[5] = {
        {},
        {Image_Colour(94, 242, 227), Image_Colour(38, 198, 187), Image_Colour(96, 178, 62), Image_Colour(112, 76, 44),
         Image_Colour(84, 62, 40), Image_Colour(40, 220, 90)},
        {Image_Colour(198, 207, 221), Image_Colour(175, 187, 207), Image_Colour(246, 248, 252), Image_Colour(150, 164, 190),
         Image_Colour(112, 124, 148), Image_Colour(40, 220, 90)},
        {Image_Colour(15, 1, 41), Image_Colour(198, 69, 6), Image_Colour(58, 118, 56), Image_Colour(70, 46, 30),
         Image_Colour(62, 46, 36), Image_Colour(70, 240, 110)},
        {Image_Colour(40, 53, 69), Image_Colour(105, 56, 140), Image_Colour(196, 204, 228), Image_Colour(92, 102, 134),
         Image_Colour(78, 88, 118), Image_Colour(70, 240, 110)},
    };
    return table[std::clamp(season, 1, 4)];
}

// The whole text of a file; false when it cannot be read.
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// A member as a number (0 when missing or not a number).
double Number(json_object* o, const char* key, double fallback)
{
    json_object* v = nullptr;
    if (!json_object_object_get_ex(o, key, &v) || !(json_object_is_type(v, json_type_int) || json_object_is_type(v, json_type_double)))
        return fallback;
    return json_object_get_double(v);
}

// A member as a text (empty when missing or not a text).
std::string Text(json_object* o, const char* key)
{
    json_object* v = nullptr;
    if (!json_object_object_get_ex(o, key, &v) || !json_object_is_type(v, json_type_string))
        return {};
    return json_object_get_string(v);
}

// A member as an array (null when missing or not an array).
json_object* Array(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) && json_object_is_type(v, json_type_array) ? v : nullptr;
}

}  // namespace

bool LevelLayout_Solids(const std::string& objects_json, std::set<std::string>& solids, std::string& error)
{
    json_object* root = sqdata::Json_Parse(objects_json, error);
    if (!root)
        return false;
    json_object* list = Array(root, "objects");
    const size_t n = list ? json_object_array_length(list) : 0;
    for (size_t i = 0; i < n; ++i) {
        json_object* o = json_object_array_get_idx(list, i);
        if (Number(o, "mask", -1) == 49)
            solids.insert(Text(o, "name"));
    }
    json_object_put(root);
    if (!list)
        error = "no objects list";
    return list != nullptr;
}

bool LevelLayout_Read(const std::string& room_json, const std::set<std::string>& solids, LevelLayout& layout,
                      std::string& error)
{
    json_object* root = sqdata::Json_Parse(room_json, error);
    if (!root)
        return false;
    json_object* rooms = Array(root, "rooms");
    json_object* room = rooms && json_object_array_length(rooms) > 0 ? json_object_array_get_idx(rooms, 0) : nullptr;
    if (!room || !json_object_is_type(room, json_type_object)) {
        json_object_put(root);
        error = "no room";
        return false;
    }
    layout = {};
    layout.name = Text(room, "name");
    layout.width = std::max(1.0, Number(room, "width", 1024));
    layout.height = std::max(1.0, Number(room, "height", 768));
    json_object* list = Array(room, "instances");
    const size_t n = list ? json_object_array_length(list) : 0;
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
        json_object* o = json_object_array_get_idx(list, i);
        const std::string name = Text(o, "object");
        const double x = Number(o, "x", 0), y = Number(o, "y", 0);
        if (solids.count(name)) {
            // The mask box turned about the instance's origin: the angle counts anticlockwise on
            // a screen whose y grows downwards.
            const double w = 16 * Number(o, "xscale", 1), h = 16 * Number(o, "yscale", 1);
            const double a = Number(o, "angle", 0) * M_PI / 180, c = std::cos(a), s = std::sin(a);
            LevelShape shape{name.find("wall") != std::string::npos ? LEVEL_WALL : LEVEL_PLATFORM, {}};
            for (const auto& [px, py] : ImagePoints{{0, 0}, {w, 0}, {w, h}, {0, h}})
                shape.outline.push_back({x + px * c + py * s, y - px * s + py * c});
            layout.shapes.push_back(std::move(shape));
        } else if (name == "obj_orb") {
            layout.shapes.push_back({LEVEL_ORB, {{x, y}}});
        } else if (name == "obj_player" && !started) {  // the first hero is player one's start
            layout.shapes.push_back({LEVEL_START, {{x, y}}});
            started = true;
        }
    }
    json_object_put(root);
    return true;
}

bool LevelLayout_LoadAll(const std::string& content_dir, std::map<std::string, LevelLayout>& rooms, std::string& error)
{
    std::string text;
    std::set<std::string> solids;
    const std::string objects = content_dir + "/objects/objects.json";
    if (!ReadText(objects, text) || !LevelLayout_Solids(text, solids, error)) {
        error = "cannot read " + objects + (error.empty() ? "" : ": " + error);
        return false;
    }
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content_dir + "/rooms", ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    if (ec) {
        error = "cannot list " + content_dir + "/rooms";
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        LevelLayout layout;
        if (!ReadText(file, text) || !LevelLayout_Read(text, solids, layout, error)) {
            error = "cannot read " + file + (error.empty() ? "" : ": " + error);
            return false;
        }
        rooms[layout.name] = std::move(layout);
    }
    return true;
}

std::string LevelPicture_Room(int background)
{
    if (background >= 34 && background <= 65)
        return "rm_level_" + std::to_string((background - 34) / 8 + 1) + "_" + std::to_string((background - 34) % 8 + 1);
    if (background >= 67 && background <= 74)
        return "rm_level_b_" + std::to_string(background - 66);
    return {};
}

int LevelPicture_Season(int background)
{
    // The bonus levels: three summer days, two snowy days, a rainy night, a summer day, a night.
    static const int bonus[8] = {SEASON_SUMMER, SEASON_SUMMER, SEASON_SUMMER, SEASON_WINTER,
                                 SEASON_WINTER, SEASON_SUMMER_NIGHT, SEASON_SUMMER, SEASON_SUMMER_NIGHT};
    if (background >= 34 && background <= 65)
        return (background - 34) / 8 + 1;
    if (background >= 67 && background <= 74)
        return bonus[background - 67];
    return 0;
}

bool LevelPicture_Draw(Image& img, const LevelLayout& layout, int season, int shown, const std::string& bold_font,
                       double x, double y)
{
    const SeasonColours& c = Colours(season);
    Image_RoundRect(img, x + 1, y + 1, x + 63, y + 63, 8, kLevelInk);
    Image_RoundRectGradient(img, x + 4, y + 4, x + 60, y + 60, 6, c.sky_top, c.sky_bottom);
    if (layout.shapes.empty()) {
        const std::string text = std::to_string(shown);
        const int w = Image_TextWidth(bold_font, 26, text);
        return Image_Text(img, bold_font, 26, x + (64 - w) / 2.0, y + 42, text, kLevelWhite, kLevelInk, 2);
    }
    // The room fitted into the 54 x 54 middle, proportions kept, on a deeper shade of the sky;
    // the tilt shows each solid's south side as a band below its top. Every solid grows by
    // kGrow pixels on each side so that a small platform still reads at this size.
    const double scale = 54 / std::max(layout.width, layout.height);
    const double ox = x + 5 + (54 - layout.width * scale) / 2, oy = y + 5 + (54 - layout.height * scale) / 2;
    const double drop = 1.2, kGrow = 0.7;
    Image_RoundRect(img, ox, oy, ox + layout.width * scale, oy + layout.height * scale, 1, kLevelInk, 0.18);
    auto Placed = [&](const ImagePoints& p, double dy) {
        double cx = 0, cy = 0;
        for (const auto& [px, py] : p) {
            cx += px / double(p.size());
            cy += py / double(p.size());
        }
        ImagePoints out;
        for (const auto& [px, py] : p) {
            const double dx = px - cx, dyy = py - cy;
            out.push_back({ox + px * scale + (dx > 1e-9 ? kGrow : dx < -1e-9 ? -kGrow : 0),
                           oy + py * scale + dy + (dyy > 1e-9 ? kGrow : dyy < -1e-9 ? -kGrow : 0)});
        }
        return out;
    };
    for (const LevelShape& s : layout.shapes)
        if (s.kind == LEVEL_PLATFORM || s.kind == LEVEL_WALL)
            Image_Polygon(img, Placed(s.outline, drop), s.kind == LEVEL_WALL ? kLevelInk : c.side);
    for (const LevelShape& s : layout.shapes)
        if (s.kind == LEVEL_PLATFORM || s.kind == LEVEL_WALL)
            Image_Polygon(img, Placed(s.outline, 0), s.kind == LEVEL_WALL ? c.wall : c.top);
    for (const LevelShape& s : layout.shapes) {
        const auto [px, py] = Placed(s.outline, 0)[0];
        if (s.kind == LEVEL_ORB) {
            Image_Disc(img, px, py - 1, 2.1, kLevelInk);
            Image_Disc(img, px, py - 1, 1.4, c.orb);
        } else if (s.kind == LEVEL_START) {
            Image_Disc(img, px, py - 1, 3.4, kLevelInk);
            Image_Disc(img, px, py - 1, 2.4, kLevelWhite);
        }
    }
    return true;
}

}  // namespace sqgen
