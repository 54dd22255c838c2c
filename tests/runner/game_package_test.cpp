// tests/runner/game_package_test.cpp: the game's runner given a game package (-game <pkg>.zip):
// the package is unpacked into the save area's "game" folder and its assets/game.ios runs with
// its assets/splash.png as the splash; a package without a game says so ("Not an iOS package,
// will retry...") and ends with status 1; entries named to climb out of the folder write nothing
// outside it; a package that lies in that folder is refused, not emptied away; a package's game
// saves into the save area itself, so its save is there at its next start. The packages share
// one save area, in this order, so the one without a game also shows that nothing of the package
// before it stays.
#include "datafile/png.h"
#include "support/temp_dir.h"
#include "support/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {
// One package and what running it gives.
struct PackageCase {
    const char* name;
    std::vector<std::pair<std::string, std::optional<std::string>>> entries;
    bool window;                      // run in a window (offscreen), so with its splash; else headless
    int status;
    std::vector<std::string> output;  // whole lines of the output console (the -debugoutput file)
    std::string debug;                // a line of the start-up log (the -output file)
    std::string error;                // said on standard error
    bool inGameFolder = false;        // the package itself lies in the folder it would be unpacked into
};

// Whether text holds line as a whole line.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The exit status of a shell command (-1 when it did not exit).
int RunStatus(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(GamePackage, RunsThePackagedGameAndRefusesAPackageWithoutOne)
{
    const std::string game = ReadFileText(SQ_BYTECODE_GAME), saving = ReadFileText(SQ_SAVING_GAME);
    ASSERT_FALSE(game.empty()) << SQ_BYTECODE_GAME;
    ASSERT_FALSE(saving.empty()) << SQ_SAVING_GAME;
    const std::vector<uint8_t> png = datafile::Png_Solid(64, 32, 0x3366CCFF);
    const std::string splash(png.begin(), png.end());
    TempDir dir;
    const std::string xdg = dir.file("xdg"), save = xdg + "/com.tavogames.sporyquon/";
    // The bytecode game counts its frames in a global and an instance variable and says
    // 101 times the frame each frame.
    // The saving game says whether its keep.sav exists (0 or 1), then saves the game in it.
    const PackageCase cases[] = {
        {"saves", {{"assets/game.ios", saving}}, false, 0, {"0"}, "", ""},
        {"good", {{"assets/game.ios", game}, {"assets/splash.png", splash}}, true, 0, {"101", "303"},
         "Splash image " + save + "game/assets/splash.png", ""},
        {"no_game", {{"assets/readme.txt", "no game in here"}}, false, 1, {"Not an iOS package, will retry..."}, "",
         "The game package " + dir.file("no_game.zip") + " can't be run: it holds no assets/game.ios."},
        {"climbing", {{"../above.txt", "x"}, {"../../outside.txt", "x"}, {"assets/../../beside.txt", "x"},
                      {"assets/game.ios", game}}, false, 0, {"303"}, "", ""},
        {"inside", {{"assets/game.ios", game}}, false, 1, {}, "",
         "The game package " + save + "game/inside.zip can't be run: it lies in " + save +
             "game, the folder unpacking empties.", true},
        {"saves_again", {{"assets/game.ios", saving}}, false, 0, {"1"}, "", ""},
    };
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string logs = dir.file(c.name);
        const std::string zip = (c.inGameFolder ? save + "game/" : dir.path() + "/") + c.name + ".zip",
                          output = logs + ".output.txt", debug = logs + ".debug.txt", error = logs + ".error.txt";
        ASSERT_TRUE(MakeZip(zip, c.entries));
        const std::string command = "XDG_DATA_HOME=" + xdg + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    SQ_RUNNER + " -game " + zip + " -frames 3" + (c.window ? "" : " -headless") +
                                    " -debugoutput " + output + " -output " + debug + " >/dev/null 2>" + error;
        EXPECT_EQ(RunStatus(command), c.status) << ReadFileText(error);
        const std::string said = ReadFileText(output);
        for (const std::string& line : c.output)
            EXPECT_TRUE(HasLine(said, line)) << line << " in:\n" << said;
        if (!c.debug.empty()) {
            EXPECT_TRUE(HasLine(ReadFileText(debug), c.debug)) << c.debug;
        }
        if (!c.error.empty()) {
            EXPECT_TRUE(HasLine(ReadFileText(error), c.error)) << ReadFileText(error);
        }
        EXPECT_TRUE(std::filesystem::exists(zip));  // never removed with the folder it was in
    }
    // The climbing names wrote nothing above the game folder, inside the save area or out of it.
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(save + "game/assets/game.ios"));
    EXPECT_TRUE(fs::exists(save + "keep.sav"));  // the save, beside no package's files
    EXPECT_FALSE(fs::exists(save + "game/assets/keep.sav"));
    for (const std::string& path : {save + "above.txt", save + "beside.txt", xdg + "/outside.txt",
                                    dir.file("outside.txt"), save + "game/beside.txt"})
        EXPECT_FALSE(fs::exists(path)) << path;
}
