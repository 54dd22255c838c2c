// sqlevel/main.cpp: the level inspector's command line. Each command runs the game's own data file
// on the engine and prints one JSON line (or writes a picture); exit status 2 with a message for
// a missing file, an unknown room or an unreadable route, 1 when the game does not start.
#include "datafile/png.h"
#include "sqlevel/level_check.h"
#include "sqlevel/level_map.h"
#include "sqlevel/level_run.h"
#include "sqroute/route.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The usage text, and status 2.
int Usage()
{
    std::fprintf(stderr,
                 "usage: sqlevel play <data file> <room> <route file> [--two]\n"
                 "       sqlevel check <data file> <room>\n"
                 "       sqlevel map <data file> <room> <out.png>\n"
                 "rooms: a room's name (rm_level_1_1), a level's short form (1-1, b-3) or a room number\n");
    return 2;
}

// A failure with its message and status.
int Fail(const std::string& message, int status)
{
    std::fprintf(stderr, "sqlevel: %s\n", message.c_str());
    return status;
}

// The engine started on the data file and the room found; status 0, else the failure's status.
int Open(const std::string& dataFile, const std::string& roomText, int32_t& room)
{
    std::string error;
    if (!LevelRun_StartEngine(dataFile, error)) {
        LevelRun_StopEngine();
        return Fail(error, error.rfind("no data file", 0) == 0 ? 2 : 1);
    }
    room = LevelRun_FindRoom(roomText);
    if (room < 0) {
        LevelRun_StopEngine();
        return Fail("no room \"" + roomText + "\" in " + dataFile, 2);
    }
    return 0;
}

// sqlevel play <data file> <room> <route file> [--two]
int Play(const std::vector<std::string>& args)
{
    if (args.size() != 3 && !(args.size() == 4 && args[3] == "--two"))
        return Usage();
    std::error_code ec;
    std::ifstream in(args[2], std::ios::binary);
    if (!std::filesystem::is_regular_file(args[2], ec) || !in)
        return Fail("cannot read the route file " + args[2], 2);
    const std::string route((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> frames;
    std::string error;
    if (!sqroute::Route_Build(route, 30, frames, error))
        return Fail("route " + args[2] + ": " + error, 2);
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    LevelRunFigures figures;
    const bool played = LevelRun_Play(room, route, args.size() == 4, figures, error);
    LevelRun_StopEngine();
    if (!played)
        return Fail("route " + args[2] + ": " + error, 2);
    std::printf("%s\n", LevelRun_FiguresJson(figures).c_str());
    return 0;
}

// sqlevel check <data file> <room>
int Check(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return Usage();
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    LevelCheckReport report;
    LevelCheck_Run(room, report);
    LevelRun_StopEngine();
    std::printf("%s\n", LevelCheck_Json(report).c_str());
    return 0;
}

// sqlevel map <data file> <room> <out.png>
int Map(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return Usage();
    int32_t room = -1;
    if (const int status = Open(args[0], args[1], room))
        return status;
    LevelRun_Enter(room, true);  // both heroes' starts
    LevelRun_Settle();
    std::vector<uint8_t> rgba;
    LevelMapView view;
    std::string error;
    const bool drawn = LevelMap_Draw(1024, rgba, view, error);
    LevelRun_StopEngine();
    if (!drawn)
        return Fail(error, 1);
    const std::vector<uint8_t> png = datafile::Png_Encode(uint32_t(view.width), uint32_t(view.height), rgba);
    std::FILE* f = std::fopen(args[2].c_str(), "wb");
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0)
        return Fail("cannot write " + args[2], 1);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "play") == 0)
        return Play(args);
    if (std::strcmp(argv[1], "check") == 0)
        return Check(args);
    if (std::strcmp(argv[1], "map") == 0)
        return Map(args);
    return Usage();
}
