// audio/music_player.cpp: the legacy layer's music player: an MP3 file beside the game data
// file, decoded as it plays (libmpg123), a block at a time on a thread of its own, into mixer
// buffers that take turns on a source of its own.
#include "audio/sound_hardware.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/thread.h"

#include <mpg123.h>

#include "platform/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr int kMusicBuffers = 4;
constexpr size_t kMusicBlockBytes = 32768;  // about 0.19 s of 44.1 kHz stereo a buffer

// The player: an MP3 decoder kept open, decoding a block at a time into buffers that take
// turns on the player's source; its thread refills each buffer the source has played.
struct MusicPlayer {
    std::string path;  // the file the decoder reads
    mpg123_handle* decoder = nullptr;
    int32_t source = 0;
    int32_t buffers[kMusicBuffers] = {};
    uint8_t* blocks[kMusicBuffers] = {};  // each buffer's PCM (the mixer reads it in place)
    int32_t format = 0, rate = 0;
    size_t frameBytes = 0;
    // Shared with the thread under the mutex.
    bool loop = false;
    bool active = false;  // the thread keeps the queue filled
    bool ended = false;   // decoded to the end: nothing more to queue
    Mutex* mutex = nullptr;
    Thread* thread = nullptr;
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

// Decodes the next block into buffer slot i (from the start again at the end when looping; a
// pass that decodes nothing ends the music); the bytes loaded into the buffer.
int32_t DecodeBlock(MusicPlayer& p, int i)
{
    size_t used = 0;
    bool emptyPass = false;
    while (used < kMusicBlockBytes && !p.ended) {
        size_t got = 0;
        const int r = mpg123_read(p.decoder, p.blocks[i] + used, kMusicBlockBytes - used, &got);
        used += got;
        if (got > 0)
            emptyPass = false;
        if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT) || (r == MPG123_OK && got == 0)) {
            if (p.loop && !emptyPass && mpg123_seek(p.decoder, 0, SEEK_SET) >= 0)
                emptyPass = true;
            else
                p.ended = true;
        }
    }
    used -= used % p.frameBytes;
    if (used > 0)
        alBufferData(p.buffers[i], p.format, p.blocks[i], int32_t(used), p.rate);
    return int32_t(used);
}

// The buffer slot of a mixer buffer id.
int SlotOf(const MusicPlayer& p, int32_t buffer)
{
    for (int i = 0; i < kMusicBuffers; ++i)
        if (p.buffers[i] == buffer)
            return i;
    return -1;
}

// The player's thread: every 20 ms the played buffers are decoded again and queued; a source
// that ran dry while more is to come plays on.
int MusicThreadMain(Thread* t)
{
    MusicPlayer& p = *static_cast<MusicPlayer*>(t->userData);
    while (!Thread_StopRequested(t)) {
        {
            MutexGuard guard(*p.mutex);
            if (p.active) {
                int32_t done = 0;
                alGetSourcei(p.source, AL_BUFFERS_PROCESSED, &done);
                for (int32_t k = 0; k < done; ++k) {
                    int32_t b = 0;
                    alSourceUnqueueBuffers(p.source, 1, &b);
                    const int i = SlotOf(p, b);
                    if (i >= 0 && DecodeBlock(p, i) > 0)
                        alSourceQueueBuffers(p.source, 1, &b);
                }
                int32_t state = 0, queued = 0;
                alGetSourcei(p.source, AL_SOURCE_STATE, &state);
                alGetSourcei(p.source, AL_BUFFERS_QUEUED, &queued);
                if (state == AL_STOPPED && queued > 0)
                    alSourcePlay(p.source);
                else if (state == AL_STOPPED)
                    p.active = false;  // played to the end
            }
        }
        Thread_SleepMs(20);
    }
    return 0;
}

