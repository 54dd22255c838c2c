// runner/game_save.h: game_save and game_load: the whole running game (run state, global
// variables, cameras, every kept room with its instances, virtual buttons) written into a
// buffer or a save-area file in format version 851, and read back at the start of the next
// frame. A load reads and checks the whole save before it replaces anything: a save of another
// version, of another game shape or cut short is refused and the game goes on as it was.
#pragma once
#include <cstdint>

class IBuffer;

constexpr int32_t kGameSaveVersion = 851;

// Writes the game at the buffer's position; false when the buffer does not exist or the game
// cannot be saved (a room with a physics world), in which case nothing is written.
bool GameSave_WriteBuffer(int32_t buffer);
// Writes the game to a save-area file; false (and no file) when it cannot be saved.
bool GameSave_ToFile(const char* name);
// Queues a script's buffer for loading at the next frame start.
bool GameLoad_QueueBuffer(int32_t buffer);
// Reads a file (save area, else packaged files) and queues it for loading.
bool GameLoad_FromFile(const char* name);
// Applies the queued load (start of every frame); whether a load was applied.
bool GameLoad_ApplyPending();
// Drops a queued load (game end, shut-down).
void GameLoad_Clear();
