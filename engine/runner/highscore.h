// runner/highscore.h: the legacy table of the ten best scores and its file "hiscore.dat".
#pragma once
#include <cstdint>
#include <string>

constexpr int kHighscoreEntries = 10;

// Every entry gets the default name "<nobody>" and score 0 (the changed flag is untouched).
void Highscore_Clear();
// Inserts a score below every equal or better one; nothing when it beats none.
void Highscore_Add(const char* name, int32_t score);
// The score at position 1..10 (0 outside).
int32_t Highscore_Value(int32_t position);
// The name at position 1..10 ("" outside; "<nobody>" by default).
const char* Highscore_Name(int32_t position);
// Does nothing on this platform.
void Highscore_Show();
// Reads "hiscore.dat" from the save area (or path when given); the changed flag is cleared.
void Highscore_Load(const char* path = nullptr);
// Writes the file when changed: to a temporary file renamed over the old one. A failure keeps
// the changed flag so a later save tries again.
bool Highscore_Save(const char* path = nullptr);
// True when the table changed since it was loaded or saved.
bool Highscore_Changed();
// Frees the names.
void Highscore_Free();
// The position (0 to 9) of the last added entry.
int32_t Highscore_LastAdded();
