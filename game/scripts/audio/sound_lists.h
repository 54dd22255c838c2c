// game/scripts/audio/sound_lists.h: the game's music tracks and sound effects, by asset index and
// name, in the order the group scripts walk them.
#pragma once
#include <cstdint>

struct GameSound {
    int32_t index;
    const char* name;
};

// The ten music tracks, in index order.
inline constexpr GameSound kMusicTracks[] = {
    {17, "snd_music_1_1"}, {18, "snd_music_1_2"}, {19, "snd_music_2_1"}, {20, "snd_music_2_2"},   {21, "snd_music_3_1"},
    {22, "snd_music_3_2"}, {23, "snd_music_4_1"}, {24, "snd_music_4_2"}, {25, "snd_music_1_rain"}, {26, "snd_music_3_rain"},
};
// The nineteen sound effects (snd_hidden_item, 14, is in neither list).
inline constexpr GameSound kSoundEffects[] = {
    {0, "snd_orb"},           {1, "snd_orb_2"},     {2, "snd_bouncy_flower"}, {3, "snd_jump"},       {4, "snd_jump_2"},
    {5, "snd_ceiling_hit"},   {6, "snd_land"},      {16, "snd_rain_puddle"},  {7, "snd_daisy"},      {8, "snd_level_finish"},
    {10, "snd_ice_skate"},    {9, "snd_stone"},     {11, "snd_ice_hop"},      {12, "snd_teleport"},  {13, "snd_parachute"},
    {15, "snd_crumble_rock"}, {27, "snd_key_fail"}, {28, "snd_key_1"},        {29, "snd_key_2"},
};
