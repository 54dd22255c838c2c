// game/scripts/save/save_guard.h: how the save scripts read and write a save file's text
// without losing anything: only the first line is read (up to a byte cap, never blocking on
// what is not a file); a file that can't be used is told and read as empty; a non-empty file
// that did not decode whole is kept as <name>.bad (or .bad2, .bad3, ...) before it is first
// written again; a write that fails is told.
#pragma once
#include "framework/game_code.h"

#include <cstddef>
#include <string>

// The longest first line read; a longer one makes a damaged save.
constexpr size_t kSaveLineCap = 1 << 20;

// The first line of a save file as read.
struct SaveLine {
    std::string line;         // its bytes before the first line end ("" when it can't be read)
    bool holdsBytes = false;  // the file holds at least one byte
    bool cut = false;         // the line is longer than kSaveLineCap
};

// A new session: forgets which files were found damaged, and tells the player why the save
// area can't be used when it can't.
void SaveGuard_Start();
// Reads the first line of save file name; a file that can't be used is told (once) and reads
// as holding nothing.
SaveLine SaveGuard_Read(const std::string& name);
// Whether the document decoded from a line is the whole file: the line is plain base64 to its
// end, decodes to no fewer bytes than it holds, and gives nothing (from a file holding nothing)
// or an ini text that starts with a section and ends with a line end, as the game writes it.
bool SaveGuard_DecodedWhole(const SaveLine& read, RValue* decoded);
// Marks save file name damaged (kept aside before its next write) or whole.
void SaveGuard_MarkDamaged(const std::string& name, bool damaged);
// Writes the text as the whole save file name (through the text-file builtins), keeping a
// damaged file aside first; false, after telling the player, when it was not written.
bool SaveGuard_Write(QXObjectBase* self, QXObjectBase* other, RValue* name, RValue* text);
// The text of a value ("" when it holds none).
std::string SaveGuard_Text(RValue* v);
