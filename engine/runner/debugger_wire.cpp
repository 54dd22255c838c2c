// runner/debugger_wire.cpp: the debugger's reply writer and bounds-checked request reader.
#include "runner/debugger_wire.h"

#include <cstring>

// Two little-endian bytes.
void DebugWriter::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

// Four little-endian bytes.
void DebugWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(uint8_t(v >> (8 * i)));
}

// Eight little-endian bytes.
void DebugWriter::U64(uint64_t v)
{
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}

// The single's bit pattern.
void DebugWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// The double's bit pattern.
void DebugWriter::F64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}

// Bytes as they are.
void DebugWriter::Raw(const void* data, int32_t n)
{
    if (n <= 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
}

// The string form.
void DebugWriter::String(const char* text)
{
    if (!text)
        text = "<null>";
    const int32_t n = int32_t(std::strlen(text)) + 1;
    U32(uint32_t(n));
    Raw(text, n);
}

// The u32 at pos replaced.
void DebugWriter::PatchU32(int32_t pos, uint32_t v)
{
    if (pos < 0 || pos + 4 > Pos())
        return;
    for (int i = 0; i < 4; ++i)
        bytes[size_t(pos + i)] = uint8_t(v >> (8 * i));
}

// n bytes, or null past the end.
const uint8_t* DebugReader::Bytes(int64_t n)
{
    if (bad || n < 0 || n > Left()) {
        bad = true;
        pos = length;
        return nullptr;
    }
    const uint8_t* p = data + pos;
    pos += int32_t(n);
    return p;
}

// A little-endian word, 0 past the end.
uint32_t DebugReader::U32()
{
    const uint8_t* p = Bytes(4);
    if (!p)
        return 0;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Two words, low first.
uint64_t DebugReader::U64()
{
    const uint64_t low = U32();
    return low | uint64_t(U32()) << 32;
}

// A double's bits.
double DebugReader::F64()
{
    const uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The text up to its zero, which must lie inside its n bytes.
bool DebugReader::Text(std::string* out)
{
    out->clear();
    const uint32_t n = U32();
    const uint8_t* p = Bytes(int64_t(n));
    if (!p)
        return false;
    if (n == 0)
        return true;
    const void* zero = std::memchr(p, 0, n);
    if (!zero) {
        bad = true;
        return false;
    }
    out->assign(reinterpret_cast<const char*>(p), size_t(static_cast<const uint8_t*>(zero) - p));
    return true;
}

// A count the remaining bytes can hold.
int32_t DebugReader::Count(int32_t entryBytes)
{
    const int64_t n = S32();
    if (bad)
        return -1;
    if (n < 0)
        return 0;
    if (entryBytes > 0 && n > Left() / entryBytes) {
        bad = true;
        return -1;
    }
    return int32_t(n);
}
