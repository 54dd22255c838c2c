// graphics/image_codecs.cpp: PNG saving through libpng, JPEG decoding through libjpeg, GIF
// decoding through giflib, all from and to memory.
#include "graphics/image_codecs.h"

#include "graphics/image_png.h"

#include "core/console.h"
#include "core/mem.h"
#include "io/file_stream.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <vector>

namespace {
// ---- PNG writing ----
void WriteToStream(png_structp png, png_bytep data, png_size_t length)
{
    if (auto* s = static_cast<FileStream*>(png_get_io_ptr(png)))
        FileStream_Write(s, data, 1, int32_t(length));
}
void FlushNothing(png_structp) {}

// Each stage of the write under its own recovery point; false (with its message) after a jump.
bool WriteStages(png_structp png, png_infop info, FileStream* stream, const uint8_t* pixels, int32_t w, int32_t h,
                 png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png))) {
        g_OutputConsole->Output("[write_png_file] Error during init_io\n");
        return false;
    }
    png_set_write_fn(png, stream, WriteToStream, FlushNothing);
    if (setjmp(png_jmpbuf(png))) {
        g_OutputConsole->Output("[write_png_file] Error during writing header\n");
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (setjmp(png_jmpbuf(png))) {
        g_OutputConsole->Output("[write_png_file] Error during writing bytes");
        return false;
    }
    for (int32_t i = 0; i < h; i++)
        rows[i] = const_cast<png_bytep>(pixels + size_t(i) * size_t(w) * 4);
    png_write_image(png, rows);
    if (setjmp(png_jmpbuf(png))) {
        g_OutputConsole->Output("[write_png_file] Error during end of write");
        return false;
    }
    png_write_end(png, nullptr);
    return true;
}

// ---- JPEG ----
// An error manager that returns to the decoder instead of ending the process.
struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};
void JpegErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    g_OutputConsole->Output("JPEG: %s\n", text);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegMessage(j_common_ptr) {}

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}
// Past the end of the data: an end-of-image marker, so a truncated file finishes (its missing
// rows grey) without reading outside the data or waiting for more.
boolean SourceFill(j_decompress_ptr info)
{
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    (void)info;
    info->src->next_input_byte = kEnd;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
// Skips within the data; a skip past its end ends it.
void SourceSkip(j_decompress_ptr info, long n)
{
    if (n <= 0)
        return;
    jpeg_source_mgr* s = info->src;
    if (size_t(n) > s->bytes_in_buffer) {
        s->next_input_byte += s->bytes_in_buffer;
        s->bytes_in_buffer = 0;
        return;
    }
    s->next_input_byte += n;
    s->bytes_in_buffer -= size_t(n);
}

// The decode proper (no C++ objects live across the jumps); the pixels go into the block
// allocate gives, which stays the caller's whatever the result.
bool DecodeJPEG(const uint8_t* data, size_t length, ImageAllocate allocate, void* user, int32_t* width,
                int32_t* height)
{
    jpeg_decompress_struct info;
    JpegError err;
    uint8_t* volatile row = nullptr;
    uint8_t* volatile out = nullptr;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    err.base.output_message = JpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&info);
    auto* src = static_cast<jpeg_source_mgr*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    src->init_source = SourceInit;
    src->fill_input_buffer = SourceFill;
    src->skip_input_data = SourceSkip;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = SourceTerm;
    src->next_input_byte = data;
    src->bytes_in_buffer = length;
    info.src = src;
    int r;
    while ((r = jpeg_read_header(&info, FALSE)) == JPEG_HEADER_TABLES_ONLY) {
    }
    if (r != JPEG_HEADER_OK || !Image_SizeAllowed(info.image_width, info.image_height, "JPEG")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int32_t w = int32_t(info.output_width), h = int32_t(info.output_height), n = info.output_components;
    if (!Image_SizeAllowed(w, h, "JPEG")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    row = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(n)));
    out = row ? allocate(user, w, h) : nullptr;
    if (!out) {
        g_OutputConsole->Output("JPEG: out of memory for an image of %d x %d\n", w, h);
        jpeg_destroy_decompress(&info);
        std::free(row);
        return false;
    }
    std::memset(out, 0, size_t(w) * size_t(h) * 4);  // rows a damaged file never gives
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        const int32_t y = int32_t(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint8_t* o = out + size_t(y) * size_t(w) * 4;
        for (int32_t x = 0; x < w; x++, o += 4) {
            const uint8_t* p = row + size_t(x) * size_t(n);
            if (n == 1) {
                o[0] = o[1] = o[2] = p[0];
                o[3] = 255;
            } else if (n == 3) {
                o[0] = p[0];
                o[1] = p[1];
                o[2] = p[2];
                o[3] = 255;
            } else if (n == 4) {
                std::memcpy(o, p, 4);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    *width = w;
    *height = h;
    return true;
}

// ---- GIF ----
struct GifSource {
    const uint8_t* data;
    size_t size, position;
};
// Copies what is left of the request; fewer bytes (giflib then fails) past the end.
int GifRead(GifFileType* gif, GifByteType* out, int n)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    if (n <= 0)
        return 0;
    size_t take = size_t(n);
    if (take > s->size - s->position)
        take = s->size - s->position;
    std::memcpy(out, s->data + s->position, take);
    s->position += take;
    return int(take);
}

// A block from MemAlloc, kept in *user.
uint8_t* AllocateMem(void* user, int32_t w, int32_t h)
{
    auto** block = static_cast<uint8_t**>(user);
    *block = static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, false));
    return *block;
}

