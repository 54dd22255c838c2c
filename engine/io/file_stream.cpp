// io/file_stream.cpp: whole-file streams opened by mode letters.
#include "io/file_stream.h"

#include "core/mem.h"
#include "io/whole_file.h"
#include "platform/files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// Makes room for at least need bytes, doubling the block; false when out of memory.
static bool FileStream_Reserve(FileStream* s, int64_t need)
{
    // An empty stream needs 0 bytes, so it passes here with no block at all and data stays null.
    if (need <= s->capacity)
        return true;
    // Size, capacity and position are 32-bit, so a larger need is refused before the casts below
    // could cut it off.
    if (need > INT_MAX)
        return false;
    // The largest of the need, twice the old capacity and 256 wins: from 256, a need of 300 gives
    // 512, and a need of 2000 gives 2000.
    int64_t cap = std::max<int64_t>({need, int64_t(s->capacity) * 2, 256});
    cap = std::min<int64_t>(cap, INT_MAX);
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(cap)));
    if (!block)
        return false;
    // Just the first size bytes move to the new block. Whatever lies between size and capacity is
    // undefined, which is why FileStream_Write clears a gap itself.
    if (s->data) {
        std::memcpy(block, s->data, static_cast<size_t>(s->size));
        MemFree(s->data);
    }
    s->data = block;
    s->capacity = static_cast<int32_t>(cap);
    return true;
}

FileStream* FileStream_FromBytes(const void* bytes, size_t length)
{
    auto* s = new FileStream;
    // The length test comes first so that the cast gets a value that fits. When either test fails
    // no block has been attached yet, so deleting the struct is enough.
    if (length > INT_MAX || !FileStream_Reserve(s, static_cast<int64_t>(length))) {
        delete s;
        return nullptr;
    }
    // With length 0 both data and bytes may be null, and memcpy must not be given null pointers.
    if (length)
        std::memcpy(s->data, bytes, length);
    s->size = static_cast<int32_t>(length);
    return s;
}

FileStream* OpenFileStream(const char* path, const char* mode)
{
    if (!mode)
        mode = "";
    bool t = std::strchr(mode, 't'), r = std::strchr(mode, 'r'), w = std::strchr(mode, 'w');
    bool a = std::strchr(mode, 'a'), plus = std::strchr(mode, '+');
    void* bytes = nullptr;
    int length = 0;
    bool writable = w || a || plus;
    // The letters combine freely: "rt" reads, "a+" reads and is writable, while "w" and "w+" skip
    // the read and so start empty.
    if (r || a) {
        if (BundleFileExists(path))
            bytes = ReadBundleFile(path, &length);
        if (!bytes && (SaveFileExists(path) || !writable))  // a missing file is reported here
            bytes = ReadSaveFile(path, &length);
    }
    // For a writable stream no bytes means a new file, so it goes on with an empty stream.
    if (!bytes && !writable)
        return nullptr;
    FileStream* s = FileStream_FromBytes(bytes, bytes ? static_cast<size_t>(length) : 0);
    MemFree(bytes);
    if (!s)
        return nullptr;
    // Just the position moves past the mark; the three bytes stay in data, so a seek to 0 reaches
    // them again.
    if (bytes && t && s->size >= 3 && std::memcmp(s->data, "\xEF\xBB\xBF", 3) == 0)
        s->position = 3;
    if (writable) {
        if (bytes && a)
            s->position = s->size;
        s->path = path ? path : "";
        s->writeOnClose = true;
    }
    s->text = t;
    return s;
}

bool CloseFileStream(FileStream* s)
{
    if (!s)
        return true;
    bool ok = true;
    // Nothing tracks changes: a stream opened with "w" and closed untouched still writes an empty
    // file. Streams made by FileStream_FromBytes have writeOnClose unset and are just freed.
    if (s->writeOnClose && !s->path.empty())
        ok = WriteSaveFile(s->path.c_str(), s->data, s->size);
    // The stream is freed even when the write failed, so the caller must drop its pointer either
    // way and cannot retry.
    MemFree(s->data);
    delete s;
    return ok;
}

int32_t FileStream_Tell(const FileStream* s)
{
    return s->position;
}

