// platform/dynamic_library.cpp: dlopen, dlsym and dlclose, and the checked opening of a library
// from a trusted folder.
#include "platform/dynamic_library.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {
// The real path of a path, or empty with the reason.
std::string RealPath(const std::string& path, std::string* error)
{
    // With a null buffer realpath allocates the result itself, hence the free below; it follows
    // every link and fails when the path does not exist.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
        *error = std::strerror(errno);
        return {};
    }
    std::string out = real;
    std::free(real);
    return out;
}

// True when a mode lets group or others write.
bool WritableByOthers(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }
}  // namespace

// dlopen with RTLD_NOW | RTLD_LOCAL.
void* Platform_LibraryOpen(const char* path, std::string* error)
{
    // A null path is kept from dlopen, which would answer it with a handle to the main program
    // instead of failing.
    void* h = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!h && error) {
        // dlerror may have nothing to report, as when a null path skipped dlopen, and a
        // std::string must not be assigned null.
        const char* why = dlerror();
        *error = why ? why : "no such file";
    }
    return h;
}

// Real paths and modes.
bool Platform_LibraryCheckInFolder(const char* folder, const char* name, std::string* path, std::string* error)
{
    std::string why;
    // RealPath writes its reason unconditionally, so a caller passing no error string gets a local
    // one.
    std::string* reason = error ? error : &why;
    if (!folder || !*folder || !name || !*name) {
        *reason = "no library folder or name";
        return false;
    }
    const std::string realFolder = RealPath(folder, reason);
    if (realFolder.empty())
        return false;
    struct stat st {};
    if (stat(realFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *reason = "the library folder is not a folder";
        return false;
    }
    // Mode 0755 passes; 0775 is refused for its group write bit.
    if (WritableByOthers(st.st_mode)) {
        *reason = "the library folder is writable by group or others";
        return false;
    }
    std::string joined = folder;
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    const std::string real = RealPath(joined, reason);
    if (real.empty())
        return false;
    // The closing slash keeps /opt/lib from matching /opt/library/x.so; the root already ends in
    // one, and "//" would match no real path.
    const std::string inside = realFolder == "/" ? realFolder : realFolder + "/";
    if (real.compare(0, inside.size(), inside) != 0) {
        *reason = "the file lies outside the library folder";
        return false;
    }
    if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *reason = "not a regular file";
        return false;
    }
    if (WritableByOthers(st.st_mode)) {
        *reason = "the file is writable by group or others";
        return false;
    }
    if (path)
        *path = real;
    return true;
}

// The checks, then dlopen of the real path.
void* Platform_LibraryOpenInFolder(const char* folder, const char* name, std::string* path, std::string* error)
{
    // Held locally so that *path changes only once the library has actually loaded, not merely
    // passed the checks.
    std::string real;
    if (!Platform_LibraryCheckInFolder(folder, name, &real, error))
        return nullptr;
    void* h = Platform_LibraryOpen(real.c_str(), error);
    if (h && path)
        *path = real;
    return h;
}

// dlsym.
void* Platform_LibrarySymbol(void* library, const char* name)
{
    // A null handle is RTLD_DEFAULT to dlsym in glibc, which would search the libraries already
    // loaded globally.
    return library && name ? dlsym(library, name) : nullptr;
}

// dlclose.
void Platform_LibraryClose(void* library)
{
    // Null is accepted, so the result of a failed open can be passed here.
    if (library)
        dlclose(library);
}
