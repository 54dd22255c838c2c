// tests/runner_game/test_link_record.cpp: the link record of the runner's start-up test: two
// compiled entries; the global initialisation writes a line so the test can see it ran once.
#include "object/code.h"
#include "runner/link_record.h"

#include <cstdio>

namespace {
// The fixture's GLOB code: says that it ran.
void GlobalInit(QXObjectBase*, QXObjectBase*) { std::fprintf(stderr, "test game: global init ran\n"); }
// The first room's creation code.
void RoomCreate(QXObjectBase*, QXObjectBase*) {}

const CompiledCodeEntry kCodeTable[] = {
    {"gml_global_init", GlobalInit, nullptr},
    {"gml_room_first_create", RoomCreate, nullptr},
};
CompiledFunctionRef* kFunctions[] = {nullptr};
// One game variable (slot 0 of the globals and instances) and one builtin variable.
CompiledVariableRef kScore = {"score_total", 0};
CompiledVariableRef kRoom = {"room", -1};
CompiledVariableRef* kVariables[] = {&kScore, &kRoom, nullptr};
}  // namespace

// The test game's record.
void InitCompiledCodeLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->globalSlotCount = 1;
    record->instanceSlotCount = 1;
    record->codeEntryCount = 2;
    record->codeTable = kCodeTable;
    record->variables = kVariables;
    record->functions = kFunctions;
}
