// audio/sound_table.h: the legacy sound table: one CSound per sound of the data file (and per
// sound added at run time), loaded into the sound hardware's play list on preparation or first use.
#pragma once
#include "audio/sound_services.h"

#include <cstdint>

struct CSound {
    int32_t kind = -1;         // 0, 2: mixer sound; 1, 3: music played by file name
    char* extension = nullptr; // with its dot
    char* fileName = nullptr;  // without folder
    uint8_t* stream = nullptr; // the file's bytes for sounds added from a file
    uint32_t streamSize = 0;
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t soundId = -1;              // play-list entry, -1 while not loaded
    const uint8_t* waveData = nullptr; // u32 byte count then the WAV image (checked against the file)
    int32_t audioIndex = 0;

    ~CSound();
    // Frees texts and stream and sets the cleared values.
    void Clear();
    // Reads the file at path (false when it does not exist); loads it when preload.
    bool LoadFromFile(const char* path, int32_t kind, bool preload);
    // Takes a play-list entry and loads the sound into it.
    void LoadSound();
    // The play-list entry, loading the sound first when needed.
    int32_t GetSoundId();
    // Forgets the play-list entry.
    void FreeSound() { soundId = -1; }
};

int32_t Sound_Count();
bool Sound_Exists(int32_t index);
const char* Sound_Name(int32_t index);
CSound* Sound_Data(int32_t index);
// Appends a sound loaded from a file; its index, or -1 when loading failed (the entry stays).
int32_t Sound_Add(const char* path, int32_t kind, bool preload);
// Replaces the sound at index with one loaded from a file; false outside the table.
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload);
// Deletes the sound at index (its entry stays null); true when there was one.
bool Sound_Delete(int32_t index);
