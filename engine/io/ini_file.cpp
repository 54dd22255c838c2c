// io/ini_file.cpp: the ini document: its tolerant reader and its fixed writer.
#include "io/ini_file.h"

#include "core/mem.h"
#include "io/whole_file.h"

#include <cstdlib>
#include <cstring>

namespace {

// The bytes the reader passes over between entries.
bool Ini_InSkipSet(char c)
{
    // The comment signs belong to the set so that Skip stops to handle them. Parse also trims key
    // names with this set, so "a #=1" gives the name "a".
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == ';';
}

// The reading state over one text: position and a line counter that tells whether
// skipping crossed a line end.
struct IniParser {
    // The text is borrowed and needs no terminator, as each read is bounded by n.
    const char* t;
    size_t n;
    size_t pos = 0;
    // Good only for comparing before and after a Skip. It isn't a true line number, because a
    // comment raises it by more than one when it ends in LF.
    int line = 0;

    bool AtEnd() const { return pos >= n; }

    // Passes over white space, line ends and comments. A comment runs to its CR or LF;
    // the byte after that CR or LF is passed over too, whatever it is.
    void Skip()
    {
        while (pos < n && Ini_InSkipSet(t[pos])) {
            char c = t[pos];
            if (c == ';' || c == '#') {
                while (pos < n && t[pos] != '\r' && t[pos] != '\n')
                    ++pos;
                // Counted before any line end is seen, so a comment straight after "=" also tells
                // Parse that the key has no value.
                ++line;
                if (pos >= n)
                    return;
                if (t[pos] == '\n')
                    ++line;
                ++pos;
                if (pos < n) {
                    if (t[pos] == '\n')
                        ++line;
                    ++pos;
                }
                continue;
            }
            if (c == '\n')
                ++line;
            ++pos;
        }
    }

    // Position of the next byte c at or after the position, or n.
    size_t Find(char c) const
    {
        const void* at = pos < n ? std::memchr(t + pos, c, n - pos) : nullptr;
        return at ? static_cast<size_t>(static_cast<const char*>(at) - t) : n;
    }
};

}  // namespace

// Appends to sections_ without clearing it, so callers clear first. Names and values are copied,
// and the text may be freed afterwards. Repeated sections and keys are stored as separate entries;
// the lookups decide which one counts. Broken input ends the parse quietly and keeps what was read
// so far.
void IniFile::Parse(const char* text, size_t length)
{
    IniParser p{text, length};
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        p.pos = 3;
    IniSection* current = nullptr;
    for (;;) {
        // Section header: everything before the next '[' is ignored.
        p.Skip();
        p.pos = p.Find('[');
        if (p.AtEnd())
            return;
        ++p.pos;
        size_t close = p.Find(']');
        if (close >= p.n)
            return;
        // The name is taken exactly as written between the brackets, so "[ a ]" is found only as "
        // a ".
        sections_.push_back(IniSection{std::string(p.t + p.pos, close - p.pos), {}});
        // Taken again for each header. No section is added while keys go in through this pointer,
        // so it stays valid for the inner loop.
        current = &sections_.back();
        p.pos = close + 1;

        // Keys until the next section or the end of the text.
        for (;;) {
            p.Skip();
            if (p.AtEnd())
                return;
            // The position stays on the bracket, so the outer loop finds this header at once.
            if (p.t[p.pos] == '[')
                break;
            size_t eq = p.Find('=');
            if (eq >= p.n)
                return;
            size_t nameEnd = eq;
            while (nameEnd > p.pos && Ini_InSkipSet(p.t[nameEnd - 1]))
                --nameEnd;
            std::string name(p.t + p.pos, nameEnd - p.pos);
            p.pos = eq + 1;
            // With "a=" followed by a line end and "b=1", Skip raises the line count and stops at
            // "b", so "a" is dropped and "b" is read as the next key. With "a=" at the very end of
            // the text the count is unchanged, and "a" is stored with an empty value.
            int lineBefore = p.line;
            p.Skip();
            if (p.line != lineBefore)
                continue;  // no value on the key's line
            std::string value;
            char q = p.AtEnd() ? '\0' : p.t[p.pos];
            if (q == '"' || q == '\'') {
                size_t start = ++p.pos;
                // Inside quotes, comment signs and blanks are kept. The value ends at the matching
                // quote or at the line end, and whatever follows the closing quote on that line is
                // ignored: a="x;y" z gives x;y.
                while (p.pos < p.n && p.t[p.pos] != q && p.t[p.pos] != '\r' && p.t[p.pos] != '\n')
                    ++p.pos;
                value.assign(p.t + start, p.pos - start);
                if (p.pos < p.n && p.t[p.pos] == q)
                    while (p.pos < p.n && p.t[p.pos] != '\r' && p.t[p.pos] != '\n')
                        ++p.pos;
            } else {
                // An unquoted value ends at a comment sign or line end and loses its trailing
                // blanks, so "a= 1 2 ;c" gives "1 2".
                size_t start = p.pos;
                while (p.pos < p.n && p.t[p.pos] != '\r' && p.t[p.pos] != '\n' && p.t[p.pos] != ';' &&
                       p.t[p.pos] != '#')
                    ++p.pos;
                size_t end = p.pos;
                while (end > start && (p.t[end - 1] == ' ' || p.t[end - 1] == '\t'))
                    --end;
                value.assign(p.t + start, end - start);
            }
            current->keys.push_back(IniKey{std::move(name), std::move(value)});
        }
    }
}

