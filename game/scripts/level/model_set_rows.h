// game/scripts/level/model_set_rows.h: the two level model sets as data: per set its rows in
// load order (a condition and the model scripts it runs) and the order in which the destroy
// frees the rows. model_sets.cpp walks them; model_set_rows.cpp holds them.
#pragma once
#include "framework/game_code.h"

#include <cmath>
#include <cstdint>
#include <span>

// When a row is built.
enum class SetWhen : uint8_t {
    Always,
    Present,     // an instance of one of objects, or the hidden model is one of items
    TwoPlayers,  // global.two_player truncated at least 1, or one of items
    Rain,        // global.level_rain above 0.5
    Flowers,     // obj_daisy or obj_bouncy_flower present, or item 5 or 4 (both answers taken once)
    Hidden,      // the hidden-model step: mod_shine or -1
};

// Which model of a row is built once the row's condition holds.
enum class SetPick : uint8_t {
    Any,
    RedFlower,     // obj_bouncy_flower or item 5 (the flower row's answers)
    Daisy,         // obj_daisy or item 4
    SmallRoom,     // the room extent below 1800
    LargeRoom,     // the room extent 1800 or more
    ClearSnow,     // global.level_fog not above 0.5 and global.level_snow truncated at least 1
    FoggySmall,    // not ClearSnow, room extent below 1800
    FoggyLarge,    // not ClearSnow, room extent 1800 or more
    SnowyFirst,    // the row object's first instance has snow above 0.5
    PlainFirst,    // it has not
};

// One model of a row: its script, its global, the alpha argument of a script that returns its
// model (NaN: the script stores into the global itself), and whether it is a legacy model.
struct SetModel {
    CompiledScriptFn script;
    int32_t slot;
    SetPick pick = SetPick::Any;
    double alpha = NAN;
    bool legacy = false;
};

struct SetRow {
    SetWhen when;
    int32_t objects[2];  // -1: none
    int32_t items[2];    // -1: none
    std::span<const SetModel> models;
};

struct ModelSet {
    const char* name;
    std::span<const SetRow> rows;
    std::span<const uint8_t> freeOrder;  // row indices
};

// The summer (grass floor) and winter (snow floor) sets.
extern const ModelSet kGrassModelSet;
extern const ModelSet kSnowModelSet;

// Forgets what the loads built without freeing it: a new load of the game data starts with no
// level set built (the previous load's buffers went with it).
void ModelSets_Forget();
