// ds/ds_stream.h: the little-endian byte stream of the containers' text form, its hexadecimal
// text, and the encoding of one value inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RValue;

// Bytes written in order; integers and doubles little-endian.
struct DsWriter {
    std::vector<uint8_t> bytes;

    // Appends a 32-bit integer.
    void Int32(int32_t v);
    // Appends a 64-bit integer.
    void Int64(int64_t v);
    // Appends an 8-byte IEEE double.
    void Real(double v);
    // Appends raw bytes.
    void Raw(const void* data, size_t n);
    // The bytes as upper-case hexadecimal digit pairs, high digit first.
    std::string ToHex() const;
};

// Reads a byte block from its start. A read past the end gives 0 (or the bytes that remain) and
// raises short, so a reader can refuse damaged text.
struct DsReader {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    bool shortRead = false;

    // Decodes the leading pairs of hexadecimal digits (either case) of text; the bytes end at the
    // first pair that is not two digits.
    static DsReader FromHex(const char* text);
    // Bytes not yet read.
    size_t Remaining() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
    // Reads a 32-bit integer.
    int32_t Int32();
    // Reads a 64-bit integer.
    int64_t Int64();
    // Reads an 8-byte double.
    double Real();
    // Reads n bytes (fewer when the stream ends first) into out.
    void Raw(std::string& out, size_t n);
    // A stated element count that can't be honest: negative, or more elements of at least
    // minBytes each than the bytes that remain.
    bool CountTooLarge(int64_t count, size_t minBytes) const;
};

// Value layouts of the text form: current, older (tags x01), and legacy (a kind word, a double
// and a string for every value).
enum DsLayout { DsLayout_Current, DsLayout_Older, DsLayout_Legacy };

// Appends one value: its kind word, then its payload by kind.
void DsStream_WriteValue(DsWriter& w, const RValue& v);
// Releases v and reads one value into it by the layout; false when the stream ends inside the
// value or an array in it states more than the stream holds.
bool DsStream_ReadValue(RValue& v, DsReader& r, DsLayout layout);
// The fewest bytes one value takes in the layout.
size_t DsStream_MinValueBytes(DsLayout layout);
// The layout of a read: legacy when asked, else the older one for the kind's older tag.
DsLayout DsStream_Layout(bool legacy, bool olderTag);
// Reads count values into a new block (MemAlloc, null for 0); false (nothing kept) when count
// is more than the stream can hold or the stream ends inside a value.
bool DsStream_ReadValues(DsReader& r, DsLayout layout, int64_t count, RValue** out);
