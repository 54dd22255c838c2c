// runner/startup.h: engine start-up and shut-down: the command line, the areas' initialisation
// in their fixed order, loading the game file, preparing the game, and freeing every area.
#pragma once
#include "runner/link_record.h"

#include <string>
#include <vector>

// Relaunch state: what the next run should do when this game ends.
struct RunnerRelaunch {
    std::string runGame;      // set by qxg_player_run: the game file to run next
    std::string returnGame;   // and the game file to return to
    bool relaunched = false;  // this run was started by another game
    bool restartRequested = false;
    std::vector<std::string> arguments;  // the next run's command line
};

extern RunnerRelaunch g_RunnerRelaunch;
// Set by Run_Start, cleared when the game ends.
extern bool g_RunnerRunning;

// The command line (argv without the program name) into the settings, the default game file
// (game.ios beside the executable) and the consoles.
void RunnerApplyCommandLine(const std::vector<std::string>& args);
// Banner, command line, memory manager, options, the areas' initialisation and the first pass
// of RunnerStartGame. False when the game cannot start.
bool RunnerStartup(const std::vector<std::string>& args);
// The areas' initialisation in their fixed order; true.
bool InitRunnerSubsystems();
// First pass (load the game file, pre-pass) or second pass (prepare the game).
bool RunnerStartGame();
// The chunk pass and the prepare steps; false with its message when a step fails.
bool PrepareGame();
// The prepare steps in order, each logged; false at the first failure (its message shown).
bool Resources_Prepare();
// Ends the game, stops the devices, frees every area and builds the relaunch command line.
void RunnerEndGame();
// Frees every area in one pass.
void RunnerFreeAreas();
// Stores the release-mode flag: release selects the unchecked grid and vertex writers.
void RunnerSetReleaseMode(bool release);
// The next run's command line from the relaunch state ("-game", "-exit" as separate values).
void RunnerBuildRelaunchCommand();
// The process entry: the engine's step states (start-up, splash, game start, frames, end) over
// the platform's window (runner/runner_app.h). linkInit fills the compiled game's link record.
// Returns the exit status.
int RunnerMain(int argc, char** argv, CompiledCodeLinkInit linkInit);
