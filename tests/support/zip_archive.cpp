// tests/support/zip_archive.cpp: zip archives written with libzip.
#include "support/zip_archive.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

// The entries in order, then the archive closed.
bool MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::optional<std::string>>>& entries)
{
    int err = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at path, so the result holds just the
    // given ones.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        ADD_FAILURE() << "zip_open " << path << ": " << err;
        return false;
    }
    for (const auto& [name, content] : entries) {
        if (!content) {
            zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // rfind from position 0 matches only at the very start: "link:a/b" becomes entry "a/b",
        // with the content as its target.
        const bool link = name.rfind("link:", 0) == 0;
        const std::string entry = link ? name.substr(5) : name;
        // The archive copies the bytes when it is closed: keep them until then.
        zip_source_t* src = zip_source_buffer(za, content->data(), content->size(), 0);
        const zip_int64_t index = zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // The archive takes over src only when the add succeeds, so here it must still be freed by
        // hand.
        if (index < 0) {
            ADD_FAILURE() << "zip_file_add " << entry;
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        // The Unix mode goes in the upper 16 bits of the external attributes: 0120777 marks a
        // symbolic link, 0100755 an executable regular file.
        const zip_uint32_t mode = link ? 0120777u : 0100755u;
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // A failed zip_close leaves the archive open, so it has to be discarded to release it.
    if (zip_close(za) != 0) {
        ADD_FAILURE() << "zip_close " << path;
        zip_discard(za);
        return false;
    }
    return true;
}

namespace {
// The zeros of AddZipZeros: how many are left to give.
struct ZerosSource {
    // size stays fixed for the stat reply, while left counts down as reads are served.
    uint64_t size, left;
};

// libzip's source callback over the zeros.
zip_int64_t ReadZeros(void* user, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto* z = static_cast<ZerosSource*>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Each open starts the run again from the full size, so the source can be read more than
        // once.
        z->left = z->size;
        return 0;
    case ZIP_SOURCE_READ: {
        // With 10 zeros and reads of 8, this gives 8, then 2, then 0, which tells libzip the data
        // has ended.
        const zip_uint64_t n = std::min<zip_uint64_t>(length, z->left);
        std::memset(data, 0, n);
        z->left -= n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = z->size;
        // libzip trusts only the fields flagged in valid; without this bit the size would count as
        // unknown.
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(nullptr, data, length);
    case ZIP_SOURCE_FREE:
        // Frees the object AddZipZeros allocated, which belongs to the source once that is
        // created.
        delete z;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The -1 ends the variable argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Little-endian words of a byte string.
uint32_t Word(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    // Goes from the highest byte down: bytes 34 12 (hex) give 0x12, then 0x1234. The uint8_t cast
    // keeps a negative char from setting the upper bits.
    for (int k = bytes - 1; k >= 0; k--)
        v = v << 8 | uint8_t(b[at + size_t(k)]);
    return v;
}
// Overwrites four bytes in place, lowest first, so the string keeps its length and the archive's
// offsets still hold.
void PutWord(std::string& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        b[at + size_t(k)] = char(v >> (8 * k));
}
}  // namespace

// A bzip2 entry over a source of zeros.
bool AddZipZeros(const std::string& path, const std::string& name, uint64_t zeros)
{
    int err = 0;
    // Without ZIP_TRUNCATE the entries already in the archive are kept; a missing archive is
    // created.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE, &err);
    if (!za) {
        ADD_FAILURE() << "zip_open " << path << ": " << err;
        return false;
    }
    zip_source_t* src = zip_source_function(za, ReadZeros, new ZerosSource{zeros, zeros});
    const zip_int64_t index = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    // The steps run left to right and stop at the first failure; the zeros are read and compressed
    // only in zip_close.
    if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_BZIP2, 9) != 0 || zip_close(za) != 0) {
        ADD_FAILURE() << "a bzip2 entry of zeros in " << path;
        // A valid index means the archive already owns the source, and zip_discard then releases
        // it.
        if (index < 0)
            zip_source_free(src);
        zip_discard(za);
        return false;
    }
    return true;
}

// The entry's central record (signature PK 1 2) and the local header it points at, rewritten.
bool SpoilZipEntry(const std::string& path, const std::string& name, std::optional<uint32_t> size,
                   std::optional<uint32_t> crc)
{
    std::string b = ReadFileText(path);
    bool found = false;
    // A central record has 46 fixed bytes before its name; the bound keeps them readable.
    for (size_t at = b.find("PK\x01\x02"); at != std::string::npos && at + 46 <= b.size(); at = b.find("PK\x01\x02", at + 4)) {
        // The name length is at offset 28 and the local header's position at 42.
        const size_t nameLength = Word(b, at + 28, 2), local = Word(b, at + 42, 4);
        if (b.compare(at + 46, nameLength, name) != 0 || nameLength != name.size() || local + 30 > b.size())
            continue;
        if (size) {
            // Only the uncompressed size changes, at 24 here and 22 in the local header; the
            // compressed size and the data stay as they were.
            PutWord(b, at + 24, *size);
            PutWord(b, local + 22, *size);
        }
        if (crc) {
            PutWord(b, at + 16, *crc);
            PutWord(b, local + 14, *crc);
        }
        // The loop goes on after a match, so entries sharing the name are all rewritten.
        found = true;
    }
    if (!found || !WriteFileText(path, b)) {
        ADD_FAILURE() << "no entry " << name << " to spoil in " << path;
        return false;
    }
    return true;
}

// Each entry's local header and bytes, then the central directory and its end record.
bool MakeStoredZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out, central;
    // Appends the low bytes of v, lowest first: put(out, 10, 2) adds 0A 00.
    auto put = [](std::string& b, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; k++)
            b += char(v >> (8 * k));
    };
    for (const auto& [name, content] : entries) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())));
        // Taken before the header is appended, so it is the entry's offset for the central record.
        // A first entry with a 1-byte name and 5 bytes of content takes 30 + 1 + 5 = 36 bytes,
        // putting the second at 36.
        const uint32_t at = uint32_t(out.size()), size = uint32_t(content.size());
        // Local header: version 10, no flags, stored, no time, CRC, sizes, name.
        put(out, 0x04034b50, 4), put(out, 10, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 4), put(out, crc, 4);
        // The size is written twice because a stored entry's compressed and uncompressed sizes are
        // equal.
        put(out, size, 4), put(out, size, 4), put(out, uint32_t(name.size()), 2), put(out, 0, 2);
        out += name + content;
        // Central record: made by and needing version 10, the same fields, no comment, the offset.
        put(central, 0x02014b50, 4), put(central, 10, 2), put(central, 10, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, crc, 4), put(central, size, 4), put(central, size, 4);
        put(central, uint32_t(name.size()), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 2), put(central, 0, 4), put(central, at, 4);
        central += name;
    }
    // Must be read before central is appended, as it records where the directory starts.
    const uint32_t directoryAt = uint32_t(out.size()), count = uint32_t(entries.size());
    out += central;
    // The end record gives the count twice, for this disk and in total, both in 16-bit fields.
    put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2), put(out, count, 2), put(out, count, 2);
    put(out, uint32_t(central.size()), 4), put(out, directoryAt, 4), put(out, 0, 2);
    if (!WriteFileText(path, out)) {
        ADD_FAILURE() << "writing " << path;
        return false;
    }
    return true;
}
