// audio/ogg_channel.cpp: one Ogg Vorbis stream decoded 16384 bytes at a time for the stream
// player's channels and the sync groups' members, and the error text their threads collect.
#include "audio/ogg_channel.h"

#include "audio/al.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/string_util.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// The line is formatted before the mutex is taken, so the lock covers just the append and the mark
// that there is something to write.
void OggErrorText::Add(const char* format, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, 255, format, ap);
    va_end(ap);
    MutexGuard guard(*mutex);
    // At most 2047 characters are held, so the room left is at least one byte and the text stays
    // terminated: with 2000 used, 48 bytes remain and 47 characters of the line fit.
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, "%s", line);
    pending = true;
}

// The prefix is itself a printf format that receives value; Audio_StreamTick passes "(%d): " with
// the set's first source.
void OggErrorText::Flush(const char* prefix, int value)
{
    MutexGuard guard(*mutex);
    if (!pending)
        return;
    if (prefix)
        g_OutputConsole->Output(prefix, value);
    // The text goes through "%s", so a percent sign in a collected message is printed and not
    // taken as a format.
    g_OutputConsole->Output("%s", text);
    text[0] = 0;
    pending = false;
}

SOggChannel::~SOggChannel()
{
    // A channel without a mixer source has no buffers to delete. The buffers go before the block
    // because the mixer reads their PCM in place.
    if (buffersMade)
        alDeleteBuffers(2, buffers);
    MemFree(block);
    Close();
}

void SOggChannel::Init(int32_t mixerSource)
{
    source = mixerSource;
    if (mixerSource >= 0) {
        // Reading the error here clears one left by earlier calls, so the check after alGenBuffers
        // speaks for that call alone.
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "SOggChannel before alGenBuffers");
        alGenBuffers(2, buffers);
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "SOggChannel alGenBuffers");
        buffersMade = true;
    }
    // One allocation of 32768 bytes serves both halves. They point into it, so block is the one
    // pointer to free.
    block = static_cast<uint8_t*>(MEM_ALLOC(2 * kOggHalf));
    halves[0] = block;
    halves[1] = block + kOggHalf;
}

// May be called again on a closed channel: the open flag guards ov_clear, which also closes the
// file that ov_open took over. The info pointer belongs to the decoder and goes with it.
void SOggChannel::Close()
{
    if (open)
        ov_clear(&decoder);
    open = false;
    info = nullptr;
}

// Expects the previous stream to be closed already, since the decoder is overwritten here;
// ServeChannel calls Close before it opens another.
bool SOggChannel::Open(OggErrorText* errors)
{
    AudioSound* s = current;
    if (!s)
        return false;
    int r;
    if (s->streamedFromFile) {
        FILE* f = s->mappedPath ? std::fopen(s->mappedPath, "rb") : nullptr;
        if (!f) {
            if (errors)
                errors->Add("Could not open Ogg file %s\n", s->mappedPath ? s->mappedPath : "");
            return false;
        }
        r = ov_open(f, &decoder, nullptr, 0);
        if (r != 0) {
            // A failed ov_open leaves the file with the caller; after a successful one the decoder
            // owns it.
            std::fclose(f);
            if (errors)
                errors->Add("ov_open error %d\n", r);
            return false;
        }
    } else {
        // The decoder keeps the address of reader as its data source, so reader is a member that
        // lives as long as the open stream.
        reader = OggMemReader{s->oggData, s->oggLength, 0};
        const ov_callbacks callbacks{OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};
        r = ov_open_callbacks(&reader, &decoder, nullptr, 0, callbacks);
        if (r != 0) {
            if (errors)
                errors->Add("ov_open_callbacks error %d\n", r);
            return false;
        }
    }
    open = true;
    info = ov_info(&decoder, -1);
    // Room for 4096 frames: six channels need 24576 samples, or 49152 bytes.
    if (info && info->channels > 2)
        scratch.resize(size_t(kOggHalf / 4 * info->channels));
    return true;
}

