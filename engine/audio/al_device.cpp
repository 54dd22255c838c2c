// audio/al_device.cpp: the mixer's output, null and capture devices, the device-level calls and
// the speaker layout with its panning table.
#include "audio/al_device.h"

#include "platform/audio_device.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/ring_buffer.h"
#include "core/thread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const AudioDeviceApi kPlatformApi = {
    Platform_AudioOpenOutput, Platform_AudioPauseOutput, Platform_AudioCloseOutput,
    Platform_AudioOpenCapture, Platform_AudioPauseCapture, Platform_AudioCloseCapture,
};
const AudioDeviceApi* s_api = &kPlatformApi;
std::string s_layout;  // the "layout" configuration word
ALCdevice_capture* s_captureDevice = nullptr;

// The most real time the null device catches up with; a longer gap (a clock jump) is skipped.
constexpr int64_t kNullBacklogMicros = 10 * 1000000;

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Pseudo-angle of a panning-table row: 0 ahead, 128 right, 256 behind, 384 left.
float RowAngle(int r)
{
    if (r <= 127)
        return std::atan(float(r) / float(128 - r));
    if (r <= 255)
        return std::atan(float(r - 128) / float(256 - r)) + kHalfPi;
    if (r <= 383)
        return std::atan(float(r - 256) / float(384 - r)) - kPi;
    return std::atan(float(r - 384) / float(512 - r)) - kHalfPi;
}

// The channel of a speaker name of the layout word, or -1.
int SpeakerChannel(const std::string& name)
{
    static const struct { const char* shortName; const char* longName; int channel; } kNames[] = {
        {"fl", "front-left", 0}, {"fr", "front-right", 1}, {"fc", "front-center", 2}, {"bl", "back-left", 4},
        {"br", "back-right", 5}, {"bc", "back-center", 6}, {"sl", "side-left", 7},   {"sr", "side-right", 8},
    };
    for (const auto& n : kNames)
        if (name == n.shortName || name == n.longName)
            return n.channel;
    return -1;
}

// Applies the layout word to the speaker angles, then sorts the speakers by angle.
void ApplyLayout(ALCdevice_struct* d, float* angles)
{
    std::string text = s_layout.substr(0, 255);
    if (text.empty())
        return;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        item.erase(0, item.find_first_not_of(' '));
        size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        name.erase(name.find_last_not_of(' ') + 1);
        int channel = SpeakerChannel(name);
        if (channel < 0 || eq == std::string::npos) {
            g_OutputConsole->Output("Unknown speaker for %s: \"%s\"\n", "layout", item.c_str());
            continue;
        }
        long degrees = std::strtol(item.c_str() + eq + 1, nullptr, 10);
        if (degrees < -180 || degrees > 180) {
            g_OutputConsole->Output("Invalid angle for speaker \"%s\": %ld\n", name.c_str(), degrees);
            continue;
        }
        for (int i = 0; i < d->speakerCount; ++i)
            if (d->speakerMap[i] == channel)
                angles[i] = float(degrees) * 0.017453292f;
    }
    for (int i = 1; i < d->speakerCount; ++i)  // insertion sort: channels move with their angles
        for (int j = i; j > 0 && angles[j] < angles[j - 1]; --j) {
            std::swap(angles[j], angles[j - 1]);
            std::swap(d->speakerMap[j], d->speakerMap[j - 1]);
        }
}
}  // namespace

void AL_SetDeviceApi(const AudioDeviceApi* api) { s_api = api ? api : &kPlatformApi; }

const AudioDeviceApi* AL_GetDeviceApi() { return s_api; }

void ALC_SetLayoutConfig(const char* layout) { s_layout = layout ? layout : ""; }

