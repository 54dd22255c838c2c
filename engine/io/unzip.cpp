// io/unzip.cpp: zip extraction into the save area through libzip.
#include "io/unzip.h"

#include "core/console.h"
#include "io/whole_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <zip.h>

namespace {
// Bytes read from an entry at a time, and how many such blocks pass between two stop tests.
constexpr zip_uint64_t kBlock = 64 << 10;
constexpr int kBlocksPerStopTest = 16;
// Room an extraction leaves free on the disk it writes to.
constexpr uint64_t kDiskReserve = 64ull << 20;

// One entry to be written: its index, its name below the folder and its declared size.
struct PlannedEntry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size;
};

// True when an entry name (with '\' already turned into '/') stays below its folder: not
// absolute, no ".." component.
bool Zip_NameIsSafe(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string::npos)
            j = name.size();
        if (name.compare(i, j - i, "..") == 0 && j - i == 2)
            return false;
        i = j + 1;
    }
    return true;
}

// True when the entry was stored as a symbolic link by a Unix archiver.
bool Zip_EntryIsLink(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return false;
    return ((attributes >> 16) & 0170000) == 0120000;
}

// The bound an entry's declared sizes pass, in words, or empty when they pass none (a compressed
// size larger than the whole archive is a lie told to pass the ratio).
std::string Zip_SizeBoundPassed(zip_uint64_t size, zip_uint64_t compressed, uint64_t archiveSize)
{
    char text[160] = "";
    if (compressed > archiveSize)
        std::snprintf(text, sizeof text, "its compressed size of %llu bytes is larger than the archive",
                      static_cast<unsigned long long>(compressed));
    else if (size > ZIP_ENTRY_MAX)
        std::snprintf(text, sizeof text, "%llu bytes, more than the %llu an entry may hold",
                      static_cast<unsigned long long>(size), static_cast<unsigned long long>(ZIP_ENTRY_MAX));
    else if (size > ZIP_RATIO_FLOOR && size / ZIP_RATIO_MAX > compressed)
        std::snprintf(text, sizeof text, "%llu bytes from %llu compressed, more than %llu times its compressed size",
                      static_cast<unsigned long long>(size), static_cast<unsigned long long>(compressed),
                      static_cast<unsigned long long>(ZIP_RATIO_MAX));
    return text;
}

// The libzip error of an entry's read, in words.
std::string Zip_ReadError(zip_error_t* error)
{
    const char* words = error ? zip_error_strerror(error) : nullptr;
    return std::string("it can't be read: ") + (words ? words : "unknown error");
}

// What became of an entry.
enum class EntryResult { kWritten, kBadEntry, kWriteFailed, kStopped };

// Streams an entry into its file beside target: exactly its declared size must come out of it,
// and its read and close report no error (the CRC is checked as the read ends). Written (not yet
// durable), or nothing of it left: a bad entry with why in *why, a failed write, or stopped
// because stop asked to.
EntryResult Zip_WriteEntry(zip_t* za, const PlannedEntry& e, const std::string& target, bool (*stop)(), std::string* why)
{
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
        *why = Zip_ReadError(zip_get_error(za));
        return EntryResult::kBadEntry;
    }
    PlatformAtomicFile af;
    if (!SaveFile_BeginWrite(target.c_str(), &af)) {
        zip_fclose(zf);
        return EntryResult::kWriteFailed;
    }
    std::vector<char> block(kBlock);
    EntryResult result = EntryResult::kWritten;
    zip_uint64_t done = 0;
    for (int blocks = 1; result == EntryResult::kWritten; ++blocks) {
        // One byte past the declared size is asked for, so an entry holding more shows.
        const zip_int64_t got = zip_fread(zf, block.data(), std::min<zip_uint64_t>(kBlock, e.size - done + 1));
        if (got <= 0) {
            if (got < 0)
                *why = Zip_ReadError(zip_file_get_error(zf));
            else if (done != e.size)
                *why = "it holds " + std::to_string(done) + " bytes, not the " + std::to_string(e.size) + " its size says";
            if (!why->empty())
                result = EntryResult::kBadEntry;
            break;
        }
        done += static_cast<zip_uint64_t>(got);
        if (done > e.size) {
            *why = "it holds more than the " + std::to_string(e.size) + " bytes its size says";
            result = EntryResult::kBadEntry;
        } else if (std::fwrite(block.data(), 1, static_cast<size_t>(got), af.file) != static_cast<size_t>(got)) {
            result = EntryResult::kWriteFailed;
        } else if (stop && blocks % kBlocksPerStopTest == 0 && stop()) {
            result = EntryResult::kStopped;
        }
    }
    const int closed = zip_fclose(zf);
    if (result == EntryResult::kWritten && closed != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        *why = Zip_ReadError(&error);
        zip_error_fini(&error);
        result = EntryResult::kBadEntry;
    }
    if (result != EntryResult::kWritten)
        Platform_AtomicAbort(af);
    else if (!SaveFile_EndWrite(&af, false))
        result = EntryResult::kWriteFailed;
    return result;
}