int SOggChannel::Decode(OggErrorText& errors, bool loop)
{
    uint8_t* p = halves[nextHalf];
    const int channels = info ? info->channels : 1;
    // More than two channels: decode whole frames into the scratch, then fold them into stereo.
    const bool fold = channels > 2;
    uint8_t* target = fold ? reinterpret_cast<uint8_t*>(scratch.data()) : p;
    // The fold shrinks each frame to 4 bytes, so more is decoded to fill one half: with six
    // channels 49152 bytes become 4096 stereo frames, 16384 bytes.
    const int want = fold ? kOggHalf / 4 * channels * 2 : kOggHalf;
    int filled = 0;
    bool emptyPass = false;  // looped back to the start and read nothing since
    int errorsInARow = 0;
    while (filled < want) {
        int bitstream = 0;
        // ov_read may give fewer bytes than asked for, so the loop goes on until the half is full
        // or the stream stops giving.
        const long r = ov_read(&decoder, reinterpret_cast<char*>(target + filled), want - filled, &bitstream);
        if (r > 0) {
            filled += int(r);
            emptyPass = false;
            errorsInARow = 0;
        } else if (r < 0) {  // a damaged packet or page: skipped, unless nothing else comes
            errors.Add("ov_read error: %d\n", int(r));
            // Too many errors with no good read between them give up on the stream: what this step
            // had decoded is dropped and the count of 0 ends the channel.
            if (++errorsInARow >= kOggErrorsInARowLimit) {
                filled = 0;
                break;
            }
        } else if (loop && !emptyPass) {
            // A stream that decodes to nothing would loop for ever: one empty pass ends it.
            emptyPass = true;
            const int s = ov_raw_seek(&decoder, 0);
            if (s != 0) {
                errors.Add("ov_raw_seek error %d\n", s);
                break;
            }
        } else {
            break;
        }
    }
    if (fold) {
        // A frame is 2 bytes per channel, and the fold is done in the scratch itself before the
        // stereo result is copied to the half.
        const int64_t frames = filled / (2 * channels);
        Ogg_Downmix(scratch.data(), frames, channels);
        std::memcpy(p, scratch.data(), size_t(frames) * 4);
        filled = int(frames * 4);
    }
    return filled;
}

int SOggChannel::Fill(OggErrorText& errors, int32_t buffer, bool loop)
{
    const int filled = Decode(errors, loop);
    if (filled > 0)
        alBufferData(buffer, info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, halves[nextHalf], filled,
                     int32_t(info->rate));
    // Switched even when nothing was loaded. The two buffers come back in turn, so each refill
    // writes the half that was just played and not the one still sounding.
    nextHalf ^= 1;
    return filled;
}

void OggChannel_PostPlay(SOggChannel& c, AudioSound* sound, bool loop, int32_t mask, float start)
{
    // Assigned, not added, so a stop or seek the thread has not yet taken is replaced by this
    // play.
    c.pending = uint8_t(loop ? kOggPlay | kOggLoop : kOggPlay);
    c.seekSeconds = 0;
    if (start > 0) {
        c.seekSeconds = start;
        c.pending |= kOggSeek;
    }
    c.pendingSound = sound;
    c.playMask = mask;
    c.startPaused = false;
    // Set at once, before the thread has seen the command, or Audio_StreamTick would release the
    // voice as finished.
    c.active = true;
    c.processed = 0;
}

void Ogg_StopAndUnqueue(int32_t source, bool rampOut)
{
    if (rampOut)
        alSourceRampOut(source);
    // Stopping comes first because a stopped source counts its whole queue as processed, and just
    // processed buffers can be unqueued.
    alSourceStop(source);
    int32_t queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    for (int32_t i = 0; i < queued; ++i) {
        int32_t b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
    }
}

std::atomic<uint8_t>& Ogg_SuspendFlag()
{
    static std::atomic<uint8_t> flag{0};
    return flag;
}

// A sound already mapped returns at once, so its path is duplicated a single time. The path starts
// out empty so that the message below can print it even if the mapping wrote nothing.
void Ogg_MapSoundFile(AudioSound* s, bool report)
{
    if (!s->streamedFromFile || s->mappedPath || !s->fileName)
        return;
    char path[1024];
    path[0] = 0;
    const bool mapped = MapReadPath(path, s->fileName);
    if (mapped && BundleFileExists(s->fileName))
        s->mappedPath = String_Duplicate(path);
    else if (report)
        g_OutputConsole->Output("can't find file for %s at %s\n", s->fileName, path);
}
