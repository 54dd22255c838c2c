// tests/runner_game/test_link_record.cpp: the link record of the runner's start-up test: two
// compiled entries; the global initialisation writes a line so the test can see it ran once.
#include "object/code.h"
#include "runner/link_record.h"

#include <cstdio>

namespace {
// The fixture's GLOB code: says that it ran.
void GlobalInit(CInstance*, CInstance*) { std::fprintf(stderr, "test game: global init ran\n"); }
// The first room's creation code.
void RoomCreate(CInstance*, CInstance*) {}

const CompiledCodeEntry kCodeTable[] = {
    {"gml_global_init", GlobalInit, nullptr},
    {"gml_room_first_create", RoomCreate, nullptr},
};
CompiledFunctionRef kRandomize = {"randomize", 0};
CompiledFunctionRef* kFunctions[] = {nullptr};
CompiledVariableRef kRoom = {"room", -1};
CompiledVariableRef* kVariables[] = {&kRoom, nullptr};
}  // namespace

// The test game's record.
void InitCompiledCodeLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 2;
    record->codeTable = kCodeTable;
    record->variables = kVariables;
    record->functions = kFunctions;
    (void)kRandomize;
}