// Releases the player: its thread, source, buffers, blocks and decoder.
void ReleasePlayer()
{
    if (s_player.thread) {
        Thread_RequestStop(s_player.thread);
        Thread_Join(s_player.thread);
        Thread_Destroy(s_player.thread);
    }
    if (s_player.source) {
        alSourceStop(s_player.source);
        alSourcei(s_player.source, AL_BUFFER, 0);
        alDeleteSources(1, &s_player.source);
    }
    for (int i = 0; i < kMusicBuffers; ++i) {
        if (s_player.buffers[i])
            alDeleteBuffers(1, &s_player.buffers[i]);
        MemFree(s_player.blocks[i]);
    }
    if (s_player.decoder) {
        mpg123_close(s_player.decoder);
        mpg123_delete(s_player.decoder);
    }
    delete s_player.mutex;
    s_player = MusicPlayer{};
}

// Opens the player over a file (nothing decoded yet); false when it is no MP3 it can play.
bool LoadPlayer(const std::string& path)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return false;
    MusicPlayer& p = s_player;
    int err = 0;
    p.decoder = mpg123_new(nullptr, &err);
    if (!p.decoder)
        return false;
    mpg123_param(p.decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);  // failures are reported by the caller
    long fileRate = 0;
    int channels = 0, encoding = 0;
    bool ok = mpg123_open(p.decoder, path.c_str()) == MPG123_OK &&
              mpg123_getformat(p.decoder, &fileRate, &channels, &encoding) == MPG123_OK && fileRate > 0 &&
              (channels == 1 || channels == 2);
    if (ok) {
        mpg123_format_none(p.decoder);
        ok = mpg123_format(p.decoder, fileRate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    p.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    p.rate = int32_t(fileRate);
    p.frameBytes = size_t(channels) * 2;
    if (ok) {
        alGenBuffers(kMusicBuffers, p.buffers);
        for (int i = 0; i < kMusicBuffers && ok; ++i)
            ok = (p.blocks[i] = static_cast<uint8_t*>(MEM_ALLOC(kMusicBlockBytes))) != nullptr;
        alGenSources(1, &p.source);
        alSourcei(p.source, AL_NON_SPATIAL, 1);
        ok = ok && p.source && p.buffers[kMusicBuffers - 1] && alGetError() == AL_NO_ERROR;
    }
    if (ok) {
        p.mutex = new Mutex("MusicMutex");
        p.thread = Thread_Create();
        ok = Thread_Start(p.thread, MusicThreadMain, &p);
    }
    if (!ok) {
        ReleasePlayer();
        return false;
    }
    p.path = path;
    return true;
}

// From the start: the queue emptied and filled again, then played; false when nothing decodes.
bool StartPlayer(bool loop)
{
    MusicPlayer& p = s_player;
    MutexGuard guard(*p.mutex);
    alSourceStop(p.source);
    int32_t left = 0;
    alGetSourcei(p.source, AL_BUFFERS_QUEUED, &left);
    for (int32_t b = 0; left-- > 0;)
        alSourceUnqueueBuffers(p.source, 1, &b);
    alSourcei(p.source, AL_LOOPING, 0);  // looping is the decoder's
    p.loop = loop;
    p.ended = false;
    mpg123_seek(p.decoder, 0, SEEK_SET);
    int32_t queued = 0;
    for (int i = 0; i < kMusicBuffers; ++i)
        if (DecodeBlock(p, i) > 0) {
            alSourceQueueBuffers(p.source, 1, &p.buffers[i]);
            queued++;
        }
    p.active = queued > 0;
    if (!p.active)
        return false;
    alSourcef(p.source, AL_GAIN, s_musicVolume);
    alSourcePlay(p.source);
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
    if (!StartPlayer(loop))
        g_OutputConsole->Output("MP3 error - %s\n", path.c_str());
}

void Music_SetVolume(float volume)
{
    s_musicVolume = volume;
    if (s_player.source)
        alSourcef(s_player.source, AL_GAIN, volume < 0 ? 0 : volume);
}

void Music_Stop()
{
    if (!s_player.source)
        return;
    MutexGuard guard(*s_player.mutex);
    s_player.active = false;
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
