// game/scripts/save/save_guard.cpp: reading a save file's first line, the test that it decoded
// whole, keeping damaged files aside and writing a save file's text with its failure told.
#include "scripts/save/save_guard.h"

#include "io/whole_file.h"
#include "scripts/save/save_notice.h"

#include <cerrno>
#include <set>

namespace {
std::set<std::string> s_damaged;  // save files read damaged and not yet kept aside

// Whether c belongs to the base64 alphabet (padding excluded).
bool Base64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

void SaveGuard_Start()
{
    s_damaged.clear();
    SaveNotice_Start();
}

std::string SaveGuard_Text(RValue* v)
{
    return rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text ? std::string(v->pStr->m_text, size_t(v->pStr->m_length))
                                                                          : std::string();
}

SaveLine SaveGuard_Read(const std::string& name)
{
    SaveFileHead head;
    ReadSaveFileHead(name.c_str(), kSaveLineCap, &head);
    SaveLine read;
    if (head.state == SAVE_FINE) {
        read.line = std::move(head.line);
        read.holdsBytes = !head.empty;
        read.cut = head.cut;
    } else if (head.state != SAVE_MISSING) {
        SaveNotice_Unusable(name, SaveProblem{head.state, head.err, head.path});
    }
    return read;
}

bool SaveGuard_DecodedWhole(const SaveLine& read, RValue* decoded)
{
    const std::string& line = read.line;
    if (read.cut || line.size() % 4 != 0)
        return false;
    size_t letters = line.size();
    while (letters > 0 && line.size() - letters < 2 && line[letters - 1] == '=')
        --letters;
    for (size_t i = 0; i < letters; ++i)
        if (!Base64Letter(line[i]))
            return false;
    const std::string text = SaveGuard_Text(decoded);
    if (text.size() != letters * 3 / 4 || text.find('\0') != std::string::npos)
        return false;
    if (text.empty())  // an empty line: whole only when the file holds nothing else
        return !read.holdsBytes;
    return text.front() == '[' && text.back() == '\n';
}

void SaveGuard_MarkDamaged(const std::string& name, bool damaged)
{
    if (damaged)
        s_damaged.insert(name);
    else
        s_damaged.erase(name);
}

bool SaveGuard_Write(QXObjectBase* self, QXObjectBase* other, RValue* name, RValue* text)
{
    const std::string file = SaveGuard_Text(name);
    SaveStatus_TakeFailure(nullptr);
    SaveProblem failure;
    if (s_damaged.count(file)) {
        std::string kept;
        const bool keptCopy = KeepSaveFileCopy(file.c_str(), ".bad", &kept);
        if (!keptCopy && SaveStatus_TakeFailure(&failure)) {
            // Not written over: what could not be kept stays where it is.
            SaveNotice_NotSaved(failure);
            return false;
        }
        s_damaged.erase(file);
        if (keptCopy)  // else the damaged file is gone: nothing is left to keep
            SaveNotice_Damaged(file, kept);
    }
    GameValue handle;
    Game_Call(bf::file_text_open_write, self, other, handle.p(), {name});
    const bool opened = rvalue_kind(handle.p()) == VALUE_NUMBER && rvalue_real(handle.p()) >= 0;
    if (opened) {
        Game_CallDiscard(bf::file_text_write_string, self, other, {handle.p(), text});
        Game_CallDiscard(bf::file_text_close, self, other, {handle.p()});
    }
    if (SaveStatus_TakeFailure(&failure) || !opened) {
        if (failure.reason == SAVE_FINE)
            failure = SaveProblem{SAVE_OTHER, EMFILE, file};
        SaveNotice_NotSaved(failure);
        return false;
    }
    return true;
}
