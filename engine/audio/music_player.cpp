// audio/music_player.cpp: the legacy layer's music player: an MP3 file beside the game data
// file, decoded whole (libmpg123) into a mixer buffer and played on a source of its own.
#include "audio/sound_hardware.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/console.h"
#include "core/mem.h"

#include <mpg123.h>

#include "platform/files.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
struct MusicPlayer {
    std::string path;  // the file the buffer was decoded from
    int32_t source = 0;
    int32_t buffer = 0;
};
MusicPlayer s_player;
float s_musicVolume = 1.0f;

// Whether two paths are equal without regard to case.
bool SamePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Decodes a whole MP3 file into 16-bit PCM (a memory-manager block); false when it can't.
bool DecodeMp3(const std::string& path, void** pcm, int32_t* bytes, int32_t* format, int32_t* rate)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return false;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh)
        return false;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);  // failures are reported by the caller
    long fileRate = 0;
    int channels = 0, encoding = 0;
    bool ok = mpg123_open(mh, path.c_str()) == MPG123_OK &&
              mpg123_getformat(mh, &fileRate, &channels, &encoding) == MPG123_OK && fileRate > 0 &&
              (channels == 1 || channels == 2);
    if (ok) {
        mpg123_format_none(mh);
        ok = mpg123_format(mh, fileRate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    uint8_t* data = nullptr;
    size_t used = 0, capacity = 0;
    while (ok) {
        if (capacity - used < 65536) {
            capacity = capacity ? capacity * 2 : 1 << 20;
            if (capacity > 0x7FFF0000u) {
                ok = false;  // longer than a mixer buffer can hold
                break;
            }
            data = static_cast<uint8_t*>(MemRealloc(data, capacity, __FILE__, __LINE__));
            ok = data != nullptr;
            if (!ok)
                break;
        }
        size_t got = 0;
        int r = mpg123_read(mh, data + used, capacity - used, &got);
        used += got;
        if (r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            ok = false;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    const size_t frame = size_t(channels) * 2;
    used -= frame ? used % frame : 0;
    if (!ok || used == 0) {
        MemFree(data);
        return false;
    }
    *pcm = data;
    *bytes = int32_t(used);
    *format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *rate = int32_t(fileRate);
    return true;
}

// Releases the player's source and buffer.
void ReleasePlayer()
{
    if (s_player.source) {
        alSourceStop(s_player.source);
        alDeleteSources(1, &s_player.source);
    }
    if (s_player.buffer)
        alDeleteBuffers(1, &s_player.buffer);
    s_player = MusicPlayer{};
}

// Loads the player from a file; false when the file can't be decoded.
bool LoadPlayer(const std::string& path)
{
    void* pcm = nullptr;
    int32_t bytes = 0, format = 0, rate = 0;
    if (!DecodeMp3(path, &pcm, &bytes, &format, &rate))
        return false;
    alGenBuffers(1, &s_player.buffer);
    alBufferData(s_player.buffer, format, pcm, bytes, rate);
    alBufferMarkOwned(s_player.buffer);
    alBufferSetName(s_player.buffer, "music");
    alGenSources(1, &s_player.source);
    alSourcei(s_player.source, AL_NON_SPATIAL, 1);
    alSourcei(s_player.source, AL_BUFFER, s_player.buffer);
    if (!s_player.buffer || !s_player.source || alGetError() != AL_NO_ERROR) {
        if (!s_player.buffer)
            MemFree(pcm);
        ReleasePlayer();
        return false;
    }
    s_player.path = path;
    return true;
}
}  // namespace

// The lower-cased name in the game's folder, else the name as given; restarts the music from
// the beginning, reloading only when the file changed.
void Music_Play(const char* name, bool loop)
{
    if (g_SoundSettings.noAudio || !name)
        return;
    std::string lower = name;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string path = g_SoundSettings.gameFolder + lower;
    if (!Platform_PathExists(path.c_str()))
        path = g_SoundSettings.gameFolder + name;
    if (!s_player.source || !SamePath(path, s_player.path)) {
        ReleasePlayer();
        if (!LoadPlayer(path)) {
            g_OutputConsole->Output("MP3 error - %s\n", path.c_str());
            return;
        }
    }
    alSourceStop(s_player.source);
    alSourcef(s_player.source, AL_GAIN, s_musicVolume);
    alSourcei(s_player.source, AL_LOOPING, loop ? 1 : 0);
    alSourcePlay(s_player.source);
}

void Music_SetVolume(float volume)
{
    s_musicVolume = volume;
    if (s_player.source)
        alSourcef(s_player.source, AL_GAIN, volume < 0 ? 0 : volume);
}

void Music_Stop()
{
    if (s_player.source)
        alSourceStop(s_player.source);
}

void Music_Pause()
{
    if (s_player.source && Music_IsPlaying())
        alSourcePause(s_player.source);
}

void Music_Resume()
{
    int32_t state = 0;
    if (s_player.source)
        alGetSourcei(s_player.source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED)
        alSourcePlay(s_player.source);
}

bool Music_IsPlaying()
{
    int32_t state = 0;
    if (s_player.source)
        alGetSourcei(s_player.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void Music_Free()
{
    ReleasePlayer();
    s_musicVolume = 1.0f;
}
