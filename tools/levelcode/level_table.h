// levelcode/level_table.h: the instance-code tables of the level rooms. A table file names its room
// and the ranges of instance ids that carry creation code (the room's own range, then any ids added
// to the room later), then gives one row per group of ids: the settings each of those instances
// stores, in order. levelcode turns the rows into the code
// entries; the game's tests run those entries against the same rows.
//
//   room rm_level_1_1 845-879
//   room rm_level_3_3 1781-1828, 3301-3303
//   847-848, 851 | z2 = 32; cull = 1
//   845 | second hero; z = 80
//   1001 | level = 5; global level_rain = 1
//   1326 | image_zscale = image_yscale * 2; x = x - 19
//   1492-1493 | nothing
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace levelcode {

// One statement of an instance code.
enum class StepKind {
    Store,       // name = value on the instance (an instance variable or a builtin through its setter)
    Global,      // global name = value
    SecondHero,  // the second-hero rule: player 2, or gone with its camera in a one-player game
    Computed,    // name = source op value on the instance, source read when the step runs
};

struct Step {
    StepKind kind = StepKind::Store;
    std::string name;  // empty for SecondHero
    double value = 0;
    std::string source;  // Computed: the variable read
    char op = 0;         // Computed: '*', '/', '+' or '-'
};

// What a computed step stores, its source holding v.
double LevelTable_Compute(const Step& step, double v);

// The code of one instance id.
struct InstanceCode {
    int id = 0;
    std::vector<Step> steps;
};

struct LevelTable {
    std::string room;
    std::vector<std::pair<int, int>> ranges;  // the id ranges of the room's instance codes (first, last)
    std::vector<InstanceCode> codes;          // one per id of the ranges, in the ranges' order
};

// Reads a table text; false with a message naming the line on a fault (a malformed row, an id
// outside the ranges, given twice or missing; ranges that overlap).
bool LevelTable_Parse(const std::string& text, LevelTable& out, std::string& error);
// Reads a table file the same way (the message names the file).
bool LevelTable_Load(const std::string& path, LevelTable& out, std::string& error);
// The code entry name of an instance code: cll_RoomCC_<room>_<id>_Create.
std::string LevelTable_EntryName(const std::string& room, int id);

}  // namespace levelcode
