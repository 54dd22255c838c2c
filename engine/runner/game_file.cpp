// runner/game_file.cpp: the game file, options.ini and the ".qxdebug" file.
#include "runner/game_file.h"

#include "input/io_state.h"
#include "runner/runner_app.h"

#include "audio/sound_services.h"
#include "core/console.h"
#include "core/mem.h"
#include "graphics/image_codecs.h"
#include "io/ini_file.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "runner/code_chunks.h"
#include "runner/command_line.h"
#include "runner/debugger.h"
#include "runner/game_data.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

GameIniSettings g_GameIni;

namespace {
// A flag value: "True", "False", else the integer value of the text.
bool IniFlag(IniFile& ini, const char* key, bool def)
{
    const char* v = ini.FindKey("Mac", key);
    if (!v)
        return def;
    if (std::strcmp(v, "True") == 0)
        return true;
    if (std::strcmp(v, "False") == 0)
        return false;
    return std::atoi(v) != 0;
}

// True when a regular file exists at path.
bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the debug file: its chunks DBGI, INST and SCPT are indexed when its length is right;
// its bytes, as loaded, go to the debugger either way.
void ReadDebugFile(const std::string& path)
{
    GameDataState& g = g_GameData;
    if (!IsFile(path))
        return;
    int size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadWholeFile(path.c_str(), &size));
    if (!data)
        return;
    g.debugImage = data;
    g.debugSize = uint32_t(size);
    DebugInfo_Index(&g.debug, data, g.debugSize, true);
}

// MaxImagePixels of options.ini: a whole number of 1 .. kImageMaxPixels, read in 64 bits; one out
// of that range is taken as its nearest end, and text that is no whole number keeps the bound,
// each said on the output console with the bound used.
void ReadMaxImagePixels(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    errno = 0;
    long long wanted = std::strtoll(p, &end, 10);
    const bool beyond = errno == ERANGE;
    while (end && end != p && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == p || *end != '\0') {
        g_OutputConsole->Output("MaxImagePixels: \"%s\" is no whole number: the bound stays %lld pixels\n", text,
                                (long long)Image_MaxPixels());
        return;
    }
    Image_SetMaxPixels(int64_t(wanted));
    if (beyond || wanted != Image_MaxPixels())
        g_OutputConsole->Output("MaxImagePixels: %s is outside 1 .. %lld: %lld pixels are used\n", text,
                                (long long)kImageMaxPixels, (long long)Image_MaxPixels());
}
}  // namespace

// Section "Mac" of options.ini.
void GameData_ReadOptionsIni(IniFile& ini)
{
    if (const char* v = ini.FindKey("Mac", "DisplayName"))
        std::snprintf(g_GameIni.displayName, sizeof g_GameIni.displayName, "%s", v);
    if (const char* v = ini.FindKey("Mac", "Copyright"))
        std::snprintf(g_GameIni.copyright, sizeof g_GameIni.copyright, "%s", v);
    g_GameIni.majorVersion = ini.ReadInt("Mac", "MajorVersion", g_GameIni.majorVersion);
    g_GameIni.minorVersion = ini.ReadInt("Mac", "MinorVersion", g_GameIni.minorVersion);
    g_GameIni.buildVersion = ini.ReadInt("Mac", "BuildVersion", g_GameIni.buildVersion);
    g_GameIni.landscape = IniFlag(ini, "OrientLandscape", g_GameIni.landscape);
    g_GameIni.landscapeFlipped = IniFlag(ini, "OrientLandscapeFlipped", g_GameIni.landscapeFlipped);
    g_GameIni.portrait = IniFlag(ini, "OrientPortrait", g_GameIni.portrait);
    g_GameIni.portraitFlipped = IniFlag(ini, "OrientPortraitFlipped", g_GameIni.portraitFlipped);
    if (ini.FindKey("Mac", "Debug")) {
        const bool on = IniFlag(ini, "Debug", false);
        g_RunnerSettings.debugMode = on;
        if (on)
            g_RunnerSettings.debugFlags = 2;
    }
    // The most pixels an image loaded at run time may have (sprite_add, background_add, ...).
    if (const char* v = ini.FindKey("Mac", "MaxImagePixels"))
        ReadMaxImagePixels(v);
    if (ini.FindKey("Mac", "Trace"))
        g_RunnerSettings.trace = IniFlag(ini, "Trace", false);
}

// Chooses and reads the game file.
bool RunnerLoadGame()
{
    GameDataState& g = g_GameData;
    const std::string& game = g_RunnerSettings.gameFile;
    g_DebugConsole->Output("RunnerLoadGame: %s\n", game.c_str());
    if (!Code_CreateLink())
        return false;
    const CompiledCodeLink* link = g.link;
    uint8_t* image = nullptr;
    uint32_t size = 0;
    bool owned = true;
    if (link->embeddedData) {
        g.gamePath = "(embedded)";
        image = const_cast<uint8_t*>(link->embeddedData);
        size = uint32_t(link->embeddedLength > 0 ? link->embeddedLength : 0);
        owned = false;
    } else if (!game.empty() && IsFile(game)) {
        g.gamePath = game;
    } else {
        const std::string text = "Unable to find game!!: " + game +
                                 "\nNo game data file to run: give one with -game <file>.";
        Runner_ReportStartFailure(text.c_str());
        return false;
    }
    g_DebugConsole->Output("RunnerLoadGame() - %s\n", g.gamePath.c_str());
    const size_t slash = g.gamePath.find_last_of('/') != std::string::npos ? g.gamePath.find_last_of('/')
                                                                            : g.gamePath.find_last_of('\\');
    if (owned)
        SaveArea_SetProgramDirectory(slash == std::string::npos ? "." : g.gamePath.substr(0, slash).c_str());
    g_DebugConsole->Output("QXG Game launching. Game file: %s\n", g.gamePath.c_str());

    // options.ini beside the game file.
    if (owned && slash != std::string::npos) {
        g.iniPath = g.gamePath.substr(0, slash) + "/options.ini";
        g_DebugConsole->Output("Checking if INIFile exists at %s\n", g.iniPath.c_str());
        if (IsFile(g.iniPath)) {
            g_DebugConsole->Output("INIFile %s Exists, loading....\n", g.iniPath.c_str());
            IniFile ini;
            if (ini.Open(g.iniPath.c_str())) {
                Sound_ReadIniOptions(ini);
                GameData_ReadOptionsIni(ini);
                IO_ReadVirtualButtonOptions(ini);
            }
        }
    }
    // The debug information file.
    const size_t dot = g.gamePath.find_last_of('.');
    if (owned && dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        g.debugPath = g.gamePath.substr(0, dot) + ".qxdebug";
        ReadDebugFile(g.debugPath);
    }
    // The debugger answers with this game's file (none: the empty reply), also after a game change.
    Debug_SetDebugInfo(g.debugImage, int32_t(g.debugSize));

    g_DebugConsole->Output("Reading File %s\n", g.gamePath.c_str());
    if (owned) {
        int length = 0;
        image = static_cast<uint8_t*>(ReadWholeFile(g.gamePath.c_str(), &length));
        if (!image) {
            g_ErrorConsole->Output("FAILED to load File %s\n", g.gamePath.c_str());
            return false;
        }
        size = uint32_t(length);
        g_DebugConsole->Output("Loaded File %s(%d)\n", g.gamePath.c_str(), length);
    }
    GameData_SetImage(image, size, owned);
    if (size >= 4 && (std::memcmp(image, "FORM", 4) == 0 || std::memcmp(image, "MROF", 4) == 0))
        g_DebugConsole->Output("IFF wad found\n");
    return true;
}
