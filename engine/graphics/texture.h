// graphics/texture.h: the texture manager. A Texture record is one GL texture and the data it
// is made from: an encoded blob (PNG, "RAW " or PVR, not owned), CPU pixels, or nothing (a render
// target with its framebuffer and depth buffer). GL objects are made lazily: a record made from
// data is uploaded the first time it is bound or prefetched and may be released again without
// losing its data. The manager also owns the eight texture stages (which record is bound on
// each, the active stage, the sampler values applied from the render state) and the 16 x 16
// white texture that stands in where a stage has no texture.
#pragma once
#include <cstddef>
#include <cstdint>

// Record flags.
inline constexpr uint32_t kTexKeepFullSize = 0x02;  // never scaled down (also: make a render target)
inline constexpr uint32_t kTexNonPow2 = 0x04;       // a side is not a power of two
inline constexpr uint32_t kTexWantsMips = 0x10;     // the data asks for mipmaps
inline constexpr uint32_t kTexHasMips = 0x20;       // the current GL texture has a mip chain
inline constexpr uint32_t kTexFromPixels = 0x40;    // uploaded from retained pixel data
// Formats: 6 RGBA 8-bit, 11 RGBA 4-4-4-4 ("RAW " format 1), 12 and 13 the special surfaces.
inline constexpr int32_t kTexFormatRGBA = 6, kTexFormat4444 = 11;

struct Texture {
    int32_t format = kTexFormatRGBA;
    int32_t width = 0, height = 0;        // GL texture size in texels
    int32_t mipCount = 0;
    uint32_t flags = 0;
    int32_t glTexture = -1;
    int32_t framebuffer = -1;
    int32_t depthBuffer = -1;
    int32_t stencilBuffer = -1;
    uint8_t* ownedBuffer = nullptr;
    uint8_t* pixels = nullptr;            // RGBA rows of width texels (the owned buffer)
    const uint8_t* blob = nullptr;        // encoded data, not owned
    int32_t blobSize = 0;
    uint32_t pageExtra = 0;               // a texture page's extra word (version-2 data)
    bool opaque = false;                  // every texel's alpha 255 (known from a whole upload)
    Texture* next = nullptr;              // list of all records, newest first
};

// What the creating operations report.
struct TextureInfo {
    int32_t width = 0, height = 0, bits = 32, format = kTexFormatRGBA;
};

// Set while the device releases every GL object: render targets lose theirs too.
extern bool g_TextureDeviceRelease;
// The sampler values of each stage as last applied (numbers 0..8 of the render state).
extern int32_t g_TextureSamplers[8][9];
// Texture switches (every real stage bind); the performance overlay reads and resets it.
extern int32_t g_TextureSwitches;

// A record of width x height (each side rounded up to a power of two unless the device takes
// any size, at most the maximum size); a zero side gives an empty record. Flag kTexKeepFullSize
// makes a render target at once (GL texture and framebuffer); otherwise a CPU buffer waits for
// the first bind.
Texture* Texture_Create(int32_t width, int32_t height, int32_t mipCount, uint32_t flags, int32_t format);
// A record over an encoded blob (PNG, "RAW ", PVR); size and format from its header; no GL work.
Texture* Texture_CreateFromData(const uint8_t* blob, int32_t size, TextureInfo* info, int32_t format, bool scalable);
// A record holding a copy of RGBA pixels, uploaded at once.
Texture* Texture_CreateFromPixels(const uint8_t* pixels, int32_t width, int32_t height, TextureInfo* info);
// A record over RGBA pixels that stay the caller's (never copied, written or freed by it: they
// must outlive the record), uploaded at once; where the device needs other sides, a copy as
// Texture_CreateFromPixels makes.
Texture* Texture_CreateOverPixels(uint8_t* pixels, int32_t width, int32_t height);
// Copies pixels into an existing record and uploads them when it has no GL texture yet.
bool Texture_SetPixels(Texture* texture, int32_t width, int32_t height, const uint8_t* pixels);
// Deletes the GL objects, the owned buffer and the record (the batch forgets it first).
void Texture_Free(Texture* texture);
// The white texture: made, freed, made again (device start, release, shader rebuild).
void Texture_CreateWhite();
void Texture_FreeWhite();
void Texture_RecreateWhite();
Texture* Texture_White();

// Uploads when the record has no GL texture or the mip mode (0 off, 1 on, 2 when the data asks,
// -1 as it stands) no longer matches its chain.
void Texture_EnsureUploaded(Texture* texture, bool rebindDefault, int32_t mipMode);
// Uploads with stage 0's mip mode.
void Texture_Prefetch(Texture* texture);
// Deletes the GL objects (render targets keep theirs unless the device releases everything).
void Texture_ReleaseGL(Texture* texture);
// The record's pixels: its CPU pixels, or a decoded PNG blob (mustFree set: end with
// FreePNGImage), or a "RAW " blob's 32-bit texels; null otherwise.
const uint8_t* Texture_GetPixels(Texture* texture, bool* mustFree);
// Re-uploads a rectangle of the CPU pixels; false without a record or pixels.
bool Texture_UpdateRegion(Texture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// The device's largest texture side (2048 before the device is probed).
int32_t Texture_GetMaxSize();
// The largest side a texture made from numbers may ask for: the device's once it is probed,
// else the largest image side the decoders make (nothing reaches GL without a device).
int32_t Texture_LargestSide();
// Hooks kept for the builtins; no effect.
void Texture_Preload(Texture* texture);
void Texture_SetPriority(Texture* texture);
void Texture_SetBlending(bool on);
// The first record of the list of all records.
Texture* Texture_First();

// Binds a record (null: the white texture) on stage 0..7; a colour target of the current render
// target is refused with a message.
void Texture_SetStage(int stage, Texture* texture);
// The record bound on a stage (null: none or the white texture).
Texture* Texture_GetStage(int stage);
// True when the white texture is what the stage holds (every read of it gives 1, 1, 1, 1).
bool Texture_StageHoldsWhite(int stage);
// Makes a stage active and applies its sampler values to what is bound there.
void Texture_ActivateStage(int stage);
// The active stage's sampler values applied to its GL texture.
void Texture_ApplySampler();
// Stage 0 back to the white texture (start of every frame).
void Texture_BindDefault();
// GL's texture bindings changed behind the module: no unit's bound name is known (the stages
// keep their textures and bind them again at their next use).
void Texture_ForgetBindings();
// Forgets every binding and GL name of the stages (the context changed).
void Texture_ResetStages();
// The device goes away: every record's GL objects are released (render targets included) and
// the white texture freed.
void Texture_ReleaseAllGL();
// A new context: every record's GL names are dropped without GL calls.
void Texture_ForgetAllGL();
// Built-in resource n (core/builtin_resources.h) as a texture record over its blob; null when
// there is no such resource.
Texture* Resources_LoadImage(int32_t n);
