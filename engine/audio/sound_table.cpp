// audio/sound_table.cpp: the legacy sound table: CSound records read from SOND, pointed at their
// WAV images in AUDO, added, replaced and deleted at run time, and loaded into the play list.
#include "audio/sound_table.h"

#include "audio/sound_hardware.h"

#include "core/console.h"
#include "io/file_names.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "io/whole_file.h"

#include <cstring>
#include <vector>

namespace {
// Holds the sounds of the data file and those added at run time, with their names in a second list
// under the same index. Sound_Init builds the records, Wave_Init then points them at their WAV
// bytes, and Sound_Prepare loads the preloaded ones; GetSoundId loads the rest at first use. That
// order matters, because LoadSound takes its samples from waveData or stream. waveData points into
// the file image, which must outlive its use, while stream belongs to its record. A deleted sound
// leaves a null slot, so the other indexes stay valid.
std::vector<CSound*> s_sounds;
std::vector<char*> s_names;

// Reads the low byte first and needs no alignment: the hex bytes 10 02 00 00 give 528.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A bounds-checked view of the loaded file for the chunk readers.
struct FileView {
    const uint8_t* image;
    // Has compares offset with size before it subtracts, so the difference cannot wrap. With size
    // 100, four bytes at 96 fit and four at 97 do not.
    uint32_t size;
    // Whether [offset, offset + n) lies inside the file.
    bool Has(uint64_t offset, uint64_t n) const { return offset <= size && n <= size - offset; }
    // The zero-terminated text at offset, or null (offset 0, or not ending inside the file).
    const char* Text(uint32_t offset) const
    {
        if (offset == 0 || offset >= size || !std::memchr(image + offset, 0, size - offset))
            return nullptr;
        return reinterpret_cast<const char*>(image + offset);
    }
};

// The count of a {count, offsets} list at payload when the list fits in length bytes, else -1.
int64_t ListCount(const uint8_t* payload, uint32_t length)
{
    // A length below 4 would make length - 4 wrap to a huge number.
    if (length < 4)
        return -1;
    uint32_t n = U32(payload);
    // The product is taken in 64 bits: a count of 0x40000000 would come to 0 in 32 bits and pass.
    // A length of 12 has room for two offsets.
    return uint64_t(n) * 4 <= length - 4 ? int64_t(n) : -1;
}

// Stops a sound's sources and drops its buffer when the samples it plays are about to go.
void ReleaseSamples(CSound* s)
{
    // Sounds read from the data file need no release, as their samples lie in the file image and
    // not in memory the record frees.
    if (s && s->stream && s->soundId >= 0)
        SoundList_ReleaseBuffer(s->soundId);
}

// Deletes a record (and its name) at index.
void DeleteAt(size_t index)
{
    // The buffer goes first, because the destructor frees the stream it points into.
    ReleaseSamples(s_sounds[index]);
    delete s_sounds[index];
    s_sounds[index] = nullptr;
    MemFree(s_names[index]);
    s_names[index] = nullptr;
}
}  // namespace

CSound::~CSound() { Clear(); }

void CSound::Clear()
{
    // The mixer is not told here: ReleaseSamples has to run before a loaded sound with a stream is
    // cleared, as DeleteAt and Sound_Replace do.
    MemFree(extension);
    MemFree(fileName);
    MemFree(stream);
    extension = fileName = nullptr;
    stream = nullptr;
    streamSize = 0;
    kind = -1;
    preload = true;
    effects = 0;
    volume = 1.0;
    pan = 0.0;
    soundId = -1;
    waveData = nullptr;
    audioIndex = 0;
}

bool CSound::LoadFromFile(const char* path, int32_t newKind, bool newPreload)
{
    Clear();
    if (!path || !File_Exists(path))
        return false;
    extension = String_Duplicate(File_GetExtension(path).c_str());
    fileName = String_Duplicate(File_GetName(path).c_str());
    int length = 0;
    stream = static_cast<uint8_t*>(ReadSaveOrBundleFile(path, &length));
    streamSize = stream ? uint32_t(length) : 0;
    kind = newKind;
    preload = newPreload;
    if (preload)
        LoadSound();
    return true;
}

void CSound::LoadSound()
{
    if (g_SoundSettings.noAudio)
        return;
    // SoundHardware::Load gives this name to the buffer it makes, so it must be set before the
    // sound is added.
    Sound_SetCurrentFileName(fileName);
    if (kind != 0 && extension && std::strncmp(extension, ".mp3", 4) == 0) {
        soundId = SoundList_Add(kind);
        return;
    }
    if (kind >= 0 && kind <= 2) {
        if (waveData)
            soundId = SoundList_AddWave(waveData + 4, U32(waveData), kind);
        else if (stream)
            soundId = SoundList_AddStream(stream, streamSize, kind);
        else
            return;
    } else if (kind == 3) {
        soundId = SoundList_AddWave(nullptr, 0, 3);
    }
    if (soundId >= 0)
        Sound_SetVolume(soundId, 0, float(volume));
}

int32_t CSound::GetSoundId()
{
    // The result can still be -1, for example under noAudio, and the next call then tries again.
    if (soundId == -1)
        LoadSound();
    return soundId;
}

void Sound_Clear()
{
    for (size_t i = 0; i < s_sounds.size(); ++i)
        DeleteAt(i);
    s_sounds.clear();
    s_names.clear();
}

