// audio/sound_hardware.cpp: the legacy sound hardware: play list, four-source playback, fades,
// master volume and the music hand-over.
#include "audio/sound_hardware.h"

#include "audio/al.h"
#include "audio/sound_services.h"
#include "audio/wav_image.h"

#include "core/clock.h"
#include "core/console.h"

#include <cstring>
#include <string>
#include <vector>

// Plays the legacy sounds through the mixer and hands music file names to the music player. A
// loaded sound is a record with one buffer shared by four sources, held in a play-list entry whose
// index is the sound id. The Sound_ functions pick music by name or an entry by id and pass it to
// the SoundHardware object. SetVolume turns a fade into a step and a frame count, which Tick
// applies frame by frame. Init has to run before Load, since a buffer needs an open mixer.
SoundHardware* g_SoundHardware = nullptr;

namespace {
std::vector<PlayEntry> s_playList;
std::string s_currentFileName;  // names the buffers of the next load
std::string s_currentMusic;     // the file name of the sound that started the music ("" for none)

// Writes a pending mixer error.
void CheckError()
{
    int32_t e = alGetError();
    if (e != AL_NO_ERROR)
        g_OutputConsole->Output("AL Error : %08x(%d)\n", unsigned(e), e);
}

// Whether name ends with suffix (compared character by character).
bool EndsWith(const char* name, const char* suffix)
{
    // The length test comes first, so the pointer into name cannot start before its first
    // character.
    size_t n = std::strlen(name), k = std::strlen(suffix);
    return n >= k && std::strcmp(name + n - k, suffix) == 0;
}

// The game's frames per second for fades.
int32_t FadeFps()
{
    // 30 holds for the old format without a room speed above 0. The result is kept at 1 or more
    // because SetVolume divides by it.
    double fps = 30;
    if (g_SoundSettings.newFormat)
        fps = Timing_GetFrameRate(&g_GameTiming);
    else if (g_SoundSettings.roomSpeed && g_SoundSettings.roomSpeed() > 0)
        fps = g_SoundSettings.roomSpeed();
    return fps >= 1 ? int32_t(fps) : 1;
}
}  // namespace

void Sound_SetCurrentFileName(const char* name) { s_currentFileName = name ? name : ""; }

void SoundHardware::Init()
{
    if (g_SoundSettings.noAudio)
        return;
    musicName[0] = 0;
    initialised = true;
    alutInit();
    CheckError();
}

