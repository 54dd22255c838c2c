// runner/room_draw.cpp: room drawing entry points, empty until the room-drawing area replaces
// this file's bodies.
#include "runner/room_draw.h"

// Nothing drawn yet.
void Room_Draw() {}
// Nothing scrolled yet.
void Room_ScrollLayers() {}
// Nothing scrolled yet.
void Room_ScrollBackgrounds() {}
