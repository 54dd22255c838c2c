// tests/support/zip_archive.h: zip archives written for tests (packages, extraction).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes an archive of (name, content) entries at path: no content adds a folder entry, and a
// name starting with "link:" adds a Unix link entry pointing at the content. False (with a
// test failure) when the archive can't be written.
bool MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::optional<std::string>>>& entries);
// Adds to the archive at path an entry of the given number of zero bytes compressed with bzip2,
// the zeros made as the archive is written (no block of that size is held): a zip bomb.
bool AddZipZeros(const std::string& path, const std::string& name, uint64_t zeros);
// Rewrites what the archive at path says of entry name, in its central directory and in its local
// header: its size and its CRC, those given.
bool SpoilZipEntry(const std::string& path, const std::string& name, std::optional<uint32_t> size,
                   std::optional<uint32_t> crc);
// Writes an archive of stored (uncompressed) file entries at path directly, without libzip, whose
// writing slows with every entry: for archives of thousands of entries. False (with a test
// failure) when it can't be written.
bool MakeStoredZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);
