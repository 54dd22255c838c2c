// game/link_record.cpp: the compiled game's link record. The game's code table, variables and
// builtin references join here as the game's scripts, objects and rooms are built; until then
// the record is empty and the engine runs the data file's own code entries only.
#include "runner/link_record.h"

// Fills the record: no embedded data, no compiled code yet.
void InitCompiledCodeLink(CompiledCodeLink* record) { *record = CompiledCodeLink{}; }