// Refuses the whole archive: said on the output console and kept as the outcome's reason.
int Zip_Refuse(zip_t* za, const char* archivePath, ZipOutcome* outcome, const std::string& why)
{
    g_OutputConsole->Output("UNZIP: refused %s: %s\n", archivePath, why.c_str());
    zip_close(za);
    outcome->refused = true;
    outcome->why = why;
    return 0;
}
}  // namespace

int Zip_Extract(const char* archivePath, const char* destFolder, int capacity, int nameSize, char* names,
                ZipOutcome* outcome, bool (*stop)())
{
    ZipOutcome ignored;
    ZipOutcome& out = outcome ? *outcome : ignored;
    out = ZipOutcome{};
    int error = 0;
    zip_t* za = (archivePath && archivePath[0]) ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (!za) {
        g_OutputConsole->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        out.why = "it can't be opened as a zip archive";
        return 0;
    }
    const std::string dest = destFolder ? destFolder : "";
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > ZIP_ENTRIES_MAX)
        return Zip_Refuse(za, archivePath, &out, "it holds " + std::to_string(count) +
                                        " entries, more than the " + std::to_string(ZIP_ENTRIES_MAX) +
                                        " an archive may hold");
    // What the directory says, checked whole before anything is written.
    std::vector<PlannedEntry> planned;
    std::vector<std::pair<std::string, std::string>> failures;  // entries' names and the bounds they pass
    uint64_t total = 0;
    std::error_code sizeError;
    const uint64_t archiveSize = std::filesystem::file_size(archivePath, sizeError);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
        std::string name = raw ? raw : "";
        for (char& c : name)
            if (c == '\\')
                c = '/';
        if (names && i < capacity && nameSize > 0)
            std::snprintf(names + static_cast<size_t>(i) * static_cast<size_t>(nameSize), static_cast<size_t>(nameSize),
                          "%s/%s", dest.c_str(), name.c_str());
        zip_stat_t st;
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
            continue;
        if (!Zip_NameIsSafe(name) || Zip_EntryIsLink(za, index)) {
            g_OutputConsole->Output("UNZIP: skipped entry %s: it would land outside %s\n", name.c_str(), dest.c_str());
            continue;
        }
        const std::string bound = Zip_SizeBoundPassed(st.size, (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size,
                                                      sizeError ? UINT64_MAX : archiveSize);
        if (!bound.empty()) {
            failures.emplace_back(name, bound);
            continue;
        }
        total += st.size;
        planned.push_back({index, name, st.size});
    }
    if (total > ZIP_TOTAL_MAX)
        return Zip_Refuse(za, archivePath, &out, "its entries hold " + std::to_string(total) +
                                        " bytes in all, more than the " + std::to_string(ZIP_TOTAL_MAX) +
                                        " an archive may unpack");
    uint64_t available = 0;
    if (Platform_FreeBytes(dest.c_str(), &available) && total + kDiskReserve > available)
        return Zip_Refuse(za, archivePath, &out, "its entries hold " + std::to_string(total) +
                                        " bytes, and the disk of " + dest + " has " + std::to_string(available) +
                                        " free (" + std::to_string(kDiskReserve) + " of them kept free)");
    out.entries = count;
    for (const auto& [name, bound] : failures) {
        g_OutputConsole->Output("UNZIP: skipped entry %s: %s\n", name.c_str(), bound.c_str());
        if (out.failed++ == 0)
            out.why = "its entry " + name + " can't be unpacked: " + bound;
    }
    for (const PlannedEntry& e : planned) {
        std::string why;
        const EntryResult result =
            stop && stop() ? EntryResult::kStopped : Zip_WriteEntry(za, e, dest + "/" + e.name, stop, &why);
        if (result == EntryResult::kWritten) {
            ++out.written;
            continue;
        }
        if (result == EntryResult::kStopped) {
            g_OutputConsole->Output("UNZIP: stopped unpacking %s: asked to quit\n", archivePath);
            out.stopped = true;
            out.why = "its unpacking was stopped by a request to quit";
            break;
        }
        if (result == EntryResult::kWriteFailed) {
            g_OutputConsole->Output("UNZIP: Failed to write compressed file entry :o (%s)\n", e.name.c_str());
            why = "it can't be written";
        } else {
            g_OutputConsole->Output("UNZIP: skipped entry %s: %s\n", e.name.c_str(), why.c_str());
        }
        if (out.failed++ == 0)
            out.why = "its entry " + e.name + " can't be unpacked: " + why;
    }
    zip_close(za);
    if (out.written > 0)
        Platform_SyncFileSystemOf(dest.c_str());
    return static_cast<int>(count);
}

int UnzipFile(const char* destFolder, const char* archivePath, char* names, int nameSize, int capacity)
{
    return Zip_Extract(archivePath, destFolder, capacity, nameSize, names);
}
