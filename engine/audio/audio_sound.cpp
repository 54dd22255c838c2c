// audio/audio_sound.cpp: the audio system's sound table: records read from SOND, the group names
// of AGRP, the sound data of AUDO (every offset and length checked against the file), the prepare
// step that makes mixer buffers (WAV images in place, Ogg decoded once) and the in-memory Ogg
// reader the decoder uses.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/sound_services.h"
#include "audio/wav_image.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/string_util.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {
// Two tables in step, both indexed by sound id. A sound without a usable record keeps a null slot
// so later ids do not shift. Audio_Load fills them, Audio_WAVs then points the records at their
// audio, and Audio_PrepareSound makes buffers from it, so the three must run in that order.
std::vector<AudioSound*> s_sounds;
std::vector<char*> s_names;

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A bounds-checked view of a loaded file.
struct FileView {
    const uint8_t* base;
    uint32_t size;
    // Subtracts instead of adding, so that a large offset or length cannot wrap round. With a size
    // of 100, offset 96 has room for 4 bytes but not 5.
    bool Has(uint64_t offset, uint64_t n) const { return offset <= size && n <= size - offset; }
    // The zero-terminated text at offset, or null (offset 0, or not ending inside the file).
    const char* Text(uint32_t offset) const
    {
        if (offset == 0 || offset >= size || !std::memchr(base + offset, 0, size - offset))
            return nullptr;
        return reinterpret_cast<const char*>(base + offset);
    }
};

// The count of a {count, offsets} list when it fits in length bytes, else -1.
int64_t ListCount(const uint8_t* payload, uint32_t length)
{
    if (length < 4)
        return -1;
    const uint32_t n = U32(payload);
    // A count of 0 is valid and differs from the -1 of a list that does not fit: 12 bytes hold up
    // to 2 offsets, so a count of 3 gives -1.
    return uint64_t(n) * 4 <= length - 4 ? int64_t(n) : -1;
}

char* Copy(const char* text) { return text ? String_Duplicate(text) : nullptr; }

// The three kind bytes from the SOND flags word.
void SetKind(AudioSound* s, int32_t flags)
{
    // Flags 1 to 100 mean streamed, which also sets compressed; 102 is compressed in memory and
    // 103 is decoded while preparing. Other values, such as 0 or 101, set none of the three and
    // the data is taken as a WAV image.
    s->streamedFromFile = (flags > 0 && flags < 100) || flags == 100;
    s->compressed = s->streamedFromFile || flags == 102;
    s->decompressOnLoad = flags == 103;
}

// Which side each channel of a Vorbis layout feeds: 'L', 'R', 'C' (both) or 0 (the LFE, dropped).
char ChannelSide(int32_t channel, int32_t channels)
{
    // The first index is the channel count less 3, the second the channel. The written zeros fill
    // the place of the dropped channel: with 6 channels, channel 5 gives 0.
    static const char* const kLayouts[] = {"LCR", "LRLR", "LCRLR", "LCRLR\0", "LCRLRC\0", "LCRLRLR\0"};
    if (channels >= 3 && channels <= 8)
        return kLayouts[channels - 3][channel];
    // Other counts alternate left and right, so a single channel feeds the left side alone.
    return channel % 2 ? 'R' : 'L';
}

void FreeRecord(AudioSound* s)
{
    if (!s)
        return;
    // A buffer of -1 means none was made. The audio data is not freed here, because waveData and
    // oggData point into a loaded file that the record does not own.
    if (s->mixerBuffer > 0 && alIsBuffer(s->mixerBuffer))
        alDeleteBuffers(1, &s->mixerBuffer);
    MemFree(s->fileName);
    MemFree(s->mappedPath);
    delete s;
}
}  // namespace

bool Audio_Load(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize)
{
    g_DebugConsole->Output("Audio_Load()\n");
    Audio_FreeSounds();  // the tables are empty, never left holding freed records
    const int64_t n = ListCount(payload, length);
    if (n < 0) {
        g_OutputConsole->Output("Audio_Load: the sound table runs past its chunk\n");
        return true;
    }
    const FileView file{base, imageSize};
    s_sounds.assign(size_t(n), nullptr);
    s_names.assign(size_t(n), nullptr);
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t at = U32(payload + 4 + i * 4);
        if (at == 0)
            continue;
        // The last field read below is the word at offset 32, so a record needs 32 + 4 = 36 bytes.
        if (!file.Has(at, 36)) {
            g_OutputConsole->Output("Audio_Load: sound %lld lies outside the file\n", (long long)i);
            continue;
        }
        const uint8_t* e = base + at;
        auto* s = new AudioSound;
        s->fileName = Copy(file.Text(U32(e + 12)));
        uint32_t volumeBits = U32(e + 20);
        // The word holds the bits of a float; copying them keeps the value, where a cast would
        // convert the integer.
        std::memcpy(&s->gain, &volumeBits, 4);
        s->audioIndex = int32_t(U32(e + 32));
        s->audioGroup = int32_t(U32(e + 28));
        SetKind(s, int32_t(U32(e + 4)));
        s_sounds[size_t(i)] = s;
        s_names[size_t(i)] = Copy(file.Text(U32(e)));
    }
    return true;
}

