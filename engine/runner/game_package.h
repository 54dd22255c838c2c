// runner/game_package.h: a game package named by -game: a ".zip" file unpacked into the save
// area's "game" folder by the engine's safe extractor (no absolute or ".." names, no links,
// size-bounded), whose assets/game.ios then runs as the game file, with the assets/splash.png
// beside it as its splash.
#pragma once
#include <string>

// Whether path names an existing regular file whose extension is "zip".
bool GamePackage_IsPackage(const std::string& path);
// Unpacks the package into the save area's "game" folder, emptied first so that nothing of an
// earlier package stays, and gives the path of its assets/game.ios. False, after the output
// console's "Error on Expand, will retry..." (the archive does not open, or a bound of the
// extractor refuses it whole) or "Not an iOS package, will retry..." (it holds no
// assets/game.ios, or an entry of it could not be unpacked) line, with the reason in *why, and
// the folder emptied again; also when the save area can't take it, or the package lies in that
// folder itself. A quit request (SIGINT, SIGTERM) stops the unpacking between entries: false
// with *stopped set, the folder emptied, nothing said on the console but the extractor's line.
bool GamePackage_Expand(const std::string& archive, std::string* gameFile, std::string* why, bool* stopped = nullptr);
