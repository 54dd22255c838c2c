// levelcode/level_table.cpp: the reader of the level rooms' instance-code tables.
#include "levelcode/level_table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace levelcode {
namespace {
// s without leading and trailing blanks.
std::string Trim(const std::string& s)
{
    // The carriage return counts as a blank, so a table with CRLF line ends reads like one with
    // LF.
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The pieces of s between separators, trimmed.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    // getline yields no piece after a final separator, so "z = 80;" is one piece and an empty s
    // gives none; "a;;b" does give an empty middle piece, which ParseStep and Range refuse.
    while (std::getline(in, part, sep))
        parts.push_back(Trim(part));
    return parts;
}

// A whole decimal integer, or false.
bool Integer(const std::string& s, int& out)
{
    // Nine digits at most keep the value under 1000000000, which fits an int, so atoi cannot
    // overflow; a sign is refused too.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
        return false;
    out = std::atoi(s.c_str());
    return true;
}

// A whole number (sign, digits, point), or false.
bool Number(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod alone would also take exponents, hex, "inf" and "nan"; the character set refuses
    // those, and the end check refuses leftovers such as the "-2" of "1-2".
    return end == s.c_str() + s.size() && s.find_first_not_of("+-.0123456789") == std::string::npos;
}

// An id range "a-b" or a single id "a".
bool Range(const std::string& s, int& a, int& b)
{
    // Ids carry no sign, so the first dash can only be the range's: "845-879" gives 845 and 879,
    // while "879-845" fails on a <= b.
    const size_t dash = s.find('-');
    if (dash == std::string::npos)
        return Integer(s, a) && (b = a, true);
    return Integer(Trim(s.substr(0, dash)), a) && Integer(Trim(s.substr(dash + 1)), b) && a <= b;
}

// A variable name: a letter or underscore, then letters, digits and underscores.
bool Name(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// One statement: "second hero", "global name = value", "name = value" or "name = other op value".
bool ParseStep(const std::string& text, Step& step)
{
    if (text == "second hero") {
        step = {StepKind::SecondHero, "", 0, "", 0};
        return true;
    }
    const size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    std::string left = Trim(text.substr(0, eq));
    step.kind = StepKind::Store;
    if (left.rfind("global ", 0) == 0) {
        step.kind = StepKind::Global;
        left = Trim(left.substr(7));
    }
    step.name = left;
    const std::string right = Trim(text.substr(eq + 1));
    // The search starts at the second character so that the sign of "-5" stays part of the number.
    const size_t op = right.find_first_of("*/+-", 1);
    // The text before the operator must be a name, which leaves "x = 3-2" to Number, and that
    // refuses it. "x = x - 19" becomes source x, op '-', value 19; a global takes plain numbers
    // only.
    if (step.kind == StepKind::Store && op != std::string::npos && Name(Trim(right.substr(0, op)))) {
        step.kind = StepKind::Computed;
        step.source = Trim(right.substr(0, op));
        step.op = right[op];
        return Name(left) && Number(Trim(right.substr(op + 1)), step.value);
    }
    return Name(left) && Number(right, step.value);
}
}  // namespace

// Reads a table text.
bool LevelTable_Parse(const std::string& text, LevelTable& out, std::string& error)
{
    out = {};
    // Rows may come in any order, so their steps wait here by id until the final loop puts them in
    // the ranges' order.
    std::map<int, std::vector<Step>> rows;
    std::stringstream in(text);
    std::string line;
    int number = 0;
    bool haveRoom = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        line = Trim(hash == std::string::npos ? line : line.substr(0, hash));
        if (line.empty())
            continue;
        if (line.rfind("room ", 0) == 0) {
            const std::string rest = Trim(line.substr(5));
            const size_t space = rest.find(' ');
            const std::string name = rest.substr(0, space);
            bool sound = !haveRoom && space != std::string::npos && Name(name);
            // The ranges are split only when the line is sound so far, since space + 1 means
            // nothing when no blank was found.
            for (const std::string& r : sound ? Split(rest.substr(space + 1), ',') : std::vector<std::string>{}) {
                int a = 0, b = 0;
                // Two closed ranges overlap when each starts no later than the other ends: after
                // 1781-1828, 1828-1830 is refused and 3301-3303 passes.
                sound = sound && Range(r, a, b) && std::none_of(out.ranges.begin(), out.ranges.end(), [&](const auto& k) {
                            return a <= k.second && k.first <= b;
                        });
                out.ranges.push_back({a, b});
            }
            if (!sound)
                return fail("expected one \"room <name> <first id>-<last id>[, <first id>-<last id>...]\" line");
            out.room = name;
            haveRoom = true;
            continue;
        }
        if (!haveRoom)
            return fail("a row before the room line");
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            return fail("expected \"<ids> | <settings>\"");
        std::vector<Step> steps;
        const bool nothing = Trim(line.substr(bar + 1)) == "nothing";  // a code that sets nothing
        for (const std::string& s : nothing ? std::vector<std::string>{} : Split(line.substr(bar + 1), ';')) {
            Step step;
            if (!ParseStep(s, step))
                return fail("not a setting: \"" + s + "\"");
            steps.push_back(step);
        }
        // "845 |" yields no pieces and is refused, so an id without settings has to say "nothing".
        if (steps.empty() && !nothing)
            return fail("a row without settings");
        for (const std::string& ids : Split(line.substr(0, bar), ',')) {
            int a = 0, b = 0;
            if (!Range(ids, a, b))
                return fail("not an id or id range: \"" + ids + "\"");
            for (int id = a; id <= b; ++id) {
                // This also ends a huge range at its first id outside the room, before it fills
                // the map.
                if (std::none_of(out.ranges.begin(), out.ranges.end(), [id](const auto& k) { return k.first <= id && id <= k.second; }))
                    return fail("id " + std::to_string(id) + " outside the room's ranges");
                // emplace keeps the row already there and reports false, so a repeated id is
                // refused even when its settings match.
                if (!rows.emplace(id, steps).second)
                    return fail("id " + std::to_string(id) + " given twice");
            }
        }
    }
    if (!haveRoom) {
        error = "no room line";
        return false;
    }
    // The ranges do not overlap and every row's id lies in one, so each id is emitted once and no
    // row is left over.
    for (const auto& [first, last] : out.ranges)
        for (int id = first; id <= last; ++id) {
            const auto it = rows.find(id);
            if (it == rows.end()) {
                error = "id " + std::to_string(id) + " has no row";
                return false;
            }
            out.codes.push_back({id, it->second});
        }
    return true;
}

// Reads a table file.
bool LevelTable_Load(const std::string& path, LevelTable& out, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!LevelTable_Parse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// source op value.
double LevelTable_Compute(const Step& step, double v)
{
    // ParseStep stores just these four operators, so the default stands for '-'. Steps of the
    // other kinds have op 0 and would land there too, so only Computed steps belong here.
    switch (step.op) {
    case '*': return v * step.value;
    case '/': return v / step.value;
    case '+': return v + step.value;
    default: return v - step.value;
    }
}

// cll_RoomCC_<room>_<id>_Create.
std::string LevelTable_EntryName(const std::string& room, int id)
{
    return "cll_RoomCC_" + room + "_" + std::to_string(id) + "_Create";
}

}  // namespace levelcode
