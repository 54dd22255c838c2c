// runner/game_package.cpp: unpacking a game package into the save area.
#include "runner/game_package.h"

#include "core/console.h"
#include "io/file_names.h"
#include "io/save_area.h"
#include "io/save_status.h"
#include "io/unzip.h"
#include "platform/files.h"

#include <sys/stat.h>

namespace {
// True when a regular file exists at path.
bool IsFile(const std::string& path)
{
    struct stat st;
    // Links are followed, so a link to a regular file counts, while a folder named like an archive
    // does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// An existing file named *.zip.
bool GamePackage_IsPackage(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The dot must lie in the last path part: "/games/pack.zip" has its slash at 6 and its dot at
    // 11 and passes, "/a.zip/data" does not. The comparison is case-sensitive, so "PACK.ZIP" is no
    // package.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           path.compare(dot + 1, std::string::npos, "zip") == 0 && IsFile(path);
}

// The save area's game folder: emptied, unpacked into, then its assets/game.ios looked for.
bool GamePackage_Expand(const std::string& archive, std::string* gameFile, std::string* why)
{
    const SaveProblem area = SaveArea_Problem();
    if (area.reason != SAVE_FINE) {
        *why = "the save area (" + area.path + ") can't take it: " + SaveStatus_ReasonWords(area.reason, area.err);
        return false;
    }
    const std::string folder = SaveArea_PackageFolder();
    const std::string assets = folder + "/assets";
    std::string archiveReal, folderReal;
    // Both paths are resolved so that links or ".." cannot hide an archive inside the folder about
    // to be destroyed. The added "/" keeps "/save/game2/a.zip" from matching "/save/game". If
    // either path does not resolve, the check is passed over.
    if (Platform_RealPath(archive.c_str(), archiveReal) && Platform_RealPath(folder.c_str(), folderReal) &&
        archiveReal.compare(0, folderReal.size() + 1, folderReal + "/") == 0) {
        *why = "it lies in " + folder + ", the folder unpacking empties";
        return false;
    }
    // The refusals above leave an earlier package in place; from here on it is gone.
    File_DirectoryDestroy(folder.c_str());
    File_MakeDirectories(assets.c_str());
    g_DebugConsole->Output("game name - %s\n", archive.c_str());
    g_DebugConsole->Output("game dir name - %s\n", folder.c_str());
    g_DebugConsole->Output("assets dir name - %s\n", assets.c_str());
    // Zero counts as failure too, so an archive that yields nothing ends here.
    if (Zip_Extract(archive.c_str(), folder.c_str(), 0, 0, nullptr) <= 0) {
        g_OutputConsole->Output("Error on Expand, will retry...\n");
        *why = "it is no zip archive that can be read, or it holds nothing";
        return false;
    }
    const std::string game = assets + "/game.ios";
    if (!IsFile(game)) {
        g_OutputConsole->Output("Not an iOS package, will retry...\n");
        *why = "it holds no assets/game.ios";
        return false;
    }
    *gameFile = game;
    return true;
}
