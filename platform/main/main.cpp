// platform/main/main.cpp: the process entry of the runner: the command line goes to the engine's
// start-up with the compiled game's link record; the exit status says whether the game ran.
#include "runner/startup.h"

int main(int argc, char** argv) { return RunnerMain(argc, argv, InitCompiledCodeLink); }
