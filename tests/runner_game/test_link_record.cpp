// tests/runner_game/test_link_record.cpp: the link record of the runner's process tests: the
// global initialisation writes a line so a test can see it ran once; the fatal game's create
// event reports a fatal error and then tries to write a file, and its game end event (which the
// other games use too) writes a line so a test can see the shut-down pass ran; the dialog game's
// step event presses the window's close button, opens a text-entry dialog and then goes on
// writing to its instance; the boxes game's step event presses the About box's keys (the Debug
// box's when SQ_TEST_BOX is "debug") and says once the box is open and the game has gone on
// stepping under it.
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/code.h"
#include "object/instance.h"
#include "platform/window.h"
#include "runner/link_record.h"
#include "runner/runner_boxes.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The fixture's GLOB code: says that it ran.
void GlobalInit(QXObjectBase*, QXObjectBase*) { std::fprintf(stderr, "test game: global init ran\n"); }
// The first room's creation code.
void RoomCreate(QXObjectBase*, QXObjectBase*) {}

CompiledFunctionRef kOpenWrite = {"file_text_open_write", -1};
CompiledFunctionRef kClose = {"file_text_close", -1};
CompiledFunctionRef kGetString = {"get_string_async", -1};
CompiledFunctionRef* kFunctions[] = {&kOpenWrite, &kClose, &kGetString, nullptr};

// The fatal game's create event: a fatal report, then a file written with the defaulted result
// (which the stopped code must never do).
void FatalCreate(QXObjectBase* self, QXObjectBase* other)
{
    Error_Formatted("%s", "test game: a fatal error");
    RValue name{}, file{};
    RValue_InitString(&name, "written_after_fatal.txt");
    rvalue_set_undefined(&file);
    RValue* args[] = {&name};
    Call_BuiltinFunction(self, other, &file, 1, kOpenWrite.index, args);
    RValue* closeArgs[] = {&file};
    RValue ignored{};
    rvalue_set_undefined(&ignored);
    Call_BuiltinFunction(self, other, &ignored, 1, kClose.index, closeArgs);
    rvalue_free(&name);
    rvalue_free(&file);
    rvalue_free(&ignored);
}
// The fatal game's game end event: says that the shut-down pass ran.
void FatalGameEnd(QXObjectBase*, QXObjectBase*) { std::fprintf(stderr, "test game: game end ran\n"); }

// The dialog game's step event: the close button is pressed while its dialog is open (the
// event is queued first, so the dialog's loop finds it), then the event writes to its instance.
void DialogStep(QXObjectBase* self, QXObjectBase* other)
{
    Platform_Window_PostCloseEvent();
    RValue prompt{}, def{}, id{};
    RValue_InitString(&prompt, "Your name?");
    RValue_InitString(&def, "");
    rvalue_set_undefined(&id);
    RValue* args[] = {&prompt, &def};
    Call_BuiltinFunction(self, other, &id, 2, kGetString.index, args);
    CInstance* me = static_cast<CInstance*>(self);
    me->i_x += 1;
    me->i_speed = float(id.val);
    std::fprintf(stderr, "test game: the step event went on after the dialog\n");
    rvalue_free(&prompt);
    rvalue_free(&def);
    rvalue_free(&id);
}

// The boxes game's step event.
void BoxStep(QXObjectBase*, QXObjectBase*)
{
    static int steps = 0, underTheBox = 0;
    if (++steps == 3) {
        const char* which = std::getenv("SQ_TEST_BOX");
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = which && std::strcmp(which, "debug") == 0 ? SDL_SCANCODE_F12 : SDL_SCANCODE_F1;
        e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
        SDL_PushEvent(&e);
    }
    if (RunnerBoxes_Open() != kRunnerBoxNone && ++underTheBox == 10)
        std::fprintf(stderr, "test game: the box is open and the game steps under it\n");
}

const CompiledCodeEntry kCodeTable[] = {
    {"gml_global_init", GlobalInit, nullptr},
    {"gml_room_first_create", RoomCreate, nullptr},
    {"gml_fatal_create", FatalCreate, nullptr},
    {"gml_fatal_game_end", FatalGameEnd, nullptr},
    {"gml_dialog_step", DialogStep, nullptr},
    {"gml_box_step", BoxStep, nullptr},
};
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
    record->codeEntryCount = 6;
    record->codeTable = kCodeTable;
    record->variables = kVariables;
    record->functions = kFunctions;
}
