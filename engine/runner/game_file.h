// runner/game_file.h: choosing and reading the game data file, options.ini beside it and the
// optional debug information file.
#pragma once

class IniFile;

// Settings read from options.ini (section "Mac").
struct GameIniSettings {
    char displayName[256] = {};
    char copyright[256] = {};
    int majorVersion = 1, minorVersion = 0, buildVersion = 0;  // the About box's version
    bool landscape = true, landscapeFlipped = true, portrait = true, portraitFlipped = true;
};

extern GameIniSettings g_GameIni;

// Creates the link record, reads the game file whole and options.ini and the debug file beside
// it. False when there is no game to run ("Unable to find game!!: %s" has been reported).
bool RunnerLoadGame();
// Applies section "Mac" of an options document.
void GameData_ReadOptionsIni(IniFile& ini);
