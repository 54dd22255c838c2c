// runner/run_variables.h: the builtin variables whose state the rooms area owns: the room, its
// backgrounds and views, the run state (score, lives, health, captions, transition, cursor),
// the game's identity and directories, frame rates, the clock and the application surface.
#pragma once

// Gives those registered variables their getters and setters (after the registry is made).
void Run_InstallVariables();
