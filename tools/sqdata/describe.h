// sqdata/describe.h: the description reader's shared context and the readers of its sections
// (code, objects, rooms and timelines), each filling the writer from one JSON part.
#pragma once
#include <climits>
#include <string>

#include "datafile/writer.h"
#include "sqdata/json_walk.h"

namespace sqdata {

struct Context {
    datafile::Writer& w;
    std::string base_dir;
    std::vector<std::string> search_dirs;  // tried after base_dir for relative file names
};

// The path of a file a description names: as given when absolute, else the first of the base
// folder and the search folders that holds it (the base folder's when none does).
std::string Describe_FindFile(const Context& c, const std::string& name);
// Reads the file that `n` names (relative to base_dir, then the search folders) into bytes;
// false with the error recorded on `n` when no folder has it.
bool Describe_ReadFile(const Context& c, const Node& n, std::string& bytes);

// The index of the first named slot of a table that holds `n`'s text, or `n`'s number.
template <typename T>
int32_t Describe_NameRef(const Node& n, const std::vector<std::optional<T>>& table, const char* what) {
    if (!n.IsString()) return static_cast<int32_t>(n.AsInt(INT32_MIN, INT32_MAX));
    const std::string name = n.AsString();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] && table[i]->name == name) return static_cast<int32_t>(i);
    n.Fail(std::string("no ") + what + " named \"" + name + "\"");
    return -1;
}

// A code reference: a name (the entry is added when missing), an index, or null/-1 for none.
int32_t DescribeCode_Ref(Context& c, const Node& n);
// The code list, variables, functions, scripts and the global initialisation list.
void DescribeCode_Read(Context& c, const Node& root);
// The timelines and their moments.
void DescribeCode_ReadTimelines(Context& c, const Node& list);

// An object reference: a name of a described object or a number.
int32_t DescribeObjects_Ref(Context& c, const Node& n);
// Creates the object slots with their names (so any object can name any other).
void DescribeObjects_Declare(Context& c, const Node& list);
// Fills the objects: fields, physics and events.
void DescribeObjects_Read(Context& c, const Node& list);

// The rooms (settings, backgrounds, views, instances, tiles, layers).
void DescribeRooms_Read(Context& c, const Node& list);
// A room reference: a name of a described room or a number.
int32_t DescribeRooms_Ref(Context& c, const Node& n);

// The fonts (from font files or glyph lists) and the FONT code page.
void DescribeFonts_Read(Context& c, const Node& root);

}  // namespace sqdata
