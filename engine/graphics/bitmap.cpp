// graphics/bitmap.cpp: TBitmap and BitmapLoader.
#include "graphics/bitmap.h"

#include "core/mem.h"
#include "core/stream.h"

#include <cstring>

namespace {
// Keeps each image as one MemAlloc'd block, header and rows together, that its bitmap owns and
// frees. A block arrives in one of three ways: made at the first lock from the size and format set
// before, copied from another bitmap, or handed over ready-made, when the size is read back from
// its header. Stream loading and loader frames both end in that hand-over, so they share its
// 32-bit layout. The stride follows from width and format and is recomputed whenever either is
// set.
constexpr int32_t kHeader = 52;

// Little-endian words of a header.
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
int32_t Get32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
}  // namespace

// The header of a 32-bit block.
void Bitmap_WriteHeader(uint8_t* b, int32_t w, int32_t h)
{
    // Word 8 is the offset of the pixels from the start of the block. Bytes 0 to 7 and 32 to 51
    // are not written, so a caller that wants them zero must pass zeroed memory.
    Put32(b + 8, kHeader);
    Put32(b + 12, 40);
    Put32(b + 16, uint32_t(w));
    Put32(b + 20, uint32_t(h));
    b[24] = 1;
    b[25] = 0;
    b[26] = 32;
    b[27] = 0;
    Put32(b + 28, 0);
}

// Frees the block.
TBitmap::~TBitmap() { MemFree(block_); }

// An empty bitmap.
TBitmap* TBitmap::Create() { return new TBitmap(); }

// Reads a bitmap block from a stream: u32 size, then the block (the layout this class writes).
bool TBitmap::LoadFromStream(CStream* stream)
{
    FreeData();
    if (!stream)
        return false;
    const int32_t size = stream->ReadInteger();
    // At least a whole header must be there, because the words at 8, 16 and 20 are read before
    // anything else is checked.
    if (size < kHeader || size > stream->GetSize() - stream->GetPosition())
        return false;
    auto* b = static_cast<uint8_t*>(MemAlloc(size_t(size), __FILE__, __LINE__, false));
    stream->ReadBytes(b, size);
    const int32_t w = Get32(b + 16), h = Get32(b + 20), offset = Get32(b + 8);
    // The rows must fit between the stated offset and the end of the block, since later row access
    // relies on the header's numbers.
    if (w < 0 || h < 0 || offset < kHeader || int64_t(offset) + int64_t(w) * h * 4 > size) {
        MemFree(b);
        return false;
    }
    SetData(b, size);
    return true;
}

// Recomputes the stride.
void TBitmap::Restride()
{
    switch (pixelFormat_) {
    case 1: stride_ = width_ / 8; break;
    case 2: stride_ = width_ / 2; break;
    case 3: stride_ = width_; break;
    case 4: case 5: stride_ = width_ * 2; break;
    // Rows are not padded to four bytes: a width of 5 gives 15, not 16.
    case 6: stride_ = width_ * 3; break;
    default: stride_ = width_ * 4; break;
    }
}

void TBitmap::SetWidth(int32_t w)
{
    width_ = w;
    Restride();
}
void TBitmap::SetHeight(int32_t h)
{
    height_ = h;
    Restride();
}
void TBitmap::SetPixelFormat(int32_t f)
{
    pixelFormat_ = f;
    Restride();
}

// Row access, the block made at the first lock.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowAddress, int32_t* stride)
{
    // The block is sized once, from the stride and height of this moment, so format, width and
    // height must be set before the first lock.
    if (!block_) {
        const int64_t rows = int64_t(height_ > 0 ? height_ : 0) * (stride_ > 0 ? stride_ : 0);
        blockSize_ = int32_t(kHeader + rows);
        block_ = static_cast<uint8_t*>(MemAlloc(size_t(blockSize_), __FILE__, __LINE__, true));
        // Only the pixel offset goes into this header; the size stays in the members.
        Put32(block_ + 8, kHeader);
        pixels_ = block_ + kHeader;
    }
    if (stride)
        *stride = stride_;
    // The row is not checked here and must lie within the height.
    if (rowAddress)
        *rowAddress = pixels_ + int64_t(row) * stride_;
    return pixels_;
}

// A copy of another bitmap.
void TBitmap::Assign(const IBitmap* other)
{
    // The old block goes first, so other must be a different bitmap. Null or another IBitmap class
    // leaves this one without a block, its size and format unchanged.
    FreeData();
    const auto* o = dynamic_cast<const TBitmap*>(other);
    if (!o)
        return;
    width_ = o->width_;
    height_ = o->height_;
    pixelFormat_ = o->pixelFormat_;
    stride_ = o->stride_;
    if (o->block_) {
        blockSize_ = o->blockSize_;
        block_ = static_cast<uint8_t*>(MemAlloc(size_t(blockSize_), __FILE__, __LINE__, false));
        std::memcpy(block_, o->block_, size_t(blockSize_));
        // The pixel pointer is rebuilt as the same offset into the new block; copying it would
        // point into the other bitmap's memory.
        pixels_ = block_ + (o->pixels_ - o->block_);
    }
}

// Drops the block.
void TBitmap::FreeData()
{
    MemFree(block_);
    block_ = nullptr;
    pixels_ = nullptr;
    blockSize_ = 0;
}

// Takes a 32-bit block.
void TBitmap::SetData(uint8_t* b, int32_t size)
{
    // The previous block is freed before b is taken over, so b must not be the block already held.
    FreeData();
    block_ = b;
    blockSize_ = size;
    pixels_ = b + Get32(b + 8);
    width_ = Get32(b + 16);
    height_ = Get32(b + 20);
    pixelFormat_ = 7;
    stride_ = width_ * 4;
}

// Wraps pixels.
BitmapLoader::BitmapLoader(const uint8_t* pixels, int32_t w, int32_t h)
{
    const size_t n = size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 4;
    block_ = static_cast<uint8_t*>(MemAlloc(kHeader + n, __FILE__, __LINE__, true));
    Bitmap_WriteHeader(block_, w, h);
    if (pixels && n)
        std::memcpy(block_ + kHeader, pixels, n);
}

BitmapLoader::~BitmapLoader() { MemFree(block_); }

// A copy of the frame.
TBitmap* BitmapLoader::GetFrame(int32_t i) const
{
    if (i >= frameCount_)
        return nullptr;
    const int32_t w = Get32(block_ + 16), h = Get32(block_ + 20);
    const size_t size = kHeader + size_t(w) * size_t(h) * 4;
    // Each frame gets its own block, which SetData takes over, so it outlives the loader.
    auto* copy = static_cast<uint8_t*>(MemAlloc(size, __FILE__, __LINE__, false));
    std::memcpy(copy, block_, size);
    TBitmap* b = TBitmap::Create();
    b->SetData(copy, int32_t(size));
    return b;
}

// A 32-bit bitmap of packed rows.
TBitmap* TBitmap_FromPixels(const uint8_t* pixels, int32_t w, int32_t h)
{
    TBitmap* b = TBitmap::Create();
    // Format and size come before Lock, which allocates from them.
    b->SetPixelFormat(7);
    b->SetWidth(w);
    b->SetHeight(h);
    uint8_t* row0 = nullptr;
    int32_t stride = 0;
    b->Lock(0, &row0, &stride);
    if (pixels && row0)
        for (int32_t r = 0; r < h; r++)
            std::memcpy(row0 + int64_t(r) * stride, pixels + size_t(r) * size_t(w) * 4, size_t(w) * 4);
    b->Unlock();
    return b;
}
