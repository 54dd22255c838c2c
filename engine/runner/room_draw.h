// runner/room_draw.h: the entry points of room drawing that the frame calls: drawing the
// current room (views, layers, draw events, the application surface, GUI) and the per-frame
// scrolling of its layers and legacy backgrounds. The room-drawing area fills them in; until
// then nothing is drawn or scrolled.
#pragma once

// Draws the current room.
void Room_Draw();
// Scrolls the room's layers by one frame with their elements' animation.
void Room_ScrollLayers();
// Moves the eight legacy backgrounds by their speeds.
void Room_ScrollBackgrounds();
