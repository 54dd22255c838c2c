// platform/dynamic_library.h: opening shared libraries, finding their symbols and closing them.
#pragma once
#include <string>

// Opens a library by path (resolving every symbol now); null with the loader's message on failure.
void* Platform_LibraryOpen(const char* path, std::string* error);
// The address of a symbol, or null.
void* Platform_LibrarySymbol(void* library, const char* name);
// Closes a library opened here.
void Platform_LibraryClose(void* library);