// Speaker set from the device format, the layout word, then the 512-row panning table.
void ALC_ReadConfig(ALCdevice_struct* d)
{
    float angles[kMixChannels] = {};
    if (ALC_FormatChannels(d->format) == 1) {
        d->speakerCount = 1;
        d->speakerMap[0] = 2;
    } else {
        d->speakerCount = 2;
        d->speakerMap[0] = 0;
        d->speakerMap[1] = 1;
        angles[0] = -kHalfPi;
        angles[1] = kHalfPi;
    }
    ApplyLayout(d, angles);
    const int n = d->speakerCount;
    for (int r = 0; r < 512; ++r) {
        float* row = d->panning[r];
        std::fill(row, row + kMixChannels, 0.0f);
        if (n == 1) {
            row[d->speakerMap[0]] = 1.0f;
            continue;
        }
        const float theta = RowAngle(r);
        bool placed = false;
        for (int j = 0; j + 1 < n && !placed; ++j)
            if (angles[j] <= theta && theta < angles[j + 1]) {
                float t = (theta - angles[j]) * kHalfPi / (angles[j + 1] - angles[j]);
                row[d->speakerMap[j]] = std::cos(t);
                row[d->speakerMap[j + 1]] = std::sin(t);
                placed = true;
            }
        if (!placed) {
            float th = theta < angles[0] ? theta + kTwoPi : theta;
            float t = (th - angles[n - 1]) * kHalfPi / (angles[0] + kTwoPi - angles[n - 1]);
            row[d->speakerMap[n - 1]] = std::cos(t);
            row[d->speakerMap[0]] = std::sin(t);
        }
    }
}

// ---- platform output ----

bool ALCdevice_output::OpenPlayback(const char*)
{
    char why[256] = "";
    handle = s_api->openOutput(Render, this, &hardwareRate, &hardwareChannels, why, sizeof why);
    if (!handle) {
        g_OutputConsole->Output("Error: unable to open the audio output device: %s\n", why);
        return false;
    }
    return true;
}

void ALCdevice_output::ClosePlayback()
{
    if (handle)
        s_api->closeOutput(handle);
    handle = 0;
}

// The device takes the hardware rate and the float format of its channel count.
bool ALCdevice_output::ResetPlayback()
{
    if (!handle)
        return false;
    frequency = hardwareRate;
    switch (hardwareChannels) {
    case 1: format = AL_FORMAT_MONO_FLOAT32; break;
    case 2: format = AL_FORMAT_STEREO_FLOAT32; break;
    case 4: format = AL_FORMAT_QUAD32; break;
    case 6: format = AL_FORMAT_51CHN32; break;
    case 7: format = AL_FORMAT_61CHN32; break;
    case 8: format = AL_FORMAT_71CHN32; break;
    default:
        g_OutputConsole->Output("Warning: unhandled channel count %d, using Stereo\n", hardwareChannels);
        format = AL_FORMAT_STEREO_FLOAT32;
        break;
    }
    return true;
}

bool ALCdevice_output::StartPlayback()
{
    if (!handle)
        return false;
    s_api->pauseOutput(handle, false);
    return true;
}

void ALCdevice_output::StopPlayback()
{
    if (handle)
        s_api->pauseOutput(handle, true);
}

void ALCdevice_output::Suspend() { ClosePlayback(); }

void ALCdevice_output::Resume()
{
    if (OpenPlayback("null")) {
        ALC_ReadConfig(this);
        if (ResetPlayback())
            StartPlayback();
    }
}

// Mixes a block for the platform. With a channel count the format does not cover (the warning
// case), the mix is made in stereo and spread over the platform's frames.
void ALCdevice_output::Render(void* user, float* out, int frames)
{
    auto* d = static_cast<ALCdevice_output*>(user);
    const int deviceChannels = ALC_FormatChannels(d->format);
    if (deviceChannels == d->hardwareChannels || d->hardwareChannels < 1) {
        mix_sources(d, out, frames);
    } else {
        // Mix into the front of the block, then spread frames from the back so nothing is overwritten.
        mix_sources(d, out, frames);
        const int hw = d->hardwareChannels;
        for (int f = frames - 1; f >= 0; --f) {
            float frame[kMixChannels] = {};
            for (int c = 0; c < deviceChannels && c < hw; ++c)
                frame[c] = out[f * deviceChannels + c];
            for (int c = 0; c < hw; ++c)
                out[f * hw + c] = c < kMixChannels ? frame[c] : 0.0f;
        }
    }
    ALu_PostMix(d, frames);
}

