// platform/files.h: the POSIX file-system calls the engine's file area needs (real paths,
// folders, atomic replacement of a file, folder listing and name patterns).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// True when something exists at the path (stat succeeds; a symbolic link is followed).
bool Platform_PathExists(const char* path);
// True when the path exists and is a folder.
bool Platform_DirectoryExists(const char* path);
// True when the path itself is a symbolic link (not followed).
bool Platform_IsSymlink(const char* path);
// The canonical absolute path with every link resolved; false when it cannot be resolved.
bool Platform_RealPath(const char* path, std::string& out);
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
// On failure the temporary file is removed and the target left as it was.
bool Platform_AtomicCommit(PlatformAtomicFile& af);
// Closes and removes the temporary file; the target is untouched.
void Platform_AtomicAbort(PlatformAtomicFile& af);
// Replaces the file at path with the bytes through an atomic file; true on success.
bool Platform_WriteFileAtomic(const char* path, const void* data, size_t length);
