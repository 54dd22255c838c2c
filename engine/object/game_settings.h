// object/game_settings.h: the facts of the loaded game that objects, instances and variables
// depend on (variable counts, data format version, header switches). The game-data loader
// fills them; tests set them directly.
#pragma once
#include <cstdint>

struct ObjectGameSettings {
    int32_t instanceVarCount = 0;  // slot count of every instance
    int32_t globalVarCount = 0;    // G: globals held by the global object and its save block
    int32_t localVarCount = 0;     // slots of an interpreted run's locals object (VARI header)
    int32_t formatVersion = 17;    // data format version (OBJT physics from 6, friction from 9)
    bool compiledCode = true;      // the game supplies a compiled-code table
    bool hasCodeChunk = true;      // the data file has a CODE chunk
    bool collectorSwitch = false;  // header info flags bit 15: the object collector and accessors
    bool usesLayers = false;       // version-2 data: the layer system
    bool fastCollisions = false;   // the spatial index is used
    bool nearestBBox = false;      // bounding boxes round to the nearest integer
    bool unsetMarker = false;      // game option: interpreted reads of unset variables give
                                   // kUnsetVariableMarker instead of failing
};

extern ObjectGameSettings g_ObjectSettings;

// What a variable that was never set reads as under the unset-marker option.
inline constexpr double kUnsetVariableMarker = 12345678.9;

// True when events and scripts bind to code indices (compiled code or a CODE chunk).
inline bool ObjectSettings_BindsCode()
{
    return g_ObjectSettings.compiledCode || g_ObjectSettings.hasCodeChunk;
}