// A decode into a MemAlloc'd block: the block, or null (and nothing kept) when it fails.
template <typename Decoder>
uint8_t* DecodeToMem(Decoder decode)
{
    uint8_t* block = nullptr;
    if (decode(AllocateMem, static_cast<void*>(&block)))
        return block;
    MemFree(block);
    return nullptr;
}

// The largest image allowed, in pixels (Image_SetMaxPixels).
int64_t s_maxPixels = kImageDefaultMaxPixels;
}  // namespace

// Writes a PNG file.
int Graphics_SavePNG(const char* name, const uint8_t* pixels, int32_t w, int32_t h)
{
    char path[4096];
    if (!name || !pixels || w <= 0 || h <= 0 || !SaveArea_MapForWrite(path, name))
        return 0;
    CreateParentDirectory(path);
    FileStream* stream = OpenFileStream(path, "wb");
    if (!stream)
        return 0;
    int result = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png) {
        g_OutputConsole->Output("[write_png_file] png_create_write_struct failed\n");
    } else if (!info) {
        g_OutputConsole->Output("[write_png_file] png_create_info_struct failed\n");
    } else {
        auto* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(h)));
        if (rows && WriteStages(png, info, stream, pixels, w, h, rows))
            result = 1;
        std::free(rows);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    CloseFileStream(stream);
    return result;
}

// Decodes a JPEG.
uint8_t* ReadJPEGImage(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    if (!data || length < 4)
        return nullptr;
    return DecodeToMem([&](ImageAllocate a, void* u) { return DecodeJPEG(data, length, a, u, width, height); });
}

