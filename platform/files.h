// platform/files.h: the POSIX file-system calls the engine's file area needs (real paths,
// folders, atomic replacement of a file, reading regular files without blocking, folder
// listing and name patterns, the save area's lock and its leftover temporary files).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// True when something exists at the path (stat succeeds; a symbolic link is followed).
bool Platform_PathExists(const char* path);
// True when the path exists and is a folder.
bool Platform_DirectoryExists(const char* path);
// True when the path itself is a symbolic link (not followed).
bool Platform_IsSymlink(const char* path);
// What stands at a path, links not followed.
enum PlatformPathKind {
    PATH_NONE,      // nothing
    PATH_FILE,      // a regular file
    PATH_FOLDER,    // a folder
    PATH_SPECIAL,   // a FIFO, socket or device
    PATH_LINK,      // a symbolic link
};
PlatformPathKind Platform_PathKind(const char* path);
// Opens a regular file for binary reading without ever blocking (a FIFO or device in its place
// is refused, never opened for good); null with the reason in *err (EISDIR for a folder,
// ENXIO for a FIFO, socket or device, else the system's).
FILE* Platform_OpenRegularFile(const char* path, int* err);
// The canonical absolute path with every link resolved; false when it cannot be resolved.
bool Platform_RealPath(const char* path, std::string& out);
// The modification time of the regular file at path (a link is followed), in nanoseconds since
// 1970; false for anything else.
bool Platform_FileModifiedTime(const char* path, int64_t* ns);
// Creates one folder with the given mode; true when it exists as a folder afterwards.
bool Platform_MakeDirectory(const char* path, unsigned mode);
// Removes a file, or a folder with everything in it; links are removed, never followed.
// Errors are ignored.
void Platform_RemoveTree(const char* path);
// Renames a file or folder; true on success.
bool Platform_Rename(const char* from, const char* to);
// Removes one file (or an empty folder); true on success.
bool Platform_RemoveFile(const char* path);
// The process's current directory, without a trailing '/'; empty when unknown.
std::string Platform_CurrentDirectory();

// Expands a name pattern ('*', '?', '[...]'); matches in sorted order. Nothing for no match.
std::vector<std::string> Platform_Glob(const char* pattern);

// A file being written beside its target, which replaces the target only when committed,
// so a crash never leaves a half-written target.
struct PlatformAtomicFile {
    FILE* file = nullptr;
    std::string tempPath;
    std::string target;
};
// Opens a new temporary file beside target for binary writing; false when it can't.
bool Platform_AtomicBegin(PlatformAtomicFile& af, const char* target);
// Flushes the data to the disk and renames the file onto its target; true on success.
// On failure the temporary file is removed and the target left as it was. Without durable the
// data and the rename are left to the system to write (many files written together are made
// durable at once afterwards, by Platform_SyncFileSystemOf).
bool Platform_AtomicCommit(PlatformAtomicFile& af, bool durable = true);
// Closes and removes the temporary file; the target is untouched.
void Platform_AtomicAbort(PlatformAtomicFile& af);
// Replaces the file at path with the bytes through an atomic file; true on success, else false
// with errno telling why.
bool Platform_WriteFileAtomic(const char* path, const void* data, size_t length);
// Writes the bytes to a new file at path, complete or not at all; false (errno EEXIST) when
// something already stands there, which is never replaced.
bool Platform_WriteFileNew(const char* path, const void* data, size_t length);
// Forces everything written on the file system that holds the path (or its nearest existing
// parent) to the disk, files and folders alike; errors are ignored.
void Platform_SyncFileSystemOf(const char* path);
// The bytes an unprivileged process may still write on the file system holding the path (or its
// nearest existing parent); false when that can't be told.
bool Platform_FreeBytes(const char* path, uint64_t* bytes);

// Removes the temporary files of atomic writes (target.tmp<pid>-<n>) in the folder itself whose
// writing process is gone (a kill or a power loss during a write); folders below it are the
// player's and left alone. The number removed.
int Platform_RemoveStaleTempFiles(const char* folder);

// An advisory lock on a folder, so that two processes do not write one save area. True with
// the lock held through *fd; false with *fd -1 and *busy set when another process holds it
// (false with *busy clear: the lock could not be asked for at all).
bool Platform_LockFolder(const char* folder, int* fd, bool* busy);
// Lets a lock go; -1 does nothing.
void Platform_UnlockFolder(int fd);

// Test seams of the write path: every atomic write fails with err as a disk would (EROFS,
// EACCES: the temporary file can't be made; ENOSPC, EDQUOT: it is made but its bytes can't be
// written, so a 0-byte write still succeeds); 0 ends it.
void Platform_SetWriteFault(int err);
// Kills the process (SIGKILL) in the n-th atomic write from now, once its temporary file is
// complete and before it replaces the target; 0 ends it.
void Platform_SetKillAtWrite(int n);
