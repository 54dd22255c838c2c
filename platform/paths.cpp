// platform/paths.cpp: the XDG save area.
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Works out the save folder from the environment, creates it on demand, and finds the running
// program's folder through /proc. The path is built afresh on each call, so a created area and a
// later path agree only while XDG_DATA_HOME and HOME stay unchanged.
const char* const Platform_AppId = "com.tavogames.sporyquon";

std::string Platform_SaveAreaPath()
{
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // relative values are invalid per the XDG rules
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + Platform_AppId + "/";
}

// Makes every missing component of path; the last one with the given mode.
static bool MakeDirs(const std::string& path, mode_t leafMode)
{
    // Cuts the path before each slash: "/a/b/" gives "/a", then "/a/b"; the last cut, "/a/b/",
    // ends in a slash and is skipped.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (part.empty() || part.back() == '/')
            continue;
        // Only slashes left means the last component, so leafMode lands there despite a trailing
        // slash.
        bool leaf = path.find_first_not_of('/', i) == std::string::npos;
        if (mkdir(part.c_str(), leaf ? leafMode : 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST also comes for a plain file, hence this check.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool Platform_EnsureSaveArea()
{
    std::string path = Platform_SaveAreaPath();
    return !path.empty() && MakeDirs(path, 0700);
}

std::string Platform_ExecutableDirectory()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, size_t(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