int32_t FileStream_Seek(FileStream* s, int32_t offset, int32_t base)
{
    int64_t p = s->position;
    // Base 2 limits the offset to 0..size first: with size 10, offset 3 gives 7, offset 20 gives 0
    // and offset -5 gives 10, so it cannot pass the end. Bases 0 and 1 can.
    if (base == 0)
        p = offset;
    else if (base == 1)
        p += offset;
    else if (base == 2)
        p = s->size - std::min<int64_t>(s->size, std::max<int64_t>(0, offset));
    else
        return s->position;
    s->position = static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT_MAX));
    return s->position;
}

bool FileStream_AtEnd(const FileStream* s)
{
    return s->position >= s->size;
}

bool FileStream_AtLineEnd(const FileStream* s)
{
    // The end test must come first: at or beyond the end there is no byte to look at, and data may
    // be null.
    return FileStream_AtEnd(s) || s->data[s->position] == '\r' || s->data[s->position] == '\n';
}

int FileStream_ReadChar(FileStream* s)
{
    if (FileStream_AtEnd(s)) {
        // Reads at the end keep counting up, but stop at INT_MAX because signed overflow is
        // undefined.
        if (s->position < INT_MAX)
            ++s->position;
        return -1;
    }
    // The byte 0xFF also comes back as -1, so ask FileStream_AtEnd to tell it from the end.
    return static_cast<signed char>(s->data[s->position++]);
}

int FileStream_ReadReal(FileStream* s, double* out)
{
    *out = 0.0;
    // strchr also finds the terminator of its list, so the last test is needed to keep a NUL byte
    // from counting as white space.
    while (!FileStream_AtEnd(s) && std::strchr(" \t\n\v\f\r", s->data[s->position]) && s->data[s->position])
        ++s->position;
    if (FileStream_AtEnd(s))
        return 0;
    // strtod must not run past the end: parse a terminated copy of what is left (a number
    // longer than this is not a number a script wrote).
    char buf[1024];
    size_t n = std::min<size_t>(sizeof buf - 1, static_cast<size_t>(s->size - s->position));
    std::memcpy(buf, s->data + s->position, n);
    buf[n] = '\0';
    char* end = buf;
    double v = std::strtod(buf, &end);
    // White space is already skipped and is not counted: "  12.5" followed by CR LF returns 4 and
    // leaves the position on the CR. Without a number the result is 0, yet the skipped white space
    // stays consumed.
    int used = static_cast<int>(end - buf);
    if (used > 0) {
        *out = v;
        s->position += used;
    }
    return used;
}

int FileStream_WriteText(FileStream* s, const char* text)
{
    if (!text || !text[0])
        return 0;
    std::string converted;
    for (const char* p = text; *p; ++p) {
        // The p == text test guards p[-1] on the first character. An LF after "a" grows to CR LF,
        // so that text counts as 3 bytes written, while an existing CR LF passes unchanged.
        if (*p == '\n' && (p == text || p[-1] != '\r'))
            converted += '\r';
        converted += *p;
    }
    return FileStream_Write(s, converted.data(), 1, static_cast<int32_t>(converted.size()));
}

int32_t FileStream_Read(FileStream* s, void* dest, int32_t size, int32_t count)
{
    // The product is taken in 64 bits so that two large 32-bit factors cannot overflow; a negative
    // one ends in the 0 return.
    int64_t n = int64_t(size) * count;
    if (!dest || n <= 0 || s->position >= s->size)
        return 0;
    n = std::min<int64_t>(n, s->size - s->position);
    std::memcpy(dest, s->data + s->position, static_cast<size_t>(n));
    s->position += static_cast<int32_t>(n);
    return static_cast<int32_t>(n);
}

int32_t FileStream_Write(FileStream* s, const void* src, int32_t size, int32_t count)
{
    int64_t n = int64_t(size) * count;
    if (!src || n <= 0)
        return 0;
    int64_t end = int64_t(s->position) + n;
    // A failed reserve leaves the bytes, size and position as they were.
    if (!FileStream_Reserve(s, end))
        return 0;
    // With size 4 and position 10, bytes 4 to 9 are cleared before the new ones land at 10.
    if (s->position > s->size)  // a gap after a seek past the end reads as zeros
        std::memset(s->data + s->size, 0, static_cast<size_t>(s->position - s->size));
    std::memcpy(s->data + s->position, src, static_cast<size_t>(n));
    s->position = static_cast<int32_t>(end);
    // Overwriting in the middle keeps the size; it grows just when the write ends beyond it.
    s->size = std::max(s->size, s->position);
    return static_cast<int32_t>(n);
}