// ---- null device ----

ALCdevice_null::ALCdevice_null() : thread(Thread_Create()) {}

ALCdevice_null::~ALCdevice_null()
{
    Thread_RequestStop(thread);
    Thread_Join(thread);
    Thread_Destroy(thread);
    MemFree(mixBuffer);
}

// Starts the mixing loop, its time counted from now (not from whenever the thread gets to run).
bool ALCdevice_null::StartPlayback()
{
    startTime = Time_Now();
    return Thread_Start(thread, ThreadMain, this);
}

void ALCdevice_null::StopPlayback() { Thread_RequestStop(thread); }

// Mixes whole blocks as real time passes, catching up with several blocks when behind.
int ALCdevice_null::ThreadMain(Thread* t)
{
    auto* d = static_cast<ALCdevice_null*>(t->userData);
    const size_t bytes = size_t(ALC_FormatBytes(d->format)) * ALC_FormatChannels(d->format) * d->updateLength;
    MemFree(d->mixBuffer);
    d->mixBuffer = MemAlloc(bytes, __FILE__, __LINE__, true);
    int64_t start = d->startTime;
    while (!Thread_StopRequested(t)) {
        int64_t elapsed = Time_Now() - start;
        if (elapsed < 0 || elapsed > kNullBacklogMicros) {  // the clock jumped: drop the backlog
            start = Time_Now();
            elapsed = 0;
        }
        int64_t available = elapsed * d->frequency / 1000000;
        if (available < d->updateLength) {
            Thread_SleepMs(1);
            continue;
        }
        while (available >= d->updateLength && !Thread_StopRequested(t)) {
            mix_sources(d, d->mixBuffer, d->updateLength);
            ALu_PostMix(d, d->updateLength);
            available -= d->updateLength;
            start += int64_t(d->updateLength) * 1000000 / d->frequency;
        }
    }
    return 0;
}

// ---- capture device ----

ALCdevice_capture::~ALCdevice_capture() { CloseCapture(); }

// Opens the platform's capture device; the ring holds 32 seconds at the hardware rate.
bool ALCdevice_capture::OpenCapture(int32_t requested, int32_t frames)
{
    char why[256] = "";
    int rate = 0;
    handle = s_api->openCapture(Captured, this, &rate, why, sizeof why);
    if (!handle || rate <= 0 || requested <= 0) {
        g_OutputConsole->Output("Error : openRecording : %s\n", why[0] ? why : "no capture device");
        CloseCapture();
        return false;
    }
    hardwareRate = rate;
    bufferFrames = frames;
    ratio = float(rate) / float(requested);
    frequency = requested;
    scratch = static_cast<uint8_t*>(MemAlloc(size_t(rate) * 2, __FILE__, __LINE__, true));
    ring = new RingBuffer(size_t(rate) * 2 * 32);
    return true;
}

// Closes the platform device first (no capture call runs afterwards), then frees the buffers.
void ALCdevice_capture::CloseCapture()
{
    if (recording)
        StopCapture();
    if (handle)
        s_api->closeCapture(handle);
    handle = 0;
    delete ring;
    ring = nullptr;
    MemFree(scratch);
    scratch = nullptr;
}

// Reopens at 16000 Hz with a fresh ring and starts.
void ALCdevice_capture::StartCapture()
{
    CloseCapture();
    if (!OpenCapture(16000, 32000))
        return;
    recording = true;
    s_api->pauseCapture(handle, false);
}

void ALCdevice_capture::StopCapture()
{
    recording = false;
    if (handle)
        s_api->pauseCapture(handle, true);
}

