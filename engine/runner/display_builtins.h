// runner/display_builtins.h: the display and window builtins: display size and timing
// settings, the window's caption, size, position, colour, cursor and full screen, the mouse in
// window and view terms, automatic drawing, and saving the screen as PNG.
#pragma once

// Registers the builtins (with the graphics builtins).
void RegisterDisplayBuiltins();
