// sqgen/pictures.h: the game's generated pictures, each a PNG file named as the content
// description refers to it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sqgen/level_pictures.h"

namespace sqgen {

struct Picture {
    std::string file;           // e.g. "logo.png"
    std::vector<uint8_t> png;
};

// Every generated picture; `font_dir` holds the DejaVu fonts. Empty when a font is missing.
std::vector<Picture> Pictures_Make(const std::string& font_dir, std::string& error);
// The menu kit (menu_kit.png): button face, badges, present marker and input prompts.
std::vector<Picture> MenuPictures_Make(const std::string& font_dir, std::string& error);
// The on-screen control icons (controls.png): pause, jump, drop the parachute, and the Spanish words.
std::vector<Picture> ControlPictures_Make(const std::string& font_dir, std::string& error);
// The menu icons (menu_icons.png): 64 x 64 cells in rows of eight, holding the backgrounds of
// MenuIcons_Order in turn; the level pictures are drawn from `rooms` (LevelLayout_LoadAll), a
// room missing from it as one with nothing placed.
std::vector<Picture> MenuIcons_Make(const std::string& font_dir, const std::map<std::string, LevelLayout>& rooms,
                                    std::string& error);
const std::vector<int>& MenuIcons_Order();
// The settings pictures (settings_pictures.png): where each background of the sheet lies.
struct SettingsPicture {
    int background, x, y, width, height;
};
const std::vector<SettingsPicture>& SettingsPictures_Layout();
std::vector<Picture> SettingsPictures_Make();
// The model-select buttons' pictures (model_pictures.png): 64 x 64 cells in rows of eight, the
// locked picture (background 79) first, then backgrounds 80 to 111.
std::vector<Picture> ModelPictures_Make();
// The level HUD's pictures (hud.png): the English finish banner and the two touch highlights.
std::vector<Picture> HudPictures_Make(const std::string& font_dir, std::string& error);

}  // namespace sqgen
