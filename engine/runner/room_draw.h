// runner/room_draw.h: drawing the current room once a frame: the pre-draw event, each visible
// view (or the whole room) with its draw begin, content and draw end, the post-draw event, the
// application surface copied to the window, the GUI events and the cursor. A room with layers
// draws them from the deepest; a room without draws its legacy backgrounds, tiles, particle
// systems and instances merged by depth. Also the per-frame scrolling of layers (with their
// elements' animation) and of the legacy backgrounds.
#pragma once
#include "runner/room_renderer.h"

#include <cstdint>

struct CInstance;

// Draws the current room.
void Room_Draw();
// Draws one view's content within the visible bounds.
void Room_DrawView(const RoomBounds& bounds);
// Performs a draw event on the room's instances (layer by layer in rooms with layers).
void Room_PerformDrawEvent(const RoomBounds& bounds, int32_t type, int32_t subtype);
// The same walk; with clear set the display is cleared with the window colour just before the
// first instance that performs the event. Whether that clear happened.
bool Room_PerformPreDrawEvent(const RoomBounds& bounds, int32_t type, int32_t subtype, bool clear);
// Draws one instance: its draw event, else its sprite (frame by truncation when truncate is
// set, else by floor, for the plain unscaled draw).
void Room_DrawInstance(CInstance* instance, bool truncate);
// Whether drawing the instances can draw anything: an instance may have a sprite, or an object
// with instances has a draw event.
bool Room_InstancesMayDraw();
// The legacy depth drawing of rooms without layers.
void Room_DrawByDepthWithBackgrounds(const RoomBounds& bounds);
void Room_DrawByDepth();
void Room_DrawInstances();
// Tags the opaque draws the graphics device holds back by the instance being drawn.
void Room_InstallDrawTags();
// Scrolls the current room's layers by one frame with their elements' animation.
void Room_ScrollLayers();
// Moves the current room's eight legacy backgrounds by their speeds.
void Room_ScrollBackgrounds();