SoundRecord* SoundHardware::Load(const void* image, size_t size)
{
    if (g_SoundSettings.noAudio)
        return nullptr;
    int32_t buffer = alutCreateBufferFromFileImage(image, size);
    if (buffer == 0) {
        g_OutputConsole->Output("error on loading sfx\n");
        return nullptr;
    }
    int32_t e = alGetError();
    if (e != AL_NO_ERROR) {
        g_OutputConsole->Output("AL error on load %08x(%d)\n", unsigned(e), e);
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    auto* r = new SoundRecord;
    r->buffer = buffer;
    alGenSources(4, r->sources);
    CheckError();
    // The four sources share the one buffer, which points into the caller's image. The image must
    // therefore stay in memory until SoundList_ReleaseBuffer or the closing of the mixer.
    for (int32_t source : r->sources) {
        alSourcei(source, AL_BUFFER, buffer);
        CheckError();
        alBufferSetName(buffer, s_currentFileName.c_str());
        CheckError();
    }
    return r;
}

// The next of the four sources restarts the sound (a fifth play restarts the oldest).
void SoundHardware::Play(float master, SoundRecord* r, bool loop)
{
    if (g_SoundSettings.noAudio || !r)
        return;
    // next runs 0, 1, 2, 3, 0, so up to four plays of one sound can overlap.
    int32_t source = r->sources[r->next];
    r->next = (r->next + 1) & 3;
    alSourcef(source, AL_GAIN, master * r->volume);
    CheckError();
    alSourcei(source, AL_LOOPING, loop ? 1 : 0);
    CheckError();
    alSourceRampOut(source);  // a fifth play restarts a playing source: the old play fades out
    alSourcePlay(source);
    CheckError();
}

void SoundHardware::Stop(SoundRecord* r)
{
    if (g_SoundSettings.noAudio || !r)
        return;
    for (int32_t source : r->sources)
        alSourceStop(source);
}

bool SoundHardware::Playing(SoundRecord* r)
{
    if (g_SoundSettings.noAudio || !r)
        return false;
    for (int32_t source : r->sources) {
        int32_t state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return true;
    }
    return false;
}

void SoundHardware::SetVolume(SoundRecord* r, int32_t ms, float target)
{
    if (g_SoundSettings.noAudio)
        return;
    // At 30 fps a frame counts as 33 ms, so a fade of 1000 ms takes 30 frames; at 60 fps it is 16
    // ms and 62 frames. Above 1000 fps the division gives 0, which is raised to 1 so that the next
    // division is valid.
    int32_t perFrame = 1000 / FadeFps();
    if (perFrame < 1)
        perFrame = 1;
    int32_t frames = ms / perFrame;
    // A fade of 0 ms becomes one frame, so the new volume is set by the next Tick and not at once.
    if (frames < 1)
        frames = 1;
    if (r) {
        // The step starts from the present volume, so a new fade replaces one still running
        // without a jump. From 1 to 0.25 in 30 frames the step is -0.025.
        r->fadeStep = (target - r->volume) / float(frames);
        r->fadeFrames = frames;
    } else {
        musicFadeStep = (target - musicFadeLevel) / float(frames);
        musicFadeFrames = frames;
    }
}

// Longer names than the buffer holds are refused (a cut name would play another file).
void SoundHardware::PlayMP3(const char* name, bool loop)
{
    if (g_SoundSettings.noAudio)
        return;
    // The running music stops before the new name is checked, so a refused name leaves no music
    // playing.
    if (musicName[0]) {
        musicName[0] = 0;
        Music_Stop();
    }
    if (std::strlen(name) >= sizeof musicName) {
        g_OutputConsole->Output("MP3 error - %s\n", name);
        return;
    }
    std::strcpy(musicName, name);
    Music_Play(name, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop)
{
    // theme.mid keeps its text up to and including the dot and becomes theme.mp3; a name without a
    // dot gets one first.
    std::string mp3 = name;
    size_t dot = mp3.rfind('.');
    mp3 = (dot == std::string::npos ? mp3 + "." : mp3.substr(0, dot + 1)) + "mp3";
    PlayMP3(mp3.c_str(), loop);
}

void SoundHardware::StopMusic()
{
    if (g_SoundSettings.noAudio)
        return;
    musicName[0] = 0;
    Music_Stop();
}

bool SoundHardware::PlayingMP3() { return !g_SoundSettings.noAudio && Music_IsPlaying(); }

void SoundHardware::Tick(float master)
{
    if (g_SoundSettings.noAudio)
        return;
    int32_t e = alGetError();
    if (e != AL_NO_ERROR)
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", e, "SoundHardware::Tick");
    for (PlayEntry& entry : s_playList) {
        SoundRecord* r = entry.record;
        if (!entry.inUse || !r || r->fadeFrames <= 0)
            continue;
        float v = r->volume + r->fadeStep;
        r->volume = v < 0 ? 0 : v > 1 ? 1 : v;
        r->fadeFrames--;
        for (int32_t source : r->sources) {
            int32_t state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Sources that are not playing are skipped; Play sets their gain from the record's
            // volume when they start.
            if (state == AL_PLAYING) {
                alSourcef(source, AL_GAIN, master * r->volume);
                CheckError();
            }
        }
    }
    if (musicFadeFrames > 0) {
        musicFadeLevel += musicFadeStep;
        musicFadeFrames--;
        Music_SetVolume(musicFadeLevel);
    }
}

// ---- play list ----

int32_t SoundList_Add(int32_t kind)
{
    // The first unused entry is taken, else the list grows by one. Growing may move the entries,
    // so a pointer from SoundList_Entry must not be kept across an add.
    size_t i = 0;
    while (i < s_playList.size() && s_playList[i].inUse)
        ++i;
    if (i == s_playList.size())
        s_playList.emplace_back();
    PlayEntry& e = s_playList[i];
    e = PlayEntry{};
    e.inUse = true;
    e.kind = kind == 3 ? 1 : kind;
    return int32_t(i);
}

int32_t SoundList_AddWave(const uint8_t* wave, uint32_t size, int32_t kind)
{
    int32_t id = SoundList_Add(kind);
    // Music kinds and refused images leave record null, and the id is returned all the same. Play,
    // Stop and Playing accept a null record.
    if (wave && (kind == 0 || kind == 2) && g_SoundHardware)
        s_playList[size_t(id)].record = g_SoundHardware->Load(wave, size);
    return id;
}

int32_t SoundList_AddStream(const uint8_t* bytes, uint32_t size, int32_t kind)
{
    return SoundList_AddWave(bytes, size, kind);
}

PlayEntry* SoundList_Entry(int32_t id)
{
    return id >= 0 && size_t(id) < s_playList.size() ? &s_playList[size_t(id)] : nullptr;
}

int32_t SoundList_Count() { return int32_t(s_playList.size()); }

void SoundList_ReleaseBuffer(int32_t id)
{
    PlayEntry* e = SoundList_Entry(id);
    if (!e || !e->record || g_SoundSettings.noAudio)
        return;
    SoundRecord* r = e->record;
    // A buffer cannot be deleted while a source still uses it, so the four are stopped and
    // detached first.
    for (int32_t source : r->sources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    alDeleteBuffers(1, &r->buffer);
    alGetError();
    r->buffer = 0;
}

// Drops the play list with its records (the mixer's sources and buffers go with its context).
void SoundList_Clear()
{
    for (PlayEntry& e : s_playList)
        delete e.record;
    s_playList.clear();
}

// ---- legacy playing operations ----

void Sound_Play(const char* name, int32_t id, bool loop)
{
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return;
    name = name ? name : "";
    if (EndsWith(name, ".mp3")) {
        g_SoundHardware->PlayMP3(name, loop);
        s_currentMusic = name;
    } else if (EndsWith(name, ".mid") || EndsWith(name, ".midi")) {
        g_SoundHardware->PlayMIDI(name, loop);
        // The name as given is kept, not the .mp3 name PlayMIDI makes of it, so Sound_Stop and
        // Sound_IsPlaying find the music by the name the caller used.
        s_currentMusic = name;
    } else if (PlayEntry* e = SoundList_Entry(id)) {
        g_SoundHardware->Play(g_SoundHardware->masterVolume, e->record, loop);
    }
}

void Sound_Stop(const char* name, int32_t id)
{
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return;
    if (name && !s_currentMusic.empty() && s_currentMusic == name) {
        g_SoundHardware->StopMusic();
        s_currentMusic.clear();
    } else if (PlayEntry* e = SoundList_Entry(id)) {
        g_SoundHardware->Stop(e->record);
    }
}

bool Sound_IsPlaying(const char* name, int32_t id)
{
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return false;
    if (name && !s_currentMusic.empty() && s_currentMusic == name)
        return g_SoundHardware->PlayingMP3();
    PlayEntry* e = SoundList_Entry(id);
    return e && g_SoundHardware->Playing(e->record);
}

void Sound_StopAll()
{
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return;
    for (PlayEntry& e : s_playList)
        g_SoundHardware->Stop(e.record);
    g_SoundHardware->StopMusic();
}

void Sound_SetVolume(int32_t id, int32_t ms, float volume)
{
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return;
    PlayEntry* e = SoundList_Entry(id);
    if (!e)
        return;
    // A null record means music to SetVolume. An entry of kind 0 or 2 whose load failed also has a
    // null record, so it must be held back here or it would fade the music.
    if (e->kind == 1)
        g_SoundHardware->SetVolume(nullptr, ms, volume);
    else if (e->record)
        g_SoundHardware->SetVolume(e->record, ms, volume);
}

void Sound_SetGlobalVolume(float volume)
{
    // The value is just stored: a sound takes it up at its next play or while it fades in Tick.
    if (g_SoundHardware && !g_SoundSettings.noAudio)
        g_SoundHardware->SetMasterVolume(volume);
}
