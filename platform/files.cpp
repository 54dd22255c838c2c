// platform/files.cpp: POSIX file-system calls for the engine's file area.
#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

bool Platform_PathExists(const char* path)
{
    struct stat st;
    return path && path[0] && stat(path, &st) == 0;
}

bool Platform_DirectoryExists(const char* path)
{
    struct stat st;
    return path && path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool Platform_IsSymlink(const char* path)
{
    struct stat st;
    return path && path[0] && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

bool Platform_RealPath(const char* path, std::string& out)
{
    if (!path || !path[0])
        return false;
    char* real = realpath(path, nullptr);
    if (!real)
        return false;
    out = real;
    std::free(real);
    return true;
}

bool Platform_MakeDirectory(const char* path, unsigned mode)
{
    if (!path || !path[0])
        return false;
    if (mkdir(path, static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return false;
    return Platform_DirectoryExists(path);
}

void Platform_RemoveTree(const char* path)
{
    if (!path || !path[0])
        return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // removes links themselves, never their targets
}

bool Platform_Rename(const char* from, const char* to)
{
    return from && to && from[0] && to[0] && std::rename(from, to) == 0;
}

bool Platform_RemoveFile(const char* path)
{
    return path && path[0] && std::remove(path) == 0;
}

std::string Platform_CurrentDirectory()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf))
        return {};
    return buf;
}

std::vector<std::string> Platform_Glob(const char* pattern)
{
    std::vector<std::string> out;
    if (!pattern || !pattern[0])
        return out;
    glob_t g{};
    if (glob(pattern, 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i)
            out.emplace_back(g.gl_pathv[i]);
    }
    globfree(&g);
    return out;
}

// Forces a folder's entries (a rename inside it) to the disk; errors are ignored.
static void SyncDirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool Platform_AtomicBegin(PlatformAtomicFile& af, const char* target)
{
    static std::atomic<unsigned> counter{0};
    af = PlatformAtomicFile{};
    if (!target || !target[0])
        return false;
    struct stat st;
    bool hadTarget = stat(target, &st) == 0 && S_ISREG(st.st_mode);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = std::string(target) + ".tmp" + std::to_string(getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (hadTarget)
            fchmod(fd, st.st_mode & 07777);  // keep the replaced file's permissions
        af.file = fdopen(fd, "wb");
        if (!af.file) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        af.tempPath = temp;
        af.target = target;
        return true;
    }
    return false;
}

bool Platform_AtomicCommit(PlatformAtomicFile& af)
{
    if (!af.file)
        return false;
    bool ok = std::fflush(af.file) == 0 && fsync(fileno(af.file)) == 0;
    ok = std::fclose(af.file) == 0 && ok;
    af.file = nullptr;
    if (ok)
        ok = std::rename(af.tempPath.c_str(), af.target.c_str()) == 0;
    if (ok)
        SyncDirectoryOf(af.target);
    else
        unlink(af.tempPath.c_str());
    af.tempPath.clear();
    return ok;
}

void Platform_AtomicAbort(PlatformAtomicFile& af)
{
    if (af.file)
        std::fclose(af.file);
    if (!af.tempPath.empty())
        unlink(af.tempPath.c_str());
    af = PlatformAtomicFile{};
}

bool Platform_WriteFileAtomic(const char* path, const void* data, size_t length)
{
    PlatformAtomicFile af;
    if (!Platform_AtomicBegin(af, path))
        return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        size_t n = std::fwrite(p + done, 1, length - done, af.file);
        if (n == 0)
            break;
        done += n;
    }
    if (done != length) {
        Platform_AtomicAbort(af);
        return false;
    }
    return Platform_AtomicCommit(af);
}
