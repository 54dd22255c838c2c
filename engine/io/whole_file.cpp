// io/whole_file.cpp: whole-file read, write, existence and removal by mapped name.
#include "io/whole_file.h"

#include "core/console.h"
#include "core/mem.h"
#include "io/file_names.h"
#include "io/save_area.h"
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Moves whole files between disk and memory, where the functions taking a name first map it to a
// save-area or packaged path and then work on that path. Whole reads meet in ReadWholeFile, whose
// block belongs to the caller. WriteSaveFile and SaveFile_BeginWrite share one gate that maps the
// name, refuses what is not a file and makes the folders. The reason for a failed write travels in
// errno, so it is cleared before the attempt and read right after it.
void* ReadWholeFile(const char* path, int* length)
{
    // Zeroed before anything can fail, so a null return leaves a length of 0.
    if (length)
        *length = 0;
    // A null or empty path is never opened, so this preset is the reason reported for it.
    int err = ENOENT;
    FILE* f = (path && path[0]) ? Platform_OpenRegularFile(path, &err) : nullptr;
    if (!f) {
        std::fprintf(stderr, "_ReadFile : %s : %s\n", path ? path : "", std::strerror(err));
        g_OutputConsole->Output("filename is %s\n", path ? path : "");
        return nullptr;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // The length goes out as an int, so a size above INT_MAX is refused instead of wrapping. A
    // failed seek to the end leaves size at -1 and is caught here too.
    if (size < 0 || size > INT_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        g_OutputConsole->Output("_ReadFile : %s is not a readable file or is too large\n", path);
        return nullptr;
    }
    // An empty file still gets one byte, so null means failure and never "empty".
    auto* block = static_cast<char*>(MEM_CALLOC(size > 0 ? static_cast<size_t>(size) : 1));
    if (!block) {
        std::fclose(f);
        return nullptr;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(size)) {
        size_t want = static_cast<size_t>(size) - done;
        size_t got = std::fread(block + done, 1, want, f);
        if (got < want)
            std::printf("read underflow detected\n");
        // Ends the loop at end of file or on an error; a short but nonzero read goes round again
        // for the rest.
        if (got == 0)
            break;
        done += got;
    }
    std::fclose(f);
    if (length)
        *length = static_cast<int>(size);
    return block;
}

void* ReadSaveFile(const char* name, int* length)
{
    char path[SAVE_PATH_MAX];
    MapSavePath(path, name);
    return ReadWholeFile(path, length);
}

void* ReadBundleFile(const char* name, int* length)
{
    char path[SAVE_PATH_MAX];
    MapReadPath(path, name);
    return ReadWholeFile(path, length);
}

void* ReadSaveOrBundleFile(const char* name, int* length)
{
    if (length)
        *length = 0;
    // The save area comes first, so a saved file hides a packaged one of the same name.
    if (SaveFileExists(name))
        return ReadSaveFile(name, length);
    if (BundleFileExists(name))
        return ReadBundleFile(name, length);
    return nullptr;
}

bool WriteWholeFile(const char* path, const void* data, int length)
{
    if (length < 0 || (!data && length > 0) || !Platform_WriteFileAtomic(path, data, static_cast<size_t>(length))) {
        const int err = errno ? errno : EINVAL;
        std::fprintf(stderr, "_WriteFile : %s : %s\n", path ? path : "", std::strerror(err));
        // Put back because printing may change errno, and WriteSaveFile takes the reason from it
        // next.
        errno = err;
        return false;
    }
    return true;
}

// Maps a save name for writing into path, refusing what is not a file standing there (noted),
// and makes the folders on the way.
static bool MapWritableSaveFile(const char* name, char* path)
{
    if (!SaveArea_MapForWrite(path, name)) {
        std::fprintf(stderr, "_WriteFile : %s : not inside the save area\n", name ? name : "");
        return false;
    }
    // Only a file is ever replaced: a folder, FIFO or device in its place stays as it is.
    const SaveReason there = SaveStatus_Inspect(path);
    // Inspected before any folder is made, so a refused write leaves the disk unchanged. A missing
    // file is fine: it is simply created.
    if (there != SAVE_FINE && there != SAVE_MISSING) {
        std::fprintf(stderr, "_WriteFile : %s : %s\n", path, SaveStatus_ReasonWords(there, 0));
        SaveStatus_NoteFailure(path, there, 0);
        return false;
    }
    CreateParentDirectory(path);
    return true;
}

// Notes a failed write of path with errno's reason (EIO when it gives none).
static void NoteWriteFailure(const char* path)
{
    const int err = errno ? errno : EIO;
    SaveStatus_NoteFailure(path, SaveStatus_ReasonOf(err), err);
}

bool WriteSaveFile(const char* name, const void* data, int length)
{
    char path[SAVE_PATH_MAX];
    if (!MapWritableSaveFile(name, path))
        return false;
    // Clears what an earlier call left behind, so a failure that sets no errno isn't noted with a
    // stale reason.
    errno = 0;
    if (WriteWholeFile(path, data, length))
        return true;
    NoteWriteFailure(path);
    return false;
}

bool SaveFile_BeginWrite(const char* name, PlatformAtomicFile* af)
{
    char path[SAVE_PATH_MAX];
    if (!MapWritableSaveFile(name, path))
        return false;
    errno = 0;
    if (Platform_AtomicBegin(*af, path))
        return true;
    std::fprintf(stderr, "_WriteFile : %s : %s\n", path, std::strerror(errno ? errno : EIO));
    NoteWriteFailure(path);
    return false;
}

bool SaveFile_EndWrite(PlatformAtomicFile* af, bool durable)
{
    // Copied before the commit, since the failure report still needs the path afterwards.
    const std::string path = af->target;
    errno = 0;
    if (Platform_AtomicCommit(*af, durable))
        return true;
    std::fprintf(stderr, "_WriteFile : %s : %s\n", path.c_str(), std::strerror(errno ? errno : EIO));
    NoteWriteFailure(path.c_str());
    return false;
}

void ReadSaveFileHead(const char* name, size_t cap, SaveFileHead* out)
{
    *out = SaveFileHead{};
    char path[SAVE_PATH_MAX];
    if (!MapSavePath(path, name)) {
        const SaveProblem area = SaveArea_Problem();
        // Separates having no save area at all, reported with the area's own path, from a name
        // that falls outside it, reported with the name as given.
        out->state = area.reason == SAVE_NO_AREA ? SAVE_NO_AREA : SAVE_OUTSIDE;
        out->err = area.err;
        out->path = area.reason == SAVE_NO_AREA ? area.path : std::string(name ? name : "");
        return;
    }
    out->path = path;
    out->state = SaveStatus_Inspect(path);
    // Only a missing save file falls back to the packaged one; a folder or device in its place is
    // reported as such. The mapping reuses path, while out->path keeps the save path unless the
    // packaged file is found.
    if (out->state == SAVE_MISSING && MapReadPath(path, name) && Platform_PathKind(path) != PATH_NONE) {
        out->path = path;  // a packaged file of that name
        out->state = SAVE_FINE;
    }
    if (out->state != SAVE_FINE)
        return;
    int err = 0;
    FILE* f = Platform_OpenRegularFile(out->path.c_str(), &err);
    if (!f) {
        out->state = SaveStatus_ReasonOf(err);
        out->err = err;
        return;
    }
    ReadFileHeadLine(f, cap, out);
    std::fclose(f);
}

// Appends to out->line and only ever clears out->empty, so out must arrive freshly reset.
void ReadFileHeadLine(FILE* f, size_t cap, SaveFileHead* out)
{
    // In blocks, up to its line end or cap bytes.
    char block[4096];
    size_t got = 0;
    bool ended = false;
    while (!ended && (got = std::fread(block, 1, sizeof block, f)) > 0) {
        out->empty = false;
        const char* end = static_cast<const char*>(std::memchr(block, '\n', got));
        const char* cr = static_cast<const char*>(std::memchr(block, '\r', got));
        // The earlier of the two line ends wins: in "ab\r\ncd" the LF is at 3 and the CR at 2, so
        // two bytes are taken.
        if (cr && (!end || cr < end))
            end = cr;
        size_t take = end ? size_t(end - block) : got;
        ended = end != nullptr;
        // With cap 10 and 8 bytes held, 5 more are trimmed to 2 and the line is marked cut. A line
        // of exactly cap bytes is not cut, because its end adds 0.
        if (out->line.size() + take > cap) {
            take = cap - out->line.size();
            out->cut = true;
            ended = true;
        }
        out->line.append(block, take);
    }
}

bool KeepSaveFileCopy(const char* name, const char* suffix, std::string* kept)
{
    char source[SAVE_PATH_MAX];
    int length = 0;
    void* bytes = ReadSaveFile(name, &length);
    if (!bytes) {
        // Why it can't be read (nothing noted for a file that is gone: there is nothing to keep).
        int err = 0;
        MapSavePath(source, name);
        if (FILE* f = Platform_OpenRegularFile(source, &err))
            std::fclose(f), err = EFBIG;  // opened, but too large to read whole
        if (err != ENOENT)
            SaveStatus_NoteFailure(source, SaveStatus_ReasonOf(err), err);
        return false;
    }
    // The first free name of the numbered copies, else the oldest of those that are files
    // (replaced); the number of copies stays bounded however often a save is damaged.
    std::string copy, oldest, oldestPath;
    int64_t oldestTime = INT64_MAX;
    bool done = false, failed = false;
    for (int n = 1; n <= kSaveCopiesKept; ++n) {
        // The first copy carries no number: "a.ini" with ".bad" gives a.ini.bad, then a.ini.bad2
        // up to a.ini.bad5.
        copy = std::string(name) + suffix + (n > 1 ? std::to_string(n) : std::string());
        char path[SAVE_PATH_MAX];
        if (!SaveArea_MapForWrite(path, copy.c_str())) {  // noted there
            failed = true;
            break;
        }
        errno = 0;
        if (Platform_WriteFileNew(path, bytes, size_t(length))) {
            done = true;
            break;
        }
        // Only a taken name moves on to the next number; other errors would likely repeat, so they
        // end the search.
        if (errno != EEXIST) {
            SaveStatus_NoteFailure(path, SaveStatus_ReasonOf(errno), errno);
            failed = true;
            break;
        }
        int64_t t = 0;
        // Only regular files may be replaced. The comparison is strict, so times 50, 30, 30 choose
        // the second copy.
        if (SaveStatus_Inspect(path) == SAVE_FINE && Platform_FileModifiedTime(path, &t) && t < oldestTime)
            oldestTime = t, oldest = copy, oldestPath = path;
    }
    if (!done && !failed) {
        if (oldest.empty()) {
            // Every copy's name holds something that is not a file: said as the first one's.
            char path[SAVE_PATH_MAX];
            copy = std::string(name) + suffix;
            if (SaveArea_MapForWrite(path, copy.c_str()))
                SaveStatus_NoteFailure(path, SaveStatus_Inspect(path), EEXIST);
        } else if (errno = 0; Platform_WriteFileAtomic(oldestPath.c_str(), bytes, size_t(length))) {
            copy = oldest;
            done = true;
        } else {
            const int err = errno ? errno : EIO;
            SaveStatus_NoteFailure(oldestPath.c_str(), SaveStatus_ReasonOf(err), err);
        }
    }
    if (done && kept)
        *kept = copy;
    // Each path after a successful read comes through here, so the block is freed whether or not a
    // copy was made.
    MemFree(bytes);
    return done;
}

bool SaveFileExists(const char* name)
{
    char path[SAVE_PATH_MAX];
    return MapSavePath(path, name) && Platform_PathExists(path);
}

bool BundleFileExists(const char* name)
{
    char path[SAVE_PATH_MAX];
    return MapReadPath(path, name) && Platform_PathExists(path);
}

bool DeleteSaveFile(const char* name)
{
    char path[SAVE_PATH_MAX];
    // Mapped as for writing, so a name that can't be written can't be deleted either.
    return SaveArea_MapForWrite(path, name) && Platform_RemoveFile(path);
}

void CreateParentDirectory(const char* path)
{
    // A bare file name has no folder part, and nothing is made.
    std::string folder = File_GetPath(path);
    if (!folder.empty())
        File_MakeDirectories(folder.c_str());
}
