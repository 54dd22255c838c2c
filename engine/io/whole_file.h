// io/whole_file.h: whole-file access by name: read a file into memory, write, test and
// delete it. Names map through io/save_area.h; reads look in the save area or among the
// packaged files, writes go only to the save area and replace a file in one step. Only
// regular files are read (a FIFO in a file's place never blocks a read), and a failed or
// refused write into the save area is noted with its reason (io/save_status.h).
#pragma once
#include "io/save_status.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdio>
#include <string>

// A new memory-manager block with the file's bytes (at least 1 byte, zero-filled, so an
// empty file gives one zero byte), its size in *length when given; none when the file
// can't be opened (reported on the output console) or is larger than 2 GiB. Free with MemFree.
void* ReadWholeFile(const char* path, int* length);
// ReadWholeFile of the name's save-area path.
void* ReadSaveFile(const char* name, int* length);
// ReadWholeFile of the name's packaged-file path.
void* ReadBundleFile(const char* name, int* length);
// The name's save-area file when it exists there, else its packaged file: ReadSaveFile or
// ReadBundleFile; none, without a report, when it is in neither place.
void* ReadSaveOrBundleFile(const char* name, int* length);
// Writes the bytes to the name's save-area path, creating missing folders first; the old
// file is replaced only once the new one is complete, and never when something other than a
// file stands there. True when written; false after noting why (SaveStatus_TakeFailure).
bool WriteSaveFile(const char* name, const void* data, int length);
// A save-area file written piece by piece: opened beside the name's save-area path as
// WriteSaveFile would write it (folders made, only a file replaced), then written through
// af->file and ended by SaveFile_EndWrite, or dropped by Platform_AtomicAbort. False after noting
// why when it can't be opened.
bool SaveFile_BeginWrite(const char* name, PlatformAtomicFile* af);
// Puts the written file in its place (durable: on the disk before this returns, see
// Platform_AtomicCommit); false after noting why when that fails, the old file left as it was.
bool SaveFile_EndWrite(PlatformAtomicFile* af, bool durable);

// The start of a save file, for readers that need only its first line.
struct SaveFileHead {
    SaveReason state = SAVE_MISSING;  // SAVE_FINE when read, SAVE_MISSING, or why it can't be
    int err = 0;                      // the system's errno behind the state, when there is one
    std::string path;                 // where it was read or looked for
    std::string line;                 // its bytes before the first CR or LF, at most cap of them
    bool cut = false;                 // the first line goes on beyond cap bytes
    bool empty = true;                // the file holds no byte at all
};
// Reads the first line of the name's save-area file (else its packaged file) without ever
// reading more than the line and one block, and without blocking on what is not a file.
void ReadSaveFileHead(const char* name, size_t cap, SaveFileHead* out);
// Reads an open file's first line into out (line, cut, empty) as ReadSaveFileHead does.
void ReadFileHeadLine(FILE* f, size_t cap, SaveFileHead* out);
// The most copies KeepSaveFileCopy keeps of one file.
inline constexpr int kSaveCopiesKept = 5;
// Copies the name's save-area file to <name><suffix> (or <name><suffix>2 ... kSaveCopiesKept):
// the first name still free, else over the oldest copy; true with the copy's name, else false
// with the reason noted (SaveStatus_TakeFailure; none when the file is gone).
bool KeepSaveFileCopy(const char* name, const char* suffix, std::string* kept);
// Replaces the file at the path with the bytes (through a temporary file and a rename);
// true when written. The path is not mapped: callers pass a mapped path.
bool WriteWholeFile(const char* path, const void* data, int length);
// True when something exists at the name's save-area path.
bool SaveFileExists(const char* name);
// True when something exists at the name's packaged-file path.
bool BundleFileExists(const char* name);
// Removes the file at the name's save-area path; true when removed.
bool DeleteSaveFile(const char* name);
// Creates every missing folder before the path's last '/' or '\\'.
void CreateParentDirectory(const char* path);
