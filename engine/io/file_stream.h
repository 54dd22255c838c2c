// io/file_stream.h: a file held whole in memory. Opening reads the entire file, reads and
// writes work on the bytes in memory, and closing a writable stream writes all of it to the
// save area in one piece (replacing the old file only once the new one is complete).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct FileStream {
    uint8_t* data = nullptr;   // memory-manager block of capacity bytes
    int32_t size = 0;          // bytes in the file
    int32_t capacity = 0;      // bytes allocated; grows geometrically
    int32_t position = 0;      // read/write position; may lie beyond the size
    bool text = false;         // opened with 't'
    bool writeOnClose = false; // opened with 'w', 'a' or '+'
    std::string path;          // where a writable stream is written
};

// Opens a stream by C-style mode letters ('t', 'r', 'w', 'a', '+' anywhere in the mode):
// 'r' or 'a' read the file (packaged file at the path first, then the save area); with 't'
// a UTF-8 byte-order mark is skipped; 'w', 'a' or '+' make it writable ('w' alone starts
// empty, 'a' starts at the end). None for a read-only open of a missing file.
FileStream* OpenFileStream(const char* path, const char* mode);
// A read-only stream over a copy of the bytes (a text opened from a string).
FileStream* FileStream_FromBytes(const void* bytes, size_t length);
// Writes a writable stream to its path, then frees everything; none does nothing.
// False when the write failed.
bool CloseFileStream(FileStream* stream);
// The position.
int32_t FileStream_Tell(const FileStream* stream);
// Moves the position from base 0 (start), 1 (relative) or 2 (back from the end) and returns
// it; another base leaves it. A negative result becomes 0.
int32_t FileStream_Seek(FileStream* stream, int32_t offset, int32_t base);
// True when the position is at or beyond the size.
bool FileStream_AtEnd(const FileStream* stream);
// True at the end, or when the byte at the position is CR or LF (not consumed).
bool FileStream_AtLineEnd(const FileStream* stream);
// The next byte as a signed value (0x80..0xFF come back negative), position + 1; at the
// end -1, and the position still moves on.
int FileStream_ReadChar(FileStream* stream);
// Skips white space and reads a number (strtod) from the bytes before the end; the line end
// after it is not consumed. The number of bytes the number used (0, and 0.0, when none).
int FileStream_ReadReal(FileStream* stream, double* out);
// Writes the text with every LF not preceded by CR written as CR LF; the bytes written.
int FileStream_WriteText(FileStream* stream, const char* text);
// Reads up to size * count bytes at the position; the bytes read.
int32_t FileStream_Read(FileStream* stream, void* dest, int32_t size, int32_t count);
// Writes size * count bytes at the position, growing the file; the bytes written.
int32_t FileStream_Write(FileStream* stream, const void* src, int32_t size, int32_t count);
