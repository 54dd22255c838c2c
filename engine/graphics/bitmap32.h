// graphics/bitmap32.h: CBitmap32, the engine's 32-bit image in memory: width x height pixels of
// four bytes, row 0 first, byte 3 the alpha (the colour bytes keep their source's order: red,
// green, blue from decoded files and grabs; blue, green, red from the colour and gradient
// constructors). Run-time sprites and backgrounds keep their frames so; textures and masks are
// built from it. Impossible requests give an empty, invalid bitmap; operations on one do
// nothing.
#pragma once
#include <cstdint>

class IBitmap;
class TBitmap;

class CBitmap32 {
public:
    // Empty and invalid.
    CBitmap32() = default;
    // A filled bitmap (sides below 1 become 1); every pixel the colour's bytes blue, green, red, 255.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32&) = delete;
    virtual ~CBitmap32();

    // The w x h rectangle at (x, y) of source; invalid when it does not lie inside.
    static CBitmap32* FromRegion(const CBitmap32* source, int32_t x, int32_t y, int32_t w, int32_t h);
    // Kinds: 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse, 4 double horizontal, 5 double vertical.
    static CBitmap32* FromGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind);
    // Opaque conversion of a 24- or 32-bit bitmap (other formats through a copy).
    static CBitmap32* FromTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
    // Conversion of a 32-bit bitmap keeping its alpha.
    static CBitmap32* FromTBitmapAlpha(IBitmap* bitmap, bool removeBackground, bool smooth);
    static CBitmap32* FromTBitmapEx(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);

    bool IsValid() const { return valid_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // The pixel block and its size in bytes.
    const uint8_t* GetData(int32_t* size) const
    {
        if (size)
            *size = size_;
        return pixels_;
    }
    uint8_t* Data() { return pixels_; }
    // Nearest-below resampling to a new size.
    void Stretch(int32_t width, int32_t height);
    // Alpha lowered to the other bitmap's brightness over the common area.
    void SetAlphaFrom(const CBitmap32* other);
    // A MemAlloc'd {left, top, right, bottom} of the pixels with alpha (caller frees).
    int32_t* GetOpaqueBounds() const;
    // A new 32-bit TBitmap of the pixels, or null when invalid.
    TBitmap* ToTBitmap() const;
    // Transparent pixels take a neighbour's colour; edges next to transparency lose alpha.
    void BleedTransparent();
    void SmoothEdges();

private:
    void Allocate(int32_t width, int32_t height);
    void RemoveBackground();
    void Clean(bool removeBackground, bool smooth);
    uint32_t& At(int32_t x, int32_t y) { return reinterpret_cast<uint32_t*>(pixels_)[int64_t(y) * width_ + x]; }

    bool valid_ = false;
    int32_t width_ = 0, height_ = 0;
    int32_t size_ = 0;
    uint8_t* pixels_ = nullptr;
};
