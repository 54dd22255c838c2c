// tests/support/zip_archive.h: zip archives written for tests (packages, extraction).
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes an archive of (name, content) entries at path: no content adds a folder entry, and a
// name starting with "link:" adds a Unix link entry pointing at the content. False (with a
// test failure) when the archive can't be written.
bool MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::optional<std::string>>>& entries);
