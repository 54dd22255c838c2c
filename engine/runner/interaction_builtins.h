// runner/interaction_builtins.h: the interaction unit's registration: splash and show-file
// builtins (no splash window here: settings are kept, nothing is shown), the dialogs, the
// high-score builtins, the file panels (no native panel: they answer cancel), the stubs of
// menus and pickers, the keyboard and mouse builtins and, for version-2 data, the gestures.
#pragma once

void RegisterInteractionBuiltins(bool version2);
