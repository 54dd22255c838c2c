// platform/dynamic_library.h: opening shared libraries, finding their symbols and closing them.
#pragma once
#include <string>

// Opens a library by path (resolving every symbol now); null with the loader's message on failure.
void* Platform_LibraryOpen(const char* path, std::string* error);
// Checks the library file `name` of a trusted folder, so that nothing else is ever loaded: the
// folder's real path is a folder not writable by group or others; the real path of folder/name
// lies inside it (no link leads out) and is a regular file not writable by group or others.
// True with that real path in *path; false with the reason in *error.
bool Platform_LibraryCheckInFolder(const char* folder, const char* name, std::string* path, std::string* error);
// Platform_LibraryCheckInFolder, then Platform_LibraryOpen of the real path (in *path).
void* Platform_LibraryOpenInFolder(const char* folder, const char* name, std::string* path, std::string* error);
// The address of a symbol, or null.
void* Platform_LibrarySymbol(void* library, const char* name);
// Closes a library opened here.
void Platform_LibraryClose(void* library);
