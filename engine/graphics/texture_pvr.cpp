// graphics/texture_pvr.cpp: PVR texture pages: the legacy header and the level-0 upload.
#include "graphics/texture_pvr.h"

#include "graphics/graphics_device.h"
#include "graphics/image_pvrtc.h"

#include "core/mem.h"
#include "platform/gl_functions.h"

#include <cstring>

namespace {
// Reads the legacy PVR header, checks it against the blob's real size, then decodes the PVRTC data
// in software and uploads it as RGBA. Texture_UploadPVR relies on PVR_ReadHeader for this, which
// in turn asks PVR_IsPVR first. Words are assembled byte by byte as little-endian.
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
constexpr uint32_t kMaxSide = 8192;
}  // namespace

// The tag at offset 44.
bool PVR_IsPVR(const uint8_t* blob, size_t size)
{
    return blob && size >= kPVRHeaderSize && std::memcmp(blob + 44, "PVR!", 4) == 0;
}

// Header fields, checked against the blob.
bool PVR_ReadHeader(const uint8_t* blob, size_t size, PVRHeader* out)
{
    if (!PVR_IsPVR(blob, size))
        return false;
    PVRHeader h;
    h.headerSize = Word(blob);
    const uint32_t height = Word(blob + 4), width = Word(blob + 8);
    h.twoBit = Word(blob + 24) == 2;
    // Refusing a header size beyond the blob keeps the subtraction below from wrapping round.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || h.headerSize > size)
        return false;
    h.width = int32_t(width);
    h.height = int32_t(height);
    if (PVRTC_DataSize(h.width, h.height, h.twoBit) > size - h.headerSize)
        return false;
    *out = h;
    return true;
}

// Decode, upload, free.
bool Texture_UploadPVR(int32_t width, int32_t height, const uint8_t* blob, size_t size)
{
    PVRHeader h;
    // The caller's size must equal the header's, since it sizes both buffer and upload.
    if (!PVR_ReadHeader(blob, size, &h) || width != h.width || height != h.height || !g_GRDevice.ready)
        return false;
    auto* rgba = static_cast<uint8_t*>(MemAlloc(size_t(width) * size_t(height) * 4, __FILE__, __LINE__, false));
    DecodePVRTC(blob + h.headerSize, h.twoBit, width, height, rgba);
    g_GRDevice.gl->TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), width, height, gl::kRgba, gl::kUnsignedByte, rgba);
    // GL has copied the pixels when TexImage2D returns.
    MemFree(rgba);
    return true;
}