bool IniFile::Open(const char* fileName, bool)
{
    sections_.clear();
    dirty_ = false;
    // The name is kept before the read is tried, so a document whose file couldn't be read is
    // empty but can still be written by Flush.
    hasFile_ = fileName != nullptr;
    fileName_ = fileName ? fileName : "";
    if (!fileName)
        return false;
    int length = 0;
    void* data = ReadSaveOrBundleFile(fileName, &length);
    if (!data)
        return false;
    Parse(static_cast<const char*>(data), static_cast<size_t>(length));
    MemFree(data);
    return true;
}

bool IniFile::LoadFromText(const char* text)
{
    sections_.clear();
    dirty_ = false;
    hasFile_ = false;
    fileName_.clear();
    if (text)
        Parse(text, std::strlen(text));
    return true;
}

// Searches from the end, so the last of several sections with the same name wins. Names match by
// exact case. The pointer must not be kept across calls that add or delete sections.
IniSection* IniFile::FindSection(const char* section)
{
    if (!section)
        return nullptr;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
        if (it->name == section)
            return &*it;
    return nullptr;
}

// Looks only in the section that FindSection picks. If "[a]" appears twice, keys of the first one
// aren't found, even when the second lacks them. Among repeated keys the last one wins.
IniKey* IniFile::FindKeyRecord(const char* section, const char* key)
{
    IniSection* s = FindSection(section);
    if (!s || !key)
        return nullptr;
    for (auto it = s->keys.rbegin(); it != s->keys.rend(); ++it)
        if (it->name == key)
            return &*it;
    return nullptr;
}

// The pointer leads into the stored value, so use it before that key is written or deleted or the
// document is closed.
const char* IniFile::FindKey(const char* section, const char* key)
{
    IniKey* k = FindKeyRecord(section, key);
    return k ? k->value.c_str() : nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* def)
{
    const char* v = FindKey(section, key);
    return v ? v : def;
}

// The default covers an absent key only; a value that isn't a number gives 0 through atoi.
int IniFile::ReadInt(const char* section, const char* key, int def)
{
    const char* v = FindKey(section, key);
    return v ? std::atoi(v) : def;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value)
{
    // Set ahead of the command below, because Flush writes the file only when the document is
    // marked as changed. The flush command therefore writes even if nothing was edited before it.
    dirty_ = true;
    // This section name is reserved for commands: nothing written to it is stored, and anything
    // but the exact flush command is accepted without effect.
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            Flush();
        return true;
    }
    if (!section || !key)
        return false;
    // An existing key is changed in place and keeps its position; a new key or section goes at the
    // end.
    if (IniKey* k = FindKeyRecord(section, key)) {
        k->value = value ? value : "";
        return true;
    }
    IniSection* s = FindSection(section);
    if (!s) {
        sections_.push_back(IniSection{section, {}});
        s = &sections_.back();
    }
    s->keys.push_back(IniKey{key, value ? value : ""});
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key)
{
    IniSection* s = FindSection(section);
    if (!s || !key)
        return false;
    for (auto it = s->keys.rbegin(); it != s->keys.rend(); ++it) {
        if (it->name == key) {
            // A reverse iterator's base() is one element past the one it refers to, so it must be
            // advanced first to erase the match itself. Only the last duplicate goes, and an
            // earlier key of the same name then becomes visible to lookups.
            s->keys.erase(std::next(it).base());
            dirty_ = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section)
{
    if (!section)
        return false;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->name == section) {
            // The section's keys go with it. As with keys, an earlier section of the same name
            // then takes its place in lookups.
            sections_.erase(std::next(it).base());
            dirty_ = true;
            return true;
        }
    }
    return false;
}

// Builds the text from the stored entries alone, so comments from the source are not in it. The
// text is returned whether or not a file is written.
std::string IniFile::Flush()
{
    size_t size = 0;
    for (const IniSection& s : sections_) {
        // Four bytes for the brackets and CR LF; a key adds five for "=", two quotes and CR LF.
        // Section "a" holding b=1 takes 5 + 7 = 12 bytes.
        size += s.name.size() + 4;
        for (const IniKey& k : s.keys)
            size += k.name.size() + k.value.size() + 5;
    }
    std::string text;
    text.reserve(size);
    // Sections and their keys are written last to first, so the newest entries lead the text.
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        text += '[';
        text += s->name;
        text += "]\r\n";
        for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k) {
            text += k->name;
            // Values are quoted so that blanks at either end and comment signs survive the next
            // Parse.
            text += "=\"";
            text += k->value;
            text += "\"\r\n";
        }
    }
    if (dirty_ && hasFile_)
        WriteSaveFile(fileName_.c_str(), text.data(), static_cast<int>(text.size()));
    // Cleared so that another Flush without a change in between only returns the text.
    dirty_ = false;
    return text;
}
