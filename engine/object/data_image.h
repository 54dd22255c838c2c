// object/data_image.h: bounds-checked little-endian reads from the game-data image (the whole
// data file in memory, offsets absolute, 0 meaning none). The image is untrusted input: every
// read checks its offset against the image and records the first failure.
#pragma once
#include <cstddef>
#include <cstdint>

struct DataImage {
    const uint8_t* base = nullptr;
    size_t size = 0;
    const char* failure = nullptr;  // first bounds failure, a static text
};

// True when [offset, offset + length) lies inside the image.
bool DataImage_Has(const DataImage* image, size_t offset, size_t length);
// u32 at offset; 0 and a recorded failure when out of bounds.
uint32_t DataImage_U32(DataImage* image, size_t offset);
// i32 at offset.
int32_t DataImage_I32(DataImage* image, size_t offset);
// f32 at offset.
float DataImage_F32(DataImage* image, size_t offset);
// Zero-terminated text at offset, or null for offset 0; a text that runs past the image's end
// fails (null and a recorded failure).
const char* DataImage_Text(DataImage* image, size_t offset);
// Records a failure text (the first one is kept).
void DataImage_Fail(DataImage* image, const char* why);