void ALCdevice_capture::Captured(void* user, const int16_t* frames, int count)
{
    auto* d = static_cast<ALCdevice_capture*>(user);
    if (d->recording && d->ring && count > 0)
        d->ring->Write(frames, size_t(count) * 2);
}

// count frames at the requested rate, each the running average of the hardware frames it spans.
void ALCdevice_capture::CaptureSamples(void* buffer, int32_t count)
{
    if (!ring || !scratch || !buffer || count <= 0)
        return;
    const size_t capacity = size_t(hardwareRate) * 2;
    size_t bytes = size_t(2.0 * double(count) * double(ratio)) & ~size_t(1);
    if (bytes > capacity)
        bytes = capacity;
    ring->Read(scratch, bytes);
    const int16_t* frames = reinterpret_cast<const int16_t*>(scratch);
    const size_t lastFrame = capacity / 2 - 1;
    auto* out = static_cast<int16_t*>(buffer);
    const uint64_t step = uint64_t(ratio * 16384.0f);
    uint64_t acc = 0;
    size_t p = 0;
    for (int32_t i = 0; i < count; ++i) {
        size_t end = std::min<uint64_t>(acc / 16384, lastFrame);
        if (p >= end) {
            out[i] = frames[std::min(p, lastFrame)];
        } else {
            int32_t v = frames[p];
            for (size_t s = p + 1; s < end; ++s)
                v = (v + frames[s]) >> 1;
            out[i] = int16_t(v);
            p = end;
        }
        acc += step;
    }
}

int32_t ALCdevice_capture::AvailableSamples()
{
    if (!ring)
        return 0;
    return int32_t(double(ring->Available()) / (2.0 * double(ratio)));
}

// ---- device-level calls ----

ALCdevice_struct* alcOpenDevice(const char*)
{
    auto* d = new ALCdevice_output;
    if (d->OpenPlayback("null")) {
        ALC_ReadConfig(d);
        if (d->ResetPlayback() && d->StartPlayback())
            return d;
    }
    d->StopPlayback();
    d->ClosePlayback();
    delete d;
    g_OutputConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    auto* n = new ALCdevice_null;
    n->OpenPlayback("null");
    ALC_ReadConfig(n);
    n->ResetPlayback();
    n->StartPlayback();
    return n;
}

bool alcCloseDevice(ALCdevice_struct* device)
{
    if (!device)
        return false;
    device->StopPlayback();
    device->ClosePlayback();
    delete device;
    return true;
}

int32_t alcGetError(ALCdevice_struct* device) { return device ? device->error : 0; }

const char* alcGetString(ALCdevice_struct* device, int32_t param)
{
    if (param == ALC_DEVICE_SPECIFIER)
        return device ? "QXOpenAL Device" : nullptr;
    if (param == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (!device)
            return "default\0";  // a device list: each name ends in a zero, the list in an empty name
        g_OutputConsole->Output("QXOpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    g_OutputConsole->Output("QXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
    return nullptr;
}

void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out)
{
    if (param != ALC_CAPTURE_SAMPLES) {
        g_OutputConsole->Output("QXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
        return;
    }
    if (device && size > 0 && out)
        *out = device->AvailableSamples();
}

ALCdevice_struct* alcCaptureOpenDevice(const char*, int32_t, int32_t, int32_t)
{
    if (!s_captureDevice)
        s_captureDevice = new ALCdevice_capture;
    return s_captureDevice;
}

bool alcCaptureCloseDevice(ALCdevice_struct* device)
{
    if (device) {
        device->StopCapture();
        device->CloseCapture();
    }
    return true;
}

void alcCaptureStart(ALCdevice_struct* device)
{
    if (device)
        device->StartCapture();
}

void alcCaptureStop(ALCdevice_struct* device)
{
    if (device)
        device->StopCapture();
}

void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t count)
{
    if (device)
        device->CaptureSamples(buffer, count);
}
