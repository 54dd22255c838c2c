// ds/ds_stream.h: the containers' text form over the byte stream: a writer and a reader of its
// hexadecimal text, and the encoding of one value inside it.
#pragma once
#include "core/stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct RValue;

// Bytes written in order through the byte stream; integers and doubles little-endian.
struct DsWriter {
    CStream stream;

    // Appends a 32-bit integer.
    void Int32(int32_t v) { stream.WriteInteger(v); }
    // Appends a 64-bit integer.
    void Int64(int64_t v) { stream.WriteInt64(v); }
    // Appends an 8-byte IEEE double.
    void Real(double v) { stream.WriteReal(v); }
    // Appends raw bytes.
    void Raw(const void* data, size_t n) { stream.WriteBytes(data, int64_t(n)); }
    // The bytes as upper-case hexadecimal digit pairs, high digit first.
    std::string ToHex() const;
};

// Reads the bytes of a hexadecimal text from their start. A read past the end gives 0 (or the
// bytes that remain) and raises shortRead, so a reader can refuse damaged text.
struct DsReader {
    CStream stream;
    bool shortRead = false;

    // The bytes of a text of hexadecimal digit pairs (either case); a text with a pair that is
    // not two digits gives no bytes.
    static DsReader FromHex(const char* text) { return DsReader(text); }
    // Bytes not yet read.
    size_t Remaining() const
    {
        return stream.position >= 0 && stream.position < stream.size ? size_t(stream.size - stream.position) : 0;
    }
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

private:
    explicit DsReader(const char* text) { stream.FromHex(text); }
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
