// graphics/bitmap.h: images in memory as bitmap blocks (a BMP file image without its "BM"
// signature: a 52-byte header, then the rows, top row first, unpadded), behind the IBitmap
// interface with its one implementation TBitmap, and BitmapLoader, which wraps decoded 32-bit
// pixels and hands out TBitmap copies. Decoders, read-back and CBitmap32 exchange pixels so.
#pragma once
#include <cstdint>

class CStream;

// Pixel formats: 1 (1 bit), 2 (4 bits), 3 (8 bits), 4 and 5 (16 bits), 6 (24 bits), 7 (32 bits;
// any other number counts as 32-bit for the stride).
class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual bool LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetPixelFormat(int32_t format) = 0;
    virtual int32_t GetPixelFormat() const = 0;
    // Row access: the block is made (zeroed) at the first lock; row address and stride out.
    virtual uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* stride) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreeData() = 0;
    virtual void* GetPendingSource() const = 0;
    // Takes a 32-bit bitmap block (MemAlloc'd) of size bytes.
    virtual void SetData(uint8_t* block, int32_t size) = 0;
};

class TBitmap final : public IBitmap {
public:
    ~TBitmap() override;
    // A new empty bitmap: format 7, size 0, no block.
    static TBitmap* Create();
    bool LoadFromStream(CStream* stream) override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return width_; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return height_; }
    void SetPixelFormat(int32_t format) override;
    int32_t GetPixelFormat() const override { return pixelFormat_; }
    uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* stride) override;
    void Unlock() override {}
    void Assign(const IBitmap* other) override;
    void FreeData() override;
    void* GetPendingSource() const override { return nullptr; }
    void SetData(uint8_t* block, int32_t size) override;
    int32_t Stride() const { return stride_; }
    int32_t BlockSize() const { return blockSize_; }
    const uint8_t* Block() const { return block_; }

private:
    void Restride();
    uint8_t* block_ = nullptr;
    uint8_t* pixels_ = nullptr;
    int32_t blockSize_ = 0;
    int32_t pixelFormat_ = 7;
    int32_t width_ = 0, height_ = 0;
    int32_t stride_ = 0;
};

// Decoded images as bitmap sources.
class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsMultiFrame() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    // A new TBitmap of frame i (the caller owns it), or null.
    virtual TBitmap* GetFrame(int32_t i) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
public:
    // Wraps width x height 32-bit pixels (rows top first).
    BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
    ~BitmapLoader() override;
    bool IsMultiFrame() const override { return false; }
    int32_t GetFrameCount() const override { return frameCount_; }
    TBitmap* GetFrame(int32_t i) const override;

private:
    uint8_t* block_ = nullptr;
    int32_t frameCount_ = 1;
};

// A new 32-bit TBitmap holding width x height packed RGBA pixels (zero when pixels is null).
TBitmap* TBitmap_FromPixels(const uint8_t* pixels, int32_t width, int32_t height);
// The 52-byte header of a 32-bit block of width x height.
void Bitmap_WriteHeader(uint8_t* block, int32_t width, int32_t height);
