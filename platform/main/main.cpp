// platform/main/main.cpp: the process entry of the runner.
// Hands the command line to the engine's start-up; until a game data file is given there is
// nothing to run, and the runner says so.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* game = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-game") == 0)
            game = argv[i + 1];
    if (!game) {
        std::fprintf(stderr,
                     "runner: no game data file was given.\n"
                     "usage: runner -game <file> [-headless] [-debugoutput <log>] ...\n");
        return 2;
    }
    std::fprintf(stderr, "runner: this build cannot load game data files yet: %s\n", game);
    return 1;
}
