// audio/al.h: the engine's software mixer as the sound system sees it: the part of the OpenAL 1.1
// interface the engine uses (same names and enum values), plus the mixer's own operations.
// Every al call takes the current context's recursive "ALC" mutex; failures set the context's
// error word, which alGetError reads and clears. alBufferData keeps the caller's pointer.
#pragma once
#include <atomic>
#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext;

enum : int32_t {
    AL_NONE = 0,
    AL_NO_ERROR = 0,
    AL_INVALID_NAME = 0xA001,
    AL_INVALID_ENUM = 0xA002,
    AL_INVALID_VALUE = 0xA003,
    AL_SOURCE_RELATIVE = 0x202,
    AL_CONE_INNER_ANGLE = 0x1001,
    AL_CONE_OUTER_ANGLE = 0x1002,
    AL_PITCH = 0x1003,
    AL_POSITION = 0x1004,
    AL_DIRECTION = 0x1005,
    AL_VELOCITY = 0x1006,
    AL_LOOPING = 0x1007,
    AL_BUFFER = 0x1009,
    AL_GAIN = 0x100A,
    AL_MIN_GAIN = 0x100D,
    AL_MAX_GAIN = 0x100E,
    AL_ORIENTATION = 0x100F,
    AL_SOURCE_STATE = 0x1010,
    AL_INITIAL = 0x1011,
    AL_PLAYING = 0x1012,
    AL_PAUSED = 0x1013,
    AL_STOPPED = 0x1014,
    AL_BUFFERS_QUEUED = 0x1015,
    AL_BUFFERS_PROCESSED = 0x1016,
    AL_REFERENCE_DISTANCE = 0x1020,
    AL_ROLLOFF_FACTOR = 0x1021,
    AL_CONE_OUTER_GAIN = 0x1022,
    AL_MAX_DISTANCE = 0x1023,
    AL_SEC_OFFSET = 0x1024,
    AL_SAMPLE_OFFSET = 0x1025,
    AL_BYTE_OFFSET = 0x1026,
    AL_SOURCE_TYPE = 0x1027,
    AL_UNDETERMINED = 0x1030,
    AL_FREQUENCY = 0x2001,
    AL_BITS = 0x2002,
    AL_CHANNELS = 0x2003,
    AL_SIZE = 0x2004,
    AL_DOPPLER_FACTOR = 0xC000,
    AL_DISTANCE_MODEL = 0xD000,
    AL_INVERSE_DISTANCE = 0xD001,
    AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
    AL_LINEAR_DISTANCE = 0xD003,
    AL_LINEAR_DISTANCE_CLAMPED = 0xD004,
    AL_EXPONENT_DISTANCE = 0xD005,
    AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,
    AL_NON_SPATIAL = 0xE000,
};

// Sample formats (buffers hold the mono and stereo ones; the others are device formats).
enum : int32_t {
    AL_FORMAT_MONO8 = 0x1100,
    AL_FORMAT_MONO16 = 0x1101,
    AL_FORMAT_STEREO8 = 0x1102,
    AL_FORMAT_STEREO16 = 0x1103,
    AL_FORMAT_QUAD8_LOKI = 0x10004,
    AL_FORMAT_QUAD16_LOKI = 0x10005,
    AL_FORMAT_MONO_FLOAT32 = 0x10010,
    AL_FORMAT_STEREO_FLOAT32 = 0x10011,
    AL_FORMAT_MONO_DOUBLE_EXT = 0x10012,
    AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013,
    AL_FORMAT_QUAD8 = 0x1204,
    AL_FORMAT_QUAD16 = 0x1205,
    AL_FORMAT_QUAD32 = 0x1206,
    AL_FORMAT_51CHN8 = 0x120A,
    AL_FORMAT_51CHN16 = 0x120B,
    AL_FORMAT_51CHN32 = 0x120C,
    AL_FORMAT_61CHN8 = 0x120D,
    AL_FORMAT_61CHN16 = 0x120E,
    AL_FORMAT_61CHN32 = 0x120F,
    AL_FORMAT_71CHN8 = 0x1210,
    AL_FORMAT_71CHN16 = 0x1211,
    AL_FORMAT_71CHN32 = 0x1212,
};

// Device-level enums.
enum : int32_t {
    ALC_CAPTURE_DEVICE_SPECIFIER = 0x310,
    ALC_CAPTURE_SAMPLES = 0x312,
    ALC_DEVICE_SPECIFIER = 0x1005,
};

// Channels of a format (0 for an unknown one).
int32_t ALC_FormatChannels(int32_t format);
// Bytes per sample of a format (0 for an unknown one).
int32_t ALC_FormatBytes(int32_t format);

// Context and errors.
ALCcontext* alcCreateContext(ALCdevice_struct* device);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context);
// Frees the context; waits for a mix that holds its mutex.
void alcDestroyContext(ALCcontext* context);
int32_t alGetError();
void alDistanceModel(int32_t model);

// Buffers.
void alGenBuffers(int32_t n, int32_t* ids);
void alDeleteBuffers(int32_t n, const int32_t* ids);
bool alIsBuffer(int32_t id);
void alBufferData(int32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
void alBufferMarkOwned(int32_t id);
void alBufferSetName(int32_t id, const char* name);
void alGetBufferi(int32_t id, int32_t param, int32_t* value);

// Sources.
void alGenSources(int32_t n, int32_t* ids);
void alDeleteSources(int32_t n, const int32_t* ids);
void alSourcef(int32_t id, int32_t param, float value);
void alSource3f(int32_t id, int32_t param, float x, float y, float z);
void alSourcei(int32_t id, int32_t param, int32_t value);
void alGetSourcef(int32_t id, int32_t param, float* value);
void alGetSourcei(int32_t id, int32_t param, int32_t* value);
void alSourcePlay(int32_t id);
void alSourcePlayv(int32_t n, const int32_t* ids);
void alSourcePause(int32_t id);
void alSourceStop(int32_t id);
// Ramps a playing source out: its next block, fading from the gains of its last mix to silence,
// is mixed in by the next mix whatever the source does meanwhile, so a stop or a restart that
// follows is heard without a click. A source not yet mixed since its start has nothing to fade.
void alSourceRampOut(int32_t id);
void alSourceQueueBuffers(int32_t id, int32_t n, const int32_t* buffers);
void alSourceUnqueueBuffers(int32_t id, int32_t n, int32_t* buffers);
void alSourceSetMask(int32_t id, int32_t mask);
void alSetPlayMask(int32_t mask);

// Listener.
void alListenerf(int32_t param, float value);
void alListener3f(int32_t param, float x, float y, float z);
void alListenerfv(int32_t param, const float* values);

// Mixer clocks (microseconds of Time_Now): the end of the last mix, and the audio clock of the
// current frame that alSourcePlay stamps on sources. The main thread, the streaming threads and
// the mixing thread all touch them, so they are atomic.
extern std::atomic<int64_t> ALu_LastMixTime;
extern std::atomic<int64_t> ALu_PlayStamp;
