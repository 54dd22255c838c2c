// runner/room_draw.h: the entry points of room drawing that the frame calls: drawing the
// current room (views, layers, draw events, the application surface, GUI) and the per-frame
// scrolling of its layers and legacy backgrounds. Drawing is plain until the room-drawing area
// completes it (the room colour and the instances' draw events); nothing is scrolled yet.
#pragma once

// Records the frame's view ports and draws the current room (nothing without a ready device).
void Room_Draw();
// Scrolls the room's layers by one frame with their elements' animation.
void Room_ScrollLayers();
// Moves the eight legacy backgrounds by their speeds.
void Room_ScrollBackgrounds();
