// platform/files.cpp: POSIX file-system calls for the engine's file area.
#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
int s_writeFault = 0;   // errno every atomic write fails with (test seam), 0 none
int s_killAtWrite = 0;  // atomic writes until the one that kills the process (test seam)
}  // namespace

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

PlatformPathKind Platform_PathKind(const char* path)
{
    struct stat st;
    // lstat looks at the link itself, so a link whose target is missing is PATH_LINK here while
    // Platform_PathExists answers false for it.
    if (!path || !path[0] || lstat(path, &st) != 0)
        return PATH_NONE;
    if (S_ISLNK(st.st_mode))
        return PATH_LINK;
    if (S_ISDIR(st.st_mode))
        return PATH_FOLDER;
    return S_ISREG(st.st_mode) ? PATH_FILE : PATH_SPECIAL;
}

bool Platform_FileModifiedTime(const char* path, int64_t* ns)
{
    struct stat st;
    // The seconds are widened to 64 bits before they are multiplied: 2 s and 5 ns give 2000000005.
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

FILE* Platform_OpenRegularFile(const char* path, int* err)
{
    *err = 0;
    if (!path || !path[0]) {
        *err = ENOENT;
        return nullptr;
    }
    // Non-blocking, so that a FIFO without a writer can't hold the open; checked before any read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *err = errno;
        return nullptr;
    }
    // Zeroed so that a mode still 0 below means fstat itself failed and errno holds the reason;
    // otherwise the mode picks the error.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *err = st.st_mode == 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        close(fd);
        return nullptr;
    }
    // Only the open needed the non-blocking flag; the reads through the stream are ordinary ones.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    // From here a stream that was made owns the descriptor, and fclose closes both; only a failed
    // fdopen leaves it to be closed here.
    if (!f) {
        *err = errno;
        close(fd);
    }
    return f;
}

