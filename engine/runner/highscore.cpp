// runner/highscore.cpp: the high-score table and "hiscore.dat" ("HISC", length, ten entries of
// {u32 name length, name padded with 0xF0 to 4 bytes, u32 score}).
#include "runner/highscore.h"

#include "core/mem.h"
#include "io/whole_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
struct Entry {
    char* name = nullptr;
    int32_t score = 0;
};
Entry s_entries[kHighscoreEntries];
bool s_changed = false;
int32_t s_lastAdded = 0;
const char kDefaultName[] = "<nobody>";
// Texts of the high-score window of other platforms (not shown here).
[[maybe_unused]] const char* const kWindowTexts[] = {"Times New Roman", "Top Ten Players",
                                                     "press <Escape> to close"};

// A copy of n bytes of text, or null for none.
char* CopyBytes(const char* text, size_t n)
{
    if (!text)
        return nullptr;
    char* copy = static_cast<char*>(MEM_ALLOC(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// Appends a little-endian word.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads a little-endian word.
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
}  // namespace

void Highscore_Clear()
{
    for (Entry& e : s_entries) {
        MemFree(e.name);
        e.name = CopyBytes(kDefaultName, sizeof kDefaultName - 1);
        e.score = 0;
    }
}

void Highscore_Add(const char* name, int32_t score)
{
    int32_t p = 0;
    while (p < kHighscoreEntries && s_entries[p].score >= score)
        ++p;
    if (p == kHighscoreEntries)
        return;
    MemFree(s_entries[kHighscoreEntries - 1].name);
    for (int32_t i = kHighscoreEntries - 1; i > p; --i)
        s_entries[i] = s_entries[i - 1];
    s_entries[p].name = name ? CopyBytes(name, std::strlen(name)) : nullptr;
    s_entries[p].score = score;
    s_lastAdded = p;
    s_changed = true;
}

int32_t Highscore_Value(int32_t position)
{
    return position >= 1 && position <= kHighscoreEntries ? s_entries[position - 1].score : 0;
}

const char* Highscore_Name(int32_t position)
{
    if (position < 1 || position > kHighscoreEntries || !s_entries[position - 1].name)
        return "";
    return s_entries[position - 1].name;
}

void Highscore_Show() {}

bool Highscore_Changed() { return s_changed; }

int32_t Highscore_LastAdded() { return s_lastAdded; }

void Highscore_Load(const char* path)
{
    s_changed = false;
    if (!path && !SaveFileExists("hiscore.dat"))
        return;  // no table saved yet: the defaults stay
    int size = 0;
    uint8_t* raw = static_cast<uint8_t*>(path ? ReadWholeFile(path, &size) : ReadSaveFile("hiscore.dat", &size));
    if (!raw)
        return;
    std::vector<uint8_t> data(raw, raw + size);
    MemFree(raw);
    if (data.size() < 8 || std::memcmp(data.data(), "HISC", 4) != 0 || data.size() < GetU32(&data[4]))
        return;
    // Reads stop at the stated length; a garbled entry stops the reading (the rest keep theirs).
    const size_t end = GetU32(&data[4]);
    size_t at = 8;
    for (Entry& e : s_entries) {
        if (at + 4 > end)
            break;
        const uint32_t len = GetU32(&data[at]);
        if (len > 256)
            break;
        const size_t padded = (size_t(len) + 3) & ~size_t(3);
        if (at + 4 + padded + 4 > end)
            break;
        MemFree(e.name);
        e.name = len ? CopyBytes(reinterpret_cast<const char*>(&data[at + 4]), len) : nullptr;
        e.score = int32_t(GetU32(&data[at + 4 + padded]));
        at += 4 + padded + 4;
    }
}

bool Highscore_Save(const char* path)
{
    if (!s_changed)
        return true;
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
    for (const Entry& e : s_entries) {
        // Longer names would not load again: they are cut to 256 bytes.
        const uint32_t len = e.name ? uint32_t(std::min<size_t>(std::strlen(e.name), 256)) : 0;
        PutU32(out, len);
        out.insert(out.end(), e.name, e.name + len);
        while (out.size() % 4)
            out.push_back(0xF0);
        PutU32(out, uint32_t(e.score));
    }
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(out.size() >> (8 * i));
    const int size = int(out.size());
    if (!(path ? WriteWholeFile(path, out.data(), size) : WriteSaveFile("hiscore.dat", out.data(), size)))
        return false;
    s_changed = false;
    return true;
}

void Highscore_Free()
{
    for (Entry& e : s_entries) {
        MemFree(e.name);
        e = Entry{};
    }
}
