// sqgen/level_pictures.h: the level pictures of the level-select screens, each a small map of its
// room seen from above and a little from the south: the placed solids (platforms and walls), the
// orbs and the hero's start, in the colours of the level's season, read from the room descriptions.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sqgen/image.h"

namespace sqgen {

// What one placed instance is drawn as.
enum LevelShapeKind { LEVEL_PLATFORM, LEVEL_WALL, LEVEL_ORB, LEVEL_START };

struct LevelShape {
    LevelShapeKind kind;
    ImagePoints outline;  // room coordinates: the solid's turned mask box, or the centre of an orb or start
};

// A level room's layout: its name, its size and the shapes that the picture shows.
struct LevelLayout {
    std::string name;
    double width = 0, height = 0;
    std::vector<LevelShape> shapes;
};

// The seasons a level picture is drawn in.
enum LevelSeason { SEASON_SUMMER = 1, SEASON_WINTER, SEASON_SUMMER_NIGHT, SEASON_WINTER_NIGHT };

// The names of the objects whose collision mask is the solids' mask (sprite 49), from the
// objects description (JSON text); false with `error` set when it cannot be read.
bool LevelLayout_Solids(const std::string& objects_json, std::set<std::string>& solids, std::string& error);
// The layout of the first room of a room description (JSON text); false with `error` set when it
// cannot be read.
bool LevelLayout_Read(const std::string& room_json, const std::set<std::string>& solids, LevelLayout& layout,
                      std::string& error);
// Every room of the content folder (objects/objects.json, rooms/*.json) by name; false with
// `error` set when a file cannot be read.
bool LevelLayout_LoadAll(const std::string& content_dir, std::map<std::string, LevelLayout>& rooms, std::string& error);
// The room name of a level picture's background (34-65 the four worlds, 67-74 the bonus levels),
// or empty for any other background.
std::string LevelPicture_Room(int background);
// The season a level picture's background is drawn in (0 for a background that is not one).
int LevelPicture_Season(int background);
// Draws the 64 x 64 picture of a layout with its top-left corner at (x, y); a room with nothing
// placed yet shows the number `shown` on its season's sky. False when the font cannot be read.
bool LevelPicture_Draw(Image& img, const LevelLayout& layout, int season, int shown, const std::string& bold_font,
                       double x, double y);

}  // namespace sqgen