// SOND: {count, entry offsets}; an entry is nine words read with their legacy meanings.
bool Sound_Init(const uint8_t* payload, uint32_t length, const uint8_t* image, uint32_t imageSize)
{
    g_OutputConsole->Output("Sound_Init()\n");
    Sound_Clear();
    const FileView file{image, imageSize};
    const int64_t n = ListCount(payload, length);
    if (n < 0) {
        g_OutputConsole->Output("Sound_Init: the sound table runs past its chunk\n");
        return false;
    }
    // Slots start as null, so an entry with offset 0, or one not reached after a failure, counts
    // as a missing sound.
    s_sounds.assign(size_t(n), nullptr);
    s_names.assign(size_t(n), nullptr);
    for (int64_t i = 0; i < n; ++i) {
        // Offsets count from the start of the file, not of the chunk. The offset of sound 2 lies
        // at payload byte 12.
        const uint32_t at = U32(payload + 4 + 4 * i);
        if (at == 0)
            continue;
        if (!file.Has(at, 36)) {
            g_OutputConsole->Output("Sound_Init: sound %lld lies outside the file\n", (long long)i);
            return false;
        }
        const uint8_t* e = image + at;
        auto* s = new CSound;
        s->kind = int32_t(U32(e + 4));
        s->extension = String_Duplicate(file.Text(U32(e + 8)));
        s->fileName = String_Duplicate(file.Text(U32(e + 12)));
        s->effects = int32_t(U32(e + 16));
        float f;
        uint32_t bits = U32(e + 20);
        std::memcpy(&f, &bits, 4);
        s->volume = f;
        bits = U32(e + 24);
        std::memcpy(&f, &bits, 4);
        s->pan = f;
        s->preload = U32(e + 28) != 0;
        s->audioIndex = int32_t(U32(e + 32));
        s_sounds[size_t(i)] = s;
        s_names[size_t(i)] = String_Duplicate(file.Text(U32(e)));
    }
    return true;
}

// AUDO: {count, entry offsets}; each entry is a u32 byte count and that many bytes, which must
// lie inside the file.
bool Wave_Init(const uint8_t* payload, uint32_t length, const uint8_t* image, uint32_t imageSize)
{
    g_OutputConsole->Output("Wave_Init()\n");
    const FileView file{image, imageSize};
    const int64_t n = ListCount(payload, length);
    if (n < 0) {
        g_OutputConsole->Output("Wave_Init: the audio table runs past its chunk\n");
        return false;
    }
    for (size_t i = 0; i < s_sounds.size(); ++i) {
        CSound* s = s_sounds[i];
        if (!s)
            continue;
        // Cleared first, so a sound whose audio is refused below is left without file samples,
        // while the loop goes on with the others.
        s->waveData = nullptr;
        if (s->audioIndex < 0 || s->audioIndex >= n)
            continue;
        const uint32_t at = U32(payload + 4 + 4 * size_t(s->audioIndex));
        if (at == 0)
            continue;
        // The first test must pass before the count at that offset may be read. A count of 50 at
        // offset 100 needs bytes 100 to 153, so the file must have at least 154.
        if (!file.Has(at, 4) || !file.Has(uint64_t(at) + 4, U32(image + at))) {
            g_OutputConsole->Output("Wave_Init: the audio of sound %zu runs past the end of the file\n", i);
            continue;
        }
        s->waveData = image + at;
    }
    return true;
}

bool Sound_Prepare()
{
    for (CSound* s : s_sounds)
        if (s && s->preload)
            s->LoadSound();
    return true;
}

void Sound_Free() { Sound_Clear(); }

int32_t Sound_Count() { return int32_t(s_sounds.size()); }

bool Sound_Exists(int32_t index) { return index >= 0 && size_t(index) < s_sounds.size() && s_sounds[size_t(index)]; }

const char* Sound_Name(int32_t index)
{
    return Sound_Exists(index) && s_names[size_t(index)] ? s_names[size_t(index)] : "<undefined>";
}

CSound* Sound_Data(int32_t index) { return Sound_Exists(index) ? s_sounds[size_t(index)] : nullptr; }

int32_t Sound_Find(const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < s_sounds.size(); ++i)
        if (s_sounds[i] && s_names[i] && std::strcmp(s_names[i], name) == 0)
            return int32_t(i);
    return -1;
}

int32_t Sound_Add(const char* path, int32_t kind, bool preload)
{
    auto* s = new CSound;
    s_sounds.push_back(s);
    // Both lists grow before the load, so they stay the same length when it fails. The name is the
    // path as given, and Sound_Find has to be asked for that.
    s_names.push_back(String_Duplicate(path));
    return s->LoadFromFile(path, kind, preload) ? int32_t(s_sounds.size() - 1) : -1;
}

bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload)
{
    // Just the range is tested, so a deleted sound's slot can be filled again; the name in the
    // slot is left as it was.
    if (index < 0 || size_t(index) >= s_sounds.size())
        return false;
    ReleaseSamples(s_sounds[size_t(index)]);
    delete s_sounds[size_t(index)];
    auto* s = new CSound;
    s_sounds[size_t(index)] = s;
    return s->LoadFromFile(path, kind, preload);
}

bool Sound_Delete(int32_t index)
{
    if (!Sound_Exists(index))
        return false;
    DeleteAt(size_t(index));
    return true;
}
