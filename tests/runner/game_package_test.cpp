// tests/runner/game_package_test.cpp: the game's runner given a game package (-game <pkg>.zip):
// the package is unpacked into the save area's "game" folder and its assets/game.ios runs with
// its assets/splash.png as the splash; a package without a game says so ("Not an iOS package,
// will retry...") and ends with status 1, and so does one with an entry that can't be unpacked
// (its bytes disagree with its record, it is a bomb) or one past the extractor's bounds, each
// leaving the folder empty; entries named to climb out of the folder write nothing outside it; a
// package that lies in that folder is refused, not emptied away; a package's game saves into the
// save area itself, so its save is there at its next start; a quit during the unpacking stops it.
// The packages share
// one save area, in this order, so the one without a game also shows that nothing of the package
// before it stays.
#include "datafile/png.h"
#include "support/temp_dir.h"
#include "support/zip_archive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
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
    std::function<void(const std::string& zip)> make = nullptr;  // makes the package in place of the entries
    bool emptied = false;             // refused with nothing of it left in the game folder
};

// Whether text holds line as a whole line.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The files below a folder.
int FilesIn(const std::string& folder)
{
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        n += e.is_regular_file();
    return n;
}

// A package's tiny entries after its game: f/1, f/2, ... of one byte, n entries in all.
std::vector<std::pair<std::string, std::string>> TinyEntries(const std::string& game, int n)
{
    std::vector<std::pair<std::string, std::string>> entries = {{"assets/game.ios", game}};
    for (int i = 1; i < n; i++)
        entries.push_back({"f/" + std::to_string(i), "x"});
    return entries;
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
    // A package of the game and a data entry whose record is spoilt; what its unpacking says.
    const std::string data(1000, 'd');
    auto spoilt = [&](std::optional<uint32_t> size, std::optional<uint32_t> crc) {
        return [&, size, crc](const std::string& zip) {
            MakeZip(zip, {{"assets/game.ios", game}, {"assets/data.bin", data}});
            SpoilZipEntry(zip, "assets/data.bin", size, crc);
        };
    };
    auto holds = [](int size) { return "it holds 1000 bytes, not the " + std::to_string(size) + " its size says"; };
    auto refused = [&](const char* name, const std::string& why) {
        return "The game package " + dir.file(name) + ".zip can't be run: " + why + ".";
    };
    // The bytecode game counts its frames in a global and an instance variable and says
    // 101 times the frame each frame.
    // The saving game says whether its keep.sav exists (0 or 1), then saves the game in it.
    const PackageCase cases[] = {
        {"saves", {{"assets/game.ios", saving}}, false, 0, {"0"}, "", ""},
        {"good", {{"assets/game.ios", game}, {"assets/splash.png", splash}}, true, 0, {"101", "303"},
         "Splash image " + save + "game/assets/splash.png", ""},
        {"no_game", {{"assets/readme.txt", "no game in here"}}, false, 1, {"Not an iOS package, will retry..."}, "",
         "The game package " + dir.file("no_game.zip") + " can't be run: it holds no assets/game.ios."},
        // Entries whose bytes disagree with their records, a bzip2 bomb and too many entries: refused,
        // nothing of them left (assets/game.ios, good, was unpacked before the bad entry).
        {"larger", {}, false, 1, {"UNZIP: skipped entry assets/data.bin: " + holds(2000), "Not an iOS package, will retry..."},
         "", refused("larger", "its entry assets/data.bin can't be unpacked: " + holds(2000)), false, spoilt(2000, {}), true},
        {"smaller", {}, false, 1, {"UNZIP: skipped entry assets/data.bin: it holds more than the 500 bytes its size says"}, "",
         "", false, spoilt(500, {}), true},
        {"crc", {}, false, 1, {"UNZIP: skipped entry assets/data.bin: it can't be read: CRC error"}, "", "", false,
         spoilt({}, 0x12345678u), true},
        {"bomb", {}, false, 1, {"Not an iOS package, will retry..."}, "", "", false,
         [&](const std::string& zip) {
             MakeZip(zip, {{"assets/game.ios", game}});
             AddZipZeros(zip, "assets/zeros.bin", 64ull << 20);
         },
         true},
        {"many", {}, false, 1, {"Error on Expand, will retry..."}, "",
         refused("many", "it holds 10001 entries, more than the 10000 an archive may hold"), false,
         [&](const std::string& zip) { MakeStoredZip(zip, TinyEntries(game, 10001)); }, true},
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
        if (c.make) {
            c.make(zip);
        } else {
            ASSERT_TRUE(MakeZip(zip, c.entries));
        }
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
        if (c.emptied) {
            EXPECT_EQ(FilesIn(save + "game"), 0) << "left in " << save << "game";
        }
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

// SIGTERM while a package of the most entries allowed unpacks (thousands of files, seconds of
// writing): the runner looks for a quit between entries, stops, empties the game folder and ends
// as a quit does (status 0) at once, not after the last entry.
TEST(GamePackage, SigtermDuringTheUnpackingEndsTheRunner)
{
    const std::string game = ReadFileText(SQ_BYTECODE_GAME);
    ASSERT_FALSE(game.empty()) << SQ_BYTECODE_GAME;
    TempDir dir;
    const std::string xdg = dir.file("xdg"), save = xdg + "/com.tavogames.sporyquon/", zip = dir.file("many.zip"),
                      output = dir.file("output.txt");
    ASSERT_TRUE(MakeStoredZip(zip, TinyEntries(game, 10000)));
    const std::string env[] = {"XDG_DATA_HOME=" + xdg, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const std::string args[] = {SQ_RUNNER, "-game", zip, "-headless", "-frames", "3", "-debugoutput", output};
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, SQ_RUNNER, nullptr, nullptr, argv.data(), envp.data()), 0);
    // The tiny entries have begun to land: the game folder's f.
    const auto began = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(save + "game/f") && std::chrono::steady_clock::now() - began < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(std::filesystem::exists(save + "game/f"));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const auto asked = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - asked < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_TRUE(WIFEXITED(status)) << "still running " << took << " s after SIGTERM";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::printf("the runner ended %.2f s after SIGTERM\n", took);
    EXPECT_TRUE(HasLine(ReadFileText(output), "UNZIP: stopped unpacking " + zip + ": asked to quit")) << ReadFileText(output);
    EXPECT_EQ(FilesIn(save + "game"), 0);
}