bool Platform_RealPath(const char* path, std::string& out)
{
    if (!path || !path[0])
        return false;
    // Given a null buffer, realpath allocates the result, which has to be freed once it is copied.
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
    // EEXIST passes because the folder may be there already; the check after it turns down a file
    // of the same name.
    if (mkdir(path, static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return false;
    return Platform_DirectoryExists(path);
}

void Platform_RemoveTree(const char* path)
{
    if (!path || !path[0])
        return;
    // The error_code form reports failures here instead of throwing.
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
    // Zeroed first, so globfree can run whether glob matched, found nothing or stopped halfway
    // with partial results.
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
    // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The temporary file stands in the target's own folder because rename can't cross file systems.
// The process id and a counter shared by all calls keep names apart between processes and threads.
bool Platform_AtomicBegin(PlatformAtomicFile& af, const char* target)
{
    static std::atomic<unsigned> counter{0};
    af = PlatformAtomicFile{};
    if (!target || !target[0])
        return false;
    if (s_writeFault == EROFS || s_writeFault == EACCES || s_writeFault == EPERM) {
        errno = s_writeFault;
        return false;
    }
    struct stat st;
    // Only a regular file hands its permissions on; otherwise the new file keeps 0666 less the
    // umask.
    bool hadTarget = stat(target, &st) == 0 && S_ISREG(st.st_mode);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = std::string(target) + ".tmp" + std::to_string(getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name already taken, even by a link, so a leftover is never overwritten;
        // the next counter value is tried then, up to 16 times. Other errors end the attempt.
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

// The order matters: the bytes reach the disk before the rename, and the folder after it. Renaming
// first could leave the target's name on incomplete data after a power loss.
bool Platform_AtomicCommit(PlatformAtomicFile& af, bool durable)
{
    if (!af.file)
        return false;
    bool ok = std::fflush(af.file) == 0;
    if (ok && s_writeFault != 0 && std::ftell(af.file) > 0) {  // a full disk takes no bytes
        errno = s_writeFault;
        ok = false;
    }
    ok = ok && (!durable || fsync(fileno(af.file)) == 0);
    int err = errno;
    // fclose stands left of the && so that the stream is closed even when an earlier step failed.
    ok = std::fclose(af.file) == 0 && ok;
    af.file = nullptr;
    // Counts down only for writes that got this far: with 2, the first goes through and the second
    // dies here, its temporary file left behind.
    if (ok && s_killAtWrite > 0 && --s_killAtWrite == 0)
        raise(SIGKILL);
    if (ok) {
        ok = std::rename(af.tempPath.c_str(), af.target.c_str()) == 0;
        err = errno;
    }
    if (ok && durable)
        SyncDirectoryOf(af.target);
    else if (!ok)
        unlink(af.tempPath.c_str());
    // With the name cleared and the stream null, a later Platform_AtomicAbort has nothing to close
    // or unlink.
    af.tempPath.clear();
    errno = err;
    return ok;
}

void Platform_AtomicAbort(PlatformAtomicFile& af)
{
    if (af.file)
        std::fclose(af.file);
    // Tested apart from the stream, since the two are released independently; an object that was
    // never begun, or is already committed, is merely reset.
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
    // fwrite may take fewer bytes than asked, so the rest is offered again until it takes none. A
    // length of 0 skips the loop and commits an empty file.
    while (done < length) {
        size_t n = std::fwrite(p + done, 1, length - done, af.file);
        if (n == 0)
            break;
        done += n;
    }
    if (done != length) {
        // Saved because closing and unlinking in the abort can change errno before the caller
        // reads it.
        int err = errno;
        Platform_AtomicAbort(af);
        errno = err;
        return false;
    }
    return Platform_AtomicCommit(af);
}

bool Platform_WriteFileNew(const char* path, const void* data, size_t length)
{
    // Links count as present even when their target is missing. A null path gets past this test
    // and is turned down by Platform_AtomicBegin.
    if (Platform_PathKind(path) != PATH_NONE) {
        errno = EEXIST;
        return false;
    }
    // Written whole beside the target as an atomic write is, then linked in: link() never
    // replaces what appeared there meanwhile.
    PlatformAtomicFile af;
    if (!Platform_AtomicBegin(af, path))
        return false;
    bool ok = length == 0 || std::fwrite(data, 1, length, af.file) == length;
    ok = ok && std::fflush(af.file) == 0;
    if (ok && s_writeFault != 0 && length > 0) {
        errno = s_writeFault;
        ok = false;
    }
    // link gives the finished file a second name, so removing the temporary one afterwards leaves
    // the data in place. The fsync comes first so that the final name never stands for bytes not
    // yet forced out.
    ok = ok && fsync(fileno(af.file)) == 0 && link(af.tempPath.c_str(), path) == 0;
    int err = errno;
    Platform_AtomicAbort(af);  // the temporary name goes; a linked file stays
    if (ok)
        SyncDirectoryOf(path);
    errno = err;
    return ok;
}

// The path, or its nearest parent that exists.
static std::string NearestExisting(const char* path)
{
    std::string at = path ? path : "";
    struct stat st;
    // Cuts one component at a time: if only "/a" exists, "/a/b/c" goes to "/a/b" and then "/a". A
    // relative "x/y" with neither part present ends empty and becomes ".".
    while (!at.empty() && stat(at.c_str(), &st) != 0) {
        const size_t slash = at.find_last_of('/');
        at = slash == std::string::npos ? "" : slash == 0 ? "/" : at.substr(0, slash);
    }
    return at.empty() ? "." : at;
}

void Platform_SyncFileSystemOf(const char* path)
{
    const int fd = open(NearestExisting(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
}

bool Platform_FreeBytes(const char* path, uint64_t* bytes)
{
    struct statvfs fs;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. Both are
    // widened before multiplying.
    if (statvfs(NearestExisting(path).c_str(), &fs) != 0)
        return false;
    *bytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    return true;
}

// The process id of an atomic write's temporary file name (<target>.tmp<pid>-<n>), or 0.
static long TempFileProcess(const std::string& name)
{
    // The last ".tmp" counts, as the target's name may hold one too. "save.dat.tmp412-7" gives
    // 412; ".tmp5-1" gives 0, having no target name before it.
    size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0)
        return 0;
    const char* p = name.c_str() + at + 4;
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || pid <= 0)
        return 0;
    // The number after the dash must run to the end of the name, so "x.tmp12-3.bak" is not taken
    // for a temporary file.
    const char* q = end + 1;
    std::strtoul(q, &end, 10);
    return end != q && *end == '\0' ? pid : 0;
}

int Platform_RemoveStaleTempFiles(const char* folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    if (!folder || !folder[0])
        return 0;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // Stops at 100000 entries, so a huge folder can't hold up the caller without end; a failed
    // step ends the loop through ec instead of throwing.
    for (int seen = 0; !ec && it != end && seen < 100000; it.increment(ec), ++seen) {
        // is_regular_file follows links, so links to files need the second test to be passed over.
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        long pid = TempFileProcess(it->path().filename().string());
        // Gone: no such process (a process of another user answers EPERM and stays). A file
        // named after this very process is a leftover of an earlier one: nothing of this
        // process is being written while the save area opens.
        if (pid > 0 && (pid == long(getpid()) || (kill(pid_t(pid), 0) != 0 && errno == ESRCH))) {
            if (unlink(it->path().c_str()) == 0)
                ++removed;
        }
    }
    return removed;
}

bool Platform_LockFolder(const char* folder, int* fd, bool* busy)
{
    *fd = -1;
    *busy = false;
    if (!folder || !folder[0])
        return false;
    // The lock lives as long as this open descriptor, which the caller must keep. O_CLOEXEC stops
    // a program started meanwhile from inheriting it and holding the lock on.
    int f = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f < 0)
        return false;
    // LOCK_NB answers at once instead of waiting for the holder. errno is read before close can
    // change it.
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
        *busy = errno == EWOULDBLOCK;
        close(f);
        return false;
    }
    *fd = f;
    return true;
}

void Platform_UnlockFolder(int fd)
{
    // 0 is a valid descriptor, so only negative values are skipped.
    if (fd >= 0)
        close(fd);  // closing the descriptor lets the lock go
}

void Platform_SetWriteFault(int err) { s_writeFault = err; }

// A negative count is stored as 0, which means off.
void Platform_SetKillAtWrite(int n) { s_killAtWrite = n > 0 ? n : 0; }
