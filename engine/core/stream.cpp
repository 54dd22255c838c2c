// core/stream.cpp: the growable byte stream: growth, raw and typed access, strings and
// sub-streams, zlib compression, hexadecimal text and whole-file loading.
#include "core/stream.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/string_util.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {
// The largest stream: positions are 32-bit signed numbers.
constexpr int64_t kMaxStream = 0x7FFFFFFF;
// zlib's input and output window.
constexpr int64_t kZChunk = 16384;

void* (*s_readFile)(const char* name, int* length) = nullptr;

// Little-endian store and load of n bytes.
void Store(uint8_t* p, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint64_t Load(const uint8_t* p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// zlib's memory goes through the memory manager.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return MemAlloc(size_t(items) * size, __FILE__, __LINE__, true); }
void ZFree(voidpf, voidpf block) { MemFree(block); }
}  // namespace

void Stream_SetFileReader(void* (*read)(const char* name, int* length)) { s_readFile = read; }

// A cleared buffer of capacity bytes.
CStream::CStream(int64_t capacity)
{
    if (capacity > 0 && capacity <= kMaxStream) {
        data = static_cast<uint8_t*>(MEM_REALLOC(nullptr, size_t(capacity)));
        size = data ? capacity : 0;
    }
}

// Frees owned data.
CStream::~CStream() { FreeData(); }

// Frees owned data and empties the stream.
void CStream::FreeData()
{
    if (external)
        return;
    MemFree(data);
    data = nullptr;
    size = 0;
}

// Reads the caller's buffer (data the stream owned is freed first).
void CStream::Attach(void* buffer, int64_t length)
{
    FreeData();
    data = static_cast<uint8_t*>(buffer);
    size = length;
    position = 0;
}

// Moves the position from the start, the position or the size.
int64_t CStream::Seek(int64_t offset, int origin)
{
    if (origin == 0)
        position = offset;
    else if (origin == 1)
        position += offset;
    else if (origin == 2)
        position = size + offset;
    return position;
}

// Growth rule: the larger of twice the size and what the write needs; new bytes are zero.
bool CStream::Reserve(int64_t n)
{
    if (position < 0 || n < 0 || position > kMaxStream - n)
        return false;
    if (size - position >= n)
        return true;
    if (external)
        return false;
    const int64_t grown = std::min(std::max(2 * size, position + n), kMaxStream);
    uint8_t* block = static_cast<uint8_t*>(MEM_REALLOC(data, size_t(grown)));
    if (!block)
        return false;
    std::memset(block + size, 0, size_t(grown - size));  // a block reused after a shrink
    data = block;
    size = grown;
    return true;
}

// Appends n bytes at the position.
int64_t CStream::WriteBytes(const void* source, int64_t n)
{
    if (!source || n <= 0 || !Reserve(n))
        return 0;
    std::memcpy(data + position, source, size_t(n));
    position += n;
    return n;
}

// Copies what remains, up to n bytes.
int64_t CStream::ReadBytes(void* destination, int64_t n)
{
    if (!destination || position < 0 || position >= size)
        return 0;
    const int64_t count = std::min(n, size - position);
    if (count <= 0)
        return 0;
    std::memcpy(destination, data + position, size_t(count));
    position += count;
    return count;
}

// A view, a partial copy or a whole copy of the source.
int64_t CStream::CopyFrom(CStream* source, int64_t n, bool share)
{
    if (!source || n < 0)
        return 0;
    if (n == 0) {
        source->position = 0;
        const int64_t count = WriteBytes(source->data, source->size);
        source->position = source->size;
        return count;
    }
    const int64_t remaining = source->position >= 0 && source->position < source->size
                                  ? source->size - source->position : 0;
    const int64_t count = std::min(n, remaining);
    if (share) {
        FreeData();
        external = true;
        data = count > 0 ? source->data + source->position : nullptr;
        size = position = count;
        source->position += count;
        return count;
    }
    if (count <= 0 || WriteBytes(source->data + source->position, count) == 0)
        return 0;
    source->position += count;
    return count;
}

// The file's bytes after the first skip, from the save area or the packaged files.
void CStream::LoadFromFile(const char* name, int64_t skip)
{
    if (external)
        return;
    FreeData();
    int length = 0;
    uint8_t* file = s_readFile && name ? static_cast<uint8_t*>(s_readFile(name, &length)) : nullptr;
    if (!file)
        return;
    const int64_t kept = skip >= 0 && skip < length ? length - skip : 0;
    if (kept > 0) {
        data = static_cast<uint8_t*>(MEM_REALLOC(nullptr, size_t(kept)));
        if (data) {
            std::memcpy(data, file + skip, size_t(kept));
            size = kept;
        }
    }
    MemFree(file);
}

void CStream::WriteInteger(int32_t v)
{
    uint8_t b[4];
    Store(b, uint32_t(v), 4);
    WriteBytes(b, 4);
}

void CStream::WriteInt64(int64_t v)
{
    uint8_t b[8];
    Store(b, uint64_t(v), 8);
    WriteBytes(b, 8);
}

void CStream::WriteReal(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteInt64(int64_t(bits));
}

void CStream::WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }

// Length word, then the bytes.
void CStream::WriteString(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    if (n > size_t(kMaxStream))
        return;
    WriteInteger(int32_t(n));
    WriteBytes(text, int64_t(n));
}

