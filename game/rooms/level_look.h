// game/rooms/level_look.h: the look (snow, fog) that each level-select screen gives the levels
// chosen on it; a level takes it over when it is entered.
#pragma once

struct LevelLook {
    double snow, fog;
};
// None (the front end's screens), and by screen: the four worlds' level selects (summer, winter,
// summer night, winter night), then the bonus levels' screen.
constexpr LevelLook kNoLevelLook = {0, 0};
constexpr LevelLook kLevelSelectLooks[5] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {0, 0}};
