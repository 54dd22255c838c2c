// core/stream.h: the engine's growable byte stream: a buffer with a position, little-endian
// typed reads and writes, length-prefixed strings and sub-streams, zlib compression of whole
// streams, hexadecimal text, and whole-file loading. Saved data and the text forms of the data
// structures are written and read through it.
#pragma once
#include <cstdint>

class CStream {
public:
    bool external = false;    // the data belongs to someone else: never freed or grown here
    int64_t size = 0;         // length of the buffer (not of what was written)
    int64_t position = 0;     // offset of the next read or write
    uint8_t* data = nullptr;  // from the memory manager unless external

    // A cleared buffer of capacity bytes (none for 0).
    explicit CStream(int64_t capacity = 0);
    // Frees the data unless external.
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Frees the data (unless external); no data, size 0.
    void FreeData();
    // Reads the caller's buffer: data, size = length, position 0 (set external when it is kept).
    void Attach(void* buffer, int64_t length);
    uint8_t* GetBuffer() const { return data; }
    int64_t GetSize() const { return size; }
    int64_t GetPosition() const { return position; }
    void SetPosition(int64_t at) { position = at; }
    // Moves the position from origin 0 (start), 1 (position) or 2 (size); another origin leaves
    // it. Returns the position.
    int64_t Seek(int64_t offset, int origin);

    // Appends n bytes at the position, growing the buffer; the count written (0 for a null
    // source, n <= 0, an external buffer without room or a failed growth).
    int64_t WriteBytes(const void* source, int64_t n);
    int64_t Write(const void* source, int64_t n) { return WriteBytes(source, n); }
    // Copies up to n bytes from the position; the count read (0 at the end or for null).
    int64_t ReadBytes(void* destination, int64_t n);
    int64_t Read(void* destination, int64_t n) { return ReadBytes(destination, n); }
    // n > 0 and share: this stream becomes a view of the source's next n bytes (position at its
    // end). n > 0: appends up to n bytes from the source's position. n == 0: appends the whole
    // source. The source advances over what was taken; returns the count.
    int64_t CopyFrom(CStream* source, int64_t n, bool share);
    // Replaces the data with the file's bytes after the first skip (save area first, then the
    // packaged files); a file in neither place leaves the stream empty. The position stays.
    void LoadFromFile(const char* name, int64_t skip);

    // Typed items, little-endian: int32 (4 bytes), int64 (8), double (8), boolean (4: 1 or 0).
    void WriteInteger(int32_t v);
    void WriteInt64(int64_t v);
    void WriteReal(double v);
    void WriteBoolean(bool v);
    // u32 byte length (0 for null), then the bytes without a terminator.
    void WriteString(const char* text);
    // With fewer bytes left than the item's width: 0 (false) and the position stays.
    int32_t ReadInteger();
    int64_t ReadInt64();
    double ReadReal();
    bool ReadBoolean();
    // *out: a new text (MemFree it): empty at the end of the stream, null for a stored length
    // of 0, else the stored bytes (as many as remain).
    void ReadString(char** out);
    char* ReadStringNew();
    // A new stream (delete it) with the next stored-length bytes (as many as remain).
    CStream* ReadStream();

    // Writes the whole source as u32 length then a zlib stream; the source's position stays.
    void WriteCompressed(CStream* source);
    // Reads a compressed item at the source's position: a new stream at position 0, or null for
    // a zero length, a zlib error, a dictionary request or a truncated stream.
    static CStream* ZDecompressStream(CStream* source);

    // *out: a new text (MemFree it) of the bytes before the position as upper-case hex digit
    // pairs; null when the position is 0.
    void ToHex(char** out) const;
    // Replaces the data with the bytes of a text of hex digit pairs (either case; a last lone
    // character is ignored), position 0. An empty or null text changes nothing; a pair that is
    // not two hex digits refuses the text, leaves the stream and gives false.
    bool FromHex(const char* text);

private:
    // Room for n more bytes at the position by the growth rule; false when it can't be had.
    bool Reserve(int64_t n);
    // True when n bytes lie between the position and the size.
    bool Left(int64_t n) const { return position >= 0 && position <= size && size - position >= n; }
};

// How LoadFromFile reads a file: a new memory-manager block and its length, or null when the
// file is in neither the save area nor the packaged files. Installed by the file area.
void Stream_SetFileReader(void* (*read)(const char* name, int* length));
