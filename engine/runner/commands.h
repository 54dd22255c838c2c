// runner/commands.h: the engine side of the instance, room and game commands: creating,
// changing and destroying instances in the current room, destroying the instances a target
// names, and asking for room changes, restarts and the game's end through the pending room
// code (acted on by the main tick after the frame).
#pragma once
#include <cstdint>

struct CInstance;

CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y);
CInstance* Command_InstanceCreateDepth(int32_t objectIndex, float depth, float x, float y);
CInstance* Command_InstanceCreateLayer(int32_t objectIndex, int32_t layerId, float x, float y);
CInstance* Command_InstanceCreateLayerName(int32_t objectIndex, const char* layerName, float x, float y);
// Destroy and clean-up events, then marked for the sweep (at most once).
void Command_InstanceDestroy(CInstance* instance);
void Command_InstanceChange(CInstance* instance, int32_t objectIndex, bool performEvents);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(int32_t objectIndex, bool performEvents, float x, float y);
void Command_SetSprite(CInstance* instance, int32_t sprite);
// Whether the room exists (a missing room ends the game with a fatal report).
bool Command_RoomGoto(int32_t room);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
// The typed entry of game_end for compiled code.
void game_end_native();
void Command_GameRestart();
// Saves the whole render size of the back buffer as a PNG in the save area; a missing or empty
// name is a non-fatal report and saves nothing.
void Command_ScreenSave(const char* fileName);
// Destroys (or only cleans up and marks) every live instance a target names: -1 self, -2 other,
// -3 all, an object with its descendants, an instance id.
void InstanceDestroyMatching(CInstance* self, CInstance* other, int32_t target, bool performDestroyEvent);
// Registers the instance, room and game builtins.
void RegisterRoomCommandBuiltins();