namespace {
// Reads the records after the first frame to the end of the file (frames skipped undecoded,
// extensions read past): false when the file is damaged there.
bool SkipRestOfGif(GifFileType* gif)
{
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            int codeSize = 0;
            if (DGifGetImageDesc(gif) == GIF_ERROR || DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                return false;
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    return false;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return true;
}

// The first frame's raster over the logical screen: lines decoded one at a time (in interlaced
// order when the frame is interlaced) into their rows; pixels the frame does not cover stay
// transparent. The screen's block is asked of allocate only once the frame's first line has
// decoded, so a file that holds no frame data costs no canvas. False when the frame has no colour
// table, its lines are damaged or no block is given.
bool DecodeGifFrame(GifFileType* gif, int transparent, ImageAllocate allocate, void* user, int32_t w, int32_t h)
{
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : d.ColorMap;
    if (!map)
        return false;
    std::vector<GifPixelType> line(size_t(d.Width));
    uint8_t* out = nullptr;
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; pass++)
        for (int32_t y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                return false;
            if (!out) {
                out = allocate(user, w, h);
                if (!out) {
                    g_OutputConsole->Output("GIF: out of memory for an image of %d x %d\n", w, h);
                    return false;
                }
                std::memset(out, 0, size_t(w) * size_t(h) * 4);  // what the frame does not cover is transparent
            }
            const int32_t sy = d.Top + y;
            if (sy < 0 || sy >= h)
                continue;
            for (int32_t x = 0; x < d.Width; x++) {
                const int32_t sx = d.Left + x;
                if (sx < 0 || sx >= w)
                    continue;
                const int index = line[size_t(x)];
                uint8_t* o = out + (size_t(sy) * size_t(w) + size_t(sx)) * 4;
                if (index < map->ColorCount) {
                    o[0] = map->Colors[index].Red;
                    o[1] = map->Colors[index].Green;
                    o[2] = map->Colors[index].Blue;
                }
                o[3] = index == transparent ? 0 : 255;
            }
        }
    return out != nullptr;
}

// The first frame with the transparent index of the graphic-control extension before it, into
// the block allocate gives (which stays the caller's); the rest of the file must read to its
// end. False when damaged or larger than the limits.
bool DecodeGif(GifFileType* gif, ImageAllocate allocate, void* user, int32_t* width, int32_t* height)
{
    const int32_t w = gif->SWidth, h = gif->SHeight;
    if (!Image_SizeAllowed(w, h, "GIF"))
        return false;
    int transparent = -1;
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4 && (block[1] & 1))
                transparent = block[4];
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR || gif->Image.Width <= 0 || gif->Image.Height <= 0 ||
                !Image_SizeAllowed(gif->Image.Width, gif->Image.Height, "GIF"))
                return false;
            if (!DecodeGifFrame(gif, transparent, allocate, user, w, h) || !SkipRestOfGif(gif))
                return false;
            *width = w;
            *height = h;
            return true;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return false;  // no frame
}

// Decodes a GIF's first frame into the block allocate gives.
bool DecodeGifData(const uint8_t* data, size_t length, ImageAllocate allocate, void* user, int32_t* width,
                   int32_t* height)
{
    if (!data || length < 6)
        return false;
    GifSource src{data, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, GifRead, &error);
    if (!gif)
        return false;
    const bool ok = DecodeGif(gif, allocate, user, width, height);
    DGifCloseFile(gif, &error);
    return ok;
}
}  // namespace

// Within the decoders' limits.
bool Image_SizeAllowed(int64_t width, int64_t height, const char* format)
{
    if (width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide && width * height <= s_maxPixels)
        return true;
    g_OutputConsole->Output("%s: an image of %lld x %lld is larger than the decoders allow (at most %lld pixels)\n",
                            format, static_cast<long long>(width), static_cast<long long>(height),
                            static_cast<long long>(s_maxPixels));
    return false;
}

// The bound, kept within 1 .. kImageMaxPixels.
void Image_SetMaxPixels(int64_t pixels) { s_maxPixels = std::clamp<int64_t>(pixels, 1, kImageMaxPixels); }
int64_t Image_MaxPixels() { return s_maxPixels; }

// Decodes a GIF's first frame.
uint8_t* ReadGIFImage(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    return DecodeToMem([&](ImageAllocate a, void* u) { return DecodeGifData(data, length, a, u, width, height); });
}

// By the first bytes, into the caller's block.
bool Image_DecodeInto(const uint8_t* data, size_t length, ImageAllocate allocate, void* user, int32_t* width,
                      int32_t* height)
{
    if (!data || length < 4)
        return false;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJPEG(data, length, allocate, user, width, height);
    if (std::memcmp(data, "GIF8", 4) == 0)
        return DecodeGifData(data, length, allocate, user, width, height);
    if (PNG_IsPNG(data, length))
        return PNG_DecodeInto(data, length, allocate, user, width, height);
    return false;
}

// By the first bytes, into a new block.
uint8_t* Image_Decode(const uint8_t* data, size_t length, int32_t* width, int32_t* height)
{
    return DecodeToMem([&](ImageAllocate a, void* u) { return Image_DecodeInto(data, length, a, u, width, height); });
}
