// platform/display_watch.h: the loss of the X display. Xlib's own answer to a lost connection
// is to exit the process at once, from inside whatever call noticed it, while the GL driver's
// threads still run; instead the loss is noted here, Xlib goes on with a dead connection (its
// requests then do nothing) and the window's event pump turns the loss into a quit request, so
// the game ends through its usual shut-down.
#pragma once

struct SDL_Window;

// Watches the connection of an x11 window's display (other drivers: nothing to watch).
void DisplayWatch_Start(SDL_Window* window);
// Whether the display was lost.
bool DisplayWatch_Lost();
// True once, the first time it is asked after the display was lost.
bool DisplayWatch_TakeLoss();
