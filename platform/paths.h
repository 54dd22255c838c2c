// platform/paths.h: where the game keeps its files on this machine.
// The engine asks these functions; only platform/ knows about XDG and the environment.
#pragma once
#include <string>

// Reverse-domain application id; names the save area folder.
extern const char* const Platform_AppId;

// The save area folder with a trailing '/': $XDG_DATA_HOME/<app id>/, else
// ~/.local/share/<app id>/. Empty when neither XDG_DATA_HOME nor HOME is usable.
std::string Platform_SaveAreaPath();

// Creates the save area (mode 0700, parents as needed) when it is missing.
// Returns false, with errno saying why, when it can't be made or is not a folder.
bool Platform_EnsureSaveArea();

// The folder of the running executable with a trailing '/' ("./" when it can't be found).
std::string Platform_ExecutableDirectory();