// Serves the main file and each group file alike: base is the start of whichever file the offsets
// refer to, and group selects the records to update. That memory must stay loaded as long as the
// records point into it.
bool Audio_WAVs(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize, int32_t group)
{
    g_DebugConsole->Output("Audio_WAVs()\n");
    const int64_t n = ListCount(payload, length);
    if (n < 0) {
        g_OutputConsole->Output("Audio_WAVs: the audio table runs past its chunk\n");
        return true;
    }
    const FileView file{base, imageSize};
    const bool groups = AudioGroup_Count() > 0;
    for (size_t i = 0; i < s_sounds.size(); ++i) {
        AudioSound* s = s_sounds[i];
        if (!s)
            continue;
        // Without a group table the group numbers in the records mean nothing, so every sound is
        // put in group 0.
        if (!groups)
            s->audioGroup = 0;
        else if (s->audioGroup != group)
            continue;
        const int32_t k = s->audioIndex;
        // Cleared before the checks, so an entry that fails one of them leaves null, which
        // Audio_PrepareSound skips.
        s->waveData = nullptr;
        if (k < 0 || k >= n) {
            g_OutputConsole->Output("Audio_WAVs: sound %d has audio index %d outside the table\n", int(i), int(k));
            continue;
        }
        const uint32_t at = U32(payload + 4 + size_t(k) * 4);
        if (at == 0)
            continue;
        // An entry is a length word followed by that many bytes. The first test has to pass before
        // the length may be read for the second.
        if (!file.Has(at, 4) || !file.Has(uint64_t(at) + 4, U32(base + at))) {
            g_OutputConsole->Output("Audio_WAVs: the audio of sound %d runs past the end of the file\n", int(i));
            continue;
        }
        // Points at the length word, not at the audio, which begins 4 bytes later.
        s->waveData = base + at;
    }
    return true;
}

void Audio_Prepare()
{
    if (!Audio_Enabled())
        return;
    // Comes before the preparing, so that the groups know their sounds by the time one is loaded.
    // The loop then prepares group 0 alone; sounds of other groups are prepared by their loader
    // threads.
    AudioGroup_AssignSounds();
    for (AudioSound* s : s_sounds)
        if (s)
            Audio_PrepareSound(s, 0);
}

// Also called on the loader threads of groups, each for the sounds of its own group. Every early
// return leaves the sound without a new buffer.
void Audio_PrepareSound(AudioSound* sound, int32_t group)
{
    if (g_SoundSettings.noAudio || !sound || !sound->waveData)
        return;
    if (AudioGroup_Count() > 0) {
        if (sound->audioGroup != group)
            return;
    } else {
        sound->audioGroup = 0;
    }
    if (sound->streamedFromFile) {
        // A streamed sound gets no buffer; the path kept from earlier is dropped instead.
        MemFree(sound->mappedPath);
        sound->mappedPath = nullptr;
        return;
    }
    // Reading this length without a check relies on Audio_WAVs, which stores waveData after
    // proving that the word and its data lie inside the file.
    const uint32_t len = U32(sound->waveData);
    const uint8_t* data = sound->waveData + 4;
    // Both kinds keep a pointer to the Ogg data inside the loaded file. One of them is also
    // decoded to a buffer now, while the other stays compressed.
    if (sound->decompressOnLoad || sound->compressed) {
        sound->oggData = data;
        sound->oggLength = int32_t(len);
        if (sound->decompressOnLoad)
            sound->mixerBuffer = DecompressOgg(sound);
        return;
    }
    const int32_t buffer = alutCreateBufferFromFileImage(data, len);
    // On failure mixerBuffer keeps its former value, so the sound does not take on a bad buffer
    // number.
    if (buffer != 0 && alGetError() == AL_NO_ERROR)
        sound->mixerBuffer = buffer;
}

