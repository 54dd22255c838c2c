// game/link/variable_lookup.cpp: a game variable's slot by its name, for the units that name
// variables in data (the string tables).
#include "link/game_link.h"
#include "runner/link_record.h"

#include <cstring>

// The slot of a global or instance variable of the game, or -1.
int32_t GameVariable_Slot(const char* name, int32_t length)
{
    for (int32_t i = 0; i < kGameSlotCount; ++i) {
        const char* n = g_GameVariables[i].name;
        if (std::strncmp(n, name, size_t(length)) == 0 && n[length] == 0)
            return i;
    }
    return -1;
}
