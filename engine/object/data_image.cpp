// object/data_image.cpp: bounds-checked reads from the game-data image.
#include "object/data_image.h"

#include <cstring>

// Range check.
bool DataImage_Has(const DataImage* image, size_t offset, size_t length)
{
    // Testing offset first keeps size - offset from wrapping, and no offset + length sum can
    // overflow: size 10, offset 8, length 4 gives 4 <= 2, false.
    return image->base && offset <= image->size && length <= image->size - offset;
}

// Keeps the first failure.
void DataImage_Fail(DataImage* image, const char* why)
{
    if (!image->failure)
        image->failure = why;
}

// Little-endian u32.
uint32_t DataImage_U32(DataImage* image, size_t offset)
{
    if (!DataImage_Has(image, offset, 4)) {
        DataImage_Fail(image, "offset beyond the end of the data");
        return 0;
    }
    const uint8_t* p = image->base + offset;
    // Built byte by byte, so any alignment and host byte order work: bytes 1, 2, 0, 0 give 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Little-endian i32.
int32_t DataImage_I32(DataImage* image, size_t offset) { return int32_t(DataImage_U32(image, offset)); }

// Little-endian f32.
float DataImage_F32(DataImage* image, size_t offset)
{
    const uint32_t bits = DataImage_U32(image, offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A text inside the image.
const char* DataImage_Text(DataImage* image, size_t offset)
{
    if (offset == 0)
        return nullptr;
    // The one-byte check must come first: it rules out a null base and a wrapped search length for
    // memchr.
    if (!DataImage_Has(image, offset, 1) ||
        !std::memchr(image->base + offset, 0, image->size - offset)) {
        DataImage_Fail(image, "text beyond the end of the data");
        return nullptr;
    }
    // Points into the image without copying, so the text lasts only as long as the image's memory.
    return reinterpret_cast<const char*>(image->base + offset);
}
