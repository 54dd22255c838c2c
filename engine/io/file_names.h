// io/file_names.h: file-name pieces (path, name, extension), folder creation and removal,
// file existence in the save area or among the packaged files, and environment variables.
// A separator is '/' or '\'.
#pragma once
#include <optional>
#include <string>

// The part of the name before its last separator; empty when there is none or it is the
// first character (a/b/c.txt gives a/b; /c.txt and c.txt give the empty text).
std::string File_GetPath(const char* name);
// The part after the last separator, or the whole name.
std::string File_GetName(const char* name);
// From the last '.' to the end, the dot included; empty when there is no '.'. The search
// does not stop at a separator (a.b/c gives .b/c).
std::string File_GetExtension(const char* name);
// The whole name (there are no drive letters on this platform).
std::string File_GetDrive(const char* name);

// True when the name exists in the save area, else whether it exists among the packaged files.
bool File_Exists(const char* name);
// Creates the folder and every missing folder above it (mode 0775); a trailing separator is
// ignored. True when the folder exists afterwards; true without doing anything for a path of
// fewer than 3 characters; false for a null or empty path.
bool File_MakeDirectories(const char* path);
// Removes the item at the path with everything below it (links are not followed; errors are
// ignored); nothing for a null path.
void File_DirectoryDestroy(const char* path);

// A copy of the environment variable's value, or nothing when it is not set.
std::optional<std::string> Env_GetVariable(const char* name);