// Copies no more than is left: a request for 100 bytes with 30 remaining copies 30. The result is
// in bytes, which equals the item count when size is 1, and 0 marks the end.
size_t OggMem_Read(void* destination, size_t size, size_t count, void* reader)
{
    auto* r = static_cast<OggMemReader*>(reader);
    const uint64_t want = uint64_t(size) * count;
    const uint64_t left = uint64_t(r->length - r->offset);
    const size_t n = size_t(want < left ? want : left);
    std::memcpy(destination, r->data + r->offset, n);
    r->offset += int64_t(n);
    return n;
}

int OggMem_Seek(void* reader, int64_t offset, int whence)
{
    auto* r = static_cast<OggMemReader*>(reader);
    switch (whence) {
    case 0: r->offset = offset; break;
    case 1: r->offset += offset; break;
    case 2: r->offset = r->length + offset; break;
    default: return -1;
    }
    // As an unsigned number a negative offset becomes huge, so one comparison catches positions
    // before the start and past the end. The reader is then parked at the end, which keeps the
    // remaining length in OggMem_Read from going negative. A position exactly at the end is
    // allowed.
    if (uint64_t(r->offset) > uint64_t(r->length)) {
        r->offset = r->length;
        return -1;
    }
    return 0;
}

// The reader borrows its memory, so there is nothing to release.
int OggMem_Close(void*) { return 0; }

long OggMem_Tell(void* reader) { return long(static_cast<OggMemReader*>(reader)->offset); }

// Folds interleaved frames to stereo in place. Each side is divided by the sum of its weights, so
// full-scale input cannot overflow 16 bits: five channels give the left 1 + 0.7071 + 1 = 2.7071.
// Both sides need at least one channel, or the divisor is zero; DecompressOgg calls this for more
// than two channels.
int64_t Ogg_Downmix(int16_t* samples, int64_t frames, int32_t channels)
{
    float weightL = 0, weightR = 0;
    for (int32_t c = 0; c < channels; ++c) {
        const char side = ChannelSide(c, channels);
        weightL += side == 'L' ? 1.0f : side == 'C' ? 0.7071f : 0.0f;
        weightR += side == 'R' ? 1.0f : side == 'C' ? 0.7071f : 0.0f;
    }
    for (int64_t f = 0; f < frames; ++f) {
        const int16_t* in = samples + f * channels;
        float l = 0, r = 0;
        for (int32_t c = 0; c < channels; ++c) {
            const char side = ChannelSide(c, channels);
            l += in[c] * (side == 'L' ? 1.0f : side == 'C' ? 0.7071f : 0.0f);
            r += in[c] * (side == 'R' ? 1.0f : side == 'C' ? 0.7071f : 0.0f);
        }
        // Both sums are complete before the frame is written, and the output does not overtake the
        // input: with 6 channels, frame 1 is read from samples 6 to 11 and written to samples 2
        // and 3.
        samples[f * 2] = int16_t(l / weightL);
        samples[f * 2 + 1] = int16_t(r / weightR);
    }
    return frames;
}

