// tests/support/zip_archive.cpp: zip archives written with libzip.
#include "support/zip_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

// The entries in order, then the archive closed.
bool MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::optional<std::string>>>& entries)
{
    int err = 0;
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
        const bool link = name.rfind("link:", 0) == 0;
        const std::string entry = link ? name.substr(5) : name;
        // The archive copies the bytes when it is closed: keep them until then.
        zip_source_t* src = zip_source_buffer(za, content->data(), content->size(), 0);
        const zip_int64_t index = zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            ADD_FAILURE() << "zip_file_add " << entry;
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        const zip_uint32_t mode = link ? 0120777u : 0100755u;
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    if (zip_close(za) != 0) {
        ADD_FAILURE() << "zip_close " << path;
        zip_discard(za);
        return false;
    }
    return true;
}
