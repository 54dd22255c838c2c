// game/main/pending_code.cpp: the game_pending_code command: prints the code-table entries that
// no part of the game builds yet, one a line, then their count.
#include "link/game_link.h"

#include <cstdio>

// Prints the list.
int main()
{
    const int32_t n = GameCode_PendingCount();
    for (int32_t i = 0; i < n; ++i)
        std::printf("%s\n", GameCode_PendingName(i));
    std::printf("%d of %d code entries still to build\n", n, kGameCodeEntryCount);
    return 0;
}