// Returns the new mixer buffer, or 0 when there is no data, the stream does not open, memory runs
// out at the start or nothing decodes. Once the stream is open, each way out has to call ov_clear.
int32_t DecompressOgg(AudioSound* sound)
{
    if (!sound->oggData || sound->oggLength == 0)
        return 0;
    const char* name = sound->fileName ? sound->fileName : "";
    g_OutputConsole->Output("Decoding ogg %s ...\n", name);
    OggMemReader reader{sound->oggData, sound->oggLength, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};
    const int opened = ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks);
    if (opened != 0) {
        g_OutputConsole->Output("Error %d opening ogg stream for %s\n", opened, name);
        return 0;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const int32_t channels = info->channels;
    const int32_t rate = int32_t(info->rate);
    const int64_t total = ov_pcm_total(&vf, -1);
    // More than two channels are downmixed to stereo: decode whole frames, then fold them. The
    // total comes from the file and may be anything up to 2^63 - 1: the byte count saturates.
    const int64_t bytesPerFrame = channels == 1 ? 2 : 4;
    // Used for the size message at the end, not for allocating. 44100 stereo frames give 176400
    // bytes.
    const int64_t expected = total <= 0 ? 0 : total > INT64_MAX / bytesPerFrame ? INT64_MAX : total * bytesPerFrame;
    // The total is only the last page's granule position, which a file may set to anything: the
    // block starts at what the total and the file's size make plausible and grows with what the
    // packets really decode, up to what one mixer buffer can hold.
    const size_t frameBytes = size_t(2 * channels);
    // The largest multiple of a whole frame that fits the signed 32-bit size given to
    // alBufferData: 2147483644 bytes for stereo.
    const size_t limit = size_t(INT32_MAX) / frameBytes * frameBytes;
    const uint64_t hinted = total > 0 ? uint64_t(total) * frameBytes : 0;
    // Ties the first allocation to the real input size: 1000 bytes of Ogg allow 129536 bytes at
    // first, whatever total the file claims.
    const uint64_t plausible = uint64_t(sound->oggLength) * 64 + 65536;
    size_t capacity = size_t(std::min<uint64_t>(std::max<uint64_t>(std::min(hinted, plausible), 65536), limit));
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(capacity));
    if (!block) {
        g_OutputConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int(capacity), name);
        ov_clear(&vf);
        return 0;
    }
    size_t filled = 0;
    int errorsInARow = 0;
    for (;;) {
        if (filled == capacity) {
            if (capacity == limit)
                break;  // as long as a mixer buffer can be
            // Doubling keeps the number of reallocations low for long sounds, and the limit stays
            // a whole number of frames.
            const size_t grown = std::min(capacity * 2, limit);
            auto* bigger = static_cast<uint8_t*>(MEM_REALLOC(block, grown));
            if (!bigger) {
                g_OutputConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int(grown),
                                        name);
                // Leaves the loop with the old block, so the part decoded so far still becomes a
                // buffer.
                break;
            }
            block = bigger;
            capacity = grown;
        }
        int section = 0;
        // One call asks for at most 1 MiB and no more than the space left. ov_read may return
        // less, so the loop advances by what it really got.
        const int want = int(std::min<size_t>(capacity - filled, 1 << 20));
        const long got = ov_read(&vf, reinterpret_cast<char*>(block + filled), want, &section);
        if (got == 0)
            break;
        if (got < 0) {  // a damaged packet or page: skipped
            g_OutputConsole->Output("ov_read error: %d\n", int(got));
            // The count restarts after each successful read, so scattered damage is tolerated
            // while an unbroken run of errors ends the decoding.
            if (++errorsInARow >= kOggErrorsInARowLimit)
                break;
            continue;
        }
        errorsInARow = 0;
        filled += size_t(got);
    }
    // Drops a partial frame at the end: 1002 bytes of stereo become 1000.
    filled -= filled % frameBytes;
    // After folding each frame takes 4 bytes: 1200 bytes of 6 channels are 100 frames and shrink
    // to 400.
    if (channels > 2)
        filled = size_t(Ogg_Downmix(reinterpret_cast<int16_t*>(block), int64_t(filled / frameBytes), channels) * 4);
    // A mismatch is just logged; what was decoded is used.
    if (int64_t(filled) != expected)
        g_OutputConsole->Output("Ogg unexpected decompressed size: %lld (expected: %lld)\n",
                                static_cast<long long>(filled), static_cast<long long>(expected));
    if (filled == 0) {  // nothing to play: no buffer, and the block is not kept
        MemFree(block);
        ov_clear(&vf);
        return 0;
    }
    int32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block, int32_t(filled), rate);
    // The block is not freed in this function after this point, as the buffer is marked as owning
    // it.
    alBufferMarkOwned(buffer);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "DecompressOgg: alBufferData");
    ov_clear(&vf);
    return buffer;
}

void Audio_FreeSoundBuffer(AudioSound* sound)
{
    if (sound->mixerBuffer > 0 && alIsBuffer(sound->mixerBuffer))
        alDeleteBuffers(1, &sound->mixerBuffer);
    // Reset so that a repeated call does nothing and Audio_SoundLength sees that there is no
    // buffer to measure.
    sound->mixerBuffer = -1;
}

int32_t Audio_SoundCount() { return int32_t(s_sounds.size()); }

const char* Audio_SoundName(int32_t index)
{
    return index >= 0 && size_t(index) < s_names.size() ? s_names[size_t(index)] : nullptr;
}

int32_t Audio_FindSound(const char* name)
{
    // Searches from the end, so of several sounds with the same name the one with the highest
    // index is found. A null name matches nothing.
    for (size_t i = s_names.size(); i-- > 0;)
        if (s_names[i] && name && std::strcmp(s_names[i], name) == 0)
            return int32_t(i);
    return -1;
}

// Null means either an id out of range or a slot whose record was missing or invalid, so callers
// have to test for it.
AudioSound* Audio_GetAsset(int32_t id)
{
    if (id >= 0 && size_t(id) < s_sounds.size())
        return s_sounds[size_t(id)];
    return nullptr;
}

void Audio_FreeSounds()
{
    // Null slots are fine here, since FreeRecord ignores them. Both tables are emptied afterwards,
    // so later lookups return null instead of freed records.
    for (AudioSound* s : s_sounds)
        FreeRecord(s);
    for (char* name : s_names)
        MemFree(name);
    s_sounds.clear();
    s_names.clear();
}

