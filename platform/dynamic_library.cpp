// platform/dynamic_library.cpp: dlopen, dlsym and dlclose.
#include "platform/dynamic_library.h"

#include <dlfcn.h>

// dlopen with RTLD_NOW | RTLD_LOCAL.
void* Platform_LibraryOpen(const char* path, std::string* error)
{
    void* h = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!h && error) {
        const char* why = dlerror();
        *error = why ? why : "no such file";
    }
    return h;
}

// dlsym.
void* Platform_LibrarySymbol(void* library, const char* name)
{
    return library && name ? dlsym(library, name) : nullptr;
}

// dlclose.
void Platform_LibraryClose(void* library)
{
    if (library)
        dlclose(library);
}