int32_t CStream::ReadInteger()
{
    if (!Left(4))
        return 0;
    position += 4;
    return int32_t(Load(data + position - 4, 4));
}

int64_t CStream::ReadInt64()
{
    if (!Left(8))
        return 0;
    position += 8;
    return int64_t(Load(data + position - 8, 8));
}

double CStream::ReadReal()
{
    const uint64_t bits = uint64_t(ReadInt64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

bool CStream::ReadBoolean() { return ReadInteger() != 0; }

// Empty at the end, null for length 0, else what remains of the stored bytes.
void CStream::ReadString(char** out)
{
    if (!Left(4)) {
        *out = static_cast<char*>(MEM_CALLOC(1));
        return;
    }
    const int64_t stored = int64_t(uint32_t(ReadInteger()));
    if (stored == 0) {
        *out = nullptr;
        return;
    }
    // The copy is sized by the bytes present, never by the stored length alone.
    const int64_t count = std::min(stored, size - position);
    char* text = static_cast<char*>(MEM_CALLOC(size_t(count) + 1));
    if (text && count > 0) {
        std::memcpy(text, data + position, size_t(count));
        position += count;
    }
    *out = text;
}

char* CStream::ReadStringNew()
{
    char* text = nullptr;
    ReadString(&text);
    return text;
}

// A new stream holding the next stored-length bytes.
CStream* CStream::ReadStream()
{
    const int64_t stored = int64_t(uint32_t(ReadInteger()));
    CStream* s = new CStream(0);
    const int64_t count = Left(0) ? std::min(stored, size - position) : 0;
    if (count > 0) {
        s->WriteBytes(data + position, count);
        position += count;
    }
    s->position = 0;
    return s;
}

// Deflates the whole source into a temporary stream, then writes its size and bytes.
void CStream::WriteCompressed(CStream* source)
{
    if (!source)
        return;
    const int64_t kept = source->position;
    source->position = 0;
    CStream packed(0);
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        source->position = kept;
        return;
    }
    uint8_t window[kZChunk];
    int64_t at = 0;
    int flush = Z_NO_FLUSH;
    do {
        const int64_t piece = std::min(kZChunk, source->size - at);
        z.next_in = source->data ? source->data + at : nullptr;
        z.avail_in = uInt(piece);
        at += piece;
        flush = at >= source->size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = window;
            z.avail_out = uInt(kZChunk);
            deflate(&z, flush);
            packed.WriteBytes(window, kZChunk - int64_t(z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    WriteInteger(int32_t(packed.size));
    WriteBytes(packed.data, packed.size);
    source->position = kept;
}

// Inflates the compressed item at the source's position into a new stream.
CStream* CStream::ZDecompressStream(CStream* source)
{
    if (!source)
        return nullptr;
    const int64_t n = int64_t(uint32_t(source->ReadInteger()));
    if (n == 0)
        return nullptr;
    CStream view(0);
    view.CopyFrom(source, n, true);
    view.position = 0;
    g_OutputConsole->Output("ZDecompressStream %d\n", int(n));
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    if (inflateInit(&z) != Z_OK)
        return nullptr;
    CStream* out = new CStream(0);
    uint8_t window[kZChunk];
    int status = Z_OK;
    // The view running out before the end of the zlib stream leaves the status short of its end.
    while (status != Z_STREAM_END && view.position < view.size) {
        const int64_t piece = std::min(kZChunk, view.size - view.position);
        z.next_in = view.data + view.position;
        z.avail_in = uInt(piece);
        do {
            z.next_out = window;
            z.avail_out = uInt(kZChunk);
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
                break;
            out->WriteBytes(window, kZChunk - int64_t(z.avail_out));
        } while (z.avail_out == 0 && status != Z_STREAM_END);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            break;
        view.position += piece - int64_t(z.avail_in);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        delete out;
        return nullptr;
    }
    g_OutputConsole->Output("Done ZDecompressStream\n");
    out->position = 0;
    return out;
}

// The bytes before the position as upper-case hex pairs.
void CStream::ToHex(char** out) const
{
    // A position past the buffer (set by a seek) covers only the bytes that exist.
    const int64_t n = std::min(position, size);
    if (n <= 0) {
        *out = nullptr;
        return;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    char* text = static_cast<char*>(MEM_ALLOC(size_t(2 * n + 1)));
    if (!text) {
        *out = nullptr;
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 15];
    }
    text[2 * n] = 0;
    *out = text;
}

// Hex digit pairs into a new buffer; a pair that is not two digits refuses the text.
bool CStream::FromHex(const char* text)
{
    if (!text || !*text)
        return true;
    const size_t length = std::strlen(text);
    const size_t count = length / 2;
    if (count > size_t(kMaxStream))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (String_HexDigit(text[2 * i]) < 0 || String_HexDigit(text[2 * i + 1]) < 0)
            return false;
    if (external)
        return false;
    FreeData();
    if (count > 0) {
        data = static_cast<uint8_t*>(MEM_REALLOC(nullptr, count));
        if (!data)
            return false;
    }
    size = int64_t(count);
    position = 0;
    for (size_t i = 0; i < count; ++i)
        data[i] = uint8_t(String_HexDigit(text[2 * i]) << 4 | String_HexDigit(text[2 * i + 1]));
    return true;
}
