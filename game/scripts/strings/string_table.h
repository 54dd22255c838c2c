// game/scripts/strings/string_table.h: the two string tables (read into the game at build time)
// and the loading of one into the text variables that its lines name.
#pragma once
#include <cstdint>

struct QXObjectBase;

extern const char* const kGameStringsEnglish;
extern const char* const kGameStringsSpanish;

// Sets every variable a table names to its text: globals on the global object, the loader's own
// variables on self, array elements by their index.
void StringTable_Apply(const char* table, QXObjectBase* self);
// The text of one line of a table ("" when the name is not there).
const char* StringTable_Find(const char* table, const char* name, char* buffer, int32_t size);
// Builds str_credits and chooses the form of str_completion_both (the loaders' last steps).
void StringTable_Finish(const char* table, QXObjectBase* self, QXObjectBase* other);
