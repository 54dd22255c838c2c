// runner/misc_builtins.h: the miscellaneous area's registration (event, external-call, debug,
// alarm, variable, clipboard, date and game-speed builtins, in that order).
#pragma once

// Registers the area; the external-call builtins and their constants only outside Steam mode.
void RegisterMiscBuiltins();
