// game/scripts/strings/string_table.cpp: applying a string table: each line "name<TAB>text" or
// "name[element]<TAB>text" sets that variable; str_credits is built from its parts and
// str_completion_both takes the form that fits the device.
#include "scripts/strings/string_table.h"

#include "core/refarray.h"
#include "framework/game_code.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// One line of a table.
struct TableLine {
    const char* name;
    int32_t nameLength;
    int32_t element;  // -1 for a plain variable
    const char* text;
    int32_t textLength;
};

// Reads the line starting at p into line; the start of the next line, or null at the end.
const char* NextLine(const char* p, TableLine* line, bool* usable)
{
    if (!*p)
        return nullptr;
    const char* end = std::strchr(p, '\n');
    if (!end)
        end = p + std::strlen(p);
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(end - p)));
    *usable = tab && !(end - p >= 2 && p[0] == '/' && p[1] == '/');
    if (*usable) {
        const char* bracket = static_cast<const char*>(std::memchr(p, '[', size_t(tab - p)));
        line->name = p;
        line->nameLength = int32_t((bracket ? bracket : tab) - p);
        line->element = bracket ? std::atoi(bracket + 1) : -1;
        line->text = tab + 1;
        line->textLength = int32_t(end - tab - 1);
    }
    return *end ? end + 1 : end;
}

// The text variable of the game or of self that holds a line's name, or null.
RValue* LineCell(const TableLine& line, QXObjectBase* self)
{
    const int32_t slot = GameVariable_Slot(line.name, line.nameLength);
    if (slot < 0)
        return nullptr;
    RValue* cell = slot < kGameGlobalCount ? Game_Global(slot) : Game_Instance(self, slot);
    return line.element >= 0 ? array_lvalue(cell, line.element) : cell;
}

// Appends a variable's text; a value that is not text adds nothing.
void AppendText(std::string& out, RValue* v)
{
    if (rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text)
        out += v->pStr->m_text;
}
}  // namespace

void StringTable_Apply(const char* table, QXObjectBase* self)
{
    TableLine line{};
    bool usable = false;
    for (const char* p = NextLine(table, &line, &usable); p; p = NextLine(p, &line, &usable)) {
        if (!usable)
            continue;
        RValue* cell = LineCell(line, self);
        if (!cell)
            continue;  // str_completion_both_single: a form, not a variable
        const std::string text(line.text, size_t(line.textLength));
        RValue_SetString(cell, text.c_str());
    }
}

const char* StringTable_Find(const char* table, const char* name, char* buffer, int32_t size)
{
    TableLine line{};
    bool usable = false;
    const int32_t length = int32_t(std::strlen(name));
    buffer[0] = 0;
    for (const char* p = NextLine(table, &line, &usable); p; p = NextLine(p, &line, &usable)) {
        if (usable && line.element < 0 && line.nameLength == length && std::strncmp(line.name, name, size_t(length)) == 0) {
            const int32_t n = line.textLength < size - 1 ? line.textLength : size - 1;
            std::memcpy(buffer, line.text, size_t(n));
            buffer[n] = 0;
            break;
        }
    }
    return buffer;
}

void StringTable_Finish(const char* table, QXObjectBase* self, QXObjectBase* other)
{
    // str_credits: the version line, company, copyright, web address, own credit, licences, testers.
    std::string version;
    {
        RValue* archCell = Game_Global(gv::str_arch);
        std::string number = "1.2.0";
        AppendText(number, archCell);
        GameValue filled, pattern("%%"), value(number.c_str());
        Game_Call(bf::string_replace, self, other, filled.p(), {Game_Instance(self, iv::str_version), pattern.p(), value.p()});
        AppendText(version, filled.p());
    }
    std::string credits = "#" + version + "#";
    AppendText(credits, Game_Global(gv::str_company));
    credits += "#";
    AppendText(credits, Game_Global(gv::str_copyright));
    credits += "#";
    AppendText(credits, Game_Global(gv::str_website_URL));
    credits += "#####";
    AppendText(credits, Game_Global(gv::str_my_credit));
    credits += "##";
    AppendText(credits, Game_Instance(self, iv::str_music_license));
    credits += "##";
    AppendText(credits, Game_Instance(self, iv::str_QA_credits));
    RValue_SetString(Game_Global(gv::str_credits), credits.c_str());

    // str_completion_both: two values where two players can play on this device, else one.
    const bool twoPlayers = Game_ScriptReal(cll_Script_scr_device_has_mp, self, other) > 0.5;
    char form[128];
    StringTable_Find(table, twoPlayers ? "str_completion_both" : "str_completion_both_single", form, sizeof form);
    RValue_SetString(Game_Global(gv::str_completion_both), form);
}
